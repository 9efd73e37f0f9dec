// Codes 85-89 and 91: allocatable accounts of a group, position change, statements, the
// batch statement export and the current operation log.
#include <algorithm>
#include <cwchar>
#include <set>
#include <utility>

#include "AnswerShapes.h"
#include "api/RequestFamilies.h"
#include "api/ViewData.h"
#include "codepage.h"
#include "log/ExportFile.h"
#include "reports/core/StatementCsv.h"
#include "reports/core/StatementText.h"

void RegisterStatementRequests(CParserTable& table)
{
    table.Add(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS_TYPE1, &CViewData::ParseQueryAllocatableAccountsType1);
    table.Add(REQ_REPORT_MODIFY_HOLD, &CViewData::ParseModifyHold);
    table.Add(REQ_REPORT_QUERY_FINAL_DATA, &CViewData::ParseQueryFinalData);
    table.Add(REQ_REPORT_QUERY_TRADE_DAYS, &CViewData::ParseQueryTradeDays);
    table.Add(REQ_REPORT_QUERY_FINAL_DATA_EXPORT, &CViewData::ParseExportFinalData);
    table.Add(REQ_LOG_QUERY_CURRENT_LOGS, &CViewData::ParseQueryCurrentLogs);
}

// ---- builders ----------------------------------------------------------------------------

RequestTicket CViewData::RequestQueryAllocatableAccountsType1(int groupId)
{
    return Send(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS_TYPE1, TokenBody().Int("groupId", groupId).Int("type", 1));
}

// A volume of -1 leaves the volume unchanged and a type of 0 sends no type.
RequestTicket CViewData::RequestModifyHold(std::string holdIds, int holdVolume, int type)
{
    CRequestBody body = TokenBody();
    body.Text("holdIds", holdIds);
    if (holdVolume >= 0)
        body.Int("holdVolume", holdVolume);
    if (type > 0)
        body.Int("type", type);
    return Send(REQ_REPORT_MODIFY_HOLD, body);
}

namespace {

// The statement's node, and its account when one is chosen (0 leaves the field out).
CRequestBody StatementBody(CRequestBody body, int id, int type, int account)
{
    body.Int("id", id).Int("type", type);
    if (account != 0)
        body.Int("account", account);
    return body;
}

}  // namespace

RequestTicket CViewData::RequestQueryFinalData(int id, int type, int account, int sType, CString tradeDay, CString startDate,
                                      CString endDate)
{
    CRequestBody body = StatementBody(TokenBody(), id, type, account);
    body.Int("sType", sType).Text("tradeDay", tradeDay).Text("startDate", startDate).Text("endDate", endDate);
    return Send(REQ_REPORT_QUERY_FINAL_DATA, body);
}

RequestTicket CViewData::RequestQueryTradeDays(CString startDate, CString endDate)
{
    return Send(REQ_REPORT_QUERY_TRADE_DAYS, TokenBody().Text("startDate", startDate).Text("endDate", endDate));
}

RequestTicket CViewData::RequestExportFinalData(int id, int type, int account, std::string tradeDay)
{
    CRequestBody body = StatementBody(TokenBody(), id, type, account);
    body.Int("sType", 1).Text("tradeDay", tradeDay);
    return Send(REQ_REPORT_QUERY_FINAL_DATA_EXPORT, body);
}

RequestTicket CViewData::RequestQueryCurrentLogs()
{
    return Send(REQ_LOG_QUERY_CURRENT_LOGS, TokenBody());
}

// ---- parsers -----------------------------------------------------------------------------

