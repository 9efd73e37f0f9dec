// A deals export at scale through the whole console: the start-up with the scripted login, the
// main window's report tree and deals page, 导出 and its dialog, against a server whose data set
// holds DESKLOR_SCALE_ROWS deals in the top group. The file is compared byte for byte with the
// one written independently from the server's rows. Skipped without DESKLOR_SCALE_ROWS:
// scripts/scale-export.sh runs it at a million rows, ctest once at a small scale.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "expected_deals_file.h"
#include "report_pages_support.h"
#include "report_selection.h"
#include "report_tables.h"
#include "reports/ReportPage.h"
#include "shell/LeftView.h"
#include "shell/PageRegistry.h"
#include "shell/TopView.h"
#include "whole_console_test.h"

namespace fs = std::filesystem;

namespace {

constexpr int kReportSection = 5;             // its button and tree in the navigation view
constexpr UINT kReportSectionId = 10005;      // the same section in the page host
constexpr int kDealsTab = 3;                  // 成交记录
constexpr size_t kRowsOfAnExport = 1000000;   // what the export asks for at the most
constexpr int kWait = 60000;
constexpr int kExportWait = 15 * 60000;

long long ScaleRows()
{
    const char* rows = std::getenv("DESKLOR_SCALE_ROWS");
    return rows ? std::max(0LL, std::atoll(rows)) : 0;
}

testserver::ServerOptions ScaledServer()
{
    testserver::ServerOptions options;
    options.scaleRows = ScaleRows();
    options.log = &std::cout;  // the server's time for each request beside the console's
    return options;
}

class ScaleExportTest : public WholeConsoleTest {
protected:
    ScaleExportTest() : WholeConsoleTest(ScaledServer()) {}

    void SetUp() override
    {
        if (ScaleRows() <= 0)
            GTEST_SKIP() << "DESKLOR_SCALE_ROWS is not set";
        WholeConsoleTest::SetUp();
    }

    // The deals table is made before the console starts, as the server program makes it
    // before it listens.
    void PrepareServerData(testserver::DemoData& data) override { testserver::reportTable(data, "reportDeals"); }

    // The deals of a report-tree node, in the server's order, as many as one export takes.
    std::vector<Json::Value> ServerRows(const ReportTreeNode& node)
    {
        std::vector<Json::Value> rows;
        m_server.server().withData([&](testserver::DemoData& data) {
            std::set<std::string> accounts;
            testserver::selectAccounts(data, node.id, node.type, false, accounts);
            for (const Json::Value& row : testserver::reportTable(data, "reportDeals"))
                if (rows.size() < kRowsOfAnExport && accounts.count(row["account"].asString()))
                    rows.push_back(row);
            return 0;
        });
        return rows;
    }
};

TEST_F(ScaleExportTest, TheTopGroupsDealsExportIsTheServersRowsByteForByte)
{
    const fs::path path = fs::path(TestOutputFolder()) / "scale-deals-export.csv";
    fs::remove(path);
    ShellModalScript script(kWait);
    ASSERT_TRUE(Start(script));

    // The report section, its top group, then the deals tab, as an administrator clicks them.
    CLeftView& navigation = *Frame().GetNavigationView();
    ui::test::Click(navigation, int(IDC_SECTION_BUTTON) + kReportSection);
    ASSERT_TRUE(ui::test::PumpUntil([&] { return navigation.GetCurrentSection() == int(kReportSectionId); }, kWait));
    CTreeCtrl& tree = *navigation.GetTree(kReportSection);
    ASSERT_TRUE(ui::test::PumpUntil([&] { return tree.GetRootItem() != nullptr; }, kWait)) << "no report tree";
    const HTREEITEM top = tree.GetRootItem();
    ui::test::ClickTreeItem(tree, top);
    ASSERT_EQ(tree.GetSelectedItem(), top);
    ui::test::Pump();  // the selection reaches the page in front (结算单) before the tab changes
    const ReportTreeNode node = *reinterpret_cast<const ReportTreeNode*>(tree.GetItemData(top));
    CTopView& host = *Frame().GetPageHost();
    CTabCtrl& tabs = *host.GetSectionTabs(kReportSectionId);
    ui::test::SelectTab(host, tabs.GetDlgCtrlID(), kDealsTab);
    CDlgCurPageNumber* page = host.FindPage(PageKind::ReportDeals);
    ASSERT_TRUE(ui::test::PumpUntil([&] { return host.GetCurrentPage() == page; }, kWait)) << "no deals page";

    ExpectExportDialog(script, path, CTime(2026, 10, 1, 0, 0, 0), CTime(2026, 12, 31, 0, 0, 0));
    script.ExpectMessageBox(L"提示").Answer(IDOK);
    const auto clicked = std::chrono::steady_clock::now();
    ui::test::Click(*page, CReportPage::IDC_BTN_SECOND);
    ASSERT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, kExportWait)) << "the export did not end";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - clicked).count();
    RecordProperty("exportSeconds", std::to_string(seconds));
    const std::wstring told = script.Asked().back().text.GetString();
    EXPECT_EQ(told.find(L"导出成交记录成功."), 0u) << codepage::WideToUtf8(told);

    std::vector<testserver::RecordedRequest> exports;
    for (const testserver::RecordedRequest& sent : m_server.requests().forRoute("/report/query_deals"))
        if (sent.field("pageSize") == std::to_string(kRowsOfAnExport))
            exports.push_back(sent);
    ASSERT_EQ(exports.size(), 1u);
    EXPECT_EQ(exports[0].field("id"), std::to_string(node.id));
    EXPECT_EQ(exports[0].field("type"), std::to_string(node.type));
    EXPECT_EQ(exports[0].field("startDate"), "2026/10/01");
    EXPECT_EQ(exports[0].field("endDate"), "2026/12/31");
    const std::vector<Json::Value> rows = ServerRows(node);
    const std::string bytes = ReadFileBytes(path.string());
    std::printf("scale export: %zu rows, %zu bytes, %.1f s from the click to the box\n", rows.size(), bytes.size(),
                seconds);
    EXPECT_TRUE(bytes == ExpectedDealsFile(rows)) << "the export file differs from the server's rows";
    // The file stays in the test output, to compare an export by hand of the same data set with.
}

}  // namespace
