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
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WholeListOutcome.h"

namespace fs = std::filesystem;
using namespace wholelistoutcome;

namespace {

fs::path DataFolder()
{
    return fs::path(DESKLOR_SOURCE_DIR) / "tests" / "data" / "exports";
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

fs::path TempFile(const std::string& name)
{
    return fs::temp_directory_path() / ("desklor-golden-" + std::to_string(::getpid()) + "-" + name);
}

std::string Answer(const char* name)
{
    return ReadBytes(DataFolder() / name);
}

const struct {
    const char* answer;  // file under tests/data/exports
    E_RequestCode code;
} kExportAnswers[] = {
    {"funds.json", REQ_REPORT_QUERY_FUNDS_EXPORT},
    {"cashs.json", REQ_REPORT_QUERY_CHANGE_CASHS_EXPORT},
    {"deals.json", REQ_REPORT_QUERY_DEALS_EXPORT},
    {"orders.json", REQ_REPORT_QUERY_ORDERS_EXPORT},
    {"worth.json", REQ_REPORT_QUERY_NET_WORTH_EXPORT},
    {"worth-empty.json", REQ_REPORT_QUERY_NET_WORTH_EXPORT},
    {"deals-nolist.json", REQ_REPORT_QUERY_DEALS_EXPORT},
    {"orders-list-object.json", REQ_REPORT_QUERY_ORDERS_EXPORT},
};

}  // namespace

TEST(WholeListGolden, ReportExportFilesOfEveryCode)
{
    for (const auto& c : kExportAnswers) {
        Session session;
        ASSERT_EQ(session.Deliver(c.code, Answer(c.answer)), 0) << c.answer;
        const std::string name = fs::path(c.answer).replace_extension(".csv").string();
        ExpectGolden(name, ExportFileOf(session, *FindExportCode(c.code), TempFile(name)));
    }
}

TEST(WholeListGolden, FeeAndMarginRowsAndTheirTemplateFiles)
{
    const char* const answers[] = {"fees.json", "margins.json"};  // in the order of kRateCodes
    for (size_t i = 0; i < std::size(kRateCodes); ++i) {
        const RateCode& c = kRateCodes[i];
        Session session;
        ASSERT_EQ(session.Deliver(c.code, Answer(answers[i])), 0) << answers[i];
        auto lock = session.view.LockCache();
        const std::vector<TemplateRateRow>& rows = session.view.*c.rows;
        const std::string stem = fs::path(answers[i]).stem().string();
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
