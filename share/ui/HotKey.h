#pragma once
// CHotKey: one entry of a keyboard search list (a code, its name and abbreviation) with the
// matching rules of the search box.
#include "cstring.h"
#include "w32types.h"

class CHotKey {
public:
    // Codes of equal length compared without regard to case; a shorter code sorts first.
    long CompareNoCase(const CHotKey& other) const;
    // Whether `input` matches the code (or, for kind 0, the abbreviation), compared in upper
    // case; `exact` is set to 1 for an exact match and otherwise left as it was.
    DWORD IsMatch(const wchar_t* input, DWORD& exact) const;
    // IsMatch, else a match when the name contains `input` (case-sensitive).
    DWORD IsMatchEx(const wchar_t* input, DWORD& exact) const;

    CString m_code;
    CString m_name;
    int m_kind = 6;  // 0: a code that may be written without its leading zeros
    CString m_text4;
    CString m_abbreviation;
    int m_value6 = 1;
    int m_value7 = 0;
    CString m_text8;
    int m_value9 = -1;
    int m_showId = 1;
};

// For sorting by descending show id.
bool CompShowId(CHotKey& a, CHotKey& b);
