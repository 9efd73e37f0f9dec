/*
 * Converts colours to and from hex text and encodes a whole file as Base64. The functions share no
 * state.
 */
#include "ui/UiText.h"

#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "codec/CodeFile.h"
#include "w32file.h"

CString ColorRefToStr(COLORREF color)
{
    CString text;
    text.Format(L"%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color));
    return text;
}

COLORREF StrToColorRef(const char* text)
{
    if (!text) return 0;
    unsigned red = 0, green = 0, blue = 0;
    // A short text such as FF80 sets red to 255 and green to 128 and leaves blue 0.
    std::sscanf(text, "%2X%2X%2X", &red, &green, &blue);
    return RGB(static_cast<BYTE>(red), static_cast<BYTE>(green), static_cast<BYTE>(blue));
}

char* TransImageToBase64Code(CString path)
{
    FILE* file = w32_fopen(path, "rb");
    if (!file) return nullptr;
    std::vector<char> content;
    char chunk[65536];
    size_t count;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) content.insert(content.end(), chunk, chunk + count);
    // Read before fclose, which ends the stream and its error flag.
    const bool readWhole = !std::ferror(file);
    std::fclose(file);
    if (!readWhole || content.size() > 0x5FFFFFF0u) return nullptr;  // beyond what an int length can encode
    // For 4 bytes this gives 14, while padded Base64 needs 8 characters and a terminator.
    const size_t size = content.size() / 3 * 4 + 10;
    char* text = new (std::nothrow) char[size]();
    if (!text) return nullptr;
    // An empty file yields an empty string, not null.
    if (!content.empty()) Base64EncodeRaw(text, content.data(), static_cast<int>(content.size()));
    return text;
}

void PlaysWaveSound(CString /*path*/) {}
