// Codes 73-84 and 90: report groups, report pages, exports and the operation log.
#include "AnswerShapes.h"
#include "api/RequestFamilies.h"
#include "api/ViewData.h"

namespace {

// The node of the group tree the query is about, and the account when one is chosen (0 is
// all accounts and leaves the field out).
CRequestBody& AppendScope(CRequestBody& body, int id, int type, const char* accountKey, int account,
                          int omittedAccount)
{
    // The id and type are sent whatever their values; only the account can be left out.
    body.Int("id", id).Int("type", type);
    // The value that means "none chosen" comes from the caller because it differs. With 0 as that
    // value, account 0 is dropped and account 7 is sent; net worth passes -1, so there a 0 would
    // be sent.
    if (account != omittedAccount)
        body.Int(accountKey, account);
    // Returning the caller's own body lets AppendPage or AppendWholeList wrap this call directly.
    return body;
}

// Changes the caller's body in place and returns it. The page number and size go out as given,
// with no range check.
CRequestBody& AppendPage(CRequestBody& body, int pageNum, int pageSize)
{
    return body.Int("pageNum", pageNum).Int("pageSize", pageSize);
}

// The export variants ask for the whole list as one page.
CRequestBody& AppendWholeList(CRequestBody& body)
{
    // Page 1 with a size of 1000000 makes a million rows the most an export asks for.
    return AppendPage(body, 1, 1000000);
}

// Deals, orders and positions: one day of one node, one page.
CRequestBody DayPageBody(CRequestBody body, const CString& date, int id, int type, int account, int pageNum,
                         int pageSize)
{
    // The inner call runs first, so the fields go in as id, type, account if chosen, pageNum,
    // pageSize, and then date. The returned references can be dropped because both calls work on
    // this function's own copy.
    AppendPage(AppendScope(body, id, type, "account", account, 0), pageNum, pageSize);
    body.Text("date", date);
    return body;
}

// Deals and orders exported: the whole list of a day or a date range.
CRequestBody DayExportBody(CRequestBody body, const CString& date, int id, int type, int account,
                           const CString& startDate, const CString& endDate)
{
    AppendWholeList(AppendScope(body, id, type, "account", account, 0));
    // All three dates are sent each time. Nothing here chooses between a day and a range, so the
    // caller decides by what it puts in them.
    body.Text("date", date).Text("startDate", startDate).Text("endDate", endDate);
    return body;
}

// Cash changes and net worth exported: the whole list of a date range.
CRequestBody RangeExportBody(CRequestBody body, const CString& startDate, const CString& endDate, int id, int type,
                             int account)
{
    // The same scope and paging as the day export, but no "date" field is sent.
    AppendWholeList(AppendScope(body, id, type, "account", account, 0));
    body.Text("startDate", startDate).Text("endDate", endDate);
    return body;
}

// An export as jsoncpp reads it: the cache emptied first, and on success the answer's "list"
// kept (null when absent) with its "totalSize".
void ParseExportList(CViewData& view, E_RequestCode code, bool ok, const wchar_t* message, CAnswer& answer,
                     wholelist::CListRows SessionData::*cache)
{
    // The two steps and the cache address go to the shared result parser: the first step empties,
    // the second fills from a good answer.
    view.RunResultParser(
        code, ok, message, answer,
        [&] {
            // Without a session there is no cache to empty. The member pointer is applied to the
            // raw pointer from get(), since standard smart pointers have no ->* of their own.
            if (view.m_pSession)
                view.m_pSession.get()->*cache = wholelist::CListRows();
        },
        [&](CAnswer& good) {
            // A good answer without "list" stops here and leaves the cache as the first step
            // emptied it.
            if (!view.m_pSession || !jsonread::Has(good.Result(), "list"))
                return;
            // Stays -1 when no whole-number "totalSize" is read, the same mark ReadExportList
            // uses, so both ways of reading give the rows an equal total.
            int total = -1;
            ReadIntegral(good.Result(), "totalSize", total);
            view.m_pSession.get()->*cache = wholelist::CListRows::FromTree(good.TakeResultMember("list"), total);
        },
        view.m_pSession ? &(view.m_pSession.get()->*cache) : nullptr);
}

// The same in one pass (WholeList.h): every field of every row is read, then the opened
// answer itself is kept for the writer. False, touching nothing, when simdjson cannot read
// the text whole; ParseExportList then decides as it always did.
template <E_RequestCode code, wholelist::CListRows SessionData::*cache>
bool ReadExportList(CViewData& view, wholelist::CPlainText& text)
{
    // Nothing is built from the rows while they are walked, since the text itself is kept, so this
    // step just lets the walk go on.
    const auto walked = [](const wholelist::ListHead&) { return true; };
    return RunOnePassReader(view, code, text, true, walked, [&](const wholelist::ListHead& head, int resultCode) {
        // With no session there is nowhere to keep the list, and no fill is recorded either.
        if (!view.m_pSession)
            return;
        wholelist::CListRows& kept = view.m_pSession.get()->*cache;
        // Emptied for every result code, as in ParseExportList, so a refused export does not leave
        // the rows of an earlier one to be written out.
        kept = wholelist::CListRows();
        // All three conditions are needed to keep rows: a result code of 0, a "list" in the
        // answer, and a list that is not null. Otherwise the cache stays empty.
        if (resultCode == 0 && head.hasList && !head.listIsNull) {
            const int total = head.totalIsIntegral ? head.totalIntegral : -1;
            // The text moves into the cache together with the head and rows found in it, so it
            // must not be read through this reader afterwards. It is moved only in this branch.
            kept = wholelist::CListRows::Keep(wholelist::KeptList{std::move(text), head, head.rows}, total);
        }
        // Stands outside the condition on purpose: an emptied cache is recorded as well as a
        // filled one.
        view.RecordFill(&kept);
    });
}

// The members of an operation-log row ("operator" is a C++ keyword).
const T_RecordField<OperateLogEntry> kOperateLogFields[] = {
    {"id", nullptr, &OperateLogEntry::id},
    {"operator", &OperateLogEntry::operatorName, nullptr},
    {"operate", &OperateLogEntry::operate, nullptr},
    {"remark", &OperateLogEntry::remark, nullptr},
    {"dateTime", &OperateLogEntry::dateTime, nullptr},
    {"ip", &OperateLogEntry::ip, nullptr},
    {"macAddr", &OperateLogEntry::macAddr, nullptr},
};
// Taken from the field table, so a member added there is also among the keys both log readers use.
// The table has to stand above this line.
const std::vector<const char*> kOperateLogKeys = FieldKeys(kOperateLogFields);

// Builds one log row for both readers, so an entry comes out the same whichever read the answer.
// Each entry also carries the list's total: 20 rows of a log of 345 all hold 345.
OperateLogEntry ReadOperateLogEntry(const wholelist::CRow& row, int totalSize)
{
    OperateLogEntry entry;
    ReadFields(row, kOperateLogFields, entry);
    entry.totalSize = totalSize;
    return entry;
}

// Reads the log rows straight into m_operateLogs, using the same keys and row builder as
// ParseQueryOperateLogs.
bool ReadOperateLogsInOnePass(CViewData& view, wholelist::CPlainText& text)
{
    return ReadListRowsInOnePass(view, REQ_LOG_QUERY_OPERATE_LOGS, text, kOperateLogKeys, view.m_operateLogs,
                                 [](const wholelist::CRow& row, const wholelist::ListHead& head) {
                                     // The total comes from the list's head, not from the row,
                                     // which has no such field in kOperateLogFields.
                                     return ReadOperateLogEntry(row, head.totalInt);
                                 });
}

}  // namespace

