// While a master-account or sub-account window waits for its own answer, the person sees it
// wait, and every wait ends visibly: the account list pages after a group click, the 主账号
// lists of 添加子账号 and 分配, the 出入金成功 grid, and the answers of 修改 and 出入金 that come
// after the person selected another row. Whole consoles on the in-process test server, with
// answers held back.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "CStringPrinter.h"
#include "pages/PageBase.h"
#include "pages/account/DlgAccountSettingsMain2_Add.h"
#include "pages/account/DlgAccountSettingsMain2_Funds.h"
#include "pages/account/DlgAccountSettingsMain3_Add.h"
#include "pages/account/Dlg_AccountSettings_Main.h"
#include "pages/subaccount/DlgAccountSettingsSub3_Add.h"
#include "pages/subaccount/DlgAccountSettingsSub3_Funds.h"
#include "pages/subaccount/DlgSubAccountCashSucc.h"
#include "pages/subaccount/Dlg_AccountSettings_Sub.h"
#include "wait_watch.h"

namespace {

constexpr const char* kAllocatableRoute = "/account/query_allocatable_accounts";
constexpr int kLongDelay = 1500;

CString Title(CWnd& window)
{
    CString title;
    window.GetWindowText(title);
    return title;
}

CString TextOf(CWnd& window, int id)
{
    CString text;
    window.GetDlgItemText(id, text);
    return text;
}

class AccountWaits : public SlowServerConsole {
protected:
    CDlgCurPageNumber& Page(PageKind kind) { return *Host().FindPage(kind); }
    CListCtrl& ListOf(PageKind kind) { return *Page(kind).GetPageList(); }

    // Selects group `group` and waits for at least `rows` rows of the page.
    CListCtrl& ShowGroup(const wchar_t* group, PageKind kind, int rows)
    {
        ClickNode(Tree(0), group);
        CListCtrl& list = ListOf(kind);
        EXPECT_TRUE(ui::test::PumpUntil([&] { return list.GetItemCount() >= rows; }, kWatchdog));
        Pause();
        return list;
    }
    // The console, with page `kind` of `group` showing at least `rows` rows.
    CListCtrl& StartOnGroup(ShellModalScript& script, const wchar_t* group, PageKind kind, int rows)
    {
        StartConsole(script);
        return ShowGroup(group, kind, rows);
    }
    // The watch over page `kind` and its list.
    WaitWatch Watch(PageKind kind) { return WaitWatch(Page(kind), ListOf(kind)); }
    // Waits without delivering any notification until every question of `code` asked so far
    // is answered, the last answer handled being about `subject` and filling the session
    // record's `cache`.
    bool AwaitFilledWithoutPumping(E_RequestCode code, int subject, Json::Value SessionData::*cache)
    {
        CViewData& data = ViewData();
        return WaitWithoutPumping([&] {
            auto lock = data.LockCache();
            const RequestTicket last = data.Requests().LastHandled(code);
            return data.m_pSession && data.Requests().Awaited(code) == 0 && last.subject == subject &&
                   data.Filled(&(data.m_pSession.get()->*cache), last);
        });
    }
};

// ---- the account list pages after a group click --------------------------------------------

struct ListCase {
    const char* name;
    PageKind page;
    const char* route;
    const wchar_t* first;
    const wchar_t* second;
    const wchar_t* firstRows;  // the first group's accounts begin with this, the second's not
};

const ListCase kListCases[] = {
    {"主账号", PageKind::AccountMain, "/account/query_accounts", L"华东分公司", L"华南分公司", L"90010001"},
    {"子账号", PageKind::AccountSub, "/subaccount/query_accounts", L"上海浦东营业部", L"深圳福田营业部", L"8005"},
};

class AccountListWaits : public AccountWaits, public ::testing::WithParamInterface<ListCase> {};

// From the click on the second group until its rows come, the list shows none of the first
// group's rows and says it is loading, and the cursor over the page is busy; both signs go
// with the rows.
TEST_P(AccountListWaits, AGroupClickShowsTheListLoadingUntilItsRowsCome)
{
    const ListCase& c = GetParam();
    ShellModalScript script(kWatchdog);
    CListCtrl& list = StartOnGroup(script, c.first, c.page, 1);
    WaitWatch watch = Watch(c.page);
    watch.ExpectWaitOver("the first group's rows shown");

    Delay(c.route, 1, kLongDelay);
    ClickNode(Tree(0), c.second);
    watch.ForbidRowsWhere([&](const std::wstring& row) { return Begins(row, c.firstRows); });
    if (watch.UntilWaitShows())
        ui::test::SavePng(Host(), std::string("account-wait-list-") + (c.page == PageKind::AccountMain ? "main" : "sub"));
    EXPECT_TRUE(watch.Until([&] { return list.GetItemCount() > 0; })) << "the rows never came";
    watch.ExpectOnlyTheWaitSeen();
    EXPECT_GT(list.GetItemCount(), 0);
    EXPECT_NE(list.GetItemText(0, 0).Find(c.firstRows), 0);
    watch.ExpectWaitOver("the second group's rows shown");
}

// A failed list query ends the wait: the list stays empty (no row of the query before, from
// the moment it is asked), the person reads why, and neither sign of waiting stays. The
// failure comes late, so the wait it ends is seen first: a page that never showed one would
// end nothing.
TEST_P(AccountListWaits, AFailedListQueryLeavesTheListEmptyAndEndsTheWait)
{
    const ListCase& c = GetParam();
    ShellModalScript script(kWatchdog);
    StartOnGroup(script, c.first, c.page, 1);
    Delay(c.route, 1, kLongDelay);
    m_server.faults().add(testserver::Fault::forceCode(2001).on(c.route).times(1));
    script.ExpectMessageBox(L"提示", L"服务器返回错误").Answer(IDOK);
    WaitWatch watch = Watch(c.page);
    watch.ForbidRowsWhere([](const std::wstring&) { return true; });
    Page(c.page).GotoPage(-1);
    EXPECT_TRUE(watch.Until([&] { return script.Pending() == 0; })) << "the failure not told";
    EXPECT_EQ(watch.forbiddenSeen, 0) << "the rows of the query before shown while the list waited";
    EXPECT_GT(watch.waitingSeen, 0) << "the wait never showed";
    Pause();
    watch.ExpectLeftEmpty("after the failure");
}

INSTANTIATE_TEST_SUITE_P(Pages, AccountListWaits, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return std::string(info.param.page == PageKind::AccountMain ? "Main" : "Sub"); });

