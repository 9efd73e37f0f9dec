// While a template or risk window waits for its rows, the person sees it wait: the rate, fee,
// margin and risk pages and the lists of 风控设置, through the whole console on a server that
// holds answers back. Watched after every batch of events: an empty list says "正在加载…"
// under a busy cursor while it waits; no row of an earlier selection ever shows; both signs go
// with the rows. A page whose rows came while another section was in front asks again when it
// is shown; a failed answer leaves the list empty and says why.
#include <chrono>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "pages/risk/DlgRiskMain.h"
#include "pages/risk/DlgRiskSet.h"
#include "pages/subaccount/Dlg_AccountSettings_Sub.h"
#include "pages/template/DlgModifyRate.h"
#include "pages/template/DlgRateMain.h"
#include "pages/template/TemplateWindows.h"
#include "slow_console.h"

namespace {

constexpr int kStep = 10;  // milliseconds of events between two looks

using Cells = std::vector<std::wstring>;  // every cell of a list, a row a line

Cells CellsOf(CListCtrl& list)
{
    Cells cells;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        std::wstring line;
        for (int column = 0; column < list.GetColumnCount(); ++column)
            line += std::wstring(list.GetItemText(row, column).GetString()) + L"|";
        cells.push_back(line);
    }
    return cells;
}

Cells CellsOf(CListBox& list)
{
    Cells cells;
    for (int row = 0; row < list.GetCount(); ++row) {
        CString text;
        list.GetText(row, text);
        cells.push_back(text.GetString());
    }
    return cells;
}

// What a person saw of one list while a window waited, one look after each batch of events.
struct T_Watched {
    std::set<Cells> rowsSeen;  // every set of rows the list showed
    int emptyNotLoading = 0;   // looks at an empty list that did not say it was loading
    int emptyNotBusy = 0;      // ... under a cursor that was not the busy one
    int rowsLoading = 0;       // looks at rows under the loading text or the busy cursor
};

// Runs the event loop in small steps until `done` (or the watchdog), looking at `list` over
// `window` after each step.
template <class List>
T_Watched WatchUntil(CWnd& window, List& list, const std::function<bool()>& done)
{
    T_Watched watched;
    const auto start = std::chrono::steady_clock::now();
    while (!done()) {
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(kWatchdog)) {
            ADD_FAILURE() << "the wait never ended";
            break;
        }
        ui::test::PumpUntil([] { return false; }, kStep);
        const Cells cells = CellsOf(list);
        if (cells.empty()) {
            watched.emptyNotLoading += list.GetEmptyText() != LoadingText();
            watched.emptyNotBusy += !window.ShowsBusyCursor();
        } else {
            watched.rowsSeen.insert(cells);
            watched.rowsLoading += !list.GetEmptyText().IsEmpty() || window.ShowsBusyCursor();
        }
    }
    return watched;
}

// A list that waits: empty, saying so, under a busy cursor.
template <class List>
void ExpectWaiting(CWnd& window, List& list, const char* when)
{
    EXPECT_EQ(CellsOf(list).size(), 0u) << when;
    EXPECT_EQ(list.GetEmptyText(), CString(LoadingText())) << when;
    EXPECT_TRUE(window.ShowsBusyCursor()) << when;
}

// A list that no longer waits: no loading text, the ordinary cursor.
template <class List>
void ExpectDone(CWnd& window, List& list, const char* when)
{
    EXPECT_TRUE(list.GetEmptyText().IsEmpty()) << when;
    EXPECT_FALSE(window.ShowsBusyCursor()) << when;
}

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
    StartConsole(script);
    ChooseSection(row.section);
    const int shown = Choose(row.shown);
    ASSERT_TRUE(ui::test::PumpUntil([&] { return ShowsRowsOf(shown); }, kWatchdog));
    const Cells earlier = CellsOf(List());
    ExpectDone(Page(), List(), "first rows shown");

    Delay(row.route, 2);
    Choose(row.passed);
    ExpectWaiting(Page(), List(), "at once after the selection moved");
    EXPECT_EQ(Page().m_nTotalCount, 0) << "the page count of the selection before";
    ui::test::SavePng(Frame(), std::string("wait-rows-") + row.name);
    const int chosen = Choose(row.chosen);
    ExpectWaiting(Page(), List(), "at once after the selection moved again");
    const T_Watched watched = WatchUntil(Page(), List(), [&] { return SettledOn(chosen); });

    const Cells own = CellsOf(List());
    EXPECT_NE(own, earlier) << "the test needs selections with other rows";
    EXPECT_EQ(watched.rowsSeen, std::set<Cells>{own}) << "rows of another selection showed";
    EXPECT_EQ(watched.emptyNotLoading, 0);
    EXPECT_EQ(watched.emptyNotBusy, 0);
    EXPECT_EQ(watched.rowsLoading, 0);
    ExpectDone(Page(), List(), "own rows shown");
    EXPECT_EQ(script.Pending(), 0u);
}

