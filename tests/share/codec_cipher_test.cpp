// AES-128-CBC and RSA of CCodeFile against answers made by the openssl command-line tool,
// and the RSA cipher text opened with the loopback server's private key.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include "codec/CodeFile.h"

namespace {

// Cipher texts made once with the openssl tool, not with our code: the plain text padded with
// zero bytes and the pad count in the last byte (python3), then
//   openssl enc -aes-128-cbc -nopad -K <hex of key chars 0-15, zero-filled>
//               -iv <hex of key chars 16-31, zero-filled> -in padded.bin | base64 -w0
struct AesVector {
    const char* key;
    const char* plain;
    const char* cipher;
};
const AesVector kAesVectors[] = {
    // 16-character key: zero initialisation vector
    {"0123456789abcdef", "a", "vxP3QDpWqil7WpNWlw0xTw=="},
    {"0123456789abcdef", "ABCDEFGHIJKLMNO", "Tlub4rWwQIcFvCQmQ2rOeA=="},
    {"0123456789abcdef", "ABCDEFGHIJKLMNOP", "9YOlOe7p15EfPF1d3n9VSg=="},
    {"0123456789abcdef", "ABCDEFGHIJKLMNOPQ", "9YOlOe7p15EfPF1d3n9VStq0EXnOhQLdAglLSsEtLiA="},
    {"0123456789abcdef", "0123456789ABCDEFGHIJKLMNOPQRSTU", "8tEfBieo2DtRkfT5WQkj0BAUga9WXcFp3UfYBBxE27Q="},
    {"0123456789abcdef", "token=abc&name=\xe6\x9c\x9f\xe8\xb4\xa7&x=%25", "h9D/+TAAvJOg7gL2C2t10E09Xy9SP5fnErO5YN1TxxI="},
    // 24-character key: characters 16-23 then eight zero bytes form the vector
    {"0123456789abcdefGHIJKLMN", "a", "h6FTelZ1RxHpdLxAGbMgwg=="},
    {"0123456789abcdefGHIJKLMN", "ABCDEFGHIJKLMNO", "lhRlqOPIcVYDAiePKsBqWg=="},
    {"0123456789abcdefGHIJKLMN", "ABCDEFGHIJKLMNOP", "qVRSapUWJjv3S/3RpLDrgA=="},
    {"0123456789abcdefGHIJKLMN", "token=abc&name=\xe6\x9c\x9f\xe8\xb4\xa7&x=%25", "DdP/aaWKSMGmh+2FtysNtXUdK0LWwhKPWIkn3a6eSGk="},
    // 32-character key, as the session key: characters 16-31 form the vector
    {"5d41402abc4b2a76b9719d911017c592", "a", "55MNYWXffaFKUHSWb4cJdg=="},
    {"5d41402abc4b2a76b9719d911017c592", "ABCDEFGHIJKLMNO", "LoguzaVxLqyD5h1GBaRC2g=="},
    {"5d41402abc4b2a76b9719d911017c592", "ABCDEFGHIJKLMNOPQ", "FBDFkCEYCxv/KKoQym87hgTggMqzs2Ooe0UUXrrwjBk="},
    {"5d41402abc4b2a76b9719d911017c592", "token=abc&name=\xe6\x9c\x9f\xe8\xb4\xa7&x=%25", "nb40kuMp458EHDfihIv8s8VXUWQOn2ce6tX60CDUOd0="},
    // Characters beyond 32 are not used; short and empty keys are zero-filled
    {"0123456789abcdefGHIJKLMNOPQRSTUVwxyz", "ABCDEFGHIJKLMNOPQ", "jz8Y9hOJKnEdcU5pGk8kICffqN/TqfD/sEM/mhwZv98="},
    {"0123456789abcdefGHIJKLMNOPQRSTUV", "ABCDEFGHIJKLMNOPQ", "jz8Y9hOJKnEdcU5pGk8kICffqN/TqfD/sEM/mhwZv98="},
    {"short", "ABCDEFGHIJKLMNOPQ", "cUhn9OEYNpjpTUHYRMlZO2EFNAF8XNVeFhIFD41zIOs="},
    {"", "ABCDEFGHIJKLMNOPQ", "YdeCWOsavW//R50dq7YQO70y0eYF8Ls5Y7X4b5MuPoQ="},
};

// What AESDecrypt gives back: the padding ends the text at its first zero byte, except that a
// single pad byte (value 1) has no zero before it and stays.
std::string ExpectedDecryption(const std::string& plain) { return plain.size() % 16 == 15 ? plain + '\x01' : plain; }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string KeyPath(const char* name) { return std::string(DESKLOR_SOURCE_DIR) + "/testserver/keys/" + name; }

std::vector<unsigned char> DecodeBase64(const std::string& text) {
    std::unique_ptr<EVP_ENCODE_CTX, decltype(&EVP_ENCODE_CTX_free)> ctx(EVP_ENCODE_CTX_new(), EVP_ENCODE_CTX_free);
    std::vector<unsigned char> out(text.size());
    int n = 0, tail = 0;
    EVP_DecodeInit(ctx.get());
    if (EVP_DecodeUpdate(ctx.get(), out.data(), &n, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size())) < 0) return {};
    EVP_DecodeFinal(ctx.get(), out.data() + n, &tail);
    out.resize(static_cast<size_t>(n + tail));
    return out;
}

