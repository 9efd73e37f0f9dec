/*
 * Derives pinyin initials from Chinese text and searches text by them, working on GBK bytes.
 * ConvertHZToPY turns a whole text into initials: level-1 characters go through the boundary
 * table, level-2 characters through a letter table that ICU fills on first use. MatchPy instead
 * splits the text into units and tests a pattern against them at each position, using the boundary
 * table and, once InitPy has published it, the exception list. It does not consult the level-2
 * table, so a letter reaches a level-2 character only through an exception.
 */
#include "text/Pinyin.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "codepage.h"
#include "text/CodeConvert.h"
#include "w32lcmap.h"

namespace {

// ---- GB2312 order ----------------------------------------------------------------------

// The first level-1 character of each initial; no level-1 character starts with I, U or V.
struct InitialBoundary {
    char letter;
    unsigned char lead, trail;
};
// Rows must stay in ascending code order: LetterRange takes the next row's start as the end of a
// range, and Level1Initial keeps the last row that is not after the character.
constexpr InitialBoundary kBoundaries[] = {
    {'A', 0xB0, 0xA1}, {'B', 0xB0, 0xC5}, {'C', 0xB2, 0xC1}, {'D', 0xB4, 0xEE}, {'E', 0xB6, 0xEA}, {'F', 0xB7, 0xA2},
    {'G', 0xB8, 0xC1}, {'H', 0xB9, 0xFE}, {'J', 0xBB, 0xF7}, {'K', 0xBF, 0xA6}, {'L', 0xC0, 0xAC}, {'M', 0xC2, 0xE8},
    {'N', 0xC4, 0xC3}, {'O', 0xC5, 0xB6}, {'P', 0xC5, 0xBE}, {'Q', 0xC6, 0xDA}, {'R', 0xC8, 0xBB}, {'S', 0xC8, 0xF6},
    {'T', 0xCB, 0xFA}, {'W', 0xCD, 0xDA}, {'X', 0xCE, 0xF4}, {'Y', 0xD1, 0xB9}, {'Z', 0xD4, 0xD1},
};
// One past the last level-1 character (座 D7F9), so that it too belongs to Z.
constexpr unsigned kLevel1End = 0xD7FA;

constexpr unsigned CodeOf(unsigned char lead, unsigned char trail) { return (lead << 8) | trail; }
// Decimal form of a code, zone times 100 plus position: B0A1 gives 16 * 100 + 1 = 1601 and D7F9
// gives 5589. Positions stay below 100, so the order of the codes is kept.
constexpr int ZonePosition(unsigned char lead, unsigned char trail) { return (lead - 160) * 100 + (trail - 160); }

// The range [first, end) of the level-1 characters whose initial is `letter` (upper case);
// empty for I, U and V.
std::pair<unsigned, unsigned> LetterRange(char letter) {
    for (size_t i = 0; i < std::size(kBoundaries); ++i) {
        if (kBoundaries[i].letter != letter) continue;
        const unsigned end = i + 1 < std::size(kBoundaries) ? CodeOf(kBoundaries[i + 1].lead, kBoundaries[i + 1].trail) : kLevel1End;
        return {CodeOf(kBoundaries[i].lead, kBoundaries[i].trail), end};
    }
    // An empty range: no code is both at least 0 and below 0, so the caller's test fails without a
    // special case.
    return {0, 0};
}

// The initial of a level-1 character, by the last boundary not after it.
char Level1Initial(int zonePosition) {
    // B starts at B0C5, which is 1637, so 1636 still gives A and 1637 gives B. The caller must
    // have checked the level-1 limits, because a smaller value would also come out as A.
    char letter = kBoundaries[0].letter;
    for (const auto& boundary : kBoundaries)
        if (ZonePosition(boundary.lead, boundary.trail) <= zonePosition) letter = boundary.letter;
    return letter;
}

constexpr int kLevel1FirstZonePosition = 1601;
constexpr int kLevel1LastZonePosition = 5589;
constexpr unsigned char kLevel2FirstLead = 0xD8, kLevel2LastLead = 0xF7;
constexpr int kLevel2PerZone = 94;
// 32 lead bytes (D8 to F7) times 94 positions.
constexpr int kLevel2Count = 3008;

// Lower-case initials of the level-2 characters in code order, "[" where ICU has no reading.
const std::string& Level2Letters() {
    // A function-local static is built once even when several threads arrive together; the others
    // wait for it. If ICU cannot create the transliterator, the table stays "[" throughout and is
    // not tried again.
    static const std::string letters = [] {
        std::string table(kLevel2Count, '[');
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> toLatin(
            icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
        if (U_FAILURE(status) || !toLatin) return table;
        for (int i = 0; i < kLevel2Count; ++i) {
            // Turns the index back into a code: 95 is row 1, position 1, hence D9A2. ConvertHZToPY
            // computes the same index in the other direction, so both formulas must change
            // together.
            const char gbk[] = {static_cast<char>(kLevel2FirstLead + i / kLevel2PerZone), static_cast<char>(0xA1 + i % kLevel2PerZone)};
            const std::wstring wide = codepage::GbkToWide(std::string(gbk, 2));
            if (wide.size() != 1) continue;
            icu::UnicodeString text(static_cast<UChar32>(wide[0]));
            toLatin->transliterate(text);
            const UChar first = text.length() ? text.charAt(0) : 0;
            // Latin-ASCII has already stripped the tone marks, so a reading begins with a plain
            // letter. Anything else means there was no reading, and the entry keeps its "[".
            if (first >= u'a' && first <= u'z') table[i] = static_cast<char>(first);
            else if (first >= u'A' && first <= u'Z') table[i] = static_cast<char>(first - u'A' + u'a');
        }
        return table;
    }();
    return letters;
}

// ---- exception list ---------------------------------------------------------------------

struct InitialException {
    const wchar_t* initial;
    const wchar_t* characters;
};
constexpr InitialException kExceptions[] = {
    {L"C", L"重宸"},       {L"F", L"孚"},     {L"G", L"轧辊"}, {L"H", L"隍寰桦晖行"}, {L"J", L"骥窖琚"},
    {L"K", L"坤"},         {L"L", L"漯泸浏"}, {L"M", L"岷茉钼"}, {L"Q", L"琦琪"},       {L"R", L"榕"},
    {L"S", L"汕"},         {L"T", L"沱钛钽"}, {L"X", L"鑫籼"}, {L"Y", L"甬兖钰"},     {L"Z", L"藏圳酯"},
};
constexpr size_t kMaxExceptionsPerLetter = 16;

using ExceptionRows = std::array<std::vector<unsigned>, 26>;
ExceptionRows g_exceptionRows;
// Set with release order after the rows are filled and read with acquire order before they are
// used, so readers need no lock. The rows must not change after that.
std::atomic<bool> g_exceptionsLoaded{false};
std::once_flag g_exceptionsOnce;

// ---- MatchPy ---------------------------------------------------------------------------

struct Unit {
    // For a letter or digit, second is 0; for a double byte, first is at least 0x81, which is how
    // PatternByteMatches tells them apart.
    unsigned char first, second;
};

// Chinese characters (any GBK double byte, so that a trail byte is never read as a letter),
// letters in upper case and digits; other bytes are skipped, and so is a lead byte the text
// ends on.
std::vector<Unit> UnitsOf(const unsigned char* text) {
    std::vector<Unit> units;
    for (const unsigned char* p = text; *p;) {
        if (*p >= 0x81 && *p != 0xFF) {
            // Stepping two bytes from here would jump over the terminating zero and read past the
            // text.
            if (!p[1]) break;
            units.push_back({p[0], p[1]});
            p += 2;
            continue;
        }
        if (_is_alpha(static_cast<char>(*p))) units.push_back({static_cast<unsigned char>(toupper(*p)), 0});
        else if (*p >= '0' && *p <= '9') units.push_back({*p, 0});
        ++p;
    }
    return units;
}

// The letter must be upper case A to Z, since it indexes the exception rows directly.
bool LetterMatchesCharacter(char letter, const Unit& unit) {
    const unsigned code = CodeOf(unit.first, unit.second);
    const auto range = LetterRange(letter);
    if (code >= range.first && code < range.second) return true;
    // Full-width A is A3C1, and C1 is "A" (0x41) plus 0x80.
    if (unit.first == 0xA3 && unit.second == static_cast<unsigned char>(letter + 0x80)) return true;  // full-width capital
    if (!g_exceptionsLoaded.load(std::memory_order_acquire)) return false;
    const auto& row = g_exceptionRows[letter - 'A'];
    return std::find(row.begin(), row.end(), code) != row.end();
}

bool PatternByteMatches(char patternByte, const Unit& unit) {
    if (patternByte == '.') return true;
    const char upper = static_cast<char>(toupper(static_cast<unsigned char>(patternByte)));
    if (_is_alpha(patternByte) && unit.first >= 0x81) return LetterMatchesCharacter(upper, unit);
    // UnitsOf has already raised the text's letters, so raising the pattern byte makes the
    // comparison ignore case. Punctuation other than "." can match nothing, because UnitsOf drops
    // it from the text.
    return static_cast<unsigned char>(upper) == unit.first;
}

}  // namespace

bool _is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

CString GetPyValue(const CString& initial) {
    for (const auto& exception : kExceptions)
        if (initial == exception.initial) return CString(exception.characters);
    return CString();
}

void InitPy() {
    std::call_once(g_exceptionsOnce, [] {
        bool stored = false;
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            const std::string gbk = codepage::WideToGbk(GetPyValue(CString(static_cast<wchar_t>(letter))).str());
            auto& row = g_exceptionRows[letter - 'A'];
            // Advances two bytes at a time because the listed characters are all double bytes in
            // GBK. Letters without an entry yield an empty string and leave their row empty.
            for (size_t i = 0; i + 1 < gbk.size() && row.size() < kMaxExceptionsPerLetter; i += 2) {
                const unsigned char lead = gbk[i], trail = gbk[i + 1];
                if (lead >= 160 && trail >= 160) row.push_back(CodeOf(lead, trail));
            }
            stored = stored || !row.empty();
        }
        // The flag stays false if no row received a character, and MatchPy then works from the
        // boundaries alone. call_once does not repeat the load.
        g_exceptionsLoaded.store(stored, std::memory_order_release);
    });
}

