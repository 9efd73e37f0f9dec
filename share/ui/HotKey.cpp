/*
 * Decides whether a typed text selects a list entry: the code is tried first, then the
 * abbreviation for kind 0, and in the extended form the name. Callers must clear `exact`
 * beforehand, since a partial match leaves it untouched.
 */
#include "ui/HotKey.h"

namespace {

CString Upper(CString text) { return text.MakeUpper(); }

// Sets `exact` when `whole` equals `input`; a match either way.
DWORD Matched(const CString& whole, const CString& input, DWORD& exact)
{
    if (whole == input) exact = 1;
    return 1;
}

}  // namespace

long CHotKey::CompareNoCase(const CHotKey& other) const
{
    if (m_code.GetLength() != other.m_code.GetLength()) return m_code.GetLength() < other.m_code.GetLength() ? -1 : 1;
    return m_code.CompareNoCase(other.m_code);
}

DWORD CHotKey::IsMatch(const wchar_t* input, DWORD& exact) const
{
    if (!input) return 0;
    const CString code = Upper(m_code);
    const CString wanted = Upper(CString(input));
    if (code.Find(wanted) >= 0) {
        if (code == wanted) return Matched(code, wanted, exact);
        if (m_kind != 0) return 1;
        // For code 000123, input 0123 lacks 2 characters and becomes exact once two zeros are put
        // back; 00012 becomes 000012 and stays partial.
        const int missing = code.GetLength() - wanted.GetLength();
        if (missing < 1 || code.GetLength() > 6 || code[0] != L'0') return 1;
        // A code such as 000123 typed as 123: the input with its leading zeros put back.
        return Matched(code, CString(L'0', missing) + wanted, exact);
    }
    if (m_kind == 0 && Upper(m_abbreviation).Find(wanted) >= 0) return Matched(Upper(m_abbreviation), wanted, exact);
    return 0;
}

DWORD CHotKey::IsMatchEx(const wchar_t* input, DWORD& exact) const
{
    if (IsMatch(input, exact)) return 1;
    if (input && m_name.Find(input) >= 0) return Matched(m_name, CString(input), exact);
    return 0;
}

// The comparison is strict: equal ids must compare false both ways for a valid sort order.
bool CompShowId(CHotKey& a, CHotKey& b) { return a.m_showId > b.m_showId; }
