// The whole console against a slow loopback server: an answer acts on the object it was
// asked for, never on whatever is selected when it arrives. Each flow asks about one object,
// moves the selection to another before the answer comes, and checks that no dialog opens
// for the wrong object, and that the object asked for last gets its own dialog.
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "api/ViewData.h"
#include "codepage.h"
#include "pages/PageBase.h"
#include "pages/account/Dlg_AccountSettings_Main.h"
#include "pages/subaccount/Dlg_AccountSettings_Sub.h"
#include "pages/template/DlgModifyRate.h"
#include "pages/template/DlgRateMain.h"
#include "reports/Dlg_Report_Bill.h"
#include "shell/AwaitedAnswers.h"
#include "shell/LeftView.h"
#include "shell/TopView.h"
#include "shell_test_support.h"
#include "slow_console.h"
#include "w32crt.h"

namespace {

// A list page of the account section, its rows, the command that asks the server about the
// selected row, and the dialog the answer opens (its account field shows the row's account).
struct PageFlow {
    const char* name;
    const wchar_t* group;  // the group whose rows the page lists
    PageKind page;
    UINT command;
    const char* route;
    E_RequestCode code;
    int dialog;
    int accountField;
};

const PageFlow kPageFlows[] = {
    {"master account detail", L"华东分公司", PageKind::AccountMain, CDlg_AccountSettings_Main::ID_MODIFY,
     "/account/query_account_by_id", REQ_ACCOUNT_QUERY_ACCOUNT_BY_ID, 137, 1007},
    {"master account funds", L"华东分公司", PageKind::AccountMain, CDlg_AccountSettings_Main::ID_CASH,
     "/account/query_funds", REQ_ACCOUNT_QUERY_FUNDS, 140, 1010},
    {"sub-account detail", L"上海浦东营业部", PageKind::AccountSub, CDlg_AccountSettings_Sub::ID_MODIFY,
     "/subaccount/query_account_by_id", REQ_SUBACCOUNT_QUERY_ACCOUNT_BY_ID, 141, 1007},
    {"sub-account funds", L"上海浦东营业部", PageKind::AccountSub, CDlg_AccountSettings_Sub::ID_CASH,
     "/subaccount/query_funds", REQ_SUBACCOUNT_QUERY_FUNDS, 142, 1010},
};

// A template section: the page lists the selected template's rows, and a command acts on
// what the list shows.
struct ListFlow {
    const char* name;
    int section;
    const wchar_t* first;   // the template shown first
    const wchar_t* second;  // the one chosen next, whose rows come late
    const char* route;
    E_RequestCode code;
    PageKind page;
    UINT command;
    bool fromTreeMenu;  // chosen in the tree's context menu, else sent to the page
    int dialog;
    std::function<void(CDialog&)> check;  // of the dialog for the second template
};

}  // namespace

// Ask about row A, select row B before the answer: the dialog of row A opens (never of B). Ask about A, then about B: one dialog opens, for B, once B's own answer is in.
TEST_F(SlowServerConsole, AnAnswerOpensItsDialogOnlyForTheRowItWasAskedFor)
{
    ShellModalScript script(kWatchdog);
    StartConsole(script);
    for (const PageFlow& flow : kPageFlows) {
        SCOPED_TRACE(flow.name);
        ClickNode(Tree(0), flow.group);
        CDlgCurPageNumber* page = Host().FindPage(flow.page);
        ASSERT_NE(page, nullptr);
        CListCtrl& list = *page->GetPageList();
        ASSERT_TRUE(ui::test::PumpUntil([&] { return list.GetItemCount() >= 2; }, kWatchdog));
        ui::test::PumpUntil([] { return false; }, 300);  // the group's other lists come in
        const int first = int(list.GetItemData(0));
        const int second = int(list.GetItemData(1));

        Delay(flow.route, 3);
        const CString firstAccount = list.GetItemText(0, 0);
        script.ExpectDialog(flow.dialog).Run([&](CDialog& dlg) {
            CString shown;
            dlg.GetDlgItemText(flow.accountField, shown);
            EXPECT_EQ(shown, firstAccount);
            ui::test::Click(dlg, IDCANCEL);
        });
        ui::test::SelectListRow(*page, 0, 0);
        page->SendMessage(WM_COMMAND, flow.command, 0);
        ui::test::SelectListRow(*page, 0, 1);
        AwaitAnswer(flow.code, first);  // A's dialog, no dialog of B: the script allows none
        EXPECT_EQ(script.Pending(), 0u);

        ui::test::SelectListRow(*page, 0, 0);
        page->SendMessage(WM_COMMAND, flow.command, 0);
        ui::test::SelectListRow(*page, 0, 1);
        const CString account = list.GetItemText(1, 0);
        script.ExpectDialog(flow.dialog).Run([&](CDialog& dlg) {
            EXPECT_EQ(ViewData().Requests().LastAnswer(flow.code).subject, second) << "opened before its own answer came";
            CString shown;
            dlg.GetDlgItemText(flow.accountField, shown);
            EXPECT_EQ(shown, account);
            ui::test::SavePng(dlg, "shell-late-answer-dialog");
            ui::test::Click(dlg, IDCANCEL);
        });
        page->SendMessage(WM_COMMAND, flow.command, 0);
        AwaitAnswer(flow.code, second);
        EXPECT_EQ(script.Pending(), 0u);
    }
}

