// Codes 73-84 and 90: report groups, report pages, exports and the operation log.
#include "api/RequestFamilies.h"
#include "api/ViewData.h"

namespace {

// Where the answer of one report code goes: the rows, and the total for a paged code
// (null for an export, which has none).
struct ReportCache {
    E_RequestCode code;
    Json::Value SessionData::*list;
    int SessionData::*total;
};

constexpr ReportCache kReportCaches[] = {
    {REQ_REPORT_QUERY_FUNDS, &SessionData::m_reportFunds, &SessionData::m_reportFundsTotal},
    {REQ_REPORT_QUERY_CHANGE_CASHS, &SessionData::m_reportCashs, &SessionData::m_reportCashsTotal},
    {REQ_REPORT_QUERY_DEALS, &SessionData::m_reportDeals, &SessionData::m_reportDealsTotal},
    {REQ_REPORT_QUERY_ORDERS, &SessionData::m_reportOrders, &SessionData::m_reportOrdersTotal},
    {REQ_REPORT_QUERY_NET_WORTH, &SessionData::m_reportWorth, &SessionData::m_reportWorthTotal},
    {REQ_REPORT_QUERY_HOLDS, &SessionData::m_reportHolds, &SessionData::m_reportHoldsTotal},
    {REQ_REPORT_QUERY_FUNDS_EXPORT, &SessionData::m_exportFunds, nullptr},
    {REQ_REPORT_QUERY_CHANGE_CASHS_EXPORT, &SessionData::m_exportCashs, nullptr},
    {REQ_REPORT_QUERY_DEALS_EXPORT, &SessionData::m_exportDeals, nullptr},
    {REQ_REPORT_QUERY_ORDERS_EXPORT, &SessionData::m_exportOrders, nullptr},
    {REQ_REPORT_QUERY_NET_WORTH_EXPORT, &SessionData::m_exportWorth, nullptr},
};

const ReportCache& CacheOf(E_RequestCode code)
{
    for (const ReportCache& cache : kReportCaches)
        if (cache.code == code)
            return cache;
    return kReportCaches[0];  // not reached: every caller names a code of the table
}

void EmptyReport(SessionData* session, const ReportCache& cache)
{
    if (!session)
        return;
    session->*cache.list = Json::Value();
    if (cache.total)
        session->*cache.total = 0;
}

// The rows of a good answer (null when "list" is absent) and, for a paged code, the total
// when "totalSize" is integral. The list is moved out of the answer: an export holds up to a
// million rows.
void FillReport(SessionData* session, const ReportCache& cache, CAnswer& answer)
{
    if (!session)
        return;
    if (cache.total)
        jsonread::ReadInt(answer.Result(), "totalSize", session->*cache.total);
    session->*cache.list = answer.TakeResultMember("list");
}

// The node of the group tree the query is about, and the account when one is chosen (0 is
// all accounts and leaves the field out).
CRequestBody& AppendScope(CRequestBody& body, int id, int type, const char* accountKey, int account,
                          int omittedAccount)
{
    body.Int("id", id).Int("type", type);
    if (account != omittedAccount)
        body.Int(accountKey, account);
    return body;
}

CRequestBody& AppendPage(CRequestBody& body, int pageNum, int pageSize)
{
    return body.Int("pageNum", pageNum).Int("pageSize", pageSize);
}

// The export variants ask for the whole list as one page.
CRequestBody& AppendWholeList(CRequestBody& body)
{
    return AppendPage(body, 1, 1000000);
}

// Deals, orders and positions: one day of one node, one page.
CRequestBody DayPageBody(CRequestBody body, const CString& date, int id, int type, int account, int pageNum,
                         int pageSize)
{
    AppendPage(AppendScope(body, id, type, "account", account, 0), pageNum, pageSize);
    body.Text("date", date);
    return body;
}

// Deals and orders exported: the whole list of a day or a date range.
CRequestBody DayExportBody(CRequestBody body, const CString& date, int id, int type, int account,
                           const CString& startDate, const CString& endDate)
{
    AppendWholeList(AppendScope(body, id, type, "account", account, 0));
    body.Text("date", date).Text("startDate", startDate).Text("endDate", endDate);
    return body;
}

// Cash changes and net worth exported: the whole list of a date range.
CRequestBody RangeExportBody(CRequestBody body, const CString& startDate, const CString& endDate, int id, int type,
                             int account)
{
    AppendWholeList(AppendScope(body, id, type, "account", account, 0));
    body.Text("startDate", startDate).Text("endDate", endDate);
    return body;
}

}  // namespace

