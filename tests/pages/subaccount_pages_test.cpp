// The sub-accounts page against the loopback server: the list of the demo data, adding a
// sub-account, a deposit and a withdrawal with the cash-change result showing the new funds,
// the server's refusal, and the rights and selection checks before a command.
#include "account_pages_support.h"
#include "pages/subaccount/DlgAccountSettingsSub3_Add.h"
#include "pages/subaccount/DlgAccountSettingsSub3_Funds.h"
#include "pages/subaccount/DlgSubAccountCashSucc.h"
#include "pages/subaccount/Dlg_AccountSettings_Sub.h"
#include "pages/risk/DlgRiskSet.h"
#include "pages/template/DlgLoadTemplete.h"

using namespace accounttest;
using Page = CDlg_AccountSettings_Sub;
using FundsDlg = CDlgAccountSettingsSub3_Funds;
using ResultDlg = CDlgSubAccountCashSucc;

namespace {

class SubAccountsPage : public AccountPagesTest {
protected:
    // Brings up the page with the six sub-accounts of group 5. The tests call this first, because
    // the row helpers use the page and its rows.
    CListCtrl& ShowGroup5()
    {
        SelectGroup(5);
        return ShowFirstPage(PageKind::AccountSub, 6);
    }
    void SelectRow(int row) { ui::test::SelectListRow(*m_host.FindPage(PageKind::AccountSub), 0, row); }

    // Enters a change of USD funds and reads the result dialog: its summary and the USD
    // allocatable funds it shows.
    void ChangeUsdFunds(int direction, const wchar_t* amount, CString& summary, CString& usdAllocatable,
                        ui::test::GTestModalScript& script)
    {
        // The same row is selected for both changes, so the withdrawal starts from the balance the
        // deposit left.
        SelectRow(1);
        // Both dialogs are queued before the command: first the funds dialog, then the result
        // dialog, which opens after the server has accepted the change.
        script.ExpectDialog(FundsDlg::IDD).Run([&](CDialog& d) {
            ui::test::Click(d, direction == 2 ? FundsDlg::IDC_RADIO_WITHDRAW : FundsDlg::IDC_RADIO_DEPOSIT);
            ui::test::SelectComboItem(d, FundsDlg::IDC_COMBO_CURRENCY, 0);
            ui::test::TypeText(d, FundsDlg::IDC_EDIT_ALLOCATABLE, amount);
            ui::test::TypeText(d, FundsDlg::IDC_EDIT_REMARK, L"测试");
            ui::test::Click(d, IDOK);
        });
        script.ExpectDialog(ResultDlg::IDD).Run([&](CDialog& d) {
            CListCtrl& list = static_cast<ResultDlg&>(d).m_list;
            // The result dialog asks the server for the funds itself, so the grid is read after
            // its ten rows are there.
            EXPECT_TRUE(ui::test::PumpUntil([&] { return list.GetItemCount() == 10; }, kServerWatchdog));
            summary = TextOf(d, ResultDlg::IDC_STATIC_SUMMARY);
            // A figure takes two rows, so row 2 is the allocatable funds, the second figure;
            // column 2 is USD, after the label and the base currency.
            usdAllocatable = list.GetItemText(2, 2);
            ui::test::SavePng(d, direction == 2 ? "subaccount-cash-result-withdrawal" : "subaccount-cash-result-deposit");
            ui::test::Click(d, IDOK);
        });
        Command(PageKind::AccountSub, Page::ID_CASH, script);
    }
};

}  // namespace

TEST_F(SubAccountsPage, ListsTheSubAccountsOfTheGroupWithPlainPasswords)
{
    CListCtrl& list = ShowGroup5();
    EXPECT_EQ(ColumnHeaders(list), (std::vector<std::wstring>{L"子账号", L"密码", L"隶属", L"开户日期", L"名称", L"所属主账号",
                                                              L"保证金率", L"手续费率", L"汇率", L"MAC限定", L"备注"}));
    const std::vector<std::wstring> first = RowCells(list, 0);
    EXPECT_EQ(first[0], L"80050001");
    EXPECT_EQ(first[2], L"上海浦东营业部");
    EXPECT_EQ(first[5], L"90010001");
    EXPECT_FALSE(first[1].empty());
    EXPECT_EQ(first[1].find(L"="), std::wstring::npos) << "shown deciphered";
    // The item data holds the sub-account's id, which the commands send to the server, so zero
    // would mean the row has none.
    EXPECT_NE(list.GetItemData(0), 0u);
    ui::test::SavePng(m_frame, "subaccount-page");
}

