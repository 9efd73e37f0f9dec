// The administration windows on a slow server: while a window waits for its own answer the
// person sees it wait (a busy cursor over the window, "正在加载…" in the list that will show
// the answer), a 修改 whose answer comes after the selection moved opens the dialog for the
// record it asked about, named in its title, and a failed answer is told and ends the wait.
#include <functional>
#include <string>

#include "CStringPrinter.h"
#include "own_answers.h"
#include "pages/PageBase.h"
#include "pages/admin/DlgAccountSettingsManager.h"
#include "pages/admin/DlgAccountettingsManagementAdd.h"
#include "pages/admin/DlgAddGroup.h"
#include "shell/AwaitedAnswers.h"
#include "wait_watch.h"

namespace {

using AdminDlg = CDlgAccountettingsManagement_Add;
using ManagerPage = CDlg_AccountSettings_Manager;

constexpr const char* kRightsRoute = "/user/query_rights";
constexpr const char* kDetailRoute = "/user/query_user_by_id";
constexpr const char* kGroupRoute = "/user/query_group_by_id";
constexpr const char* kUsersRoute = "/user/query_users";
constexpr int kHeld = 1500;  // milliseconds an answer a row looks behind is held back

CDlgCurPageNumber& ManagerOf(SlowServerConsole& t)
{
    return *t.Host().FindPage(PageKind::AccountManager);
}

// The watch over the administrators list.
WaitWatch ManagerWatch(SlowServerConsole& t)
{
    return WaitWatch(ManagerOf(t), *ManagerOf(t).GetPageList());
}

// Shows the administrators of `group` and selects `account`'s row; its id.
int SelectAdministrator(SlowServerConsole& t, const wchar_t* group, const wchar_t* account)
{
    t.ClickNode(t.Tree(0), group);
    CDlgCurPageNumber& page = ManagerOf(t);
    const CListCtrl& list = *page.GetPageList();
    EXPECT_TRUE(ui::test::PumpUntil([&] { return RowOf(list, account) >= 0; }, kWatchdog)) << "no row of the account";
    Pause();
    const int row = RowOf(list, account);
    if (row < 0)
        return -1;
    ui::test::SelectListRow(page, 0, row);
    return int(list.GetItemData(row));
}

// The rights entries checked in the dialog's list.
int CheckedRights(const AdminDlg& dlg)
{
    int checked = 0;
    for (int n = 0; n < dlg.m_listRights.GetCount(); ++n)
        checked += dlg.m_listRights.GetCheck(n) == BST_CHECKED;
    return checked;
}

// Whether the session's rights cache holds what the answer of `ticket` put there.
bool RightsFilledBy(CViewData& data, const RequestTicket& ticket)
{
    auto lock = data.LockCache();
    return data.m_pSession && data.Filled(&data.m_pSession->m_userRights, ticket);
}

// 修改 of zhangwei in 总部, the dialog closed at once, his rights held back; then 添加 at once,
// whose dialog is open when zhangwei's rights land. Meanwhile a second asker of the rights
// (standing in for any other window) asks zhangwei's again right behind the dialog's own
// question, so that its answer has replaced the dialog's in the cache when the dialog takes
// its own: the dialog asks again. Until its own rights are in, the list is empty and says
// "正在加载…" under a busy cursor; it never shows zhangwei's checks, and 确定 grants the new
// administrator none.
OwnAnswerRow RightsWhileTheFirstIsHeldRow()
{
    return {"管理员权限 while the first is held", kRightsRoute, 2,
            [](OwnAnswers& t, ShellModalScript& script) {
                SelectAdministrator(t, L"总部", L"zhangwei");
                script.ExpectDialog(AdminDlg::IDD).Run([](CDialog& dlg) { ui::test::Click(dlg, IDCANCEL); });
                ManagerOf(t).SendMessage(WM_COMMAND, ManagerPage::ID_MODIFY, 0);
                EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, kWatchdog));
                return kGoOnAtOnce;  // zhangwei's rights must land while the next dialog is open
            },
            [](OwnAnswers& t, ShellModalScript& script) {
                const size_t added = t.Asked("/user/add_user");
                script.ExpectDialog(AdminDlg::IDD).Run([&](CDialog& d) {
                    auto& dlg = static_cast<AdminDlg&>(d);
                    CViewData& data = t.ViewData();
                    WaitWatch watch(dlg, dlg.m_listRights);
                    watch.ExpectWaiting("the new administrator's rights on the way");
                    ui::test::SavePng(dlg, "admin-wait-rights-loading");
                    // Nothing is pumped until the second asker's answer is in the cache.
                    const RequestTicket other = data.RequestQueryRights(2);
                    EXPECT_TRUE(WaitWithoutPumping([&] { return RightsFilledBy(data, other); }, kWatchdog));
                    // A checked right is zhangwei's: the new administrator has none.
                    watch.ForbidRowsWhere(IsChecked);
                    EXPECT_TRUE(watch.Until([&] {
                        return dlg.m_listRights.GetCount() > 0 && data.Requests().Awaited(REQ_USER_QUERY_RIGHTS) == 0;
                    })) << "the rights never came";
                    Pause();
                    watch.ExpectOnlyTheWaitSeen();
                    EXPECT_GT(dlg.m_listRights.GetCount(), 0);
                    EXPECT_EQ(CheckedRights(dlg), 0);
                    watch.ExpectWaitOver("the rights shown");
                    ui::test::SavePng(dlg, "admin-wait-rights-shown");
                    ui::test::TypeText(dlg, AdminDlg::IDC_EDIT_ACCOUNT, L"liuyang");
                    ui::test::TypeText(dlg, AdminDlg::IDC_EDIT_PASSWORD, L"123456");
                    ui::test::TypeText(dlg, AdminDlg::IDC_EDIT_NAME, L"刘洋");
                    ui::test::Click(dlg, IDOK);
                });
                ManagerOf(t).SendMessage(WM_COMMAND, ManagerPage::ID_ADD, 0);
                t.AwaitAsked("/user/add_user", added);
                EXPECT_EQ(t.LastField("/user/add_user", "rights"), "");
            }};
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(AdministratorWaits, OwnAnswers, ::testing::ValuesIn({RightsWhileTheFirstIsHeldRow()}));

