// The page host: sections and tabs, the page navigator, the routing of answers and the
// top bar's commands, with recording pages in place of the real ones.
#include <gtest/gtest.h>

#include "api/ViewData.h"
#include "codepage.h"
#include "shell/DesklorApp.h"
#include "shell/TopView.h"
#include "host_recording_page.h"
#include "shell_test_support.h"
#include "uitestgtest.h"

namespace {


LPARAM Result(int code, const char* message = "")
{
    auto* result = new RequestResult;
    result->code = code;
    result->message = message;
    return LPARAM(result);
}

class HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMenus({L"主账号", L"管理员", L"子账号"});
        ASSERT_TRUE(m_frame.CreateEx(0, nullptr, L"frame", WS_OVERLAPPED, CRect(0, 0, 640, 360), nullptr, 0));
        ASSERT_TRUE(m_host.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 360), &m_frame, 1));
        m_frame.ShowWindow(SW_SHOW);
    }
    void SetMenus(std::initializer_list<const wchar_t*> names)
    {
        CViewData& viewData = *TheViewData();
        auto lock = viewData.LockCache();
        viewData.m_pSession = std::make_unique<SessionData>();
        for (const wchar_t* name : names) {
            MenuItem menu;
            menu.name = codepage::WideToGbk(name);
            viewData.m_pSession->m_menus.push_back(menu);
        }
    }
    void BuildPages()
    {
        m_host.SendMessage(WM_COMMAND, REQ_USER_QUERY_USER_RIGHTS, 0);
        ASSERT_NE(m_host.GetCurrentPage(), nullptr);
    }
    CString Label() const
    {
        CString text;
        m_host.GetPageLabel()->GetWindowText(text);
        return text;
    }
    // Posted commands arrive through the message queue.
    static void Pump(const std::function<bool()>& arrived) { EXPECT_TRUE(ui::test::PumpUntil(arrived, 3000)); }

    ShellApp m_shell;
    RecordingPages m_pages{{PageKind::AccountMain, PageKind::AccountManager, PageKind::AccountSub,
                            PageKind::CommissionRate, PageKind::Risk, PageKind::ReportFunds}};
    CWnd m_frame;
    CTopView m_host;
};

TEST_F(HostTest, NavigatorMovesThePageInFrontWithinItsPages)
{
    EXPECT_EQ(Label(), L"当前第1/1页");
    BuildPages();
    m_host.OnSelectSection(10001);
    RecordingPage* fees = AsRecording(m_host.GetCurrentPage());
    ASSERT_NE(fees, nullptr);
    EXPECT_EQ(m_host.KindOf(fees), PageKind::CommissionRate);
    fees->m_nTotalCount = 200;
    m_host.UpdatePageNumberText();
    EXPECT_EQ(Label(), L"当前第1/2页");

    const struct {
        UINT button;
        const wchar_t* typed;
        int expected;
    } steps[] = {{IDC_PAGE_PREV, nullptr, 1}, {IDC_PAGE_NEXT, nullptr, 2}, {IDC_PAGE_NEXT, nullptr, 2},
                 {IDC_PAGE_FIRST, nullptr, 1}, {IDC_PAGE_LAST, nullptr, 2},  {IDC_PAGE_GO, L"0", 2},
                 {IDC_PAGE_GO, L"-1", 2},      {IDC_PAGE_GO, L"abc", 2},     {IDC_PAGE_GO, L"3", 2},
                 {IDC_PAGE_GO, L"1", 1}};
    std::vector<int> expected;
    for (const auto& step : steps) {
        if (step.typed)
            ui::test::TypeText(m_host, IDC_PAGE_EDIT, step.typed);
        ui::test::Click(m_host, int(step.button));
        expected.push_back(step.expected);
    }
    EXPECT_EQ(fees->gotos, expected);
    EXPECT_EQ(Label(), L"当前第1/2页");
    ui::test::SavePng(m_frame, "shell-host-navigator");
}

