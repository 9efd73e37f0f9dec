// Base64 codecs of CCodeFile: the known texts, the buffer contracts, and safety on input that
// is not Base64 at all. OpenSSL's EVP_EncodeBlock serves as the independent reference encoder.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "codec/CodeFile.h"

namespace {

std::string Bytes(const std::vector<char>& buf, int count) { return std::string(buf.data(), static_cast<size_t>(count)); }

std::string ReferenceEncode(const std::string& bytes) {
    std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
    const int n = EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(n));
}

std::string RandomBytes(std::mt19937& rng, size_t n) {
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xFF);
    return s;
}

// Texts meant to upset a decoder: Base64 characters mixed with padding, white space,
// control bytes and high bytes, in random order and length.
std::string GarbageText(std::mt19937& rng, size_t n) {
    static const char kPool[] = "AZaz09+/====    \r\n\r\n\t\x01\x7f\x80\xff-_.%";
    std::string s(n, '\0');
    for (char& c : s) {
        c = (rng() % 4 == 0) ? static_cast<char>(rng() & 0xFF) : kPool[rng() % (sizeof(kPool) - 1)];
        if (c == '\0') c = '=';
    }
    return s;
}

}  // namespace

TEST(CodeFileBase64, EncodeKnownTexts) {
    // Expected texts from coreutils: printf '%s' TEXT | base64
    struct Case {
        const char* plain;
        int len;
        const char* encoded;
    };
    const Case cases[] = {
        {"abc", 3, "YWJj"},
        {"ab", 2, "YWI="},
        {"a", 1, "YQ=="},
        {"abcd", 4, "YWJjZA=="},
        {"Hello\r\n\0\377", 9, "SGVsbG8NCgD/"},
        {"abc", 0, "YWJj"},  // 0 measures up to the terminator
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        std::vector<char> out(64, 'x');
        const int n = CCodeFile::Base64Encode(out.data(), c.plain, c.len);
        EXPECT_EQ(Bytes(out, n), c.encoded) << c.plain;
        EXPECT_EQ(out[static_cast<size_t>(n)], '\0') << c.plain;
    }
}

TEST(CodeFileBase64, EncodeMatchesReferenceForEveryTailLength) {
    std::mt19937 rng(7);
    for (size_t len = 1; len <= 200; ++len) {
        const std::string plain = RandomBytes(rng, len);
        std::vector<char> out(4 * ((len + 2) / 3) + 1);  // exactly what the contract asks for
        const int n = CCodeFile::Base64Encode(out.data(), plain.data(), static_cast<int>(len));
        ASSERT_EQ(Bytes(out, n), ReferenceEncode(plain)) << len;

        std::vector<char> raw(out.size());
        ASSERT_EQ(Bytes(raw, Base64EncodeRaw(raw.data(), plain.data(), static_cast<int>(len))), ReferenceEncode(plain));

        long dlen = static_cast<long>(out.size());
        std::vector<unsigned char> dst(out.size());
        ASSERT_EQ(CCodeFile::base64_encode(dst.data(), &dlen, reinterpret_cast<const unsigned char*>(plain.data()), static_cast<long>(len)), 0);
        ASSERT_EQ(std::string(reinterpret_cast<char*>(dst.data()), static_cast<size_t>(dlen)), ReferenceEncode(plain));
    }
}

TEST(CodeFileBase64, DecodeKnownTexts) {
    struct Case {
        const char* encoded;
        std::string plain;
    };
    const Case cases[] = {
        {"YWJj", "abc"},
        {"YWJj\r\n", "abc"},               // trailing line break ignored
        {"YWI=", "ab"},
        {"YQ==", "a"},
        {"YWJjZA==", "abcd"},
        {" YWJj\r\nZA==\n", "abcd"},       // skipped where a group begins
        {"SGVsbG8NCgD/", std::string("Hello\r\n\0\377", 9)},
        {"YWJjZA", "abcd"},                // unpadded tail of two characters
        {"YWJjZGU", "abcde"},              // unpadded tail of three characters
        {"YWJjZ", "abc"},                  // a lone character carries no whole byte
        {"", ""},
    };
    for (const Case& c : cases) {
        std::vector<char> out(64, 'x');
        const int n = CCodeFile::Base64Decode(out.data(), c.encoded, 0);
        EXPECT_EQ(Bytes(out, n), c.plain) << c.encoded;
        EXPECT_EQ(out[static_cast<size_t>(n)], '\0') << c.encoded;
    }
}

