// The rows of the report section: each report page and the net-worth page's master accounts.
// A row selects node A, then node B while A's answer is held back. The page must list only
// B's rows, ask nothing about A once B is chosen (net worth: for no master account of A's
// group), and its 导出 must then write B's report.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "CStringPrinter.h"
#include "own_answers.h"
#include "reports/Dlg_Report_Export.h"
#include "reports/ReportPage.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kAllocatableRoute = "/account/query_allocatable_accounts";
constexpr const char* kWorthRoute = "/report/query_net_worth";

struct ReportCase {
    const char* name;
    PageKind kind;
    const char* listRoute;
    E_RequestCode listCode;
    const char* heldRoute;  // the route of A's answer held back
    const wchar_t* nodeA;
    const wchar_t* nodeB;
    const char* groupB;     // B's group id as the queries send it
    bool exports;           // the page's second button is 导出
};

// The branches' reports; net worth by the branch offices, whose master accounts the page asks for.
const ReportCase kCases[] = {
    {"资金", PageKind::ReportFunds, "/report/query_funds", REQ_REPORT_QUERY_FUNDS, "/report/query_funds",
     L"上海浦东营业部", L"深圳福田营业部", "8", true},
    {"出入金", PageKind::ReportCashs, "/report/query_change_cashs", REQ_REPORT_QUERY_CHANGE_CASHS,
     "/report/query_change_cashs", L"上海浦东营业部", L"深圳福田营业部", "8", true},
    {"成交", PageKind::ReportDeals, "/report/query_deals", REQ_REPORT_QUERY_DEALS, "/report/query_deals",
     L"上海浦东营业部", L"深圳福田营业部", "8", true},
    {"委托", PageKind::ReportOrders, "/report/query_orders", REQ_REPORT_QUERY_ORDERS, "/report/query_orders",
     L"上海浦东营业部", L"深圳福田营业部", "8", true},
    {"持仓", PageKind::ReportHolds, "/report/query_holds", REQ_REPORT_QUERY_HOLDS, "/report/query_holds",
     L"上海浦东营业部", L"深圳福田营业部", "8", false},
    {"净值", PageKind::ReportWorth, kWorthRoute, REQ_REPORT_QUERY_NET_WORTH, kWorthRoute, L"华东分公司",
     L"华南分公司", "3", true},
    {"净值 主账号", PageKind::ReportWorth, kWorthRoute, REQ_REPORT_QUERY_NET_WORTH, kAllocatableRoute,
     L"华东分公司", L"华南分公司", "3", true},
};

CReportPage& ReportPageOf(OwnAnswers& t, PageKind kind)
{
    return *dynamic_cast<CReportPage*>(t.Host().FindPage(kind));
}

// Every cell of the page's list, row by row.
std::vector<CString> Rows(CReportPage& page)
{
    std::vector<CString> cells;
    CListCtrl& list = page.List();
    for (int row = 0; row < list.GetItemCount(); ++row)
        for (int column = 0; column < list.GetHeaderCtrl()->GetItemCount(); ++column)
            cells.push_back(list.GetItemText(row, column));
    return cells;
}

// Clicks `node` and waits until the page's list query sent after it was answered (with
// every master-account list asked on the way).
void SelectAndAwaitList(OwnAnswers& t, const ReportCase& c, const wchar_t* node)
{
    const size_t before = t.Asked(c.listRoute);
    t.ClickNode(t.Tree(5), node);
    EXPECT_TRUE(ui::test::PumpUntil(
        [&] {
            return t.Asked(c.listRoute) > before && t.ViewData().Requests().Awaited(c.listCode) == 0 &&
                   t.ViewData().Requests().Awaited(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS_TYPE1) == 0;
        },
        kWatchdog))
        << c.listRoute;
    Pause();
}

// Opens the page's tab in the report section with `node` selected, on days the demo data has
// rows for (a node first: the funds page asks again when its day changes).
void ShowReportPage(OwnAnswers& t, const ReportCase& c, const wchar_t* node)
{
    t.ChooseSection(5);
    CTabCtrl& tabs = *t.Host().GetSectionTabs(10005);
    for (int tab = 0; tab < tabs.GetItemCount() && t.Host().KindOf(t.Host().GetCurrentPage()) != c.kind; ++tab) {
        tabs.SetCurSel(tab);
        t.Host().OnTabSelChange();
    }
    ASSERT_EQ(t.Host().KindOf(t.Host().GetCurrentPage()), c.kind);
    SelectAndAwaitList(t, c, node);
    CReportPage& page = ReportPageOf(t, c.kind);
    ui::test::SetPickerTime(page, CReportPage::IDC_DATE_START, CTime(2026, 11, 2, 0, 0, 0));
    if (page.GetDlgItem(CReportPage::IDC_DATE_END))
        ui::test::SetPickerTime(page, CReportPage::IDC_DATE_END, CTime(2026, 11, 4, 0, 0, 0));
    t.AwaitAllAnswers(c.listCode);
}

