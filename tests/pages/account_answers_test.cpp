// The administrators and sub-accounts pages against the loopback server when an answer
// fails, arrives after the person moved on, or carries a password that cannot be
// deciphered: what the person is told, and that nothing is written onto another record or
// over what the server keeps.
#include <functional>
#include <vector>

#include "account_pages_support.h"
#include "pages/admin/DlgAccountSettingsManager.h"
#include "pages/admin/DlgAccountettingsManagementAdd.h"
#include "pages/subaccount/DlgAccountSettingsSub3_Add.h"
#include "pages/subaccount/DlgAccountSettingsSub3_Funds.h"
#include "pages/subaccount/DlgSubAccountCashSucc.h"
#include "pages/subaccount/Dlg_AccountSettings_Sub.h"

using namespace accounttest;
using testserver::Fault;
using ManagerPage = CDlg_AccountSettings_Manager;
using SubPage = CDlg_AccountSettings_Sub;
using AdminDlg = CDlgAccountettingsManagement_Add;
using SubDlg = CDlgAccountSettingsSub3_Add;

namespace {

constexpr wchar_t kRefused[] = L"服务器返回错误";  // the text of a forced code
constexpr wchar_t kUnreadable[] = L"无法识别服务器的应答";

class AccountAnswersTest : public AccountPagesTest {
protected:
    CDlgCurPageNumber& Page(PageKind kind) { return *m_host.FindPage(kind); }
    void SelectRow(PageKind kind, int row) { ui::test::SelectListRow(Page(kind), 0, row); }

    // Group 1 lists the four administrators of its branch; group 5 six sub-accounts.
    CListCtrl& ShowAdministrators()
    {
        SelectGroup(1);
        return ShowFirstPage(PageKind::AccountManager, 4);
    }
    CListCtrl& ShowSubAccounts()
    {
        SelectGroup(5);
        return ShowFirstPage(PageKind::AccountSub, 6);
    }
    CListCtrl& Show(PageKind kind) { return kind == PageKind::AccountManager ? ShowAdministrators() : ShowSubAccounts(); }

    void Fail(const char* route, Fault fault) { m_server.faults().add(fault.on(route).times(1)); }
};

}  // namespace

// A refused or unreadable list answer is told, and the list is emptied: the rows of the
// previous answer would look like the answer to the query that failed. The next good answer
// fills it again.
TEST_F(AccountAnswersTest, AFailedListQueryIsToldAndLeavesTheListEmpty)
{
    const struct {
        const char* name;
        PageKind kind;
        const char* route;
        Fault fault;
        const wchar_t* told;
    } cases[] = {
        {"administrators refused", PageKind::AccountManager, "/user/query_users", Fault::forceCode(2001), kRefused},
        {"sub-accounts unreadable", PageKind::AccountSub, "/subaccount/query_accounts", Fault::garbageJson(), kUnreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CListCtrl& list = Show(c.kind);
        const int rows = list.GetItemCount();
        ui::test::GTestModalScript script(kServerWatchdog);
        script.ExpectMessageBox(L"提示", c.told).Answer(IDOK);
        Fail(c.route, c.fault);
        Page(c.kind).GotoPage(-1);
        EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0 && list.GetItemCount() == 0; },
                                        kServerWatchdog))
            << "rows: " << list.GetItemCount();
        int page = 0, count = 0;
        Page(c.kind).GetPageInfo(page, count);
        EXPECT_EQ(count, 1);
        ui::test::SavePng(Page(c.kind), c.kind == PageKind::AccountManager ? "account-administrators-after-failed-query"
                                                                      : "account-subaccounts-after-failed-query");
        Page(c.kind).GotoPage(-1);
        EXPECT_TRUE(ui::test::PumpUntil([&] { return list.GetItemCount() == rows; }, kServerWatchdog));
    }
}

