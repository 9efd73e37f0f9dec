#include "PasswordMd5.h"

#include <cstdio>
#include <cstring>

namespace {

inline uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

uint32_t LoadLittleEndian(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Per-step shift amounts and additive constants of the four rounds.
constexpr int kShift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

}  // namespace

void Md5Transform(uint32_t state[4], const unsigned char block[64])
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = LoadLittleEndian(block + 4 * i);

    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int k;
        if (i < 16) {
            f = (b & c) | (~b & d);
            k = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            k = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            k = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            k = (7 * i) % 16;
        }
        const uint32_t rotated = RotateLeft(a + f + kSine[i] + x[k], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void Md5Update(Md5Context& ctx, const unsigned char* data, size_t len)
{
    size_t used = size_t((ctx.bitCount >> 3) & 63);
    ctx.bitCount += uint64_t(len) << 3;

    if (used > 0) {
        const size_t take = len < 64 - used ? len : 64 - used;
        std::memcpy(ctx.buffer + used, data, take);
        used += take;
        data += take;
        len -= take;
        if (used < 64)
            return;
        Md5Transform(ctx.state, ctx.buffer);
    }
    for (; len >= 64; data += 64, len -= 64)
        Md5Transform(ctx.state, data);
    std::memcpy(ctx.buffer, data, len);
}

void PasswordMd5Hex(const std::string& password, std::string& out)
{
    Md5Context ctx;
    Md5Update(ctx, reinterpret_cast<const unsigned char*>(password.data()), password.size());

    // Padding: one 0x80 byte, zeros up to 56 bytes modulo 64, then the message length in bits.
    unsigned char lengthBytes[8];
    for (int i = 0; i < 8; ++i)
        lengthBytes[i] = static_cast<unsigned char>(ctx.bitCount >> (8 * i));
    static const unsigned char kPadding[64] = {0x80};
    const size_t used = size_t((ctx.bitCount >> 3) & 63);
    Md5Update(ctx, kPadding, used < 56 ? 56 - used : 120 - used);
    Md5Update(ctx, lengthBytes, 8);

    char hex[3];
    for (uint32_t word : ctx.state) {
        for (int i = 0; i < 4; ++i) {
            std::snprintf(hex, sizeof hex, "%02x", unsigned((word >> (8 * i)) & 0xff));
            out += hex;
        }
    }
}
