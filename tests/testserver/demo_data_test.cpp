// The demo data set is rich enough to show every page: checked through the server, as the
// console will see it.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "handler_support.h"
#include "json_text.h"
#include "logged_in_test.h"
#include "report_tables.h"
#include "session_cipher.h"

namespace {

using DemoData = LoggedInServerTest;

// The fields are appended directly to the token, so a non-empty list has to begin with "&". A
// refusal is reported with its route and message but does not end the test; the caller goes on
// with whatever result there is.
Json::Value ask(testclient::TestClient& client, const std::string& route, const std::string& fields = "")
{
    Json::Value answer;
    client.call(route, "token=" + client.loginToken + fields, answer);
    EXPECT_EQ(answer["code"], 0) << route << " " << answer["message"].asString();
    return answer["result"];
}

TEST_F(DemoData, AccountsAdministratorsAndFundsInEveryCurrency)
{
    EXPECT_GE(ask(client, "/user/query_users", "&groupId=1&pageNum=1&pageSize=100")["totalSize"].asInt(), 4);
    EXPECT_GE(ask(client, "/account/query_accounts", "&groupId=1&pageNum=1&pageSize=100")["totalSize"].asInt(), 3);
    // The loop below walks the returned page and not the total, so the page is made large enough
    // for the sub-accounts expected here.
    const Json::Value subs = ask(client, "/subaccount/query_accounts", "&groupId=1&pageNum=1&pageSize=1000");
    EXPECT_GE(subs["totalSize"].asInt(), 40);
    std::set<std::string> currencies;
    for (const auto& sub : subs["list"]) {
        const Json::Value funds = ask(client, "/subaccount/query_funds", "&id=" + sub["id"].asString());
        // A currency counts once some sub-account holds a positive equity in it; rows at zero do
        // not help.
        for (const auto& row : funds["list"])
            if (row["currentEquity"].asDouble() > 0)
                currencies.insert(row["currency"].asString());
    }
    // The sets must be equal, so a currency too many fails just as a missing one does.
    EXPECT_EQ(currencies, (std::set<std::string> {"BASE", "USD", "HKD", "EUR", "JPY", "GBP", "CNH"}));
    EXPECT_GE(ask(client, "/account/query_allocatable_accounts", "&groupId=5&type=1")["list"].size(), 1u);
}

TEST_F(DemoData, TemplatesRulesReportsStatementsAndLogs)
{
    EXPECT_GE(ask(client, "/fee/query_fees", "&id=101&pageNum=1&pageSize=1000000")["totalSize"].asInt(), 300);
    EXPECT_GE(ask(client, "/margin/query_margins", "&id=201&pageNum=1&pageSize=1000000")["totalSize"].asInt(), 300);
    EXPECT_EQ(ask(client, "/rate/query_rate_by_id", "&id=302")["list"].size(), 6u);
    EXPECT_GE(ask(client, "/risk/query_list", "&type=0&pageNum=1&pageSize=1000000")["totalSize"].asInt(), 10);

    // The clock runs over the report queries, including the making of tables that are first asked
    // for here. The time is recorded as a test property and has no limit, so a slow machine does
    // not fail the test.
    const auto started = std::chrono::steady_clock::now();
    for (const char* path : {"/report/query_funds", "/report/query_deals", "/report/query_orders"}) {
        // The funds report takes two more fields after the date. The fields are sent in a fixed
        // order, so the ending is chosen by path.
        const std::string date = std::string(path) == "/report/query_funds" ? "&date=&sort=&sortOrder=" : "&date=";
        EXPECT_GE(ask(client, path, "&id=1&type=1&pageNum=1&pageSize=100" + date)["totalSize"].asInt(), 2000) << path;
    }
    EXPECT_GE(ask(client, "/report/query_holds", "&id=1&type=1&pageNum=1&pageSize=100&date=")["totalSize"].asInt(), 2000);
    EXPECT_GE(ask(client, "/report/query_change_cashs", "&id=1&type=1&pageNum=1&pageSize=100&startDate=&endDate=")
                  ["totalSize"].asInt(),
              1000);
    EXPECT_GE(ask(client, "/report/query_net_worth", "&id=1&type=1&pageNum=1&pageSize=100&startDate=&endDate=")
                  ["totalSize"].asInt(),
              100);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    RecordProperty("reportSeconds", std::to_string(seconds));

    // The result is itself the list of days. These three months have 66 weekdays, so a bound of 40
    // leaves room for holidays.
    const Json::Value days = ask(client, "/report/query_trade_days", "&startDate=2026/10/01&endDate=2026/12/31");
    EXPECT_GE(days.size(), 40u);
    // 2 November 2026 is a Monday and 13 November a Friday, so the statement spans ten weekdays of
    // deals.
    const Json::Value statement =
        ask(client, "/report/query_final_data", "&id=5&type=1&sType=3&tradeDay=&startDate=2026-11-02&endDate=2026-11-13");
    EXPECT_GT(statement["dealList"].size(), 50u);
    EXPECT_GE(ask(client, "/log/query_operate_logs",
                  "&startTime=&endTime=&manager=&keyWord=&groupBool=0&subAccountBool=0&manageBool=0&riskRuleBool=0"
                  "&feeBool=0&marginBool=0&changeFundsBool=0&riskBool=0&modifyHoldBool=0&modifyRateBool=0"
                  "&pageNum=1&pageSize=50")["totalSize"]
                  .asInt(),
              300);
}

// A whole-report answer goes out in many sealed pieces; opened whole, it is the table's rows.
TEST_F(DemoData, AWholeReportAnswerInManyPiecesOpensToTheTablesRows)
{
    Json::Value answer;
    // A page size of a million asks for the whole table in one answer; the comparison of the list
    // with totalSize below confirms that nothing was left for a second page.
    const testclient::HttpReply reply =
        client.call("/report/query_deals", "token=" + client.loginToken + "&id=1&type=1&pageNum=1&pageSize=1000000&date=",
                    answer);
    // The body is very large here, so a failure shows just its first 200 characters.
    ASSERT_EQ(answer["code"], 0) << reply.body.substr(0, 200);
    // Base64 makes four characters of three bytes, so a body longer than 3 * kPiece holds more
    // than 2.25 * kPiece of plain text, which takes at least three pieces.
    EXPECT_GT(reply.body.size(), 3 * testserver::SealStream::kPiece);
    const Json::Value& list = answer["result"]["list"];
    EXPECT_EQ(list.size(), answer["result"]["totalSize"].asUInt());
    // Rows are looked up by dealId, so the answer may list them in another order than the table.
    // They are copied out inside the callback and compared after it has returned.
    std::map<long long, Json::Value> table;
    server.server().withData([&](testserver::DemoData& data) {
        for (const Json::Value& row : testserver::reportTable(data, "reportDeals"))
            table[row["dealId"].asLargestInt()] = row;
        return 0;
    });
    for (const Json::Value& row : list)
        ASSERT_EQ(row, table[row["dealId"].asLargestInt()]) << row.toStyledString();
}

// The demo's sub-accounts trade through master accounts their groups are offered, so the
// console can change any of them without the server refusing the pairing it already has.
TEST(DemoDataSet, EverySubAccountTradesThroughAMasterAccountItsGroupIsOffered)
{
    std::string error;
    testserver::DemoData data;
    ASSERT_TRUE(data.loadFile(testserver::defaultDataPath(), error)) << error;
    // With no sub-accounts the loop would check nothing and the test would pass.
    ASSERT_GT(data.section("subAccounts").size(), 0u);
    for (const Json::Value& sub : data.section("subAccounts")) {
        const Json::Value* master = testserver::findById(data.section("accounts"), sub["priAccountId"].asLargestInt());
        // The master account is dereferenced in the next check, so an unknown priAccountId has to
        // end the test here.
        ASSERT_NE(master, nullptr) << sub["account"].asString();
        EXPECT_TRUE(testserver::tradableInGroup(data, *master, sub["groupId"].asLargestInt())) << sub["account"].asString();
    }
}

// Report tables are made one by one as they are asked for; every one must be the table a single
// pass over the seed makes, even when the sub-accounts changed after the first was made, and a
// data set that gives the funds keeps the tables it leaves out empty.
TEST(ReportTables, MadeOneByOneAsOnePassWouldMakeThem)
{
    // Asking for a table by name is what makes it. The row texts are copied, so the lists can be
    // compared after the data has changed, and comparing text also catches a difference in how a
    // value is written.
    const auto texts = [](testserver::DemoData& data, const char* name) {
        std::vector<std::string> rows;
        for (const testserver::ReportRow& row : testserver::reportTable(data, name).rows())
            rows.push_back(*row.text);
        return rows;
    };
    std::string error;
    testserver::DemoData together;
    ASSERT_TRUE(together.loadFile(testserver::defaultDataPath(), error)) << error;
    // The whole array of names is passed in one call, which gives the single pass that the other
    // data set is measured against.
    testserver::makeReportTables(together, {testserver::kReportTables, std::end(testserver::kReportTables)});

    testserver::DemoData oneByOne;
    ASSERT_TRUE(oneByOne.loadFile(testserver::defaultDataPath(), error)) << error;
    // The first table must be made before the sub-accounts are touched below; this request fixes
    // the state that the later tables have to agree with.
    ASSERT_FALSE(texts(oneByOne, "reportDeals").empty());
    Json::Value& subs = oneByOne.mutableSection("subAccounts");
    // One sub-account too many and one changed account number: a table made later from the current
    // section instead of the seed would show either of them.
    subs.append(subs[0]);
    subs[0]["account"] = "80019999";
    for (const char* name : testserver::kReportTables) {
        // Two empty tables would agree with each other, so each must have rows before the
        // comparison means anything.
        ASSERT_FALSE(texts(together, name).empty()) << name;
        EXPECT_EQ(texts(oneByOne, name), texts(together, name)) << name;
    }

    std::ifstream file(testserver::defaultDataPath());
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Json::Value withFunds = testserver::readJsonText(text);
    // JsonCpp creates the missing section, its list and its first row through these accesses, so
    // the seed now brings a funds table of one row.
    withFunds["reportFunds"][0]["account"] = 1;
    testserver::DemoData givenFunds;
    ASSERT_TRUE(givenFunds.loadText(testserver::jsonText(withFunds), error)) << error;
    // The given row stands alone: no generated rows are added to it.
    EXPECT_EQ(texts(givenFunds, "reportFunds").size(), 1u);
    for (const char* name : {"reportDeals", "reportOrders", "reportHolds"})
        EXPECT_TRUE(texts(givenFunds, name).empty()) << name;
}

}  // namespace
