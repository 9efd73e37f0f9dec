/*
 * Owns one RSA private key read from a PEM file and decrypts PKCS#1 v1.5 blocks with it through
 * OpenSSL's EVP interface. Until loadPemFile() has succeeded, decrypt() returns false and size()
 * gives 0.
 */
#include "rsa_private_key.h"

#include <cstdio>
#include <memory>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace testserver {
namespace {

struct PkeyContextFree {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};

}  // namespace

RsaPrivateKey::~RsaPrivateKey()
{
    EVP_PKEY_free(m_key);
}

bool RsaPrivateKey::loadPemFile(const std::string& path, std::string& error)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot open private key " + path;
        return false;
    }
    EVP_PKEY* key = PEM_read_PrivateKey(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    if (!key) {
        error = "not a PEM private key: " + path;
        return false;
    }
    // The old key is released only once the new one is parsed, so a failed load keeps the key in
    // use. Freeing null on the first load does nothing.
    EVP_PKEY_free(m_key);
    m_key = key;
    return true;
}

bool RsaPrivateKey::decrypt(const std::string& cipher, std::string& plain) const
{
    if (!m_key)
        return false;
    std::unique_ptr<EVP_PKEY_CTX, PkeyContextFree> context(EVP_PKEY_CTX_new(m_key, nullptr));
    if (!context || EVP_PKEY_decrypt_init(context.get()) != 1
        || EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1)
        return false;
    const auto* in = reinterpret_cast<const unsigned char*>(cipher.data());
    size_t length = 0;
    // Without an output buffer this call gives the largest possible length; the second decrypts
    // and sets the real one, to which `plain` is then cut.
    if (EVP_PKEY_decrypt(context.get(), nullptr, &length, in, cipher.size()) != 1)
        return false;
    plain.assign(length, '\0');
    if (EVP_PKEY_decrypt(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &length, in, cipher.size())
        != 1)
        return false;
    plain.resize(length);
    return true;
}

size_t RsaPrivateKey::size() const
{
    // The key's size in bytes, 256 for a 2048-bit key.
    return m_key ? static_cast<size_t>(EVP_PKEY_get_size(m_key)) : 0;
}

}  // namespace testserver