// lParam 0 when the list was stored (only the entries the net-worth page can offer), 1
// otherwise; a failure keeps the previous list.
void CViewData::ParseQueryAllocatableAccountsType1(bool ok, const wchar_t*, CAnswer& answer)
{
    const E_RequestCode code = REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS_TYPE1;
    if (!HasReceiver(code))
        return;
    int value = 1;
    if (ok && answer.Succeeded()) {
        auto lock = LockCache();
        if (m_pSession && jsonread::Has(answer.Result(), "list")) {
            m_pSession->m_allocatableAccountsOfGroup = UsableAccountEntries(answer.TakeResultMember("list"));
            RecordFill(&m_pSession->m_allocatableAccountsOfGroup);
            value = 0;
        }
    }
    NotifyInteger(code, value);
}

void CViewData::ParseModifyHold(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(REQ_REPORT_MODIFY_HOLD, ok, message, answer);
}

// The statement page's statement: emptied by every answer, filled by a good one.
void CViewData::ParseQueryFinalData(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(
        REQ_REPORT_QUERY_FINAL_DATA, ok, message, answer, [this] { m_statement.Clear(); },
        [this](CAnswer& good) { ParseSettleStatement(good.Result(), m_statement); }, &m_statement);
}

void CViewData::ParseQueryCurrentLogs(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(
        REQ_LOG_QUERY_CURRENT_LOGS, ok, message, answer, [this] { m_currentLogs.clear(); },
        [this](CAnswer& good) {
            for (const Json::Value& row : jsonread::Elements(jsonread::Member(good.Result(), "list"))) {
                CurrentLogEntry entry;
                jsonread::ReadText(row, "operate", entry.operate);
                jsonread::ReadText(row, "remark", entry.remark);
                jsonread::ReadText(row, "dateTime", entry.dateTime);
                m_currentLogs.push_back(std::move(entry));
            }
        });
}

// ---- batch statement export (codes 88 and 89) --------------------------------------------
//
// The dialog stores the settings and asks for the trade days of the range (88). Their answer
// sends one statement request per day (89) from the worker thread; the gateway answers them
// one by one, each answer of the run (by its ticket) writes its day's file, and the last one
// ends the run with notification 89. The end carries the days that failed or were not written (BatchExportEnd).

namespace {

// A trade day as the server lists it: a text, or an integral number written in decimal.
bool ReadTradeDay(const Json::Value& element, std::string& day)
{
    if (jsonread::AsText(element, day))
        return true;
    if (element.isIntegral()) {  // checked first: asString would throw on an array or object
        day = element.asString();
        return true;
    }
    return false;
}

// Control characters and the characters Windows refuses in a file name.
bool IsFileNameCharacter(wchar_t ch)
{
    return ch >= 0x20 && ch != 0x7F && !std::wcschr(L"\\/:*?\"<>|", ch);
}

// A text from the server made safe as part of one file name: nothing in it can leave the
// export folder or fail to open for its name alone.
std::wstring SafeFileNamePart(const std::string& gbk)
{
    const std::wstring text = codepage::GbkToWide(gbk);
    std::wstring safe = text;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool inDotRun = text[i] == L'.' && ((i + 1 < text.size() && text[i + 1] == L'.') ||
                                                 (i > 0 && text[i - 1] == L'.'));
        if (inDotRun || !IsFileNameCharacter(text[i]))
            safe[i] = L'_';
    }
    return safe;
}

struct BatchSettings {
    CString folder;
    int mode = 0;
    int format = 0;
};

// Lays out one day's statement and writes its file; false when the file was not written.
bool WriteDayStatement(const BatchSettings& settings, const Json::Value& result)
{
    SettlementStatement statement;
    ParseSettleStatement(result, statement);
    const bool isGroup = statement.m_clientNum == 0;
    CString text;
    if (settings.format == 0)
        text = FormatStatementText(isGroup, settings.mode, 1, statement);
    else if (settings.format == 1)
        text = FormatStatementCsv(isGroup, settings.mode, 1, statement);
    return WriteLogTitle(CViewData::BatchStatementPath(settings.folder, statement, settings.format), text);
}

}  // namespace

