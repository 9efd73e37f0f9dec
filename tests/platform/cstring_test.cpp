// CString: MSVC's wide printf meaning of the conversions, numbers in the C locale whatever
// the process locale, and the editing members the code base relies on. Number reading
// (_wtoi, _wtof) lives beside it because it shares the locale rule.
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <string>

#include "cstring.h"
#include "w32crt.h"

namespace {

// Switches the whole process to a comma-decimal locale for one test, as QApplication's
// setlocale(LC_ALL, "") does on a German desktop.
class CommaDecimalLocale {
public:
    // setlocale returns null and leaves the locale as it was when de_DE.UTF-8 is not installed;
    // Active() then lets the test skip.
    CommaDecimalLocale() { m_active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr; }
    // Runs on an early return too (a skip or a failed ASSERT), so the process-wide locale cannot
    // leak into later tests.
    ~CommaDecimalLocale() { std::setlocale(LC_ALL, "C"); }
    bool Active() const { return m_active; }

private:
    bool m_active = false;
};

CString Formatted(const wchar_t* format, double value) {
    CString s;
    s.Format(format, value);
    return s;
}

}  // namespace

TEST(CStringFormat, StringConversionsTakeWideText) {
    const CString name(L"张三");
    const std::wstring account = L"8001";
    const char gbkName[] = "\xC0\xEE\xCB\xC4";  // 李四 in GBK, the ANSI code page
    const std::string narrow = "x";
    CString s;
    // %S gets wide text here and the last %s a narrow GBK pointer, the reverse of what those
    // letters mean to MSVC's wide printf: the argument's own type decides. CString and
    // std::wstring objects are passed as they are.
    s.Format(L"%s|%S|%s|%s|%hs|%ls", name, account, L"ab", gbkName, narrow, L"宽");
    EXPECT_EQ(s, L"张三|8001|ab|李四|x|宽");
    // 宽 is one character, so %16s puts 15 spaces before it; 张三 gets 4 spaces after it to fill 6; a
    // precision of 1 keeps 张 whole.
    s.Format(L"[%16s][%-6s][%.1s]", L"宽", name, name);
    EXPECT_EQ(s, L"[               宽][张三    ][张]") << "widths count characters";
    s.Format(L"%c%C%%", L'中', L'a');
    EXPECT_EQ(s, L"中a%");
    // A typed null pointer prints as (null) and is not read through.
    const wchar_t* none = nullptr;
    s.Format(L"<%s>", none);
    EXPECT_EQ(s, L"<(null)>");
}

TEST(CStringFormat, IntegerConversionsAsMsvcReadsThem) {
    CString s;
    // 4000000000 is above INT_MAX; read as signed it would print -294967296.
    s.Format(L"%d %i %ld %02d %04d %02X %x %u", -42, 7, 123456, 5, 12, 255, 0xbeef, 4000000000u);
    EXPECT_EQ(s, L"-42 7 123456 05 0012 FF beef 4000000000");
    // These need all 64 bits: cut to 32, -9000000000 would print as -410065408.
    s.Format(L"%I64d %lld %I64u", -9000000000LL, 9000000000LL, 18000000000ULL);
    EXPECT_EQ(s, L"-9000000000 9000000000 18000000000");
    s.Format(L"%ld", 2147483647);  // long is 32-bit under MSVC: an int is the right argument
    EXPECT_EQ(s, L"2147483647");
    s.AppendFormat(L"+%d", 1);
    EXPECT_EQ(s, L"2147483647+1");
}

TEST(CStringFormat, WhatIsNotAConversionStaysText) {
    // A stray "%" must neither blank the text nor make the formatter read arguments that
    // were never passed.
    struct Case {
        const wchar_t* format;
        const wchar_t* expected;
    };
    // Every case is passed the one argument 7. Text that is no conversion must not use it up, so
    // in "a%qb %d" the 7 is still there for %d; %n is copied as text and stores nothing.
    const Case cases[] = {
        {L"100%", L"100%"},
        {L"rate %5", L"rate %5"},
        {L"a%qb %d", L"a%qb 7"},
        {L"%-5y|%d", L"%-5y|7"},
        {L"%n%d", L"%n7"},
        {L"%%d %d", L"%d 7"},
    };
    for (const Case& c : cases) {
        CString s;
        s.Format(c.format, 7);
        EXPECT_EQ(s, c.expected) << CString(c.format).GetLength();
    }
}

TEST(CStringFormat, LongResultIsWrittenWhole) {
    const CString piece(std::wstring(1000, L'长'));
    CString s;
    // 1000 + 1000 + 1 characters; a result cut at a fixed buffer would show in the length or in
    // the last two characters.
    s.Format(L"%s%s%d", piece, piece, 7);
    EXPECT_EQ(s.GetLength(), 2001);
    EXPECT_EQ(s.Right(2), L"长7");
}

