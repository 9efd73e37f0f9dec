#pragma once
// A console logged in to the loopback server through the real gateway and the login dialog,
// with the real navigation view and page host (and so the real account pages) on a plain
// frame: the ground of the end-to-end tests of the account pages.
#include "account_test_support.h"
#include "fixture.h"
#include "shell/DlgGetData.h"
#include "shell/DlgLogin.h"
#include "shell/LeftView.h"
#include "shell/TopView.h"
#include "w32crt.h"

namespace accounttest {

constexpr int kServerWatchdog = 15000;

class AccountPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder.WriteServerList({{"本地测试服务器", m_server.baseUrl()}});
        ASSERT_TRUE(m_frame.CreateEx(0, nullptr, L"frame", WS_OVERLAPPED, CRect(0, 0, 1000, 420), nullptr, 0));
        ASSERT_TRUE(m_left.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 420), &m_frame, 1));
        ASSERT_TRUE(m_host.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(200, 0, 1000, 420), &m_frame, 2));
        m_frame.ShowWindow(SW_SHOW);
        m_bottom.CreateEx(0, nullptr, L"view", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0);
        m_bottomTarget.Join(view().m_pBottomView);
        LogIn();
    }
    void TearDown() override { view().RequestLogout(); }

    CViewData& view() { return m_shell.viewData(); }

    // Clicks group `id` in the navigation view's account tree, as a person would.
    void SelectGroup(int id)
    {
        CTreeCtrl* tree = m_left.GetTree(0);
        ASSERT_NE(tree, nullptr);
        HTREEITEM item = FindGroup(*tree, tree->GetRootItem(), id);
        ASSERT_NE(item, nullptr) << "group " << id;
        ui::test::ClickTreeItem(*tree, item);
        ASSERT_EQ(m_host.m_nSelGroupId, id);
    }

    // Waits until the list of page `kind` holds `rows` rows (the navigation view asked for the
    // first page when the group was selected).
    CListCtrl& ShowFirstPage(PageKind kind, int rows)
    {
        CDlgCurPageNumber* page = m_host.FindPage(kind);
        EXPECT_NE(page, nullptr);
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

    struct DeniedCommand {
        UINT id;
        const wchar_t* text;
    };
    // Takes every right from the user, then expects each command to be refused with its text.
    void ExpectRefusedWithoutRights(PageKind kind, std::initializer_list<DeniedCommand> denied,
                                    ui::test::ModalScript& script)
    {
        {
            auto lock = view().LockCache();
            view().m_pSession->m_rights.clear();
        }
        for (const auto& c : denied) {
            script.ExpectMessageBox(L"提示", c.text).Answer(IDOK);
            Command(kind, c.id, script);
        }
    }

    size_t Requests(const char* route) { return m_server.requests().forRoute(route).size(); }

    testserver::Fixture m_server;
    ConsoleFolder m_folder;
    ShellApp m_shell;
    CWnd m_frame;
    CLeftView m_left;
    CTopView m_host;

private:
    static HTREEITEM FindGroup(CTreeCtrl& tree, HTREEITEM first, int id)
    {
        for (HTREEITEM item = first; item; item = tree.GetNextSiblingItem(item)) {
            if (int(tree.GetItemData(item)) == id)
                return item;
            if (HTREEITEM inner = FindGroup(tree, tree.GetChildItem(item), id))
                return inner;
        }
        return nullptr;
    }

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
        ASSERT_TRUE(ui::test::PumpUntil(
            [&] {
                return m_host.FindPage(PageKind::AccountMain) && m_left.GetTree(0) && m_left.GetTree(0)->GetCount() > 0;
            },
            kServerWatchdog));
        m_left.SendMessage(WM_COMMAND, ID_SECTION_FIRST, 0);
        m_host.OnSelectSection(ID_SECTION_FIRST);
    }

    class DiscardingWnd : public CWnd {
    public:
        BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
        {
            DiscardNotification(wParam, lParam);
            return TRUE;
        }
    };
    DiscardingWnd m_bottom;
    CNotifyTarget m_bottomTarget{m_bottom};
};

}  // namespace accounttest
