#pragma once

#include <string>

namespace testserver {

class SessionCipher;

// Opens the wire body of an encrypted request: exactly one form field "d" whose value, once
// form-decoded ("%2B" is "+"), is the Base64 text of the AES cipher text of the inner form body.
// The inner form body (still form-encoded) comes back in `plainForm`.
bool openEnvelope(const std::string& wireBody, const SessionCipher& cipher, std::string& plainForm,
                  std::string& error);

}  // namespace testserver
