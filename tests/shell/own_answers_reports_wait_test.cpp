// While a report page or the operation log waits for its own rows, the person sees it wait,
// through the whole console on a server that holds answers back. After every batch of events
// the list shows no row of a selection left (or of a search or page left), and while it shows
// nothing it says "正在加载…" under a busy cursor; both go when the rows come. A failed query
// leaves an empty list and a box that says why; a page brought in front again asks for the
// rows of the selection it missed.
#include <set>
#include <string>
#include <vector>

#include "own_answers.h"
#include "reports/Dlg_Log_Manager.h"
#include "reports/Dlg_Report_Bill.h"
#include "reports/ReportPage.h"

namespace {

constexpr const char* kAllocatableRoute = "/account/query_allocatable_accounts";
constexpr const char* kWorthRoute = "/report/query_net_worth";
constexpr const char* kLogRoute = "/log/query_operate_logs";
constexpr int kReportSection = 5;
constexpr int kLogSection = 6;

using Rows = std::vector<std::wstring>;

// Every row of `list`, its cells joined by "|".
Rows RowsOf(CListCtrl& list)
{
    Rows rows;
    const int columns = list.GetHeaderCtrl() ? list.GetHeaderCtrl()->GetItemCount() : 0;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        std::wstring text;
        for (int column = 0; column < columns; ++column)
            text += list.GetItemText(row, column).str() + L"|";
        rows.push_back(text);
    }
    return rows;
}

// The rows of `rows` that `kept` does not hold.
std::set<std::wstring> Without(const Rows& rows, const Rows& kept)
{
    std::set<std::wstring> left(rows.begin(), rows.end());
    for (const std::wstring& row : kept)
        left.erase(row);
    return left;
}

// Looks at a page after every batch of events while it waits: counts the moments its list
// shows a forbidden row (of a selection left), and the moments it shows nothing without
// saying that it loads under a busy cursor.
class WaitWatch {
public:
    WaitWatch(CWnd& page, CListCtrl& list) : m_page(page), m_list(list) {}

    void Forbid(std::set<std::wstring> rows) { m_forbidden = std::move(rows); }
    // Pumps until done() or the watchdog, looking after every batch.
    bool Until(const std::function<bool()>& done, int milliseconds = kWatchdog)
    {
        return ui::test::PumpUntil(
            [&] {
                Look();
                return done();
            },
            milliseconds);
    }
    void For(int milliseconds) { Until([] { return false; }, milliseconds); }
    bool Loading() const { return m_list.GetEmptyText() == CString(LoadingText()); }
    bool Busy() const { return m_page.ShowsBusyCursor(); }

    int forbiddenSeen = 0;  // batches after which a row of a selection left showed
    int silentEmpty = 0;    // batches after which the list was empty without the loading sign
    int loadingSeen = 0;    // batches after which the list said it loads under a busy cursor

private:
    void Look()
    {
        const Rows shown = RowsOf(m_list);
        for (const std::wstring& row : shown)
            if (m_forbidden.count(row)) {
                ++forbiddenSeen;
                break;
            }
        if (!shown.empty())
            return;
        if (Loading() && Busy())
            ++loadingSeen;
        else
            ++silentEmpty;
    }

    CWnd& m_page;
    CListCtrl& m_list;
    std::set<std::wstring> m_forbidden;
};

// Expects the wait over: rows shown (`expected`), no loading text, no busy cursor.
void ExpectShownAfterWait(WaitWatch& watch, CListCtrl& list, const Rows& expected)
{
    EXPECT_EQ(RowsOf(list), expected);
    EXPECT_FALSE(watch.Loading()) << "the list still says it loads";
    EXPECT_FALSE(watch.Busy()) << "the cursor is still busy";
    EXPECT_EQ(watch.forbiddenSeen, 0) << "a row of the selection left showed";
    EXPECT_EQ(watch.silentEmpty, 0) << "the list was empty without saying it loads";
    EXPECT_GT(watch.loadingSeen, 0) << "the wait never showed";
}