TEST_F(SubAccountsPage, AddSendsTheEntryAndTheListShowsIt)
{
    ShowGroup5();
    ui::test::GTestModalScript script(kServerWatchdog);
    script.ExpectDialog(CDlgAccountSettingsSub3_Add::IDD).Run([&](CDialog& d) {
        auto& dlg = static_cast<CDlgAccountSettingsSub3_Add&>(d);
        // Until the master accounts have arrived the combo is disabled and OK would be refused
        // with the loading message.
        EXPECT_TRUE(ui::test::PumpUntil([&] { return dlg.m_comboPriAccount.IsWindowEnabled(); }, kServerWatchdog));
        ui::test::TypeText(d, CDlgAccountSettingsSub3_Add::IDC_EDIT_ACCOUNT, L"80050199");
        ui::test::TypeText(d, CDlgAccountSettingsSub3_Add::IDC_EDIT_PWD, L"pw199");
        ui::test::TypeText(d, CDlgAccountSettingsSub3_Add::IDC_EDIT_NAME, L"赵敏");
        // The characters that have a meaning in a form body: unescaped, & and = would split the
        // remark into other fields, % would start an escape and + would be read as a space.
        ui::test::TypeText(d, CDlgAccountSettingsSub3_Add::IDC_EDIT_REMARK, L"a&b=c%d+e");
        ui::test::Click(d, IDOK);
    });
    Command(PageKind::AccountSub, Page::ID_ADD, script);
    CListCtrl& list = *m_host.FindPage(PageKind::AccountSub)->GetPageList();
    // Group 5 starts with six rows, so seven means that the page asked for the list again after
    // the add.
    EXPECT_TRUE(ui::test::PumpUntil([&] { return list.GetItemCount() == 7; }, kServerWatchdog));
    const auto adds = m_server.requests().forRoute("/subaccount/add_account");
    // Exactly one request, checked with ASSERT because the lines below index into the result.
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_TRUE(adds[0].error.empty()) << adds[0].error;
    EXPECT_EQ(adds[0].field("account"), "80050199");
    EXPECT_EQ(adds[0].field("name"), "赵敏");  // UTF-8 on the wire
    EXPECT_EQ(adds[0].field("groupId"), "5");
    // No master account was picked in the dialog, so this is the preselected one.
    EXPECT_EQ(adds[0].field("priAccountId"), "1");
    EXPECT_EQ(adds[0].field("remark"), "a&b=c%d+e");
    // The box that hides the fees was not ticked, so they are to be shown.
    EXPECT_EQ(adds[0].field("isShowFees"), "1");
}