bool MatchPy(const char* text, const char* pattern, int patternLength) {
    if (!text || !*text || !pattern || patternLength <= 0) return false;
    bool hasLetter = false;
    for (int k = 0; k < patternLength; ++k) {
        if (static_cast<unsigned char>(pattern[k]) >= 0x80) return false;
        hasLetter = hasLetter || _is_alpha(pattern[k]);
    }
    // A pattern of digits or dots alone is refused: "13" finds nothing even in a text that
    // contains 13.
    if (!hasLetter) return false;

    const std::vector<Unit> units = UnitsOf(reinterpret_cast<const unsigned char*>(text));
    const size_t length = static_cast<size_t>(patternLength);
    // Written as a sum because units.size() - length would wrap around when the pattern is longer
    // than the text. With the text "张A3", the pattern "a3" fails at unit 0 and matches at unit 1.
    for (size_t start = 0; start + length <= units.size(); ++start) {
        size_t k = 0;
        while (k < length && PatternByteMatches(pattern[k], units[start + k])) ++k;
        if (k == length) return true;
    }
    return false;
}

// Chinese characters in the pattern become bytes above 0x7F, so such a pattern returns false.
bool MatchPy(const CString& text, const CString& pattern) {
    const std::string gbkText = codepage::WideToGbk(text.str());
    const std::string gbkPattern = codepage::WideToGbk(pattern.str());
    return MatchPy(gbkText.c_str(), gbkPattern.c_str(), static_cast<int>(gbkPattern.size()));
}

