/*
 * Provides an owned wide string and a growable list of such strings, with short operations inline
 * and longer ones defined out of line. Constructors, assignments and comparisons take a null
 * pointer as empty text. For formatting, each argument goes through a FormatArg overload that
 * yields something C varargs can carry, a local deque holds converted narrow text for the length
 * of the call, and FormatRaw does the printing. Code that writes through GetBuffer has to call
 * ReleaseBuffer before it relies on the length again.
 */
#pragma once
// CString: wide text in MFC's shape on std::wstring. Narrow text converts through the ANSI
// code page (GBK). Format follows MSVC's wide printf: %s and %S take wide text (CString,
// std::wstring or wchar_t*), narrow arguments are converted from GBK; %ld reads a 32-bit
// value as on Windows; numbers are always written in the C locale.
#include <deque>
#include <string>
#include <type_traits>
#include <vector>

#include "w32types.h"

// A value type: each object owns its text, and copying copies it. The length comes from m_text, so
// embedded zeros count, whereas code that receives only the pointer sees the text up to the first
// zero.
class CString {
public:
    CString() = default;
    CString(const wchar_t* text) : m_text(text ? text : L"") {}
    // Copies exactly length characters, zeros included, so text must have that many readable. A
    // negative length gives an empty string.
    CString(const wchar_t* text, int length) : m_text(text ? std::wstring(text, length > 0 ? length : 0) : std::wstring()) {}
    CString(const std::wstring& text) : m_text(text) {}
    CString(std::wstring&& text) : m_text(std::move(text)) {}
    CString(const char* ansiText);  // converted from the ANSI code page
    // A repeat of zero or less gives an empty string instead of a huge unsigned count.
    CString(wchar_t ch, int repeat = 1) : m_text(repeat > 0 ? repeat : 0, ch) {}

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    const wchar_t* GetString() const { return m_text.c_str(); }
    // The pointer refers to m_text itself and is good only until the string is next changed or
    // destroyed.
    operator const wchar_t*() const { return m_text.c_str(); }
    const std::wstring& str() const { return m_text; }
    // Gives direct access to the storage, so changes made through it are changes to this string.
    std::wstring& str() { return m_text; }

    // at() throws std::out_of_range for an index at or past the length. A negative index turns
    // into a huge unsigned one and throws as well.
    wchar_t GetAt(int index) const { return m_text.at(index); }
    void SetAt(int index, wchar_t ch) { m_text.at(index) = ch; }
    wchar_t operator[](int index) const { return m_text.at(index); }

    CString& operator=(const wchar_t* text) { m_text = text ? text : L""; return *this; }
    // Converts into a temporary first and then assigns it, so a null pointer empties the string.
    CString& operator=(const char* ansiText) { return *this = CString(ansiText); }
    CString& operator=(wchar_t ch) { m_text.assign(1, ch); return *this; }
    CString& operator+=(const CString& other) { m_text += other.m_text; return *this; }
    // Null appends nothing, in line with its meaning of empty text elsewhere in the class.
    CString& operator+=(const wchar_t* text) { if (text) m_text += text; return *this; }
    CString& operator+=(wchar_t ch) { m_text += ch; return *this; }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
    friend CString operator+(const CString& a, const wchar_t* b) { return CString(a.m_text + (b ? b : L"")); }
    friend CString operator+(const wchar_t* a, const CString& b) { return CString((a ? a : L"") + b.m_text); }
    friend CString operator+(const CString& a, wchar_t b) { return CString(a.m_text + b); }
    friend CString operator+(wchar_t a, const CString& b) { return CString(a + b.m_text); }
    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, const wchar_t* b) { return a.m_text == (b ? b : L""); }
    friend bool operator==(const wchar_t* a, const CString& b) { return b == a; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const wchar_t* b) { return !(a == b); }
    friend bool operator!=(const wchar_t* a, const CString& b) { return !(b == a); }
    // Orders by character value and is therefore case-sensitive, which makes "Z" sort before "a".
    // Ordered containers use this rule by default.
    friend bool operator<(const CString& a, const CString& b) { return a.m_text < b.m_text; }

    int Compare(const wchar_t* other) const;
    int CompareNoCase(const wchar_t* other) const;

    int Find(wchar_t ch, int start = 0) const;
    int Find(const wchar_t* sub, int start = 0) const;
    int ReverseFind(wchar_t ch) const;
    int FindOneOf(const wchar_t* chars) const;

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString SpanIncluding(const wchar_t* chars) const;
    CString SpanExcluding(const wchar_t* chars) const;

    int Replace(wchar_t from, wchar_t to);
    int Replace(const wchar_t* from, const wchar_t* to);
    int Remove(wchar_t ch);
    int Insert(int index, wchar_t ch);
    int Insert(int index, const wchar_t* text);
    int Delete(int index, int count = 1);

    CString& Trim();
    CString& Trim(wchar_t ch);
    CString& Trim(const wchar_t* chars);
    CString& TrimLeft();
    CString& TrimLeft(wchar_t ch);
    CString& TrimLeft(const wchar_t* chars);
    CString& TrimRight();
    CString& TrimRight(wchar_t ch);
    CString& TrimRight(const wchar_t* chars);
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    // MFC buffer protocol: write up to minLength characters, then ReleaseBuffer.
    wchar_t* GetBuffer(int minLength = 0);
    // Sets the length exactly, adding zeros when it grows, so no ReleaseBuffer is needed if all of
    // the characters get written.
    wchar_t* GetBufferSetLength(int length);
    // The default of -1 measures up to the first zero. Pass the real length when the written text
    // may contain zeros.
    void ReleaseBuffer(int newLength = -1);

    // printf-style formatting with MSVC's wide meaning of the conversions (see above).
    template <typename... Args>
    void Format(const wchar_t* format, const Args&... args) {
        // Owns the converted narrow arguments. It must be a local of this function, because
        // FormatRaw reads pointers into it.
        std::deque<std::wstring> keep;
        // m_text is replaced only after FormatRaw has finished, so the string may be its own
        // argument, as in s.Format(L"%s!", s).
        m_text = FormatRaw(format, FormatArg(keep, args)...);
    }
    template <typename... Args>
    void AppendFormat(const wchar_t* format, const Args&... args) {
        std::deque<std::wstring> keep;
        // The new text is complete before it is appended, so this string may also appear among the
        // arguments here.
        m_text += FormatRaw(format, FormatArg(keep, args)...);
    }

    // The variadic core: format already in MSVC's meaning, every string argument wide.
    static std::wstring FormatRaw(const wchar_t* format, ...);

