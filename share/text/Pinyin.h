#pragma once
// Pinyin initials of Chinese text, for searching lists of names by the first letters of
// their syllables. Everything works on GBK (code page 936).
//
// Level-1 characters of GB2312 (B0A1-D7F9) are sorted by pinyin, so their initial follows
// from the boundary character they lie after. Level-2 characters (D8A1-F7FE) take their
// letter from ICU's Han-Latin readings, read once on first use. An exception list adds the
// initials the boundaries miss (polyphonic and rare characters); MatchPy uses it once
// InitPy has run. All functions may be called from any thread.
#include "cstring.h"

// True for "a" to "z" and "A" to "Z".
bool _is_alpha(char c);

// The characters listed under an initial in the exception list ("H" gives 隍寰桦晖行);
// empty for a text that is not exactly one of its initials.
CString GetPyValue(const CString& initial);

// Loads the exception list for MatchPy; later calls change nothing.
void InitPy();

// True when `pattern` (patternLength bytes: letters, digits and "." for any character, at
// least one letter, nothing beyond ASCII) matches at some position of the GBK `text`. The
// text is read as units: a Chinese character, a letter (any case) or a digit; other bytes
// are skipped. A pattern letter matches a character of its initial, its full-width capital,
// or (after InitPy) a character listed under it; letters and digits match themselves.
bool MatchPy(const char* text, const char* pattern, int patternLength);
bool MatchPy(const CString& text, const CString& pattern);

// The upper-case initials of `text`: blanks, "-" and "*" dropped, traditional characters
// mapped to simplified ones first, full-width digits and capitals made ASCII, any other
// character kept as it is. Level-2 characters without a reading give "[". The exception
// list is not used here.
CString ConvertHZToPY(const CString& text);
