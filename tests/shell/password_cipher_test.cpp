// The login hash against RFC 1321 and OpenSSL, and the password cipher against OpenSSL's
// AES-128-CBC, so that a fault in either shows as a wire mismatch with the server.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/md5.h>

#include "shell/PasswordCipher.h"
#include "shell/PasswordMd5.h"
#include "shell_test_support.h"

namespace {

// PasswordMd5Hex appends to its output argument, so starting from a fresh string leaves nothing
// but the digest.
std::string Md5Hex(const std::string& password)
{
    std::string out;
    PasswordMd5Hex(password, out);
    return out;
}

// The independent reference for Md5Hex. Each digest byte becomes two lower-case digits, high
// nibble first, so 0x4b gives "4b"; the comparison with Md5Hex is exact, so case and order matter.
std::string OpenSslMd5Hex(const std::string& data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(data.data(), data.size(), digest, &len, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// The reference ciphertext: AES-128-CBC with OpenSSL's default PKCS#7 padding, then Base64.
// OpenSSL reads sixteen bytes from both key and iv whatever the strings' length, so callers must
// pass at least that many.
std::string OpenSslAesCbcBase64(const std::string& plain, const std::string& key, const std::string& iv)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                       reinterpret_cast<const unsigned char*>(iv.data()));
    // Padding adds 1 to 16 bytes, so 32 spare bytes are enough for any input.
    std::vector<unsigned char> cipher(plain.size() + 32);
    int n1 = 0, n2 = 0;
    EVP_EncryptUpdate(ctx, cipher.data(), &n1, reinterpret_cast<const unsigned char*>(plain.data()),
                      int(plain.size()));
    // The padded last block goes behind what the update wrote: 15 plain bytes give n1 = 0 and n2 =
    // 16, while 16 give n1 = 16 and a further whole block of padding.
    EVP_EncryptFinal_ex(ctx, cipher.data() + n1, &n2);
    EVP_CIPHER_CTX_free(ctx);
    // Four characters for every three bytes begun, plus the terminating null that EVP_EncodeBlock
    // writes but leaves out of its result: 32 cipher bytes need 45 here, and len is 44.
    std::vector<unsigned char> b64(4 * ((n1 + n2 + 2) / 3) + 1);
    const int len = EVP_EncodeBlock(b64.data(), cipher.data(), n1 + n2);
    return std::string(reinterpret_cast<char*>(b64.data()), len);
}

// The first key is the AES key, the second the IV. Both run past sixteen bytes, so a cipher that
// used the tail would not match the reference.
const std::string kKey1 = "k3Y9wQ2mZp7LxA4t-tail-is-unused";
const std::string kKey2 = "Iv0123456789abcdEXTRA";

}  // namespace

TEST(PasswordMd5Hex, MatchesTheRfc1321TestSuite)
{
    const struct {
        const char* input;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Md5Hex(c.input), c.digest) << '"' << c.input << '"';
}

TEST(PasswordMd5Hex, HashesEveryLengthAcrossTheBlockBoundaries)
{
    // 55/56/57 and 63/64/65 bytes are where the padding spills into a second block; long
    // pass phrases (past 56 bytes) must be hashed too, not turned into an empty text.
    std::string password;
    for (int len = 0; len <= 200; ++len) {
        EXPECT_EQ(Md5Hex(password), OpenSslMd5Hex(password)) << "length " << len;
        // Grown after the check, so the first pass hashes the empty text. The remainder stays
        // within 0 to 126, which keeps every byte between 0x80 and 0xFE; at length 4 it is 148 %
        // 127 = 21, giving 0x95.
        password += char(0x80 + (len * 37) % 127);  // high bytes as in GBK passwords
    }
}

