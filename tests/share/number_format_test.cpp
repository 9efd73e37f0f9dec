// Number and price formatting: guards, units by language flag, rounding rules, fitted texts.
// The tests run under a comma-decimal locale, so every expected "." also checks the locale.
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "number/NumberFormat.h"
#include "text/CodeConvert.h"

namespace {

// Sets share's language flag for one test and restores it afterwards.
class LanguageFlag {
public:
    // The initializer list runs before the constructor body, so m_previous takes the old flag
    // before SetLanguageType replaces it.
    explicit LanguageFlag(bool simplified) : m_previous(GetLanguageType()) { SetLanguageType(simplified); }
    ~LanguageFlag() { SetLanguageType(m_previous); }

private:
    bool m_previous;
};

// Unwraps the text, so comparisons with wide literals go by content.
std::wstring S(const CString& text) { return text.str(); }

TEST(NumberValidity, LimitsAndTolerances)
{
    // Too small means nonzero with a tiny magnitude: the sign does not matter, while an exact zero
    // and NaN do not count.
    EXPECT_EQ(IsTooSmall(1e-11), 1u);
    EXPECT_EQ(IsTooSmall(0.0), 0u);
    EXPECT_EQ(IsTooSmall(std::nan("")), 0u);
    EXPECT_EQ(IsTooSmall(-1e-11f), 1u);
    EXPECT_EQ(IsTooBig(1.8e38f), 1u);
    // The limit itself still passes, and the test has one side: -1e300 below is not too big, so
    // code that must refuse large negative values needs its own check.
    EXPECT_EQ(IsTooBig(kFloatLimit), 0u);
    EXPECT_EQ(IsTooBig(1e300), 1u);  // beyond float: narrowed to infinity
    EXPECT_EQ(IsTooBig(-1e300), 0u);
    EXPECT_EQ(BeValidFloat(0.0f), 1u);
    // NaN passes as valid here, as zero does; what gets refused is a nonzero value too small to
    // keep.
    EXPECT_EQ(BeValidFloat(std::nanf("")), 1u);
    EXPECT_EQ(BeValidFloat(1e-12f), 0u);
    // The accepted range is half open: 9999999 is inside, 10000000 is the first value out, and
    // prices below zero are refused.
    EXPECT_EQ(MaybeFaultPrice(9999999.0f), 1u);
    EXPECT_EQ(MaybeFaultPrice(10000000.0f), 0u);
    EXPECT_EQ(MaybeFaultPrice(-0.01f), 0u);
    EXPECT_EQ(FloatEqual0(9e-7f), 1u);
    EXPECT_EQ(FloatEqual0(2e-6f), 0u);
    // "Equal" allows a small excess: 1.00005 is above 1.0 by 0.00005 and still passes as less or
    // equal, while an excess of 0.001 does not. FloatBigEqual mirrors this.
    EXPECT_EQ(FloatSmallEqual(1.00005f, 1.0f), 1u);
    EXPECT_EQ(FloatSmallEqual(1.001f, 1.0f), 0u);
    EXPECT_EQ(FloatBigEqual(1.0f, 1.00005f), 1u);
    EXPECT_EQ(FloatBigEqual(1.0f, 1.001f), 0u);
}

TEST(NumberCompare, AtDecimals)
{
    EXPECT_EQ(CompareFloat(1.004f, 1.0f, 2), 0);
    // Both sides are scaled and rounded before comparing: 1.006 becomes 100.6 and then 101 against
    // 100, while 1.004 becomes 100.4 and then 100, a tie.
    EXPECT_EQ(CompareFloat(1.006f, 1.0f, 2), 1);
    EXPECT_LT(CompareFloat(0.9f, 1.0f, 1), 0);
    EXPECT_EQ(CompareFloat(1.4f, 1.0f, -3), 0);  // a count of 0 or less compares whole numbers
    // Outside the 32-bit range the scaled values saturate instead of overflowing.
    EXPECT_EQ(CompareFloat(3e30f, 2e30f, 2), 0);
}

TEST(NumberRounding, Rules)
{
    EXPECT_EQ(roundf_(2.5f), 3);
    EXPECT_EQ(roundf_(2.49f), 2);
    // A half goes upward, not away from zero: adding 0.5 to -2.5 gives -2.0.
    EXPECT_EQ(roundf_(-2.5f), -2);
    EXPECT_DOUBLE_EQ(reversef_(1.2345, 3), 1.235);  // 0.5 > 0.4
    EXPECT_DOUBLE_EQ(reversef_(1.23441, 3), 1.235); // 0.41 > 0.4
    // Scaled by 1000 this is 1234.3, and a fraction of 0.3 does not pass the 0.4 threshold.
    EXPECT_DOUBLE_EQ(reversef_(1.2343, 3), 1.234);
    EXPECT_FALSE(std::isnan(reversef_(1.5, -1)));
    EXPECT_DOUBLE_EQ(RoundPrice(2.345, 2), 2.35);
    EXPECT_DOUBLE_EQ(RoundPrice(2.5, 0), 3.0);
    // Here the threshold is one half: 1234.49999 goes down to 1234, though its fraction would pass
    // the 0.4 of reversef_.
    EXPECT_DOUBLE_EQ(RoundPrice(1.23449999, 3), 1.234);
}

TEST(NumberFloat2String, ZeroGuardDecimalsAndRounding)
{
    // After the value come the decimals, the unit switch, the dash for zero and the percent sign.
    EXPECT_EQ(S(Float2String(0.0, 2, 0, 1, 0)), L"-");
    EXPECT_EQ(S(Float2String(0.0, 2, 0, 0, 0)), L"0.00");
    // A nonzero value below the tolerance gives an empty text, unlike a true zero, which prints as
    // "0.00" or "-".
    EXPECT_EQ(S(Float2String(1e-11, 2, 0, 0, 0)), L"");
    EXPECT_EQ(S(Float2String(2.5, 0, 0, 0, 0)), L"3");
    // Without decimals, half is added and the rest cut toward zero: -2.7 becomes -2.2 and prints
    // as "-2", not "-3".
    EXPECT_EQ(S(Float2String(-2.7, 0, 0, 0, 0)), L"-2");
    // A count out of range, 7 or -1 here, falls back to whole numbers.
    EXPECT_EQ(S(Float2String(3.14159, 7, 0, 0, 0)), L"3");
    EXPECT_EQ(S(Float2String(3.14159, -1, 0, 0, 0)), L"3");
    EXPECT_EQ(S(Float2String(3.14159, 3, 0, 0, 1)), L"3.142%");
    EXPECT_EQ(S(Float2String_Cn(2.9, 0, 0, 0, 0)), L"2");
    // 2.25 is exact in binary, so this is a true tie; the result is 2.2, where rounding half up
    // would give 2.3.
    EXPECT_EQ(S(Float2String_Cn(2.25, 1, 0, 0, 0)), L"2.2");
}

TEST(NumberFloat2String, RefusesWhatAFloatCannotHold)
{
    // Above the float limit in either direction, or not a number: an empty text, never a
    // text made of "inf" or an overflowed integer.
    for (double v : {2e38, -2e38, -1e300, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(S(Float2String(v, 0, 0, 0, 0)), L"") << v;
        // -1e300 gets past IsTooBig, so the formatters have to refuse by magnitude, with units and
        // decimals on as well.
        EXPECT_EQ(S(Float2String(v, 2, 1, 0, 0)), L"") << v;
        EXPECT_EQ(S(Float2SymbolString(v, 0, 0, 0, 0, 0, 1)), L"") << v;
        EXPECT_EQ(S(Float2TessmarString_F(1, v, 1, 0)), L"") << v;
    }
    // Whole numbers beyond the 64-bit range print exactly instead of overflowing.
    EXPECT_EQ(S(Float2String(1e20, 0, 0, 0, 0)), L"100000000000000000000");
}

TEST(NumberFloat2String, UnitsFollowTheLanguageFlag)
{
    {
        // The braces end this object's life before the next block sets the other flag.
        LanguageFlag simplified(true);
        EXPECT_EQ(S(Float2String(123456.0, 2, 1, 0, 0)), L"12.35万");
        EXPECT_EQ(S(Float2String(123456.0, 0, 1, 0, 0)), L"12万");
        // The value is divided by 100000000 to -2.3456 and shown with two decimals although four
        // were asked; the percent sign follows the unit.
        EXPECT_EQ(S(Float2String(-234567891.0, 4, 1, 0, 1)), L"-2.35亿%");
        // This variant already scales 12345, to 1.2345, while Float2String below leaves 99999
        // unscaled.
        EXPECT_EQ(S(Float2String_Cn(12345.0, 0, 1, 0, 0)), L"1万");
    }
    {
        LanguageFlag traditional(false);
        EXPECT_EQ(S(Float2String(123456.0, 2, 1, 0, 0)), L"12.35萬");
        EXPECT_EQ(S(Float2String(234567891.0, 0, 1, 0, 0)), L"2.35億");
        EXPECT_EQ(S(Float2String_Cn(12345.0, 0, 1, 0, 0)), L"1萬");
    }
    EXPECT_EQ(S(Float2String(99999.0, 2, 1, 0, 0)), L"99999.00");
}

TEST(NumberSymbolString, PrefixSignAndZero)
{
    LanguageFlag simplified(true);
    // The prefix comes from comparing the value with the second argument, not with zero: 5 over 3
    // gives "+", and equal values give a space.
    EXPECT_EQ(S(Float2SymbolString(5.0, 3.0, 2, 0, 0, 0, 0)), L"+5.00");
    EXPECT_EQ(S(Float2SymbolString(-5.0, 0.0, 2, 0, 0, 0, 0)), L"-5.00");
    // The last argument keeps the number's own minus; either way one minus is shown.
    EXPECT_EQ(S(Float2SymbolString(-5.0, 0.0, 2, 0, 0, 0, 1)), L"-5.00");
    EXPECT_EQ(S(Float2SymbolString(3.0, 3.0, 1, 0, 0, 0, 0)), L" 3.0");
    EXPECT_EQ(S(Float2SymbolString(0.001, 0.0, 2, 0, 1, 0, 0)), L" -");
    // The percent form shows no dash for a value that rounds to zero, and its "+" comes from the
    // unrounded 0.001.
    EXPECT_EQ(S(Float2SymbolString(0.001, 0.0, 2, 0, 1, 1, 0)), L"+0.00%");
    EXPECT_EQ(S(Float2SymbolString(0.0, 1.0, 2, 0, 1, 0, 0)), L" -");
    EXPECT_EQ(S(Float2SymbolString(-2.9, 0.0, 0, 0, 0, 0, 1)), L"-2");
    // 12.3456 shows one decimal although two were asked; Float2String gives 12.35 for the same
    // amount.
    EXPECT_EQ(S(Float2SymbolString(123456.0, 0.0, 2, 1, 0, 0, 0)), L"+12.3万");
}

TEST(NumberTessmarString, Suffixes)
{
    struct Case {
        unsigned long suffixes;
        double value;
        long decimals;
        unsigned long zeroDash;
        const wchar_t* expected;
    };
    // Steps are thousands: 2500000 is divided to 2.5 and takes "M", -32000000000 becomes "-32B". A
    // negative count means no decimals, so 1500 goes through 1.5 to "2K". Zero without the dash is
    // a bare "0", whatever the decimals.
    const Case cases[] = {
        {1, 999.0, 1, 0, L"999.0"},     {1, 1000.0, 1, 0, L"1.0K"},   {1, 2500000.0, 2, 0, L"2.50M"},
        {1, -3.2e10, 0, 0, L"-32B"},    {1, 0.0, 2, 0, L"0"},         {1, 0.0, 2, 1, L"-"},
        {0, 2500000.0, 1, 0, L"2500000.0"}, {1, 1500.0, -2, 0, L"2K"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(S(Float2TessmarString_F(c.suffixes, c.value, c.decimals, c.zeroDash)), c.expected) << c.value;
        // The extra argument, 99 here, must not change the text in these cases.
        EXPECT_EQ(S(Float2TessmarString2(c.suffixes, c.value, c.decimals, c.zeroDash, 99)), c.expected);
    }
}

TEST(NumberAmountString, Separators)
{
    // Groups of three are counted leftward from the decimal point. The sign is no digit, so "-123"
    // gets no comma, and digits after the point stay ungrouped.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"1234567", L"1,234,567"}, {L"123", L"123"},           {L"", L""},
        {L"123456", L"123,456"},    {L"-123", L"-123"},         {L"-1234", L"-1,234"},
        {L"1234.56", L"1,234.56"},  {L"-1234567.891", L"-1,234,567.891"}, {L"0.12345", L"0.12345"},
        {L".", L"."},
    };
    for (const auto& c : cases) EXPECT_EQ(S(GetAmountString(c.first)), c.second) << c.first;
}

TEST(NumberLimitMaxLength, FitsIntoCells)
{
    LanguageFlag simplified(true);
    struct Case {
        long maxLength;
        unsigned long cut;
        const wchar_t* text;
        unsigned long fits;
    };
    // Lengths are in cells, and 亿 takes two: "2.35亿" needs 4 + 2 = 6. With 5 a decimal goes; with
    // 4 the point would be left last, so it goes too. Without cutting, the full text is kept and
    // the result is 0.
    const Case cases[] = {
        {6, 1, L"2.35亿", 1}, {5, 1, L"2.3亿", 1}, {4, 1, L"2亿", 1}, {4, 0, L"2.35亿", 0},
    };
    for (const Case& c : cases) {
        // Old content shows that the output is replaced even when the call returns 0.
        CString out = L"stale";
        EXPECT_EQ(Float2StringLimitMaxLength(out, 234567891.0, 2, c.maxLength, c.cut, 1, 0, 0), c.fits) << c.maxLength;
        EXPECT_EQ(S(out), c.text) << c.maxLength;
    }
    CString out;
    EXPECT_EQ(Float2StringLimitMaxLength(out, 0.001, 2, 8, 1, 0, 1, 0), 1u);
    EXPECT_EQ(S(out), L"-");
    EXPECT_EQ(Float2StringLimitMaxLength(out, 0.0, 2, 0, 1, 0, 1, 0), 0u);  // "-" needs one cell
    EXPECT_EQ(S(out), L"-");
    EXPECT_EQ(Float2StringLimitMaxLength(out, 1e-12, 2, 8, 1, 0, 0, 0), 0u);
    EXPECT_EQ(S(out), L"");
    // Five cells for "-12.3", two for 万 and one for "%" make 8, within the 9 allowed.
    EXPECT_EQ(Float2StringLimitMaxLength(out, -123456.0, 1, 9, 1, 1, 0, 1), 1u);
    EXPECT_EQ(S(out), L"-12.3万%");
}

TEST(NumberLimitMaxLength, SymbolVariant)
{
    LanguageFlag simplified(true);
    CString out;
    EXPECT_EQ(Float2SymbolStringLimitMaxLength(out, 5.0, 3.0, 2, 8, 1, 0, 0, 0, 0), 1u);
    EXPECT_EQ(S(out), L"+5.00");
    EXPECT_EQ(Float2SymbolStringLimitMaxLength(out, 0.001, 0.0, 2, 8, 1, 0, 1, 0, 0), 1u);
    EXPECT_EQ(S(out), L" -");
    // The prefix takes a cell of its own: "+1.23456" is cut to the room left.
    EXPECT_EQ(Float2SymbolStringLimitMaxLength(out, 1.23456, 0.0, 5, 5, 1, 0, 0, 0, 0), 1u);
    // Five cells less one for the sign leave four, enough for "1.23".
    EXPECT_EQ(S(out), L"+1.23");
    // The 亿 step keeps the caller's decimals here.
    EXPECT_EQ(Float2SymbolStringLimitMaxLength(out, 234567891.0, 0.0, 1, 10, 1, 1, 0, 0, 0), 1u);
    EXPECT_EQ(S(out), L"+2.3亿");
    // A kept minus is never doubled by the prefix.
    EXPECT_EQ(Float2SymbolStringLimitMaxLength(out, -5.0, 0.0, 2, 8, 1, 0, 0, 0, 1), 1u);
    EXPECT_EQ(S(out), L"-5.00");
    EXPECT_EQ(Float2SymbolStringLimitMaxLength(out, -5.0, 0.0, 2, 8, 1, 0, 0, 0, 0), 1u);
    EXPECT_EQ(S(out), L"-5.00");
}

TEST(NumberLocale, PointUnderACommaDecimalLocale)
{
    // A null locale only queries. The returned text may be overwritten by the next setlocale call,
    // so it is copied before the locale changes.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    LanguageFlag simplified(true);
    CString fitted;
    Float2StringLimitMaxLength(fitted, 1.25, 2, 8, 1, 0, 1, 0);
    const std::wstring texts[] = {S(Float2String(1.25, 2, 0, 0, 0)), S(Float2String_Cn(123456.0, 1, 1, 0, 0)),
                                  S(Float2TessmarString_F(1, 1500.0, 1, 0)), S(fitted)};
    // The locale belongs to the whole process, so it is put back before the checks; the texts
    // above were already made under the comma locale.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(texts[0], L"1.25");
    EXPECT_EQ(texts[1], L"12.35万");
    EXPECT_EQ(texts[2], L"1.5K");
    EXPECT_EQ(texts[3], L"1.25");  // read back in the C locale too: not taken for zero
}

TEST(NumberUtilities, FlagsRectAndCopy)
{
    ULONG word = 0;
    AddFlag(word, 0x5);
    EXPECT_EQ(CheckFlag(word, 0x4), 1u);
    RemoveFlag(word, 0x4);
    EXPECT_EQ(CheckFlag(word, 0x4), 0u);
    // Removing 0x4 from 0x5 leaves the other bit alone.
    EXPECT_EQ(word, 0x1u);
    ClearFlag(word);
    EXPECT_EQ(word, 0u);

    // Both pairs are the wrong way round, and each is swapped on its own.
    RECT r{10, 20, 5, 2};
    RectValidate(r);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.right, 10);
    EXPECT_EQ(r.bottom, 20);

    // The target starts inside the source, so a plain forward copy would spread the 1 over the
    // whole array. The reverse overlap follows below.
    unsigned char up[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(memcpyex(up + 1, up, 4), up + 1);
    EXPECT_EQ(0, std::memcmp(up, "\x01\x01\x02\x03\x04", 5));
    unsigned char down[] = {1, 2, 3, 4, 5};
    memcpyex(down, down + 1, 4);
    EXPECT_EQ(0, std::memcmp(down, "\x02\x03\x04\x05\x05", 5));
    // With a null on either side nothing is copied and the target pointer comes back as given.
    EXPECT_EQ(memcpyex(nullptr, down, 3), nullptr);
    EXPECT_EQ(memcpyex(down, nullptr, 3), down);
}

}  // namespace
