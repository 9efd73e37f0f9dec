// The short display of amounts, the check of typed amounts and their exact six-decimal form.
#include <gtest/gtest.h>

#include "pages/account/FundsText.h"
#include "uitestkit.h"

using ui::test::Utf8;

// The short form is cut toward zero, not rounded: 123456 / 10000 = 12.3456 gives 12.34万, and
// -123456 gives -12.34万. From 100000000 up the unit is 亿, but a negative amount keeps 万, so
// -500000000 becomes -50000.00万.
TEST(ShortAmountText, CutsToCentsInTenThousandsAndHundredMillions)
{
    const struct {
        double amount;
        const wchar_t* master;  // the master-account dialog
        const wchar_t* sub;     // the sub-account dialogs
    } cases[] = {
        {0, L"0.00", L""},
        {5000, L"5000.00", L""},
        {9999.999, L"9999.99", L""},
        {-9999.99, L"-9999.99", L""},
        {10000, L"1.00万", L"1.00万"},
        {123456, L"12.34万", L"12.34万"},
        {123456.789, L"12.34万", L"12.34万"},
        {-10000, L"-1.00万", L"-1.00万"},
        {-123456, L"-12.34万", L"-12.34万"},
        {-500000000, L"-50000.00万", L"-50000.00万"},
        {99999999, L"9999.99万", L"9999.99万"},
        {100000000, L"1.00亿", L"1.00亿"},
        {123456789012.0, L"1234.56亿", L"1234.56亿"},
        {5e15, L"50000000.00亿", L"50000000.00亿"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShortAmountText(c.amount, E_SmallAmount::CutToCents), CString(c.master)) << c.amount;
        // The two modes differ only below 10000 in size: 9999.999 gives 9999.99 in one and an
        // empty text in the other.
        EXPECT_EQ(ShortAmountText(c.amount, E_SmallAmount::Empty), CString(c.sub)) << c.amount;
    }
}

// Blanks around the number are dropped, but one inside it is refused, as are signs, exponents,
// full-width digits and a seventh decimal.
TEST(CheckedAmount, TakesPlainDecimalsOnly)
{
    const struct {
        const wchar_t* typed;
        const wchar_t* checked;  // null: refused
    } cases[] = {
        {L"", L""},
        {L"  ", L""},
        {L"100", L"100"},
        {L" 200000.01 ", L"200000.01"},
        {L".5", L".5"},
        {L"5.", L"5."},
        {L"0.123456", L"0.123456"},
        {L"0.1234567", nullptr},
        {L"1,000", nullptr},
        {L"1 000", nullptr},
        {L"-100", nullptr},
        {L"+100", nullptr},
        {L"1e5", nullptr},
        {L"abc", nullptr},
        {L"12abc", nullptr},
        {L".", nullptr},
        {L"1.2.3", nullptr},
        {L"inf", nullptr},
        {L"１００", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<CString> checked = CheckedAmount(c.typed);
        // Null means refused, which differs from an accepted blank, whose result is an empty
        // string.
        if (!c.checked) {
            EXPECT_FALSE(checked) << Utf8(c.typed);
            continue;
        }
        // Has to be an ASSERT: reading an empty optional on the next line would be undefined.
        ASSERT_TRUE(checked) << Utf8(c.typed);
        EXPECT_EQ(*checked, CString(c.checked)) << Utf8(c.typed);
    }
}

TEST(SixDecimals, KeepsEveryDigitAsTyped)
{
    const struct {
        const wchar_t* amount;
        const wchar_t* six;
    } cases[] = {
        {L"", L"0.000000"},
        {L"0", L"0.000000"},
        {L"200000.01", L"200000.010000"},
        {L".5", L"0.500000"},
        {L"5.", L"5.000000"},
        {L"007", L"7.000000"},
        {L"0.000001", L"0.000001"},
        // Beyond a double's exact digits: "%f" would print 12345678901234.560547.
        {L"12345678901234.56", L"12345678901234.560000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SixDecimals(c.amount), CString(c.six)) << Utf8(c.amount);
    // A blank amount counts as zero, in line with its six-decimal form.
    EXPECT_TRUE(IsZeroAmount(L""));
    EXPECT_TRUE(IsZeroAmount(L"0.000"));
    EXPECT_FALSE(IsZeroAmount(L"0.001"));
}
