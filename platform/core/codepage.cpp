/*
 * Converts text between byte code pages and wchar_t strings behind two Windows-style calls.
 * MultiByteToWideChar and WideCharToMultiByte check their arguments, let codepage::ToWide or
 * FromWide build the whole result in a string, then report its length or copy it out. Pages 936
 * and 950 go through lookup tables that are built on first use and shared from then on; UTF-8 is
 * computed directly, and other pages fail. Bad or unmappable characters are replaced one by one
 * and do not fail a call.
 */
#include "codepage.h"

#include <iconv.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr wchar_t kReplacement = 0xFFFD;
constexpr char kDefaultChar = '?';

// A double-byte code page as two lookup tables, filled once from iconv's own mapping.
// Looking bytes up in a table (instead of calling iconv on the text) is what lets one bad
// character turn into a single replacement instead of failing the whole conversion.
struct DbcsTable {
    // decode[(lead - 0x81) * 191 + (trail - 0x40)] -> code point, 0 when unmapped
    std::vector<char32_t> decode;
    // encode[code point] -> (lead << 8) | trail, 0 when unmapped; BMP only
    std::vector<std::uint16_t> encode;
    // Checked before a pair is looked up. It must accept nothing outside 0x40 to 0xFE, or the
    // index into `decode` would leave its row.
    bool (*isTrail)(unsigned char) = nullptr;
};

bool GbkTrail(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }
bool Big5Trail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE); }

std::unique_ptr<DbcsTable> BuildTable(const char* iconvName, bool (*isTrail)(unsigned char)) {
    auto table = std::make_unique<DbcsTable>();
    table->isTrail = isTrail;
    // 126 lead bytes (0x81 to 0xFE) by 191 trail values (0x40 to 0xFE). The pair FE FE gives 125 *
    // 191 + 190 = 24065, the last slot.
    table->decode.assign(126 * 191, 0);
    table->encode.assign(0x10000, 0);
    iconv_t cd = iconv_open("UTF-32LE", iconvName);
    // Without iconv support for the page the table stays all zeros: ASCII still converts, and
    // double-byte characters turn into '?'.
    if (cd == reinterpret_cast<iconv_t>(-1)) return table;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (!isTrail(static_cast<unsigned char>(trail))) continue;
            char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            unsigned char out[8] = {};
            char* inPtr = in;
            char* outPtr = reinterpret_cast<char*>(out);
            size_t inLeft = 2, outLeft = sizeof out;
            // Puts the converter back into its initial state, so a pair that failed leaves nothing
            // behind for the next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // Of the 8 output bytes exactly 4 must be left, meaning one code point. Pairs that
            // yield more than one stay unmapped.
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || outLeft != 4) continue;
            char32_t cp = out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
            table->decode[(lead - 0x81) * 191 + (trail - 0x40)] = cp;
            // Where several pairs decode to the same code point, the first in lead and trail order
            // is the one used for encoding.
            if (cp < 0x10000 && table->encode[cp] == 0) table->encode[cp] = static_cast<std::uint16_t>((lead << 8) | trail);
        }
    }
    iconv_close(cd);
    return table;
}

const DbcsTable& Gbk() {
    static std::once_flag once;
    static std::unique_ptr<DbcsTable> table;
    // Threads arriving during the first call wait until the table is complete; afterwards it is
    // only read, so it needs no lock.
    std::call_once(once, [] { table = BuildTable("GBK", GbkTrail); });
    return *table;
}

const DbcsTable& Big5() {
    static std::once_flag once;
    static std::unique_ptr<DbcsTable> table;
    std::call_once(once, [] { table = BuildTable("BIG5", Big5Trail); });
    return *table;
}

// The bytes C4 E3 look up slot (0xC4 - 0x81) * 191 + (0xE3 - 0x40) = 12960, which holds U+4F60 in
// GBK.
void DecodeDbcs(const DbcsTable& t, bool euroAt80, const char* src, size_t len, std::wstring& out) {
    out.clear();
    out.reserve(len);
    const auto* p = reinterpret_cast<const unsigned char*>(src);
    for (size_t i = 0; i < len; ++i) {
        unsigned char b = p[i];
        if (b < 0x80) { out.push_back(static_cast<wchar_t>(b)); continue; }
        if (b == 0x80) { out.push_back(euroAt80 ? L'\u20AC' : L'?'); continue; }
        // Must be caught before the lookup: as a lead byte it would select row 126, one past the
        // last.
        if (b == 0xFF) { out.push_back(L'?'); continue; }
        // A well-formed but unmapped pair is consumed whole and gives one '?'. After a bad trail
        // byte only the lead is replaced, so 81 0A becomes '?' and a newline.
        if (i + 1 < len && t.isTrail(p[i + 1])) {
            char32_t cp = t.decode[(b - 0x81) * 191 + (p[i + 1] - 0x40)];
            out.push_back(cp ? static_cast<wchar_t>(cp) : L'?');
            ++i;
        } else {
            out.push_back(L'?');  // a lead byte without its trail byte
        }
    }
}

void EncodeDbcs(const DbcsTable& t, bool euroAt80, const wchar_t* src, size_t len, std::string& out) {
    out.clear();
    out.reserve(len * 2);
    for (size_t i = 0; i < len; ++i) {
        auto c = static_cast<char32_t>(src[i]);
        if (c < 0x80) { out.push_back(static_cast<char>(c)); continue; }
        // Comes before the table lookup, since 0x80 is a single byte and the table holds only
        // pairs.
        if (c == 0x20AC && euroAt80) { out.push_back(static_cast<char>(0x80)); continue; }
        // The table ends at U+FFFF; anything above counts as unmapped.
        std::uint16_t code = c < 0x10000 ? t.encode[c] : 0;
        if (code == 0) { out.push_back(kDefaultChar); continue; }
        out.push_back(static_cast<char>(code >> 8));
        out.push_back(static_cast<char>(code & 0xFF));
    }
}

