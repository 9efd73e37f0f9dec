// The server's JSON text is the one jsoncpp's compact writer gives, byte for byte: the
// console's golden files and its readers were made against that text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <json/writer.h>

#include "demo_data.h"
#include "json_text.h"
#include "report_tables.h"
#include "server.h"

namespace {

std::string writerText(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

Json::Value allByteValues()
{
    std::string bytes;
    for (int c = 0; c < 256; ++c)
        bytes += static_cast<char>(c);
    return Json::Value(bytes);
}

TEST(JsonText, WritesEveryKindOfValueAsTheLibrarysWriter)
{
    Json::Value nested(Json::objectValue);
    nested["b"] = Json::Value(Json::arrayValue);
    nested["a"]["z"] = Json::Value(Json::objectValue);
    nested["a"]["y"].append(1);
    nested["a"]["y"].append(Json::Value());
    nested["\xE9\x87\x91\xE9\xA2\x9D"] = "\"quoted\"\\ /path\n\t\r\b\f";
    nested["B"] = true;
    nested[""] = false;
    const Json::Value cases[] = {
        Json::Value(),
        Json::Value(0),
        Json::Value(-2147483647 - 1),
        Json::Value(std::numeric_limits<Json::LargestInt>::min()),
        Json::Value(std::numeric_limits<Json::LargestUInt>::max()),
        Json::Value(0.0),
        Json::Value(-0.0),
        Json::Value(12.0),
        Json::Value(0.1),
        Json::Value(1234567.891),
        Json::Value(1e21),
        Json::Value(-3.5e-12),
        Json::Value(std::numeric_limits<double>::infinity()),
        Json::Value(-std::numeric_limits<double>::infinity()),
        Json::Value(std::nan("")),
        Json::Value(""),
        allByteValues(),
        Json::Value(std::string("zero\0byte", 9)),
        Json::Value(Json::arrayValue),
        Json::Value(Json::objectValue),
        nested,
    };
    for (const Json::Value& value : cases)
        EXPECT_EQ(testserver::jsonText(value), writerText(value)) << writerText(value);
}

// An object written member by member is the text of the same object as a tree, whatever order
// the members come in: keys that begin other keys, upper before lower case, every kind of value.
TEST(JsonText, AnObjectWrittenMemberByMemberIsTheTreesText)
{
    Json::Value tree(Json::objectValue);
    testserver::ObjectText object;
    const auto both = [&](const char* key, const auto& value) {
        tree[key] = value;
        object.add(key, value);
    };
    both("tradeDate", std::string("2026-11-02"));
    both("account", Json::Value(80030001));
    both("accountRights", -0.0);
    both("a", 1e21);
    both("ab", 12.0);
    both("Zone", "\xE9\x87\x91\"\\\n");
    both("id", 7);
    tree["dealId"] = std::numeric_limits<Json::LargestInt>::min();
    object.add("dealId", static_cast<long long>(std::numeric_limits<Json::LargestInt>::min()));
    both("price", 0.1);
    both("empty", "");
    both("nested", Json::Value(Json::arrayValue));
    const std::string text = object.text();
    EXPECT_EQ(text, writerText(tree));
    EXPECT_EQ(text.capacity(), text.size());
    object.clear();
    object.add("b", 2);
    object.add("a", 1);
    EXPECT_EQ(object.text(), "{\"a\":1,\"b\":2}");
}

// Every table of the demo data set; the report rows made from its seed, kept as their text,
// read back and written by the library give that text again.
TEST(JsonText, WritesTheWholeDemoDataSetAsTheLibrarysWriter)
{
    testserver::DemoData data;
    std::string error;
    ASSERT_TRUE(data.loadFile(testserver::defaultDataPath(), error)) << error;
    for (const char* section : {"admins", "groups", "accounts", "subAccounts", "feeTemplates", "riskRules"}) {
        const Json::Value& table = data.section(section);
        ASSERT_FALSE(table.isNull()) << section;
        EXPECT_EQ(testserver::jsonText(table), writerText(table)) << section;
    }
    for (const char* name : testserver::kReportTables) {
        const testserver::ReportRows& table = testserver::reportTable(data, name);
        ASSERT_GT(table.size(), 0u) << name;
        for (const testserver::ReportRow& row : table.rows())
            ASSERT_EQ(*row.text, writerText(row.value())) << name;
    }
    ASSERT_GT(data.operationLog().entries().size(), 0u);
    for (const testserver::LogEntry& entry : data.operationLog().entries())
        ASSERT_EQ(*entry.text, writerText(entry.value()));
}

}  // namespace
