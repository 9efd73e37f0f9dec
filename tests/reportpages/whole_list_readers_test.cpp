// The two readers of a whole-list answer agree: what the one-pass reader makes of an answer
// is what the jsoncpp reader makes of the same answer, through CViewData::OnResponse, for
// every whole-list code, down to the bytes of the export file and the template file.
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/reader.h>

#include "WholeListOutcome.h"

namespace fs = std::filesystem;
using namespace wholelistoutcome;

namespace {

// The member names of the rows of the answer `name` under tests/data/exports (UTF-8).
std::vector<std::string> RowKeysOf(const char* name)
{
    const std::string text = ReadBytes(fs::path(DESKLOR_SOURCE_DIR) / "tests" / "data" / "exports" / name);
    Json::Value root;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, nullptr)) << name;
    std::set<std::string> keys;
    for (const Json::Value& row : jsonread::Elements(root["result"]["list"]))
        if (row.isObject())
            for (const std::string& key : row.getMemberNames())
                keys.insert(key);
    EXPECT_FALSE(keys.empty()) << name;
    return std::vector<std::string>(keys.begin(), keys.end());
}

// An answer with "code" `code` whose two rows hold `number` in every member of `keys`, as do
// its "totalSize" and "tmpId".
std::string AnswerOf(const std::vector<std::string>& keys, const std::string& code, const std::string& number)
{
    std::string row = "{";
    for (const std::string& key : keys)
        row += (row.size() > 1 ? ",\"" : "\"") + key + "\":" + number;
    row += "}";
    return "{\"code\":" + code + ",\"message\":\"no right\",\"result\":{\"totalSize\":" + number +
           ",\"tmpId\":" + number + ",\"list\":[" + row + "," + row + "]}}";
}

bool ReadInOnePass(const std::string& json)
{
    wholelist::ListHead head;
    return wholelist::ReadHead(wholelist::CPlainText::Copy(json), head, true);
}

}  // namespace

// Decimals at full scale, long exponents, negative zero, numbers too small for a double,
// integers at and past the 64-bit limits, integral reals: each read alike in every field of
// every list and as the answer's code. A number beyond the double range makes jsoncpp refuse
// the whole answer, and the one-pass reader then leaves it to jsoncpp.
TEST(WholeListReaders, NumbersOfEveryFormReadAsJsoncppReadsThem)
{
    const struct {
        const char* text;
        bool inRange;
    } numbers[] = {
        {"0", true},
        {"-0", true},
        {"-0.0", true},
        {"0e0", true},
        {"1", true},
        {"-7", true},
        {"71230", true},
        {"0.1", true},
        {"5.0", true},
        {"5e0", true},
        {"1E+2", true},
        {"1500.000000000000000000", true},
        {"3.00000000000000000000", true},
        {"1.00000000000000000000", true},
        {"0.000123456789012345678901", true},
        {"0.12345678901234567890123", true},
        {"-2.50000000000000000000000000000e-0", true},
        {"1234567890123456789012345678.5e-20", true},
        {"123456789012345678901234567890", true},
        {"1e-400", true},
        {"-1e-400", true},
        {"4.9e-324", true},
        {"2.2250738585072011e-308", true},
        {"1e308", true},
        {"1.7976931348623157e308", true},
        {"2147483647", true},
        {"2147483648", true},
        {"-2147483649", true},
        {"9223372036854775807", true},
        {"9223372036854775808", true},
        {"-9223372036854775808", true},
        {"-9223372036854775809", true},
        {"18446744073709551615", true},
        {"18446744073709551616", true},
        {"1e400", false},
        {"-1e400", false},
        {"1.7976931348623159e308", false},
    };
    const struct {
        int code;
        const char* golden;  // the answer whose row members the answers fill
    } lists[] = {
        {REQ_REPORT_QUERY_FUNDS_EXPORT, "funds.json"},
        {REQ_REPORT_QUERY_CHANGE_CASHS_EXPORT, "cashs.json"},
        {REQ_REPORT_QUERY_DEALS_EXPORT, "deals.json"},
        {REQ_REPORT_QUERY_ORDERS_EXPORT, "orders.json"},
        {REQ_REPORT_QUERY_NET_WORTH_EXPORT, "worth.json"},
        {REQ_FEE_QUERY_FEES, "fees.json"},
        {REQ_MARGIN_QUERY_MARGINS, "margins.json"},
        {REQ_RISK_QUERY_LIST, "risks.json"},
        {REQ_LOG_QUERY_OPERATE_LOGS, "logs.json"},
    };
    const fs::path scratch = fs::temp_directory_path() / ("desklor-readers-" + std::to_string(::getpid()) + ".csv");
    for (const auto& list : lists) {
        const std::vector<std::string> keys = RowKeysOf(list.golden);
        for (const auto& number : numbers) {
            for (const std::string& answer : {AnswerOf(keys, "0", number.text), AnswerOf(keys, number.text, "1")}) {
                SCOPED_TRACE(testing::Message() << "code " << list.code << ": " << answer);
                EXPECT_EQ(ReadInOnePass(answer), number.inRange);
                ASSERT_FALSE(ReadInOnePass(ForJsoncpp(answer)));
                EXPECT_EQ(OutcomeOf(list.code, answer, scratch), OutcomeOf(list.code, ForJsoncpp(answer), scratch));
            }
        }
    }
}

// Texts the fuzz target found or that lie next to what it found: a list closed by a brace
// (not JSON, so jsoncpp refuses the answer), member names with a zero character in them.
TEST(WholeListReaders, BrokenListsAndOddNamesReadAlike)
{
    const std::string answers[] = {
        u8R"({"code":0,"code\u0000é":5,"result":{"totalSize":1,"list":[{"id":1,"openAmountRate":0.000007105905066467186794,"id\u0000é":2}}}})",
        R"({"code":0,"result":{"totalSize":2,"list":[{"id":1},{"id":2}}}})",
        R"({"code":0,"result":{"list":[{"id":1}} ,"list":[{"id":2}]}})",
        u8R"({"code":0,"result":{"totalSize":1,"list":[{"id\u0000é":2,"id":1,"account\u0000":3}]}})",
    };
    const fs::path scratch = fs::temp_directory_path() / ("desklor-readers-" + std::to_string(::getpid()) + ".csv");
    for (int code : kWholeListCodes)
        for (const std::string& answer : answers) {
            SCOPED_TRACE(testing::Message() << "code " << code << ": " << answer);
            EXPECT_EQ(OutcomeOf(code, answer, scratch), OutcomeOf(code, ForJsoncpp(answer), scratch));
        }
}