void RegisterReportRequests(CParserTable& table)
{
    table.Add(REQ_REPORT_QUERY_GROUPS, &CViewData::ParseQueryReportGroups);
    table.Add(REQ_REPORT_QUERY_FUNDS, &CViewData::ParseQueryReportFunds);
    table.Add(REQ_REPORT_QUERY_CHANGE_CASHS, &CViewData::ParseQueryChangeCashs);
    table.Add(REQ_REPORT_QUERY_DEALS, &CViewData::ParseQueryDeals);
    table.Add(REQ_REPORT_QUERY_ORDERS, &CViewData::ParseQueryOrders);
    table.Add(REQ_REPORT_QUERY_NET_WORTH, &CViewData::ParseQueryNetWorth);
    table.Add(REQ_REPORT_QUERY_HOLDS, &CViewData::ParseQueryHolds);
    table.Add(REQ_REPORT_QUERY_FUNDS_EXPORT, &CViewData::ParseExportReportFunds);
    table.Add(REQ_REPORT_QUERY_CHANGE_CASHS_EXPORT, &CViewData::ParseExportChangeCashs);
    table.Add(REQ_REPORT_QUERY_DEALS_EXPORT, &CViewData::ParseExportDeals);
    table.Add(REQ_REPORT_QUERY_ORDERS_EXPORT, &CViewData::ParseExportOrders);
    table.Add(REQ_REPORT_QUERY_NET_WORTH_EXPORT, &CViewData::ParseExportNetWorth);
    table.Add(REQ_LOG_QUERY_OPERATE_LOGS, &CViewData::ParseQueryOperateLogs);
}

// ---- builders ----------------------------------------------------------------------------

void CViewData::RequestQueryReportGroups()
{
    Send(REQ_REPORT_QUERY_GROUPS, TokenBody());
}

void CViewData::RequestQueryReportFunds(CString date, CString sort, CString sortOrder, int id, int type, int account,
                                        int pageNum, int pageSize)
{
    CRequestBody body = TokenBody();
    AppendPage(AppendScope(body, id, type, "account", account, 0), pageNum, pageSize);
    body.Text("date", date).Text("sort", sort).Text("sortOrder", sortOrder);
    Send(REQ_REPORT_QUERY_FUNDS, body);
}

void CViewData::RequestQueryChangeCashs(CString startDate, CString endDate, int id, int type, int account,
                                        int pageNum, int pageSize)
{
    CRequestBody body = TokenBody();
    AppendPage(AppendScope(body, id, type, "account", account, 0), pageNum, pageSize);
    body.Text("startDate", startDate).Text("endDate", endDate);
    Send(REQ_REPORT_QUERY_CHANGE_CASHS, body);
}

void CViewData::RequestQueryDeals(CString date, int id, int type, int account, int pageNum, int pageSize)
{
    Send(REQ_REPORT_QUERY_DEALS, DayPageBody(TokenBody(), date, id, type, account, pageNum, pageSize));
}

void CViewData::RequestQueryOrders(CString date, int id, int type, int account, int pageNum, int pageSize)
{
    Send(REQ_REPORT_QUERY_ORDERS, DayPageBody(TokenBody(), date, id, type, account, pageNum, pageSize));
}

void CViewData::RequestQueryHolds(CString date, int id, int type, int account, int pageNum, int pageSize)
{
    Send(REQ_REPORT_QUERY_HOLDS, DayPageBody(TokenBody(), date, id, type, account, pageNum, pageSize));
}

