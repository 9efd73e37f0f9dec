#pragma once
// Code-page conversion with the behaviour of Windows' converters called with flags 0:
// they never fail on one bad character. Invalid UTF-8 becomes U+FFFD, a character that
// GBK cannot hold becomes '?', and the ANSI code page is 936 (GBK) whatever the locale.
// CP936's single byte 0x80 is the euro sign.
#include <string>
#include "w32types.h"

// Returns the fixed ANSI code page, 936.
UINT GetACP();

// Windows-shaped calls. srcLen -1 means "up to and including the terminator".
// With dstLen 0 the result is the size needed; 0 means failure.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* src, int srcLen, wchar_t* dst, int dstLen);
int WideCharToMultiByte(UINT codePage, DWORD flags, const wchar_t* src, int srcLen, char* dst, int dstLen,
                        const char* defaultChar = nullptr, BOOL* usedDefault = nullptr);

namespace codepage {
// Whole-text conversions in one pass. Code pages: 0/3 (ANSI = 936), 936, 950, 65001.
// Unknown code pages give false and leave the output untouched; a known one always succeeds
// and reuses the output's storage.
bool ToWide(UINT codePage, const char* src, size_t len, std::wstring& out);
bool FromWide(UINT codePage, const wchar_t* src, size_t len, std::string& out);

inline std::wstring GbkToWide(const std::string& s) { std::wstring w; ToWide(936, s.data(), s.size(), w); return w; }
inline std::string WideToGbk(const std::wstring& w) { std::string s; FromWide(936, w.data(), w.size(), s); return s; }
inline std::wstring Utf8ToWide(const std::string& s) { std::wstring w; ToWide(CP_UTF8, s.data(), s.size(), w); return w; }
inline std::string WideToUtf8(const std::wstring& w) { std::string s; FromWide(CP_UTF8, w.data(), w.size(), s); return s; }
}  // namespace codepage