TEST(CodeFileBase64, DecodeTakesBlanksInsideAGroupAsData) {
    // Only a group's start skips white space: "YW Jj" is the group "YW J" then the tail "j".
    std::vector<char> out(16);
    EXPECT_EQ(CCodeFile::Base64Decode(out.data(), "YW Jj", 0), 3);
    EXPECT_NE(Bytes(out, 3), "abc");
}

TEST(CodeFileBase64, DecodeRoundTripsReferenceTextWithLineBreaks) {
    std::mt19937 rng(11);
    for (size_t len = 1; len <= 300; len += 7) {
        const std::string plain = RandomBytes(rng, len);
        std::string text = ReferenceEncode(plain);
        for (size_t at = 64; at < text.size(); at += 66) text.insert(at, "\r\n");  // lines as PEM breaks them
        text += "\r\n";

        std::vector<char> out(text.size());
        ASSERT_EQ(Bytes(out, CCodeFile::Base64Decode(out.data(), text.c_str(), static_cast<int>(text.size()))), plain) << len;

        std::vector<unsigned char> dst(text.size());
        long dlen = static_cast<long>(dst.size());
        ASSERT_EQ(CCodeFile::base64_decode(dst.data(), &dlen, reinterpret_cast<const unsigned char*>(text.data()), static_cast<long>(text.size())), 0);
        ASSERT_EQ(std::string(reinterpret_cast<char*>(dst.data()), static_cast<size_t>(dlen)), plain) << len;
    }
}

TEST(CodeFileBase64, BufferCheckedPairReportsTheSizeItNeeds) {
    const auto* abc = reinterpret_cast<const unsigned char*>("abc");
    unsigned char dst[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};

    long dlen = 4;  // room for the characters but not the terminator
    EXPECT_EQ(CCodeFile::base64_encode(dst, &dlen, abc, 3), -16);
    EXPECT_EQ(dlen, 5);
    EXPECT_EQ(dst[0], 'x');

    dlen = 99;
    EXPECT_EQ(CCodeFile::base64_encode(dst, &dlen, abc, 0), 0);
    EXPECT_EQ(dlen, 99);
    EXPECT_EQ(dst[0], 'x');

    const auto* text = reinterpret_cast<const unsigned char*>("YWJj\r\nYQ");
    dlen = 4;  // 6 counted characters need (6 * 6 + 7) / 8 = 5 bytes
    EXPECT_EQ(CCodeFile::base64_decode(dst, &dlen, text, 8), -16);
    EXPECT_EQ(dlen, 5);

    const auto* breaks = reinterpret_cast<const unsigned char*>("\r\n\n\r\n");
    dlen = 42;
    EXPECT_EQ(CCodeFile::base64_decode(dst, &dlen, breaks, 5), 0);
    EXPECT_EQ(dlen, 42);
}

TEST(CodeFileBase64, BufferCheckedDecodeKeepsPaddingCountForTheRestOfTheText) {
    // Each "=" lowers the bytes per group for good, so data after a padded group is cut short.
    const auto* text = reinterpret_cast<const unsigned char*>("YQ==YWJj");
    unsigned char dst[16] = {};
    long dlen = sizeof(dst);
    ASSERT_EQ(CCodeFile::base64_decode(dst, &dlen, text, 8), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(dst), static_cast<size_t>(dlen)), "aa");
}

TEST(CodeFileBase64, RawPairMeasuresOnNegativeLengthAndKeepsWhiteSpace) {
    std::vector<char> out(32, 'x');
    EXPECT_EQ(Bytes(out, Base64EncodeRaw(out.data(), "abc", -1)), "YWJj");
    EXPECT_EQ(Base64EncodeRaw(out.data(), "abc", 0), 0);
    EXPECT_EQ(out[0], '\0');
    EXPECT_EQ(Base64EncodeRaw(out.data(), nullptr, 3), 0);

    out.assign(32, 'x');
    EXPECT_EQ(Base64DecodeRaw(out.data(), "YWJj", 0), 0);
    EXPECT_EQ(out[0], 'x');  // nothing written for length 0
    EXPECT_EQ(Base64DecodeRaw(out.data(), nullptr, -1), 0);
    EXPECT_EQ(Bytes(out, Base64DecodeRaw(out.data(), "YWJj", -1)), "abc");

    // The text decoder skips the leading blank; the raw one decodes it as data.
    std::vector<char> text(32);
    const int viaText = CCodeFile::Base64Decode(text.data(), " YWJj", 0);
    const int viaRaw = Base64DecodeRaw(out.data(), " YWJj", -1);
    EXPECT_EQ(Bytes(text, viaText), "abc");
    EXPECT_NE(Bytes(out, viaRaw), "abc");
}

