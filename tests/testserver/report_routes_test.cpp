// The reports on the small data set (three sub-accounts, five trade days made from its seed):
// row keys and types as the report pages read them, narrowing by node, account and date,
// paging, sorting, the export variants and the refusals.
#include "family_test.h"

#include <algorithm>
#include <set>

#include "report_tables.h"

namespace {

using ReportRoutes = FamilyTest;

enum Kind { Int, Double, Text };

struct ReportKeys {
    const char* path;
    std::vector<std::pair<const char*, Kind>> keys;
};

const ReportKeys kReports[] = {
    {"/report/query_funds",
     {{"account", Int}, {"currency", Text}, {"tradeDate", Text}, {"rights", Double}, {"inferiorFunds", Double},
      {"priorityFunds", Double}, {"beforeDayRights", Double}, {"allocatableFunds", Double}, {"marginFunds", Double},
      {"baseFees", Double}, {"additionalFees", Double}, {"totalFees", Double}, {"holdFloatEarn", Double},
      {"holdMarkerEarn", Double}, {"closeFloatEarn", Double}, {"closeMarkerEarn", Double}, {"cashIn", Double},
      {"cashOut", Double}, {"riskPer", Double}}},
    {"/report/query_change_cashs",
     {{"account", Int}, {"tradeDate", Text}, {"date", Text}, {"time", Text}, {"currency", Text},
      {"changeCash", Double}, {"inferiorFunds", Double}, {"priorityFunds", Double}, {"initialInvestment", Double},
      {"operator", Text}, {"serialNumber", Text}, {"remark", Text}}},
    {"/report/query_deals",
     {{"account", Int}, {"tradeDate", Text}, {"orderId", Int}, {"dealId", Int}, {"reqNum", Int}, {"exchange", Text},
      {"contract", Text}, {"direction", Text}, {"isOpen", Int}, {"insure", Text}, {"dealPrice", Double},
      {"dealNum", Int}, {"dealAmount", Double}, {"actualDate", Text}, {"dealDate", Text}, {"priAccount", Text},
      {"systemNum", Text}, {"fees", Double}, {"floatEarn", Double}, {"closeEarn", Double}, {"baseFees", Double},
      {"currency", Text}}},
    {"/report/query_orders",
     {{"account", Int}, {"tradeDate", Text}, {"orderId", Int}, {"dealId", Int}, {"reqNum", Int}, {"exchange", Text},
      {"contract", Text}, {"direction", Text}, {"isOpen", Int}, {"insure", Text}, {"priceType", Int},
      {"orderPrice", Double}, {"orderNum", Int}, {"dealNum", Int}, {"stauts", Int}, {"actualDate", Text},
      {"orderTime", Text}, {"cancelTime", Text}, {"priAccount", Text}, {"systemNum", Text}, {"ipAddr", Text},
      {"info", Text}, {"remark", Text}, {"triggerCondition", Text}}},
    {"/report/query_net_worth",
     {{"account", Text}, {"tradeDate", Text}, {"accountRights", Double}, {"assetValue", Double},
      {"netShare", Double}, {"initialInvestment", Double}, {"manageFee", Double}, {"trusteeshipFee", Double},
      {"canUseFee", Double}, {"id", Int}}},
    {"/report/query_holds",
     {{"account", Int}, {"tradeDate", Text}, {"exchange", Text}, {"contract", Text}, {"direction", Text},
      {"isOpen", Int}, {"insure", Text}, {"openPrice", Double}, {"settlementPrice", Double}, {"holdVolume", Int},
      {"priAccount", Text}, {"openDate", Text}, {"openTime", Text}, {"dealId", Int}, {"combinationNum", Text},
      {"holdId", Int}}},
};

// The fields of each report path for node (id, type), all accounts, one page, no date.
Fields reportFields(const std::string& path, const std::string& id, const std::string& type,
                    const std::string& pageSize = "1000000", const std::string& date = "")
{
    Fields fields {{"id", id}, {"type", type}, {"pageNum", "1"}, {"pageSize", pageSize}};
    if (path == "/report/query_funds")
        fields.insert(fields.end(), {{"date", date}, {"sort", ""}, {"sortOrder", ""}});
    else if (path == "/report/query_change_cashs" || path == "/report/query_net_worth")
        fields.insert(fields.end(), {{"startDate", date}, {"endDate", date}});
    else
        fields.emplace_back("date", date);
    return fields;
}

TEST_F(ReportRoutes, EveryReportHasItsRowKeysWithTheirTypes)
{
    for (const ReportKeys& report : kReports) {
        SCOPED_TRACE(report.path);
        const Json::Value answer = call(report.path, reportFields(report.path, "1", "1"));
        ASSERT_OK(answer);
        const Json::Value& list = answer["result"]["list"];
        ASSERT_GT(list.size(), 0u);
        EXPECT_EQ(answer["result"]["totalSize"], static_cast<int>(list.size()));
        for (const auto& [key, kind] : report.keys) {
            const Json::Value& value = list[0][key];
            EXPECT_TRUE(kind == Int ? value.isInt() : kind == Double ? value.isDouble() : value.isString()) << key;
        }
    }
}

TEST_F(ReportRoutes, NodeAccountAndDateNarrowTheRows)
{
    const std::string path = "/report/query_deals";
    const int all = call(path, reportFields(path, "1", "1"))["result"]["totalSize"].asInt();
    const int hangzhou = call(path, reportFields(path, "4", "1"))["result"]["totalSize"].asInt();
    const Json::Value one = call(path, reportFields(path, "80040001", "2"));
    EXPECT_EQ(one["result"]["totalSize"], hangzhou);  // the group's only sub-account
    EXPECT_LT(hangzhou, all);
    for (const auto& row : one["result"]["list"])
        EXPECT_EQ(row["account"], 80040001);

    Fields narrowed = reportFields(path, "3", "1");
    narrowed.insert(narrowed.begin() + 2, {"account", "80030002"});
    const Json::Value narrowedRows = call(path, narrowed);
    ASSERT_GT(narrowedRows["result"]["totalSize"].asInt(), 0);
    for (const auto& row : narrowedRows["result"]["list"])
        EXPECT_EQ(row["account"], 80030002);

    const Json::Value day = call(path, reportFields(path, "1", "1", "1000000", "2026/11/03"));
    ASSERT_GT(day["result"]["totalSize"].asInt(), 0);
    for (const auto& row : day["result"]["list"])
        EXPECT_EQ(row["tradeDate"], "2026-11-03");
    EXPECT_EQ(call(path, reportFields(path, "1", "1", "1000000", "2026-11-07"))["result"]["totalSize"], 0);  // Saturday
}

TEST_F(ReportRoutes, PagesSplitTheRowsWithoutLoss)
{
    const std::string path = "/report/query_orders";
    const Json::Value whole = call(path, reportFields(path, "1", "1"));
    const int total = whole["result"]["totalSize"].asInt();
    for (const auto& row : whole["result"]["list"]) {
        EXPECT_TRUE(row["direction"] == "B" || row["direction"] == "S");
        EXPECT_TRUE(row["isOpen"] == 1 || row["isOpen"] == 2);
        EXPECT_TRUE(row["stauts"] == 2 || row["stauts"] == 4);
    }
    ASSERT_GT(total, 10);
    std::set<long long> seen;
    for (int page = 1; (page - 1) * 7 < total; ++page) {
        Fields fields = reportFields(path, "1", "1", "7");
        fields[2].second = std::to_string(page);
        const Json::Value part = call(path, fields);
        EXPECT_EQ(part["result"]["totalSize"], total);
        for (const auto& row : part["result"]["list"])
            seen.insert(row["orderId"].asLargestInt());
    }
    EXPECT_EQ(static_cast<int>(seen.size()), total);
}

TEST_F(ReportRoutes, FundsSortByAColumnAndExportTakesADateRange)
{
    Fields fields = reportFields("/report/query_funds", "1", "1");
    fields[5].second = "权益";  // the label of the page's sort choice
    fields[6].second = "desc";
    const Json::Value sorted = call("/report/query_funds", fields);
    ASSERT_OK(sorted);
    const Json::Value& list = sorted["result"]["list"];
    for (Json::ArrayIndex n = 1; n < list.size(); ++n)
        EXPECT_GE(list[n - 1]["rights"].asDouble(), list[n]["rights"].asDouble());

    // The export sends the range after the paged fields.
    Fields range = reportFields("/report/query_funds", "1", "1");
    range.insert(range.end(), {{"startDate", "2026-11-03"}, {"endDate", "2026-11-04"}});
    std::set<std::string> days;
    const Json::Value ranged = call("/report/query_funds", range);
    for (const auto& row : ranged["result"]["list"])
        days.insert(row["tradeDate"].asString());
    EXPECT_EQ(days, (std::set<std::string> {"2026-11-03", "2026-11-04"}));

    fields[6].second = "up";
    EXPECT_CODE(call("/report/query_funds", fields), testserver::kCodeBadFields);
    fields[5].second = "rights";  // a column key is not a sort choice
    fields[6].second = "asc";
    EXPECT_CODE(call("/report/query_funds", fields), testserver::kCodeBadFields);
}

TEST_F(ReportRoutes, NetWorthIsPerMasterAccountAndNarrowsByPriId)
{
    const std::string path = "/report/query_net_worth";
    const Json::Value all = call(path, reportFields(path, "1", "1"));
    std::set<std::string> masters;
    for (const auto& row : all["result"]["list"])
        masters.insert(row["account"].asString());
    EXPECT_EQ(masters, (std::set<std::string> {"90010001", "90010002"}));
    Fields one = reportFields(path, "1", "1");
    one.insert(one.begin() + 2, {"priId", "2"});
    const Json::Value narrowed = call(path, one);
    EXPECT_EQ(narrowed["result"]["totalSize"], 5);  // five trade days
    for (const auto& row : narrowed["result"]["list"])
        EXPECT_EQ(row["account"], "90010002");
}

TEST_F(ReportRoutes, ADepositShowsInTheCashChanges)
{
    ASSERT_OK(call("/subaccount/change_funds", {{"id", "2"}, {"direction", "1"}, {"currency", "USD"},
                                                {"allocatableFunds", "1234.5"}, {"priorityFunds", ""},
                                                {"initialInvestment", ""}, {"IsHistoryTotalFunds", "0"},
                                                {"remark", "追加保证金"}}));
    const Json::Value today = call("/log/query_current_logs")["result"]["list"][0]["dateTime"];
    const std::string day = today.asString().substr(0, 10);
    const Json::Value cash = call("/report/query_change_cashs", reportFields("/report/query_change_cashs", "80030002",
                                                                             "2", "100", day));
    ASSERT_EQ(cash["result"]["totalSize"], 1);
    EXPECT_EQ(cash["result"]["list"][0]["changeCash"], 1234.5);
    EXPECT_EQ(cash["result"]["list"][0]["currency"], "USD");
    EXPECT_EQ(cash["result"]["list"][0]["remark"], "追加保证金");
}

TEST_F(ReportRoutes, ReportTreeHoldsGroupsAndSubAccounts)
{
    const Json::Value groups = call("/report/query_groups")["result"]["groups"];
    ASSERT_EQ(groups.size(), 7u);
    int accounts = 0;
    for (const auto& node : groups)
        if (node["type"] == 2) {
            ++accounts;
            EXPECT_TRUE(node["parentId"] == 3 || node["parentId"] == 4);
        }
    EXPECT_EQ(accounts, 3);
}

// The rows a query answers are the table's rows of the node's accounts in its days, in the
// table's order, also when rows of several accounts were appended after the table was made.
TEST_F(ReportRoutes, AQueryAnswersTheTablesRowsOfItsAccountsAndDaysInTableOrder)
{
    for (const char* id : {"2", "3"})
        ASSERT_OK(call("/subaccount/change_funds", {{"id", id}, {"direction", "1"}, {"currency", "USD"},
                                                    {"allocatableFunds", "100"}, {"priorityFunds", ""},
                                                    {"initialInvestment", ""}, {"IsHistoryTotalFunds", "0"},
                                                    {"remark", ""}}));
    const std::string today = newestLog()["dateTime"].asString().substr(0, 10);
    struct Case {
        const char* path;
        const char* table;
        const char* id;
        const char* type;
        Fields dates;  // the date fields after the paged ones
    };
    const Case cases[] = {
        {"/report/query_deals", "reportDeals", "3", "1", {{"date", "2026-11-03"}}},
        {"/report/query_deals", "reportDeals", "1", "1", {{"date", ""}, {"startDate", "2026-11-03"}, {"endDate", "2026-11-04"}}},
        {"/report/query_orders", "reportOrders", "80030002", "2", {{"date", "2026-11-04"}, {"startDate", "2026-11-02"}, {"endDate", ""}}},
        {"/report/query_holds", "reportHolds", "1", "1", {{"date", "2026/11/05"}}},
        {"/report/query_funds", "reportFunds", "3", "1", {{"date", ""}, {"sort", ""}, {"sortOrder", ""}, {"startDate", "2026-11-04"}, {"endDate", ""}}},
        {"/report/query_change_cashs", "reportCashs", "1", "1", {{"startDate", ""}, {"endDate", ""}}},
        {"/report/query_change_cashs", "reportCashs", "3", "1", {{"startDate", "2026-11-03"}, {"endDate", today.c_str()}}},
        {"/report/query_net_worth", "reportWorth", "1", "1", {{"startDate", "2026-11-04"}, {"endDate", "2026-11-04"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.id + " " + c.dates.front().second);
        Fields fields {{"id", c.id}, {"type", c.type}, {"pageNum", "1"}, {"pageSize", "1000000"}};
        fields.insert(fields.end(), c.dates.begin(), c.dates.end());
        const Json::Value answer = call(c.path, fields);
        ASSERT_OK(answer);
        // The node's accounts are those its answer over every day holds.
        std::set<std::string> accounts;
        for (Fields::iterator date = fields.begin() + 4; date != fields.end(); ++date)
            if (date->first != "sort" && date->first != "sortOrder")
                date->second.clear();
        const Json::Value everyDay = call(c.path, fields);
        for (const auto& row : everyDay["result"]["list"])
            accounts.insert(row["account"].asString());
        std::string first;
        std::string last;
        for (const auto& [name, value] : c.dates) {
            if (value.empty() || name == "sort" || name == "sortOrder")
                continue;
            const std::string day = value.substr(0, 4) + "-" + value.substr(5, 2) + "-" + value.substr(8, 2);
            if (name != "endDate")
                first = std::max(first, day);
            if (name != "startDate")
                last = last.empty() ? day : std::min(last, day);
        }
        Json::Value expected(Json::arrayValue);
        server.server().withData([&](testserver::DemoData& data) {
            for (const Json::Value& row : testserver::reportTable(data, c.table)) {
                const std::string day = row["tradeDate"].asString();
                if (accounts.count(row["account"].asString()) && day >= first && (last.empty() || day <= last))
                    expected.append(row);
            }
            return 0;
        });
        EXPECT_GT(expected.size(), 0u);
        EXPECT_EQ(answer["result"]["list"], expected);
        EXPECT_EQ(answer["result"]["totalSize"].asUInt(), expected.size());
    }
}

TEST_F(ReportRoutes, Refusals)
{
    const std::string path = "/report/query_holds";
    EXPECT_CODE(call(path, reportFields(path, "1", "3")), testserver::kCodeBadFields);
    EXPECT_CODE(call(path, reportFields(path, "99", "1")), testserver::kCodeNotFound);
    EXPECT_CODE(call(path, reportFields(path, "80099999", "2")), testserver::kCodeNotFound);
    EXPECT_CODE(call(path, reportFields(path, "1", "1", "100", "2026-13-01")), testserver::kCodeBadFields);
    EXPECT_CODE(call(path, reportFields(path, "1", "1", "1000001")), testserver::kCodeBadFields);
    Fields zero = reportFields(path, "1", "1");
    zero.insert(zero.begin() + 2, {"account", "0"});  // left out for 0, never sent as 0
    EXPECT_CODE(call(path, zero), testserver::kCodeBadFields);
    Fields noMaster = reportFields("/report/query_net_worth", "1", "1");
    noMaster.insert(noMaster.begin() + 2, {"priId", "-1"});
    EXPECT_CODE(call("/report/query_net_worth", noMaster), testserver::kCodeBadFields);
    Fields late = reportFields(path, "1", "1");
    late.emplace_back("account", "80030001");  // "account" belongs before the page
    EXPECT_CODE(call(path, late), testserver::kCodeBadFields);
}

}  // namespace
