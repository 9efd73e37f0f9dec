#pragma once
// The whole console headless: the application object with its main window, started through
// the scripted login against the loopback server and the real gateway module.
#include <functional>
#include <memory>

#include "fixture.h"
#include "shell/DesklorApp.h"
#include "shell/DlgGetData.h"
#include "shell/DlgLogin.h"
#include "shell/LeftView.h"
#include "shell/MainFrame.h"
#include "shell/TopBarWnd.h"
#include "pages/admin/DlgAddGroup.h"
#include "shell_test_support.h"

class ConsoleTest : public ::testing::Test {
public:
    void SetUp() override
    {
        m_folder.WriteServerList({{"本地测试服务器", m_server.baseUrl()}});
        ui::test::InitTestApplication();
        m_app = std::make_unique<CDesklorApp>();
    }
    void TearDown() override
    {
        CViewData* viewData = TheViewData();
        m_app->ExitInstance();
        m_app.reset();
        if (viewData)
            viewData->RequestLogout();  // ends the gateway's worker of a session still open
    }

    // Runs the start-up; the login dialog logs in with account and password, the start-up
    // fetch runs by itself unless fetchAction says otherwise.
    BOOL Start(ShellModalScript& script, const wchar_t* account = L"admin", const wchar_t* password = L"123456",
               std::function<void(CDialog&)> fetchAction = nullptr)
    {
        script.ExpectDialog(CDlgLogin::IDD).Run([=](CDialog& dlg) {
            ui::test::TypeText(dlg, CDlgLogin::IDC_EDIT_ACCOUNT, account);
            ui::test::TypeText(dlg, CDlgLogin::IDC_EDIT_PASSWORD, password);
            ui::test::Click(dlg, IDOK);
        });
        auto& fetch = script.ExpectDialog(CDlgGetData::IDD);
        if (fetchAction)
            fetch.Run(fetchAction);
        return m_app->InitInstance();
    }

    CMainFrame& Frame() { return *static_cast<CMainFrame*>(m_app->m_pMainWnd); }
    CTreeCtrl& GroupTree() { return *Frame().GetNavigationView()->GetTree(0); }
    // The group tree's node of that name, anywhere in the tree.
    HTREEITEM FindGroup(const wchar_t* name) { return FindNode(GroupTree(), name); }
    // The node of that text anywhere below `parent` in `tree`.
    static HTREEITEM FindNode(CTreeCtrl& tree, const wchar_t* text, HTREEITEM parent = TVI_ROOT)
    {
        for (HTREEITEM item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item)) {
            if (tree.GetItemText(item) == text)
                return item;
            if (HTREEITEM found = FindNode(tree, text, item))
                return found;
        }
        return nullptr;
    }
    // Chooses an entry of the top bar's 组管理 menu; the group dialog it opens, if any, is run
    // by dialogAction.
    void ChooseGroupMenu(ShellModalScript& script, UINT command, std::function<void(CDialog&)> dialogAction = nullptr)
    {
        script.ExpectPopupMenu().Answer(int(command));
        if (dialogAction)
            script.ExpectDialog(CDlgAddGroup::IDD).Run(dialogAction);
        ui::test::Click(*Frame().m_pTopBar, ID_TOPBAR_GROUP);
    }
    CViewData& ViewData() { return *TheViewData(); }
    size_t Requests(const char* route) { return m_server.requests().forRoute(route).size(); }

    testserver::Fixture m_server;
    ConsoleFolder m_folder;
    std::unique_ptr<CDesklorApp> m_app;
};
