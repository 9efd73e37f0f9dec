#pragma once
// A console logged in to the loopback server through the real gateway and the login dialog,
// with the real page host (and so the real account pages) on a plain frame: the ground of the
// end-to-end tests of the account pages.
#include "account_test_support.h"
#include "fixture.h"
#include "shell/DlgGetData.h"
#include "shell/DlgLogin.h"
#include "shell/TopView.h"
#include "w32crt.h"

namespace accounttest {

constexpr int kServerWatchdog = 15000;

class AccountPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder.WriteServerList({{"本地测试服务器", m_server.baseUrl()}});
        ASSERT_TRUE(m_frame.CreateEx(0, nullptr, L"frame", WS_OVERLAPPED, CRect(0, 0, 900, 420), nullptr, 0));
        ASSERT_TRUE(m_host.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 900, 420), &m_frame, 1));
        m_frame.ShowWindow(SW_SHOW);
        for (auto& [wnd, target, slot] : {std::tuple{&m_left, &m_leftTarget, &view().m_pLeftView},
                                          std::tuple{&m_bottom, &m_bottomTarget, &view().m_pBottomView}}) {
            wnd->CreateEx(0, nullptr, L"view", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0);
            target->Join(*slot);
        }
        LogIn();
    }
    void TearDown() override { view().RequestLogout(); }

    CViewData& view() { return m_shell.viewData(); }

    // Selects group `id` of `level` in the account section as the navigation view does.
    void SelectGroup(int id, int level)
    {
        m_host.OnSelectSection(10000);
        m_host.m_nSelGroupId = id;
        m_host.ShowAccountTabs(level);
        view().RequestQueryAllocatableAccounts(id, 0);
    }

    // Asks page `kind` for page 1 and waits until its list holds `rows` rows.
    CListCtrl& ShowFirstPage(PageKind kind, int rows)
    {
        CDlgCurPageNumber* page = m_host.FindPage(kind);
        EXPECT_NE(page, nullptr);
        page->GotoPage(1);
        CListCtrl& list = *page->GetPageList();
        EXPECT_TRUE(ui::test::PumpUntil([&] { return list.GetItemCount() == rows; }, kServerWatchdog))
            << "rows: " << list.GetItemCount();
        return list;
    }

    // Sends a menu or top-bar command to the page and waits until the script has run out.
    void Command(PageKind kind, UINT id, ui::test::ModalScript& script)
    {
        m_host.FindPage(kind)->SendMessage(WM_COMMAND, id, 0);
        EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, kServerWatchdog))
            << "still expected: " << script.Pending();
    }

    size_t Requests(const char* route) { return m_server.requests().forRoute(route).size(); }

    testserver::Fixture m_server;
    ConsoleFolder m_folder;
    ShellApp m_shell;
    CWnd m_frame;
    CTopView m_host;

private:
    void LogIn()
    {
        ShellModalScript script(kServerWatchdog);
        CDlgLogin login;
        script.ExpectDialog(CDlgLogin::IDD).Run([&](CDialog& dlg) {
            ui::test::TypeText(dlg, CDlgLogin::IDC_EDIT_ACCOUNT, L"admin");
            ui::test::TypeText(dlg, CDlgLogin::IDC_EDIT_PASSWORD, L"123456");
            ui::test::Click(dlg, IDOK);
        });
        script.ExpectDialog(CDlgGetData::IDD);
        ASSERT_EQ(login.DoModal(), IDOK);
        ASSERT_TRUE(ui::test::PumpUntil([&] { return m_host.FindPage(PageKind::AccountMain) != nullptr; }));
    }

    class DiscardingWnd : public CWnd {
    public:
        BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
        {
            DiscardNotification(wParam, lParam);
            return TRUE;
        }
    };
    DiscardingWnd m_left, m_bottom;
    CNotifyTarget m_leftTarget{m_left}, m_bottomTarget{m_bottom};
};

}  // namespace accounttest