// ---- 修改 and 出入金 answered after the selection moved --------------------------------------

struct ActionCase {
    const char* name;  // of the test, in gtest's alphabet
    PageKind page;
    const wchar_t* group;
    UINT command;
    const char* route;
    UINT dialog;
    const wchar_t* title;
    int accountField;  // the dialog's control that shows the account
};

const ActionCase kActionCases[] = {
    {"MasterModify", PageKind::AccountMain, L"华东分公司", CDlg_AccountSettings_Main::ID_MODIFY,
     "/account/query_account_by_id", CDlgAccountSettingsMain2_Add::IDD, L"修改主账号",
     CDlgAccountSettingsMain2_Add::IDC_EDIT_ACCOUNT},
    {"MasterFunds", PageKind::AccountMain, L"华东分公司", CDlg_AccountSettings_Main::ID_CASH, "/account/query_funds",
     CDlgAccountSettingsMain2_Funds::IDD, L"出入金", CDlgAccountSettingsMain2_Funds::IDC_EDIT_ACCOUNT},
    {"SubModify", PageKind::AccountSub, L"上海浦东营业部", CDlg_AccountSettings_Sub::ID_MODIFY,
     "/subaccount/query_account_by_id", CDlgAccountSettingsSub3_Add::IDD, L"修改子账号",
     CDlgAccountSettingsSub3_Add::IDC_EDIT_ACCOUNT},
    {"SubFunds", PageKind::AccountSub, L"上海浦东营业部", CDlg_AccountSettings_Sub::ID_CASH,
     "/subaccount/query_funds", CDlgAccountSettingsSub3_Funds::IDD, L"出入金",
     CDlgAccountSettingsSub3_Funds::IDC_EDIT_ACCOUNT},
};

