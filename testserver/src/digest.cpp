/*
 * Turns bytes into lower-case hexadecimal text: either the MD5 digest of the input or new random
 * bytes from OpenSSL. Both ways share one encoder and give an empty string when the OpenSSL call
 * fails.
 */
#include "digest.h"

#include <cstdio>
#include <vector>

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace testserver {
namespace {

std::string toHex(const unsigned char* bytes, size_t count)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        // The high half comes first, so byte 0x2F gives "2f".
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

}  // namespace

std::string md5Hex(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The buffer fits the largest digest; `length` says how much of it was filled.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1)
        return {};
    return toHex(digest, length);
}

std::string randomHex(size_t byteCount)
{
    std::vector<unsigned char> bytes(byteCount);
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        return {};
    return toHex(bytes.data(), bytes.size());
}

}  // namespace testserver
