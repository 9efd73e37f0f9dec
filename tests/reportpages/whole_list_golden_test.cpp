// The whole-list answers, from the sealed answer the gateway hands over to what the console
// keeps and writes: the report export files (codes 80-84), the fee and margin rows (43, 52)
// with their template file, the risk-rule list (64) and the operation log (90). Each answer
// under tests/data/exports is delivered through CViewData::OnResponse, and what comes out is
// compared byte for byte with the file of the same name beside it. Answers with odd values
// (numbers of every width and form, wrong types, missing keys, texts with separators, quotes
// and line breaks, lists of things that are no rows) are in the same files.
//
// DESKLOR_WRITE_GOLDEN=1 writes the expected files instead of comparing (only when the
// output was checked by hand).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/ViewData.h"
#include "codec/CodeFile.h"
#include "codepage.h"
#include "reports/ReportColumns.h"
#include "shell/TemplateCsv.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSessionKey = "0123456789abcdef0123456789abcdef";

fs::path DataFolder()
{
    return fs::path(DESKLOR_SOURCE_DIR) / "tests" / "data" / "exports";
}

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WritingGolden()
{
    const char* flag = std::getenv("DESKLOR_WRITE_GOLDEN");
    return flag && *flag == '1';
}

// Compares `actual` with the golden file `name` (or writes it).
void ExpectGolden(const std::string& name, const std::string& actual)
{
    const fs::path golden = DataFolder() / name;
    if (WritingGolden()) {
        std::ofstream(golden, std::ios::binary) << actual;
        return;
    }
    ASSERT_TRUE(fs::exists(golden)) << golden;
    EXPECT_EQ(actual, ReadBytes(golden)) << name;
}

// The page host's slot: keeps the result codes it is told of.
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

fs::path TempFile(const std::string& name)
{
    return fs::temp_directory_path() / ("desklor-golden-" + std::to_string(::getpid()) + "-" + name);
}

struct ExportCase {
    const char* answer;  // file under tests/data/exports
    E_RequestCode code;
    const ReportColumns& (*columns)();
    wholelist::CListRows SessionData::*list;
};

// What the report page does with the export answer: the cached list written as the file.
std::string ExportFileOf(Session& session, const ExportCase& c)
{
    wholelist::CListRows list;
    {
        auto lock = session.view.LockCache();
        std::swap(list, session.view.m_pSession.get()->*c.list);
    }
    const fs::path path = TempFile(std::string(c.answer) + ".csv");
    EXPECT_TRUE(WriteReportCsv(CString(path.wstring()), c.columns(), list)) << c.answer;
    std::string bytes = ReadBytes(path);
    fs::remove(path);
    return bytes;
}

const ExportCase kExports[] = {
    {"funds.json", REQ_REPORT_QUERY_FUNDS_EXPORT, FundsReportColumns, &SessionData::m_exportFunds},
    {"cashs.json", REQ_REPORT_QUERY_CHANGE_CASHS_EXPORT, CashsReportColumns, &SessionData::m_exportCashs},
    {"deals.json", REQ_REPORT_QUERY_DEALS_EXPORT, DealsReportColumns, &SessionData::m_exportDeals},
    {"orders.json", REQ_REPORT_QUERY_ORDERS_EXPORT, OrdersReportColumns, &SessionData::m_exportOrders},
    {"worth.json", REQ_REPORT_QUERY_NET_WORTH_EXPORT, WorthReportColumns, &SessionData::m_exportWorth},
    {"worth-empty.json", REQ_REPORT_QUERY_NET_WORTH_EXPORT, WorthReportColumns, &SessionData::m_exportWorth},
    {"deals-nolist.json", REQ_REPORT_QUERY_DEALS_EXPORT, DealsReportColumns, &SessionData::m_exportDeals},
    {"orders-list-object.json", REQ_REPORT_QUERY_ORDERS_EXPORT, OrdersReportColumns, &SessionData::m_exportOrders},
};

std::string Fixed(const char* format, double value)
{
    char text[512];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Every field of the typed rows, one row a line (GBK texts as kept).
std::string DumpRateRows(const std::vector<TemplateRateRow>& rows)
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

std::string DumpRiskRules(const std::vector<RiskRuleItem>& rules)
{
    std::string out;
    for (const RiskRuleItem& r : rules)
        out += std::to_string(r.id) + "|" + r.name + "|" + r.remark + "|" + std::to_string(r.type) + "|" +
               std::to_string(r.totalSize) + "\n";
    return out;
}

std::string DumpOperateLogs(const std::vector<OperateLogEntry>& entries)
{
    std::string out;
    for (const OperateLogEntry& e : entries)
        out += std::to_string(e.id) + "|" + e.operatorName + "|" + e.operate + "|" + e.remark + "|" + e.dateTime +
               "|" + e.ip + "|" + e.macAddr + "|" + std::to_string(e.totalSize) + "\n";
    return out;
}

std::string Answer(const char* name)
{
    return ReadBytes(DataFolder() / name);
}

}  // namespace

