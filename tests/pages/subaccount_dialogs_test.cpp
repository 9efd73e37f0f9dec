// The sub-account dialogs driven as a person would: what reaches the page on OK, each input
// check's message, the funds grid and the summary of the cash-change result.
#include "account_test_support.h"
#include "pages/subaccount/DlgAccountSettingsSub3_Add.h"
#include "pages/subaccount/DlgAccountSettingsSub3_Funds.h"
#include "pages/subaccount/DlgSubAccountCashSucc.h"
#include "shell/PasswordCipher.h"

using namespace accounttest;
using ui::test::Click;
using ui::test::SelectComboItem;
using ui::test::TypeText;

namespace {

using AddDlg = CDlgAccountSettingsSub3_Add;
using FundsDlg = CDlgAccountSettingsSub3_Funds;

// The amounts sit on the edges of the grid's formatting: 100000000 is the first to be written in
// 亿, 99999999 still in 万, and one is negative. XAU has no column in the grid, and depositFunds and
// the two highest rights belong to the account as a whole, not to a currency.
const char kFundsAnswer[] = R"({"depositFunds": 250000, "historyHighestRight": 300000.5, "todayHighestRight": 280000,
    "list": [
      {"currency": "BASE", "currentEquity": 123456.789, "allocatableFunds": 5000, "inferiorFunds": 100000000,
       "priorityFunds": 99999999, "initialInvestment": -20000},
      {"currency": "USD", "currentEquity": 1, "allocatableFunds": 2, "inferiorFunds": 3, "priorityFunds": 4, "initialInvestment": 5},
      {"currency": "XAU", "currentEquity": 7}]})";

class SubAccountDialogs : public AccountDialogTest {
protected:
    // The answer to the add dialog's own question: the group's two master accounts.
    void AnswerMasterAccounts() { AnswerAllocatable(LastAllocatableRequest(), 1, kMasterAccounts); }

    // The ids differ from the account numbers and from the combo positions, so a test can tell
    // which of the three was handed over: position 1 is account 8801002 with id 12.
    static constexpr const char* kMasterAccounts = R"([{"id": 11, "account": "8801001"}, {"id": 12, "account": "8801002"}])";
    // Plays the page that opens the dialogs: on OK they write what was entered into its fields,
    // and on a refusal or cancel the fields keep their initial values.
    CSubAccountPending m_page;
};

}  // namespace