// Every code here gets an ordinary parser, and the operation log and the five exports get a
// whole-list reader as well. The ordinary parser must stay registered for those codes, because the
// reader may return false and leave the answer to it.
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
    table.AddWholeList(REQ_LOG_QUERY_OPERATE_LOGS, ReadOperateLogsInOnePass);
    // The code and the cache are template arguments because the table takes a reader that is given
    // only the view and the text. Each pair must match the one in the export's Parse method;
    // otherwise the rows would land in a different cache depending on how the answer was read.
    table.AddWholeList(REQ_REPORT_QUERY_FUNDS_EXPORT,
                       ReadExportList<REQ_REPORT_QUERY_FUNDS_EXPORT, &SessionData::m_exportFunds>);
    table.AddWholeList(REQ_REPORT_QUERY_CHANGE_CASHS_EXPORT,
                       ReadExportList<REQ_REPORT_QUERY_CHANGE_CASHS_EXPORT, &SessionData::m_exportCashs>);
    table.AddWholeList(REQ_REPORT_QUERY_DEALS_EXPORT,
                       ReadExportList<REQ_REPORT_QUERY_DEALS_EXPORT, &SessionData::m_exportDeals>);
    table.AddWholeList(REQ_REPORT_QUERY_ORDERS_EXPORT,
                       ReadExportList<REQ_REPORT_QUERY_ORDERS_EXPORT, &SessionData::m_exportOrders>);
    table.AddWholeList(REQ_REPORT_QUERY_NET_WORTH_EXPORT,
                       ReadExportList<REQ_REPORT_QUERY_NET_WORTH_EXPORT, &SessionData::m_exportWorth>);
}