TEST(PasswordMd5Hex, AppendsToWhatTheCallerHas)
{
    std::string out = "prefix:";
    PasswordMd5Hex("abc", out);
    EXPECT_EQ(out, "prefix:900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5Update, GivesTheSameDigestWhateverTheChunking)
{
    const std::string data(300, 'x');
    Md5Context whole, pieces;
    Md5Update(whole, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    // The pieces are 1, 14, 27, 40, 53, 66, 79 and finally 20 bytes, some shorter and some longer
    // than MD5's 64-byte block. pos must advance before step changes, or bytes would be skipped.
    for (size_t pos = 0, step = 1; pos < data.size(); pos += step, step = step % 70 + 13)
        Md5Update(pieces, reinterpret_cast<const unsigned char*>(data.data()) + pos,
                  std::min(step, data.size() - pos));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(whole.state), 16),
              std::string(reinterpret_cast<char*>(pieces.state), 16));
    EXPECT_EQ(whole.bitCount, pieces.bitCount);
}

TEST(PasswordCipher, EnciphersAsAes128CbcWithTheFirstSixteenBytesOfEachKey)
{
    // Lengths 15, 16 and 17 surround the block size, where the padding changes from one byte to a
    // whole block and then to fifteen bytes.
    const std::string plains[] = {"", "a", "123456", std::string(15, 'p'), std::string(16, 'p'),
                                  std::string(17, 'p'), "\xC3\xDC\xC2\xEB\xB2\xE2\xCA\xD4",  // GBK
                                  std::string(100, 'L')};
    for (const std::string& plain : plains) {
        const auto cipher = EncryptTextWithKeys(plain, kKey1, kKey2);
        ASSERT_TRUE(cipher.has_value());
        EXPECT_EQ(*cipher, OpenSslAesCbcBase64(plain, kKey1.substr(0, 16), kKey2.substr(0, 16)))
            << "plain of " << plain.size() << " bytes";
        EXPECT_EQ(cipher->find('\n'), std::string::npos) << "Base64 on one line";
        EXPECT_EQ(DecryptTextWithKeys(*cipher, kKey1, kKey2), plain);
    }
}

TEST(PasswordCipher, EmptyTextIsOneBlockOfPadding)
{
    const auto cipher = EncryptTextWithKeys("", kKey1, kKey2);
    ASSERT_TRUE(cipher.has_value());
    // Sixteen cipher bytes are five groups of three and one byte over: six groups of four
    // characters, the last ending in two equals signs.
    EXPECT_EQ(cipher->size(), 24u);
    EXPECT_EQ(cipher->substr(22), "==");
}

TEST(PasswordCipher, RefusesToEncipherWithoutUsableKeys)
{
    // Before the keys arrive (or with a short key) there is nothing to encipher with: the
    // result must say so instead of handing back the plain password.
    EXPECT_FALSE(EncryptTextWithKeys("secret", "", "").has_value());
    // One byte short in either key alone is enough to refuse; exactly sixteen in both is accepted
    // below.
    EXPECT_FALSE(EncryptTextWithKeys("secret", std::string(15, 'k'), kKey2).has_value());
    EXPECT_FALSE(EncryptTextWithKeys("secret", kKey1, std::string(15, 'v')).has_value());
    EXPECT_TRUE(EncryptTextWithKeys("secret", std::string(16, 'k'), std::string(16, 'v')).has_value());
}

TEST(PasswordCipher, TextsThatAreNotCiphertextComeBackUnchanged)
{
    const auto sample = EncryptTextWithKeys("secret", kKey1, kKey2);
    ASSERT_TRUE(sample.has_value());
    // The sample is one block in 24 characters; its first 20 decode to just 15 bytes, less than a
    // block.
    const std::string cases[] = {
        "",                        // nothing to decipher
        "plain-password",          // not Base64 of whole blocks
        "AAAAAAAAAAAAAAAAAAAAAA==",  // one block, but its padding is wrong
        sample->substr(0, 20),     // cut short
    };
    for (const std::string& text : cases)
        EXPECT_EQ(DecryptTextWithKeys(text, kKey1, kKey2), text) << text;
    EXPECT_EQ(DecryptTextWithKeys(*sample, "", ""), *sample) << "no keys yet";
}

TEST(PasswordCipher, UsesTheKeysOfTheRunningSessionAndRefusesWithoutThem)
{
    ShellApp shell;
    CViewData& viewData = shell.viewData();
    EXPECT_FALSE(EncryptText("secret").has_value()) << "no keys before the start-up fetch";
    EXPECT_EQ(DecryptText("c2VjcmV0"), "c2VjcmV0");
    EXPECT_EQ(DecryptText(nullptr), "");
    {
        // The lock covers only the writing of the keys and is released at the end of this block,
        // before EncryptText is called.
        auto lock = viewData.LockCache();
        viewData.m_pSession->m_key1 = kKey1;
        viewData.m_pSession->m_key2 = kKey2;
    }
    const auto cipher = EncryptText("secret");
    ASSERT_TRUE(cipher.has_value());
    // The IV is fixed by the key, so equal text gives equal ciphertext and the two results can be
    // compared directly.
    EXPECT_EQ(*cipher, *EncryptTextWithKeys("secret", kKey1, kKey2));
    EXPECT_EQ(DecryptText(cipher->c_str()), "secret");
    EXPECT_EQ(EncryptText(nullptr), EncryptTextWithKeys("", kKey1, kKey2)) << "a null text counts as empty";
}
