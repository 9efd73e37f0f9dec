/*
 * Searches, slices, edits, trims and formats a wide string whose single state is the std::wstring
 * m_text. Slicing clamps out-of-range positions and searching answers -1, so neither throws on a
 * bad index. Formatting passes through three stages: the header's templates reduce arguments to
 * plain values or wide pointers, TranslateFormat rewrites the format text, and FormatRaw prints it
 * under the C locale into a growing buffer. Slicing calls return new strings, while editing and
 * trimming change m_text in place and so end the validity of pointers handed out earlier.
 */
#include "cstring.h"

#include <algorithm>
#include <clocale>
#include <cstdarg>
#include <cwctype>
#include <locale.h>

#include "codepage.h"

namespace {

// Rewrites an MSVC wide format into glibc's: %s/%S/%hs/%ls -> %ls (every string argument is
// made wide before the call), %c/%C -> %lc, and the 'l' of integer conversions is dropped
// because MSVC's long is 32-bit. %I64 becomes %ll. A conversion that is not one of these
// (%n included: nothing writes through an argument) and a "%" that ends the format are
// written out as text: handed to glibc they would read arguments that were never passed or
// fail the whole text.
std::wstring TranslateFormat(const wchar_t* format) {
    std::wstring out;
    for (const wchar_t* p = format; *p; ++p) {
        if (*p != L'%') { out += *p; continue; }
        // The start of the conversion is remembered in both input and output, so the default case
        // below can undo what was copied and emit the original characters instead.
        const wchar_t* const specBegin = p;
        const size_t specStart = out.size();
        out += L'%';
        ++p;
        if (*p == L'%') { out += L'%'; continue; }
        while (*p && wcschr(L"-+ #0", *p)) out += *p++;
        while (*p && (iswdigit(*p) || *p == L'*')) out += *p++;
        if (*p == L'.') { out += *p++; while (*p && (iswdigit(*p) || *p == L'*')) out += *p++; }
        std::wstring length;
        while (*p && wcschr(L"hlwLIjzt0123456789", *p)) {
            if ((*p == L'3' || *p == L'6') && !(length.size() && length.back() == L'I')) break;
            length += *p++;
        }
        const wchar_t conv = *p;
        switch (conv) {
            case L's': case L'S': out += L"ls"; break;
            case L'c': case L'C': out += L"lc"; break;
            case L'd': case L'i': case L'u': case L'x': case L'X': case L'o':
                // Worked cases: %I64d becomes %lld, %Iu becomes %zu, and %ld or %I32d becomes
                // plain %d because no branch copies their length.
                if (length == L"I64" || length == L"ll") out += L"ll";
                else if (length == L"h" || length == L"hh") out += length;
                else if (length == L"z" || length == L"I") out += L"z";
                out += conv;
                break;
            case L'f': case L'F': case L'e': case L'E': case L'g': case L'G': case L'a': case L'A':
                if (length == L"L") out += L'L';
                out += conv;
                break;
            case L'p': out += L'p'; break;
            default: {
                // Not a conversion this layer passes on: the conversion as text, its "%" escaped.
                const wchar_t* const specEnd = conv ? p + 1 : p;
                // Flags and width may already be in the output, so it is cut back first. For "%5n"
                // the partial "%5" goes, then "%%" and "5n" are added, and the text prints as
                // "%5n".
                out.resize(specStart);
                out += L"%%";
                out.append(specBegin + 1, specEnd);
                // Here p stands on the terminator, and the loop's ++p would step past it, so the
                // function has to return at once.
                if (!conv) return out;
                break;
            }
        }
    }
    return out;
}

// Created on first use and kept for the life of the process, so each FormatRaw call shares one
// locale object instead of building its own.
locale_t CLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// wcschr also finds the terminator, so without the zero test a zero character would count as a
// member of every set. A null set has no members.
bool InSet(wchar_t ch, const wchar_t* chars) { return chars && wcschr(chars, ch) && ch != 0; }

}  // namespace

// The length handed over excludes the terminator, so none ends up inside m_text. A null pointer
// leaves the string empty.
CString::CString(const char* ansiText) {
    if (ansiText) codepage::ToWide(CP_ACP, ansiText, std::char_traits<char>::length(ansiText), m_text);
}