// ---- builders ----------------------------------------------------------------------------

RequestTicket CViewData::RequestQueryReportGroups()
{
    // Sends no scope or page: the query is for the whole tree, whose nodes supply the id and type
    // of the other report queries.
    return Send(REQ_REPORT_QUERY_GROUPS, TokenBody());
}

RequestTicket CViewData::RequestQueryReportFunds(CString date, CString sort, CString sortOrder, int id, int type, int account,
                                        int pageNum, int pageSize)
{
    // A named body is needed because the Append helpers take a non-const reference, which the
    // temporary from TokenBody() cannot bind to.
    CRequestBody body = TokenBody();
    AppendPage(AppendScope(body, id, type, "account", account, 0), pageNum, pageSize);
    // Sorting is sent with the query, so it is not limited to the rows of one page.
    body.Text("date", date).Text("sort", sort).Text("sortOrder", sortOrder);
    return Send(REQ_REPORT_QUERY_FUNDS, body);
}

RequestTicket CViewData::RequestQueryChangeCashs(CString startDate, CString endDate, int id, int type, int account,
                                        int pageNum, int pageSize)
{
    CRequestBody body = TokenBody();
    AppendPage(AppendScope(body, id, type, "account", account, 0), pageNum, pageSize);
    // Cash changes cover a range of dates, so DayPageBody, which sends a single "date", does not
    // fit.
    body.Text("startDate", startDate).Text("endDate", endDate);
    return Send(REQ_REPORT_QUERY_CHANGE_CASHS, body);
}

RequestTicket CViewData::RequestQueryDeals(CString date, int id, int type, int account, int pageNum, int pageSize)
{
    // DayPageBody takes its body by value, so the temporary can be passed straight in. Deals,
    // orders and positions differ only in their code.
    return Send(REQ_REPORT_QUERY_DEALS, DayPageBody(TokenBody(), date, id, type, account, pageNum, pageSize));
}

RequestTicket CViewData::RequestQueryOrders(CString date, int id, int type, int account, int pageNum, int pageSize)
{
    return Send(REQ_REPORT_QUERY_ORDERS, DayPageBody(TokenBody(), date, id, type, account, pageNum, pageSize));
}

RequestTicket CViewData::RequestQueryHolds(CString date, int id, int type, int account, int pageNum, int pageSize)
{
    return Send(REQ_REPORT_QUERY_HOLDS, DayPageBody(TokenBody(), date, id, type, account, pageNum, pageSize));
}

// The page narrows net worth to a master account by its "priId"; -1 means none is chosen.
RequestTicket CViewData::RequestQueryNetWorth(CString startDate, CString endDate, int id, int type, int priId, int pageNum,
                                     int pageSize)
{
    CRequestBody body = TokenBody();
    // The last argument is -1, not 0 as in the other reports, so a "priId" of 0 is sent as a real
    // choice.
    AppendPage(AppendScope(body, id, type, "priId", priId, -1), pageNum, pageSize);
    body.Text("startDate", startDate).Text("endDate", endDate);
    return Send(REQ_REPORT_QUERY_NET_WORTH, body);
}