TEST(WholeListGolden, ReportExportFilesOfEveryCode)
{
    for (const ExportCase& c : kExports) {
        Session session;
        ASSERT_EQ(session.Deliver(c.code, Answer(c.answer)), 0) << c.answer;
        const std::string name = fs::path(c.answer).replace_extension(".csv").string();
        ExpectGolden(name, ExportFileOf(session, c));
    }
}

TEST(WholeListGolden, FeeAndMarginRowsAndTheirTemplateFiles)
{
    const struct {
        const char* answer;
        E_RequestCode code;
        std::vector<TemplateRateRow> CViewData::*rows;
        E_TemplateKind family;
    } cases[] = {
        {"fees.json", REQ_FEE_QUERY_FEES, &CViewData::m_feeRows, E_TemplateKind::Fee},
        {"margins.json", REQ_MARGIN_QUERY_MARGINS, &CViewData::m_marginRows, E_TemplateKind::Margin},
    };
    for (const auto& c : cases) {
        Session session;
        ASSERT_EQ(session.Deliver(c.code, Answer(c.answer)), 0) << c.answer;
        auto lock = session.view.LockCache();
        const std::vector<TemplateRateRow>& rows = session.view.*c.rows;
        const std::string stem = fs::path(c.answer).stem().string();
        ExpectGolden(stem + "-rows.txt", DumpRateRows(rows));
        ExpectGolden(stem + ".csv", codepage::WideToGbk(FormatTemplateCsv(c.family, rows).GetString()));
    }
}

TEST(WholeListGolden, RiskRulesAndOperationLogRows)
{
    for (const char* answer : {"risks.json", "risks-total-real.json"}) {
        Session session;
        ASSERT_EQ(session.Deliver(REQ_RISK_QUERY_LIST, Answer(answer)), 0) << answer;
        auto lock = session.view.LockCache();
        ExpectGolden(fs::path(answer).stem().string() + "-rows.txt", DumpRiskRules(session.view.m_riskRules));
    }
    Session session;
    ASSERT_EQ(session.Deliver(REQ_LOG_QUERY_OPERATE_LOGS, Answer("logs.json")), 0);
    auto lock = session.view.LockCache();
    ExpectGolden("logs-rows.txt", DumpOperateLogs(session.view.m_operateLogs));
}

// Answers that are no good list: the page is told the failure, and nothing is kept that
// could be written or shown as the answer.
TEST(WholeListGolden, UnreadableOrRefusedAnswersKeepNothing)
{
    const std::string good = Answer("deals.json");
    const struct {
        const char* what;
        std::string json;
        int code;
    } cases[] = {
        {"not JSON", "<html>服务器繁忙</html>", 1},
        {"cut short", good.substr(0, good.size() / 2), 1},
        {"cut inside a text", good.substr(0, good.find("上期所") + 4), 1},
        {"refused", R"({"code":2002,"message":"没有权限","result":{"list":[{"account":1}]}})", 2002},
        {"code as text", R"({"code":"0","result":{"list":[{"account":1}]}})", 1},
        {"code missing", R"({"result":{"list":[{"account":1}]}})", 1},
        {"top level array", R"([{"code":0}])", 1},
        {"empty", "", 1},
    };
    const int codes[] = {REQ_REPORT_QUERY_DEALS_EXPORT, REQ_FEE_QUERY_FEES, REQ_RISK_QUERY_LIST,
                         REQ_LOG_QUERY_OPERATE_LOGS};
    for (int code : codes) {
        for (const auto& c : cases) {
            Session session;
            // A good answer first, so a failure that keeps the old rows shows.
            session.Deliver(code, code == REQ_REPORT_QUERY_DEALS_EXPORT ? good
                                  : code == REQ_FEE_QUERY_FEES        ? Answer("fees.json")
                                  : code == REQ_RISK_QUERY_LIST       ? Answer("risks.json")
                                                                      : Answer("logs.json"));
            EXPECT_EQ(session.Deliver(code, c.json), c.code) << code << " " << c.what;
            auto lock = session.view.LockCache();
            EXPECT_TRUE((session.view.m_pSession->m_exportDeals.empty())) << c.what;
            EXPECT_TRUE(session.view.m_feeRows.empty()) << c.what;
            EXPECT_TRUE(session.view.m_riskRules.empty()) << c.what;
            EXPECT_TRUE(session.view.m_operateLogs.empty()) << c.what;
        }
    }
}
