// The rows of the account section (the group tree, the administrators, master-account and
// sub-account pages and their dialogs): each window shows and sends only its own object's data.
#include <string>
#include <vector>

#include "CStringPrinter.h"
#include "list_texts.h"
#include "own_answers.h"
#include "pages/PageBase.h"
#include "pages/account/DlgAccountSettingsMain2_Add.h"
#include "pages/account/DlgAccountSettingsMain3_Add.h"
#include "pages/account/Dlg_AccountSettings_Main.h"
#include "pages/admin/DlgAccountSettingsManager.h"
#include "pages/admin/DlgAccountettingsManagementAdd.h"
#include "pages/subaccount/DlgAccountSettingsSub3_Add.h"
#include "pages/subaccount/DlgAccountSettingsSub3_Funds.h"
#include "pages/subaccount/DlgSubAccountCashSucc.h"
#include "pages/subaccount/Dlg_AccountSettings_Sub.h"

namespace {

constexpr const char* kAllocatableRoute = "/account/query_allocatable_accounts";
// The gateway serves one request at a time, in order: an answer held back comes before any
// asked after it. A row whose first answer must come while the second window is already open
// goes on at once (no request of this code is ever sent).

CDlgCurPageNumber& PageOf(OwnAnswers& t, PageKind kind)
{
    return *t.Host().FindPage(kind);
}

std::vector<CString> Column(const CListCtrl& list, int column)
{
    std::vector<CString> texts;
    for (int row = 0; row < list.GetItemCount(); ++row)
        texts.push_back(list.GetItemText(row, column));
    return texts;
}

// How many rows of `texts` begin with `prefix`.
size_t Beginning(const std::vector<CString>& texts, const wchar_t* prefix)
{
    size_t count = 0;
    for (const CString& text : texts)
        count += text.Find(prefix) == 0;
    return count;
}

// Waits until the page lists at least `rows` rows and the group's other answers came in.
void AwaitRows(CDlgCurPageNumber& page, int rows)
{
    CListCtrl& list = *page.GetPageList();
    EXPECT_TRUE(ui::test::PumpUntil([&] { return list.GetItemCount() >= rows; }, kWatchdog));
    Pause();
}

// 添加子账号 under 上海浦东营业部, cancelled at once; then 添加 under 深圳福田营业部, which is open
// when 上海浦东's answers come: its 主账号 offers only 深圳福田's master account (90010002),
// and 确定 adds the sub-account there under that one.
OwnAnswerRow AddSubAccountRow()
{
    return {"添加子账号", kAllocatableRoute, 4,
            [](OwnAnswers& t, ShellModalScript& script) {
                t.ClickNode(t.Tree(0), L"上海浦东营业部");
                script.ExpectDialog(CDlgAccountSettingsSub3_Add::IDD).Run([](CDialog& dlg) {
                    ui::test::Click(dlg, IDCANCEL);
                });
                PageOf(t, PageKind::AccountSub).SendMessage(WM_COMMAND, CDlg_AccountSettings_Sub::ID_ADD, 0);
                return kGoOnAtOnce;
            },
            [](OwnAnswers& t, ShellModalScript& script) {
                t.ClickNode(t.Tree(0), L"深圳福田营业部");
                script.ExpectDialog(CDlgAccountSettingsSub3_Add::IDD).Run([&](CDialog& d) {
                    auto& dlg = static_cast<CDlgAccountSettingsSub3_Add&>(d);
                    const CRequestLedger& ledger = t.ViewData().Requests();
                    // 上海浦东's tree query and the closed dialog's come first.
                    EXPECT_TRUE(ui::test::PumpUntil(
                        [&] { return ledger.Awaited(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS) <= 2; }, kWatchdog));
                    Pause();
                    EXPECT_EQ(Entries(dlg.m_comboPriAccount), std::vector<CString>{LoadingText()}) << "上海浦东's accounts offered";
                    t.AwaitAllAnswers(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS);
                    EXPECT_EQ(Entries(dlg.m_comboPriAccount), std::vector<CString>{L"90010002"});
                    ui::test::SavePng(dlg, "own-answers-add-subaccount");
                    ui::test::TypeText(dlg, CDlgAccountSettingsSub3_Add::IDC_EDIT_ACCOUNT, L"80080150");
                    ui::test::TypeText(dlg, CDlgAccountSettingsSub3_Add::IDC_EDIT_PWD, L"123456");
                    ui::test::TypeText(dlg, CDlgAccountSettingsSub3_Add::IDC_EDIT_NAME, L"福田新户");
                    ui::test::Click(dlg, IDOK);
                });
                const size_t before = t.Asked("/subaccount/add_account");
                PageOf(t, PageKind::AccountSub).SendMessage(WM_COMMAND, CDlg_AccountSettings_Sub::ID_ADD, 0);
                t.AwaitAsked("/subaccount/add_account", before);
                const testserver::RecordedRequest added = t.LastAsked("/subaccount/add_account");
                EXPECT_EQ(added.field("groupId"), "8");
                EXPECT_EQ(added.field("priAccountId"), "2");
                EXPECT_EQ(added.answerCode, 0) << added.plainBody;
            }};
}

// 分配 on the 主账号 tab of 上海浦东营业部 while its list is late, cancelled; then 深圳福田营业部
// selected, its list late too, and 分配 at once: the dialog never offers 上海浦东's list (which
// has 90010002, already in 深圳福田, and lacks 90010001), only 深圳福田's own.
OwnAnswerRow AllocateRow()
{
    return {"分配", kAllocatableRoute, 1,
            [](OwnAnswers& t, ShellModalScript& script) {
                t.ClickNode(t.Tree(0), L"上海浦东营业部");
                script.ExpectDialog(CDlgAccountSettingsMain3_Add::IDD).Run([](CDialog& dlg) {
                    ui::test::Click(dlg, IDCANCEL);
                });
                PageOf(t, PageKind::AccountMain).SendMessage(WM_COMMAND, CDlg_AccountSettings_Main::ID_ALLOCATE, 0);
                return REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS;
            },
            [](OwnAnswers& t, ShellModalScript& script) {
                t.Delay(kAllocatableRoute, 1);
                t.ClickNode(t.Tree(0), L"深圳福田营业部");
                script.ExpectDialog(CDlgAccountSettingsMain3_Add::IDD).Run([&](CDialog& d) {
                    auto& dlg = static_cast<CDlgAccountSettingsMain3_Add&>(d);
                    EXPECT_EQ(Entries(dlg.m_cbAccounts), std::vector<CString>{LoadingText()}) << "上海浦东's list offered";
                    t.AwaitAllAnswers(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS);
                    EXPECT_EQ(Entries(dlg.m_cbAccounts),
                              (std::vector<CString>{L"90010001", L"90010003", L"90010004", L"90010005", L"90010006"}));
                    ui::test::SavePng(dlg, "own-answers-allocate");
                    ui::test::Click(dlg, IDOK);
                });
                const size_t before = t.Asked("/account/allocation_account");
                PageOf(t, PageKind::AccountMain).SendMessage(WM_COMMAND, CDlg_AccountSettings_Main::ID_ALLOCATE, 0);
                t.AwaitAsked("/account/allocation_account", before);
                const testserver::RecordedRequest allocated = t.LastAsked("/account/allocation_account");
                EXPECT_EQ(allocated.field("groupId"), "8");
                EXPECT_EQ(allocated.field("priId"), "1");
                EXPECT_EQ(allocated.answerCode, 0) << allocated.plainBody;
            }};
}

// A list page after a quick move from one group to another: while the second group's rows
// are on their way, the first group's (come late) are not shown, and then the second's are.
struct ListMove {
    const char* name;
    const char* route;
    E_RequestCode code;
    PageKind page;
    const wchar_t* first;
    const wchar_t* second;
    const wchar_t* firstRows;   // the first group's rows begin with this
    const wchar_t* secondRows;  // the second group's rows begin with this
};

const ListMove kListMoves[] = {
    {"子账号 list", "/subaccount/query_accounts", REQ_SUBACCOUNT_QUERY_ACCOUNTS, PageKind::AccountSub,
     L"上海浦东营业部", L"深圳福田营业部", L"8005", L"8008"},
    {"主账号 list", "/account/query_accounts", REQ_ACCOUNT_QUERY_ACCOUNTS, PageKind::AccountMain, L"上海浦东营业部",
     L"深圳福田营业部", L"90010001", L"90010002"},
    {"管理员 list", "/user/query_users", REQ_USER_QUERY_USERS, PageKind::AccountManager, L"华东分公司",
     L"深圳福田营业部", L"zhangwei", L"lina"},
};

OwnAnswerRow ListRow(const ListMove& move)
{
    return {move.name, move.route, 0,
            [move](OwnAnswers& t, ShellModalScript&) {
                t.Delay(move.route, 1, 3000);
                t.ClickNode(t.Tree(0), move.first);
                return kGoOnAtOnce;
            },
            [move](OwnAnswers& t, ShellModalScript&) {
                const int first = int(t.Tree(0).GetItemData(t.FindGroup(move.first)));
                t.Delay(move.route, 1);
                const int second = t.ClickNode(t.Tree(0), move.second);
                CListCtrl& list = *PageOf(t, move.page).GetPageList();
                t.AwaitAnswer(move.code, first);
                EXPECT_EQ(Beginning(Column(list, 0), move.firstRows), 0u) << "the first group's rows shown";
                t.AwaitAnswer(move.code, second);
                const std::vector<CString> rows = Column(list, 0);
                EXPECT_GT(rows.size(), 0u);
                EXPECT_EQ(Beginning(rows, move.secondRows), rows.size());
            }};
}

// 修改主账号 on 华东分公司's first account, the second selected before the answer; then 修改 on
// the second: its own detail fills the dialog, and 确定 changes that account.
OwnAnswerRow MasterDetailRow()
{
    return {"修改主账号", "/account/query_account_by_id", 1,
            [](OwnAnswers& t, ShellModalScript& script) {
                t.ClickNode(t.Tree(0), L"华东分公司");
                CDlgCurPageNumber& page = PageOf(t, PageKind::AccountMain);
                AwaitRows(page, 2);
                ui::test::SelectListRow(page, 0, 0);
                // The answer opens the dialog of the row asked about although the selection
                // moved; the person closes it.
                const CString asked = page.GetPageList()->GetItemText(0, 0);
                script.ExpectDialog(CDlgAccountSettingsMain2_Add::IDD).Run([asked](CDialog& dlg) {
                    CString shown;
                    dlg.GetDlgItemText(CDlgAccountSettingsMain2_Add::IDC_EDIT_ACCOUNT, shown);
                    EXPECT_EQ(shown, asked);
                    ui::test::Click(dlg, IDCANCEL);
                });
                page.SendMessage(WM_COMMAND, CDlg_AccountSettings_Main::ID_MODIFY, 0);
                ui::test::SelectListRow(page, 0, 1);
                return REQ_ACCOUNT_QUERY_ACCOUNT_BY_ID;
            },
            [](OwnAnswers& t, ShellModalScript& script) {
                CDlgCurPageNumber& page = PageOf(t, PageKind::AccountMain);
                const CListCtrl& list = *page.GetPageList();
                const CString account = list.GetItemText(1, 0);
                const int id = int(list.GetItemData(1));
                script.ExpectDialog(CDlgAccountSettingsMain2_Add::IDD).Run([&](CDialog& dlg) {
                    CString shown;
                    dlg.GetDlgItemText(CDlgAccountSettingsMain2_Add::IDC_EDIT_ACCOUNT, shown);
                    EXPECT_EQ(shown, account);
                    ui::test::Click(dlg, IDOK);
                });
                const size_t before = t.Asked("/account/update_account");
                page.SendMessage(WM_COMMAND, CDlg_AccountSettings_Main::ID_MODIFY, 0);
                t.AwaitAsked("/account/update_account", before);
                const testserver::RecordedRequest updated = t.LastAsked("/account/update_account");
                EXPECT_EQ(updated.field("id"), std::to_string(id));
                EXPECT_EQ(updated.answerCode, 0) << updated.plainBody;
            }};
}

// 修改 of 华东分公司's administrator, closed before his rights come; then 修改 of 深圳福田营业部's
// administrator: the dialog shows the rights once its own answer is in, and 确定 changes him.
OwnAnswerRow AdministratorRightsRow()
{
    return {"管理员权限", "/user/query_rights", 1,
            [](OwnAnswers& t, ShellModalScript& script) {
                t.ClickNode(t.Tree(0), L"华东分公司");
                CDlgCurPageNumber& page = PageOf(t, PageKind::AccountManager);
                AwaitRows(page, 1);
                ui::test::SelectListRow(page, 0, 0);
                script.ExpectDialog(CDlgAccountettingsManagement_Add::IDD).Run([](CDialog& dlg) {
                    ui::test::Click(dlg, IDCANCEL);
                });
                page.SendMessage(WM_COMMAND, CDlg_AccountSettings_Manager::ID_MODIFY, 0);
                // The dialog opens with the administrator's detail and then asks for his rights.
                EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, kWatchdog));
                return REQ_USER_QUERY_RIGHTS;
            },
            [](OwnAnswers& t, ShellModalScript& script) {
                t.ClickNode(t.Tree(0), L"深圳福田营业部");
                CDlgCurPageNumber& page = PageOf(t, PageKind::AccountManager);
                AwaitRows(page, 1);
                const CListCtrl& list = *page.GetPageList();
                ASSERT_EQ(Column(list, 0), std::vector<CString>{L"lina"});
                const int id = int(list.GetItemData(0));
                ui::test::SelectListRow(page, 0, 0);
                script.ExpectDialog(CDlgAccountettingsManagement_Add::IDD).Run([&](CDialog& d) {
                    auto& dlg = static_cast<CDlgAccountettingsManagement_Add&>(d);
                    EXPECT_TRUE(ui::test::PumpUntil([&] { return dlg.m_listRights.GetCount() > 0; }, kWatchdog));
                    EXPECT_EQ(t.ViewData().Requests().LastAnswer(REQ_USER_QUERY_RIGHTS).subject, id);
                    ui::test::Click(dlg, IDOK);
                });
                const size_t before = t.Asked("/user/modify_user");
                page.SendMessage(WM_COMMAND, CDlg_AccountSettings_Manager::ID_MODIFY, 0);
                t.AwaitAsked("/user/modify_user", before);
                const testserver::RecordedRequest modified = t.LastAsked("/user/modify_user");
                EXPECT_EQ(modified.field("userId"), std::to_string(id));
                EXPECT_EQ(modified.answerCode, 0) << modified.plainBody;
            }};
}