class MovedSelection : public AccountWaits, public ::testing::WithParamInterface<ActionCase> {};

// The person chooses the action on the first row and selects the second before the answer
// comes: the dialog opens all the same, for the first row, which its title names; the page
// is busy until then.
TEST_P(MovedSelection, TheAnswerOpensTheDialogOfTheRowAskedAbout)
{
    const ActionCase& c = GetParam();
    ShellModalScript script(kWatchdog);
    CListCtrl& list = StartOnGroup(script, c.group, c.page, 2);
    CDlgCurPageNumber& page = Page(c.page);
    const CString asked = list.GetItemText(0, 0);
    CString title, account;
    script.ExpectDialog(c.dialog).Run([&](CDialog& dlg) {
        title = Title(dlg);
        account = TextOf(dlg, c.accountField);
        ui::test::SavePng(dlg, std::string("account-wait-moved-") + std::to_string(c.dialog));
        ui::test::Click(dlg, IDCANCEL);
    });
    Delay(c.route, 1, kLongDelay);
    ui::test::SelectListRow(page, 0, 0);
    page.SendMessage(WM_COMMAND, c.command, 0);
    ui::test::SelectListRow(page, 0, 1);
    Pause(200);
    EXPECT_TRUE(page.ShowsBusyCursor()) << "no sign of the wait";
    EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, kWatchdog)) << "the action came to nothing";
    Pause(200);
    EXPECT_EQ(title, CString(c.title) + L" - " + asked);
    EXPECT_EQ(account, asked);
    EXPECT_FALSE(page.ShowsBusyCursor());
}

// A failed answer of the action is told on the page, and the wait ends.
TEST_P(MovedSelection, AFailedAnswerIsToldAndEndsTheWait)
{
    const ActionCase& c = GetParam();
    ShellModalScript script(kWatchdog);
    StartOnGroup(script, c.group, c.page, 1);
    CDlgCurPageNumber& page = Page(c.page);
    m_server.faults().add(testserver::Fault::forceCode(2001).on(c.route).times(1));
    script.ExpectMessageBox(L"提示", L"服务器返回错误").Answer(IDOK);
    ui::test::SelectListRow(page, 0, 0);
    page.SendMessage(WM_COMMAND, c.command, 0);
    EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, kWatchdog));
    Pause();
    EXPECT_FALSE(page.ShowsBusyCursor()) << "the page waits for ever";
}

INSTANTIATE_TEST_SUITE_P(Actions, MovedSelection, ::testing::ValuesIn(kActionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// 修改主账号 on 华东分公司's first account, its answer held back; meanwhile another window asks
// for the second account's detail, whose answer fills the cache before the page takes its
// own. The page asks again and opens the dialog with the first account's own detail, never
// the second's (nor nothing).
TEST_F(AccountWaits, MasterModifyAsksAgainWhenALaterAnswerReplacedItsDetail)
{
    ShellModalScript script(kWatchdog);
    CListCtrl& list = StartOnGroup(script, L"华东分公司", PageKind::AccountMain, 2);
    CDlgCurPageNumber& page = Page(PageKind::AccountMain);
    ASSERT_EQ(list.GetItemText(0, 0), CString(L"90010001"));
    const int other = int(list.GetItemData(1));
    CString title, manageFees;
    script.ExpectDialog(CDlgAccountSettingsMain2_Add::IDD).Run([&](CDialog& dlg) {
        title = Title(dlg);
        manageFees = TextOf(dlg, CDlgAccountSettingsMain2_Add::IDC_EDIT_MANAGE_FEES);
        ui::test::Click(dlg, IDCANCEL);
    });
    Delay("/account/query_account_by_id", 1, kLongDelay);
    ui::test::SelectListRow(page, 0, 0);
    page.SendMessage(WM_COMMAND, CDlg_AccountSettings_Main::ID_MODIFY, 0);
    ViewData().RequestQueryAccountById(other);
    // Both answers are taken in while no event is handled: the page's own notification comes
    // to it after the other answer replaced the detail.
    EXPECT_TRUE(AwaitFilledWithoutPumping(REQ_ACCOUNT_QUERY_ACCOUNT_BY_ID, other, &SessionData::m_accountDetail));
    EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, kWatchdog)) << "the action came to nothing";
    EXPECT_EQ(title, CString(L"修改主账号 - 90010001"));
    EXPECT_EQ(manageFees, CString(L"1.500000")) << "the other account's detail shown";
    EXPECT_GE(Requests("/account/query_account_by_id"), 3u);
}