CString CViewData::BatchStatementPath(const CString& folder, const SettlementStatement& statement, int format)
{
    std::string date = statement.m_date;
    date.erase(std::remove(date.begin(), date.end(), '/'), date.end());
    std::wstring path = folder.str();
    path += L'\\';
    path += SafeFileNamePart(statement.m_name);
    path += L'_';
    path += SafeFileNamePart(date);
    path += format == 1 ? L".CSV" : L".txt";
    return CString(std::move(path));
}

void CViewData::ParseQueryTradeDays(bool ok, const wchar_t*, CAnswer& answer)
{
    const bool answered = ok && answer.Succeeded();
    std::vector<std::string> days;
    int id = 0, type = 0, account = 0;
    {
        auto lock = LockCache();
        m_tradeDays.clear();
        m_batchDaysAwaited.clear();
        m_nBatchFailed = 0;
        m_nBatchUnwritten = 0;
        m_batchWriteFailure = WriteFailure::None;
        if (answered) {
            for (const Json::Value& element : jsonread::Elements(answer.Result())) {
                std::string day;
                if (ReadTradeDay(element, day))
                    m_tradeDays.push_back(std::move(day));
            }
        }
        days = m_tradeDays;
        id = m_nBatchId;
        type = m_nBatchType;
        account = m_nBatchAccount;
    }
    if (days.empty()) {
        BatchExportEnd end;
        end.tradeDaysFailed = !answered;
        NotifyInteger(REQ_REPORT_QUERY_TRADE_DAYS, end.ToLParam(), REQ_REPORT_QUERY_FINAL_DATA_EXPORT);
        return;
    }
    // Queued behind each other; the gateway sends them once this callback has returned, so
    // the run knows its tickets before any of their answers comes.
    std::set<int> run;
    for (const std::string& day : days)
        run.insert(RequestExportFinalData(id, type, account, day).requestId);
    auto lock = LockCache();
    m_batchDaysAwaited = std::move(run);
}

bool CViewData::AnswersBatchDay(const RequestTicket& ticket) const
{
    auto lock = LockCache();
    return ticket && m_batchDaysAwaited.count(ticket.requestId) != 0;
}

void CViewData::ParseExportFinalData(bool ok, const wchar_t*, CAnswer& answer)
{
    const E_RequestCode code = REQ_REPORT_QUERY_FINAL_DATA_EXPORT;
    // A day of an earlier run (the trade days were asked again since) writes nothing into
    // this run's folder and counts nowhere.
    const RequestTicket day = AnswerInHand();
    if (!HasReceiver(code) || !AnswersBatchDay(day))
        return;
    const bool arrived = ok && answer.Succeeded();
    bool written = false;
    WriteFailure failure = WriteFailure::None;
    if (arrived) {
        BatchSettings settings;
        {
            auto lock = LockCache();
            settings = {m_strExportFolder, m_nBatchMode, m_nBatchFormat};
        }
        // Laid out and written without the lock: a statement may be long, and nothing else
        // touches the settings while the run is under way.
        written = WriteDayStatement(settings, answer.Result());
        failure = written ? WriteFailure::None : WriteFailureOf(GetLastError());
    }
    BatchExportEnd end;
    bool finished = false;
    {
        auto lock = LockCache();
        m_batchDaysAwaited.erase(day.requestId);
        m_nBatchFailed += arrived ? 0 : 1;
        m_nBatchUnwritten += arrived && !written ? 1 : 0;
        if (failure != WriteFailure::None)
            m_batchWriteFailure = failure;
        if (m_batchDaysAwaited.empty()) {
            finished = true;
            end.failedDays = m_nBatchFailed;
            end.unwrittenDays = m_nBatchUnwritten;
            end.writeFailure = m_batchWriteFailure;
            m_nBatchFailed = m_nBatchUnwritten = 0;
            m_batchWriteFailure = WriteFailure::None;
        }
    }
    if (finished)
        NotifyInteger(code, end.ToLParam());
}