TEST_F(HostTest, AnswersReachTheOwningPageOrAreShownAndFreed)
{
    BuildPages();
    RecordingPage* fees = AsRecording(m_host.FindPage(PageKind::CommissionRate));
    RecordingPage* manager = AsRecording(m_host.FindPage(PageKind::AccountManager));
    RecordingPage* sub = AsRecording(m_host.FindPage(PageKind::AccountSub));
    RecordingPage* funds = AsRecording(m_host.FindPage(PageKind::ReportFunds));
    ASSERT_TRUE(fees && manager && sub && funds);

    // A fee answer while another section is in front is freed (the leak checker watches); in
    // front, the page gets every outcome, a failure too, so that it can say why.
    m_host.SendMessage(WM_COMMAND, REQ_FEE_QUERY_FEES, Result(0));
    m_host.OnSelectSection(10001);
    m_host.SendMessage(WM_COMMAND, REQ_FEE_QUERY_FEES, Result(0));
    m_host.SendMessage(WM_COMMAND, REQ_FEE_QUERY_FEES, Result(3, "bad"));
    m_host.SendMessage(WM_COMMAND, REQ_USER_QUERY_USERS, 0);
    m_host.SendMessage(WM_COMMAND, REQ_SUBACCOUNT_QUERY_ACCOUNTS, 0);
    m_host.SendMessage(WM_COMMAND, REQ_REPORT_QUERY_FUNDS, Result(0));
    Pump([&] {
        return fees->commands.size() == 2 && !manager->commands.empty() && !sub->commands.empty() &&
               !funds->commands.empty();
    });
    EXPECT_EQ(fees->commands, (std::vector<int>{REQ_FEE_QUERY_FEES, REQ_FEE_QUERY_FEES}));
    EXPECT_EQ(manager->commands, std::vector<int>{REQ_USER_QUERY_USERS});
    EXPECT_EQ(sub->commands, std::vector<int>{REQ_SUBACCOUNT_QUERY_ACCOUNTS});
    EXPECT_EQ(funds->commands, std::vector<int>{REQ_REPORT_QUERY_FUNDS});

    ui::test::GTestModalScript script;
    script.ExpectMessageBox(L"提示", L"管理员已存在").Answer(IDOK);
    m_host.SendMessage(WM_COMMAND, REQ_USER_ADD_USER, Result(5, codepage::WideToGbk(L"管理员已存在").c_str()));
    EXPECT_TRUE(manager->gotos.empty());
    m_host.SendMessage(WM_COMMAND, REQ_USER_ADD_USER, Result(0));
    EXPECT_EQ(manager->gotos, std::vector<int>{-1});

    // A load-rate answer reloads the master accounts only after a kind-2 node.
    RecordingPage* master = AsRecording(m_host.FindPage(PageKind::AccountMain));
    m_host.ShowAccountTabs(3);
    m_host.SendMessage(WM_COMMAND, REQ_RATE_LOAD_RATE, Result(0));
    m_host.ShowAccountTabs(2);
    m_host.SendMessage(WM_COMMAND, REQ_RATE_LOAD_RATE, Result(0));
    EXPECT_EQ(master->gotos, std::vector<int>{-1});
    m_host.SendMessage(WM_COMMAND, REQ_ACCOUNT_QUERY_ACCOUNTS, Result(0));
    Pump([&] { return !master->commands.empty(); });
    EXPECT_EQ(master->commands, std::vector<int>{REQ_ACCOUNT_QUERY_ACCOUNTS});
    EXPECT_EQ(sub->gotos, std::vector<int>{-1});

    // In the reports section a tree click reaches only the page of the selected tab.
    m_host.OnSelectSection(10005);
    m_host.GetSectionTabs(10005)->SetCurSel(1);
    m_host.SendMessage(WM_COMMAND, ID_NOTIFY_QUERY, 0);
    m_host.SendMessage(WM_COMMAND, ID_NOTIFY_TREE_SELECT, 42);
    Pump([&] { return funds->commands.size() >= 2; });
    EXPECT_EQ(funds->commands, (std::vector<int>{REQ_REPORT_QUERY_FUNDS, int(ID_NOTIFY_TREE_SELECT)}));
    EXPECT_EQ(script.Pending(), 0u);
}