// A failed detail query ("修改") is told and opens no dialog, which would show nothing or an
// older record and offer to save it.
TEST_F(AccountAnswersTest, AFailedDetailQueryIsToldAndOpensNothing)
{
    const struct {
        const char* name;
        PageKind kind;
        UINT command;
        const char* route;
        Fault fault;
        const wchar_t* told;
    } cases[] = {
        {"administrator refused", PageKind::AccountManager, ManagerPage::ID_MODIFY, "/user/query_user_by_id",
         Fault::forceCode(2003), kRefused},
        {"sub-account unreadable", PageKind::AccountSub, SubPage::ID_MODIFY, "/subaccount/query_account_by_id",
         Fault::garbageJson(), kUnreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Show(c.kind);
        SelectRow(c.kind, 0);
        ui::test::GTestModalScript script(kServerWatchdog);
        script.ExpectMessageBox(L"提示", c.told).Answer(IDOK);
        Fail(c.route, c.fault);
        Command(c.kind, c.command, script);
        ui::test::PumpUntil([] { return false; }, 300);  // a dialog opening now would fail the script
    }
    EXPECT_EQ(Requests("/user/modify_user") + Requests("/subaccount/modify_account"), 0u);
}

// The answer to "修改" belongs to the administrator it was asked for: when the person has
// selected another one meanwhile, the dialog opens for the one asked about, named in its
// title, so OK writes his password and name onto him, never onto the other.
TEST_F(AccountAnswersTest, TheAnswerToModifyOpensTheAskedAdministratorOnceAnotherIsSelected)
{
    CListCtrl& list = ShowAdministrators();
    SelectRow(PageKind::AccountManager, 0);
    const CString asked = list.GetItemText(0, 0);
    Fail("/user/query_user_by_id", Fault::delay(300));
    ui::test::GTestModalScript script(kServerWatchdog);
    CString shown, title;
    script.ExpectDialog(AdminDlg::IDD).Run([&](CDialog& d) {
        shown = TextOf(d, AdminDlg::IDC_EDIT_ACCOUNT);
        d.GetWindowText(title);
        ui::test::Click(d, IDCANCEL);
    });
    Page(PageKind::AccountManager).SendMessage(WM_COMMAND, ManagerPage::ID_MODIFY, 0);
    SelectRow(PageKind::AccountManager, 1);
    EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, kServerWatchdog));
    EXPECT_EQ(shown, asked);
    EXPECT_EQ(title, L"修改 - " + asked);
    EXPECT_EQ(Requests("/user/modify_user"), 0u);
}

// The checked rights become the administrator's whole rights: without the rights answer OK
// refuses instead of sending none, and a failed rights query is told when it fails.
TEST_F(AccountAnswersTest, OkWaitsForTheRightsAndRefusesWithoutThem)
{
    // The failures come a moment late, so the dialog is open (as the script sees it) first.
    const struct {
        const char* name;
        std::vector<Fault> faults;
        const wchar_t* told;  // when the rights answer fails; null while it is awaited
        const wchar_t* refusal;
    } cases[] = {
        {"rights refused", {Fault::forceCode(2001), Fault::delay(300)}, kRefused,
         L"未能取得权限列表，不能保存，以免清除已有的权限。请关闭后重试。"},
        {"good answer without rights", {Fault::forceCode(0), Fault::delay(300)}, kUnreadable,
         L"未能取得权限列表，不能保存，以免清除已有的权限。请关闭后重试。"},
        {"rights not there yet", {Fault::delay(1500)}, nullptr, L"权限列表尚未取得，请稍候再确定。"},
    };
    ShowAdministrators();
    SelectRow(PageKind::AccountManager, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::test::GTestModalScript script(kServerWatchdog);
        for (const Fault& fault : c.faults)
            Fail("/user/query_rights", fault);
        script.ExpectDialog(AdminDlg::IDD).Run([&](CDialog& d) {
            if (c.told) {
                EXPECT_TRUE(ui::test::PumpUntil([&] { return AskedMessage(script, L"提示", c.told); }, kServerWatchdog));
            }
            ui::test::Click(d, IDOK);
            EXPECT_TRUE(d.IsWindowVisible());
            if (c.told)
                ui::test::SavePng(d, "admin-dialog-without-rights");
            ui::test::Click(d, IDCANCEL);
        });
        if (c.told)
            script.ExpectMessageBox(L"提示", c.told).Answer(IDOK);
        script.ExpectMessageBox(L"提示", c.refusal).Answer(IDOK);
        Command(PageKind::AccountManager, ManagerPage::ID_MODIFY, script);
    }
    EXPECT_EQ(Requests("/user/modify_user"), 0u);
}

