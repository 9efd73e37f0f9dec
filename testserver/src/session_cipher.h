#pragma once

#include <string>

namespace testserver {

// AES-128-CBC under a session key text, as both ends of the envelope use it: the key is the
// text's characters 0-15 and the initialisation vector its characters 16-31, zero bytes where
// the text is shorter. Plain texts are padded to whole blocks by the protocol's own scheme:
// nothing when the length is already a multiple of 16, otherwise n bytes that are zero except
// the last, which holds n.
class SessionCipher {
public:
    explicit SessionCipher(const std::string& keyText);

    // Pads, encrypts and Base64-encodes.
    std::string seal(const std::string& plain) const;

    // Decodes, decrypts and removes the padding. Refuses (with a reason) a text that is not
    // Base64, not whole blocks, or whose padding does not follow the scheme.
    bool open(const std::string& base64, std::string& plain, std::string& error) const;

private:
    bool crypt(const std::string& in, std::string& out, bool encrypt) const;

    unsigned char m_key[16] {};
    unsigned char m_iv[16] {};
};

std::string padBlocks(const std::string& plain);
bool unpadBlocks(std::string& text, std::string& error);

}  // namespace testserver
