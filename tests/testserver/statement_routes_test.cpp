// Statements, trade days and position changes on the small data set (trade days 2026-11-02
// to 2026-11-06, of which 2026-11-05 has no statement yet).
#include "family_test.h"

namespace {

using StatementRoutes = FamilyTest;

// How a key's value is checked in the group statement test: Int by isInt(), Double by isDouble(),
// Text by isString().
enum Kind { Int, Double, Text };
using Keys = std::vector<std::pair<const char*, Kind>>;

// The keys the statement record reads, per list, with their JSON types.
const std::pair<const char*, Keys> kStatementLists[] = {
    {"fundList",
     {{"currencyCode", Text}, {"currencyName", Text}, {"currencyRate", Double}, {"balance", Text},
      {"beginInterestByTrade", Double}, {"finalInterestByTrade", Double}, {"customerInterest", Double},
      {"closeInterest", Double}, {"beginInterestByMarket", Double}, {"finalInterestByMarket", Double},
      {"priorityFunds", Double}, {"laterFunds", Double}, {"enableBalance", Double}, {"holdMargin", Double},
      {"moneyInOut", Double}, {"moneyInOutAllTime", Double}, {"beginCostInput", Double}, {"feeBase", Double},
      {"feeAdditional", Double}, {"feeAll", Double}, {"closeEarnByTrade", Double}, {"holdEarnByTrade", Double},
      {"earnAllByTrade", Double}, {"closeEarnByMarket", Double}, {"holdEarnByMarket", Double},
      {"earnAllByMarket", Double}, {"riskDegree", Double}}},
    {"dealList",
     {{"dealDate", Text}, {"dealTime", Text}, {"exchangeName", Text}, {"contractCode", Text}, {"contractName", Text},
      {"direction", Text}, {"buildType", Int}, {"dealPrice", Double}, {"dealVolume", Int}, {"dealAmount", Double},
      {"dealFee", Double}, {"dealFeeBase", Double}, {"additionalFees", Double}, {"closeEarnByTrade", Double},
      {"closeEarnByMarket", Double}, {"systemNo", Text}}},
    {"closeDetailsList",
     {{"closeDate", Text}, {"closeTime", Text}, {"exchangeName", Text}, {"contractCode", Text},
      {"contractName", Text}, {"direction", Text}, {"dealPrice", Double}, {"dealVolume", Int}, {"openDate", Text},
      {"openTime", Text}, {"openPrice", Double}, {"lastSettlePrice", Double}, {"closeEarnByTrade", Double},
      {"closeEarnByMarket", Double}}},
    {"holdDetailsList",
     {{"exchangeName", Text}, {"contractCode", Text}, {"direction", Text}, {"holdVolume", Int}, {"openPrice", Double},
      {"openDay", Text}, {"lastSettlePrice", Double}, {"settlePrice", Double}, {"holdEarnByTrade", Double},
      {"holdEarnByMarket", Double}, {"holdMargin", Double}}},
    {"holdList",
     {{"exchangeName", Text}, {"contractCode", Text}, {"holdVolumeBuy", Int}, {"openPriceAvgBuy", Double},
      {"holdPriceAvgBuy", Double}, {"holdVolumeSell", Int}, {"openPriceAvgSell", Double},
      {"holdPriceAvgSell", Double}, {"lastSettlePrice", Double}, {"settlePrice", Double},
      {"holdEarnByTrade", Double}, {"holdEarnByMarket", Double}, {"holdMargin", Double}}},
};

// The fields of the statement page's query (code 87 sends every one).
Fields statementQuery(const std::string& id, const std::string& type, const std::string& account,
                      const std::string& sType, const std::string& day, const std::string& start = "",
                      const std::string& end = "")
{
    Fields fields {{"id", id}, {"type", type}};
    // An account of "0" means that no account was chosen, and the field is then left out, because
    // the server answers a sent "account=0" with kCodeBadFields. When present, it stands third,
    // between type and sType.
    if (account != "0")
        fields.emplace_back("account", account);
    // These four are sent even when empty, so a query for one day carries an empty startDate and
    // endDate, and a range query an empty tradeDay.
    fields.insert(fields.end(), {{"sType", sType}, {"tradeDay", day}, {"startDate", start}, {"endDate", end}});
    return fields;
}

// Asks for node 1 without an account and with sType 3, the range form, whose bounds lie well
// outside the five trade days.
TEST_F(StatementRoutes, AGroupStatementOverARangeHasEveryListTheRecordReads)
{
    const Json::Value answer = call("/report/query_final_data", statementQuery("1", "1", "0", "3", "", "2026-11-01",
                                                                                "2026-11-30"));
    ASSERT_OK(answer);
    const Json::Value& statement = answer["result"];
    // No single client stands behind a group's statement, so the number is 0 and the name is the
    // node's.
    EXPECT_EQ(statement["clientNum"], 0);
    EXPECT_EQ(statement["name"], "总部");
    // The header gives the first and last trade day found in the range, not the bounds asked for:
    // 2026-11-01 to 2026-11-30 becomes 2026/11/02 to 2026/11/06. The tradeDay below is the last of
    // them, written with dashes.
    EXPECT_EQ(statement["date"], "2026/11/02至2026/11/06");
    EXPECT_EQ(statement["tradeDay"], "2026-11-06");
    for (const auto& [list, keys] : kStatementLists) {
        // Adds the list's name to a failure message, as the key alone would not tell which list it
        // came from: closeEarnByTrade, for one, stands in three of them.
        SCOPED_TRACE(list);
        // Stops the test at an empty list. Without a first row each key below would read as null
        // and fail, hiding the real cause.
        ASSERT_GT(statement[list].size(), 0u);
        for (const auto& [key, kind] : keys) {
            // The statement is const, so a missing key reads as null instead of being inserted.
            // Null is none of the three kinds, and a key left out of the answer therefore fails
            // here by name.
            const Json::Value& value = statement[list][0][key];
            EXPECT_TRUE(kind == Int ? value.isInt() : kind == Double ? value.isDouble() : value.isString()) << key;
        }
    }
    EXPECT_EQ(statement["fundList"][0]["currencyCode"], "BASE");
}

// Reads one client by two routes, as an account under node 3 (type 1) and as its own node (type
// 2), then checks that the month contains the day and that both ways of writing a month agree.
TEST_F(StatementRoutes, AClientsDayAndMonth)
{
    // The batch export's form: "sType=1" and the day, nothing after it.
    Json::Value day = call("/report/query_final_data",
                           {{"id", "3"}, {"type", "1"}, {"account", "80030001"}, {"sType", "1"}, {"tradeDay", "2026-11-03"}});
    ASSERT_OK(day);
    EXPECT_EQ(day["result"]["clientNum"], 80030001);
    EXPECT_EQ(day["result"]["name"], "李明");
    EXPECT_EQ(day["result"]["date"], "2026/11/03");
    for (const auto& deal : day["result"]["dealList"])
        EXPECT_EQ(deal["dealDate"], "2026-11-03");

    // A sub-account node stands for its client; a month takes the month's trade days.
    const Json::Value month = call("/report/query_final_data", statementQuery("80030001", "2", "0", "2", "2026-11-17"));
    // With sType 2 any date in the month will do: 2026-11-17 is not a trade day of the data set,
    // yet it selects November and its days from 2026-11-02 to 2026-11-06.
    ASSERT_OK(month);
    EXPECT_EQ(month["result"]["clientNum"], 80030001);
    EXPECT_EQ(month["result"]["date"], "2026/11/02至2026/11/06");
    // The month includes 2026-11-03, so it can't have fewer deals than that day alone.
    EXPECT_GE(month["result"]["dealList"].size(), day["result"]["dealList"].size());

    // The statement page names a month by its six digits, as its month list shows it.
    const Json::Value named = call("/report/query_final_data", statementQuery("80030001", "2", "0", "2", "202611"));
    ASSERT_OK(named);
    // Compares the whole result, lists included, so nothing in the answer may depend on how the
    // month was written.
    EXPECT_EQ(named["result"], month["result"]);
}

TEST_F(StatementRoutes, DaysWithoutAStatementAndBadQueriesAreRefused)
{
    // One row per query: the text for the failure message, the fields to send and the expected
    // code, where 0 is success. The last row passes "0" to statementQuery, which drops the account
    // field, so that query succeeds.
    struct {
        const char* what;
        Fields fields;
        int code;
    } cases[] = {
        {"not settled yet", statementQuery("1", "1", "0", "1", "2026/11/05"), testserver::kCodeNotFound},
        {"a Saturday", statementQuery("1", "1", "0", "1", "2026-11-07"), testserver::kCodeNotFound},
        {"a range without trade days", statementQuery("1", "1", "0", "3", "", "2026-12-01", "2026-12-31"),
         testserver::kCodeNotFound},
        {"reversed range", statementQuery("1", "1", "0", "3", "", "2026-11-06", "2026-11-02"),
         testserver::kCodeBadFields},
        {"period kind 4", statementQuery("1", "1", "0", "4", "2026-11-03"), testserver::kCodeBadFields},
        {"account outside the node", statementQuery("4", "1", "80030001", "1", "2026-11-03"),
         testserver::kCodeNotFound},
        {"account 0 sent", statementQuery("1", "1", "0", "1", "2026-11-03"), 0},
    };
    // EXPECT_CODE doesn't end the loop, so one run reports each row that fails.
    for (const auto& c : cases)
        EXPECT_CODE(call("/report/query_final_data", c.fields), c.code) << c.what;
    Fields zero = statementQuery("1", "1", "0", "1", "2026-11-03");
    // statementQuery never sends account 0, so the field is put in by hand at index 2, the place
    // the helper would use. The rest equals the last row of the table, which leaves the account as
    // the only possible reason for the refusal.
    zero.insert(zero.begin() + 2, {"account", "0"});
    EXPECT_CODE(call("/report/query_final_data", zero), testserver::kCodeBadFields);
}

// A trade day counts from the calendar, not from its statement: 2026-11-05 is listed here,
// although a statement query for it gives kCodeNotFound.
TEST_F(StatementRoutes, TradeDaysOfARangeIncludeTheUnsettledDay)
{
    // The request writes its dates with slashes, while the answer's days come with dashes.
    const Json::Value days = call("/report/query_trade_days", {{"startDate", "2026/11/01"}, {"endDate", "2026/11/30"}});
    ASSERT_OK(days);
    ASSERT_TRUE(days["result"].isArray());
    // Copied into a vector so that a single comparison covers the number of days, their text and
    // their ascending order.
    std::vector<std::string> texts;
    for (const auto& day : days["result"])
        texts.push_back(day.asString());
    EXPECT_EQ(texts, (std::vector<std::string> {"2026-11-02", "2026-11-03", "2026-11-04", "2026-11-05", "2026-11-06"}));
    EXPECT_EQ(call("/report/query_trade_days", {{"startDate", "2026/12/01"}, {"endDate", "2026/12/31"}})["result"].size(),
              0u);
    EXPECT_CODE(call("/report/query_trade_days", {{"startDate", "2026/11/30"}, {"endDate", "2026/11/01"}}),
                testserver::kCodeBadFields);
}

TEST_F(StatementRoutes, PositionChangesShowInThePositionsReport)
{
    // The large page size brings all positions in one page, so the indexes used below refer to the
    // full list.
    const Fields holds {{"id", "1"}, {"type", "1"}, {"pageNum", "1"}, {"pageSize", "1000000"}, {"date", ""}};
    Json::Value before = call("/report/query_holds", holds);
    // The test changes the first two positions and needs both to exist before it reads their ids.
    ASSERT_GE(before["result"]["list"].size(), 2u);
    const std::string first = std::to_string(before["result"]["list"][0]["holdId"].asInt());
    const std::string second = std::to_string(before["result"]["list"][1]["holdId"].asInt());

    // One request changes several positions, their ids joined by commas. A volume of 0 is a valid
    // value and doesn't remove the row; type 2 is what shows as "套保" in the report.
    ASSERT_OK(call("/report/modify_hold", {{"holdIds", first + "," + second}, {"holdVolume", "0"}, {"type", "2"}}));
    Json::Value after = call("/report/query_holds", holds);
    // The rows are found again by index, which relies on the report keeping its order after a
    // change.
    for (Json::ArrayIndex n : {0u, 1u}) {
        EXPECT_EQ(after["result"]["list"][n]["holdVolume"], 0);
        EXPECT_EQ(after["result"]["list"][n]["insure"], "套保");
    }
    ASSERT_OK(call("/report/modify_hold", {{"holdIds", first}, {"holdVolume", "7"}}));  // type left out: unchanged
    after = call("/report/query_holds", holds);
    EXPECT_EQ(after["result"]["list"][0]["holdVolume"], 7);
    EXPECT_EQ(after["result"]["list"][0]["insure"], "套保");
    // The log is read before the refused requests below, so its newest entry belongs to the change
    // to volume 7.
    EXPECT_EQ(newestLog()["operate"], "修改持仓");

    // Naming positions without giving a volume or a type leaves nothing to change. This is
    // kCodeRefused, unlike the malformed values below, which are kCodeBadFields.
    EXPECT_CODE(call("/report/modify_hold", {{"holdIds", first}}), testserver::kCodeRefused);
    EXPECT_CODE(call("/report/modify_hold", {{"holdIds", "999999"}, {"holdVolume", "1"}}), testserver::kCodeNotFound);
    EXPECT_CODE(call("/report/modify_hold", {{"holdIds", first}, {"holdVolume", "-1"}}), testserver::kCodeBadFields);
    EXPECT_CODE(call("/report/modify_hold", {{"holdIds", first}, {"type", "0"}}), testserver::kCodeBadFields);
    // The clerk's request is well formed and names an existing position, so only the missing right
    // can stop it.
    testclient::TestClient clerk = loginAs("clerk", "654321");
    EXPECT_CODE(callAs(clerk, "/report/modify_hold", {{"holdIds", first}, {"holdVolume", "1"}}),
                testserver::kCodeNoRight);
}

}  // namespace
