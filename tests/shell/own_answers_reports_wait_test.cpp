// While a report page or the operation log waits for its own rows, the person sees it wait,
// through the whole console on a server that holds answers back. After every batch of events
// the list shows no row of a selection left (or of a search or page left), and while it shows
// nothing it says "正在加载…" under a busy cursor; both go when the rows come. A failed query
// leaves an empty list and a box that says why; a page brought in front again asks for the
// rows of the selection it missed.
#include <functional>
#include <string>

#include "own_answers.h"
#include "reports/Dlg_Log_Manager.h"
#include "reports/Dlg_Report_Bill.h"
#include "reports/ReportControls.h"
#include "reports/ReportPage.h"
#include "reports/ReportPages.h"
#include "wait_watch.h"

namespace {

constexpr const char* kAllocatableRoute = "/account/query_allocatable_accounts";
constexpr const char* kWorthRoute = "/report/query_net_worth";
constexpr const char* kLogRoute = "/log/query_operate_logs";
constexpr int kReportSection = 5;
constexpr int kLogSection = 6;

class ReportWaits : public OwnAnswers {
public:
    // A failure of the next answer on `route`, told in a box.
    void FailNext(const char* route) { m_server.faults().add(testserver::Fault::forceCode(2003).on(route).times(1)); }
    // Whether every request of `code` has its answer handled to its end: its cache filled and
    // its notification posted. The ledger stops awaiting an answer as soon as the gateway's
    // worker takes it in, before it fills or posts anything, so an answer no longer awaited may
    // still be far from the page. A page that took its own answer waits no more: its cursor is
    // the ordinary one again.
    bool AllHandled(E_RequestCode code)
    {
        const CRequestLedger& ledger = ViewData().Requests();
        return ledger.Awaited(code) == 0 && ledger.LastHandled(code) == ledger.LastAnswer(code);
    }
    // Shows the tab of page `kind` in the report section.
    void ShowTab(PageKind kind)
    {
        CTabCtrl& tabs = *Host().GetSectionTabs(10000 + kReportSection);
        for (int tab = 0; tab < tabs.GetItemCount() && Host().KindOf(Host().GetCurrentPage()) != kind; ++tab) {
            tabs.SetCurSel(tab);
            Host().OnTabSelChange();
        }
        ASSERT_EQ(Host().KindOf(Host().GetCurrentPage()), kind);
    }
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

    const ReportCase& Case() const { return m_case; }
    CReportPage& Page() { return *dynamic_cast<CReportPage*>(t.Host().FindPage(m_case.kind)); }
    CListCtrl& List() { return Page().List(); }

    void ShowTab(PageKind kind) { t.ShowTab(kind); }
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
        Pause();
        return RowsOf(List());
    }
    // The rows of each of the case's nodes, shown one after the other.
    struct NodeRows {
        Rows a, b;
    };
    // Opens the page on node B, then selects node A; the rows of both, which must differ.
    void ShowBThenA(NodeRows& rows)
    {
        rows.b = OpenPage(m_case.nodeB);
        rows.a = SelectAndAwait(m_case.nodeA);
        ASSERT_FALSE(rows.b.empty());
        ASSERT_FALSE(Without(rows.a, rows.b).empty()) << "the case needs nodes whose reports differ";
    }
    // Whether no list or master-account answer is on its way and the page has taken what came.
    bool Settled()
    {
        return t.AllHandled(m_case.listCode) && t.AllHandled(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS_TYPE1) &&
               !Page().ShowsBusyCursor();
    }
    // Clicks `node` and returns its rows once nothing is on its way.
    Rows SelectAndAwait(const wchar_t* node)
    {
        const size_t before = t.Asked(m_case.listRoute);
        t.ClickNode(t.Tree(kReportSection), node);
        EXPECT_TRUE(ui::test::PumpUntil([&] { return t.Asked(m_case.listRoute) > before && Settled(); }, kWatchdog));
        Pause();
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
        Pause();
    }

private:
    ReportWaits& t;
    const ReportCase& m_case;
};