// The open risk set dialog reads a new rule list while the answer is handled, before the
// risk page gets its copy: no later answer can come between the two.
TEST_F(HostTest, RiskListAnswerReachesTheOpenRiskSetDialogAtOnceThenThePage)
{
    BuildPages();
    m_host.OnSelectSection(10004);
    RecordingPage* risk = AsRecording(m_host.FindPage(PageKind::Risk));
    ASSERT_NE(risk, nullptr);
    // Reads the record it is sent and leaves it to the host to free.
    struct RiskSetStandIn : CWnd {
        BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
        {
            commands.push_back(int(wParam));
            const auto* result = reinterpret_cast<const RequestResult*>(lParam);
            codes.push_back(result ? result->code : -1);
            return TRUE;
        }
        std::vector<int> commands;
        std::vector<int> codes;
    } riskSet;
    ASSERT_TRUE(riskSet.CreateEx(0, nullptr, L"risk set", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    CNotifyTarget target(riskSet);
    target.Join(TheViewData()->m_pDlgRiskSet);

    m_host.SendMessage(WM_COMMAND, REQ_RISK_QUERY_LIST, Result(0));
    EXPECT_EQ(riskSet.commands, std::vector<int>{REQ_RISK_QUERY_LIST});
    EXPECT_TRUE(risk->commands.empty());
    Pump([&] { return !risk->commands.empty(); });
    EXPECT_EQ(risk->commands, std::vector<int>{REQ_RISK_QUERY_LIST});

    // A failure reaches the dialog too, which tells it when the request was its own.
    m_host.SendMessage(WM_COMMAND, REQ_RISK_QUERY_LIST, Result(7, "failed"));
    EXPECT_EQ(riskSet.codes, (std::vector<int>{0, 7}));
}

TEST_F(HostTest, AccountTabsFollowTheNodeKindAndTheUsersMenus)
{
    BuildPages();
    CTabCtrl* tabs = m_host.GetSectionTabs(10000);
    m_host.OnSelectSection(10000);
    ASSERT_EQ(tabs->GetItemCount(), 3);
    tabs->SetCurSel(2);
    m_host.ShowAccountTabs(2);
    ASSERT_EQ(tabs->GetItemCount(), 2);
    EXPECT_EQ(tabs->GetCurSel(), 0);  // index 2 falls back to the first tab
    EXPECT_EQ(m_host.KindOf(m_host.GetCurrentPage()), PageKind::AccountMain);

    ui::test::GTestModalScript script;
    script.ExpectMessageBox(L"提示", L"主账号不允许修改").Answer(IDOK);
    m_host.ShowAccountTabs(3);
    m_host.SendMessage(WM_COMMAND, ID_TOPBAR_MODIFY, 0);
    m_host.SendMessage(WM_COMMAND, ID_TOPBAR_DELETE, 0);
    tabs->SetCurSel(2);
    m_host.OnTabSelChange();
    m_host.SendMessage(WM_COMMAND, ID_TOPBAR_ADD, 0);
    Pump([&] {
        return !AsRecording(m_host.FindPage(PageKind::AccountMain))->commands.empty() &&
               !AsRecording(m_host.FindPage(PageKind::AccountSub))->commands.empty();
    });
    EXPECT_EQ(AsRecording(m_host.FindPage(PageKind::AccountMain))->commands, std::vector<int>{32809});
    EXPECT_EQ(AsRecording(m_host.FindPage(PageKind::AccountSub))->commands, std::vector<int>{32812});
    ui::test::SavePng(m_frame, "shell-host-account-tabs");

    // Only "管理员" among the menus: one tab, whatever the node kind; the pages still exist.
    SetMenus({L"管理员"});
    m_host.ShowAccountTabs(3);
    ASSERT_EQ(tabs->GetItemCount(), 1);
    EXPECT_EQ(tabs->GetItemText(0), L"管理员");
    EXPECT_EQ(m_host.KindOf(m_host.GetCurrentPage()), PageKind::AccountManager);
    EXPECT_NE(m_host.FindPage(PageKind::AccountSub), nullptr);
    EXPECT_EQ(script.Pending(), 0u);
}

}  // namespace
