// The master accounts page against the loopback server: the lists of the demo data for a
// level-2 and a level-3 group, a deposit and a withdrawal that change the funds shown, the
// server's refusal, and the rights and selection checks before a command.
#include "account_pages_support.h"
#include "pages/account/DlgAccountSettingsMain2_Add.h"
#include "pages/account/DlgAccountSettingsMain2_Funds.h"
#include "pages/account/DlgAccountSettingsMain3_Add.h"
#include "pages/account/Dlg_AccountSettings_Main.h"
#include "pages/risk/DlgRiskSet.h"
#include "pages/template/DlgLoadTemplete.h"

using namespace accounttest;
using Page = CDlg_AccountSettings_Main;
using FundsDlg = CDlgAccountSettingsMain2_Funds;

namespace {

// Drives the master accounts page the way a person does and then checks what reached the loopback
// server. A test picks a group, waits for the rows, selects one, queues the expected dialogs and
// message boxes in a script, and only then sends the command that opens them. The helpers bundle
// these steps for modifying an account and for changing its funds, and return after the effect
// they wait for has shown up or the watchdog has expired. Stored figures and server faults have to
// be set before the group is selected, because that selection requests the rows.
class MasterAccountsPage : public AccountPagesTest {
protected:
    // Needs a filled list, so ShowFirstPage has to come first.
    void SelectFirstRow() { ui::test::SelectListRow(*m_host.FindPage(PageKind::AccountMain), 0, 0); }

    // Changes the stored master account `id` on the server, before the page asks for it.
    void StoreAccountFigures(int id, std::initializer_list<std::pair<const char*, double>> figures)
    {
        // The account is found by its id, not by its position. An id that matches no account
        // changes nothing and raises no failure, so the caller has to pass one from the demo data.
        m_server.server().withData([&](testserver::DemoData& data) {
            for (Json::Value& account : data.mutableSection("accounts"))
                if (account["id"].asInt() == id)
                    for (const auto& [key, value] : figures)
                        account[key] = value;
        });
    }

    // Runs "修改主账号" on `row`, lets `act` work in the full dialog (answering the message box
    // `message` on the way, when given) and gives the update sent.
    testserver::RecordedRequest ModifyInFullDialog(int row, const std::function<void(CDialog&)>& act,
                                                   ui::test::GTestModalScript& script, const wchar_t* message = nullptr)
    {
        // The modify command refuses to run without a selected row, so the selection comes before
        // everything else.
        ui::test::SelectListRow(*m_host.FindPage(PageKind::AccountMain), 0, row);
        script.ExpectDialog(CDlgAccountSettingsMain2_Add::IDD).Run(act);
        // Queued after the dialog because the box appears while `act` is still working inside it:
        // the script meets the two in that order.
        if (message)
            script.ExpectMessageBox(L"提示", message).Answer(IDOK);
        // Returns once the script has run out, which says nothing yet about the request having
        // arrived. That is why the server's log gets a wait of its own below.
        Command(PageKind::AccountMain, Page::ID_MODIFY, script);
        // The count is compared with exactly 1 from the start of the test, so this helper serves
        // one modification per test. A second call would not wait for its own request, and would
        // hand back the first one.
        EXPECT_TRUE(ui::test::PumpUntil([&] { return Requests("/account/update_account") == 1; }, kServerWatchdog));
        const auto updates = m_server.requests().forRoute("/account/update_account");
        // Reached when the wait above timed out. An empty record lets the caller's field checks
        // fail in the ordinary way instead of indexing an empty list.
        if (updates.empty())
            return {};
        EXPECT_TRUE(updates[0].error.empty()) << updates[0].error;
        return updates[0];
    }