TEST_F(SubAccountDialogs, FundsDialogOpensOnADepositAndShowsTheCachedFunds)
{
    ui::test::GTestModalScript script;
    FundsDlg dlg;
    // The dialog fills its grid from this copy while it opens, so the funds have to be set before
    // DoModal.
    dlg.m_funds = GbkJson(kFundsAnswer);
    dlg.m_pParent = &m_page;
    dlg.m_strAccount = L"100001";
    dlg.m_strName = L"张伟";
    dlg.m_nId = 7;
    // The script copies what it sees into these variables because the controls are gone once
    // DoModal has returned; the checks follow after that.
    std::vector<std::wstring> headers, labels, base, usd;
    UINT deposit = 0, history = 0;
    CString currency, name;
    script.ExpectDialog(FundsDlg::IDD).Run([&](CDialog& d) {
        auto& f = static_cast<FundsDlg&>(d);
        headers = ColumnHeaders(f.m_list);
        // Column 0 holds the labels, column 1 the base currency and column 2 USD.
        for (int row = 0; row < f.m_list.GetItemCount(); ++row) {
            labels.push_back(f.m_list.GetItemText(row, 0).str());
            base.push_back(f.m_list.GetItemText(row, 1).str());
            usd.push_back(f.m_list.GetItemText(row, 2).str());
        }
        deposit = d.IsDlgButtonChecked(FundsDlg::IDC_RADIO_DEPOSIT);
        history = d.IsDlgButtonChecked(FundsDlg::IDC_CHECK_HISTORY_TOTAL);
        f.m_comboCurrency.GetLBText(f.m_comboCurrency.GetCurSel(), currency);
        name = TextOf(d, FundsDlg::IDC_EDIT_NAME);
        ui::test::SavePng(d, "subaccount-funds-dialog");
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(headers, (std::vector<std::wstring>{L"", L"基币", L"USD-美元", L"HKD-港元", L"EUR-欧元", L"JPY-日元",
                                                  L"GBP-英镑", L"CNH-人民币"}));
    // The first six figures take two rows each, the amount and under it the short form, whose
    // label is empty. The two highest rights follow in one row each, and two blank rows end the
    // grid.
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"当前权益", L"", L"可用资金", L"", L"劣后资金", L"", L"优先资金", L"",
                                                 L"期初投入", L"", L"可入金", L"", L"历史最高权益", L"当日最高权益", L"", L""}));
    // The amount is rounded but the short form is cut: 123456.789 gives 123456.79 and 12.34万,
    // where rounding would give 12.35. Likewise 99999999 stays 9999.99万 instead of becoming
    // 10000.00万. Below 10000, as with 5000, the short form is left empty.
    EXPECT_EQ(base, (std::vector<std::wstring>{L"123456.79", L"12.34万", L"5000.00", L"", L"100000000.00", L"1.00亿",
                                               L"99999999.00", L"9999.99万", L"-20000.00", L"-2.00万", L"250000.00",
                                               L"25.00万", L"300000.50", L"280000.00", L"", L""}));
    EXPECT_EQ(usd[0], L"1.00");
    EXPECT_EQ(usd[8], L"5.00");
    // Row 10 is the amount that can be deposited, known for the whole account, so it has a value
    // in the base column and none under USD.
    EXPECT_EQ(usd[10], L"");
    EXPECT_EQ(deposit, UINT(BST_CHECKED));
    EXPECT_EQ(history, UINT(BST_CHECKED));
    EXPECT_EQ(currency, CString(L"USD-美元"));
    EXPECT_EQ(name, CString(L"张伟"));
}

