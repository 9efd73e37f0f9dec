#pragma once

#include <string>

namespace testserver {

class DemoData;
class FieldReader;

// The cipher the console puts on account and administrator passwords before it sends them:
// AES-128-CBC with PKCS #7 padding, Base64 outside, the key being the first 16 characters of
// "key1" and the initialisation vector the first 16 of "key2" ("/server/query_encrypt_keys").
// The server keeps passwords in plain text and enciphers them in its answers.
std::string encipherPassword(const DemoData& data, const std::string& plain);
// False when the text is not such a cipher text (a password sent in plain, say).
bool decipherPassword(const DemoData& data, const std::string& cipherText, std::string& plain);
// The plain text of the request's "pwd"; empty when the field is empty and not `required`. A
// text that does not decipher to a password fails the reader.
std::string readPassword(FieldReader& in, const DemoData& data, bool required);

}  // namespace testserver