RequestTicket CViewData::RequestExportReportFunds(CString date, CString sort, CString sortOrder, int id, int type,
                                         int account, CString startDate, CString endDate)
{
    // Built by hand because neither export helper has the sort fields: this one sends date, sort
    // and sortOrder as well as both ends of the range.
    CRequestBody body = TokenBody();
    AppendWholeList(AppendScope(body, id, type, "account", account, 0));
    body.Text("date", date).Text("sort", sort).Text("sortOrder", sortOrder);
    body.Text("startDate", startDate).Text("endDate", endDate);
    return Send(REQ_REPORT_QUERY_FUNDS_EXPORT, body);
}

RequestTicket CViewData::RequestExportChangeCashs(CString startDate, CString endDate, int id, int type, int account)
{
    // Takes the range before the scope, while the deal and order exports take the date first and
    // the range last. The neighbouring dates are all CString, so a swapped pair would still
    // compile.
    return Send(REQ_REPORT_QUERY_CHANGE_CASHS_EXPORT, RangeExportBody(TokenBody(), startDate, endDate, id, type, account));
}

RequestTicket CViewData::RequestExportDeals(CString date, int id, int type, int account, CString startDate, CString endDate)
{
    return Send(REQ_REPORT_QUERY_DEALS_EXPORT, DayExportBody(TokenBody(), date, id, type, account, startDate, endDate));
}

RequestTicket CViewData::RequestExportOrders(CString date, int id, int type, int account, CString startDate, CString endDate)
{
    return Send(REQ_REPORT_QUERY_ORDERS_EXPORT, DayExportBody(TokenBody(), date, id, type, account, startDate, endDate));
}

RequestTicket CViewData::RequestExportNetWorth(CString startDate, CString endDate, int id, int type, int account)
{
    // The export narrows by "account", where 0 means all, unlike the paged query with its "priId"
    // and -1. A -1 passed here would be sent as an account.
    return Send(REQ_REPORT_QUERY_NET_WORTH_EXPORT, RangeExportBody(TokenBody(), startDate, endDate, id, type, account));
}

RequestTicket CViewData::RequestQueryOperateLogs(const LogQuery& query)
{
    // The log is not tied to a node of the group tree, so there is no scope; times, manager and
    // key word narrow it instead.
    CRequestBody body = TokenBody();
    body.Text("startTime", query.startTime).Text("endTime", query.endTime);
    body.Text("manager", query.manager).Text("keyWord", query.keyWord);
    // Every flag is sent, whether set or not, so the server gets all ten each time.
    body.Flag("groupBool", query.groupBool).Flag("subAccountBool", query.subAccountBool);
    body.Flag("manageBool", query.manageBool).Flag("riskRuleBool", query.riskRuleBool);
    body.Flag("feeBool", query.feeBool).Flag("marginBool", query.marginBool);
    body.Flag("changeFundsBool", query.changeFundsBool).Flag("riskBool", query.riskBool);
    body.Flag("modifyHoldBool", query.modifyHoldBool).Flag("modifyRateBool", query.modifyRateBool);
    AppendPage(body, query.pageNum, query.pageSize);
    return Send(REQ_LOG_QUERY_OPERATE_LOGS, body);
}

// ---- parsers -----------------------------------------------------------------------------

void CViewData::ParseQueryReportGroups(bool ok, const wchar_t*, CAnswer& answer)
{
    // EmptyTree is the choice for an answer with missing groups, where the group page's own tree
    // passes KeepTree. The two trees have separate caches.
    ParseGroupTreeAnswer(*this, REQ_REPORT_QUERY_GROUPS, ok, answer, &SessionData::m_reportGroups,
                         E_MissingGroups::EmptyTree);
}

// Paged reports (74-78) and whole-list exports (80-84): every answer first empties the code's
// cache, a good one fills it, and the page gets a RequestResult whatever the outcome. An
// export (up to a million rows) is read in one pass where simdjson reads it whole.

