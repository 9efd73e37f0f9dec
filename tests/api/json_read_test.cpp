// The typed JSON readers and the opening of answers: hostile input gives defined values and
// never an exception.
#include <gtest/gtest.h>

#include <json/reader.h>

#include "ApiTestSupport.h"

namespace {

Json::Value Parse(const std::string& text)
{
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

TEST(JsonRead, ReadersTakeOnlyTheirTypes)
{
    const Json::Value row = Parse(R"({"i": 7, "u": 4294967295, "neg": -3, "b": true, "r": 2.5, "ri": 5.0,
        "s": "text", "n": null, "a": [1], "o": {"x": 1}, "big": 2147483648})");
    struct Case {
        const char* key;
        bool isInt;
        int intValue;
        bool isDouble;
        double doubleValue;
        bool isText;
    } cases[] = {
        {"i", true, 7, true, 7, false},     {"u", false, 0, true, 4294967295.0, false},
        {"neg", true, -3, true, -3, false}, {"b", true, 1, false, 0, false},
        {"r", false, 0, true, 2.5, false},  {"ri", false, 0, true, 5, false},
        {"s", false, 0, false, 0, true},    {"n", false, 0, false, 0, false},
        {"a", false, 0, false, 0, false},   {"o", false, 0, false, 0, false},
        {"big", false, 0, true, 2147483648.0, false}, {"missing", false, 0, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        int i = -42;
        double d = -42;
        std::string s = "keep";
        EXPECT_EQ(jsonread::ReadInt(row, c.key, i), c.isInt);
        EXPECT_EQ(i, c.isInt ? c.intValue : -42);
        EXPECT_EQ(jsonread::ReadDouble(row, c.key, d), c.isDouble);
        EXPECT_EQ(d, c.isDouble ? c.doubleValue : -42);
        EXPECT_EQ(jsonread::ReadText(row, c.key, s), c.isText);
        EXPECT_EQ(s, c.isText ? "text" : "keep");
    }
    // Containers of the wrong kind have no members and no elements.
    for (const char* key : {"i", "s", "a", "n"}) {
        EXPECT_TRUE(jsonread::Member(row[key], "x").isNull());
        EXPECT_FALSE(jsonread::Has(row[key], "x"));
    }
    EXPECT_EQ(jsonread::Elements(row["o"]).size(), 0u);
    EXPECT_EQ(jsonread::Elements(row["a"]).size(), 1u);
    EXPECT_EQ(jsonread::IntOr(row, "s", 9), 9);
    EXPECT_EQ(jsonread::TextOr(row, "i", "dflt"), "dflt");
}

TEST(Answer, ReadableOnlyWithAnObjectAndAnIntegralCode)
{
    struct Case {
        std::string text;
        bool parsed;
        bool hasCode;
        int code;
    } cases[] = {
        {R"({"code":0,"result":[]})", true, true, 0},
        {R"({"code":-9999})", true, true, -9999},
        {R"({"code":1001.0})", true, true, 1001},
        {R"({"code":1.5})", true, false, 0},
        {R"({"code":"0"})", true, false, 0},
        {R"({"code":true})", true, false, 0},
        {R"({"code":9999999999})", true, false, 0},
        {R"({"message":"no code"})", true, false, 0},
        {R"([{"code":0}])", false, false, 0},
        {R"("code")", false, false, 0},
        {"<html><body>502 Bad Gateway</body></html>", false, false, 0},
        {"", false, false, 0},
        {std::string(100000, '['), false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        CAnswer answer = CAnswer::FromUtf8(c.text);
        EXPECT_EQ(answer.Parsed(), c.parsed);
        EXPECT_EQ(answer.HasCode(), c.hasCode);
        EXPECT_EQ(answer.Code(), c.code);
        EXPECT_EQ(answer.Succeeded(), c.hasCode && c.code == 0);
    }
}

// The answer is parsed as UTF-8 and converted to GBK afterwards: "乗" is 0x81 0x5C in GBK,
// whose trail byte is a backslash that would have broken the JSON text.
TEST(Answer, StringsAndNamesArriveInGbk)
{
    CAnswer answer = CAnswer::FromUtf8(u8R"({"code":0,"message":"成功","result":{"name":"乗\"x","list":[{"币种":"美元"}]}})");
    ASSERT_TRUE(answer.Succeeded());
    std::string message;
    ASSERT_TRUE(answer.ReadMessage(message));
    EXPECT_EQ(message, Gbk(L"成功"));
    EXPECT_EQ(jsonread::TextOr(answer.Result(), "name"), std::string("\x81\x5c\"x"));
    const Json::Value& entry = answer.Result()["list"][0];
    EXPECT_EQ(jsonread::TextOr(entry, Gbk(L"币种").c_str()), Gbk(L"美元"));

    Json::Value list = answer.TakeResultMember("list");
    EXPECT_EQ(list.size(), 1u);
    EXPECT_TRUE(answer.TakeResultMember("absent").isNull());
}

// Member names are converted over their whole length: a name with a zero character in it is a
// member of its own, and never replaces the member its first part names.
TEST(Answer, MemberNamesAreConvertedWhole)
{
    const std::string zeroThenE = std::string("\0", 1) + Gbk(L"é");
    for (const char* text : {u8R"({"code":0,"code\u0000é":5,"message":"m"})", u8R"({"code\u0000é":5,"code":0})"}) {
        SCOPED_TRACE(text);
        const CAnswer answer = CAnswer::FromUtf8(text);
        ASSERT_TRUE(answer.HasCode());
        EXPECT_EQ(answer.Code(), 0);
        int other = 0;
        EXPECT_TRUE(jsonread::AsInt(answer.Root()[std::string("code") + zeroThenE], other));
        EXPECT_EQ(other, 5);
        EXPECT_EQ(answer.Root().size(), std::string(text).find("message") == std::string::npos ? 2u : 3u);
    }
}

}  // namespace