// The whole console on the slow server, with the table's look at what the server was asked.
class AdministrationWaits : public OwnAnswers {};

// 修改 of an administrator, another row selected before his detail comes: the dialog opens for
// the one asked about, named in its title, and 确定 changes him. Meanwhile the cursor over the
// page is busy.
TEST_F(AdministrationWaits, ModifyAnAdministratorAfterTheSelectionMovedOpensHisDialog)
{
    ShellModalScript script(kWatchdog);
    StartConsole(script);
    const int asked = SelectAdministrator(*this, L"总部", L"zhangwei");
    CDlgCurPageNumber& page = ManagerOf(*this);
    const CListCtrl& list = *page.GetPageList();
    Delay(kDetailRoute, 1, kHeld);
    script.ExpectDialog(AdminDlg::IDD).Run([&](CDialog& d) {
        auto& dlg = static_cast<AdminDlg&>(d);
        CString title, account;
        dlg.GetWindowText(title);
        dlg.GetDlgItemText(AdminDlg::IDC_EDIT_ACCOUNT, account);
        EXPECT_EQ(title, CString(L"修改 - zhangwei"));
        EXPECT_EQ(account, CString(L"zhangwei"));
        EXPECT_TRUE(ui::test::PumpUntil([&] { return dlg.m_listRights.GetCount() > 0; }, kWatchdog));
        ui::test::SavePng(dlg, "admin-wait-modify-after-move");
        ui::test::Click(dlg, IDOK);
    });
    const size_t before = Asked(kDetailRoute);
    page.SendMessage(WM_COMMAND, ManagerPage::ID_MODIFY, 0);
    EXPECT_TRUE(ui::test::PumpUntil([&] { return Asked(kDetailRoute) > before; }, kWatchdog));
    EXPECT_TRUE(page.ShowsBusyCursor());
    ui::test::SelectListRow(page, 0, RowOf(list, L"lina"));
    const size_t modified = Asked("/user/modify_user");
    EXPECT_TRUE(ui::test::PumpUntil([&] { return Asked("/user/modify_user") > modified; }, kWatchdog))
        << "no dialog for the administrator asked about";
    EXPECT_EQ(LastField("/user/modify_user", "userId"), std::to_string(asked));
    // The detail's wait ended with its dialog; the change's answer then has the page load its
    // list again, a wait of its own that may show by now. Once that is over too the cursor is
    // the ordinary one.
    EXPECT_TRUE(ui::test::PumpUntil([&] { return !page.ShowsBusyCursor(); }, kWatchdog)) << "the page waits for ever";
}