// Converts a narrow argument and parks the result in keep. A deque does not move its elements when
// it grows at the end, so pointers returned for earlier arguments stay valid while later ones are
// converted. A null pointer becomes empty text.
const wchar_t* CString::FormatArg(std::deque<std::wstring>& keep, const char* s) {
    keep.emplace_back();
    if (s) codepage::ToWide(CP_ACP, s, std::char_traits<char>::length(s), keep.back());
    return keep.back().c_str();
}

// Prints by trial: vswprintf gives a negative result when the buffer is too small and does not
// tell the size needed, so the call is repeated with four times the room until it fits.
std::wstring CString::FormatRaw(const wchar_t* format, ...) {
    if (!format) return std::wstring();
    const std::wstring fmt = TranslateFormat(format);
    // uselocale affects the calling thread alone. The previous locale must be put back before
    // returning, which is why the loop leaves by break and not by return.
    locale_t previous = uselocale(CLocale());
    std::wstring result;
    std::vector<wchar_t> buffer(256);
    for (;;) {
        va_list args;
        // A va_list is used up by one print, so each attempt starts it again.
        va_start(args, format);
        int n = vswprintf(buffer.data(), buffer.size(), fmt.c_str(), args);
        va_end(args);
        if (n >= 0 && static_cast<size_t>(n) < buffer.size()) { result.assign(buffer.data(), n); break; }
        // Sizes run 256, 1024, 4096 and so on up to 67108864 characters. A conversion error looks
        // the same as a short buffer, so this limit is what ends the loop for it.
        if (buffer.size() >= (1u << 26)) break;  // a format that cannot be written: give up, empty
        buffer.resize(buffer.size() * 4);
    }
    uselocale(previous);
    return result;
}

// Case-sensitive, by character value. Only the sign of the result carries meaning, and null
// compares as empty text.
int CString::Compare(const wchar_t* other) const { return m_text.compare(other ? other : L""); }

// Folds one pair at a time with towlower and returns exactly -1, 0 or 1. The terminator takes part
// as 0, so a prefix sorts first: "ab" against "ABC" compares 0 with 'c' and gives -1.
int CString::CompareNoCase(const wchar_t* other) const {
    const wchar_t* a = m_text.c_str();
    const wchar_t* b = other ? other : L"";
    for (;; ++a, ++b) {
        wint_t ca = towlower(*a), cb = towlower(*b);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (!ca) return 0;
    }
}

