#pragma once
// The whole console headless (WholeConsoleTest) with the group tree and top-bar helpers the
// shell's tests share.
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
#include "whole_console_test.h"

class ConsoleTest : public WholeConsoleTest {
public:
    // The group tree's node of that name, anywhere in the tree.
    HTREEITEM FindGroup(const wchar_t* name) { return FindNode(GroupTree(), name); }
    // The node of that text anywhere in `tree`.
    static HTREEITEM FindNode(CTreeCtrl& tree, const wchar_t* text)
    {
        return FindTreeNode(tree, [&](HTREEITEM item) { return tree.GetItemText(item) == text; });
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
};