class ReportWaits : public OwnAnswers {
public:
    // A failure of the next answer on `route`, told in a box.
    void FailNext(const char* route) { m_server.faults().add(testserver::Fault::forceCode(2003).on(route).times(1)); }
};

// ---- the report pages -------------------------------------------------------------------------

struct ReportCase {
    const char* name;
    PageKind kind;
    const char* listRoute;
    E_RequestCode listCode;
    const char* heldRoute;  // the route whose answers are held back
    const wchar_t* nodeA;
    const wchar_t* nodeB;
};

const ReportCase kReportCases[] = {
    {"资金", PageKind::ReportFunds, "/report/query_funds", REQ_REPORT_QUERY_FUNDS, "/report/query_funds",
     L"上海浦东营业部", L"深圳福田营业部"},
    {"出入金", PageKind::ReportCashs, "/report/query_change_cashs", REQ_REPORT_QUERY_CHANGE_CASHS,
     "/report/query_change_cashs", L"上海浦东营业部", L"深圳福田营业部"},
    {"成交", PageKind::ReportDeals, "/report/query_deals", REQ_REPORT_QUERY_DEALS, "/report/query_deals",
     L"上海浦东营业部", L"深圳福田营业部"},
    {"委托", PageKind::ReportOrders, "/report/query_orders", REQ_REPORT_QUERY_ORDERS, "/report/query_orders",
     L"上海浦东营业部", L"深圳福田营业部"},
    {"持仓", PageKind::ReportHolds, "/report/query_holds", REQ_REPORT_QUERY_HOLDS, "/report/query_holds",
     L"上海浦东营业部", L"深圳福田营业部"},
    {"净值", PageKind::ReportWorth, kWorthRoute, REQ_REPORT_QUERY_NET_WORTH, kWorthRoute, L"华东分公司", L"华南分公司"},
    {"净值 主账号", PageKind::ReportWorth, kWorthRoute, REQ_REPORT_QUERY_NET_WORTH, kAllocatableRoute, L"华东分公司",
     L"华南分公司"},
};

// Drives one case's page in the console of a ReportWaits test.
class ReportPageDriver {
public:
    ReportPageDriver(ReportWaits& console, const ReportCase& c) : t(console), m_case(c) {}

    CReportPage& Page() { return *dynamic_cast<CReportPage*>(t.Host().FindPage(m_case.kind)); }
    CListCtrl& List() { return Page().List(); }

    // Shows the tab of page `kind` in the report section.
    void ShowTab(PageKind kind)
    {
        CTabCtrl& tabs = *t.Host().GetSectionTabs(10000 + kReportSection);
        for (int tab = 0; tab < tabs.GetItemCount() && t.Host().KindOf(t.Host().GetCurrentPage()) != kind; ++tab) {
            tabs.SetCurSel(tab);
            t.Host().OnTabSelChange();
        }
        ASSERT_EQ(t.Host().KindOf(t.Host().GetCurrentPage()), kind);
    }
    // Opens the case's page with `node` selected and its rows of days the demo data has rows
    // for (a node first: the funds page asks again when its day changes); returns them.
    Rows OpenPage(const wchar_t* node)
    {
        t.ChooseSection(kReportSection);
        // No node selected: the first click is a change whatever the case before chose.
        t.Tree(kReportSection).SelectItem(nullptr);
        ui::test::Pump();
        ShowTab(m_case.kind);
        SelectAndAwait(node);
        ui::test::SetPickerTime(Page(), CReportPage::IDC_DATE_START, CTime(2026, 11, 2, 0, 0, 0));
        if (Page().GetDlgItem(CReportPage::IDC_DATE_END))
            ui::test::SetPickerTime(Page(), CReportPage::IDC_DATE_END, CTime(2026, 11, 4, 0, 0, 0));
        t.AwaitAllAnswers(m_case.listCode);
        ui::test::Click(Page(), CReportPage::IDC_BTN_QUERY);
        EXPECT_TRUE(ui::test::PumpUntil([&] { return Settled(); }, kWatchdog));
        ui::test::PumpUntil([] { return false; }, 300);
        return RowsOf(List());
    }
    // Whether no list or master-account answer is on its way.
    bool Settled()
    {
        return t.ViewData().Requests().Awaited(m_case.listCode) == 0 &&
               t.ViewData().Requests().Awaited(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS_TYPE1) == 0;
    }
    // Clicks `node` and returns its rows once nothing is on its way.
    Rows SelectAndAwait(const wchar_t* node)
    {
        const size_t before = t.Asked(m_case.listRoute);
        t.ClickNode(t.Tree(kReportSection), node);
        EXPECT_TRUE(ui::test::PumpUntil([&] { return t.Asked(m_case.listRoute) > before && Settled(); }, kWatchdog));
        ui::test::PumpUntil([] { return false; }, 300);
        return RowsOf(List());
    }
    // Clicks `node`, lets the navigation's notice reach the page (the host passes it on by a
    // posted message), and then looks after every batch until the page waits (or had a second
    // to show it).
    void Select(const wchar_t* node, WaitWatch& watch)
    {
        t.ClickNode(t.Tree(kReportSection), node);
        ui::test::Pump();
        watch.Until([&] { return watch.Loading(); }, 1000);
    }
    // Pumps, looking after every batch, until rows show and nothing is on its way.
    void AwaitRows(WaitWatch& watch)
    {
        EXPECT_TRUE(watch.Until([&] { return Settled() && !RowsOf(List()).empty(); })) << "the rows never came";
        ui::test::PumpUntil([] { return false; }, 300);
    }

private:
    ReportWaits& t;
    const ReportCase& m_case;
};