// The page narrows net worth to a master account by its "priId"; -1 means none is chosen.
void CViewData::RequestQueryNetWorth(CString startDate, CString endDate, int id, int type, int priId, int pageNum,
                                     int pageSize)
{
    CRequestBody body = TokenBody();
    AppendPage(AppendScope(body, id, type, "priId", priId, -1), pageNum, pageSize);
    body.Text("startDate", startDate).Text("endDate", endDate);
    Send(REQ_REPORT_QUERY_NET_WORTH, body);
}

void CViewData::RequestExportReportFunds(CString date, CString sort, CString sortOrder, int id, int type,
                                         int account, CString startDate, CString endDate)
{
    CRequestBody body = TokenBody();
    AppendWholeList(AppendScope(body, id, type, "account", account, 0));
    body.Text("date", date).Text("sort", sort).Text("sortOrder", sortOrder);
    body.Text("startDate", startDate).Text("endDate", endDate);
    Send(REQ_REPORT_QUERY_FUNDS_EXPORT, body);
}

void CViewData::RequestExportChangeCashs(CString startDate, CString endDate, int id, int type, int account)
{
    Send(REQ_REPORT_QUERY_CHANGE_CASHS_EXPORT, RangeExportBody(TokenBody(), startDate, endDate, id, type, account));
}

void CViewData::RequestExportDeals(CString date, int id, int type, int account, CString startDate, CString endDate)
{
    Send(REQ_REPORT_QUERY_DEALS_EXPORT, DayExportBody(TokenBody(), date, id, type, account, startDate, endDate));
}

void CViewData::RequestExportOrders(CString date, int id, int type, int account, CString startDate, CString endDate)
{
    Send(REQ_REPORT_QUERY_ORDERS_EXPORT, DayExportBody(TokenBody(), date, id, type, account, startDate, endDate));
}

void CViewData::RequestExportNetWorth(CString startDate, CString endDate, int id, int type, int account)
{
    Send(REQ_REPORT_QUERY_NET_WORTH_EXPORT, RangeExportBody(TokenBody(), startDate, endDate, id, type, account));
}

void CViewData::RequestQueryOperateLogs(const LogQuery& query)
{
    CRequestBody body = TokenBody();
    body.Text("startTime", query.startTime).Text("endTime", query.endTime);
    body.Text("manager", query.manager).Text("keyWord", query.keyWord);
    body.Flag("groupBool", query.groupBool).Flag("subAccountBool", query.subAccountBool);
    body.Flag("manageBool", query.manageBool).Flag("riskRuleBool", query.riskRuleBool);
    body.Flag("feeBool", query.feeBool).Flag("marginBool", query.marginBool);
    body.Flag("changeFundsBool", query.changeFundsBool).Flag("riskBool", query.riskBool);
    body.Flag("modifyHoldBool", query.modifyHoldBool).Flag("modifyRateBool", query.modifyRateBool);
    AppendPage(body, query.pageNum, query.pageSize);
    Send(REQ_LOG_QUERY_OPERATE_LOGS, body);
}

// ---- parsers -----------------------------------------------------------------------------

void CViewData::ParseQueryReportGroups(bool ok, const wchar_t*, CAnswer& answer)
{
    if (!m_pLeftView.IsRegistered())
        return;
    const int value = ok && answer.HasCode() ? answer.Code() : 1;
    bool stored = false;
    if (value == 0) {
        auto lock = LockCache();
        if (m_pSession && jsonread::Has(answer.Result(), "groups")) {
            m_pSession->m_reportGroups = answer.TakeResultMember("groups");
            stored = true;
        }
    }
    NotifyTreeAnswer(REQ_REPORT_QUERY_GROUPS, value, stored);
}

namespace {

// Paged reports (74-78) and exports (80-84): every answer first empties the code's cache, a
// good one fills it, and the page gets a RequestResult whatever the outcome.
void ParseReportList(CViewData& view, E_RequestCode code, bool ok, const wchar_t* message, CAnswer& answer)
{
    const ReportCache& cache = CacheOf(code);
    view.RunResultParser(
        code, ok, message, answer, [&] { EmptyReport(view.m_pSession.get(), cache); },
        [&](CAnswer& good) { FillReport(view.m_pSession.get(), cache, good); });
}

}  // namespace