// The 主账号 page takes its own answer for 华东分公司 while another asker's answers for
// 华南分公司 land on the gateway's worker, each filling the same cache: the page copies its rows
// while the next answer is being written, and must show 华东分公司's rows every time, never the
// other group's nor a mix. (A copy taken outside the cache lock shows here now and then; under
// ThreadSanitizer, scripts/tsan.sh, every time.)
TEST_F(AccountWaits, TheMasterAccountsPageCopiesItsOwnRowsWhileAnotherAskersLand)
{
    ShellModalScript script(kWatchdog);
    CListCtrl& list = StartOnGroup(script, L"华东分公司", PageKind::AccountMain, 2);
    const Rows own = RowsOf(list);
    CDlgCurPageNumber& page = Page(PageKind::AccountMain);
    const int ownGroup = int(Tree(0).GetItemData(FindNode(Tree(0), L"华东分公司")));
    const int other = int(Tree(0).GetItemData(FindNode(Tree(0), L"华南分公司")));
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        page.GotoPage(-1);
        // The page's answer is in the cache, its notification not yet handled; the other
        // asker's questions go out before the page takes it.
        ASSERT_TRUE(AwaitFilledWithoutPumping(REQ_ACCOUNT_QUERY_ACCOUNTS, ownGroup, &SessionData::m_accountList));
        for (int asked = 0; asked < 4; ++asked)
            ViewData().RequestQueryAccounts(other, 1, 20);
        ASSERT_TRUE(ui::test::PumpUntil([&] { return !page.ShowsBusyCursor(); }, kWatchdog)) << "the page waits for ever";
        EXPECT_EQ(RowsOf(list), own);
    }
}

// ---- the 主账号 lists of 添加子账号 and 分配 ----------------------------------------------------

struct ListDialogCase {
    const char* name;
    PageKind page;
    const wchar_t* group;
    UINT command;
    UINT dialog;
    int combo;
    std::vector<CString> offered;
};

const ListDialogCase kListDialogs[] = {
    {"添加子账号", PageKind::AccountSub, L"深圳福田营业部", CDlg_AccountSettings_Sub::ID_ADD,
     CDlgAccountSettingsSub3_Add::IDD, CDlgAccountSettingsSub3_Add::IDC_COMBO_PRI_ACCOUNT, {L"90010002"}},
    {"分配", PageKind::AccountMain, L"深圳福田营业部", CDlg_AccountSettings_Main::ID_ALLOCATE,
     CDlgAccountSettingsMain3_Add::IDD, CDlgAccountSettingsMain3_Add::IDC_COMBO_ACCOUNTS,
     {L"90010001", L"90010003", L"90010004", L"90010005", L"90010006"}},
};

class MasterAccountLists : public AccountWaits, public ::testing::WithParamInterface<ListDialogCase> {
protected:
    CComboBox& Combo(CDialog& dlg) { return *static_cast<CComboBox*>(dlg.GetDlgItem(GetParam().combo)); }
    // Selects the case's group with the allocatable-accounts answers held back `held` times
    // and opens the case's dialog.
    void OpenWithListHeld(int held)
    {
        Delay(kAllocatableRoute, held, kLongDelay);
        ClickNode(Tree(0), GetParam().group);
        Page(GetParam().page).SendMessage(WM_COMMAND, GetParam().command, 0);
    }
};