TEST_F(SubAccountDialogs, WithdrawalIsHandedOverDigitForDigitAndCopiedForTheResult)
{
    ui::test::GTestModalScript script;
    FundsDlg dlg;
    dlg.m_funds = GbkJson(kFundsAnswer);
    dlg.m_pParent = &m_page;
    dlg.m_strAccount = L"100001";
    dlg.m_nId = 7;
    CString label;
    script.ExpectDialog(FundsDlg::IDD).Run([&](CDialog& d) {
        Click(d, FundsDlg::IDC_RADIO_WITHDRAW);
        // Read after the click, since the wording of the label follows the direction: 减少 for a
        // withdrawal.
        label = TextOf(d, FundsDlg::IDC_STATIC_PRIORITY);
        // The combo lists the currencies in the grid's order without the base column: USD, HKD,
        // EUR, JPY, so position 3 is JPY.
        SelectComboItem(d, FundsDlg::IDC_COMBO_CURRENCY, 3);
        // The cached funds have no JPY entry at all, yet OK goes through: the dialog does not
        // compare the amount with what is available.
        TypeText(d, FundsDlg::IDC_EDIT_ALLOCATABLE, L"200000.01");
        // Fifteen significant digits, more than a float can hold, so a loss of precision on the
        // way to the page would show.
        TypeText(d, FundsDlg::IDC_EDIT_INITIAL, L"12345678901234.5");
        TypeText(d, FundsDlg::IDC_EDIT_REMARK, L"月末调拨");
        ui::test::SetChecked(d, FundsDlg::IDC_CHECK_HISTORY_TOTAL, false);
        Click(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(label, CString(L"优先资金减少：\r（可不填）"));
    EXPECT_EQ(m_page.m_strCurrency, CString(L"JPY"));
    // Amounts are handed over as text with six decimals; the priority field, left empty, becomes
    // 0.000000.
    EXPECT_EQ(m_page.m_strAllocatableFunds, CString(L"200000.010000"));
    EXPECT_EQ(m_page.m_strPriorityFunds, CString(L"0.000000"));
    EXPECT_EQ(m_page.m_strInitialInvestment, CString(L"12345678901234.500000"));
    EXPECT_EQ(m_page.m_strRemark, CString(L"月末调拨"));
    // The directions are 1 for a deposit, 2 for a withdrawal and 3 for withdrawing everything.
    EXPECT_EQ(m_page.m_nDirection, 2);
    EXPECT_EQ(m_page.m_nIsHistoryTotalFunds, 0);
    // The copy lives in the view's shared cache, so the lock is held while the reference below is
    // in use.
    auto lock = view().LockCache();
    // The result dialog takes its summary from this copy, not from the page, so both must carry
    // the same amounts.
    const CashChangeInfo& copy = view().m_cashChange;
    EXPECT_EQ(copy.id, 7);
    EXPECT_EQ(copy.account, CString(L"100001"));
    EXPECT_EQ(copy.currency, CString(L"JPY"));
    EXPECT_EQ(copy.allocatableFunds, CString(L"200000.010000"));
    EXPECT_EQ(copy.initialInvestment, CString(L"12345678901234.500000"));
    EXPECT_EQ(copy.direction, 2);
}

TEST_F(SubAccountDialogs, WithdrawingEverythingTakesNoAmount)
{
    ui::test::GTestModalScript script;
    FundsDlg dlg;
    dlg.m_funds = GbkJson(kFundsAnswer);
    dlg.m_pParent = &m_page;
    // Each flag starts at the opposite of what is expected, so a script that never ran would fail
    // the checks.
    bool comboEnabled = true, editEnabled = true, reenabled = false;
    script.ExpectDialog(FundsDlg::IDD).Run([&](CDialog& d) {
        Click(d, FundsDlg::IDC_RADIO_WITHDRAW_ALL);
        comboEnabled = d.GetDlgItem(FundsDlg::IDC_COMBO_CURRENCY)->IsWindowEnabled();
        editEnabled = d.GetDlgItem(FundsDlg::IDC_EDIT_PRIORITY)->IsWindowEnabled();
        // Going back to the deposit shows that the fields are not left disabled; the second switch
        // then leaves the dialog in the state to be confirmed.
        Click(d, FundsDlg::IDC_RADIO_DEPOSIT);
        reenabled = d.GetDlgItem(FundsDlg::IDC_EDIT_PRIORITY)->IsWindowEnabled();
        Click(d, FundsDlg::IDC_RADIO_WITHDRAW_ALL);
        ui::test::SavePng(d, "subaccount-funds-withdraw-all");
        Click(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(comboEnabled);
    EXPECT_FALSE(editEnabled);
    EXPECT_TRUE(reenabled);
    // Withdrawing everything is expressed by direction 3 alone; the amounts go along as zeros and
    // not as empty text.
    EXPECT_EQ(m_page.m_nDirection, 3);
    EXPECT_EQ(m_page.m_strAllocatableFunds, CString(L"0.000000"));
    EXPECT_EQ(m_page.m_strInitialInvestment, CString(L"0.000000"));
}

TEST_F(SubAccountDialogs, DepositWithoutAUsableAmountIsRefused)
{
    // In order: both fields empty, both zero, not a number, a bad second field beside a good first
    // one, a negative amount, and seven decimals where six are the most that is handed over.
    const struct {
        const wchar_t* allocatable;
        const wchar_t* priority;
    } cases[] = {{L"", L""}, {L"0", L"0.00"}, {L"abc", L""}, {L"100", L"1,5"}, {L"-100", L""}, {L"1.0000001", L""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(ui::test::Utf8(c.allocatable) + "/" + ui::test::Utf8(c.priority));
        ui::test::GTestModalScript script;
        // Page, dialog and script are new for each case, so a value left by one case cannot hide a
        // failure in the next.
        CSubAccountPending page;
        FundsDlg dlg;
        dlg.m_funds = GbkJson(kFundsAnswer);
        dlg.m_pParent = &page;
        script.ExpectDialog(FundsDlg::IDD).Run([&](CDialog& d) {
            TypeText(d, FundsDlg::IDC_EDIT_ALLOCATABLE, c.allocatable);
            TypeText(d, FundsDlg::IDC_EDIT_PRIORITY, c.priority);
            Click(d, IDOK);
            // The refusal leaves the dialog open, so the script must close it or DoModal would not
            // return. The IDCANCEL result below also proves that OK did not end the dialog.
            Click(d, IDCANCEL);
        });
        // Queued before DoModal although it belongs to the OK click, because the box opens while
        // the dialog is still running.
        script.ExpectMessageBox(L"提示", L"请填写正确的金额。").Answer(IDOK);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // Stops the test before back() is called on an empty record.
        ASSERT_FALSE(script.Asked().empty());
        EXPECT_EQ(script.Asked().back().flags & MB_ICONMASK, UINT(MB_ICONHAND));
        // The amounts are checked before anything is written, so the page's field is still empty.
        EXPECT_TRUE(page.m_strAllocatableFunds.IsEmpty());
    }
}

TEST_F(SubAccountDialogs, DecliningAResetKeepsTheDialogOpenAndSendsNothing)
{
    ui::test::GTestModalScript script;
    FundsDlg dlg;
    dlg.m_funds = GbkJson(kFundsAnswer);
    dlg.m_pParent = &m_page;
    script.ExpectDialog(FundsDlg::IDD).Run([&](CDialog& d) {
        Click(d, FundsDlg::IDC_BUTTON_RESET_HIGHEST);
        Click(d, FundsDlg::IDC_BUTTON_RESET_HIS_HIGHEST);
        Click(d, IDCANCEL);
    });
    // Both questions end with the same note; they differ just in the first sentence, today's
    // highest right or the historical one.
    const wchar_t note[] = L"\n\n注：最高权益是一个统计值，用于计算回撤。该操作不会对账号的权益、可用、优先、劣后、期初等造成影响。";
    script.ExpectMessageBox(L"确认", (CString(L"复位当日最高权益？") + note).GetString()).Answer(IDNO);
    script.ExpectMessageBox(L"确认", (CString(L"复位历史最高权益？") + note).GetString()).Answer(IDNO);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Nothing pending means both questions were really asked; a button that did nothing would
    // leave its box waiting here.
    EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(SubAccountDialogs, AddTakesTheMasterAccountsFromTheAnswerAndHandsOverTheEntry)
{
    ui::test::GTestModalScript script;
    AddDlg dlg;
    dlg.m_pParent = &m_page;
    // The group comes from the caller, and adding offers that one group in a disabled combo.
    dlg.SetGroup(4, L"一部");
    int groups = 0, masterBefore = -1;
    bool groupEnabled = true, registered = false;
    CString group, master;
    script.ExpectDialog(AddDlg::IDD).Run([&](CDialog& d) {
        auto& a = static_cast<AddDlg&>(d);
        // The dialog is registered with the view while it is open, and the registration has to be
        // gone after DoModal so that nothing reaches a closed dialog.
        registered = view().m_pDlgSubAccountAdd.IsRegistered();
        groups = a.m_comboGroup.GetCount();
        a.m_comboGroup.GetLBText(0, group);
        groupEnabled = a.m_comboGroup.IsWindowEnabled();
        // Must be read before the answer is given, while the combo still holds its placeholder.
        masterBefore = a.m_comboPriAccount.GetCount();
        AnswerMasterAccounts();
        // The answer arrives through the message loop; the count goes from the one placeholder to
        // the two accounts.
        ui::test::PumpUntil([&] { return a.m_comboPriAccount.GetCount() == 2; });
        // Read before anything is picked, so it shows that the first account is preselected.
        a.m_comboPriAccount.GetLBText(a.m_comboPriAccount.GetCurSel(), master);
        TypeText(d, AddDlg::IDC_EDIT_ACCOUNT, L"100009");
        TypeText(d, AddDlg::IDC_EDIT_PWD, L"s3cret");
        TypeText(d, AddDlg::IDC_EDIT_NAME, L"李娜");
        // Position 1 is 8801002, so the page must receive id 12 and neither 11 nor the position.
        SelectComboItem(d, AddDlg::IDC_COMBO_PRI_ACCOUNT, 1);
        TypeText(d, AddDlg::IDC_EDIT_MAC, L"00-1A-2B-3C-4D-5E");
        TypeText(d, AddDlg::IDC_EDIT_REMARK, L"新开");
        ui::test::SetChecked(d, AddDlg::IDC_CHECK_HIDE_FEES, true);
        ui::test::SavePng(d, "subaccount-add-dialog");
        Click(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(registered);
    EXPECT_FALSE(view().m_pDlgSubAccountAdd.IsRegistered());
    EXPECT_EQ(groups, 1);
    EXPECT_EQ(group, CString(L"一部"));
    EXPECT_FALSE(groupEnabled);
    EXPECT_EQ(masterBefore, 1);  // "正在加载…" until the answer
    EXPECT_EQ(master, CString(L"8801001"));
    EXPECT_EQ(m_page.m_nAccount, 100009);
    // The page gets the password enciphered: it deciphers to what was typed, and the next check
    // makes sure the plain text itself was not passed on.
    EXPECT_EQ(PlainPassword(m_page.m_strPwd), "s3cret");
    EXPECT_NE(m_page.m_strPwd, CString(L"s3cret"));
    EXPECT_EQ(m_page.m_strName, CString(L"李娜"));
    EXPECT_EQ(m_page.m_strMacAddr, CString(L"00-1A-2B-3C-4D-5E"));
    EXPECT_EQ(m_page.m_strRemark, CString(L"新开"));
    EXPECT_EQ(m_page.m_nPriAccountId, 12);
    // The checkbox hides the fees while the field says whether to show them, so a tick becomes 0.
    EXPECT_EQ(m_page.m_nIsShowFees, 0);
    EXPECT_EQ(m_page.m_nGroupId, 4);
}

// The master accounts come only from the answer to the dialog's own question about its own
// group: not from a list a closed dialog asked for (another group's), nor from the cache.
TEST_F(SubAccountDialogs, AddOffersOnlyTheAnswerToItsOwnQuestion)
{
    {
        // The block ends the lock before any dialog opens. The cached entry is bait: if the dialog
        // read the cache, "cached" would turn up in its combo.
        auto lock = view().LockCache();
        session().m_allocatableAccounts1 = GbkJson(R"([{"id": 1, "account": "cached"}])");
    }
    ui::test::GTestModalScript script;
    int closedAsked = -1;
    AddDlg closed;
    closed.SetGroup(5, L"上海浦东营业部");
    script.ExpectDialog(AddDlg::IDD).Run([&](CDialog& d) {
        // Must be taken while this dialog is the last one to have asked; the ticket is used later
        // to send the late answer.
        closedAsked = LastAllocatableRequest();
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(closed.DoModal(), IDCANCEL);

    std::vector<CString> beforeOwn, own;
    const auto entries = [](CComboBox& combo) {
        std::vector<CString> texts;
        for (int n = 0; n < combo.GetCount(); ++n) {
            CString text;
            combo.GetLBText(n, text);
            texts.push_back(text);
        }
        return texts;
    };
    AddDlg dlg;
    dlg.m_pParent = &m_page;
    dlg.SetGroup(8, L"深圳福田营业部");
    script.ExpectDialog(AddDlg::IDD).Run([&](CDialog& d) {
        auto& a = static_cast<AddDlg&>(d);
        const int ownAsked = LastAllocatableRequest();
        EXPECT_NE(ownAsked, closedAsked);
        d.SendMessage(WM_COMMAND, REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS, 0);  // no answer's ticket
        // The late answer for the closed dialog's group, sent while the new dialog is open and
        // waiting for its own.
        AnswerAllocatable(closedAsked, 1, R"([{"id": 1, "account": "90010001"}])");
        // The condition is never true, so messages are pumped for the full 100 ms; a wrongly
        // accepted answer gets the time to show up before the combo is read.
        ui::test::PumpUntil([] { return false; }, 100);
        beforeOwn = entries(a.m_comboPriAccount);
        AnswerAllocatable(ownAsked, 1, R"([{"id": 2, "account": "90010002"}])");
        // Waits for the combo to be enabled, not for a count: the placeholder and this answer both
        // make one entry.
        ui::test::PumpUntil([&] { return a.m_comboPriAccount.IsWindowEnabled(); });
        own = entries(a.m_comboPriAccount);
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(beforeOwn, std::vector<CString>{LoadingText()});
    EXPECT_EQ(own, std::vector<CString>{L"90010002"});
    // The first recorded request is the closed dialog's, which asked for its own group 5.
    EXPECT_NE(recording().sent.front().body.find("groupId=5&type=1"), std::string::npos);
}

TEST_F(SubAccountDialogs, AddRefusesWhatCannotBeSent)
{
    // The checks run from the account to the password to the master accounts. 2147483648 is one
    // more than a 32-bit int can hold, and the twenty digits do not fit in 64 bits either, so an
    // overflow while converting must be refused as well.
    const struct {
        const wchar_t* account;
        const wchar_t* pwd;
        bool answered;  // the master accounts arrived
        const wchar_t* message;
    } cases[] = {
        {L"", L"p", true, L"请填写账号。"},
        {L"100009", L"", true, L"请填写密码。"},
        {L"100009", L"p", false, L"主账号列表正在加载，请稍候。"},
        {L"2147483648", L"p", true, L"子账号须为不超过2147483647的数字。"},
        {L"99999999999999999999", L"p", true, L"子账号须为不超过2147483647的数字。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ui::test::Utf8(c.message));
        ui::test::GTestModalScript script;
        CSubAccountPending page;
        AddDlg dlg;
        dlg.m_pParent = &page;
        dlg.SetGroup(4, L"一部");
        script.ExpectDialog(AddDlg::IDD).Run([&](CDialog& d) {
            // In the unanswered case the combo still holds the placeholder, which has no master
            // account id to hand over.
            if (c.answered) {
                AnswerMasterAccounts();
                ui::test::PumpUntil([&] { return static_cast<AddDlg&>(d).m_comboPriAccount.GetCount() == 2; });
            }
            TypeText(d, AddDlg::IDC_EDIT_ACCOUNT, c.account);
            TypeText(d, AddDlg::IDC_EDIT_PWD, c.pwd);
            Click(d, IDOK);
            Click(d, IDCANCEL);
        });
        script.ExpectMessageBox(L"提示", c.message).Answer(IDOK);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(page.m_nAccount, 0);
    }
}

TEST_F(SubAccountDialogs, ModifyShowsTheDetailWithThePlainPasswordAndPreselectsTheMasterAccount)
{
    // The stored detail carries the password enciphered. The optional is checked before it is
    // dereferenced below.
    const std::optional<std::string> cipher = EncryptText("old pw");
    ASSERT_TRUE(cipher);
    Json::Value detail = GbkJson(R"({"account": 100003, "name": "王芳", "macAddr": "AA", "remark": "老户", "isShowFees": 0})");
    detail["pwd"] = *cipher;
    ui::test::GTestModalScript script;
    AddDlg dlg;
    dlg.m_pParent = &m_page;
    dlg.m_detail = detail;
    dlg.m_nMode = AddDlg::kModeModify;
    dlg.SetGroup(4, L"一部");
    // Names the master account by its number, not its id. It can be selected only once the answer
    // has filled the combo, and it is the second entry, so the default first choice would fail the
    // test.
    dlg.m_strPriAccount = L"8801002";
    CString title, account, pwd, name, master;
    // Both start at the opposite of what is expected. Changing is the reverse of adding: the
    // account number is fixed and the group may be changed.
    bool accountEnabled = true, groupEnabled = false;
    UINT hideFees = 0;
    script.ExpectDialog(AddDlg::IDD).Run([&](CDialog& d) {
        auto& a = static_cast<AddDlg&>(d);
        d.GetWindowText(title);
        account = TextOf(d, AddDlg::IDC_EDIT_ACCOUNT);
        pwd = TextOf(d, AddDlg::IDC_EDIT_PWD);
        name = TextOf(d, AddDlg::IDC_EDIT_NAME);
        accountEnabled = d.GetDlgItem(AddDlg::IDC_EDIT_ACCOUNT)->IsWindowEnabled();
        groupEnabled = a.m_comboGroup.IsWindowEnabled();
        hideFees = d.IsDlgButtonChecked(AddDlg::IDC_CHECK_HIDE_FEES);
        AnswerMasterAccounts();
        ui::test::PumpUntil([&] { return a.m_comboPriAccount.GetCount() == 2; });
        a.m_comboPriAccount.GetLBText(a.m_comboPriAccount.GetCurSel(), master);
        ui::test::SavePng(d, "subaccount-modify-dialog");
        // The detail has isShowFees 0, which shows as a tick; clearing it must give 1 on the page.
        ui::test::SetChecked(d, AddDlg::IDC_CHECK_HIDE_FEES, false);
        Click(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(title, CString(L"修改子账号 - 100003"));
    EXPECT_EQ(account, CString(L"100003"));
    EXPECT_FALSE(accountEnabled);
    EXPECT_TRUE(groupEnabled);
    EXPECT_EQ(pwd, CString(L"old pw"));
    EXPECT_EQ(name, CString(L"王芳"));
    EXPECT_EQ(hideFees, UINT(BST_CHECKED));
    EXPECT_EQ(master, CString(L"8801002"));
    EXPECT_EQ(m_page.m_nAccount, 100003);
    // The untouched password goes through a full round: deciphered for the edit field, enciphered
    // again for the page.
    EXPECT_EQ(PlainPassword(m_page.m_strPwd), "old pw");
    EXPECT_EQ(m_page.m_nIsShowFees, 1);
    EXPECT_EQ(m_page.m_nPriAccountId, 12);
    EXPECT_EQ(m_page.m_nGroupId, 4);
}

// Needs no fixture: the summary is built from the structure alone.
TEST(CashChangeSummary, StatesTheChangeAsEntered)
{
    // Amounts are copied as text, so 0.000000 stays as it is, while an empty one is written 0.00;
    // initialInvestment is not set here and shows that. Direction 3 names neither currency nor
    // amount, and an unknown direction such as 9 ends after the currency.
    const struct {
        int direction;
        const wchar_t* allocatable;
        const wchar_t* priority;
        const wchar_t* line;
    } cases[] = {
        {1, L"100.000000", L"0.000000",
         L"账号  100001  USD  入金  100.000000  成功， 优先资金增加  0.000000， 期初投入增加  0.00"},
        {2, L"5.500000", L"", L"账号  100001  USD  出金 5.500000  成功， 优先资金减少  0.00， 期初投入减少  0.00"},
        {3, L"0.000000", L"0.000000", L"账号  100001  所有币种全部出金 成功"},
        {9, L"1", L"1", L"账号  100001  USD"},
    };
    for (const auto& c : cases) {
        CashChangeInfo change;
        change.account = L"100001";
        change.currency = L"USD";
        change.direction = c.direction;
        change.allocatableFunds = c.allocatable;
        change.priorityFunds = c.priority;
        EXPECT_EQ(CashChangeSummary(change), CString(c.line)) << c.direction;
    }
}

TEST_F(SubAccountDialogs, CashResultShowsTheFundsAnswerAndAnyRefusal)
{
    {
        // Filled in the way the funds dialog leaves it on OK. The priority and initial amounts
        // stay empty, hence the 0.00 in the expected summary.
        auto lock = view().LockCache();
        view().m_cashChange.id = 7;
        view().m_cashChange.account = L"100001";
        view().m_cashChange.currency = L"USD";
        view().m_cashChange.direction = 1;
        view().m_cashChange.allocatableFunds = L"100.000000";
    }
    ui::test::GTestModalScript script;
    CDlgSubAccountCashSucc dlg;
    CString summary;
    std::vector<std::wstring> headers, equity;
    int rows = -1;
    bool registered = false;
    script.ExpectDialog(CDlgSubAccountCashSucc::IDD).Run([&](CDialog& d) {
        auto& c = static_cast<CDlgSubAccountCashSucc&>(d);
        registered = view().m_pDlgCashSucc.IsRegistered();
        summary = TextOf(d, CDlgSubAccountCashSucc::IDC_STATIC_SUMMARY);
        // The dialog's own funds query is answered; a notification without its ticket is not.
        d.SendMessage(WM_COMMAND, REQ_SUBACCOUNT_QUERY_FUNDS, 0);
        // SendMessage returns after the message has been handled, so the cell can be checked at
        // once, without pumping.
        EXPECT_EQ(c.m_list.GetItemText(0, 1), CString());
        // The funds are wrapped in the server's envelope, where code 0 means success.
        recording().Answer(REQ_SUBACCOUNT_QUERY_FUNDS, std::string(R"({"code":0,"result":)") + kFundsAnswer + "}");
        ui::test::PumpUntil([&] { return !c.m_list.GetItemText(0, 1).IsEmpty(); });
        rows = c.m_list.GetItemCount();
        headers = ColumnHeaders(c.m_list);
        equity = RowCells(c.m_list, 0);
        ui::test::SavePng(d, "subaccount-cash-result-dialog");
        Click(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(registered);
    EXPECT_FALSE(view().m_pDlgCashSucc.IsRegistered());
    EXPECT_EQ(summary, CString(L"账号  100001  USD  入金  100.000000  成功， 优先资金增加  0.00， 期初投入增加  0.00"));
    EXPECT_EQ(rows, 10);
    EXPECT_EQ(headers.size(), 8u);
    // USD is filled from the answer; the currencies the answer does not mention stay empty instead
    // of showing zero.
    EXPECT_EQ(equity, (std::vector<std::wstring>{L"当前权益", L"123456.79", L"1.00", L"", L"", L"", L"", L""}));

    // A refusal is told, and no figures (the cache's are another answer's) are shown.
    CDlgSubAccountCashSucc refused;
    script.ExpectDialog(CDlgSubAccountCashSucc::IDD).Run([&](CDialog& d) {
        auto& c = static_cast<CDlgSubAccountCashSucc&>(d);
        recording().Answer(REQ_SUBACCOUNT_QUERY_FUNDS, R"({"code":5,"message":"refused"})");
        // The box for the refusal is queued further down but before DoModal, so it is what is
        // still pending here; zero means it was shown and answered.
        EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }));
        equity = RowCells(c.m_list, 0);
        Click(d, IDOK);
    });
    script.ExpectMessageBox(L"提示", L"refused").Answer(IDOK);
    EXPECT_EQ(refused.DoModal(), IDOK);
    // The label stays and the amounts are empty, although the funds of the first dialog were
    // answered earlier in this same test.
    EXPECT_EQ(equity, (std::vector<std::wstring>{L"当前权益", L"", L"", L"", L"", L"", L"", L""}));
}
