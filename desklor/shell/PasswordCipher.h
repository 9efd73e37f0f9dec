#pragma once
// The cipher of account and administrator passwords: AES-128-CBC with PKCS#7 padding and
// Base64 text outside. The key is the first 16 bytes of the session's first server key,
// the initialisation vector the first 16 bytes of the second.
#include <optional>
#include <string>

// Enciphers the bytes of text (GBK, up to its terminating zero). Nothing comes back when it
// cannot be enciphered (no session keys yet, a key shorter than 16 bytes, a cipher error):
// the caller must then refuse to send the password and tell the administrator, with
// PasswordCipherFailureText(), never send the plain text in its place.
std::optional<std::string> EncryptText(const char* text);

// Deciphers a Base64 password from a server list. A text that is not such a ciphertext
// (or that cannot be deciphered with the session keys) comes back unchanged, so a list
// shows it as it came. A null pointer counts as empty.
std::string DecryptText(const char* text);
// The same for a dialog that edits the password: nothing when the text cannot be deciphered
// (an empty text included), so the cipher text is never shown as the password and enciphered
// again as if it had been typed.
std::optional<std::string> DecipherText(const char* text);

// The same two operations with the key texts given, for callers that hold them already.
std::optional<std::string> EncryptTextWithKeys(const std::string& plain, const std::string& keyText,
                                               const std::string& ivText);
std::string DecryptTextWithKeys(const std::string& cipherText, const std::string& keyText,
                                const std::string& ivText);
std::optional<std::string> DecipherTextWithKeys(const std::string& cipherText, const std::string& keyText,
                                                const std::string& ivText);

// The message shown when a password cannot be enciphered.
const wchar_t* PasswordCipherFailureText();
// The message of a modify dialog whose stored password cannot be deciphered: sent blank, the
// password could be stored blank, so OK waits until a new one is typed into "密码".
const wchar_t* UnreadablePasswordText();