void CViewData::ParseQueryReportFunds(bool ok, const wchar_t* message, CAnswer& answer)
{
    // Rows and total must be members of the same report; the compiler would not notice the total
    // of another one.
    ParseListWithResult(*this, REQ_REPORT_QUERY_FUNDS, ok, message, answer,
                        {&SessionData::m_reportFunds, &SessionData::m_reportFundsTotal});
}

void CViewData::ParseQueryChangeCashs(bool ok, const wchar_t* message, CAnswer& answer)
{
    ParseListWithResult(*this, REQ_REPORT_QUERY_CHANGE_CASHS, ok, message, answer,
                        {&SessionData::m_reportCashs, &SessionData::m_reportCashsTotal});
}

void CViewData::ParseQueryDeals(bool ok, const wchar_t* message, CAnswer& answer)
{
    ParseListWithResult(*this, REQ_REPORT_QUERY_DEALS, ok, message, answer,
                        {&SessionData::m_reportDeals, &SessionData::m_reportDealsTotal});
}

void CViewData::ParseQueryOrders(bool ok, const wchar_t* message, CAnswer& answer)
{
    ParseListWithResult(*this, REQ_REPORT_QUERY_ORDERS, ok, message, answer,
                        {&SessionData::m_reportOrders, &SessionData::m_reportOrdersTotal});
}

void CViewData::ParseQueryNetWorth(bool ok, const wchar_t* message, CAnswer& answer)
{
    ParseListWithResult(*this, REQ_REPORT_QUERY_NET_WORTH, ok, message, answer,
                        {&SessionData::m_reportWorth, &SessionData::m_reportWorthTotal});
}

void CViewData::ParseExportReportFunds(bool ok, const wchar_t* message, CAnswer& answer)
{
    // The export has its own cache beside m_reportFunds, so exporting does not disturb the page on
    // show. This path runs when ReadExportList has not read the answer.
    ParseExportList(*this, REQ_REPORT_QUERY_FUNDS_EXPORT, ok, message, answer, &SessionData::m_exportFunds);
}

void CViewData::ParseExportChangeCashs(bool ok, const wchar_t* message, CAnswer& answer)
{
    ParseExportList(*this, REQ_REPORT_QUERY_CHANGE_CASHS_EXPORT, ok, message, answer, &SessionData::m_exportCashs);
}

void CViewData::ParseExportDeals(bool ok, const wchar_t* message, CAnswer& answer)
{
    ParseExportList(*this, REQ_REPORT_QUERY_DEALS_EXPORT, ok, message, answer, &SessionData::m_exportDeals);
}

void CViewData::ParseExportOrders(bool ok, const wchar_t* message, CAnswer& answer)
{
    ParseExportList(*this, REQ_REPORT_QUERY_ORDERS_EXPORT, ok, message, answer, &SessionData::m_exportOrders);
}

void CViewData::ParseExportNetWorth(bool ok, const wchar_t* message, CAnswer& answer)
{
    ParseExportList(*this, REQ_REPORT_QUERY_NET_WORTH_EXPORT, ok, message, answer, &SessionData::m_exportWorth);
}

// Positions: the shape of the paged reports. A failure empties the cache and is told with
// the record, so the page never shows another day's positions as the answer, nor changes them.
void CViewData::ParseQueryHolds(bool ok, const wchar_t* message, CAnswer& answer)
{
    ParseListWithResult(*this, REQ_REPORT_QUERY_HOLDS, ok, message, answer,
                        {&SessionData::m_reportHolds, &SessionData::m_reportHoldsTotal});
}

// Serves answers the one-pass reader did not take. The rows are kept in the view itself, not in
// the session data, so no session check is needed. The clear step comes first because rows are
// appended; without it a second query would add its page to the previous one.
void CViewData::ParseQueryOperateLogs(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(
        REQ_LOG_QUERY_OPERATE_LOGS, ok, message, answer, [this] { m_operateLogs.clear(); },
        [this](CAnswer& good) { AppendListRows(good.Result(), m_operateLogs, kOperateLogKeys, ReadOperateLogEntry); },
        &m_operateLogs);
}