// A template's rows come late: until they are in, a command on the list (which still shows
// the previous template's rows) is told to wait and opens nothing; then it opens for the
// template selected, with its own figures.
TEST_F(SlowServerConsole, ACommandOnAListWaitsForTheSelectedTemplatesRows)
{
    const auto checkHongKongRates = [](CDialog& dlg) {
        CString name, usd;
        dlg.GetDlgItemText(CDlgModifyRate::IDC_EDIT_NAME, name);
        dlg.GetDlgItemText(CDlgModifyRate::IDC_EDIT_RATE_USD, usd);
        EXPECT_EQ(name, CString(L"港币基币汇率"));
        EXPECT_DOUBLE_EQ(_wtof(usd), 7.8);
    };
    const ListFlow flows[] = {
        {"修改汇率 on the rate page", 3, L"美元基币汇率", L"港币基币汇率", "/rate/query_rate_by_id",
         REQ_RATE_QUERY_RATE_BY_ID, PageKind::Rate, CDlg_Rate_Main::ID_MODIFY_RATE, false, CDlgModifyRate::IDD,
         checkHongKongRates},
        {"修改 in the rate tree's menu", 3, L"美元基币汇率", L"港币基币汇率", "/rate/query_rate_by_id",
         REQ_RATE_QUERY_RATE_BY_ID, PageKind::Rate, 32790, true, CDlgModifyRate::IDD, checkHongKongRates},
        {"修改 of a fee row", 1, L"标准手续费模板", L"VIP客户手续费", "/fee/query_fees", REQ_FEE_QUERY_FEES,
         PageKind::CommissionRate, 32786, false, 310, [](CDialog&) {}},
    };
    ShellModalScript script(kWatchdog);
    StartConsole(script);
    for (const ListFlow& flow : flows) {
        SCOPED_TRACE(flow.name);
        if (Navigation().GetCurrentSection() != 10000 + flow.section)
            ChooseSection(flow.section);
        CTreeCtrl& tree = Tree(flow.section);
        const int first = ClickNode(tree, flow.first);
        AwaitAnswer(flow.code, first);
        CDlgCurPageNumber* page = Host().FindPage(flow.page);
        ASSERT_NE(page, nullptr);
        CListCtrl& list = *page->GetPageList();
        ASSERT_GT(list.GetItemCount(), 0);

        Delay(flow.route, 1);
        const int second = ClickNode(tree, flow.second);
        ui::test::SelectListRow(*page, 0, 0);
        const auto command = [&](std::function<void()> expectOutcome) {
            if (flow.fromTreeMenu)
                script.ExpectPopupMenu().Answer(int(flow.command));
            expectOutcome();
            if (flow.fromTreeMenu)
                ui::test::ClickTreeItem(tree, tree.GetSelectedItem(), true);
            else
                page->SendMessage(WM_COMMAND, flow.command, 0);
        };
        command([&] { script.ExpectMessageBox(L"提示", CDlgCurPageNumber::RowsNotLoadedText()).Answer(IDOK); });
        EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, kWatchdog));

        AwaitAnswer(flow.code, second);
        ui::test::SelectListRow(*page, 0, 0);
        command([&] {
            script.ExpectDialog(flow.dialog).Run([&](CDialog& dlg) {
                flow.check(dlg);
                ui::test::SavePng(dlg, "shell-late-answer-list");
                ui::test::Click(dlg, IDCANCEL);
            });
        });
        EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, kWatchdog));
    }
}

// The rate page shows a template's rates from its own answer. An answer about another
// template that fills the rate cache afterwards (asked by someone else) changes nothing of what
// 修改汇率 opens on, whether from the tree's menu or the top bar's 修改: the dialog opens on
// the page's rates and sends them under the page's template.
TEST_F(SlowServerConsole, ModifyRateOpensOnThePagesOwnRatesWhateverAnswerCameLater)
{
    ShellModalScript script(kWatchdog);
    StartConsole(script);
    ChooseSection(3);
    CTreeCtrl& tree = Tree(3);
    CDlgCurPageNumber* page = Host().FindPage(PageKind::Rate);
    ASSERT_NE(page, nullptr);
    for (const bool fromTreeMenu : {false, true}) {
        SCOPED_TRACE(fromTreeMenu ? "修改 in the tree's menu" : "the top bar's 修改");
        const int usDollar = ClickNode(tree, L"美元基币汇率");
        AwaitAnswer(REQ_RATE_QUERY_RATE_BY_ID, usDollar);
        const int hongKong = ClickNode(tree, L"港币基币汇率");
        AwaitAnswer(REQ_RATE_QUERY_RATE_BY_ID, hongKong);
        ASSERT_TRUE(page->ShowsRowsOf(hongKong));
        ViewData().RequestQueryRateById(usDollar);
        AwaitAnswer(REQ_RATE_QUERY_RATE_BY_ID, usDollar);
        ASSERT_TRUE(page->ShowsRowsOf(hongKong)) << "another template's answer is not the page's";

        const size_t before = Requests("/rate/modify_rate");
        if (fromTreeMenu)
            script.ExpectPopupMenu().Answer(32790);
        ExpectModifyRateOnHongKong(script, "shell-modify-rate-after-another-answer");
        if (fromTreeMenu)
            ui::test::ClickTreeItem(tree, tree.GetSelectedItem(), true);
        else
            ui::test::Click(*Frame().m_pTopBar, ID_TOPBAR_MODIFY);
        EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, kWatchdog)) << "no dialog opened";
        ASSERT_TRUE(ui::test::PumpUntil([&] { return Requests("/rate/modify_rate") > before; }, kWatchdog));
        const auto sent = m_server.requests().forRoute("/rate/modify_rate").back();
        EXPECT_EQ(sent.field("id"), std::to_string(hongKong));
        EXPECT_DOUBLE_EQ(std::atof(sent.field("usdRate").c_str()), 7.8);
        EXPECT_DOUBLE_EQ(std::atof(sent.field("hkdRate").c_str()), 1.0);
    }
}

