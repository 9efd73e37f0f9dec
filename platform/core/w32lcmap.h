#pragma once
// LCMapStringW for the mappings the code base uses: Simplified <-> Traditional Chinese
// (by ICU's "Hans-Hant"/"Hant-Hans" transforms, a real character table) and upper/lower case.
// The locale argument is accepted and ignored. srcLen -1 counts the terminator; with
// dstLen 0 the result is the size needed; 0 means failure.
#include "w32types.h"

using LCID = DWORD;

constexpr DWORD LCMAP_LOWERCASE = 0x00000100;
constexpr DWORD LCMAP_UPPERCASE = 0x00000200;
constexpr DWORD LCMAP_SIMPLIFIED_CHINESE = 0x02000000;
constexpr DWORD LCMAP_TRADITIONAL_CHINESE = 0x04000000;

int LCMapStringW(LCID locale, DWORD flags, LPCWSTR src, int srcLen, LPWSTR dst, int dstLen);