// Node B chosen while A's rows show, its answer held back: A's rows go at once and the list
// says it loads; A chosen again while B's answer is still held: B's late answer never shows
// under A (the gateway answers in order, so B's comes first and A's is held after it).
TEST_F(ReportWaits, NoRowOfANodeLeftShowsWhileTheNextLoads)
{
    ShellModalScript script(kWatchdog);
    StartConsole(script);
    for (const ReportCase& c : kReportCases) {
        SCOPED_TRACE(c.name);
        ReportPageDriver page(*this, c);
        const Rows rowsB = page.OpenPage(c.nodeB);
        const Rows rowsA = page.SelectAndAwait(c.nodeA);
        ASSERT_FALSE(rowsB.empty());
        ASSERT_FALSE(Without(rowsA, rowsB).empty()) << "the case needs nodes whose reports differ";

        WaitWatch watch(page.Page(), page.List());
        Delay(c.heldRoute, 2);
        watch.Forbid(Without(rowsA, rowsB));
        page.Select(c.nodeB, watch);
        watch.For(250);
        EXPECT_TRUE(watch.Loading() && watch.Busy()) << "no sign of the wait for B";
        if (c.kind == PageKind::ReportFunds)
            ui::test::SavePng(page.Page(), "shell-own-answers-report-loading");

        watch.Forbid(Without(rowsB, rowsA));
        page.Select(c.nodeA, watch);
        page.AwaitRows(watch);
        ExpectShownAfterWait(watch, page.List(), rowsA);
        EXPECT_EQ(script.Pending(), 0u);
    }
}

// A failed query leaves an empty list, neither loading nor busy, and a box that says why.
TEST_F(ReportWaits, AFailedQueryLeavesAnEmptyListAndSaysWhy)
{
    ShellModalScript script(kWatchdog);
    StartConsole(script);
    for (const ReportCase& c : kReportCases) {
        SCOPED_TRACE(c.name);
        ReportPageDriver page(*this, c);
        ASSERT_FALSE(page.OpenPage(c.nodeA).empty());
        FailNext(c.heldRoute);
        script.ExpectMessageBox(L"提示").Answer(IDOK);
        WaitWatch watch(page.Page(), page.List());
        page.Select(c.nodeB, watch);
        EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0 && page.Settled(); }, kWatchdog))
            << "nothing told";
        ui::test::PumpUntil([] { return false; }, 300);
        EXPECT_EQ(page.List().GetItemCount(), 0) << "the node left still shows under the one that failed";
        EXPECT_NE(page.List().GetEmptyText(), CString(LoadingText()));
        EXPECT_FALSE(page.Page().ShowsBusyCursor());
    }
}