TEST(CodeFileBase64, StringPairRespectsTheCallersBuffer) {
    using C = CCodeFile;
    char abc[] = "abc";
    char out[8] = {};

    long outLen = 4;
    EXPECT_EQ(C::EnCodeString(abc, 3, out, &outLen, C::CODE_TYPE_BASE64), 0u);
    EXPECT_EQ(outLen, 5);
    outLen = 5;
    ASSERT_EQ(C::EnCodeString(abc, 3, out, &outLen, C::CODE_TYPE_BASE64), 1u);
    EXPECT_EQ(std::string(out, static_cast<size_t>(outLen)), "YWJj");
    EXPECT_EQ(C::EnCodeString(abc, 3, out, &outLen, C::CODE_TYPE_FILE), 0u);

    // Nothing to encode is the empty text, not the caller's capacity left as a length.
    outLen = 8;
    std::memset(out, 'x', sizeof(out));
    ASSERT_EQ(C::EnCodeString(abc, 0, out, &outLen, C::CODE_TYPE_BASE64), 1u);
    EXPECT_EQ(outLen, 0);
    EXPECT_EQ(out[0], '\0');

    char text[] = "YWJjZA==";
    char small[4] = {'x', 'x', 'x', 'x'};
    outLen = sizeof(small);  // "abcd" and its terminator need 5
    EXPECT_EQ(C::DeCodeString(text, 0, small, &outLen, C::CODE_TYPE_BASE64), 0u);
    EXPECT_EQ(outLen, 5);
    EXPECT_EQ(small[0], 'x');
    outLen = 5;
    ASSERT_EQ(C::DeCodeString(text, 0, out, &outLen, C::CODE_TYPE_BASE64), 1u);
    EXPECT_EQ(std::string(out, static_cast<size_t>(outLen)), "abcd");
    EXPECT_EQ(C::DeCodeString(text, 0, out, &outLen, C::CODE_TYPE_FILE), 0u);
}

TEST(CodeFileBase64, DecodersStayInTheirBuffersOnGarbage) {
    // Buffers are sized exactly as the contracts promise, so AddressSanitizer sees any overrun.
    std::mt19937 rng(3);
    for (int round = 0; round < 3000; ++round) {
        const std::string text = GarbageText(rng, rng() % 70);
        const int n = static_cast<int>(text.size());
        std::vector<char> out(text.size() * 3 / 4 + 1);
        const int decoded = CCodeFile::Base64Decode(out.data(), text.c_str(), n);
        ASSERT_GE(decoded, 0);
        ASSERT_LT(static_cast<size_t>(decoded), out.size());
        ASSERT_EQ(out[static_cast<size_t>(decoded)], '\0');
        if (n > 0) {
            const int raw = Base64DecodeRaw(out.data(), text.c_str(), n);
            ASSERT_LT(static_cast<size_t>(raw), out.size());
        }

        long dlen = 0;
        const auto* src = reinterpret_cast<const unsigned char*>(text.data());
        if (CCodeFile::base64_decode(nullptr, &dlen, src, n) == -16) {
            std::vector<unsigned char> dst(static_cast<size_t>(dlen));
            ASSERT_EQ(CCodeFile::base64_decode(dst.data(), &dlen, src, n), 0);
            ASSERT_LE(static_cast<size_t>(dlen), dst.size());
        }

        std::vector<char> in(text.begin(), text.end());
        in.push_back('\0');
        long outLen = static_cast<long>(out.size());
        if (n > 0) {
            ASSERT_EQ(CCodeFile::DeCodeString(in.data(), n, out.data(), &outLen, CCodeFile::CODE_TYPE_BASE64), 1u);
        }
    }
}