// While its list is on the way the combo box is disabled and says it is loading, and the
// cursor over the dialog is busy; then it offers the group's accounts and both signs are gone.
TEST_P(MasterAccountLists, TheComboSaysItLoadsUntilTheListComes)
{
    const ListDialogCase& c = GetParam();
    ShellModalScript script(kWatchdog);
    StartConsole(script);
    script.ExpectDialog(c.dialog).Run([&](CDialog& dlg) {
        CComboBox& combo = Combo(dlg);
        WaitWatch watch(dlg, combo);
        watch.For(100);
        watch.ExpectWaiting("the list on its way");
        EXPECT_FALSE(combo.IsWindowEnabled()) << "the list on its way";
        ui::test::SavePng(dlg, std::string("account-wait-loading-") + std::to_string(c.dialog));
        EXPECT_TRUE(watch.Until([&] { return Entries(combo) == c.offered; })) << "the list never came";
        EXPECT_EQ(Entries(combo), c.offered);
        watch.ExpectWaitedFor(watch.Shown());
        EXPECT_TRUE(combo.IsWindowEnabled());
        ui::test::SavePng(dlg, std::string("account-wait-loaded-") + std::to_string(c.dialog));
        ui::test::Click(dlg, IDCANCEL);
    });
    OpenWithListHeld(2);
    EXPECT_EQ(script.Pending(), 0u);
}

// The allocatable-accounts query fails: the person is told why at once, the combo box says the
// list is missing, and 确定 says why no master account can be chosen.
TEST_P(MasterAccountLists, AFailedListIsToldAndOkSaysWhyTheListIsEmpty)
{
    const ListDialogCase& c = GetParam();
    ShellModalScript script(kWatchdog);
    StartConsole(script);
    // The navigation's own question about the group fails too, so 分配 asks itself.
    m_server.faults().add(testserver::Fault::forceCode(2001).on(kAllocatableRoute).times(2));
    ClickNode(Tree(0), c.group);
    script.ExpectDialog(c.dialog).Run([&](CDialog& dlg) {
        EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 1; }, kWatchdog)) << "the failure not told";
        Pause(100);
        EXPECT_EQ(Entries(Combo(dlg)), std::vector<CString>{L"未能取回主账号列表"});
        EXPECT_FALSE(Combo(dlg).IsWindowEnabled());
        WaitWatch(dlg, Combo(dlg)).ExpectWaitOver("after the failure");
        ui::test::SavePng(dlg, std::string("account-wait-failed-") + std::to_string(c.dialog));
        if (c.dialog == CDlgAccountSettingsSub3_Add::IDD) {  // what 确定 checks before the master account
            ui::test::TypeText(dlg, CDlgAccountSettingsSub3_Add::IDC_EDIT_ACCOUNT, L"80080150");
            ui::test::TypeText(dlg, CDlgAccountSettingsSub3_Add::IDC_EDIT_PWD, L"123456");
        }
        ui::test::Click(dlg, IDOK);
        ui::test::Click(dlg, IDCANCEL);
    });
    script.ExpectMessageBox(L"提示", L"服务器返回错误").Answer(IDOK);
    script.ExpectMessageBox(L"提示", L"未能从服务器取回主账号列表，没有可选的主账号。请关闭后重试。").Answer(IDOK);
    Page(c.page).SendMessage(WM_COMMAND, c.command, 0);
    EXPECT_EQ(script.Pending(), 0u);
}

