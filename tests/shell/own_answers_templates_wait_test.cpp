// While a template or risk window waits for its rows, the person sees it wait: the rate, fee,
// margin and risk pages and the lists of 风控设置, through the whole console on a server that
// holds answers back. Watched after every batch of events: an empty list says "正在加载…"
// under a busy cursor while it waits; no row of an earlier selection ever shows; both signs go
// with the rows. A page whose rows came while another section was in front asks again when it
// is shown; a failed answer leaves the list empty and says why.
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "pages/risk/DlgRiskMain.h"
#include "pages/risk/DlgRiskSet.h"
#include "pages/subaccount/Dlg_AccountSettings_Sub.h"
#include "pages/template/DlgModifyRate.h"
#include "pages/template/DlgRateMain.h"
#include "pages/template/TemplateWindows.h"
#include "wait_watch.h"

namespace {

// One page whose rows follow the navigation's selection.
struct RowsPage {
    const char* name;
    int section;
    PageKind page;
    const char* route;
    E_RequestCode code;
    const wchar_t* shown;   // chosen first: its rows show before the selection moves
    const wchar_t* passed;  // chosen next, its answer held back, and left before it comes
    const wchar_t* chosen;  // chosen last, its answer held back too
    int leaveFor;           // a section to go to while the rows are on the way
    UINT modifyCommand;     // the page's 修改 of the selected row
    UINT modifyDialog;      // the dialog it opens
    UINT exportCommand;     // the tree's 导出 of the template; 0: none
};

void PrintTo(const RowsPage& page, std::ostream* os)
{
    *os << page.name;
}

const RowsPage kRowsPages[] = {
    {"rate", 3, PageKind::Rate, "/rate/query_rate_by_id", REQ_RATE_QUERY_RATE_BY_ID, L"人民币基币汇率", L"美元基币汇率",
     L"港币基币汇率", 1, CDlg_Rate_Main::ID_MODIFY_RATE, CDlgModifyRate::IDD, 0},
    {"fee", 1, PageKind::CommissionRate, "/fee/query_fees", REQ_FEE_QUERY_FEES, L"标准手续费模板", L"VIP客户手续费",
     L"上海营业部手续费", 2, TemplateWindows(E_TemplateKind::Fee).modifyCommand,
     TemplateWindows(E_TemplateKind::Fee).editorId, 32784},
    {"margin", 2, PageKind::Margin, "/margin/query_margins", REQ_MARGIN_QUERY_MARGINS, L"交易所标准保证金",
     L"节假日保证金", L"普通客户保证金", 1, TemplateWindows(E_TemplateKind::Margin).modifyCommand,
     TemplateWindows(E_TemplateKind::Margin).editorId, 32804},
    {"risk", 4, PageKind::Risk, "/risk/query_list", REQ_RISK_QUERY_LIST, L"交易方向", L"交易数量", L"强平", 3,
     CDlg_Risk_Main::ID_MODIFY_RULE, 330, 0},
};

class RowsWhileWaiting : public SlowServerConsole, public ::testing::WithParamInterface<RowsPage> {
protected:
    CDlgCurPageNumber& Page() { return *Host().FindPage(GetParam().page); }
    CListCtrl& List() { return *Page().GetPageList(); }
    CTreeCtrl& PageTree() { return Tree(GetParam().section); }
    int Choose(const wchar_t* node) { return ClickNode(PageTree(), node); }
    // The watch over the page's list.
    WaitWatch Watch() { return WaitWatch(Page(), List()); }
    // The console with the row's section chosen.
    void StartOnSection(ShellModalScript& script)
    {
        ASSERT_NO_FATAL_FAILURE(StartConsole(script));
        ChooseSection(GetParam().section);
    }
    // Chooses the row's first node and waits until its rows show.
    void ShowFirstRows()
    {
        const int shown = Choose(GetParam().shown);
        ASSERT_TRUE(ui::test::PumpUntil([&] { return ShowsRowsOf(shown); }, kWatchdog));
    }
    // The rows of `subject`, the page's own answer's, are in the list.
    bool ShowsRowsOf(int subject) { return List().GetItemCount() > 0 && Page().ShowsRowsOf(subject); }
    // Every answer of the page's code is in and the list shows the rows of `subject`.
    bool SettledOn(int subject) { return ShowsRowsOf(subject) && ViewData().Requests().Awaited(GetParam().code) == 0; }
    void Fail(int times)
    {
        m_server.faults().add(testserver::Fault::forceCode(5).on(GetParam().route).times(times));
    }
};

TEST_P(RowsWhileWaiting, NoRowOfAnEarlierSelectionShowsAtAnyMoment)
{
    const RowsPage& row = GetParam();
    ShellModalScript script(kWatchdog);
    ASSERT_NO_FATAL_FAILURE(StartOnSection(script));
    ASSERT_NO_FATAL_FAILURE(ShowFirstRows());
    WaitWatch watch = Watch();
    const Rows earlier = watch.Shown();
    watch.ExpectWaitOver("first rows shown");

    Delay(row.route, 2);
    Choose(row.passed);
    watch.ExpectWaiting("at once after the selection moved");
    EXPECT_EQ(Page().m_nTotalCount, 0) << "the page count of the selection before";
    ui::test::SavePng(Frame(), std::string("wait-rows-") + row.name);
    const int chosen = Choose(row.chosen);
    watch.ExpectWaiting("at once after the selection moved again");
    EXPECT_TRUE(watch.Until([&] { return SettledOn(chosen); })) << "the wait never ended";

    const Rows own = watch.Shown();
    EXPECT_NE(own, earlier) << "the test needs selections with other rows";
    watch.ExpectWaitedFor(own);
    EXPECT_EQ(script.Pending(), 0u);
}

// The answer came while another section was in front, and the page host freed it: the page
// asks again when it is shown, and 修改 and the tree's 导出 work on the rows that come.
TEST_P(RowsWhileWaiting, RowsComeAfterTheSectionWasLeftWhileTheyWereOnTheWay)
{
    const RowsPage& row = GetParam();
    ShellModalScript script(kWatchdog);
    ASSERT_NO_FATAL_FAILURE(StartOnSection(script));
    Delay(row.route, 1);
    const int chosen = Choose(row.chosen);
    WaitWatch watch = Watch();
    watch.ExpectWaiting("rows on the way");
    ChooseSection(row.leaveFor);
    ASSERT_TRUE(ui::test::PumpUntil([&] { return ViewData().Requests().Awaited(row.code) == 0; }, kWatchdog));
    Pause();

    ChooseSection(row.section);
    EXPECT_TRUE(watch.Until([&] { return SettledOn(chosen); })) << "the wait never ended";
    EXPECT_EQ(watch.rowsLoading, 0);
    watch.ExpectWaitOver("rows came");
    ASSERT_TRUE(ShowsRowsOf(chosen));

    ui::test::SelectListRow(Page(), 0, 0);
    script.ExpectDialog(row.modifyDialog).Run([](CDialog& dlg) { dlg.EndDialog(IDCANCEL); });
    Page().SendMessage(WM_COMMAND, row.modifyCommand, 0);
    EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, kWatchdog)) << "修改 opened nothing";

    if (row.exportCommand != 0) {
        const CString path = CString(m_folder.Path("").wstring().c_str()) + L"exported.csv";
        script.ExpectPopupMenu().Answer(int(row.exportCommand));
        script.ExpectSaveFile().AnswerPath(path);
        script.ExpectMessageBox(L"提示").Answer(IDOK);
        ui::test::ClickTreeItem(PageTree(), PageTree().GetSelectedItem(), true);
        EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, kWatchdog));
        EXPECT_TRUE(std::ifstream(m_folder.Path("exported.csv")).good()) << "导出 wrote nothing";
    }
    EXPECT_EQ(script.Pending(), 0u);
}