    // The USD row of the funds dialog as it opens for the first account.
    std::vector<std::wstring> UsdFundsShown(ui::test::GTestModalScript& script)
    {
        SelectFirstRow();
        // Stays empty when the dialog lists no USD row, so callers check the size before they
        // index it.
        std::vector<std::wstring> usd;
        // The cells are copied while the dialog is open, since its list control cannot be read
        // once it has closed. The cast relies on the script matching the dialog by its IDD.
        script.ExpectDialog(FundsDlg::IDD).Run([&](CDialog& d) {
            CListCtrl& list = static_cast<FundsDlg&>(d).m_listFunds;
            for (int row = 0; row < list.GetItemCount(); ++row)
                if (list.GetItemText(row, 0) == L"USD")
                    usd = RowCells(list, row);
            // Leaving by Cancel keeps this a pure look at the figures: no change of funds is sent.
            ui::test::Click(d, IDCANCEL);
        });
        Command(PageKind::AccountMain, Page::ID_CASH, script);
        return usd;
    }

    // Enters a change of USD funds for the first account and waits for the list's reload.
    void ChangeUsdFunds(bool withdrawal, const wchar_t* amount, ui::test::GTestModalScript& script)
    {
        SelectFirstRow();
        // Counted before the command, so that the reload caused by this change can be told from
        // the queries made earlier in the test.
        const size_t reloads = Requests("/account/query_accounts");
        script.ExpectDialog(FundsDlg::IDD).Run([&](CDialog& d) {
            // A deposit is the dialog's initial choice, so only a withdrawal needs a click.
            if (withdrawal)
                ui::test::Click(d, FundsDlg::IDC_RADIO_WITHDRAW);
            // The first entry is USD, as the test confirms from the currency field the server
            // receives.
            ui::test::SelectComboItem(d, FundsDlg::IDC_COMBO_CURRENCY, 0);
            ui::test::TypeText(d, FundsDlg::IDC_EDIT_ALLOCATABLE, amount);
            ui::test::Click(d, IDOK);
        });
        Command(PageKind::AccountMain, Page::ID_CASH, script);
        // The reload empties the list at once (the selection goes with its rows) and refills it.
        CDlgCurPageNumber& page = *m_host.FindPage(PageKind::AccountMain);
        CListCtrl& list = *page.GetPageList();
        // Each condition closes a gap. A higher query count only means that the request arrived,
        // not that its answer is shown. The old rows would satisfy the item count, and the
        // selection made at the top of this method is what marks them: rows with none selected
        // must be the refilled ones. Returning earlier would let the next step select a row that
        // is about to vanish.
        EXPECT_TRUE(ui::test::PumpUntil(
            [&] {
                return Requests("/account/query_accounts") > reloads && !page.ShowsBusyCursor() && list.GetItemCount() > 0 &&
                       CDlgCurPageNumber::SelectedRow(list) < 0;
            },
            kServerWatchdog));
    }
};

}  // namespace