// The navigation tells only the page in front: a page whose tab was away while another node
// was chosen asks for that node's rows when its tab comes back, and never shows the old ones.
TEST_F(ReportWaits, ATabBroughtBackAsksForTheNodeChosenMeanwhile)
{
    ShellModalScript script(kWatchdog);
    StartConsole(script);
    for (const ReportCase& c : kReportCases) {
        SCOPED_TRACE(c.name);
        ReportPageDriver page(*this, c);
        const Rows rowsB = page.OpenPage(c.nodeB);
        const Rows rowsA = page.SelectAndAwait(c.nodeA);
        ASSERT_FALSE(Without(rowsA, rowsB).empty());

        page.ShowTab(PageKind::ReportBill);
        ui::test::SetPickerTime(*Host().GetCurrentPage(), CDlg_Report_Bill::IDC_DATE_FIRST, CTime(2026, 11, 2, 0, 0, 0));
        ClickNode(Tree(kReportSection), c.nodeB);
        AwaitAllAnswers(REQ_REPORT_QUERY_FINAL_DATA);
        WaitWatch watch(page.Page(), page.List());
        watch.Forbid(Without(rowsA, rowsB));
        page.ShowTab(c.kind);
        page.AwaitRows(watch);
        ExpectShownAfterWait(watch, page.List(), rowsB);
        EXPECT_EQ(script.Pending(), 0u);
    }
}

// ---- the operation log -------------------------------------------------------------------------

class LogPageWaits : public ReportWaits {
public:
    CDlg_Log_Manager& Page() { return *dynamic_cast<CDlg_Log_Manager*>(Host().FindPage(PageKind::LogManager)); }

    // Opens the log page with a range that holds every entry of the demo data.
    // The log's section (it has no tree).
    void ChooseLogSection()
    {
        ui::test::Click(Navigation(), int(IDC_SECTION_BUTTON) + kLogSection);
        ASSERT_TRUE(ui::test::PumpUntil(
            [&] {
                return Navigation().GetCurrentSection() == 10000 + kLogSection &&
                       Host().KindOf(Host().GetCurrentPage()) == PageKind::LogManager;
            },
            kWatchdog));
    }
    void OpenPage()
    {
        ChooseLogSection();
        ui::test::SetPickerTime(Page(), CDlg_Log_Manager::IDC_DATE_START, CTime(2026, 10, 1, 0, 0, 0));
        ui::test::SetPickerTime(Page(), CDlg_Log_Manager::IDC_DATE_END, CTime(2026, 12, 31, 0, 0, 0));
    }
    // Searches `keyWord` (查询) without waiting.
    void Search(const wchar_t* keyWord)
    {
        ui::test::TypeText(Page(), CDlg_Log_Manager::IDC_EDIT_KEYWORD, keyWord);
        ui::test::Click(Page(), CDlg_Log_Manager::IDC_BTN_QUERY);
        ui::test::Pump();
    }
    // Clicks a button of the host's page navigator without waiting.
    void Navigate(UINT button)
    {
        ui::test::Click(Host(), int(button));
        ui::test::Pump();
    }
    bool Settled() { return ViewData().Requests().Awaited(REQ_LOG_QUERY_OPERATE_LOGS) == 0; }
    Rows AwaitRows()
    {
        EXPECT_TRUE(ui::test::PumpUntil([&] { return Settled() && !RowsOf(Page().List()).empty(); }, kWatchdog));
        ui::test::PumpUntil([] { return false; }, 300);
        return RowsOf(Page().List());
    }
};