// A failed answer: the person reads why, and the list shows no rows, nor that it loads.
TEST_P(RowsWhileWaiting, AFailedAnswerLeavesAnEmptyListAndSaysWhy)
{
    const RowsPage& row = GetParam();
    ShellModalScript script(kWatchdog);
    ASSERT_NO_FATAL_FAILURE(StartOnSection(script));
    ASSERT_NO_FATAL_FAILURE(ShowFirstRows());

    Fail(1);
    script.ExpectMessageBox(L"提示", L"服务器返回错误").Answer(IDOK);
    Choose(row.chosen);
    WaitWatch watch = Watch();
    EXPECT_TRUE(watch.Until([&] { return script.Pending() == 0; })) << "the wait never ended";
    Pause();
    EXPECT_TRUE(watch.rowsSeen.empty()) << "rows showed under the failed selection";
    watch.ExpectLeftEmpty("after the failure");
    EXPECT_EQ(script.Pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Templates, RowsWhileWaiting, ::testing::ValuesIn(kRowsPages));

// 风控设置 on a sub-account: both lists wait visibly, a category change never shows the rules
// of the category before, and a failed rule list is told and leaves the list empty.
class RiskSetWhileWaiting : public SlowServerConsole {
protected:
    // Opens 加载风控策略 for sub-account `account` of 上海浦东营业部; `act` runs in the dialog.
    void OpenRiskSet(ShellModalScript& script, const wchar_t* account, std::function<void(CDialog&)> act)
    {
        ClickNode(Tree(0), L"上海浦东营业部");
        CDlgCurPageNumber* page = Host().FindPage(PageKind::AccountSub);
        ASSERT_NE(page, nullptr);
        CListCtrl& list = *page->GetPageList();
        int row = -1;
        ASSERT_TRUE(ui::test::PumpUntil([&] { return (row = RowOf(list, account)) >= 0; }, kWatchdog));
        ui::test::SelectListRow(*page, 0, row);
        script.ExpectDialog(CDlgRiskSet::IDD).Run(std::move(act));
        page->SendMessage(WM_COMMAND, CDlg_AccountSettings_Sub::ID_LOAD_RISK, 0);
        EXPECT_EQ(script.Pending(), 0u);
    }
    static CListBox& ListOf(CDialog& dlg, int id) { return *static_cast<CListBox*>(dlg.GetDlgItem(id)); }
    static void ChooseCategory(CDialog& dlg, const wchar_t* name)
    {
        CTreeCtrl& tree = *static_cast<CTreeCtrl*>(dlg.GetDlgItem(CDlgRiskSet::IDC_CATEGORY_TREE));
        HTREEITEM item = FindNode(tree, name);
        ASSERT_NE(item, nullptr) << "no category";
        ui::test::ClickTreeItem(tree, item);
    }
};

TEST_F(RiskSetWhileWaiting, ListsWaitVisiblyAndShowOnlyTheirOwnRules)
{
    ShellModalScript script(kWatchdog);
    StartConsole(script);
    Delay("/risk/query_list", 3);
    Delay("/risk/query_loaded_risks", 1);
    OpenRiskSet(script, L"80050001", [&](CDialog& dlg) {
        CListBox& available = ListOf(dlg, CDlgRiskSet::IDC_AVAILABLE_RULES);
        CListBox& loaded = ListOf(dlg, CDlgRiskSet::IDC_LOADED_RULES);
        WaitWatch availableWatch(dlg, available);
        WaitWatch loadedWatch(dlg, loaded);
        availableWatch.ExpectWaiting("rules on the way");
        loadedWatch.ExpectWaiting("loaded rules on the way");
        ui::test::SavePng(dlg, "wait-risk-set");
        EXPECT_TRUE(loadedWatch.Until([&] { return loaded.GetCount() > 0; })) << "the loaded rules never came";
        EXPECT_TRUE(availableWatch.Until([&] { return available.GetCount() > 0; })) << "the rules never came";
        const Rows all = availableWatch.Shown();
        availableWatch.ExpectWaitOver("rules shown");
        loadedWatch.ExpectWaitOver("loaded rules shown");

        WaitWatch categoryWatch(dlg, available);
        ChooseCategory(dlg, L"交易方向");
        categoryWatch.ExpectWaiting("at once after the category changed");
        ChooseCategory(dlg, L"强平");
        EXPECT_TRUE(categoryWatch.Until([&] {
            return available.GetCount() > 0 && ViewData().Requests().Awaited(REQ_RISK_QUERY_LIST) == 0;
        })) << "the wait never ended";
        const Rows own = categoryWatch.Shown();
        EXPECT_NE(own, all);
        categoryWatch.ExpectWaitedFor(own);

        m_server.faults().add(testserver::Fault::forceCode(5).on("/risk/query_list").times(1));
        script.ExpectMessageBox(L"提示", L"服务器返回错误").Answer(IDOK);
        WaitWatch failedWatch(dlg, available);
        ChooseCategory(dlg, L"交易数量");
        EXPECT_TRUE(failedWatch.Until([&] { return script.Pending() == 0; })) << "the failure was not told";
        EXPECT_TRUE(failedWatch.rowsSeen.empty());
        failedWatch.ExpectLeftEmpty("after the failure");
        dlg.EndDialog(IDCANCEL);
    });
}

// A rule deleted on the risk page, its answer held back until 风控设置 is open over a
// sub-account: the dialog, first to hear of every rule change, did not ask for this one and
// hands it on to the page host, so the risk page, shown again, no longer lists the rule.
TEST_F(RiskSetWhileWaiting, ARuleDeletedOnTheRiskPageLeavesItsList)
{
    constexpr int kRiskSection = 4;
    ShellModalScript script(kWatchdog);
    StartConsole(script);
    // The sub-accounts are listed first: the gateway serves one request at a time, so nothing
    // asked after the held delete could come before its answer.
    ClickNode(Tree(0), L"上海浦东营业部");
    CListCtrl& accounts = *Host().FindPage(PageKind::AccountSub)->GetPageList();
    ASSERT_TRUE(ui::test::PumpUntil([&] { return RowOf(accounts, L"80050001") >= 0; }, kWatchdog));
    ChooseSection(kRiskSection);
    ClickNode(Tree(kRiskSection), L"定时强平");
    CDlgCurPageNumber& page = *Host().FindPage(PageKind::Risk);
    CListCtrl& list = *page.GetPageList();
    const auto rulesShown = [&] {
        return list.GetItemCount() > 0 && ViewData().Requests().Awaited(REQ_RISK_QUERY_LIST) == 0;
    };
    ASSERT_TRUE(ui::test::PumpUntil(rulesShown, kWatchdog));
    constexpr DWORD_PTR kDeleted = 14;  // 月度风控检查 of the demo data, loaded on no account
    const auto rowOfDeleted = [&] {
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (list.GetItemData(row) == kDeleted)
                return row;
        return -1;
    };
    ASSERT_GE(rowOfDeleted(), 0);
    ui::test::SelectListRow(page, 0, rowOfDeleted());
    Delay("/risk/del_risk", 1, 1500);
    script.ExpectMessageBox(L"提示", L"确定要删除当前风控策略?").Answer(IDYES);
    page.SendMessage(WM_COMMAND, CDlg_Risk_Main::ID_DELETE_RULE, 0);
    ASSERT_EQ(ViewData().Requests().Awaited(REQ_RISK_DEL_RISK), 1u);

    ChooseSection(0);
    OpenRiskSet(script, L"80050001", [&](CDialog& dlg) {
        EXPECT_EQ(ViewData().Requests().Awaited(REQ_RISK_DEL_RISK), 1u) << "the answer came before the dialog opened";
        EXPECT_TRUE(ui::test::PumpUntil([&] { return ViewData().Requests().Awaited(REQ_RISK_DEL_RISK) == 0; }, kWatchdog));
        Pause();
        dlg.EndDialog(IDCANCEL);
    });
    ChooseSection(kRiskSection);
    EXPECT_TRUE(ui::test::PumpUntil(rulesShown, kWatchdog));
    Pause();
    EXPECT_EQ(rowOfDeleted(), -1) << "the deleted rule is still listed";
    ui::test::SavePng(page, "wait-risk-page-after-delete");
    EXPECT_EQ(script.Pending(), 0u);
}

}  // namespace