private:
    // A class object cannot be read back by a printf-style function, so the pointer to its text is
    // passed. The argument outlives the call and needs no entry in keep.
    static const wchar_t* FormatArg(std::deque<std::wstring>&, const CString& s) { return s.GetString(); }
    static const wchar_t* FormatArg(std::deque<std::wstring>&, const std::wstring& s) { return s.c_str(); }
    // Wide pointers pass through unchanged, null included, while the narrow overload turns null
    // into empty text.
    static const wchar_t* FormatArg(std::deque<std::wstring>&, const wchar_t* s) { return s; }
    static const wchar_t* FormatArg(std::deque<std::wstring>&, wchar_t* s) { return s; }
    static const wchar_t* FormatArg(std::deque<std::wstring>& keep, const char* s);
    static const wchar_t* FormatArg(std::deque<std::wstring>& keep, char* s) { return FormatArg(keep, static_cast<const char*>(s)); }
    // Goes through c_str(), so a narrow string with an embedded zero is cut there.
    static const wchar_t* FormatArg(std::deque<std::wstring>& keep, const std::string& s) { return FormatArg(keep, s.c_str()); }
    // Numbers, enums and remaining pointer types travel by value. Any other class type matches no
    // overload and fails to compile, which keeps objects out of the varargs call.
    template <typename T>
    static std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T>, T>
    FormatArg(std::deque<std::wstring>&, const T& value) { return value; }

    std::wstring m_text;
};

// A list of strings on std::vector with int positions. Access through at() throws on a bad index,
// while RemoveAt ignores one. References and iterators obtained from it end when an insertion or
// removal moves the items.
class CStringArray {
public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    int GetCount() const { return GetSize(); }
    // Gives -1 for an empty list, so a loop running up to and including it does nothing.
    int GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return m_items.empty(); }
    // Returns the position of the new item, which is the old size.
    int Add(const CString& text) { m_items.push_back(text); return GetSize() - 1; }
    const CString& GetAt(int index) const { return m_items.at(index); }
    CString& ElementAt(int index) { return m_items.at(index); }
    void SetAt(int index, const CString& text) { m_items.at(index) = text; }
    const CString& operator[](int index) const { return m_items.at(index); }
    CString& operator[](int index) { return m_items.at(index); }
    void RemoveAt(int index, int count = 1);
    // index must lie between 0 and GetSize(); GetSize() itself appends.
    void InsertAt(int index, const CString& text) { m_items.insert(m_items.begin() + index, text); }
    void RemoveAll() { m_items.clear(); }
    // Growing adds empty strings, shrinking drops items from the end, and a negative size clears
    // the list.
    void SetSize(int size) { m_items.resize(size > 0 ? size : 0); }
    std::vector<CString>::const_iterator begin() const { return m_items.begin(); }
    std::vector<CString>::const_iterator end() const { return m_items.end(); }

private:
    std::vector<CString> m_items;
};
