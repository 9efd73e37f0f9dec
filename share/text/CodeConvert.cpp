/*
 * Converts text between code pages and wide characters, and splits, trims, escapes and maps
 * strings. Most named GBK and UTF-8 functions fix a code page and go through MultiChar2Unicode or
 * Unicode2MultiChar, while the direct GBK/UTF-8 pair runs through NarrowToNarrow in slices. The
 * bool forms report failure; the value-returning forms give an empty string instead. Shared state
 * is small: a process-wide language flag that ConvertText reads at each call, and one buffer per
 * thread behind _W2A.
 */
#include "CodeConvert.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <new>

#include "codepage.h"
#include "w32lcmap.h"

namespace {

// Starts as false, so ConvertText maps to traditional characters until SetLanguageType(true) is
// called. The flag applies to all threads, hence the atomic.
std::atomic<bool> g_simplified{false};

// The converter with Windows' two-call pattern collapsed into one pass: the whole text up
// to its terminator is converted straight into the output, whose storage is reused; the
// output is touched only for a code page the converter knows, the one way it can fail.
bool NarrowToWide(int codePage, const char* text, std::wstring& out) {
    return codepage::ToWide(static_cast<UINT>(codePage), text, std::strlen(text), out);
}

// An unmappable character never yields a zero byte, so the text is whole.
bool WideToNarrow(int codePage, const wchar_t* text, std::string& out) {
    return codepage::FromWide(static_cast<UINT>(codePage), text, std::wcslen(text), out);
}

// GBK <-> UTF-8 through wide text a slice at a time, so a multi-megabyte answer never needs a
// wide copy four times its size. A slice ends after a byte below 0x40: such a byte is never
// part of a GBK or UTF-8 sequence, so no character is cut and the result is that of one pass.
bool NarrowToNarrow(UINT from, UINT to, const char* text, std::string& out) {
    if (!text) return false;
    constexpr size_t kSlice = 64 * 1024;
    const size_t length = std::strlen(text);
    // A text that lives in `out` itself is read whole before `out` is written.
    const std::less_equal<const char*> notAfter;  // a total order, whatever `text` points into
    // The upper bound is inclusive, so a pointer to the terminator of `out` also counts as inside
    // it.
    const bool inPlace = notAfter(out.data(), text) && notAfter(text, out.data() + out.size());
    std::string separate;
    std::string& target = inPlace ? separate : out;
    // This must come after the overlap test: for a text inside `out` it clears `separate`, and the
    // source bytes stay intact until the final swap.
    target.clear();
    std::wstring wide;
    std::string piece;
    for (size_t start = 0; start < length;) {
        // The slice grows until its last byte is below 0x40. If byte 65535 is 'A' (0x41) and byte
        // 65536 a space (0x20), it takes 65537 bytes; a text without such a byte is converted in
        // one piece.
        size_t end = std::min(length, start + kSlice);
        while (end < length && static_cast<unsigned char>(text[end - 1]) >= 0x40) ++end;
        // On failure `out` has already been cleared and may hold earlier slices, unless the text
        // lives in it; then it is unchanged.
        if (!codepage::ToWide(from, text + start, end - start, wide) || !codepage::FromWide(to, wide.data(), wide.size(), piece))
            return false;
        target += piece;
        start = end;
    }
    if (inPlace) out.swap(separate);
    return true;
}

// The caller owns the array and releases it with delete[]. The result is null when memory runs
// out.
char* NewCopy(const std::string& text) {
    char* copy = new (std::nothrow) char[text.size() + 1];
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

template <typename Text, typename Char>
void SplitInto(std::deque<Text>& out, const Char* text, Char separator) {
    // The terminator closes the last piece, so there is one piece more than there are separators:
    // "a,,b," gives "a", "", "b" and "", and an empty text gives one empty piece.
    out.clear();
    const Char* start = text;
    for (const Char* p = text;; ++p) {
        if (*p == separator || *p == 0) {
            out.emplace_back(start, p);
            if (*p == 0) break;
            start = p + 1;
        }
    }
}

struct Escape {
    wchar_t ch;
    const wchar_t* text;
};

// None of these texts is a prefix of another, so at most one can match at a given position when
// XmlStringToString decodes.
constexpr Escape kXmlEscapes[] = {
    {L'&', L"&amp;"}, {L'<', L"&lt;"}, {L'>', L"&gt;"}, {L'\'', L"&apos;"}, {L'"', L"&quot;"},
};

// JSON permits the escape of '/' but does not require it; the other entries must be escaped or
// have a short form for a control character.
constexpr Escape kJsonEscapes[] = {
    {L'\b', L"\\b"}, {L'\t', L"\\t"}, {L'\n', L"\\n"}, {L'\f', L"\\f"},
    {L'\r', L"\\r"}, {L'"', L"\\\""}, {L'/', L"\\/"}, {L'\\', L"\\\\"},
};

template <size_t N>
const wchar_t* FindEscape(const Escape (&table)[N], wchar_t ch) {
    for (const auto& e : table)
        if (e.ch == ch) return e.text;
    return nullptr;
}

}  // namespace

// ---- core conversions ----------------------------------------------------------------

bool MultiChar2Unicode(int codePage, const char* text, std::wstring& out) {
    if (!text) return false;  // callers never pass null; refuse it rather than crash
    // An empty text succeeds here whatever the code page, because the converter is not asked.
    if (!*text) {
        out.clear();
        return true;
    }
    return NarrowToWide(codePage, text, out);
}

bool Unicode2MultiChar(int codePage, const wchar_t* text, std::string& out) {
    return text && WideToNarrow(codePage, text, out);
}

bool Gbk32ToUnicode(const char* text, std::wstring& out) { return MultiChar2Unicode(936, text, out); }

bool Gbk32ToUnicode(const char* text, CString& out) {
    std::wstring wide;
    const bool ok = Gbk32ToUnicode(text, wide);
    // A failed conversion empties `out`, whereas the CString form of Utf8ToUnicode leaves it as it
    // was.
    out = ok ? CString(std::move(wide)) : CString();
    return ok;
}

bool UnicodeToGbk32(const wchar_t* text, std::string& out) { return Unicode2MultiChar(936, text, out); }

bool Utf8ToUnicode(const char* text, std::wstring& out) { return MultiChar2Unicode(CP_UTF8, text, out); }

bool Utf8ToUnicode(const char* text, CString& out) {
    std::wstring wide;
    if (!Utf8ToUnicode(text, wide)) return false;
    out = CString(std::move(wide));
    return true;
}

bool UnicodeToUtf8(const wchar_t* text, std::string& out) { return Unicode2MultiChar(CP_UTF8, text, out); }

bool Gbk32ToUtf8(const char* text, std::string& out) { return NarrowToNarrow(936, CP_UTF8, text, out); }

bool Utf8ToGbk32(const char* text, std::string& out) { return NarrowToNarrow(CP_UTF8, 936, text, out); }

// ---- value-returning forms -------------------------------------------------------------

std::wstring _Utf8ToUnicode(const char* text) { return _MultiChar2Unicode(text, CP_UTF8); }
std::string _UnicodeToUtf8(const wchar_t* text) { return _Unicode2MultiChar(text, CP_UTF8); }

// An empty result can mean empty input, a null pointer or an unknown code page; callers that must
// tell these apart need the bool form.
std::string _Unicode2MultiChar(const wchar_t* text, int codePage) {
    std::string out;
    return Unicode2MultiChar(codePage, text, out) ? out : std::string();
}

std::wstring _MultiChar2Unicode(const char* text, int codePage) {
    std::wstring out;
    return MultiChar2Unicode(codePage, text, out) ? out : std::wstring();
}

// Any non-zero `traditional` selects code page 950 (Big5), zero selects 936 (GBK).
std::string UnicodeToChinesA(const wchar_t* text, int traditional) {
    return _Unicode2MultiChar(text, traditional ? 950 : 936);
}

// ---- raw and buffer-returning forms ------------------------------------------------

int Unicode2MultiCharCoding(E_MultiCharCoding coding, const wchar_t* src, int srcLen, char* dst, int dstLen) {
    // The enumerator's value is itself used as the code page number, so a new E_MultiCharCoding
    // entry must equal a real code page.
    return WideCharToMultiByte(static_cast<UINT>(coding), 0, src, srcLen, dst, dstLen);
}

int MultiCharCoding2Unicode(E_MultiCharCoding coding, const char* src, int srcLen, wchar_t* dst, int dstLen) {
    return MultiByteToWideChar(static_cast<UINT>(coding), 0, src, srcLen, dst, dstLen);
}

// Null gives null; otherwise the result is a new array that the caller releases with delete[], as
// with ANSI_TO_UTF8.
char* UTF8_TO_ANSI(const char* text) {
    if (!text) return nullptr;
    return NewCopy(codepage::WideToGbk(codepage::Utf8ToWide(text)));
}

char* ANSI_TO_UTF8(const char* text) {
    if (!text) return nullptr;
    return NewCopy(codepage::WideToUtf8(codepage::GbkToWide(text)));
}

// The next _W2A on the same thread overwrites this buffer, and it disappears with the thread, so a
// result that is kept has to be copied.
char* GetW2ABuffer() {
    thread_local char buffer[kW2ABufferSize];
    return buffer;
}

char* _W2A(CString text, long codePage) {
    char* buffer = GetW2ABuffer();
    // Clearing the whole buffer supplies the terminator for the copies below and makes a failed
    // conversion return an empty text.
    std::memset(buffer, 0, kW2ABufferSize);
    std::string narrow;
    if (!codepage::FromWide(static_cast<UINT>(codePage), text.GetString(), static_cast<size_t>(text.GetLength()), narrow))
        return buffer;
    if (narrow.size() < static_cast<size_t>(kW2ABufferSize)) {
        std::memcpy(buffer, narrow.data(), narrow.size());
        return buffer;
    }
    // Too long: keep the whole characters that fit before the terminator.
    size_t fit = 0;
    const wchar_t* chars = text.GetString();
    std::string piece;
    // Characters are converted again one at a time to learn their byte counts, and the count stops
    // before the first that does not fit. With one byte left, a two-byte GBK character is dropped
    // whole instead of being cut in half.
    for (int i = 0; i < text.GetLength(); ++i) {
        codepage::FromWide(static_cast<UINT>(codePage), chars + i, 1, piece);
        if (fit + piece.size() > static_cast<size_t>(kW2ABufferSize - 1)) break;
        fit += piece.size();
    }
    std::memcpy(buffer, narrow.data(), fit);
    return buffer;
}

// The narrow text is read as UTF-8, not GBK; null gives an empty string.
CString _A2W(const char* text) { return CString(_Utf8ToUnicode(text)); }

// ---- string utilities ----------------------------------------------------------------

void DivideStr(CString text, CStringArray& out, const CString& separators) {
    const std::wstring& s = text.str();
    size_t pos = 0;
    // Pieces are appended to whatever `out` already holds. The body runs at least once, so an
    // empty text adds one empty piece, while a separator at the end adds none: "a;b;" gives "a"
    // and "b", and "a;;b" gives "a", "" and "b".
    do {
        size_t end = s.find_first_of(separators.str(), pos);
        if (end == std::wstring::npos) end = s.size();
        out.Add(CString(s.substr(pos, end - pos)));
        pos = end + 1;  // drops the piece and the one character after it
    } while (pos < s.size());
}

void SplitString(const CString& text, wchar_t separator, CStringArray& out) {
    out.RemoveAll();
    // An empty text leaves the array empty, where split_string would give one empty piece. A
    // separator at the end does add an empty piece: "a," gives "a" and "".
    if (text.IsEmpty()) return;
    std::deque<std::wstring> pieces;
    SplitInto(pieces, text.GetString(), separator);
    for (auto& piece : pieces) out.Add(CString(std::move(piece)));
}

void split_string(std::deque<std::string>& out, const char* text, int separator) {
    // Null is treated as an empty text, so the result is one empty piece.
    SplitInto(out, text ? text : "", static_cast<char>(separator));
}

void split_string(std::deque<std::wstring>& out, const wchar_t* text, int separator) {
    SplitInto(out, text ? text : L"", static_cast<wchar_t>(separator));
}

// `chars` is a set: any of its characters is stripped, in whatever order they occur. A text made
// up of nothing else becomes empty.
std::wstring trim_left(const std::wstring& text, const std::wstring& chars) {
    const size_t first = text.find_first_not_of(chars);
    return first == std::wstring::npos ? std::wstring() : text.substr(first);
}

std::wstring trim_right(const std::wstring& text, const std::wstring& chars) {
    const size_t last = text.find_last_not_of(chars);
    return last == std::wstring::npos ? std::wstring() : text.substr(0, last + 1);
}

std::wstring trim(const std::wstring& text, const std::wstring& chars) { return trim_left(trim_right(text, chars), chars); }

std::wstring trim_all(const std::wstring& text, const std::wstring& chars) {
    std::wstring result(text);
    if (chars.empty()) return result;
    for (size_t pos = result.find(chars); pos != std::wstring::npos; pos = result.find(chars, pos)) result.erase(pos, 1);
    return result;
}

void string_replace(std::wstring& text, const std::wstring& from, const std::wstring& to) {
    // An empty `from` would be found again after each replacement, and the loop would not end.
    if (from.empty()) return;
    // The search resumes behind the inserted text, so a replacement that contains `from` is not
    // replaced again: "a" to "aa" turns "ab" into "aab" and stops.
    for (size_t pos = text.find(from); pos != std::wstring::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
}

CString ToJsonString(const CString& text) {
    std::wstring out;
    out.reserve(text.GetLength() + 8);
    for (wchar_t ch : text.str()) {
        if (const wchar_t* escape = FindEscape(kJsonEscapes, ch)) {
            out += escape;
        } else if (ch >= 0 && ch < 0x20) {
            static const wchar_t kHex[] = L"0123456789abcdef";
            out += L"\\u00";
            out += kHex[(ch >> 4) & 0xF];
            out += kHex[ch & 0xF];
        } else {
            out += ch;
        }
    }
    return CString(std::move(out));
}

CString ToXmlString(const CString& text) {
    std::wstring out;
    out.reserve(text.GetLength());
    // Working character by character keeps the '&' of an inserted entity from being escaped a
    // second time.
    for (wchar_t ch : text.str()) {
        const wchar_t* escape = FindEscape(kXmlEscapes, ch);
        if (escape) out += escape;
        else out += ch;
    }
    return CString(std::move(out));
}

CString XmlStringToString(const CString& text) {
    // One pass from left to right: each reference is decoded once, so "&amp;lt;" gives "&lt;".
    const std::wstring& s = text.str();
    std::wstring out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const Escape* match = nullptr;
        // A '&' that starts none of the five known entities is copied as it stands, so "&#65;"
        // comes through unchanged.
        if (s[i] == L'&') {
            for (const auto& e : kXmlEscapes)
                if (s.compare(i, wcslen(e.text), e.text) == 0) match = &e;
        }
        if (match) {
            out += match->ch;
            i += wcslen(match->text);
        } else {
            out += s[i++];
        }
    }
    return CString(std::move(out));
}

CString ConvertText(const CString& text) {
    if (text.IsEmpty()) return text;
    const DWORD flags = g_simplified.load() ? LCMAP_SIMPLIFIED_CHINESE : LCMAP_TRADITIONAL_CHINESE;
    const LCID zhCnPrcSort = 0x20804;
    // The first call asks for the length and the second fills the buffer; if either fails, the
    // text is returned unconverted. Because the source length is passed explicitly, no terminator
    // is counted and `mapped` gets no trailing zero.
    const int needed = LCMapStringW(zhCnPrcSort, flags, text.GetString(), text.GetLength(), nullptr, 0);
    if (needed <= 0) return text;
    std::wstring mapped(static_cast<size_t>(needed), L'\0');
    if (LCMapStringW(zhCnPrcSort, flags, text.GetString(), text.GetLength(), mapped.data(), needed) <= 0) return text;
    return CString(std::move(mapped));
}

bool IsAllNumbers(CString text) {
    // Accepts ASCII digits and nothing else: a sign, a decimal point, a full-width digit or an
    // empty text gives false.
    return !text.IsEmpty() && std::all_of(text.str().begin(), text.str().end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

bool IsCombineByNum(std::string text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::wstring GetPathOrURLShortName(std::wstring path) {
    // Unifying the separators lets one search find the last of either kind: "a/b\c.txt" gives
    // "c.txt". A path that ends in a separator gives an empty name.
    std::replace(path.begin(), path.end(), L'/', L'\\');
    const size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

void SetLanguageType(bool simplified) { g_simplified.store(simplified); }
bool GetLanguageType() { return g_simplified.load(); }

// These three look at the process's ANSI code page, not at the language flag. With 1252, for
// example, both this and IsSimpleSys give 0 and IsNotSimpleSys gives 1.
int IsTraditionalSys() { return GetACP() == 950 ? 1 : 0; }
int IsSimpleSys() { return GetACP() == 936 ? 1 : 0; }
int IsNotSimpleSys() { return GetACP() != 936 ? 1 : 0; }