TEST_F(SubAccountsPage, DepositAndWithdrawalShowTheNewFundsInTheResult)
{
    ShowGroup5();
    // Row 1 is the row the helper selects; its account number is needed to build the expected
    // summaries.
    const std::wstring account = m_host.FindPage(PageKind::AccountSub)->GetPageList()->GetItemText(1, 0).str();
    ui::test::GTestModalScript script(kServerWatchdog);
    CString depositSummary, afterDeposit, withdrawalSummary, afterWithdrawal;
    // The order matters: the difference checked at the end holds only if the withdrawal comes
    // second and on the same account.
    ChangeUsdFunds(1, L"5000.25", depositSummary, afterDeposit, script);
    ChangeUsdFunds(2, L"1200.5", withdrawalSummary, afterWithdrawal, script);

    const auto changes = m_server.requests().forRoute("/subaccount/change_funds");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_TRUE(changes[0].error.empty()) << changes[0].error;
    EXPECT_EQ(changes[0].field("direction"), "1");
    EXPECT_EQ(changes[0].field("currency"), "USD");
    // The entry 5000.25 is sent as text with six decimals, and the fields left empty go as
    // 0.000000.
    EXPECT_EQ(changes[0].field("allocatableFunds"), "5000.250000");
    EXPECT_EQ(changes[0].field("priorityFunds"), "0.000000");
    // The box for the historical total is ticked when the dialog opens and was left so.
    EXPECT_EQ(changes[0].field("IsHistoryTotalFunds"), "1");
    EXPECT_EQ(changes[0].field("remark"), "测试");
    EXPECT_EQ(changes[1].field("direction"), "2");
    EXPECT_EQ(changes[1].field("allocatableFunds"), "1200.500000");
    // The sentences repeat the amounts as sent. Their spacing is uneven, two blanks after 入金 and
    // one after 出金, and is part of what is compared.
    EXPECT_EQ(depositSummary, CString((L"账号  " + account + L"  USD  入金  5000.250000  成功， 优先资金增加  0.000000， "
                                                             L"期初投入增加  0.000000").c_str()));
    EXPECT_EQ(withdrawalSummary, CString((L"账号  " + account + L"  USD  出金 1200.500000  成功， 优先资金减少  0.000000， "
                                                                L"期初投入减少  0.000000").c_str()));
    // Comparing the two results avoids knowing the opening balance: both include the deposit, so
    // they differ by the withdrawal of 1200.5. The tolerance allows for the conversion from text
    // to double.
    EXPECT_NEAR(_wtof(afterDeposit) - _wtof(afterWithdrawal), 1200.5, 0.001);
    EXPECT_FALSE(view().m_pDlgCashSucc.IsRegistered());
}

TEST_F(SubAccountsPage, TheServersRefusalIsShownAndNoResultOpens)
{
    ShowGroup5();
    SelectRow(0);
    ui::test::GTestModalScript script(kServerWatchdog);
    script.ExpectDialog(FundsDlg::IDD).Run([&](CDialog& d) {
        ui::test::Click(d, FundsDlg::IDC_RADIO_WITHDRAW);
        // Far more than the account has. The dialog itself accepts the amount, so it is the server
        // that refuses it.
        ui::test::TypeText(d, FundsDlg::IDC_EDIT_ALLOCATABLE, L"999999999999");
        ui::test::Click(d, IDOK);
    });
    // The text is the server's own. No result dialog is queued, as none may open after a refusal.
    script.ExpectMessageBox(L"提示", L"出金金额超过可用资金").Answer(IDOK);
    Command(PageKind::AccountSub, Page::ID_CASH, script);
    EXPECT_EQ(Requests("/subaccount/change_funds"), 1u);
    // The one query belongs to the opening of the funds dialog; a result dialog would have added a
    // second.
    EXPECT_EQ(Requests("/subaccount/query_funds"), 1u) << "no result dialog asked for the funds";
}

TEST_F(SubAccountsPage, CommandsCheckTheRightAndTheSelectedRowFirst)
{
    ShowGroup5();
    ui::test::GTestModalScript script(kServerWatchdog);
    // No row is selected yet, so these three commands must stop at the message. Adding is not
    // among them, because it needs no row.
    for (UINT id : {Page::ID_MODIFY, Page::ID_DELETE, Page::ID_CASH}) {
        script.ExpectMessageBox(L"提示", L"请选择子账号").Answer(IDOK);
        Command(PageKind::AccountSub, id, script);
    }
    SelectRow(0);
    CListCtrl& list = *m_host.FindPage(PageKind::AccountSub)->GetPageList();
    // The question is built from the list's own cells, column 0 for the sub-account and column 5
    // for its master account, so it must name the selected row.
    const CString question = CString(L"确认删除以下子账号?\n\n子账号:") + list.GetItemText(0, 0) + L"\t隶属主账号:" +
                             list.GetItemText(0, 5);
    script.ExpectMessageBox(L"提示", question.GetString()).Answer(IDNO);
    Command(PageKind::AccountSub, Page::ID_DELETE, script);
    // The question was answered with No, so nothing may have been sent.
    EXPECT_EQ(Requests("/subaccount/del_account"), 0u);

    // Pairs the commands with their messages, since the wording differs from one right to the
    // next.
    ExpectRefusedWithoutRights(PageKind::AccountSub, {{Page::ID_ADD, L"没有权限添加子账号"}, {Page::ID_MODIFY, L"没有权限修改子账号"},
                  {Page::ID_DELETE, L"没有权限删除子账号"}, {Page::ID_CASH, L"没有权限出入金"},
                  {Page::ID_LOAD_RISK, L"没有权限加载风控策略"}, {Page::ID_LOAD_MARGIN, L"没有权限加载保证金率"},
                  {Page::ID_LOAD_FEE, L"没有权限加载手续费率"}, {Page::ID_LOAD_RATE, L"没有权限加载汇率"}}, script);
}