// A start equal to the length is refused here, since no character is left to find. The substring
// overload accepts it.
int CString::Find(wchar_t ch, int start) const {
    if (start < 0 || start >= GetLength()) return -1;
    auto pos = m_text.find(ch, start);
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

// start may equal the length, which lets an empty sub be found at the very end.
int CString::Find(const wchar_t* sub, int start) const {
    if (!sub || start < 0 || start > GetLength()) return -1;
    auto pos = m_text.find(sub, start);
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(wchar_t ch) const {
    auto pos = m_text.rfind(ch);
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(const wchar_t* chars) const {
    if (!chars) return -1;
    auto pos = m_text.find_first_of(chars);
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

CString CString::Left(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CString(m_text.substr(0, count));
}

// Clamping first keeps the subtraction from going below zero: Right(10) on "abc" starts at 0 and
// returns the whole text.
CString CString::Right(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CString(m_text.substr(GetLength() - count));
}

// The full length is passed as an upper bound, and the other overload cuts it to what remains
// after first.
CString CString::Mid(int first) const { return Mid(first, GetLength()); }

// first must be clamped before count, because the limit for count depends on it. On "hello",
// Mid(3, 10) keeps first 3, cuts count to 2 and returns "lo".
CString CString::Mid(int first, int count) const {
    first = std::clamp(first, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_text.substr(first, count));
}

CString CString::SpanIncluding(const wchar_t* chars) const {
    size_t n = 0;
    while (n < m_text.size() && InSet(m_text[n], chars)) ++n;
    return CString(m_text.substr(0, n));
}

// Takes the leading run up to the first member of chars. With a null set nothing stops the run and
// the whole text comes back.
CString CString::SpanExcluding(const wchar_t* chars) const {
    size_t n = 0;
    while (n < m_text.size() && !InSet(m_text[n], chars)) ++n;
    return CString(m_text.substr(0, n));
}

int CString::Replace(wchar_t from, wchar_t to) {
    int count = 0;
    for (auto& c : m_text) if (c == from) { c = to; ++count; }
    return count;
}

// Both arguments are copied before the loop because they may point into m_text, which the loop
// rewrites. The search resumes behind the inserted text, so replacing "a" by "aa" in "aba" ends
// with "aabaa" and a count of 2 instead of running forever.
int CString::Replace(const wchar_t* from, const wchar_t* to) {
    if (!from || !*from) return 0;
    const std::wstring f(from), t(to ? to : L"");
    int count = 0;
    for (size_t pos = m_text.find(f); pos != std::wstring::npos; pos = m_text.find(f, pos + t.size())) {
        m_text.replace(pos, f.size(), t);
        ++count;
    }
    return count;
}

// std::remove only moves the kept characters forward; erase then drops the leftover tail, and the
// size difference is the number removed.
int CString::Remove(wchar_t ch) {
    auto before = m_text.size();
    m_text.erase(std::remove(m_text.begin(), m_text.end(), ch), m_text.end());
    return static_cast<int>(before - m_text.size());
}

// An index outside the text is moved to the nearest end, and the new length is returned.
int CString::Insert(int index, wchar_t ch) {
    index = std::clamp(index, 0, GetLength());
    m_text.insert(m_text.begin() + index, ch);
    return GetLength();
}

int CString::Insert(int index, const wchar_t* text) {
    index = std::clamp(index, 0, GetLength());
    if (text) m_text.insert(index, text);
    return GetLength();
}

// A negative index becomes 0 without shortening count, and erase stops at the end by itself. On
// "abcd", Delete(2, 9) leaves "ab" and returns 2.
int CString::Delete(int index, int count) {
    if (index < 0) index = 0;
    if (count > 0 && index < GetLength()) m_text.erase(index, count);
    return GetLength();
}

CString& CString::TrimLeft() {
    size_t n = 0;
    while (n < m_text.size() && iswspace(m_text[n])) ++n;
    m_text.erase(0, n);
    return *this;
}

// Builds a terminated one-character set for the set overload. A ch of 0 makes the set empty, so
// nothing is trimmed.
CString& CString::TrimLeft(wchar_t ch) { wchar_t set[2] = {ch, 0}; return TrimLeft(static_cast<const wchar_t*>(set)); }

CString& CString::TrimLeft(const wchar_t* chars) {
    size_t n = 0;
    while (n < m_text.size() && InSet(m_text[n], chars)) ++n;
    m_text.erase(0, n);
    return *this;
}

// n is the length to keep, so the character tested is the one before it, and text made up only of
// blanks ends at 0.
CString& CString::TrimRight() {
    size_t n = m_text.size();
    while (n > 0 && iswspace(m_text[n - 1])) --n;
    m_text.erase(n);
    return *this;
}

CString& CString::TrimRight(wchar_t ch) { wchar_t set[2] = {ch, 0}; return TrimRight(static_cast<const wchar_t*>(set)); }

CString& CString::TrimRight(const wchar_t* chars) {
    size_t n = m_text.size();
    while (n > 0 && InSet(m_text[n - 1], chars)) --n;
    m_text.erase(n);
    return *this;
}

// Cutting the right end first leaves fewer characters for the left erase to move.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(wchar_t ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const wchar_t* chars) { return TrimRight(chars).TrimLeft(chars); }

CString& CString::MakeUpper() {
    for (auto& c : m_text) c = static_cast<wchar_t>(towupper(c));
    return *this;
}

CString& CString::MakeLower() {
    for (auto& c : m_text) c = static_cast<wchar_t>(towlower(c));
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(m_text.begin(), m_text.end());
    return *this;
}

// Growing pads the text with zeros, and GetLength counts that padding until ReleaseBuffer is
// called. A smaller minLength never shortens the text.
wchar_t* CString::GetBuffer(int minLength) {
    if (minLength > GetLength()) m_text.resize(minLength);
    return m_text.data();
}

wchar_t* CString::GetBufferSetLength(int length) {
    m_text.resize(length > 0 ? length : 0);
    return m_text.data();
}

// With a negative argument the text ends at its first zero: after GetBuffer(260) and writing
// "abc", the length drops from 260 to 3. The final minimum means this call can shorten but never
// extend.
void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0) newLength = static_cast<int>(wcsnlen(m_text.c_str(), m_text.size()));
    m_text.resize(std::min<size_t>(newLength, m_text.size()));
}

// A start outside the list is ignored, and a count that runs past the end is cut to it:
// RemoveAt(1, 5) on three items removes two.
void CStringArray::RemoveAt(int index, int count) {
    if (index < 0 || count <= 0 || index >= GetSize()) return;
    m_items.erase(m_items.begin() + index, m_items.begin() + std::min(GetSize(), index + count));
}
