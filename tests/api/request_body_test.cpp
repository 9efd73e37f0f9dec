// The form body: field order, value formatting and the escaping of text values.
#include <clocale>

#include <gtest/gtest.h>

#include "ApiTestSupport.h"

namespace {

TEST(RequestBody, EscapesOnlyTheCharactersThatSplitOrDecodeTheForm)
{
    struct Case {
        std::string text;
        std::string escaped;
    } cases[] = {
        {"", ""},
        {"plain text 1.5", "plain text 1.5"},
        {"a+b%c", "a%2Bb%25c"},
        {"R&D=1", "R%26D%3D1"},
        {"%2B", "%252B"},  // already escaped text is sent as typed
        {"\x81\x5c\xd6\xd0", "\x81\x5c\xd6\xd0"},  // GBK bytes (a 0x5C trail byte too) untouched
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapeFormValue(c.text), c.escaped) << c.text;
    EXPECT_EQ(EscapeEnvelope("d=ab+c%/="), "d=ab%2Bc%25/=");
}

TEST(RequestBody, FormatsEachKindOfValue)
{
    CRequestBody body("token", "T0K");
    body.Int("groupId", 12).Int("priId", -1).Flag("multiLoginBool", true).Flag("isShowFees", false);
    body.Double("initialFunds", 100000).Double("rate", 0.00004).Double("tiny", 0.0000004).Double("neg", -3.5);
    body.Text("groupName", std::string("A&B")).Text("remark", CString(L"中文 备注")).Text("empty", std::string());
    EXPECT_EQ(body.Str(), "token=T0K&groupId=12&priId=-1&multiLoginBool=1&isShowFees=0"
                          "&initialFunds=100000.000000&rate=0.000040&tiny=0.000000&neg=-3.500000"
                          "&groupName=A%26B&remark=" + Gbk(L"中文 备注") + "&empty=");
}

// A value that must arrive exactly keeps "%f" where that loses nothing, and takes the
// decimals it needs otherwise, never an exponent.
TEST(RequestBody, ExactDoublesKeepEveryDecimal)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.5, "0.500000"},       {-3.5, "-3.500000"},      {0, "0.000000"},
        {0.0000125, "0.0000125"}, {12.3456789, "12.3456789"}, {-0.0000004, "-0.0000004"},
        {1e20, "100000000000000000000.000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatExact(c.value), c.text) << c.text;
}

TEST(RequestBody, DoublesIgnoreACommaDecimalLocale)
{
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
        GTEST_SKIP() << "no comma-decimal locale installed";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    const std::string formatted = FormatFixed(1234.5);
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_STREQ(probe, "1,5");  // the locale is in effect...
    EXPECT_EQ(formatted, "1234.500000");  // ...and the body does not follow it
}

}  // namespace
