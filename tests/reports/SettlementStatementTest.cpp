/*
 * Checks how a JSON answer becomes a SettlementStatement: what a cleared record holds, which JSON
 * values a field accepts, and how fund elements find their row. The tests build answers with
 * GbkJson, hand them to ParseSettleStatement and compare the record's fields. ExpectCleared
 * defines the empty state they share, and kFilledAnswer puts something in every part, so that
 * parsing it first makes leftovers visible. Texts in the record are GBK, which is why expected
 * Chinese values go through Gbk.
 */
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>

#include "StatementTestSupport.h"
#include "reports/core/SettlementStatement.h"

using statement_test::Gbk;
using statement_test::GbkJson;

namespace {

// Indexed by the key of m_funds, so the order is part of the contract: 0 is the base currency, 1
// the US dollar, up to 6 for the renminbi. The code table in
// FundElementsReplaceTheRowOfTheirCurrencyCode relies on the same order.
const wchar_t* const kDefaultNames[] = {L"基币", L"美元", L"港元", L"欧元", L"日元", L"英镑", L"人民币"};

// A cleared record is not wholly empty: the fund rows remain, each with its default name but no
// currency code and zero amounts.
void ExpectCleared(const SettlementStatement& s) {
    EXPECT_TRUE(s.m_deals.empty());
    EXPECT_TRUE(s.m_closes.empty());
    EXPECT_TRUE(s.m_holdDetails.empty());
    EXPECT_TRUE(s.m_holdSums.empty());
    EXPECT_EQ(s.m_clientNum, 0);
    EXPECT_EQ(s.m_name, "");
    EXPECT_EQ(s.m_date, "");
    EXPECT_EQ(s.m_tradeDay, "");
    // Stops the helper here on a wrong size, since the loop below indexes the seven default names
    // by row. An ASSERT leaves only this function; the calling test goes on.
    ASSERT_EQ(s.m_funds.size(), 7u);
    int index = 0;
    for (const auto& [key, row] : s.m_funds) {
        // Also proves that the keys run from 0 without gaps, in iteration order.
        EXPECT_EQ(key, index);
        EXPECT_EQ(row.currencyName, Gbk(kDefaultNames[index]));
        EXPECT_EQ(row.currencyCode, "");
        EXPECT_EQ(row.currencyRate, 0);
        EXPECT_EQ(row.finalInterestByMarket, 0);
        EXPECT_EQ(row.riskDegree, 0);
        ++index;
    }
}

// A statement with something in every part, to show that a parse starts from scratch.
const char* const kFilledAnswer = R"({
  "clientNum": 7, "name": "张三", "date": "2024/03/05", "tradeDay": "20240305",
  "fundList": [{"currencyCode": "USD", "currencyName": "美元", "currencyRate": 7.1}],
  "dealList": [{"dealPrice": 1.5}], "closeDetailsList": [{}], "holdDetailsList": [{}], "holdList": [{}]
})";

}  // namespace

// A new record and one emptied by Clear must be indistinguishable, so both go through the same
// check.
TEST(SettlementStatementRecord, FreshAndClearedStatementsHoldOnlyTheSevenCurrencyRows) {
    SettlementStatement fresh;
    ExpectCleared(fresh);

    SettlementStatement filled;
    ParseSettleStatement(GbkJson(kFilledAnswer), filled);
    // Without this, a parse that stored nothing would let the check after Clear pass for no
    // reason.
    ASSERT_EQ(filled.m_deals.size(), 1u);
    filled.Clear();
    ExpectCleared(filled);
}

// Parsing the same answer twice must still give one row per list; a parser that appended to the
// old rows would leave two. The empty object at the end shows that missing members reset the
// record rather than keep old values.
TEST(SettlementStatementRecord, EveryParseStartsFromAClearedRecord) {
    SettlementStatement s;
    ParseSettleStatement(GbkJson(kFilledAnswer), s);
    ParseSettleStatement(GbkJson(kFilledAnswer), s);
    EXPECT_EQ(s.m_deals.size(), 1u);
    EXPECT_EQ(s.m_closes.size(), 1u);
    EXPECT_EQ(s.m_holdDetails.size(), 1u);
    EXPECT_EQ(s.m_holdSums.size(), 1u);
    EXPECT_EQ(s.m_name, Gbk(L"张三"));
    EXPECT_EQ(s.m_clientNum, 7);

    ParseSettleStatement(GbkJson("{}"), s);
    ExpectCleared(s);
}

