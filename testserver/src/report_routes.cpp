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

// Funds rows sort by any of their keys; an empty key keeps the table's order.
Answer sortRows(FieldReader& in, std::vector<const Json::Value*>& rows)
{
    const std::string key = in.text("sort");
    const std::string order = in.text("sortOrder");
    if (order != "" && order != "asc" && order != "desc")
        in.fail("sortOrder", "is neither \"asc\" nor \"desc\"");
    if (!key.empty() && !rows.empty() && !rows.front()->isMember(key))
        in.fail("sort", "names no column: \"" + key + "\"");
    if (!in.ok())
        return in.refusal();
    if (!key.empty())
        std::stable_sort(rows.begin(), rows.end(), [&](const Json::Value* a, const Json::Value* b) {
            return order == "desc" ? (*b)[key] < (*a)[key] : (*a)[key] < (*b)[key];
        });
    return Answer::ok();
}

Answer answerReport(RequestContext& context, const ReportQuery& query)
{
    FieldReader in(context);
    const long long id = in.integer("id");
    const long long type = in.integer("type", 1, 2);
    const long long account = in.has("account") ? in.integer("account") : 0;
    const long long masterId = in.has("priId") ? in.integer("priId") : -1;
    long long pageNum = 0;
    long long pageSize = 0;
    in.page(pageNum, pageSize);
    const std::string date = in.has("date") ? readDate(in, "date") : std::string();
    const std::string startDate = readDate(in, "startDate");
    const std::string endDate = readDate(in, "endDate");
    if (!in.ok())
        return in.refusal();

    const bool byMaster = std::string(query.table) == "reportWorth";
    std::set<std::string> accounts;
    if (const Answer node = selectAccounts(context.data, id, type, byMaster, accounts); node.code != 0)
        return node;
    std::vector<const Json::Value*> rows;
    for (const auto& row : reportTable(context.data, query.table)) {
        const std::string owner = row["account"].asString();
        const std::string day = textOf(row, "tradeDate");
        if (!accounts.count(owner) || (account != 0 && owner != std::to_string(account))
            || (masterId >= 0 && row["priId"].asLargestInt() != masterId) || (!date.empty() && day != date)
            || (!startDate.empty() && day < startDate) || (!endDate.empty() && day > endDate))
            continue;
        rows.push_back(&row);
    }
    if (in.has("sort"))
        if (const Answer sorted = sortRows(in, rows); sorted.code != 0)
            return sorted;
    return Answer::ok(pageOf(rows, pageNum, pageSize));
}

}  // namespace

void addReportRoutes(Routes& routes)
{
    for (const ReportQuery& query : reportQueries())
        routes.add({query.path, query.fields, [&query](RequestContext& context) { return answerReport(context, query); }});
}

}  // namespace testserver