TEST(CStringFormat, NumbersKeepThePointUnderACommaDecimalLocale) {
    CommaDecimalLocale locale;
    if (!locale.Active()) GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/install-deps.sh generates it)";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 3.5);
    ASSERT_STREQ(probe, "3,5") << "the locale must really be in force for this test to mean anything";

    struct Case {
        const wchar_t* format;
        double value;
        const wchar_t* expected;
    };
    // 0.005 gives 0.01 because the nearest double lies slightly above 0.005; 1e-7 vanishes at six
    // decimals; 2.000 is five characters, padded to ten.
    const Case cases[] = {
        {L"%f", 3.5, L"3.500000"},
        {L"%lf", -1234567.125, L"-1234567.125000"},
        {L"%.2f", 0.005, L"0.01"},
        {L"%.4f", 70120.5, L"70120.5000"},
        {L"%.6f", 1e-7, L"0.000000"},
        {L"%e", 1500.0, L"1.500000e+03"},
        {L"%g", 0.25, L"0.25"},
        {L"%10.3f", 2.0, L"     2.000"},
    };
    for (const Case& c : cases) EXPECT_EQ(Formatted(c.format, c.value), c.expected) << c.format;

    EXPECT_DOUBLE_EQ(_wtof(L"3.5"), 3.5) << "reading uses the C locale too";
    // The comma ends the number even though it is the decimal sign of the locale in force; a
    // locale-bound reader would give 3.5.
    EXPECT_DOUBLE_EQ(_wtof(L"3,5"), 3.0);
    EXPECT_DOUBLE_EQ(w32_atof("  -0.25x"), -0.25);
}

TEST(NumberReading, StopsAtTheFirstCharacterThatDoesNotFit) {
    struct Case {
        const wchar_t* text;
        int asInt;
        double asDouble;
    };
    // The same text is read both ways: "1e3" stops at the e as an integer but is 1000 as a double.
    // Integers out of range clamp to the nearest limit instead of wrapping (99999999999 would wrap
    // to 1215752191), and a blank after the sign leaves no number, hence 0.
    const Case cases[] = {
        {L"42", 42, 42.0},
        {L"  \t-17abc", -17, -17.0},
        {L"+8", 8, 8.0},
        {L"12.75", 12, 12.75},
        {L"无限", 0, 0.0},
        {L"", 0, 0.0},
        {L"- 5", 0, 0.0},
        {L"1e3", 1, 1000.0},
        {L"99999999999", INT_MAX, 99999999999.0},
        {L"-99999999999", INT_MIN, -99999999999.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(_wtoi(c.text), c.asInt) << CString(c.text).GetLength();
        EXPECT_DOUBLE_EQ(_wtof(c.text), c.asDouble);
    }
    // Null reads as 0, like empty text, so the result alone does not tell them from "0".
    EXPECT_EQ(_wtoi(nullptr), 0);
    EXPECT_EQ(_wtol(L"99999999999"), 2147483647L) << "long is 32-bit, as on Windows";
    EXPECT_EQ(_wtoi64(L"9000000000"), 9000000000LL);
    EXPECT_EQ(w32_atoi64("-12x"), -12);
}

TEST(CStringBasics, EditingMembers) {
    // One string is edited throughout, so each check depends on the steps before it: a,b,c, then
    // a;;b;;c, then abc, then ABC.
    CString s(L"  a,b,c  ");
    s.Trim();
    EXPECT_EQ(s, CString(L"a,b,c"));
    EXPECT_EQ(s.Find(L','), 1);
    // The search starts at index 2, past the first comma, yet the result still counts from the
    // start of the string.
    EXPECT_EQ(s.Find(L',', 2), 3);
    EXPECT_EQ(s.Find(L"b,c"), 2);
    EXPECT_EQ(s.ReverseFind(L','), 3);
    // Replace returns the number of replacements, 2, while Remove below returns the characters
    // taken out, 4.
    EXPECT_EQ(s.Replace(L",", L";;"), 2);
    EXPECT_EQ(s, CString(L"a;;b;;c"));
    EXPECT_EQ(s.Mid(1, 2), CString(L";;"));
    // A count beyond the length gives the whole string.
    EXPECT_EQ(s.Left(100), s);
    EXPECT_EQ(s.Right(1), L"c");
    EXPECT_EQ(s.Remove(L';'), 4);
    EXPECT_EQ(s, L"abc");
    EXPECT_EQ(s.MakeUpper(), L"ABC");
    EXPECT_EQ(s.CompareNoCase(L"abc"), 0);
    EXPECT_NE(s.Compare(L"abc"), 0);
    EXPECT_EQ(CString(L"x,,").TrimRight(L','), L"x");
    EXPECT_EQ(CString("\xd6\xd0"), CString(L"中")) << "narrow text is GBK";

    // Room for 10 characters is asked for and 6 are written; ReleaseBuffer without a length then
    // takes the text up to its terminating null, so the length becomes 6.
    wchar_t* buffer = s.GetBuffer(10);
    wcscpy(buffer, L"buffer");
    s.ReleaseBuffer();
    EXPECT_EQ(s, L"buffer");
    EXPECT_EQ(s.GetLength(), 6);
}

// A failed check shows the text it compared, never an address.
TEST(CStringBasics, FailedChecksShowTheText) {
    // The expected text includes the quotes that the printer puts around the content.
    EXPECT_EQ(testing::PrintToString(CString(L"上期所 cu2601")), "\"上期所 cu2601\"");
    EXPECT_EQ(testing::PrintToString(CString()), "\"\"");
}

TEST(CStringArrayBasics, AddGetRemove) {
    CStringArray a;
    EXPECT_EQ(a.Add(CString(L"x")), 0);
    EXPECT_EQ(a.Add(CString(L"y")), 1);
    EXPECT_EQ(a.GetSize(), 2);
    EXPECT_EQ(a.GetAt(1), L"y");
    // The index operator gives access to the stored element itself, so the assignment changes the
    // array.
    a[0] = L"z";
    EXPECT_EQ(a[0], L"z");
    a.RemoveAll();
    EXPECT_EQ(a.GetSize(), 0);
}