// UTF-8 decoding as Windows does it: each maximal ill-formed subsequence becomes one U+FFFD.
void DecodeUtf8(const char* src, size_t len, std::wstring& out) {
    out.clear();
    out.reserve(len);
    const auto* p = reinterpret_cast<const unsigned char*>(src);
    size_t i = 0;
    while (i < len) {
        unsigned char b = p[i];
        if (b < 0x80) { out.push_back(static_cast<wchar_t>(b)); ++i; continue; }
        int need;
        char32_t cp;
        // Bounds for the second byte only. The narrowed ranges below shut out overlong forms (E0,
        // F0), surrogates (ED) and values above U+10FFFF (F4).
        unsigned char lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) { need = 1; cp = b & 0x1F; }
        else if (b >= 0xE0 && b <= 0xEF) {
            need = 2; cp = b & 0x0F;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;  // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3; cp = b & 0x07;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else { out.push_back(kReplacement); ++i; continue; }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < need; ++k, ++j) {
            if (j >= len) { ok = false; break; }
            unsigned char c = p[j];
            unsigned char l = k == 0 ? lo : 0x80, h = k == 0 ? hi : 0xBF;
            if (c < l || c > h) { ok = false; break; }
            // Each further byte adds six bits: E4 BD A0 goes from 4 to 0x13D to 0x4F60.
            cp = (cp << 6) | (c & 0x3F);
        }
        // j stands on the byte that broke the sequence, which is then decoded afresh: E4 BD 41
        // gives one U+FFFD and 'A'.
        if (!ok) { out.push_back(kReplacement); i = j; continue; }
        out.push_back(static_cast<wchar_t>(cp));
        i = j;
    }
}

void EncodeUtf8(const wchar_t* src, size_t len, std::string& out) {
    out.clear();
    out.reserve(len * 3 / 2 + 4);
    for (size_t i = 0; i < len; ++i) {
        auto c = static_cast<char32_t>(src[i]);
        if (c < 0x80) { out.push_back(static_cast<char>(c)); continue; }
        // Values that UTF-8 cannot carry are swapped here and then take the three-byte branch.
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacement;
        if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        }
        // The last byte shared by all multi-byte forms: U+20AC ends as E2 82 AC.
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Maps the system default pages to 936; keep this in step with GetACP.
UINT Resolve(UINT codePage) {
    switch (codePage) {
        case CP_ACP: case 1 /*OEM*/: case 2 /*MAC*/: case CP_THREAD_ACP: return 936;
        default: return codePage;
    }
}

}  // namespace

UINT GetACP() { return 936; }

namespace codepage {

// An unknown page returns false and leaves `out` as it was.
bool ToWide(UINT codePage, const char* src, size_t len, std::wstring& out) {
    switch (Resolve(codePage)) {
        case 936: DecodeDbcs(Gbk(), true, src, len, out); return true;
        case 950: DecodeDbcs(Big5(), false, src, len, out); return true;
        case CP_UTF8: DecodeUtf8(src, len, out); return true;
        default: return false;
    }
}

bool FromWide(UINT codePage, const wchar_t* src, size_t len, std::string& out) {
    switch (Resolve(codePage)) {
        case 936: EncodeDbcs(Gbk(), true, src, len, out); return true;
        case 950: EncodeDbcs(Big5(), false, src, len, out); return true;
        case CP_UTF8: EncodeUtf8(src, len, out); return true;
        default: return false;
    }
}

}  // namespace codepage

int MultiByteToWideChar(UINT codePage, DWORD /*flags*/, const char* src, int srcLen, wchar_t* dst, int dstLen) {
    if (!src || srcLen == 0 || srcLen < -1 || dstLen < 0) return 0;
    // With -1 the terminator is converted and counted too, so "AB" gives 3; with an explicit
    // length none is added.
    size_t len = srcLen == -1 ? std::strlen(src) + 1 : static_cast<size_t>(srcLen);
    std::wstring wide;
    if (!codepage::ToWide(codePage, src, len, wide)) return 0;
    // Stands before the check of `dst`, so a caller can ask for the size with a null buffer. A
    // buffer that is too small gets nothing written, and the result is 0.
    if (dstLen == 0) return static_cast<int>(wide.size());
    if (static_cast<size_t>(dstLen) < wide.size() || !dst) return 0;
    std::memcpy(dst, wide.data(), wide.size() * sizeof(wchar_t));
    return static_cast<int>(wide.size());
}

int WideCharToMultiByte(UINT codePage, DWORD /*flags*/, const wchar_t* src, int srcLen, char* dst, int dstLen,
                        const char* /*defaultChar*/, BOOL* usedDefault) {
    if (usedDefault) *usedDefault = FALSE;
    if (!src || srcLen == 0 || srcLen < -1 || dstLen < 0) return 0;
    size_t len = srcLen == -1 ? std::wcslen(src) + 1 : static_cast<size_t>(srcLen);
    std::string narrow;
    if (!codepage::FromWide(codePage, src, len, narrow)) return 0;
    // The size is in bytes, not characters: U+4F60 alone needs 2 in page 936 and 3 in UTF-8.
    if (dstLen == 0) return static_cast<int>(narrow.size());
    if (static_cast<size_t>(dstLen) < narrow.size() || !dst) return 0;
    std::memcpy(dst, narrow.data(), narrow.size());
    return static_cast<int>(narrow.size());
}
