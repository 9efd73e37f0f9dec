/*
 * Converts between raw bytes and base64 text. Encoding goes through appendBase64, which writes
 * onto the end of the caller's string; encodeBase64 hands it an empty one. Decoding looks
 * characters up in a table built at compile time from the same alphabet, so the two directions
 * cannot drift apart.
 */
#include "base64.h"

#include <array>

namespace testserver {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<signed char, 256> makeDecodeTable()
{
    std::array<signed char, 256> table {};
    // -1 marks a character outside the alphabet. "=" is one of them, so padding in a wrong place
    // fails the lookup.
    for (auto& entry : table)
        entry = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
    return table;
}

constexpr auto kDecodeTable = makeDecodeTable();

}  // namespace

std::string encodeBase64(const std::string& bytes)
{
    std::string text;
    appendBase64(text, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return text;
}

void appendBase64(std::string& text, const unsigned char* bytes, size_t size)
{
    const size_t start = text.size();
    // Each started group of three bytes takes four characters, so 4 bytes need 8. The pointer is
    // taken after the resize, which may move the buffer.
    text.resize(start + (size + 2) / 3 * 4);
    char* out = &text[start];
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const unsigned value = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        *out++ = kAlphabet[value >> 18 & 63];
        *out++ = kAlphabet[value >> 12 & 63];
        *out++ = kAlphabet[value >> 6 & 63];
        *out++ = kAlphabet[value & 63];
    }
    const size_t rest = size - i;
    if (rest > 0) {
        // Missing bytes count as zero bits: a single 0x4D gives the indices 19 and 16, then
        // padding, so "TQ==".
        unsigned value = bytes[i] << 16;
        if (rest == 2)
            value |= bytes[i + 1] << 8;
        *out++ = kAlphabet[value >> 18 & 63];
        *out++ = kAlphabet[value >> 12 & 63];
        *out++ = rest == 2 ? kAlphabet[value >> 6 & 63] : '=';
        *out++ = '=';
    }
}

// On false, bytes may still hold the groups decoded before the bad one.
bool decodeBase64(const std::string& text, std::string& bytes)
{
    bytes.clear();
    if (text.size() % 4 != 0)
        return false;
    size_t padding = 0;
    if (!text.empty() && text.back() == '=')
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool lastGroup = i + 4 == text.size();
        unsigned value = 0;
        for (size_t k = 0; k < 4; ++k) {
            const unsigned char c = static_cast<unsigned char>(text[i + k]);
            const bool paddingPosition = lastGroup && k >= 4 - padding;
            if (paddingPosition) {
                // Padding shifts in zero bits, so the characters before it keep their place in the
                // 24-bit value.
                value <<= 6;
                continue;
            }
            if (kDecodeTable[c] < 0)
                return false;
            value = value << 6 | static_cast<unsigned>(kDecodeTable[c]);
        }
        bytes += static_cast<char>(value >> 16 & 0xFF);
        if (!lastGroup || padding < 2)
            bytes += static_cast<char>(value >> 8 & 0xFF);
        if (!lastGroup || padding < 1)
            bytes += static_cast<char>(value & 0xFF);
    }
    return true;
}

}  // namespace testserver