TEST_F(MasterAccountsPage, ListsTheAccountsOfALevel2AndALevel3Group)
{
    // Group 2 is the level-2 case with ten columns. Group 5 below is the level-3 case, where the
    // same page kind shows only two.
    SelectGroup(2);
    CListCtrl& list = ShowFirstPage(PageKind::AccountMain, 2);
    EXPECT_EQ(ColumnHeaders(list), (std::vector<std::wstring>{L"主账号", L"公司", L"平台", L"密码", L"汇率", L"初始资金",
                                                              L"可分配资金", L"优先资金", L"期初投入", L"属性"}));
    const std::vector<std::wstring> first = RowCells(list, 0);
    EXPECT_EQ(first[0], L"90010001");
    EXPECT_EQ(first[1], L"中信期货");
    // The password column shows a mask, not the stored value.
    EXPECT_EQ(first[3], L"*****");
    EXPECT_EQ(first[5], L"50000000.000000");
    EXPECT_EQ(first[9], L"自有");
    // The row's item data carries the account id, which is what ties a selected row to the account
    // a command acts on.
    EXPECT_EQ(list.GetItemData(0), 1u);
    int page = 0, count = 0;
    m_host.FindPage(PageKind::AccountMain)->GetPageInfo(page, count);
    // Two rows fit on a single page, so the page count is 1.
    EXPECT_EQ(count, 1);
    ui::test::SavePng(m_frame, "account-master-page-level2");

    // An account without a funds limit shows "无限" in every amount.
    SelectGroup(14);
    CListCtrl& unlimited = ShowFirstPage(PageKind::AccountMain, 2);
    for (int row = 0; row < unlimited.GetItemCount(); ++row) {
        // The row is looked up by account number, so the check does not depend on the order in
        // which the server lists the group.
        if (unlimited.GetItemText(row, 0) != L"90010004")
            continue;
        // Columns 5 to 8 are the four amounts: initial funds, allocatable funds, priority funds
        // and initial investment.
        for (int col = 5; col <= 8; ++col)
            EXPECT_EQ(unlimited.GetItemText(row, col), CString(L"无限")) << col;
    }

    SelectGroup(5);
    CListCtrl& allocated = ShowFirstPage(PageKind::AccountMain, 1);
    EXPECT_EQ(ColumnHeaders(allocated), (std::vector<std::wstring>{L"隶属主账号", L"可分配资金"}));
    EXPECT_EQ(allocated.GetItemText(0, 0), CString(L"90010001"));
    ui::test::SavePng(m_frame, "account-master-page-level3");
}

TEST_F(MasterAccountsPage, DepositAndWithdrawalChangeTheFundsShown)
{
    SelectGroup(2);
    CListCtrl& list = ShowFirstPage(PageKind::AccountMain, 2);
    ui::test::GTestModalScript script(kServerWatchdog);
    const std::vector<std::wstring> before = UsdFundsShown(script);
    // Seven cells mean that the USD row was found. Cell 1 is the amount followed through the test.
    ASSERT_EQ(before.size(), 7u);
    const double usdBefore = _wtof(before[1].c_str());

    // Each call returns after its own reload, so the withdrawal starts from the funds the deposit
    // left and the two requests are logged in this order.
    ChangeUsdFunds(false, L"1234.56", script);
    ChangeUsdFunds(true, L"200.5", script);
    const auto changes = m_server.requests().forRoute("/account/change_funds");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].field("groupId"), "2");
    EXPECT_EQ(changes[0].field("priId"), "1");
    EXPECT_EQ(changes[0].field("direction"), "0");
    EXPECT_EQ(changes[0].field("currency"), "USD");
    // The amount travels exactly as typed, and the priority field nobody filled in is sent as an
    // empty text.
    EXPECT_EQ(changes[0].field("allocatableFunds"), "1234.56");
    EXPECT_EQ(changes[0].field("priorityFunds"), "");
    EXPECT_EQ(changes[1].field("direction"), "1");
    EXPECT_EQ(changes[1].field("allocatableFunds"), "200.5");
    for (const auto& change : changes)
        EXPECT_TRUE(change.error.empty()) << change.error;

    const std::vector<std::wstring> after = UsdFundsShown(script);
    ASSERT_EQ(after.size(), 7u);
    CString expected;
    // The net change is 1234.56 - 200.5 = 1034.06, so a balance of 1000.00 would have to read
    // 2034.06. Formatting to two decimals compares texts as shown and hides binary rounding in the
    // sum.
    expected.Format(L"%.2f", usdBefore + 1234.56 - 200.5);
    EXPECT_EQ(after[1], expected.str());
    EXPECT_EQ(list.GetItemCount(), 2);
}