// Opens an RSA cipher text with the loopback server's private key, through OpenSSL alone.
std::string RsaDecryptWithTestKey(const std::string& base64Cipher) {
    const std::string pem = ReadFile(KeyPath("test_private.pem"));
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
    if (!key) return "<no private key>";
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(key.get(), nullptr), EVP_PKEY_CTX_free);
    const std::vector<unsigned char> cipher = DecodeBase64(base64Cipher);
    size_t len = 0;
    if (EVP_PKEY_decrypt_init(ctx.get()) != 1 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1 ||
        EVP_PKEY_decrypt(ctx.get(), nullptr, &len, cipher.data(), cipher.size()) != 1) {
        return "<decrypt setup failed>";
    }
    std::string plain(len, '\0');
    if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char*>(&plain[0]), &len, cipher.data(), cipher.size()) != 1) return "<decrypt failed>";
    plain.resize(len);
    return plain;
}

}  // namespace

TEST(CodeFileAes, EncryptMatchesOpensslTool) {
    for (const AesVector& v : kAesVectors) {
        EXPECT_EQ(CCodeFile::AESEncrypt(v.plain, v.key), v.cipher) << "key " << v.key << " plain " << v.plain;
    }
}

TEST(CodeFileAes, DecryptOpensOpensslToolOutput) {
    for (const AesVector& v : kAesVectors) {
        EXPECT_EQ(CCodeFile::AESDecrypt(v.cipher, v.key), ExpectedDecryption(v.plain)) << "key " << v.key << " plain " << v.plain;
    }
}

TEST(CodeFileAes, RoundTripKeepsTextsExceptTheSinglePadByte) {
    const std::string key = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
    std::mt19937 rng(5);
    for (size_t len = 1; len <= 80; ++len) {
        std::string plain(len, '\0');
        for (char& c : plain) c = static_cast<char>(1 + rng() % 255);  // no zero byte: it would end the text
        EXPECT_EQ(CCodeFile::AESDecrypt(CCodeFile::AESEncrypt(plain.c_str(), key.c_str()).c_str(), key.c_str()), ExpectedDecryption(plain))
            << len;
    }
}

TEST(CodeFileAes, EmptyAndNullGiveEmptyText) {
    EXPECT_EQ(CCodeFile::AESEncrypt("", "0123456789abcdef"), "");
    EXPECT_EQ(CCodeFile::AESEncrypt(nullptr, "0123456789abcdef"), "");
    EXPECT_EQ(CCodeFile::AESDecrypt("", "0123456789abcdef"), "");
    EXPECT_EQ(CCodeFile::AESDecrypt(nullptr, "0123456789abcdef"), "");
    // A null key acts as the empty key text.
    EXPECT_EQ(CCodeFile::AESEncrypt("ABCDEFGHIJKLMNOPQ", nullptr), "YdeCWOsavW//R50dq7YQO70y0eYF8Ls5Y7X4b5MuPoQ=");
}

TEST(CodeFileAes, DecryptRefusesWhatIsNotWholeBlocks) {
    const char* key = "0123456789abcdef";
    const char* notCipher[] = {
        "vxP3QDpWqil7WpNWlw0x",          // 15 bytes: truncated
        "vxP3QDpWqil7WpNWlw0xTw",        // 16 bytes unpadded still decodes; kept below as a success
        "YWJj",                          // 3 bytes
        "9YOlOe7p15EfPF1d3n9VStq0",      // 18 bytes: a block and a piece
        "\r\n \n",                       // white space only
        "====",
    };
    EXPECT_EQ(CCodeFile::AESDecrypt(notCipher[0], key), "");
    EXPECT_EQ(CCodeFile::AESDecrypt(notCipher[1], key), "a");
    for (size_t i = 2; i < sizeof(notCipher) / sizeof(notCipher[0]); ++i) EXPECT_EQ(CCodeFile::AESDecrypt(notCipher[i], key), "") << notCipher[i];
}

TEST(CodeFileAes, DecryptSurvivesGarbageAndTruncation) {
    const char* key = "5d41402abc4b2a76b9719d911017c592";
    const std::string good = CCodeFile::AESEncrypt(std::string(100, 'q').c_str(), key);
    std::mt19937 rng(9);
    for (size_t cut = 0; cut <= good.size(); ++cut) {
        const std::string part = good.substr(0, cut);
        (void)CCodeFile::AESDecrypt(part.c_str(), key);
    }
    for (int round = 0; round < 2000; ++round) {
        std::string text(rng() % 90, '\0');
        for (char& c : text) c = static_cast<char>(1 + rng() % 255);
        const std::string plain = CCodeFile::AESDecrypt(text.c_str(), key);
        EXPECT_LE(plain.size(), text.size());
    }
}