// Runs `test` on every case's page, one case after the other in one console; a fatal failure
// ends the whole run.
void ForEveryCase(ReportWaits& t, const std::function<void(ReportPageDriver&, ShellModalScript&)>& test)
{
    ShellModalScript script(kWatchdog);
    t.StartConsole(script);
    for (const ReportCase& c : kReportCases) {
        SCOPED_TRACE(c.name);
        ReportPageDriver page(t, c);
        test(page, script);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

// Node B chosen while A's rows show, its answer held back: A's rows go at once and the list
// says it loads; A chosen again while B's answer is still held: B's late answer never shows
// under A (the gateway answers in order, so B's comes first and A's is held after it).
TEST_F(ReportWaits, NoRowOfANodeLeftShowsWhileTheNextLoads)
{
    ForEveryCase(*this, [&](ReportPageDriver& page, ShellModalScript& script) {
        const ReportCase& c = page.Case();
        ReportPageDriver::NodeRows rows;
        ASSERT_NO_FATAL_FAILURE(page.ShowBThenA(rows));

        WaitWatch watch(page.Page(), page.List());
        Delay(c.heldRoute, 2);
        watch.Forbid(Without(rows.a, rows.b));
        page.Select(c.nodeB, watch);
        watch.For(250);
        watch.ExpectWaiting("B on its way");
        if (c.kind == PageKind::ReportFunds)
            ui::test::SavePng(page.Page(), "shell-own-answers-report-loading");

        watch.Forbid(Without(rows.b, rows.a));
        page.Select(c.nodeA, watch);
        page.AwaitRows(watch);
        watch.ExpectWaitedFor(rows.a);
        EXPECT_EQ(script.Pending(), 0u);
    });
}

// A failed query leaves an empty list, neither loading nor busy, and a box that says why.
TEST_F(ReportWaits, AFailedQueryLeavesAnEmptyListAndSaysWhy)
{
    ForEveryCase(*this, [&](ReportPageDriver& page, ShellModalScript& script) {
        const ReportCase& c = page.Case();
        ASSERT_FALSE(page.OpenPage(c.nodeA).empty());
        FailNext(c.heldRoute);
        script.ExpectMessageBox(L"提示").Answer(IDOK);
        WaitWatch watch(page.Page(), page.List());
        page.Select(c.nodeB, watch);
        EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0 && page.Settled(); }, kWatchdog))
            << "nothing told";
        Pause();
        watch.ExpectLeftEmpty("after the failure: the node left shows, or the wait goes on");
    });
}

// The navigation tells only the page in front: a page whose tab was away while another node
// was chosen asks for that node's rows when its tab comes back, and never shows the old ones.
TEST_F(ReportWaits, ATabBroughtBackAsksForTheNodeChosenMeanwhile)
{
    ForEveryCase(*this, [&](ReportPageDriver& page, ShellModalScript& script) {
        const ReportCase& c = page.Case();
        ReportPageDriver::NodeRows rows;
        ASSERT_NO_FATAL_FAILURE(page.ShowBThenA(rows));

        page.ShowTab(PageKind::ReportBill);
        ui::test::SetPickerTime(*Host().GetCurrentPage(), CDlg_Report_Bill::IDC_DATE_FIRST, CTime(2026, 11, 2, 0, 0, 0));
        ClickNode(Tree(kReportSection), c.nodeB);
        AwaitAllAnswers(REQ_REPORT_QUERY_FINAL_DATA);
        WaitWatch watch(page.Page(), page.List());
        watch.Forbid(Without(rows.a, rows.b));
        page.ShowTab(c.kind);
        page.AwaitRows(watch);
        watch.ExpectWaitedFor(rows.b);
        EXPECT_EQ(script.Pending(), 0u);
    });
}

// Before any node is chosen, nothing the person changes on a report page, nor 导出, nor 查询
// on the statement page, asks the server (every report is of a node: the server could only refuse);
// the list, or the statement's box, says what to choose. The first node chosen is then asked
// about.
TEST_F(ReportWaits, NothingIsAskedBeforeANodeIsChosen)
{
    ShellModalScript script(kWatchdog);
    StartConsole(script);
    ChooseSection(kReportSection);
    Tree(kReportSection).SelectItem(nullptr);
    ui::test::Pump();
    for (const ReportCase& c : kReportCases) {
        SCOPED_TRACE(c.name);
        ShowTab(c.kind);
        CReportPage& page = *dynamic_cast<CReportPage*>(Host().FindPage(c.kind));
        const size_t before = Asked(c.listRoute);
        for (int day : {2, 3})
            ui::test::SetPickerTime(page, CReportPage::IDC_DATE_START, CTime(2026, 11, day, 0, 0, 0));
        if (c.kind == PageKind::ReportFunds)
            ui::test::SelectComboItem(page, CReportPage::IDC_COMBO_SECOND, 1);
        ui::test::Click(page, CReportPage::IDC_BTN_QUERY);
        if (page.Spec().exportCode != 0) {
            script.ExpectMessageBox(L"提示", NoNodeText()).Answer(IDOK);
            ui::test::Click(page, CReportPage::IDC_BTN_SECOND);  // 导出
        }
        Pause();
        EXPECT_EQ(script.Pending(), 0u) << "导出 did not say what to choose";
        EXPECT_EQ(Asked(c.listRoute), before) << "asked about no node";
        EXPECT_EQ(page.List().GetEmptyText(), CString(NoNodeText()));
        EXPECT_FALSE(page.ShowsBusyCursor());
        if (c.kind == PageKind::ReportFunds)
            ui::test::SavePng(page, "shell-own-answers-report-no-node");
    }
    ShowTab(PageKind::ReportBill);
    auto& statement = *dynamic_cast<CDlg_Report_Bill*>(Host().FindPage(PageKind::ReportBill));
    ui::test::Click(statement, CDlg_Report_Bill::IDC_BTN_QUERY);
    Pause();
    EXPECT_EQ(Asked("/report/query_final_data"), 0u) << "a statement asked for no node";
    CString said;
    statement.TextBox().GetWindowText(said);
    EXPECT_EQ(said, CString(NoNodeText()));
    EXPECT_FALSE(statement.ShowsBusyCursor());
    ui::test::SavePng(statement, "shell-own-answers-statement-no-node");
    ShowTab(PageKind::ReportFunds);
    const size_t before = Asked("/report/query_funds");
    ClickNode(Tree(kReportSection), L"上海浦东营业部");  // group 5 of the demo data
    AwaitAsked("/report/query_funds", before);
    EXPECT_EQ(LastField("/report/query_funds", "id"), "5");
    EXPECT_EQ(script.Pending(), 0u);
}