TEST_F(MasterAccountsPage, TheServersRefusalIsShown)
{
    SelectGroup(2);
    ShowFirstPage(PageKind::AccountMain, 2);
    ui::test::SelectListRow(*m_host.FindPage(PageKind::AccountMain), 0, 0);
    ui::test::GTestModalScript script(kServerWatchdog);
    script.ExpectDialog(FundsDlg::IDD).Run([&](CDialog& d) {
        ui::test::Click(d, FundsDlg::IDC_RADIO_WITHDRAW);
        // Far above what the account holds. The dialog itself lets the amount through, so the
        // refusal comes as a message box after OK.
        ui::test::TypeText(d, FundsDlg::IDC_EDIT_ALLOCATABLE, L"999999999999");
        ui::test::Click(d, IDOK);
    });
    script.ExpectMessageBox(L"提示", L"出金金额超过可出金额").Answer(IDOK);
    // Waits until both the dialog and the message box are dealt with. If the refusal were not
    // shown, the box would stay pending and the wait would fail.
    Command(PageKind::AccountMain, Page::ID_CASH, script);
}

TEST_F(MasterAccountsPage, AddSendsTheTypedAccountAndTheListShowsIt)
{
    SelectGroup(2);
    ShowFirstPage(PageKind::AccountMain, 2);
    ui::test::GTestModalScript script(kServerWatchdog);
    script.ExpectDialog(CDlgAccountSettingsMain2_Add::IDD).Run([&](CDialog& d) {
        ui::test::TypeText(d, CDlgAccountSettingsMain2_Add::IDC_EDIT_ACCOUNT, L"90019999");
        ui::test::TypeText(d, CDlgAccountSettingsMain2_Add::IDC_EDIT_PWD, L"pw9999");
        ui::test::TypeText(d, CDlgAccountSettingsMain2_Add::IDC_EDIT_INITIAL_FUNDS, L"3000000.25");
        ui::test::Click(d, IDOK);
    });
    // No row is selected here: adding needs only the group, unlike the commands that act on an
    // account.
    Command(PageKind::AccountMain, Page::ID_ADD, script);
    CListCtrl& list = *m_host.FindPage(PageKind::AccountMain)->GetPageList();
    // Growing from two rows to three shows that the account was stored and the list fetched again,
    // so the request can be read from the log afterwards.
    EXPECT_TRUE(ui::test::PumpUntil([&] { return list.GetItemCount() == 3; }, kServerWatchdog));
    const auto adds = m_server.requests().forRoute("/account/add_account");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_TRUE(adds[0].error.empty()) << adds[0].error;
    EXPECT_EQ(adds[0].field("account"), "90019999");
    EXPECT_EQ(adds[0].field("initialFunds"), "3000000.25");
    // Neither the group nor the account type was typed: the group is the one selected in the tree
    // and the type is the dialog's own.
    EXPECT_EQ(adds[0].field("groupId"), "2");
    EXPECT_EQ(adds[0].field("accountTypeId"), "1");
    // The password must not leave the console as typed.
    EXPECT_NE(adds[0].field("pwd"), "pw9999");
}

TEST_F(MasterAccountsPage, CommandsCheckTheRightAndTheSelectedRowFirst)
{
    SelectGroup(2);
    ShowFirstPage(PageKind::AccountMain, 2);
    ui::test::GTestModalScript script(kServerWatchdog);
    // The list is filled but no row is selected, so each of these commands stops at the same
    // message. The expectation is queued anew every round because an answered box is used up.
    for (UINT id : {Page::ID_MODIFY, Page::ID_DELETE, Page::ID_CASH}) {
        script.ExpectMessageBox(L"提示", L"请选择主账号").Answer(IDOK);
        Command(PageKind::AccountMain, id, script);
    }
    // Answering Cancel to the confirmation deletes nothing.
    ui::test::SelectListRow(*m_host.FindPage(PageKind::AccountMain), 0, 0);
    script.ExpectMessageBox(L"确认", L"删除主账号90010001?").Answer(IDCANCEL);
    Command(PageKind::AccountMain, Page::ID_DELETE, script);
    EXPECT_EQ(Requests("/account/del_account"), 0u);

    // The rights are cleared only in the console's cached session, so these refusals come from the
    // page's own check. The first row is still selected, which rules out the missing-selection
    // message.
    ExpectRefusedWithoutRights(PageKind::AccountMain, {{Page::ID_ADD, L"没有权限添加主账号"}, {Page::ID_MODIFY, L"没有权限修改主账号"},
                  {Page::ID_DELETE, L"没有权限删除主账号"}, {Page::ID_CASH, L"没有权限出入金"},
                  {Page::ID_ALLOCATE, L"没有权限添加主账号"}, {Page::ID_DELETE_ALLOCATION, L"没有权限删除主账号"},
                  {Page::ID_CASH_LEVEL3, L"没有权限出入金"}, {Page::ID_LOAD_RISK, L"没有权限加载风控策略"},
                  {Page::ID_LOAD_RATE, L"没有权限加载汇率"}}, script);
    // Covers the cash command both without a row and without the right: neither attempt got as far
    // as asking the server for funds.
    EXPECT_EQ(Requests("/account/query_funds"), 0u);
}