TEST_F(SubAccountsPage, ModifySendsTheChangedEntryForTheRowItWasAskedFor)
{
    ShowGroup5();
    SelectRow(2);
    CListCtrl& list = *m_host.FindPage(PageKind::AccountSub)->GetPageList();
    // Taken before the command, because the list is filled again after the change.
    const std::string id = std::to_string(list.GetItemData(2));
    ui::test::GTestModalScript script(kServerWatchdog);
    CString shownAccount, group;
    int groups = 0;
    script.ExpectDialog(CDlgAccountSettingsSub3_Add::IDD).Run([&](CDialog& d) {
        auto& dlg = static_cast<CDlgAccountSettingsSub3_Add&>(d);
        shownAccount = TextOf(d, CDlgAccountSettingsSub3_Add::IDC_EDIT_ACCOUNT);
        groups = dlg.m_comboGroup.GetCount();
        dlg.m_comboGroup.GetLBText(dlg.m_comboGroup.GetCurSel(), group);
        // The name could be typed earlier, but OK needs the master accounts to have arrived.
        EXPECT_TRUE(ui::test::PumpUntil([&] { return dlg.m_comboPriAccount.IsWindowEnabled(); }, kServerWatchdog));
        ui::test::TypeText(d, CDlgAccountSettingsSub3_Add::IDC_EDIT_NAME, L"新名称");
        ui::test::Click(d, IDOK);
    });
    Command(PageKind::AccountSub, Page::ID_MODIFY, script);
    // The row count is tested first so that row 2 is not read while the list is being refilled;
    // the new name then shows that the refreshed data has arrived.
    EXPECT_TRUE(ui::test::PumpUntil([&] { return list.GetItemCount() == 6 && list.GetItemText(2, 4) == L"新名称"; },
                                    kServerWatchdog));
    // The dialog's account is compared with row 2 after the refresh: the row still shows the same
    // sub-account, now with its new name.
    EXPECT_EQ(shownAccount, list.GetItemText(2, 0));
    EXPECT_EQ(groups, 3) << "the group and its two siblings under 华东分公司";
    EXPECT_EQ(group, CString(L"上海浦东营业部"));
    const auto modifies = m_server.requests().forRoute("/subaccount/modify_account");
    ASSERT_EQ(modifies.size(), 1u);
    EXPECT_TRUE(modifies[0].error.empty()) << modifies[0].error;
    // The id must be the one behind the selected row, not the row number or the account number.
    EXPECT_EQ(modifies[0].field("id"), id);
    EXPECT_EQ(modifies[0].field("groupId"), "5");
}

TEST_F(SubAccountsPage, LoadingRiskRulesOpensTheRuleDialogForTheSelectedSubAccount)
{
    ShowGroup5();
    SelectRow(3);
    ui::test::GTestModalScript script(kServerWatchdog);
    // Start at zero, which is neither the expected kind nor a valid id, so a dialog that never
    // opened cannot pass.
    int kind = 0, id = 0;
    script.ExpectDialog(CDlgRiskSet::IDD).Run([&](CDialog& d) {
        kind = static_cast<CDlgRiskSet&>(d).m_nAccountType;
        id = static_cast<CDlgRiskSet&>(d).m_nAccountId;
        ui::test::Click(d, IDOK);
    });
    Command(PageKind::AccountSub, Page::ID_LOAD_RISK, script);
    // Kind 2 stands for a sub-account, here and in the template dialogs, and tells the dialog what
    // the id refers to.
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(id, int(m_host.FindPage(PageKind::AccountSub)->GetPageList()->GetItemData(3)));
}

