#pragma once

#include <string>

typedef struct evp_pkey_st EVP_PKEY;

namespace testserver {

// The server's private RSA key; it opens the session key that a client sends at the key
// exchange, encrypted under the matching public key with PKCS #1 v1.5 padding.
class RsaPrivateKey {
public:
    RsaPrivateKey() = default;
    ~RsaPrivateKey();
    RsaPrivateKey(const RsaPrivateKey&) = delete;
    RsaPrivateKey& operator=(const RsaPrivateKey&) = delete;

    bool loadPemFile(const std::string& path, std::string& error);
    bool decrypt(const std::string& cipher, std::string& plain) const;
    // Cipher length in bytes (128 for the 1024-bit test key), 0 before a key is loaded.
    size_t size() const;

private:
    EVP_PKEY* m_key = nullptr;
};

}  // namespace testserver