std::vector<OwnAnswerRow> AccountRows()
{
    std::vector<OwnAnswerRow> rows = {AddSubAccountRow(), AllocateRow(), MasterDetailRow(), AdministratorRightsRow()};
    for (const ListMove& move : kListMoves)
        rows.push_back(ListRow(move));
    return rows;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Accounts, OwnAnswers, ::testing::ValuesIn(AccountRows()));

namespace {

// Whether the funds grid of the result dialog shows any figure (column 0 holds the labels).
bool ShowsFigures(const CListCtrl& grid)
{
    for (int row = 0; row < grid.GetItemCount(); ++row)
        for (int column = 1; column < 8; ++column)
            if (!grid.GetItemText(row, column).IsEmpty())
                return true;
    return false;
}

}  // namespace

// A deposit on sub-account A, and 出入金 pressed on B before the deposit's answer: the result
// dialog of A's deposit is open when B's funds answer comes. It shows only its own query's
// figures, A's after the change, never B's; B's answer reaches the page, which opens B's funds
// dialog, and the page's wait ends.
TEST_F(SlowServerConsole, TheCashResultShowsOnlyItsOwnFundsAnswer)
{
    ShellModalScript script(kWatchdog);
    StartConsole(script);
    ClickNode(Tree(0), L"上海浦东营业部");
    CDlgCurPageNumber& page = *Host().FindPage(PageKind::AccountSub);
    AwaitRows(page, 2);
    CListCtrl& list = *page.GetPageList();
    const int first = int(list.GetItemData(0));
    const int second = int(list.GetItemData(1));

    Delay("/subaccount/change_funds", 1, 1500);
    script.ExpectDialog(CDlgAccountSettingsSub3_Funds::IDD).Run([](CDialog& dlg) {
        ui::test::SelectComboItem(dlg, CDlgAccountSettingsSub3_Funds::IDC_COMBO_CURRENCY, 0);
        ui::test::TypeText(dlg, CDlgAccountSettingsSub3_Funds::IDC_EDIT_ALLOCATABLE, L"10");
        ui::test::Click(dlg, IDOK);
    });
    script.ExpectDialog(CDlgSubAccountCashSucc::IDD).Run([&](CDialog& d) {
        auto& dlg = static_cast<CDlgSubAccountCashSucc&>(d);
        script.ExpectDialog(CDlgAccountSettingsSub3_Funds::IDD).Run([&](CDialog& funds) {
            EXPECT_EQ(static_cast<CDlgAccountSettingsSub3_Funds&>(funds).m_nId, second) << "the funds dialog of B";
            ui::test::SavePng(funds, "own-answers-cash-second-row");
            ui::test::Click(funds, IDCANCEL);
        });
        AwaitAnswer(REQ_SUBACCOUNT_QUERY_FUNDS, second);
        EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, kWatchdog)) << "B's funds dialog never opened";
        EXPECT_FALSE(ShowsFigures(dlg.m_list)) << "the figures of the sub-account asked about next";
        AwaitAnswer(REQ_SUBACCOUNT_QUERY_FUNDS, first);
        EXPECT_TRUE(ShowsFigures(dlg.m_list));
        ui::test::SavePng(dlg, "own-answers-cash-result");
        ui::test::Click(dlg, IDOK);
    });
    ui::test::SelectListRow(page, 0, 0);
    page.SendMessage(WM_COMMAND, CDlg_AccountSettings_Sub::ID_CASH, 0);
    ASSERT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 1; }, kWatchdog)) << "no deposit entered";
    // B's funds, then the result dialog's own, each come late: the dialog is open meanwhile.
    Delay("/subaccount/query_funds", 2, 1500);
    ui::test::SelectListRow(page, 0, 1);
    page.SendMessage(WM_COMMAND, CDlg_AccountSettings_Sub::ID_CASH, 0);
    EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, kWatchdog));
    EXPECT_EQ(Requests("/subaccount/change_funds"), 1u);
    EXPECT_FALSE(page.ShowsBusyCursor()) << "the page still waits";
}