// 修改组 on 华东分公司, a level-3 branch selected before the detail comes: the dialog opens for
// 华东分公司, named in its title, with its own name, remark and quota fields (a level-2 group's),
// and 确定 changes 华东分公司. Meanwhile the cursor over the navigation view is busy.
TEST_F(AdministrationWaits, ModifyAGroupAfterTheSelectionMovedOpensTheAskedGroupsDialog)
{
    ShellModalScript script(kWatchdog);
    StartConsole(script);
    const int east = ClickNode(Tree(0), L"华东分公司");
    Pause();
    Delay(kGroupRoute, 1, kHeld);
    const size_t asked = Asked(kGroupRoute);
    ChooseGroupMenu(script, 32772, [](CDialog& dlg) {
        CString title, name, remark;
        dlg.GetWindowText(title);
        dlg.GetDlgItemText(CDlgAddGroup::IDC_EDIT_NAME, name);
        dlg.GetDlgItemText(CDlgAddGroup::IDC_EDIT_REMARK, remark);
        EXPECT_EQ(title, CString(L"修改组 - 华东分公司"));
        EXPECT_EQ(name, CString(L"华东分公司"));
        EXPECT_EQ(remark, CString(L"上海、江浙地区"));
        EXPECT_TRUE(dlg.GetDlgItem(CDlgAddGroup::IDC_EDIT_COUNT)->IsWindowVisible());
        ui::test::SavePng(dlg, "admin-wait-group-after-move");
        ui::test::TypeText(dlg, CDlgAddGroup::IDC_EDIT_REMARK, L"华东各地");
        ui::test::Click(dlg, IDOK);
    });
    EXPECT_TRUE(ui::test::PumpUntil([&] { return Asked(kGroupRoute) > asked; }, kWatchdog));
    EXPECT_TRUE(Navigation().ShowsBusyCursor());
    ui::test::SavePng(Frame(), "admin-wait-group-detail-loading");
    ClickNode(Tree(0), L"深圳福田营业部");
    const size_t modified = Asked("/user/modify_group");
    EXPECT_TRUE(ui::test::PumpUntil([&] { return Asked("/user/modify_group") > modified; }, kWatchdog))
        << "no dialog for the group asked about";
    EXPECT_EQ(LastField("/user/modify_group", "groupId"), std::to_string(east));
    EXPECT_EQ(LastField("/user/modify_group", "remark"), "华东各地");
    EXPECT_FALSE(Navigation().ShowsBusyCursor());
}

// The 管理员 list after a group click, its answer held back: at no moment does it show the
// previous group's administrators; it is empty and says "正在加载…" under a busy cursor until
// the new group's come, and both go with them.
TEST_F(AdministrationWaits, TheAdministratorsListSaysItLoadsUntilTheGroupsOwnRowsCome)
{
    ShellModalScript script(kWatchdog);
    StartConsole(script);
    SelectAdministrator(*this, L"华东分公司", L"zhangwei");
    CDlgCurPageNumber& page = ManagerOf(*this);
    const CListCtrl& list = *page.GetPageList();
    WaitWatch watch = ManagerWatch(*this);
    Delay(kUsersRoute, 1, kHeld);
    ClickNode(Tree(0), L"深圳福田营业部");
    // zhangwei is 华东分公司's administrator.
    watch.ForbidRowsWhere([](const std::wstring& row) { return Begins(row, L"zhangwei|"); });
    if (watch.UntilWaitShows())
        ui::test::SavePng(page, "admin-wait-list-loading");
    EXPECT_TRUE(watch.Until([&] { return list.GetItemCount() > 0; })) << "the rows never came";
    watch.ExpectOnlyTheWaitSeen();
    EXPECT_EQ(RowOf(list, L"lina"), 0);
    watch.ExpectWaitOver("深圳福田营业部's administrators shown");
}

