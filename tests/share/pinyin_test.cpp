// Pinyin initials: matching typed initials against GBK text, and turning Chinese text into
// its initials.
#include <gtest/gtest.h>

#include <string>

#include "codepage.h"
#include "config_test_folder.h"
#include "text/Pinyin.h"

namespace {

bool Match(const std::wstring& text, const char* pattern) {
    const std::string gbk = codepage::WideToGbk(text);
    return MatchPy(gbk.c_str(), pattern, static_cast<int>(strlen(pattern)));
}

// The exception list is process-wide and loaded once, so what matches before InitPy is seen
// in a fresh process.
class PinyinFirstUse : public share_test::CurrentFolderTest {};

}  // namespace

TEST(Pinyin, MatchesInitialsAnywhereInTheText) {
    const struct {
        const wchar_t* text;
        const char* pattern;
        bool matches;
    } cases[] = {
        {L"中国银行", "ZGYX", true},
        {L"中国银行", "GYX", true},
        {L"中国银行", "Z.YX", true},
        {L"中国银行", "zgyx", true},
        {L"中国银行", "ZGYXZ", false},
        {L"中国银行", "123", false},
        {L"中国银行", "..", false},
        {L"中国银行", "", false},
        {L"", "Z", false},
        {L"Ａ股", "AG", true},                 // full-width capital
        {L"招商600036", "S6000", true},         // digits against digits
        {L"abc银行", "BCY", true},              // letters of the text, any case
        {L"a-b c", "ABC", true},                // other bytes are skipped
        {L"座位", "ZW", true},                  // the last level-1 character is a Z
        {L"啊吧", "AB", true},                  // first characters of their ranges
        {L"芭", "A", false},
        {L"宸", "C", false},                    // level 2: only through the exception list
    };
    for (const auto& c : cases)
        EXPECT_EQ(Match(c.text, c.pattern), c.matches) << codepage::WideToUtf8(c.text) << " / " << c.pattern;

    const std::string withChinesePattern = codepage::WideToGbk(L"中");
    EXPECT_FALSE(MatchPy(codepage::WideToGbk(L"中国").c_str(), withChinesePattern.c_str(), 2));
    EXPECT_FALSE(MatchPy(nullptr, "Z", 1));
    EXPECT_FALSE(MatchPy("Z", nullptr, 1));
    EXPECT_TRUE(MatchPy(CString(L"中国银行"), CString(L"gy")));
}

TEST(Pinyin, ReadsTheTextAsGbkCharacters) {
    // A double byte outside GB2312 whose trail byte is "A": one character that only "." matches.
    EXPECT_FALSE(MatchPy("\x81\x41", "A", 1));
    EXPECT_TRUE(MatchPy("\x81\x41\xD6\xD0", ".Z", 2));
    // A text that ends inside a character gives no unit for it, and no read beyond the end.
    EXPECT_FALSE(MatchPy("\xD6", ".", 1) || MatchPy("\xD6", "Z", 1));
    EXPECT_TRUE(MatchPy("A\xD6", "A", 1));

    // No limit of 128 units or of 99 bytes.
    const std::wstring longText = std::wstring(300, L'中') + L"银行";
    EXPECT_TRUE(Match(longText, "ZYX"));
    EXPECT_TRUE(MatchPy(CString(longText), CString(std::wstring(300, L'z') + L"YX")));
}

TEST_F(PinyinFirstUse, ExceptionsApplyOnlyAfterInitPy) {
    InFreshProcess([] {
        EXPECT_FALSE(Match(L"中国银行", "ZGYH"));
        EXPECT_FALSE(Match(L"宸", "C"));
        InitPy();
        InitPy();
        EXPECT_TRUE(Match(L"中国银行", "ZGYH")) << "行 lies in X's range and is listed under H";
        EXPECT_TRUE(Match(L"中国银行", "ZGYX"));
        EXPECT_TRUE(Match(L"宸", "C"));
        EXPECT_TRUE(Match(L"重庆", "CQ"));
        EXPECT_TRUE(Match(L"重庆", "ZQ"));
    });
}

TEST(Pinyin, ExceptionListAndLetters) {
    EXPECT_EQ(GetPyValue(L"H"), L"隍寰桦晖行");
    EXPECT_EQ(GetPyValue(L"Z"), L"藏圳酯");
    EXPECT_EQ(GetPyValue(L"I"), L"");
    EXPECT_EQ(GetPyValue(L"h"), L"");
    EXPECT_EQ(GetPyValue(L"HH"), L"");
    EXPECT_TRUE(_is_alpha('a') && _is_alpha('Z'));
    EXPECT_FALSE(_is_alpha('1') || _is_alpha('[') || _is_alpha('\xC4'));
}

TEST(Pinyin, ConvertsTextToInitials) {
    const struct {
        const wchar_t* text;
        const wchar_t* initials;
    } cases[] = {
        {L"中国 银行", L"ZGYX"},          // the exception list is not used here
        {L"中國銀行", L"ZGYX"},           // traditional characters are mapped first
        {L"苎姊", L"ZZ"},                 // GB2312 characters are never mapped to others
        {L"重庆", L"ZQ"},
        {L"１号-Ａ*b", L"1HAB"},          // full-width digit and capital; "-", "*" dropped
        {L"亍丌兀丐佟齄", L"CJWGTZ"},    // level 2
        {L"座", L"Z"},
        {L"中，国", L"Z，G"},             // other characters stay as they are
        {L"丂中", L"丂Z"},                // a GBK character outside GB2312 stays whole
        {L"ASSB", L"ASB"},                // "SS" becomes one "s" before the upper-casing
        {L"ab12", L"AB12"},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(ConvertHZToPY(c.text).str(), std::wstring(c.initials)) << codepage::WideToUtf8(c.text);

    EXPECT_EQ(ConvertHZToPY(CString(std::wstring(3000, L'中'))).str(), std::wstring(3000, L'Z')) << "no 2047-byte limit";
}