// Whatever the server sends, the parser neither throws nor keeps anything it cannot read.
TEST(SettlementStatementRecord, HostileAnswersLeaveAClearedRecord) {
    // The cases cover a top level that is no object, header fields of the wrong type or beyond the
    // int range, lists that are no arrays, and arrays whose elements are no objects. Such elements
    // add no row, whereas an empty object does, as the lists of kFilledAnswer show. A fund element
    // without a usable code leaves the default rows alone.
    const char* const answers[] = {
        "null",
        "[]",
        "[{\"name\": \"x\"}]",
        "\"result\"",
        "12",
        "true",
        R"({"clientNum": "12", "name": 5, "date": [], "tradeDay": {}})",
        R"({"clientNum": 1e300, "name": null})",
        R"({"clientNum": 99999999999999999999999})",
        R"({"clientNum": 4294967296})",
        R"({"fundList": 5, "dealList": "x", "closeDetailsList": {"a": 1}, "holdDetailsList": null, "holdList": true})",
        R"({"fundList": {"currencyCode": "USD"}, "dealList": {"dealPrice": 1.5}})",
        R"({"fundList": [1, "USD", null, []], "dealList": [null, 1, "x", [1, 2]], "holdList": [false]})",
        R"({"fundList": [{"currencyCode": 1}, {"currencyCode": null}, {"currencyCode": ["USD"]}]})",
    };
    for (const char* answer : answers) {
        SCOPED_TRACE(answer);
        SettlementStatement s;
        // Filled first, so that an answer the parser turns away must still wipe the earlier
        // content.
        ParseSettleStatement(GbkJson(kFilledAnswer), s);
        ParseSettleStatement(GbkJson(answer), s);
        ExpectCleared(s);
    }
}

// The reading rules per kind of field, shown on one deal element.
TEST(SettlementStatementRecord, FieldsAreTakenOnlyFromValuesOfTheirKind) {
    // The values expected after the parse; 0 or an empty string stands for a field that was
    // missing or not accepted.
    struct Case {
        const char* element;
        double price;
        int volume;
        const char* direction;
    };
    // Amounts accept any JSON number, but no boolean or text. Volumes accept integers within the
    // int range and booleans, where true gives 1; a real is refused even when whole, so 2.0 gives
    // 0. Values out of range are dropped, not clamped: 2147483647 is kept, 2147483648 gives 0.
    // Member names match in exact case, so "DealPrice" is ignored.
    const Case cases[] = {
        {R"({"dealPrice": 3500.0, "dealVolume": 2, "direction": "B"})", 3500, 2, "B"},
        // Whole amounts come as integer literals; they are amounts all the same.
        {R"({"dealPrice": 3500, "dealVolume": 2})", 3500, 2, ""},
        {R"({"dealPrice": -12, "dealVolume": -3})", -12, -3, ""},
        {R"({"dealPrice": 18446744073709551615})", 18446744073709551615.0, 0, ""},
        {R"({"dealPrice": 1.25e3, "dealVolume": 2.0})", 1250, 0, ""},
        {R"({"dealVolume": true})", 0, 1, ""},
        {R"({"dealVolume": false, "dealPrice": true})", 0, 0, ""},
        {R"({"dealPrice": "3500.5", "dealVolume": "2", "direction": 1})", 0, 0, ""},
        {R"({"dealPrice": null, "dealVolume": null, "direction": null})", 0, 0, ""},
        {R"({"dealVolume": 2147483647})", 0, INT_MAX, ""},
        {R"({"dealVolume": -2147483648})", 0, INT_MIN, ""},
        {R"({"dealVolume": 2147483648})", 0, 0, ""},
        {R"({"dealVolume": -2147483649})", 0, 0, ""},
        {R"({"dealVolume": 99999999999999999999999})", 0, 0, ""},
        {R"({"direction": ["B"], "DealPrice": 1.5})", 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        SettlementStatement s;
        ParseSettleStatement(GbkJson(std::string("{\"dealList\": [") + c.element + "]}"), s);
        // The row exists even when none of its fields could be read.
        ASSERT_EQ(s.m_deals.size(), 1u);
        EXPECT_EQ(s.m_deals[0].dealPrice, c.price);
        EXPECT_EQ(s.m_deals[0].dealVolume, c.volume);
        EXPECT_EQ(s.m_deals[0].direction, c.direction);
    }
}

TEST(SettlementStatementRecord, HugeRealsAreKeptWithoutFault) {
    // The JSON reader refuses 1e400, but an answer tree can still carry an infinity.
    Json::Value result = GbkJson(R"({"dealList": [{"dealPrice": 1e308}]})");
    // Set on the tree directly, bypassing the JSON text, so the parser itself meets the infinity.
    result["dealList"][0]["dealAmount"] = -HUGE_VAL;
    SettlementStatement s;
    ParseSettleStatement(result, s);
    ASSERT_EQ(s.m_deals.size(), 1u);
    EXPECT_EQ(s.m_deals[0].dealPrice, 1e308);
    EXPECT_EQ(s.m_deals[0].dealAmount, -HUGE_VAL);
}

// Which fund row an element replaces. Only the seven known codes, in exact case, name a
// row: anything else must not overwrite the base currency's funds.
TEST(SettlementStatementRecord, FundElementsReplaceTheRowOfTheirCurrencyCode) {
    struct Case {
        const char* code;  // JSON text of the "currencyCode" value, or nullptr for none
        // -1 equals no index in the loop below, so such a case demands that all seven rows keep
        // their defaults.
        int replaced;      // index of the replaced row, -1 for none
    };
    const Case cases[] = {
        {"\"BASE\"", 0}, {"\"USD\"", 1}, {"\"HKD\"", 2}, {"\"EUR\"", 3}, {"\"JPY\"", 4}, {"\"GBP\"", 5},
        {"\"CNH\"", 6},  {"\"XYZ\"", -1}, {"\"usd\"", -1}, {"\"USD \"", -1}, {"\"\"", -1}, {nullptr, -1},
        {"7", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code ? c.code : "(no code)");
        // The object is left open here so that the code can be appended or omitted; the closing
        // brace follows below.
        std::string element = R"({"currencyName": "某币", "currencyRate": 2.5, "feeAll": 9)";
        if (c.code) element += std::string(", \"currencyCode\": ") + c.code;
        element += "}";
        SettlementStatement s;
        ParseSettleStatement(GbkJson("{\"fundList\": [" + element + "]}"), s);
        ASSERT_EQ(s.m_funds.size(), 7u);
        for (int index = 0; index < 7; ++index) {
            const StatementFundRow& row = s.m_funds.at(index);
            // Every row is checked, not just the target, so an element landing in a second row
            // would show as well.
            const bool replaced = index == c.replaced;
            EXPECT_EQ(row.currencyName, Gbk(replaced ? L"某币" : kDefaultNames[index])) << index;
            EXPECT_EQ(row.currencyRate, replaced ? 2.5 : 0) << index;
            EXPECT_EQ(row.feeAll, replaced ? 9 : 0) << index;
        }
    }
}

// An element replaces its row as a whole instead of merging into it. The second HKD element has no
// name, so the row ends with an empty one: neither "港币" from the first element nor the default
// "港元". The first element's balance "x" is gone too.
TEST(SettlementStatementRecord, LaterFundElementWinsAndAMissingNameStaysEmpty) {
    SettlementStatement s;
    ParseSettleStatement(GbkJson(R"({"fundList": [
        {"currencyCode": "HKD", "currencyName": "港币", "enableBalance": 1.5, "balance": "x"},
        {"currencyCode": "HKD", "enableBalance": 2.5, "priorityFunds": 3.5, "laterFunds": 4.5}
    ]})"), s);
    const StatementFundRow& hkd = s.m_funds.at(2);
    EXPECT_EQ(hkd.currencyCode, "HKD");
    EXPECT_EQ(hkd.currencyName, "");
    EXPECT_EQ(hkd.balance, "");
    EXPECT_EQ(hkd.enableBalance, 2.5);
    EXPECT_EQ(hkd.priorityFunds, 3.5);
    EXPECT_EQ(hkd.laterFunds, 4.5);
}