namespace {

// Maps to Simplified Chinese only the characters GB2312 cannot hold: ICU's mapping also
// changes some GB2312 characters (苎 to 苧, 姊 to 姐), whose initials would then come out
// wrong or not at all.
std::wstring SimplifiedOutsideGb2312(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (const wchar_t ch : text) {
        // Converted one character at a time, so the size and byte ranges of the result show
        // whether this very character lies in GB2312.
        const std::string gbk = codepage::WideToGbk(std::wstring(1, ch));
        const bool inGb2312 = gbk.size() == 2 && static_cast<unsigned char>(gbk[0]) >= 0xA1 &&
                              static_cast<unsigned char>(gbk[0]) <= 0xF7 && static_cast<unsigned char>(gbk[1]) >= 0xA1 &&
                              static_cast<unsigned char>(gbk[1]) <= 0xFE;
        wchar_t mapped[4] = {};
        // A count of 0 covers both the characters deliberately left alone and a failed mapping;
        // either way the original character is kept.
        const int count = ch < 0x80 || inGb2312 ? 0 : LCMapStringW(0x20804, LCMAP_SIMPLIFIED_CHINESE, &ch, 1, mapped, 4);
        if (count > 0) out.append(mapped, static_cast<size_t>(count));
        else out += ch;
    }
    return out;
}

}  // namespace