// 净值 of a branch office: while its master accounts load, the 主账号 combo says so (one entry
// that cannot be chosen) and the list waits; the wait ends in the accounts offered, in a list
// that says the branch has none, or in a box that says why they did not come.
TEST_F(ReportWaits, TheMasterAccountComboShowsItsWait)
{
    struct Case {
        const char* name;
        std::vector<testserver::Fault> faults;  // on the master accounts' answer
        bool offered;                           // the combo offers the accounts
        const wchar_t* listLine;                // what the list then says (null: the net worth rows come)
    };
    const testserver::Fault noAccount = testserver::Fault::wrongType("result.list", Json::Value(Json::arrayValue));
    const testserver::Fault refused = testserver::Fault::forceCode(2003);
    const Case cases[] = {
        {"offered", {}, true, nullptr},
        {"none", {noAccount}, false, CDlg_Report_Worth::NoMasterAccountText()},
        {"refused", {refused}, false, L""},
    };
    ShellModalScript script(kWatchdog);
    StartConsole(script);
    ChooseSection(kReportSection);
    ShowTab(PageKind::ReportWorth);
    CReportPage& page = *dynamic_cast<CReportPage*>(Host().FindPage(PageKind::ReportWorth));
    CComboBox& combo = *ComboOf(page, CReportPage::IDC_COMBO_FIRST);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickNode(Tree(kReportSection), L"上海浦东营业部");  // a group that is no branch office
        AwaitAllAnswers(REQ_REPORT_QUERY_NET_WORTH);
        Delay(kAllocatableRoute, 1);
        for (testserver::Fault fault : c.faults)
            m_server.faults().add(fault.on(kAllocatableRoute).times(1));
        if (std::string(c.name) == "refused")
            script.ExpectMessageBox(L"提示").Answer(IDOK);
        WaitWatch watch(page, combo);
        ClickNode(Tree(kReportSection), L"华东分公司");
        EXPECT_TRUE(watch.UntilWaitShows()) << "the combo does not say it loads";
        EXPECT_FALSE(combo.IsWindowEnabled());
        if (c.offered)
            ui::test::SavePng(page, "shell-own-answers-worth-master-loading");
        EXPECT_TRUE(ui::test::PumpUntil(
            [&] {
                return script.Pending() == 0 && AllHandled(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS_TYPE1) &&
                       AllHandled(REQ_REPORT_QUERY_NET_WORTH) && !page.ShowsBusyCursor();
            },
            kWatchdog));
        Pause();
        EXPECT_TRUE(combo.IsWindowEnabled());
        EXPECT_EQ(watch.Shown().empty(), !c.offered) << "the combo's entries";
        EXPECT_FALSE(watch.Loading());
        EXPECT_FALSE(page.ShowsBusyCursor());
        if (c.listLine) {
            EXPECT_EQ(page.List().GetItemCount(), 0);
            EXPECT_EQ(page.List().GetEmptyText(), CString(c.listLine));
        }
    }
    EXPECT_EQ(script.Pending(), 0u);
}

// ---- the statement page ------------------------------------------------------------------------

constexpr const char* kStatementRoute = "/report/query_final_data";

