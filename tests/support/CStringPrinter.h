#pragma once
// Googletest shows a CString in a failed check as its text (UTF-8, quoted), not as the
// address its conversion to a pointer would give. tests/CMakeLists.txt includes this header
// first in every test program that has CString.
#if __has_include("cstring.h")
#include <ostream>

#include "codepage.h"
#include "cstring.h"

inline void PrintTo(const CString& text, std::ostream* out)
{
    *out << '"' << codepage::WideToUtf8(text.str()) << '"';
}
#endif