TEST_F(MasterAccountsPage, AllocationOnALevel3GroupAddsTheChosenAccount)
{
    SelectGroup(6);
    ShowFirstPage(PageKind::AccountMain, 1);
    // The navigation view asks for the accounts the group may take after its lists.
    ASSERT_TRUE(ui::test::PumpUntil(
        [&] {
            // The lock lasts for one check only, so it is not held while messages are pumped
            // between checks.
            auto lock = view().LockCache();
            return view().m_pSession->m_allocatableAccounts.size() > 0;
        },
        kServerWatchdog));
    ui::test::GTestModalScript script(kServerWatchdog);
    int offered = 0;
    script.ExpectDialog(CDlgAccountSettingsMain3_Add::IDD).Run([&](CDialog& d) {
        // Read while the dialog is open, and checked after the command. OK is then clicked without
        // choosing, so the entry the dialog has preselected is the one allocated.
        offered = static_cast<CDlgAccountSettingsMain3_Add&>(d).m_cbAccounts.GetCount();
        ui::test::Click(d, IDOK);
    });
    Command(PageKind::AccountMain, Page::ID_ALLOCATE, script);
    CListCtrl& list = *m_host.FindPage(PageKind::AccountMain)->GetPageList();
    // The group started with one account, so a second row is the sign that the allocation went
    // through and the list was reloaded.
    EXPECT_TRUE(ui::test::PumpUntil([&] { return list.GetItemCount() == 2; }, kServerWatchdog));
    EXPECT_GT(offered, 0);
    const auto allocations = m_server.requests().forRoute("/account/allocation_account");
    ASSERT_EQ(allocations.size(), 1u);
    EXPECT_EQ(allocations[0].field("groupId"), "6");
    EXPECT_TRUE(allocations[0].error.empty()) << allocations[0].error;
}