class StatementWaits : public ReportWaits {
public:
    CDlg_Report_Bill& Page() { return *dynamic_cast<CDlg_Report_Bill*>(Host().FindPage(PageKind::ReportBill)); }
    CString Shown()
    {
        CString text;
        Page().TextBox().GetWindowText(text);
        return text;
    }
    // The statement page in front on a trade day of the demo data, `node` selected; the
    // statement it then shows.
    CString OpenPage(const wchar_t* node)
    {
        ChooseSection(kReportSection);
        Tree(kReportSection).SelectItem(nullptr);
        ShowTab(PageKind::ReportBill);
        ui::test::SetPickerTime(Page(), CDlg_Report_Bill::IDC_DATE_FIRST, CTime(2026, 12, 1, 0, 0, 0));
        const size_t before = Asked(kStatementRoute);
        ClickNode(Tree(kReportSection), node);
        AwaitAsked(kStatementRoute, before);
        AwaitAllAnswers(REQ_REPORT_QUERY_FINAL_DATA);
        return Shown();
    }
};

// The host frees the statement's answer while another section is in front: back in front, the
// page asks again, and the statement, or the server's refusal, ends the wait in the text box.
TEST_F(StatementWaits, TheStatementComesAfterASectionSwitchAndBack)
{
    ShellModalScript script(kWatchdog);
    StartConsole(script);
    const CString statement = OpenPage(L"上海浦东营业部");
    ASSERT_FALSE(statement.IsEmpty());
    ASSERT_NE(statement, CString(LoadingText()));

    struct Case {
        const char* name;
        const char* png;
        int refusedAnswers;  // the next answers the server refuses
        CString shown;
    };
    for (const Case& c : {Case{"statement", "shown", 0, statement}, Case{"refused", "refused", 2, L"服务器返回错误"}}) {
        SCOPED_TRACE(c.name);
        Delay(kStatementRoute, 1);
        if (c.refusedAnswers > 0)
            m_server.faults().add(testserver::Fault::forceCode(2003).on(kStatementRoute).times(c.refusedAnswers));
        const size_t before = Asked(kStatementRoute);
        ui::test::Click(Page(), CDlg_Report_Bill::IDC_BTN_QUERY);
        AwaitAsked(kStatementRoute, before);
        ChooseSection(0);
        AwaitAllAnswers(REQ_REPORT_QUERY_FINAL_DATA);
        ChooseSection(kReportSection);
        EXPECT_TRUE(ui::test::PumpUntil(
            [&] { return ViewData().Requests().Awaited(REQ_REPORT_QUERY_FINAL_DATA) == 0 && Shown() != LoadingText(); },
            kWatchdog))
            << "the box still says it loads";
        Pause();
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_FALSE(Page().ShowsBusyCursor());
        ui::test::SavePng(Page(), (std::string("shell-own-answers-statement-back-") + c.png).c_str());
    }
    EXPECT_EQ(script.Pending(), 0u);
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
    bool Settled() { return AllHandled(REQ_LOG_QUERY_OPERATE_LOGS) && !Page().ShowsBusyCursor(); }
    Rows AwaitRows()
    {
        EXPECT_TRUE(ui::test::PumpUntil([&] { return Settled() && !RowsOf(Page().List()).empty(); }, kWatchdog));
        Pause();
        return RowsOf(Page().List());
    }
    // The list shows `shown`. With the log's next two answers held back, `askPassed` asks for
    // the rows `passed`, and `askBack` for `shown` again before the first answer comes: at no
    // moment does a row of the ask left show, the list waits visibly, and `shown` comes back.
    void PassAndComeBack(const Rows& shown, const Rows& passed, const std::function<void()>& askPassed,
                         const std::function<void()>& askBack)
    {
        WaitWatch watch(Page(), Page().List());
        watch.Forbid(Without(shown, passed));
        Delay(kLogRoute, 2);
        askPassed();
        watch.For(250);
        watch.Forbid(Without(passed, shown));
        askBack();
        EXPECT_TRUE(watch.Until([&] { return Settled() && !watch.Shown().empty(); }));
        Pause();
        watch.ExpectWaitedFor(shown);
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

    PassAndComeBack(withdrawals, deposits, [&] { Search(L"入金"); }, [&] { Search(L"出金"); });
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

    PassAndComeBack(first, second, [&] { Navigate(IDC_PAGE_NEXT); }, [&] { Navigate(IDC_PAGE_FIRST); });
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
    Pause();
    WaitWatch(Page(), Page().List()).ExpectLeftEmpty("after the failure: the search before shows, or the wait goes on");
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
    WaitWatch watch(Page(), Page().List());
    EXPECT_TRUE(watch.Until([&] { return Settled() && !watch.Shown().empty(); })) << "the rows never came";
    Pause();
    watch.ExpectWaitOver("rows came");
    for (const std::wstring& row : watch.Shown())
        EXPECT_NE(row.find(L"出金"), std::wstring::npos);
    EXPECT_EQ(script.Pending(), 0u);
}

}  // namespace