TEST(CodeFileAes, DecryptKeepsTheSessionKeyOffStandardOutput) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(CCodeFile::AESDecrypt(kAesVectors[10].cipher, kAesVectors[10].key), kAesVectors[10].plain);
    EXPECT_EQ(CCodeFile::AESDecrypt("garbage", kAesVectors[10].key), "");
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(CodeFileAes, PaddingIsZerosThenTheCount) {
    // Opens our cipher texts with OpenSSL without removing any padding, to see the padded block.
    const char* key = "0123456789abcdef";
    struct Case {
        std::string plain;
        std::string padded;
    };
    const Case cases[] = {
        {std::string(16, 'P'), std::string(16, 'P')},
        {std::string(15, 'P'), std::string(15, 'P') + '\x01'},
        {"P", "P" + std::string(14, '\0') + '\x0f'},
        {std::string(18, 'P'), std::string(18, 'P') + std::string(13, '\0') + '\x0e'},
    };
    unsigned char k[16], iv[16] = {};
    std::memcpy(k, key, 16);
    for (const Case& c : cases) {
        const std::vector<unsigned char> cipher = DecodeBase64(CCodeFile::AESEncrypt(c.plain.c_str(), key));
        std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
        std::vector<unsigned char> out(cipher.size() + 16);
        int n = 0, tail = 0;
        ASSERT_EQ(EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, k, iv), 1);
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
        ASSERT_EQ(EVP_DecryptUpdate(ctx.get(), out.data(), &n, cipher.data(), static_cast<int>(cipher.size())), 1);
        ASSERT_EQ(EVP_DecryptFinal_ex(ctx.get(), out.data() + n, &tail), 1);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data()), static_cast<size_t>(n + tail)), c.padded) << c.plain.size();
    }
}

TEST(CodeFileAes, ThreadsEncryptAndDecryptAtOnce) {
    // The gateway's worker decrypts answers while the window thread encrypts requests; nothing
    // may be shared between the calls. One text is a multi-megabyte answer.
    const std::string big(3 << 20, 'J');
    auto work = [&big](int seed, bool& ok) {
        const std::string key = CCodeFile::md5(std::to_string(seed).c_str());
        for (int i = 0; i < 40 && ok; ++i) {
            const std::string plain = i == 0 ? big : "request " + std::to_string(seed * 1000 + i);
            ok = CCodeFile::AESDecrypt(CCodeFile::AESEncrypt(plain.c_str(), key.c_str()).c_str(), key.c_str()) == ExpectedDecryption(plain);
        }
    };
    bool ok[4] = {true, true, true, true};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back(work, t, std::ref(ok[t]));
    for (std::thread& th : threads) th.join();
    for (bool b : ok) EXPECT_TRUE(b);
}

TEST(CodeFileRsa, BuiltInKeyIsTheServersKey) {
    const std::string sessionKey = CCodeFile::GenerateRandmd5();
    const std::string cipher = CCodeFile::RSAEncrypt(sessionKey, "");
    EXPECT_EQ(cipher.size(), 172u);  // 128 bytes of a 1024-bit key
    EXPECT_EQ(RsaDecryptWithTestKey(cipher), sessionKey);
}

TEST(CodeFileRsa, ExplicitKeyAndPlainLengthLimits) {
    const std::string pem = ReadFile(KeyPath("test_public.pem"));
    ASSERT_FALSE(pem.empty());
    const std::string longest(117, 'k');
    EXPECT_EQ(RsaDecryptWithTestKey(CCodeFile::RSAEncrypt(longest, pem)), longest);
    EXPECT_EQ(CCodeFile::RSAEncrypt(longest + 'k', pem), "");  // too long for PKCS #1 v1.5
    EXPECT_EQ(CCodeFile::RSAEncrypt("", pem), "");
    // Random padding: the same text never encrypts the same way twice.
    EXPECT_NE(CCodeFile::RSAEncrypt("same", pem), CCodeFile::RSAEncrypt("same", pem));
}

TEST(CodeFileRsa, UnreadableKeyGivesEmptyText) {
    const std::string pem = ReadFile(KeyPath("test_public.pem"));
    const std::string damaged = pem.substr(0, 60) + "!!" + pem.substr(62);
    const std::string privateKey = ReadFile(KeyPath("test_private.pem"));
    for (const std::string& key : {damaged, std::string("not a key"), privateKey}) {
        EXPECT_EQ(CCodeFile::RSAEncrypt("secret", key), "") << key.substr(0, 30);
    }
}
