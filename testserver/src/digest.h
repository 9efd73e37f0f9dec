#pragma once

#include <string>

namespace testserver {

// MD5 of the bytes as 32 lower-case hexadecimal characters: how the console sends passwords.
std::string md5Hex(const std::string& bytes);

// Lower-case hexadecimal text of `byteCount` bytes from the cryptographic generator: tokens.
std::string randomHex(size_t byteCount);

}  // namespace testserver
