// The reports: funds, cash changes, deals, orders, net worth and positions, each one page at a
// time or (the same paths with page 1 of 1000000 rows) whole for export, narrowed to a node of
// the report tree ("id" and "type": 1 a group, 2 a sub-account) and an account.
#include <algorithm>
#include <set>

#include "calendar.h"
#include "demo_data.h"
#include "families.h"
#include "handler_support.h"
#include "report_tables.h"
#include "report_selection.h"
#include "routes.h"

namespace testserver {
namespace {

// One report path: its table, the date fields it filters by, and the fields it takes.
struct ReportQuery {
    const char* path;
    const char* table;
    std::vector<std::string> fields;
};

const std::vector<ReportQuery>& reportQueries()
{
    // "date" picks one trade day; "startDate" and "endDate" a range. The export variants send
    // the range fields after the paged ones, so they are optional here.
    static const std::vector<ReportQuery> queries = {
        {"/report/query_funds", "reportFunds",
         {"id", "type", "account?", "pageNum", "pageSize", "date", "sort", "sortOrder", "startDate?", "endDate?"}},
        {"/report/query_change_cashs", "reportCashs",
         {"id", "type", "account?", "pageNum", "pageSize", "startDate", "endDate"}},
        {"/report/query_deals", "reportDeals",
         {"id", "type", "account?", "pageNum", "pageSize", "date", "startDate?", "endDate?"}},
        {"/report/query_orders", "reportOrders",
         {"id", "type", "account?", "pageNum", "pageSize", "date", "startDate?", "endDate?"}},
        {"/report/query_net_worth", "reportWorth",
         {"id", "type", "priId?", "account?", "pageNum", "pageSize", "startDate", "endDate"}},
        {"/report/query_holds", "reportHolds", {"id", "type", "account?", "pageNum", "pageSize", "date"}},
    };
    return queries;
}

// A date field: empty, or a date in one of the accepted forms, as "YYYY-MM-DD".
std::string readDate(FieldReader& in, const char* name)
{
    const std::string text = in.text(name);
    long day = 0;
    if (text.empty())
        return text;
    if (!parseDate(text, day)) {
        in.fail(name, "is not a date: \"" + text + "\"");
        return std::string();
    }
    return formatDate(day);
}

// The funds page sends the label of its sort choice; each names a column, the last the sum
// of two.
const std::pair<const char*, std::vector<const char*>> kFundsSortLabels[] = {
    {"账号", {"account"}},          {"交易日", {"tradeDate"}},           {"权益", {"rights"}},
    {"可用资金", {"allocatableFunds"}}, {"保证金", {"marginFunds"}},     {"手续费", {"totalFees"}},
    {"持仓浮动盈亏", {"holdFloatEarn"}}, {"持仓盯市盈亏", {"holdMarkerEarn"}}, {"平仓浮动盈亏", {"closeFloatEarn"}},
    {"平仓盯市盈亏", {"closeMarkerEarn"}}, {"入金", {"cashIn"}},          {"出金", {"cashOut"}},
    {"风险度", {"riskPer"}},        {"总浮动盈亏", {"holdFloatEarn", "closeFloatEarn"}},
};

Json::Value sortValue(const Json::Value& row, const std::vector<const char*>& columns)
{
    if (columns.size() == 1)
        return row[columns[0]];
    double sum = 0;
    for (const char* column : columns)
        sum += row[column].asDouble();
    return sum;
}

// An empty label keeps the table's order.
Answer sortRows(FieldReader& in, std::vector<const ReportRow*>& rows)
{
    const std::string label = in.text("sort");
    const std::string order = in.text("sortOrder");
    if (order != "" && order != "asc" && order != "desc")
        in.fail("sortOrder", "is neither \"asc\" nor \"desc\"");
    const std::vector<const char*>* columns = nullptr;
    for (const auto& entry : kFundsSortLabels)
        if (label == entry.first)
            columns = &entry.second;
    if (!label.empty() && !columns)
        in.fail("sort", "is not a sort choice of the funds page: \"" + label + "\"");
    if (!in.ok())
        return in.refusal();
    if (!columns)
        return Answer::ok();
    std::vector<std::pair<Json::Value, const ReportRow*>> keyed;
    for (const ReportRow* row : rows)
        keyed.emplace_back(sortValue(row->value(), *columns), row);
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        return order == "desc" ? b.first < a.first : a.first < b.first;
    });
    for (size_t at = 0; at < keyed.size(); ++at)
        rows[at] = keyed[at].second;
    return Answer::ok();
}

Answer answerReport(RequestContext& context, const ReportQuery& query)
{
    FieldReader in(context);
    const long long id = in.integer("id");
    const long long type = in.integer("type", 1, 2);
    // The console leaves "account" out for 0 and "priId" for -1; sent, they must name one.
    const long long account = in.has("account") ? in.integer("account", 1) : 0;
    const long long masterId = in.has("priId") ? in.integer("priId", 0) : -1;
    const PageRequest page = in.page();
    const std::string date = in.has("date") ? readDate(in, "date") : std::string();
    const std::string startDate = readDate(in, "startDate");
    const std::string endDate = readDate(in, "endDate");
    if (!in.ok())
        return in.refusal();

    const bool byMaster = std::string(query.table) == "reportWorth";
    std::set<std::string> accounts;
    if (const Answer node = selectAccounts(context.data, id, type, byMaster, accounts); node.code != 0)
        return node;
    if (account != 0) {
        const std::string chosen = std::to_string(account);
        accounts = accounts.count(chosen) ? std::set<std::string> {chosen} : std::set<std::string>();
    }
    // "date" is the range of one day within the other bounds.
    const std::string firstDay = std::max(date, startDate);
    const std::string lastDay = date.empty() || (!endDate.empty() && endDate < date) ? endDate : date;
    std::vector<const ReportRow*> rows = reportTable(context.data, query.table).select(accounts, firstDay, lastDay);
    if (masterId >= 0)
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [masterId](const ReportRow* row) { return row->value()["priId"].asLargestInt() != masterId; }),
                   rows.end());
    if (in.has("sort"))
        if (const Answer sorted = sortRows(in, rows); sorted.code != 0)
            return sorted;
    return pageAnswer(rows, page);
}

}  // namespace

void addReportRoutes(Routes& routes)
{
    for (const ReportQuery& query : reportQueries())
        routes.add({query.path, query.fields, [&query](RequestContext& context) { return answerReport(context, query); }});
}

}  // namespace testserver