// What a row keeps between its two halves.
struct Seen {
    std::vector<CString> rowsOfA, rowsOfB;
    size_t listAskedBeforeB = 0;
};

OwnAnswerRow ReportRow(const ReportCase& c)
{
    auto seen = std::make_shared<Seen>();
    return {c.name, c.heldRoute, 0,
            [c, seen](OwnAnswers& t, ShellModalScript&) {
                ShowReportPage(t, c, c.nodeB);
                CReportPage& page = ReportPageOf(t, c.kind);
                SelectAndAwaitList(t, c, c.nodeA);
                seen->rowsOfA = Rows(page);
                SelectAndAwaitList(t, c, c.nodeB);
                seen->rowsOfB = Rows(page);
                EXPECT_FALSE(seen->rowsOfB.empty());
                EXPECT_NE(seen->rowsOfA, seen->rowsOfB) << "the row needs nodes whose reports differ";

                // A again, its answer held back; B chosen before it comes.
                t.Delay(c.heldRoute, 1);
                const size_t heldBefore = t.Asked(c.heldRoute);
                t.ClickNode(t.Tree(5), c.nodeA);
                t.AwaitAsked(c.heldRoute, heldBefore);
                seen->listAskedBeforeB = t.Asked(c.listRoute);
                SelectAndAwaitList(t, c, c.nodeB);
                return c.listCode;
            },
            [c, seen](OwnAnswers& t, ShellModalScript& script) {
                CReportPage& page = ReportPageOf(t, c.kind);
                EXPECT_EQ(Rows(page), seen->rowsOfB) << "the list shows A's late answer under B";
                // Every query sent once B was chosen is about B (net worth: for B's master account).
                const auto sent = t.Sent(c.listRoute);
                for (size_t n = seen->listAskedBeforeB; n < sent.size(); ++n) {
                    EXPECT_EQ(sent[n].field("id"), c.groupB) << "query " << n;
                    if (c.kind == PageKind::ReportWorth) {
                        EXPECT_EQ(sent[n].field("priId"), "2") << "net worth asked for A's master account";
                    }
                }
                if (c.kind == PageKind::ReportWorth) {
                    auto* masters = static_cast<CComboBox*>(page.GetDlgItem(CReportPage::IDC_COMBO_FIRST));
                    ASSERT_EQ(masters->GetCount(), 1);
                    CString master;
                    masters->GetLBText(0, master);
                    EXPECT_EQ(master, CString(L"90010002"));
                }
                ui::test::SavePng(page, "shell-own-answers-report-" + std::to_string(int(c.kind)) +
                                                  (c.heldRoute == c.listRoute ? "" : "-masters"));
                if (!c.exports)
                    return;
                // 导出 goes on: it writes B's report.
                const fs::path path =
                    fs::temp_directory_path() / ("desklor-own-answers-" + std::to_string(int(c.kind)) + "-" +
                                                 std::to_string(::getpid()) + ".csv");
                fs::remove(path);
                const size_t exportsBefore = t.Asked(c.listRoute);
                script.ExpectDialog(CDlg_Report_Export::IDD).Run([&](CDialog& dlg) {
                    ui::test::SetPickerTime(dlg, CDlg_Report_Export::IDC_DATE_START, CTime(2026, 11, 2, 0, 0, 0));
                    ui::test::SetPickerTime(dlg, CDlg_Report_Export::IDC_DATE_END, CTime(2026, 11, 4, 0, 0, 0));
                    ui::test::TypeText(dlg, CDlg_Report_Export::IDC_EDIT_PATH, CString(path.wstring()));
                    ui::test::Click(dlg, IDOK);
                });
                script.ExpectMessageBox(L"提示").Answer(IDOK);
                ui::test::Click(page, CReportPage::IDC_BTN_SECOND);
                EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, kWatchdog)) << "导出 is blocked";
                const auto exported = t.Sent(c.listRoute);
                ASSERT_GT(exported.size(), exportsBefore);
                EXPECT_EQ(exported.back().field("id"), c.groupB);
                std::ifstream file(path, std::ios::binary);
                const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
                EXPECT_GT(std::count(bytes.begin(), bytes.end(), '\n'), 1) << "no rows exported";
                fs::remove(path);
            }};
}

std::vector<OwnAnswerRow> ReportRows()
{
    std::vector<OwnAnswerRow> rows;
    for (const ReportCase& c : kCases)
        rows.push_back(ReportRow(c));
    return rows;
}

const std::vector<OwnAnswerRow> kRows = ReportRows();

}  // namespace

INSTANTIATE_TEST_SUITE_P(Reports, OwnAnswers, ::testing::ValuesIn(kRows));