// A stored password that the session keys cannot decipher is not shown as the password: the
// box stays empty, and OK waits, naming the field, until a new password is typed (sent empty,
// a server that stores what it is given would blank the password). The typed one goes
// enciphered as always.
TEST_F(AccountAnswersTest, AStoredPasswordThatCannotBeDecipheredWaitsForANewOne)
{
    const struct {
        const char* name;
        PageKind kind;
        UINT command;
        UINT dialog;
        int passwordBox;
        const char* detailRoute;
        const char* modifyRoute;
        const char* listRoute;
    } pages[] = {
        {"administrator", PageKind::AccountManager, ManagerPage::ID_MODIFY, AdminDlg::IDD, AdminDlg::IDC_EDIT_PASSWORD,
         "/user/query_user_by_id", "/user/modify_user", "/user/query_users"},
        {"sub-account", PageKind::AccountSub, SubPage::ID_MODIFY, SubDlg::IDD, SubDlg::IDC_EDIT_PWD,
         "/subaccount/query_account_by_id", "/subaccount/modify_account", "/subaccount/query_accounts"},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.name);
        Show(p.kind);
        SelectRow(p.kind, 1);
        Fail(p.detailRoute, Fault::wrongType("result.pwd", Json::Value("bm90LWEtY2lwaGVyLXRleHQ=")));
        ui::test::GTestModalScript script(kServerWatchdog);
        CString shown = L"?";
        const size_t modifies = Requests(p.modifyRoute);
        size_t modifiesAfterRefusal = 0;
        script.ExpectDialog(p.dialog).Run([&](CDialog& d) {
            shown = TextOf(d, p.passwordBox);
            if (p.kind == PageKind::AccountManager) {
                auto& dlg = static_cast<AdminDlg&>(d);
                EXPECT_TRUE(ui::test::PumpUntil([&] { return dlg.m_listRights.GetCount() > 0; }, kServerWatchdog));
            } else {
                auto& dlg = static_cast<SubDlg&>(d);
                EXPECT_TRUE(ui::test::PumpUntil([&] { return dlg.m_comboPriAccount.IsWindowEnabled(); }, kServerWatchdog));
            }
            ui::test::Click(d, IDOK);
            ui::test::PumpUntil([] { return false; }, 200);
            modifiesAfterRefusal = Requests(p.modifyRoute);
            ui::test::TypeText(d, p.passwordBox, L"neu-456");
            ui::test::Click(d, IDOK);
        });
        script.ExpectMessageBox(L"提示", UnreadablePasswordText()).Answer(IDOK);
        const size_t reloads = Requests(p.listRoute);
        Command(p.kind, p.command, script);
        EXPECT_EQ(shown, CString(L""));
        EXPECT_EQ(modifiesAfterRefusal, modifies) << "nothing sent before a password was typed";
        ASSERT_TRUE(ui::test::PumpUntil([&] { return Requests(p.modifyRoute) > modifies; }, kServerWatchdog));
        // The page reloads after the change; its refill clears the selection.
        CListCtrl& list = *Page(p.kind).GetPageList();
        EXPECT_TRUE(ui::test::PumpUntil(
            [&] { return Requests(p.listRoute) > reloads && CDlgCurPageNumber::SelectedRow(list) < 0; },
            kServerWatchdog));
        EXPECT_EQ(Requests(p.modifyRoute), modifies + 1);
        const auto sent = m_server.requests().forRoute(p.modifyRoute).back();
        EXPECT_TRUE(sent.error.empty()) << sent.error;
        EXPECT_EQ(PlainPassword(CString(sent.field("pwd").c_str())), "neu-456");
    }
}

// Every failed funds query of a deposit or withdrawal is told: a refusal without a text, an
// unreadable answer and a broken connection alike, on the page and in the result dialog.
TEST_F(AccountAnswersTest, AFailedFundsQueryIsAlwaysTold)
{
    const struct {
        const char* name;
        std::vector<Fault> faults;
        const wchar_t* told;
    } cases[] = {
        {"unreadable", {Fault::garbageJson()}, kUnreadable},
        {"refused without a text", {Fault::forceCode(2001), Fault::dropField("message")}, L"查询资金失败(2001)。"},
        {"connection cut", {Fault::cutConnection()}, L"连接服务器失败，未能查询资金。"},
    };
    ShowSubAccounts();
    SelectRow(PageKind::AccountSub, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::test::GTestModalScript script(kServerWatchdog);
        for (const Fault& fault : c.faults)
            Fail("/subaccount/query_funds", fault);
        script.ExpectMessageBox(L"提示", c.told).Answer(IDOK);
        Command(PageKind::AccountSub, SubPage::ID_CASH, script);
    }

    // After a deposit the result dialog asks for the funds again; its failure is told there.
    ui::test::GTestModalScript script(kServerWatchdog);
    script.ExpectDialog(CDlgAccountSettingsSub3_Funds::IDD).Run([&](CDialog& d) {
        ui::test::Click(d, CDlgAccountSettingsSub3_Funds::IDC_RADIO_DEPOSIT);
        ui::test::SelectComboItem(d, CDlgAccountSettingsSub3_Funds::IDC_COMBO_CURRENCY, 0);
        ui::test::TypeText(d, CDlgAccountSettingsSub3_Funds::IDC_EDIT_ALLOCATABLE, L"10");
        Fail("/subaccount/query_funds", Fault::garbageJson());
        ui::test::Click(d, IDOK);
    });
    script.ExpectDialog(CDlgSubAccountCashSucc::IDD).Run([&](CDialog& d) {
        EXPECT_TRUE(ui::test::PumpUntil([&] { return AskedMessage(script, L"提示", kUnreadable); }, kServerWatchdog));
        ui::test::Click(d, IDOK);
    });
    script.ExpectMessageBox(L"提示", kUnreadable).Answer(IDOK);
    Command(PageKind::AccountSub, SubPage::ID_CASH, script);
    EXPECT_EQ(Requests("/subaccount/change_funds"), 1u);
}