CString ConvertHZToPY(const CString& text) {
    const std::wstring simplified = SimplifiedOutsideGb2312(trim_all(text.str(), L" "));
    // Dropped and replaced on characters, never on GBK bytes, where "S" can be a trail byte.
    std::wstring kept = trim_all(trim_all(simplified, L"-"), L"*");
    // The lower-case "s" becomes "S" again in the final MakeUpper, so "SS" ends as a single "S".
    // Hyphens are gone by now, so "S-S" collapses too.
    string_replace(kept, L"SS", L"s");

    const std::string gbk = codepage::WideToGbk(kept);
    std::string initials;
    initials.reserve(gbk.size());
    for (size_t i = 0; i < gbk.size();) {
        const unsigned char lead = gbk[i];
        // A lead byte with nothing after it is copied like a single byte, which keeps the read of
        // gbk[i + 1] inside the string.
        if (lead < 0x81 || i + 1 == gbk.size()) {
            initials += gbk[i++];
            continue;
        }
        const unsigned char trail = gbk[i + 1];
        i += 2;
        if (lead < 0xA1 || trail < 0xA1 || trail == 0xFF) {  // outside GB2312: kept whole
            initials += static_cast<char>(lead);
            initials += static_cast<char>(trail);
            continue;
        }
        const int q = ZonePosition(lead, trail);
        // Negative for lead bytes below D8, so it may index the table only after the lead range
        // has been checked below.
        const int level2 = (lead - kLevel2FirstLead) * kLevel2PerZone + (trail - 0xA1);
        // Full-width 0 is A3B0, position 316, and full-width A is A3C1, position 333. For level-1
        // characters, 张 (D5C5) is 5337 and gives Z.
        if (q >= 316 && q <= 325) initials += static_cast<char>('0' + (q - 316));
        else if (q >= 333 && q <= 358) initials += static_cast<char>('a' + (q - 333));
        else if (q >= kLevel1FirstZonePosition && q <= kLevel1LastZonePosition) initials += Level1Initial(q);
        else if (lead >= kLevel2FirstLead && lead <= kLevel2LastLead && level2 < kLevel2Count) initials += Level2Letters()[level2];
        else {
            initials += static_cast<char>(lead);
            initials += static_cast<char>(trail);
        }
    }
    // Upper-casing waits until the text is wide again: in GBK, the trail byte of a character kept
    // whole may equal a lower-case letter and would be altered.
    CString result(codepage::GbkToWide(initials));
    return result.MakeUpper();
}
