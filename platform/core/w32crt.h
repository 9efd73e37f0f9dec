#pragma once
// Number reading in the shape of the MSVC runtime, always in the C locale: leading blanks
// are skipped, an optional sign is read, and reading stops at the first character that does
// not fit ("无限" and "" give 0, "12abc" gives 12, "3,5" gives 3). Integers beyond their
// type's range saturate at its limits instead of wrapping. A null pointer gives 0.
#include "w32types.h"

int _wtoi(const wchar_t* text);
long _wtol(const wchar_t* text);
long long _wtoi64(const wchar_t* text);
double _wtof(const wchar_t* text);

// The narrow twins. atoi from the C library already behaves this way; atof does not
// (it follows LC_NUMERIC), so narrow text that holds a number is read with w32_atof.
double w32_atof(const char* text);
long long w32_atoi64(const char* text);