// The 出金 search asked while the 入金 search's answer is held: no 入金 entry shows at any moment.
TEST_F(LogPageWaits, ASearchShowsNoEntryOfTheSearchBefore)
{
    ShellModalScript script(kWatchdog);
    StartConsole(script);
    OpenPage();
    Search(L"入金");
    const Rows deposits = AwaitRows();
    Search(L"出金");
    const Rows withdrawals = AwaitRows();
    ASSERT_FALSE(deposits.empty());
    ASSERT_FALSE(withdrawals.empty());

    CListCtrl& list = Page().List();
    WaitWatch watch(Page(), list);
    watch.Forbid(Without(withdrawals, deposits));
    Delay(kLogRoute, 2);
    Search(L"入金");
    watch.For(250);
    watch.Forbid(Without(deposits, withdrawals));
    Search(L"出金");
    EXPECT_TRUE(watch.Until([&] { return Settled() && !RowsOf(list).empty(); }));
    ui::test::PumpUntil([] { return false; }, 300);
    ExpectShownAfterWait(watch, list, withdrawals);
    ui::test::SavePng(Page(), "shell-own-answers-log-search");
    EXPECT_EQ(script.Pending(), 0u);
}

// 首页 while page 2's answer is held: page 2's entries never show.
TEST_F(LogPageWaits, TheFirstPageShowsNoEntryOfThePageLeft)
{
    ShellModalScript script(kWatchdog);
    StartConsole(script);
    OpenPage();
    Search(L"");
    const Rows first = AwaitRows();
    Navigate(IDC_PAGE_NEXT);
    const Rows second = AwaitRows();
    ASSERT_FALSE(Without(second, first).empty()) << "the demo log needs two pages";
    Navigate(IDC_PAGE_FIRST);
    ASSERT_EQ(AwaitRows(), first);

    CListCtrl& list = Page().List();
    WaitWatch watch(Page(), list);
    watch.Forbid(Without(first, second));
    Delay(kLogRoute, 2);
    Navigate(IDC_PAGE_NEXT);
    watch.For(250);
    watch.Forbid(Without(second, first));
    Navigate(IDC_PAGE_FIRST);
    EXPECT_TRUE(watch.Until([&] { return Settled() && !RowsOf(list).empty(); }));
    ui::test::PumpUntil([] { return false; }, 300);
    ExpectShownAfterWait(watch, list, first);
    EXPECT_EQ(Page().m_nCurPage, 1);
    EXPECT_EQ(script.Pending(), 0u);
}

// A failed search leaves an empty list and a box that says why.
TEST_F(LogPageWaits, AFailedSearchLeavesAnEmptyListAndSaysWhy)
{
    ShellModalScript script(kWatchdog);
    StartConsole(script);
    OpenPage();
    Search(L"入金");
    ASSERT_FALSE(AwaitRows().empty());
    FailNext(kLogRoute);
    script.ExpectMessageBox(L"提示").Answer(IDOK);
    Search(L"出金");
    EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0 && Settled(); }, kWatchdog)) << "nothing told";
    ui::test::PumpUntil([] { return false; }, 300);
    EXPECT_EQ(Page().List().GetItemCount(), 0) << "the search before still shows";
    EXPECT_NE(Page().List().GetEmptyText(), CString(LoadingText()));
    EXPECT_FALSE(Page().ShowsBusyCursor());
}

// The host frees the answer of a page that is not in front: a search whose answer comes while
// another section is in front is asked again when the log comes back, and its rows come.
TEST_F(LogPageWaits, RowsComeAfterASectionSwitchAndBack)
{
    ShellModalScript script(kWatchdog);
    StartConsole(script);
    OpenPage();
    Delay(kLogRoute, 1);
    const size_t before = Asked(kLogRoute);
    Search(L"出金");
    AwaitAsked(kLogRoute, before);
    ChooseSection(0);
    AwaitAllAnswers(REQ_LOG_QUERY_OPERATE_LOGS);
    ChooseLogSection();
    CListCtrl& list = Page().List();
    WaitWatch watch(Page(), list);
    EXPECT_TRUE(watch.Until([&] { return Settled() && !RowsOf(list).empty(); })) << "the rows never came";
    ui::test::PumpUntil([] { return false; }, 300);
    EXPECT_FALSE(watch.Loading());
    EXPECT_FALSE(watch.Busy());
    for (const std::wstring& row : RowsOf(list))
        EXPECT_NE(row.find(L"出金"), std::wstring::npos);
    EXPECT_EQ(script.Pending(), 0u);
}

}  // namespace