// The navigation view knows level-1 groups, so "修改主账号" opens the full dialog. An account
// without a funds limit shows "无限" in its amount cells; the dialog shows and sends back the
// account's stored figures, so changing a fee leaves them as they were.
TEST_F(MasterAccountsPage, ModifyOfAnAccountWithoutFundsLimitKeepsItsStoredFigures)
{
    // Has to run before the group is selected. The three figures differ from each other, so a
    // mix-up between the fields would be noticed.
    StoreAccountFigures(4, {{"initialFunds", 1500000.25}, {"priorityFunds", 2500000.5}, {"initialInvestment", 100000000}});
    SelectGroup(14);
    CListCtrl& list = ShowFirstPage(PageKind::AccountMain, 2);
    // The group has two accounts, so if row 0 is not the wanted one it must be row 1. The next
    // check confirms the choice.
    const int row = list.GetItemText(0, 0) == L"90010004" ? 0 : 1;
    ASSERT_EQ(list.GetItemText(row, 5), CString(L"无限"));
    ui::test::GTestModalScript script(kServerWatchdog);
    CString title, account, initial, investment, priority;
    const testserver::RecordedRequest update = ModifyInFullDialog(row, [&](CDialog& d) {
        d.GetWindowText(title);
        account = TextOf(d, CDlgAccountSettingsMain2_Add::IDC_EDIT_ACCOUNT);
        initial = TextOf(d, CDlgAccountSettingsMain2_Add::IDC_EDIT_INITIAL_FUNDS);
        investment = TextOf(d, CDlgAccountSettingsMain2_Add::IDC_EDIT_INITIAL_INVESTMENT);
        priority = TextOf(d, CDlgAccountSettingsMain2_Add::IDC_EDIT_PRIORITY_FUNDS);
        ui::test::SavePng(d, "account-modify-unlimited-account");
        // The only field touched, so every other figure in the update comes from what the dialog
        // loaded.
        ui::test::TypeText(d, CDlgAccountSettingsMain2_Add::IDC_EDIT_ESCROW_FEES, L"0.3");
        ui::test::Click(d, IDOK);
    }, script);
    EXPECT_EQ(title, CString(L"修改主账号 - 90010004"));
    EXPECT_EQ(account, CString(L"90010004"));
    EXPECT_EQ(initial, CString(L"1500000.250000"));
    EXPECT_EQ(investment, CString(L"100000000.000000"));
    EXPECT_EQ(priority, CString(L"2500000.500000"));
    EXPECT_EQ(update.field("id"), "4");
    // Figures are sent with six decimals, as the dialog shows them: 1500000.25 becomes
    // 1500000.250000.
    EXPECT_EQ(update.field("initialFunds"), "1500000.250000");
    EXPECT_EQ(update.field("initialInvestment"), "100000000.000000");
    EXPECT_EQ(update.field("priorityFunds"), "2500000.500000");
    EXPECT_EQ(update.field("escrowFees"), "0.300000");
    // No new password was typed, and the update says so with an empty field.
    EXPECT_EQ(update.field("pwd"), "");
}

// A figure the server stored negative is shown as it is and sent back unchanged; only what
// the administrator types is checked, and a wrong entry is named in the message.
TEST_F(MasterAccountsPage, ModifyKeepsAStoredNegativeFigureAndNamesAWrongEntry)
{
    StoreAccountFigures(1, {{"priorityFunds", -2500.5}, {"manageFees", -0.5}});
    SelectGroup(2);
    ShowFirstPage(PageKind::AccountMain, 2);
    ui::test::GTestModalScript script(kServerWatchdog);
    // Both attempts run in one visit to the dialog. The first OK brings up the message box and
    // leaves the dialog open, and the second sends the corrected fee. The helper waits for a count
    // of one update, so the refused attempt must not have sent any.
    const testserver::RecordedRequest update = ModifyInFullDialog(0, [&](CDialog& d) {
        ui::test::TypeText(d, CDlgAccountSettingsMain2_Add::IDC_EDIT_ESCROW_FEES, L"-0.3");
        ui::test::Click(d, IDOK);
        ui::test::TypeText(d, CDlgAccountSettingsMain2_Add::IDC_EDIT_ESCROW_FEES, L"0.3");
        ui::test::Click(d, IDOK);
    }, script, L"托管费：请填写正确的费率。");
    EXPECT_EQ(update.field("id"), "1");
    EXPECT_EQ(update.field("priorityFunds"), "-2500.500000");
    EXPECT_EQ(update.field("manageFees"), "-0.500000");
    EXPECT_EQ(update.field("escrowFees"), "0.300000");
}