// Statements of two nodes asked one after the other: the first one's answer, coming while the
// second is selected and asked for, is not shown under it; the second's is.
TEST_F(SlowServerConsole, AStatementAskedBeforeTheLatestIsNotShown)
{
    // A group's statement takes the server long to make under a sanitizer on a busy machine.
    constexpr int kStatementWatchdog = 60000;
    ShellModalScript script(kStatementWatchdog);
    StartConsole(script);
    ChooseSection(5);
    CTreeCtrl& tree = Tree(5);
    CDlgCurPageNumber* page = Host().FindPage(PageKind::ReportBill);
    ASSERT_NE(page, nullptr);
    CRichEditCtrl& text = static_cast<CDlg_Report_Bill*>(page)->TextBox();
    // A trade day of the demo data.
    static_cast<CDateTimeCtrl*>(page->GetDlgItem(CDlg_Report_Bill::IDC_DATE_FIRST))->SetTime(CTime(2026, 12, 1, 0, 0, 0));
    Navigation().ExpandItem(tree, tree.GetRootItem(), true);
    ui::test::Pump();
    HTREEITEM first = tree.GetChildItem(tree.GetRootItem());
    ASSERT_NE(first, nullptr);
    HTREEITEM second = tree.GetNextSiblingItem(first);
    ASSERT_NE(second, nullptr);
    const auto statementOf = [&](HTREEITEM node) {
        const size_t before = m_server.requests().forRoute("/report/query_final_data").size();
        ui::test::ClickTreeItem(tree, node);
        EXPECT_TRUE(ui::test::PumpUntil(
            [&] {
                return m_server.requests().forRoute("/report/query_final_data").size() > before &&
                       ViewData().Requests().Awaited(REQ_REPORT_QUERY_FINAL_DATA) == 0;
            },
            kStatementWatchdog));
        ui::test::PumpUntil([] { return false; }, 300);
        CString shown;
        text.GetWindowText(shown);
        return shown;
    };
    const CString firstStatement = statementOf(first);
    const CString secondStatement = statementOf(second);
    ASSERT_NE(firstStatement, secondStatement) << "the two nodes need statements that differ:\n"
                                               << codepage::WideToUtf8(firstStatement.GetString());

    Delay("/report/query_final_data", 2, 3000);  // room to choose the second node meanwhile
    // The page asks when the host passes the selection on: the first query must be on its way
    // before the second node is chosen.
    const size_t asked = m_server.requests().forRoute("/report/query_final_data").size();
    ui::test::ClickTreeItem(tree, first);
    ASSERT_TRUE(ui::test::PumpUntil(
        [&] { return m_server.requests().forRoute("/report/query_final_data").size() > asked; }, kStatementWatchdog));
    ui::test::ClickTreeItem(tree, second);
    ASSERT_TRUE(ui::test::PumpUntil(
        [&] { return ViewData().Requests().Awaited(REQ_REPORT_QUERY_FINAL_DATA) == 2; }, kStatementWatchdog));
    ASSERT_TRUE(ui::test::PumpUntil(
        [&] { return ViewData().Requests().Awaited(REQ_REPORT_QUERY_FINAL_DATA) == 1; }, kStatementWatchdog));
    ui::test::PumpUntil([] { return false; }, 200);
    CString shown;
    text.GetWindowText(shown);
    // The second's statement is still on its way: the box says so.
    EXPECT_EQ(shown, CString(LoadingText())) << "the first node's late statement shows under the second";
    ASSERT_TRUE(ui::test::PumpUntil(
        [&] { return ViewData().Requests().Awaited(REQ_REPORT_QUERY_FINAL_DATA) == 0; }, kStatementWatchdog));
    ui::test::PumpUntil([] { return false; }, 200);
    text.GetWindowText(shown);
    EXPECT_EQ(shown, secondStatement);
    ui::test::SavePng(Frame(), "shell-late-answer-statement");
}