TEST_F(SubAccountsPage, ContextMenuWithoutASelectedRowOffersOnlyAdd)
{
    ShowGroup5();
    CListCtrl& list = *m_host.FindPage(PageKind::AccountSub)->GetPageList();
    ui::test::GTestModalScript script(kServerWatchdog);
    // A greyed item chosen does nothing: no "请选择子账号", no query.
    script.ExpectPopupMenu().Answer(Page::ID_MODIFY);
    // The click opens the menu while no row is selected; the scripted choice then picks the greyed
    // item.
    ui::test::RightClick(list, CPoint(20, 40));
    // Nothing is expected to happen, so there is no condition to wait for: messages are pumped for
    // the full 200 ms to let an unwanted box or query appear.
    ui::test::PumpUntil([] { return false; }, 200);
    EXPECT_EQ(script.Pending(), 0u);
    // Changing a sub-account begins with a query for its details, so no query means that the
    // command never started.
    EXPECT_EQ(Requests("/subaccount/query_account_by_id"), 0u);

    script.ExpectPopupMenu().Answer(Page::ID_ADD);
    script.ExpectDialog(CDlgAccountSettingsSub3_Add::IDD).Run([&](CDialog& d) { ui::test::Click(d, IDCANCEL); });
    ui::test::RightClick(list, CPoint(20, 40));
    // Pending reaches zero when both the menu and the add dialog have been used up, which proves
    // that the choice led to the dialog.
    EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, kServerWatchdog));

    // With a row selected, the menu's 出入金 reaches the funds dialog of that row.
    SelectRow(0);
    script.ExpectPopupMenu().Answer(Page::ID_CASH);
    script.ExpectDialog(FundsDlg::IDD).Run([&](CDialog& d) { ui::test::Click(d, IDCANCEL); });
    ui::test::RightClick(list, CPoint(20, 40));
    EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, kServerWatchdog));
    // The funds dialog was cancelled, so reaching it through the menu must not change any funds.
    EXPECT_EQ(Requests("/subaccount/change_funds"), 0u);
}

TEST_F(SubAccountsPage, LoadingTemplatesOpensTheTemplateDialogOfEachKind)
{
    ShowGroup5();
    SelectRow(2);
    const int id = int(m_host.FindPage(PageKind::AccountSub)->GetPageList()->GetItemData(2));
    // The three commands share one dialog class and differ in the kind it is given, so checking
    // the dialog's id alone would not tell them apart.
    const struct {
        UINT command;
        int kind;
    } cases[] = {{Page::ID_LOAD_MARGIN, CDlgLoadTemplete::KIND_MARGIN},
                 {Page::ID_LOAD_FEE, CDlgLoadTemplete::KIND_FEE},
                 {Page::ID_LOAD_RATE, CDlgLoadTemplete::KIND_RATE}};
    for (const auto& c : cases) {
        ui::test::GTestModalScript script(kServerWatchdog);
        // The kind starts at -1, so a dialog that never opened is not taken for one of the kinds.
        int kind = -1, group = 0, account = 0, type = 0;
        script.ExpectDialog(CDlgLoadTemplete::IDD).Run([&](CDialog& d) {
            auto& dlg = static_cast<CDlgLoadTemplete&>(d);
            kind = dlg.m_nKind;
            group = dlg.m_nGroupId;
            account = dlg.m_nAccountId;
            type = dlg.m_nAccountType;
            // Cancelling loads no template, so the selected row can serve for the next command in
            // the loop.
            ui::test::Click(d, IDCANCEL);
        });
        Command(PageKind::AccountSub, c.command, script);
        EXPECT_EQ(kind, c.kind) << c.command;
        EXPECT_NE(group, -1) << "the dialog took the group from the navigation view";
        EXPECT_EQ(account, id);
        EXPECT_EQ(type, 2);
    }
}