// A server may send the texts of a row as numbers; the list, and what reads the list (the
// delete confirmation, the dialogs), show them all the same.
TEST_F(MasterAccountsPage, TextsSentAsNumbersAreShown)
{
    const std::pair<const char*, Json::Value> numbers[] = {
        {"account", 90010001}, {"company", 7}, {"platform", 2}, {"attribute", 1.5}, {"rateTemplateName", 301}};
    // Each fault replaces one field in the first row of the answer, for example
    // result.list.0.company with the number 7. They must be in place before the group is selected,
    // since that sends the query.
    for (const auto& [key, value] : numbers)
        m_server.faults().add(testserver::Fault::wrongType(std::string("result.list.0.") + key, value).on("/account/query_accounts"));
    SelectGroup(2);
    CListCtrl& list = ShowFirstPage(PageKind::AccountMain, 2);
    const std::vector<std::wstring> first = RowCells(list, 0);
    EXPECT_EQ(first[0], L"90010001");
    EXPECT_EQ(first[1], L"7");
    EXPECT_EQ(first[2], L"2");
    // The rate column is filled from rateTemplateName, and the attribute column below keeps its
    // fraction: 1.5 is shown as 1.5.
    EXPECT_EQ(first[4], L"301");
    EXPECT_EQ(first[9], L"1.5");
    SelectFirstRow();
    ui::test::GTestModalScript script(kServerWatchdog);
    // The account number in the question comes from a field that was sent as a number. Cancel ends
    // the test without a deletion.
    script.ExpectMessageBox(L"确认", L"删除主账号90010001?").Answer(IDCANCEL);
    Command(PageKind::AccountMain, Page::ID_DELETE, script);
}

TEST_F(MasterAccountsPage, LoadingRiskRulesOpensTheRuleDialogForTheSelectedAccount)
{
    SelectGroup(2);
    ShowFirstPage(PageKind::AccountMain, 2);
    // The second row is used on purpose: a dialog opened for the first row regardless of the
    // selection would fail the id check.
    ui::test::SelectListRow(*m_host.FindPage(PageKind::AccountMain), 0, 1);
    ui::test::GTestModalScript script(kServerWatchdog);
    int kind = 0, id = 0;
    script.ExpectDialog(CDlgRiskSet::IDD).Run([&](CDialog& d) {
        kind = static_cast<CDlgRiskSet&>(d).m_nAccountType;
        id = static_cast<CDlgRiskSet&>(d).m_nAccountId;
        ui::test::Click(d, IDOK);
    });
    Command(PageKind::AccountMain, Page::ID_LOAD_RISK, script);
    EXPECT_EQ(kind, 1);
    // The expected id is taken from the selected row's item data instead of being written out, so
    // the test does not depend on which account stands second.
    EXPECT_EQ(id, int(m_host.FindPage(PageKind::AccountMain)->GetPageList()->GetItemData(1)));
}

TEST_F(MasterAccountsPage, LoadingAnExchangeRateTemplateOpensTheTemplateDialogForTheSelectedAccount)
{
    SelectGroup(2);
    ShowFirstPage(PageKind::AccountMain, 2);
    ui::test::SelectListRow(*m_host.FindPage(PageKind::AccountMain), 0, 0);
    ui::test::GTestModalScript script(kServerWatchdog);
    int kind = -1, group = 0, id = 0, type = 0;
    script.ExpectDialog(CDlgLoadTemplete::IDD).Run([&](CDialog& d) {
        auto& dlg = static_cast<CDlgLoadTemplete&>(d);
        kind = dlg.m_nKind;
        group = dlg.m_nGroupId;
        id = dlg.m_nAccountId;
        type = dlg.m_nAccountType;
        ui::test::Click(d, IDCANCEL);
    });
    Command(PageKind::AccountMain, Page::ID_LOAD_RATE, script);
    EXPECT_EQ(kind, CDlgLoadTemplete::KIND_RATE);
    // The failure text ties -1 to a dialog that uses the navigation view's group, so the page has
    // to hand over a group of its own.
    EXPECT_NE(group, -1) << "the dialog took the group from the navigation view";
    EXPECT_EQ(id, 1);
    EXPECT_EQ(type, 1);
}