void CViewData::ParseQueryReportFunds(bool ok, const wchar_t* message, CAnswer& answer)
{
    ParseReportList(*this, REQ_REPORT_QUERY_FUNDS, ok, message, answer);
}

void CViewData::ParseQueryChangeCashs(bool ok, const wchar_t* message, CAnswer& answer)
{
    ParseReportList(*this, REQ_REPORT_QUERY_CHANGE_CASHS, ok, message, answer);
}

void CViewData::ParseQueryDeals(bool ok, const wchar_t* message, CAnswer& answer)
{
    ParseReportList(*this, REQ_REPORT_QUERY_DEALS, ok, message, answer);
}

void CViewData::ParseQueryOrders(bool ok, const wchar_t* message, CAnswer& answer)
{
    ParseReportList(*this, REQ_REPORT_QUERY_ORDERS, ok, message, answer);
}

void CViewData::ParseQueryNetWorth(bool ok, const wchar_t* message, CAnswer& answer)
{
    ParseReportList(*this, REQ_REPORT_QUERY_NET_WORTH, ok, message, answer);
}

void CViewData::ParseExportReportFunds(bool ok, const wchar_t* message, CAnswer& answer)
{
    ParseReportList(*this, REQ_REPORT_QUERY_FUNDS_EXPORT, ok, message, answer);
}

void CViewData::ParseExportChangeCashs(bool ok, const wchar_t* message, CAnswer& answer)
{
    ParseReportList(*this, REQ_REPORT_QUERY_CHANGE_CASHS_EXPORT, ok, message, answer);
}

void CViewData::ParseExportDeals(bool ok, const wchar_t* message, CAnswer& answer)
{
    ParseReportList(*this, REQ_REPORT_QUERY_DEALS_EXPORT, ok, message, answer);
}

void CViewData::ParseExportOrders(bool ok, const wchar_t* message, CAnswer& answer)
{
    ParseReportList(*this, REQ_REPORT_QUERY_ORDERS_EXPORT, ok, message, answer);
}

void CViewData::ParseExportNetWorth(bool ok, const wchar_t* message, CAnswer& answer)
{
    ParseReportList(*this, REQ_REPORT_QUERY_NET_WORTH_EXPORT, ok, message, answer);
}

// Positions: the page is told only of a good answer (lParam 0), whose rows and total are in
// the cache; any failure leaves the cache empty and posts nothing.
void CViewData::ParseQueryHolds(bool ok, const wchar_t*, CAnswer& answer)
{
    const ReportCache& cache = CacheOf(REQ_REPORT_QUERY_HOLDS);
    RunCacheOnlyParser(
        REQ_REPORT_QUERY_HOLDS, ok, answer, [&] { EmptyReport(m_pSession.get(), cache); },
        [&](CAnswer& good) {
            FillReport(m_pSession.get(), cache, good);
            return true;
        });
}

void CViewData::ParseQueryOperateLogs(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(
        REQ_LOG_QUERY_OPERATE_LOGS, ok, message, answer, [this] { m_operateLogs.clear(); },
        [this](CAnswer& good) {
            const Json::Value& result = good.Result();
            if (!jsonread::Has(result, "list"))
                return;
            const int totalSize = jsonread::IntOr(result, "totalSize");
            const jsonread::Elements rows(jsonread::Member(result, "list"));
            m_operateLogs.reserve(rows.size());
            for (const Json::Value& row : rows) {
                OperateLogEntry entry;
                jsonread::ReadInt(row, "id", entry.id);
                jsonread::ReadText(row, "operator", entry.operatorName);
                jsonread::ReadText(row, "operate", entry.operate);
                jsonread::ReadText(row, "remark", entry.remark);
                jsonread::ReadText(row, "dateTime", entry.dateTime);
                jsonread::ReadText(row, "ip", entry.ip);
                jsonread::ReadText(row, "macAddr", entry.macAddr);
                entry.totalSize = totalSize;
                m_operateLogs.push_back(std::move(entry));
            }
        });
}