// A failed answer of the administration windows' own is told, and the wait it ends shows no
// more: the cursor is no longer busy, a list that waited for it is empty and no longer says
// it loads, and no dialog opens for a detail that failed.
TEST_F(AdministrationWaits, AFailedAdministrationAnswerIsToldAndEndsTheWait)
{
    const struct {
        const char* name;
        const char* route;
        const wchar_t* told;
        // What the person chose before (its answers come as usual).
        std::function<void(SlowServerConsole&)> choose;
        // Starts the wait (the failing answer held back meanwhile) and returns the window
        // that waits.
        std::function<CWnd&(SlowServerConsole&, ShellModalScript&)> start;
        // After the message: what the window shows of the wait.
        std::function<void(SlowServerConsole&)> check;
    } cases[] = {
        {"rights", kRightsRoute, L"服务器返回错误",
         [](SlowServerConsole& t) { SelectAdministrator(t, L"总部", L"lina"); },
         [](SlowServerConsole& t, ShellModalScript& script) -> CWnd& {
             script.ExpectDialog(AdminDlg::IDD).Run([&](CDialog& d) {
                 auto& dlg = static_cast<AdminDlg&>(d);
                 WaitWatch watch(dlg, dlg.m_listRights);
                 watch.ExpectWaiting("the rights on the way");
                 EXPECT_TRUE(watch.Until([&] { return AskedMessage(script, L"提示", L"服务器返回错误"); }));
                 EXPECT_TRUE(watch.rowsSeen.empty()) << "rights showed under the failure";
                 watch.ExpectLeftEmpty("after the failure");
                 ui::test::SavePng(dlg, "admin-wait-rights-failed");
                 ui::test::Click(dlg, IDCANCEL);
             });
             script.ExpectMessageBox(L"提示", L"服务器返回错误").Answer(IDOK);
             ManagerOf(t).SendMessage(WM_COMMAND, ManagerPage::ID_MODIFY, 0);
             return ManagerOf(t);
         },
         [](SlowServerConsole&) {}},
        {"administrator detail", kDetailRoute, L"服务器返回错误",
         [](SlowServerConsole& t) { SelectAdministrator(t, L"总部", L"lina"); },
         [](SlowServerConsole& t, ShellModalScript& script) -> CWnd& {
             script.ExpectMessageBox(L"提示", L"服务器返回错误").Answer(IDOK);
             ManagerOf(t).SendMessage(WM_COMMAND, ManagerPage::ID_MODIFY, 0);
             return ManagerOf(t);
         },
         [](SlowServerConsole&) {}},
        {"group detail", kGroupRoute, L"服务器返回错误",
         [](SlowServerConsole& t) { t.ClickNode(t.Tree(0), L"华南分公司"); },
         [](SlowServerConsole& t, ShellModalScript& script) -> CWnd& {
             const size_t asked = t.Requests(kGroupRoute);
             t.ChooseGroupMenu(script, 32772);
             script.ExpectMessageBox(L"提示", L"服务器返回错误").Answer(IDOK);
             // The top bar posts its choice: the question goes a moment later.
             EXPECT_TRUE(ui::test::PumpUntil([&] { return t.Requests(kGroupRoute) > asked; }, kWatchdog));
             return t.Navigation();
         },
         [](SlowServerConsole&) {}},
        {"administrators list", kUsersRoute, L"服务器返回错误",
         [](SlowServerConsole& t) { SelectAdministrator(t, L"华东分公司", L"zhangwei"); },
         [](SlowServerConsole& t, ShellModalScript& script) -> CWnd& {
             script.ExpectMessageBox(L"提示", L"服务器返回错误").Answer(IDOK);
             t.ClickNode(t.Tree(0), L"深圳福田营业部");
             return ManagerOf(t);
         },
         [](SlowServerConsole& t) { ManagerWatch(t).ExpectLeftEmpty("the list after the failure"); }},
    };
    ShellModalScript start(kWatchdog);
    StartConsole(start);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShellModalScript script(kWatchdog);
        c.choose(*this);
        Pause();
        m_server.faults().add(testserver::Fault::forceCode(2003).on(c.route).times(1));
        Delay(c.route, 1, kHeld);
        CWnd& waiting = c.start(*this, script);
        // While the failing answer is still held back, the window shows that it waits.
        if (!AskedMessage(script, L"提示", c.told)) {
            EXPECT_TRUE(waiting.ShowsBusyCursor());
        }
        EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, kWatchdog));
        Pause();
        EXPECT_TRUE(AskedMessage(script, L"提示", c.told));
        EXPECT_FALSE(waiting.ShowsBusyCursor());
        c.check(*this);
    }
}