// The answer came while another section was in front, and the page host freed it: the page
// asks again when it is shown, and 修改 and the tree's 导出 work on the rows that come.
TEST_P(RowsWhileWaiting, RowsComeAfterTheSectionWasLeftWhileTheyWereOnTheWay)
{
    const RowsPage& row = GetParam();
    ShellModalScript script(kWatchdog);
    StartConsole(script);
    ChooseSection(row.section);
    Delay(row.route, 1);
    const int chosen = Choose(row.chosen);
    ExpectWaiting(Page(), List(), "rows on the way");
    ChooseSection(row.leaveFor);
    ASSERT_TRUE(ui::test::PumpUntil([&] { return ViewData().Requests().Awaited(row.code) == 0; }, kWatchdog));
    ui::test::PumpUntil([] { return false; }, 300);

    ChooseSection(row.section);
    const T_Watched watched = WatchUntil(Page(), List(), [&] { return SettledOn(chosen); });
    EXPECT_EQ(watched.rowsLoading, 0);
    ExpectDone(Page(), List(), "rows came");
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
    StartConsole(script);
    ChooseSection(row.section);
    const int shown = Choose(row.shown);
    ASSERT_TRUE(ui::test::PumpUntil([&] { return ShowsRowsOf(shown); }, kWatchdog));

    Fail(1);
    script.ExpectMessageBox(L"提示", L"服务器返回错误").Answer(IDOK);
    Choose(row.chosen);
    const T_Watched watched = WatchUntil(Page(), List(), [&] { return script.Pending() == 0; });
    ui::test::PumpUntil([] { return false; }, 300);
    EXPECT_TRUE(watched.rowsSeen.empty()) << "rows showed under the failed selection";
    EXPECT_EQ(List().GetItemCount(), 0);
    ExpectDone(Page(), List(), "after the failure");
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
        ASSERT_TRUE(ui::test::PumpUntil(
            [&] {
                for (int i = 0; i < list.GetItemCount() && row < 0; ++i)
                    if (list.GetItemText(i, 0) == account)
                        row = i;
                return row >= 0;
            },
            kWatchdog));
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
        ExpectWaiting(dlg, available, "rules on the way");
        ExpectWaiting(dlg, loaded, "loaded rules on the way");
        ui::test::SavePng(dlg, "wait-risk-set");
        WatchUntil(dlg, loaded, [&] { return loaded.GetCount() > 0; });
        WatchUntil(dlg, available, [&] { return available.GetCount() > 0; });
        const Cells all = CellsOf(available);
        ExpectDone(dlg, available, "rules shown");
        ExpectDone(dlg, loaded, "loaded rules shown");

        ChooseCategory(dlg, L"交易方向");
        ExpectWaiting(dlg, available, "at once after the category changed");
        ChooseCategory(dlg, L"强平");
        const T_Watched watched = WatchUntil(dlg, available, [&] {
            return available.GetCount() > 0 && ViewData().Requests().Awaited(REQ_RISK_QUERY_LIST) == 0;
        });
        const Cells own = CellsOf(available);
        EXPECT_NE(own, all);
        EXPECT_EQ(watched.rowsSeen, std::set<Cells>{own}) << "rules of another category showed";
        EXPECT_EQ(watched.emptyNotLoading + watched.emptyNotBusy + watched.rowsLoading, 0);
        ExpectDone(dlg, available, "own rules shown");

        m_server.faults().add(testserver::Fault::forceCode(5).on("/risk/query_list").times(1));
        script.ExpectMessageBox(L"提示", L"服务器返回错误").Answer(IDOK);
        ChooseCategory(dlg, L"交易数量");
        const T_Watched failed = WatchUntil(dlg, available, [&] { return script.Pending() == 0; });
        EXPECT_TRUE(failed.rowsSeen.empty());
        EXPECT_EQ(available.GetCount(), 0);
        ExpectDone(dlg, available, "after the failure");
        dlg.EndDialog(IDCANCEL);
    });
}

}  // namespace
