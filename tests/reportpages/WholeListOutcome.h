#pragma once
// What the console makes of one whole-list answer (the report exports 80-84, the fee and
// margin rows 43 and 52, the risk-rule list 64, the operation log 90), delivered sealed
// through CViewData::OnResponse as the gateway delivers it: the result the page is told, and
// what is kept and written, as text. The golden files, the agreement of the one-pass reader
// with the jsoncpp reader, and the fuzz target that holds the two against each other all
// compare these texts.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "api/ViewData.h"
#include "codec/CodeFile.h"
#include "codepage.h"
#include "reports/ReportColumns.h"
#include "shell/TemplateCsv.h"

namespace wholelistoutcome {

constexpr const char* kSessionKey = "0123456789abcdef0123456789abcdef";

inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The page host's slot: keeps the results it is told of.
class ResultWindow : public INotifyReceiver {
public:
    void PostCommand(CNotification note) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        const RequestResult* result = note.Result();
        codes.push_back(result ? result->code : -1);
        messages.push_back(result ? result->message : std::string());
    }
    std::vector<int> codes;
    std::vector<std::string> messages;

private:
    std::mutex m_mutex;
};

// A session object with the page host registered, answering as the gateway does.
class Session {
public:
    Session()
    {
        view.SetSessionKey(kSessionKey);
        view.m_pTopView.Register(&window);
    }
    ~Session() { view.m_pTopView.Unregister(&window); }

    // Delivers `json` sealed under the session key; the code of the result the page got.
    int Deliver(int code, const std::string& json)
    {
        const std::string sealed = CCodeFile::AESEncrypt(json.c_str(), kSessionKey);
        view.OnResponse(true, L"", sealed.c_str(), code);
        return window.codes.empty() ? -1 : window.codes.back();
    }

    CViewData view;
    ResultWindow window;
};

struct ExportCode {
    E_RequestCode code;
    const ReportColumns& (*columns)();
    wholelist::CListRows SessionData::*list;
};

const ExportCode kExportCodes[] = {
    {REQ_REPORT_QUERY_FUNDS_EXPORT, FundsReportColumns, &SessionData::m_exportFunds},
    {REQ_REPORT_QUERY_CHANGE_CASHS_EXPORT, CashsReportColumns, &SessionData::m_exportCashs},
    {REQ_REPORT_QUERY_DEALS_EXPORT, DealsReportColumns, &SessionData::m_exportDeals},
    {REQ_REPORT_QUERY_ORDERS_EXPORT, OrdersReportColumns, &SessionData::m_exportOrders},
    {REQ_REPORT_QUERY_NET_WORTH_EXPORT, WorthReportColumns, &SessionData::m_exportWorth},
};

inline const ExportCode* FindExportCode(int code)
{
    for (const ExportCode& c : kExportCodes)
        if (c.code == code)
            return &c;
    return nullptr;
}

// What the report page does with the export answer: the cached list written as the file
// `path`; the file's bytes, or "not written".
inline std::string ExportFileOf(Session& session, const ExportCode& c, const std::filesystem::path& path)
{
    wholelist::CListRows list;
    {
        auto lock = session.view.LockCache();
        std::swap(list, session.view.m_pSession.get()->*c.list);
    }
    if (!WriteReportCsv(CString(path.wstring()), c.columns(), list))
        return "not written";
    std::string bytes = ReadBytes(path);
    std::filesystem::remove(path);
    return bytes;
}