// Covers fields that the layouts leave out but the record must still carry, such as a fund's text
// balance.
TEST(SettlementStatementRecord, ListsKeepAnswerOrderAndTheFieldsThatAreNotPrinted) {
    SettlementStatement s;
    ParseSettleStatement(GbkJson(R"({
        "fundList": [{"currencyCode": "EUR", "balance": "余额", "priorityFunds": 1.5}],
        "dealList": [{"systemNo": "1", "contractName": "铜"}, {"systemNo": "2"}, {"systemNo": "3"}],
        "closeDetailsList": [{"contractName": "铝", "openTime": "09:01:02"}],
        "holdDetailsList": [{"openDay": "20240301"}, {"openDay": "20240302"}],
        "holdList": [{"contractCode": "cu2405"}]
    })"), s);
    EXPECT_EQ(s.m_funds.at(3).balance, Gbk(L"余额"));
    EXPECT_EQ(s.m_funds.at(3).priorityFunds, 1.5);
    ASSERT_EQ(s.m_deals.size(), 3u);
    // Joining the three numbers checks their order in one comparison: any other order would not
    // give "123".
    EXPECT_EQ(s.m_deals[0].systemNo + s.m_deals[1].systemNo + s.m_deals[2].systemNo, "123");
    EXPECT_EQ(s.m_deals[0].contractName, Gbk(L"铜"));
    ASSERT_EQ(s.m_closes.size(), 1u);
    EXPECT_EQ(s.m_closes[0].contractName, Gbk(L"铝"));
    EXPECT_EQ(s.m_closes[0].openTime, "09:01:02");
    ASSERT_EQ(s.m_holdDetails.size(), 2u);
    EXPECT_EQ(s.m_holdDetails[1].openDay, "20240302");
    ASSERT_EQ(s.m_holdSums.size(), 1u);
    EXPECT_EQ(s.m_holdSums[0].contractCode, "cu2405");
}