// 修改子账号 when its 主账号 list cannot be fetched: the failure is told, the combo box keeps the
// sub-account's own master account, and 确定 sends the person's change with that account.
TEST_F(AccountWaits, AModifyAfterAFailedListKeepsTheOwnMasterAccount)
{
    ShellModalScript script(kWatchdog);
    StartConsole(script);
    CListCtrl& list = ShowGroup(L"上海浦东营业部", PageKind::AccountSub, 1);
    const int id = int(list.GetItemData(0));
    std::string ownMasterId, ownMaster;
    m_server.server().withData([&](testserver::DemoData& data) {
        for (const Json::Value& sub : data.section("subAccounts"))
            if (sub["id"].asInt() == id)
                ownMasterId = std::to_string(sub["priAccountId"].asLargestInt());
        for (const Json::Value& account : data.section("accounts"))
            if (std::to_string(account["id"].asLargestInt()) == ownMasterId)
                ownMaster = account["account"].asString();
    });
    ASSERT_FALSE(ownMaster.empty());
    m_server.faults().add(testserver::Fault::forceCode(2001).on(kAllocatableRoute));
    Delay(kAllocatableRoute, 1, kLongDelay);  // the failure comes while the dialog is open
    std::vector<CString> shown;
    script.ExpectDialog(CDlgAccountSettingsSub3_Add::IDD).Run([&](CDialog& dlg) {
        EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, kWatchdog)) << "the failure not told";
        Pause(100);
        shown = Entries(*static_cast<CComboBox*>(dlg.GetDlgItem(CDlgAccountSettingsSub3_Add::IDC_COMBO_PRI_ACCOUNT)));
        ui::test::TypeText(dlg, CDlgAccountSettingsSub3_Add::IDC_EDIT_NAME, L"Renamed");
        ui::test::SavePng(dlg, "account-wait-modify-failed-list");
        ui::test::Click(dlg, IDOK);
    });
    script.ExpectMessageBox(L"提示", L"服务器返回错误").Answer(IDOK);
    const size_t before = Requests("/subaccount/modify_account");
    ui::test::SelectListRow(Page(PageKind::AccountSub), 0, 0);
    Page(PageKind::AccountSub).SendMessage(WM_COMMAND, CDlg_AccountSettings_Sub::ID_MODIFY, 0);
    EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, kWatchdog));
    EXPECT_EQ(shown, std::vector<CString>{CString(ownMaster.c_str())});
    ASSERT_TRUE(ui::test::PumpUntil([&] { return Requests("/subaccount/modify_account") > before; }, kWatchdog))
        << "确定 sent nothing";
    const auto sent = m_server.requests().forRoute("/subaccount/modify_account").back();
    EXPECT_EQ(sent.field("id"), std::to_string(id));
    EXPECT_EQ(sent.field("priAccountId"), ownMasterId);
    EXPECT_EQ(sent.field("name"), "Renamed");
}

INSTANTIATE_TEST_SUITE_P(Dialogs, MasterAccountLists, ::testing::ValuesIn(kListDialogs), [](const auto& info) {
    return std::string(info.index == 0 ? "AddSubAccount" : "Allocate");
});

// ---- the 出入金成功 grid --------------------------------------------------------------------

// After a deposit the result dialog asks for the new funds: until they come its grid is empty
// and says it is loading, and the cursor over it is busy; then the figures show.
TEST_F(AccountWaits, TheCashResultGridSaysItLoadsUntilTheFundsCome)
{
    ShellModalScript script(kWatchdog);
    StartOnGroup(script, L"上海浦东营业部", PageKind::AccountSub, 1);
    CDlgCurPageNumber& page = Page(PageKind::AccountSub);
    script.ExpectDialog(CDlgAccountSettingsSub3_Funds::IDD).Run([&](CDialog& dlg) {
        ui::test::SelectComboItem(dlg, CDlgAccountSettingsSub3_Funds::IDC_COMBO_CURRENCY, 0);
        ui::test::TypeText(dlg, CDlgAccountSettingsSub3_Funds::IDC_EDIT_ALLOCATABLE, L"10");
        Delay("/subaccount/query_funds", 1, kLongDelay);
        ui::test::Click(dlg, IDOK);
    });
    script.ExpectDialog(CDlgSubAccountCashSucc::IDD).Run([&](CDialog& d) {
        auto& dlg = static_cast<CDlgSubAccountCashSucc&>(d);
        WaitWatch watch(dlg, dlg.m_list);
        watch.For(100);
        watch.ExpectWaiting("the funds on their way");
        ui::test::SavePng(dlg, "account-wait-cash-result-loading");
        EXPECT_TRUE(watch.Until([&] { return dlg.m_list.GetItemCount() > 0; })) << "the funds never came";
        EXPECT_GT(dlg.m_list.GetItemCount(), 0);
        watch.ExpectWaitedFor(watch.Shown());
        ui::test::Click(dlg, IDOK);
    });
    ui::test::SelectListRow(page, 0, 0);
    page.SendMessage(WM_COMMAND, CDlg_AccountSettings_Sub::ID_CASH, 0);
    EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, kWatchdog));
}

}  // namespace