inline std::string Fixed(const char* format, double value)
{
    char text[512];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Every field of the typed rows, one row a line (GBK texts as kept).
inline std::string DumpRateRows(const std::vector<TemplateRateRow>& rows)
{
    std::string out;
    for (const TemplateRateRow& r : rows) {
        out += std::to_string(r.id) + "|" + r.market + "|" + std::to_string(r.contractId) + "|" + r.contractCode +
               "|" + r.contractName + "|" + r.localCurrency + "|" + r.currency;
        for (double rate : r.rates)
            out += "|" + Fixed("%.17g", rate);
        out += "|" + std::to_string(r.chargeType) + "|" + std::to_string(r.totalSize) + "|" +
               std::to_string(r.tmpId) + "\n";
    }
    return out;
}

inline std::string DumpRiskRules(const std::vector<RiskRuleItem>& rules)
{
    std::string out;
    for (const RiskRuleItem& r : rules)
        out += std::to_string(r.id) + "|" + r.name + "|" + r.remark + "|" + std::to_string(r.type) + "|" +
               std::to_string(r.totalSize) + "\n";
    return out;
}

inline std::string DumpOperateLogs(const std::vector<OperateLogEntry>& entries)
{
    std::string out;
    for (const OperateLogEntry& e : entries)
        out += std::to_string(e.id) + "|" + e.operatorName + "|" + e.operate + "|" + e.remark + "|" + e.dateTime +
               "|" + e.ip + "|" + e.macAddr + "|" + std::to_string(e.totalSize) + "\n";
    return out;
}

// The fee and margin codes, with where their rows are kept and how their template file is written.
struct RateCode {
    E_RequestCode code;
    std::vector<TemplateRateRow> CViewData::*rows;
    E_TemplateKind family;
};

const RateCode kRateCodes[] = {
    {REQ_FEE_QUERY_FEES, &CViewData::m_feeRows, E_TemplateKind::Fee},
    {REQ_MARGIN_QUERY_MARGINS, &CViewData::m_marginRows, E_TemplateKind::Margin},
};

// The rows of a fee or margin answer, then their template file.
inline std::string RateRowsAndFileOf(Session& session, const RateCode& c)
{
    auto lock = session.view.LockCache();
    const std::vector<TemplateRateRow>& rows = session.view.*c.rows;
    return DumpRateRows(rows) + "file:\n" + codepage::WideToGbk(FormatTemplateCsv(c.family, rows).GetString());
}

// Every whole-list code, in the order a fuzz input picks them.
const int kWholeListCodes[] = {REQ_REPORT_QUERY_FUNDS_EXPORT,   REQ_REPORT_QUERY_CHANGE_CASHS_EXPORT,
                               REQ_REPORT_QUERY_DEALS_EXPORT,   REQ_REPORT_QUERY_ORDERS_EXPORT,
                               REQ_REPORT_QUERY_NET_WORTH_EXPORT, REQ_FEE_QUERY_FEES,
                               REQ_MARGIN_QUERY_MARGINS,        REQ_RISK_QUERY_LIST,
                               REQ_LOG_QUERY_OPERATE_LOGS};

// `json` delivered as the answer of the whole-list `code` to a fresh session object: the
// results the page was told, then what the console keeps or writes of it (an export is
// written to `scratch`).
inline std::string OutcomeOf(int code, const std::string& json, const std::filesystem::path& scratch)
{
    Session session;
    session.Deliver(code, json);
    std::string out;
    for (size_t i = 0; i < session.window.codes.size(); ++i)
        out += "result " + std::to_string(session.window.codes[i]) + " " + session.window.messages[i] + "\n";
    if (const ExportCode* exported = FindExportCode(code))
        return out + ExportFileOf(session, *exported, scratch);
    for (const RateCode& rate : kRateCodes)
        if (rate.code == code)
            return out + RateRowsAndFileOf(session, rate);
    auto lock = session.view.LockCache();
    if (code == REQ_RISK_QUERY_LIST)
        return out + DumpRiskRules(session.view.m_riskRules);
    return out + DumpOperateLogs(session.view.m_operateLogs);
}

// The same answer with a comment after it: jsoncpp reads past the comment, the one-pass
// reader refuses the text, so the console reads this one with jsoncpp. (No quote or bracket
// in it, so it cannot complete a text that is cut short.)
inline std::string ForJsoncpp(const std::string& json)
{
    return json + "\n/* read by jsoncpp */";
}

}  // namespace wholelistoutcome
