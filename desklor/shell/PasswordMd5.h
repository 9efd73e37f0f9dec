#pragma once
// The MD5 digest that the login sends in place of the administrator's password.
#include <cstddef>
#include <cstdint>
#include <string>

struct Md5Context {
    uint32_t state[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
    uint64_t bitCount = 0;
    unsigned char buffer[64] = {};
};

// One 64-byte block of the digest's compression function.
void Md5Transform(uint32_t state[4], const unsigned char block[64]);

// Feeds bytes into the digest; any number of calls, any lengths.
void Md5Update(Md5Context& ctx, const unsigned char* data, size_t len);

// Appends the 32 lower-case hex characters of the MD5 of the password's bytes to out.
// Every length is hashed, long pass phrases included.
void PasswordMd5Hex(const std::string& password, std::string& out);
