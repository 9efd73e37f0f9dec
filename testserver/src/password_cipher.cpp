/*
 * Enciphers and deciphers passwords with the two key texts in the data section "encryptKeys". Both
 * directions run through crypt on raw bytes, with Base64 applied outside it. readPassword ties
 * deciphering to a FieldReader, so a bad text is reported like any other bad field.
 */
#include "password_cipher.h"

#include <memory>

#include <openssl/evp.h>

#include "base64.h"
#include "demo_data.h"
#include "handler_support.h"

namespace testserver {
namespace {

bool keyTexts(const DemoData& data, std::string& key, std::string& iv)
{
    const Json::Value& keys = data.section("encryptKeys");
    if (!keys["key1"].isString() || !keys["key2"].isString())
        return false;
    key = keys["key1"].asString();
    iv = keys["key2"].asString();
    // OpenSSL reads 16 bytes from each pointer without knowing the length, so a shorter text would
    // be read past its end.
    return key.size() >= 16 && iv.size() >= 16;
}

bool crypt(const DemoData& data, const std::string& in, std::string& out, bool encrypt)
{
    std::string key;
    std::string iv;
    if (!keyTexts(data, key, iv))
        return false;
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  EVP_CIPHER_CTX_free);
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    const auto* ivBytes = reinterpret_cast<const unsigned char*>(iv.data());
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, keyBytes, ivBytes, encrypt ? 1 : 0) != 1)
        return false;
    // Padding adds 1 to 16 bytes: 5 bytes become 16, and 16 become 32. The spare room covers that
    // and keeps out[0] valid for empty input.
    out.resize(in.size() + 32);
    int written = 0;
    int last = 0;
    auto* outBytes = reinterpret_cast<unsigned char*>(&out[0]);
    if (EVP_CipherUpdate(context.get(), outBytes, &written, reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) != 1
        || EVP_CipherFinal_ex(context.get(), outBytes + written, &last) != 1)
        return false;
    out.resize(static_cast<size_t>(written + last));
    return true;
}

}  // namespace

std::string encipherPassword(const DemoData& data, const std::string& plain)
{
    std::string cipher;
    return crypt(data, plain, cipher, true) ? encodeBase64(cipher) : std::string();
}

bool decipherPassword(const DemoData& data, const std::string& cipherText, std::string& plain)
{
    std::string cipher;
    // Padded CBC output is whole blocks and at least one, even for an empty password.
    return decodeBase64(cipherText, cipher) && !cipher.empty() && cipher.size() % 16 == 0
           && crypt(data, cipher, plain, false);
}

// The result counts only once in.ok() holds, as a failed decipher can leave bytes in it.
std::string readPassword(FieldReader& in, const DemoData& data, bool required)
{
    const std::string pwd = required ? in.required("pwd") : in.text("pwd");
    std::string plain;
    if (!pwd.empty() && (!decipherPassword(data, pwd, plain) || plain.empty()))
        in.fail("pwd", "is not an enciphered password");
    return plain;
}

}  // namespace testserver
