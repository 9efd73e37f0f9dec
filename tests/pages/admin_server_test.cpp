// The administrators page end to end: the real gateway module against the loopback server,
// an administrator added through the page's dialog and then seen in the reloaded list.
#include "../api/report_server_session.h"
#include "admin_page_support.h"
#include "pages/admin/DlgAccountSettingsManager.h"

namespace {

using Page = CDlg_AccountSettings_Manager;
using Dlg = CDlgAccountettingsManagement_Add;

// This is a limit and not a delay: the waits end as soon as their condition holds, so a large
// value costs time only when an answer fails to come.
constexpr int kWait = 20000;

// The session object and the server belong to the base class, so they outlive the document,
// application and page declared here, which work on them.
class AdminServerTest : public ServerSession {
protected:
    AdminServerTest()
    {
        ui::test::InitTestApplication();
        doc.m_pViewData = &view;
        app.m_pDocument = &doc;
    }
    ~AdminServerTest() override
    {
        // The logout needs the session object, which is still alive here. The document is detached
        // before the members go, as the application must not keep a pointer to it.
        view.RequestLogout();
        app.m_pDocument = nullptr;
    }
    // After the login: the password keys and the rights, as the start-up fetch gets them.
    void FetchKeysAndRights()
    {
        // Call this only after a successful login. The list needs the keys to decipher passwords,
        // and the add command needs its right.
        view.RequestQueryEncryptKeys();
        view.RequestQueryUserRights();
        Await(WND_DLG_GET_DATA, REQ_SERVER_QUERY_ENCRYPT_KEYS);
        Await(WND_DLG_GET_DATA, REQ_USER_QUERY_USER_RIGHTS);
        view.RequestQueryGroups();
        Await(WND_LEFT_VIEW, REQ_USER_QUERY_GROUPS);
    }
    // An empty list gives false, so this can be polled before the first answer arrives.
    bool Listed(const wchar_t* account)
    {
        for (int row = 0; row < page.m_pList->GetItemCount(); ++row)
            if (page.m_pList->GetItemText(row, 0) == account)
                return true;
        return false;
    }

    CDesklorDoc doc;
    CDesklorApp app;
    Page page;
};

TEST_F(AdminServerTest, AnAdministratorAddedThroughThePageIsListed)
{
    ASSERT_TRUE(LogIn());
    FetchKeysAndRights();
    admintest::RoutingHost host(view);
    // What the page host does for the administrators page: the list on success, a reload
    // after an add that the server took.
    host.route = [&](WPARAM code, LPARAM lParam) {
        // False leaves the payload to RoutingHost, which frees it, so ownership must not be taken
        // before this check.
        if (code != REQ_USER_QUERY_USERS && code != REQ_USER_ADD_USER)
            return false;
        std::unique_ptr<RequestResult> result(reinterpret_cast<RequestResult*>(lParam));
        EXPECT_EQ(result->code, 0) << result->message;
        // The result is already owned here, so a failed answer also returns true; false would have
        // it freed a second time.
        if (result->code != 0)
            return true;
        // The page gets 0 and fills its list from the cached page. After an add, GotoPage(-1) asks
        // for the current page again, and that answer comes back through this same branch.
        if (code == REQ_USER_QUERY_USERS)
            page.SendMessage(WM_COMMAND, code, 0);
        else
            page.GotoPage(-1);
        return true;
    };
    // GotoPage asks for the host's selected group, so this comes first. The new administrator's
    // orgId of 2 comes from here as well.
    host.selectedGroupId = 2;
    host.Show(page);
    page.GotoPage(1);
    ASSERT_TRUE(ui::test::PumpUntil([&] { return Listed(L"zhangwei"); }, kWait));
    // Checked only once the list has filled, since an empty list would pass too. It shows that a
    // later "liqiang" comes from the add.
    EXPECT_FALSE(Listed(L"liqiang"));

    ui::test::GTestModalScript script(kWait);
    script.ExpectDialog(Dlg::IDD).Run([&](CDialog& d) {
        auto& dlg = static_cast<Dlg&>(d);
        // The rights arrive while the dialog is already open, and the click on entry 0 needs that
        // entry to exist.
        EXPECT_TRUE(ui::test::PumpUntil([&] { return dlg.m_listRights.GetCount() > 0; }, kWait));
        admintest::ClickCheckListEntry(d, Dlg::IDC_LIST_RIGHTS, 0);
        ui::test::TypeText(d, Dlg::IDC_EDIT_ACCOUNT, L"liqiang");
        ui::test::TypeText(d, Dlg::IDC_EDIT_PASSWORD, L"pass+word=9");
        ui::test::TypeText(d, Dlg::IDC_EDIT_NAME, L"李强");
        // Only the field two ids after the first address is filled, and `ips` must then hold that
        // address alone, with no separators for the empty ones.
        ui::test::TypeText(d, Dlg::IDC_EDIT_IP1 + 2, L"10.1.2.3");
        ui::test::Click(d, IDOK);
    });
    page.SendMessage(WM_COMMAND, Page::ID_ADD, 0);
    // SendMessage returns once the dialog has closed. The answer to the add and the reloaded list
    // come later, so the messages have to be pumped.
    ASSERT_TRUE(ui::test::PumpUntil([&] { return Listed(L"liqiang"); }, kWait));
    ui::test::SavePng(host, "admin-administrators-page-after-add");

    const auto adds = server.requests().forRoute("/user/add_user");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_TRUE(adds[0].error.empty()) << adds[0].error;
    EXPECT_EQ(adds[0].field("orgId"), "2");
    EXPECT_EQ(adds[0].field("ips"), "10.1.2.3");
    for (int row = 0; row < page.m_pList->GetItemCount(); ++row)
        if (page.m_pList->GetItemText(row, 0) == L"liqiang") {
            // The "+" and "=" in the password must survive enciphering, the request body, the
            // server and deciphering.
            EXPECT_EQ(page.m_pList->GetItemText(row, 1), CString(L"pass+word=9")) << "the list shows it deciphered";
        }
}

}  // namespace
