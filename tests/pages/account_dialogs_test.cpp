// The master-account dialogs driven as a person would: what reaches the page on OK, each
// input check's message, and the values they show from the session object's cache.
#include "account_test_support.h"
#include "pages/account/DlgAccountSettingsMain2_Add.h"
#include "pages/account/DlgAccountSettingsMain2_Funds.h"
#include "pages/account/DlgAccountSettingsMain2_Modify.h"
#include "pages/account/DlgAccountSettingsMain3_Add.h"
#include "shell/PasswordCipher.h"

using namespace accounttest;
using ui::test::Click;
using ui::test::SelectComboItem;
using ui::test::TypeText;

namespace {

using AddDlg = CDlgAccountSettingsMain2_Add;
using FundsDlg = CDlgAccountSettingsMain2_Funds;

// Shared setup for the master-account tests: it puts three account types in the session object's
// cache and holds the page that the dialogs write to. gtest builds a new fixture for each test, so
// neither the types nor the page carry over.
class MasterAccountDialogs : public AccountDialogTest {
protected:
    MasterAccountDialogs()
    {
        // The lock lasts until the constructor returns, so the list is replaced while the cache is
        // held and is released before a test opens its dialog.
        auto lock = view().LockCache();
        // Combo positions follow this order but start at 0: position 1 is the type with id 2. The
        // tests expect the institution id to be asked for that type, and not for ids 1 and 3.
        view().m_accountTypes = {{1, Gbk(L"普通账户"), 1}, {2, Gbk(L"机构账户"), 2}, {3, Gbk(L"资管账户"), 1}};
    }

    // The tests point a dialog's m_pParent here and read the result from its members after DoModal
    // returns.
    CMainAccountPending m_page;
};

}  // namespace

TEST_F(MasterAccountDialogs, AddHandsTheTypedAccountToThePageWithTheEncipheredPassword)
{
    // DoModal blocks until the dialog closes, so the steps are registered first and run inside its
    // modal loop. What they see is kept in locals and checked afterwards.
    ui::test::GTestModalScript script;
    AddDlg dlg;
    dlg.m_pParent = &m_page;
    // Both start as false, the opposite of what is expected, so steps that did not run would fail
    // the test.
    bool qsidShownForType2 = false, qsidHiddenAtStart = false;
    script.ExpectDialog(AddDlg::IDD).Run([&](CDialog& d) {
        qsidHiddenAtStart = !Visible(d, AddDlg::IDC_EDIT_QSID);
        TypeText(d, AddDlg::IDC_EDIT_ACCOUNT, L"8801001");
        TypeText(d, AddDlg::IDC_EDIT_PWD, L"密码pass");
        TypeText(d, AddDlg::IDC_EDIT_INITIAL_FUNDS, L"1000000.50");
        TypeText(d, AddDlg::IDC_EDIT_PRIORITY_FUNDS, L"20000");
        TypeText(d, AddDlg::IDC_EDIT_MANAGE_FEES, L"0.5");
        // Position 1 picks the type with id 2, which has to reveal the institution box before text
        // is typed into it.
        SelectComboItem(d, AddDlg::IDC_COMBO_ACCOUNT_TYPE, 1);
        qsidShownForType2 = Visible(d, AddDlg::IDC_EDIT_QSID) && Visible(d, AddDlg::IDC_STATIC_QSID);
        TypeText(d, AddDlg::IDC_EDIT_QSID, L"QS-01");
        ui::test::SavePng(d, "account-add-dialog");
        Click(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(qsidHiddenAtStart);
    EXPECT_TRUE(qsidShownForType2);
    EXPECT_EQ(m_page.m_strAccount, CString(L"8801001"));
    EXPECT_NE(m_page.m_strPwd, CString(L"密码pass"));
    // The deciphered password is compared with GBK bytes, so the Chinese characters show which
    // encoding was enciphered; an ASCII password would look the same in either.
    EXPECT_EQ(PlainPassword(m_page.m_strPwd), Gbk(L"密码pass"));
    EXPECT_EQ(m_page.m_strInitialFunds, CString(L"1000000.50"));
    // A box left blank reaches the page as an empty string, not as "0".
    EXPECT_EQ(m_page.m_strInitialInvestment, CString(L""));
    EXPECT_EQ(m_page.m_strPriorityFunds, CString(L"20000"));
    EXPECT_EQ(m_page.m_strManageFees, CString(L"0.5"));
    EXPECT_EQ(m_page.m_strEscrowFees, CString(L""));
    EXPECT_EQ(m_page.m_strQsid, CString(L"QS-01"));
    // The page receives the type's id, not its place in the combo: position 1 became 2.
    EXPECT_EQ(m_page.m_nAccountTypeId, 2);
}

// Each row fills in just enough to pass the earlier checks and fail on one. The rows with a blank
// amount reach other messages because amounts are optional here, while account and password are
// not.
TEST_F(MasterAccountDialogs, AddRefusesWhatCannotBeSentAndStaysOpen)
{
    const struct {
        const wchar_t* account;
        const wchar_t* pwd;
        int type;              // combo index
        const wchar_t* qsid;   // typed when the type shows the box
        // Names the box that gets the amount, so one row tests one box while the others stay
        // blank.
        int amountId;
        const wchar_t* amount;
        // For amounts and rates the text begins with the box's own label, so matching it also
        // proves which box was refused.
        const wchar_t* message;
    } cases[] = {
        {L"", L"p", 0, L"", AddDlg::IDC_EDIT_INITIAL_FUNDS, L"", L"请填写主账号。"},
        {L"8801", L"", 0, L"", AddDlg::IDC_EDIT_INITIAL_FUNDS, L"", L"请填写密码。"},
        {L"8801", L"p", 1, L"", AddDlg::IDC_EDIT_INITIAL_FUNDS, L"", L"请填写机构id"},
        {L"8801", L"p", 0, L"", AddDlg::IDC_EDIT_INITIAL_FUNDS, L"1,000,000", L"初始资金：请填写正确的金额。"},
        {L"8801", L"p", 0, L"", AddDlg::IDC_EDIT_INITIAL_INVESTMENT, L"-5", L"期初投入：请填写正确的金额。"},
        {L"8801", L"p", 2, L"", AddDlg::IDC_EDIT_PRIORITY_FUNDS, L"1e6", L"优先资金：请填写正确的金额。"},
        {L"8801", L"p", 0, L"", AddDlg::IDC_EDIT_MANAGE_FEES, L"0,5", L"管理费：请填写正确的费率。"},
        {L"8801", L"p", 0, L"", AddDlg::IDC_EDIT_ESCROW_FEES, L"五", L"托管费：请填写正确的费率。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ui::test::Utf8(c.message));
        // Script, page and dialog are created anew for each row, so an unmet expectation or a
        // value from one row cannot affect the next.
        ui::test::GTestModalScript script;
        CMainAccountPending page;
        AddDlg dlg;
        dlg.m_pParent = &page;
        script.ExpectDialog(AddDlg::IDD).Run([&](CDialog& d) {
            TypeText(d, AddDlg::IDC_EDIT_ACCOUNT, c.account);
            TypeText(d, AddDlg::IDC_EDIT_PWD, c.pwd);
            SelectComboItem(d, AddDlg::IDC_COMBO_ACCOUNT_TYPE, c.type);
            TypeText(d, c.amountId, c.amount);
            Click(d, IDOK);
            EXPECT_TRUE(d.IsWindowVisible()) << "the dialog stays open";
            // A refused OK leaves the modal loop running, so the steps have to cancel or DoModal
            // would not return.
            Click(d, IDCANCEL);
        });
        // Queued after the dialog because the box appears while the dialog is open. Answering it
        // lets the click on OK return to the steps.
        script.ExpectMessageBox(L"提示", c.message).Answer(IDOK);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(page.m_strAccount.IsEmpty());
        // Nothing may be left waiting: a message box that did not appear would still be counted
        // here.
        EXPECT_EQ(script.Pending(), 0u);
    }
}

// Account and password are filled in so that their checks pass and the missing type is what stops
// OK. The inner block releases the cache before the dialog opens.
TEST_F(MasterAccountDialogs, NoAccountTypeStopsAtTheTypeMessage)
{
    {
        auto lock = view().LockCache();
        view().m_accountTypes.clear();
    }
    ui::test::GTestModalScript script;
    AddDlg dlg;
    dlg.m_pParent = &m_page;
    script.ExpectDialog(AddDlg::IDD).Run([&](CDialog& d) {
        TypeText(d, AddDlg::IDC_EDIT_ACCOUNT, L"8801");
        TypeText(d, AddDlg::IDC_EDIT_PWD, L"p");
        Click(d, IDOK);
        Click(d, IDCANCEL);
    });
    script.ExpectMessageBox(L"提示", L"请选择账号类型。").Answer(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// Without the session's keys the password cannot be enciphered: it must never go in plain.
TEST_F(MasterAccountDialogs, PasswordThatCannotBeEncipheredIsNeverHandedOver)
{
    {
        auto lock = view().LockCache();
        // Clearing this one key is enough to make enciphering fail; the rest of the session stays
        // as the fixture set it up.
        session().m_key1.clear();
    }
    ui::test::GTestModalScript script;
    AddDlg dlg;
    dlg.m_pParent = &m_page;
    script.ExpectDialog(AddDlg::IDD).Run([&](CDialog& d) {
        TypeText(d, AddDlg::IDC_EDIT_ACCOUNT, L"8801");
        TypeText(d, AddDlg::IDC_EDIT_PWD, L"secret");
        Click(d, IDOK);
        Click(d, IDCANCEL);
    });
    // The expected text comes from the same function that supplies the failure message, so
    // rewording it does not break this test.
    script.ExpectMessageBox(L"提示", PasswordCipherFailureText()).Answer(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(m_page.m_strPwd.IsEmpty());
}

// In modify mode the dialog is filled from two places: the fees, type and institution id come from
// m_detail, the three amounts from its own members. They are set before DoModal so they are there
// when the dialog opens.
TEST_F(MasterAccountDialogs, ModifyModeShowsTheAccountAndTheCachedDetail)
{
    ui::test::GTestModalScript script;
    AddDlg dlg;
    dlg.m_pParent = &m_page;
    dlg.m_bModify = true;
    dlg.m_detail = GbkJson(R"({"manageFees": 0.25, "escrowFees": 1, "accountTypeId": 2, "qsid": "机构7"})");
    dlg.m_strAccount = L"8801001";
    dlg.m_dInitialFunds = 1500000;
    dlg.m_dInitialInvestment = 0;
    dlg.m_dPriorityFunds = 250.5;
    CString title, initial, priority, manage, escrow, qsid;
    // Each flag starts as the opposite of its expected value, so a step that was skipped shows up
    // as a failure.
    bool accountEnabled = true, qsidShown = false, qsidHiddenForType1 = false;
    script.ExpectDialog(AddDlg::IDD).Run([&](CDialog& d) {
        d.GetWindowText(title);
        accountEnabled = d.GetDlgItem(AddDlg::IDC_EDIT_ACCOUNT)->IsWindowEnabled();
        initial = TextOf(d, AddDlg::IDC_EDIT_INITIAL_FUNDS);
        priority = TextOf(d, AddDlg::IDC_EDIT_PRIORITY_FUNDS);
        manage = TextOf(d, AddDlg::IDC_EDIT_MANAGE_FEES);
        escrow = TextOf(d, AddDlg::IDC_EDIT_ESCROW_FEES);
        qsid = TextOf(d, AddDlg::IDC_EDIT_QSID);
        qsidShown = Visible(d, AddDlg::IDC_EDIT_QSID);
        ui::test::SavePng(d, "account-modify-full-dialog");
        // Position 0 is the type with id 1. Moving there from the stored type 2 has to hide the
        // institution box and changes the id handed over to 1.
        SelectComboItem(d, AddDlg::IDC_COMBO_ACCOUNT_TYPE, 0);
        qsidHiddenForType1 = !Visible(d, AddDlg::IDC_EDIT_QSID);
        // The box is emptied while hidden. Type 2 would refuse a blank institution id; type 1 has
        // to accept it and hand over an empty one.
        TypeText(d, AddDlg::IDC_EDIT_QSID, L"");
        Click(d, IDOK);  // an empty password keeps the old one; the hidden box is not asked
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(title, CString(L"修改主账号 - 8801001"));
    EXPECT_FALSE(accountEnabled);
    // Stored numbers are shown with six decimals, whole ones too: 1500000 appears as
    // 1500000.000000.
    EXPECT_EQ(initial, CString(L"1500000.000000"));
    EXPECT_EQ(priority, CString(L"250.500000"));
    EXPECT_EQ(manage, CString(L"0.250000"));
    EXPECT_EQ(escrow, CString(L"1.000000"));
    EXPECT_TRUE(qsidShown);
    EXPECT_EQ(qsid, CString(L"机构7"));
    EXPECT_TRUE(qsidHiddenForType1);
    EXPECT_EQ(m_page.m_strAccount, CString(L"8801001"));
    EXPECT_TRUE(m_page.m_strPwd.IsEmpty());
    EXPECT_TRUE(m_page.m_strQsid.IsEmpty());
    EXPECT_EQ(m_page.m_nAccountTypeId, 1);
    // An amount left alone goes back as the text the box showed, with its six decimals.
    EXPECT_EQ(m_page.m_strInitialFunds, CString(L"1500000.000000"));
}

// A fee rate the server stored negative passes unchanged; what the person types is checked.
TEST_F(MasterAccountDialogs, LimitedModifyShowsTheDetailAndHandsOverTheChange)
{
    ui::test::GTestModalScript script;
    CDlgAccountSettingsMain2_Modify dlg;
    dlg.m_pParent = &m_page;
    dlg.m_strAccount = L"8801001";
    dlg.m_detail = GbkJson(R"({"manageFees": -0.3, "escrowFees": 0.1, "isRemovalFee": 0, "isPreventAutoDeal": 1})");
    CString title;
    CString manage;
    UINT prevent = 0;
    script.ExpectDialog(CDlgAccountSettingsMain2_Modify::IDD).Run([&](CDialog& d) {
        d.GetWindowText(title);
        manage = TextOf(d, CDlgAccountSettingsMain2_Modify::IDC_EDIT_MANAGE_FEES);
        prevent = d.IsDlgButtonChecked(CDlgAccountSettingsMain2_Modify::IDC_CHECK_PREVENT_AUTO_DEAL);
        ui::test::SavePng(d, "account-modify-dialog");
        TypeText(d, CDlgAccountSettingsMain2_Modify::IDC_EDIT_PWD, L"newpass");
        // The first OK is refused because of this rate. The steps then correct it in the same open
        // dialog, which shows that a refusal does not prevent a later OK.
        TypeText(d, CDlgAccountSettingsMain2_Modify::IDC_EDIT_ESCROW_FEES, L"abc");
        Click(d, IDOK);
        // A blank rate passes the check and is handed over as empty; the stored 0.1 does not come
        // back in its place.
        TypeText(d, CDlgAccountSettingsMain2_Modify::IDC_EDIT_ESCROW_FEES, L"");
        ui::test::SetChecked(d, CDlgAccountSettingsMain2_Modify::IDC_CHECK_REMOVAL_FEE, true);
        Click(d, IDOK);
    });
    script.ExpectMessageBox(L"提示", L"托管费率：请填写正确的费率。").Answer(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(title, CString(L"修改主账号 - 8801001"));
    EXPECT_EQ(manage, CString(L"-0.300000"));
    EXPECT_EQ(prevent, UINT(BST_CHECKED));
    EXPECT_EQ(PlainPassword(m_page.m_strPwd), "newpass");
    // The box was not edited, so the shown -0.300000 is handed over although it is negative.
    EXPECT_EQ(m_page.m_strManageFees, CString(L"-0.300000"));
    EXPECT_EQ(m_page.m_strEscrowFees, CString(L""));
    // Ticked in the steps, so the stored 0 becomes 1; the other flag was left alone and keeps its
    // stored 1.
    EXPECT_EQ(m_page.m_nIsRemovalFee, 1);
    EXPECT_EQ(m_page.m_nIsPreventAutoDeal, 1);
}

// Without the navigation's list of its group at hand, the dialog asks for it, and offers the
// accounts of its own answer only: not a list left in the cache.
TEST_F(MasterAccountDialogs, AllocationOffersItsGroupsAccountsAndHandsOverTheChosenId)
{
    {
        auto lock = view().LockCache();
        // A list for some other group, with one entry of its own. The dialog has to ask again
        // instead of offering it.
        session().m_allocatableAccounts = GbkJson(R"([{"id": 1, "account": "another group's"}])");
    }
    ui::test::GTestModalScript script;
    CDlgAccountSettingsMain3_Add dlg;
    dlg.m_pParent = &m_page;
    dlg.m_nGroupId = 8;
    // A leftover name on the page, there to show that OK clears it: an allocation hands over an id
    // only.
    m_page.m_strAccount = L"left over";
    int before = -1;
    script.ExpectDialog(CDlgAccountSettingsMain3_Add::IDD).Run([&](CDialog& d) {
        auto& a = static_cast<CDlgAccountSettingsMain3_Add&>(d);
        before = a.m_cbAccounts.GetCount();
        // Opening the dialog sends exactly one request, and its body has to carry the dialog's own
        // group, 8.
        EXPECT_EQ(recording().SentCount(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS), 1u);
        EXPECT_NE(recording().sent.back().body.find("groupId=8&type=0"), std::string::npos);
        AnswerAllocatable(LastAllocatableRequest(), 0, R"([{"id": 11, "account": "8801001"}, {"id": 12, "account": "8801002"}])");
        // The combo is refilled while messages are processed, so the steps pump until both
        // accounts are in. Choosing position 1 earlier would find only the loading entry.
        ui::test::PumpUntil([&] { return a.m_cbAccounts.GetCount() == 2; });
        SelectComboItem(d, CDlgAccountSettingsMain3_Add::IDC_COMBO_ACCOUNTS, 1);
        ui::test::SavePng(d, "account-allocation-dialog");
        Click(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The chosen account's id travels in m_nAccountTypeId: position 1 of the answer is id 12.
    EXPECT_EQ(m_page.m_nAccountTypeId, 12);
    EXPECT_EQ(before, 1);  // "正在加载…" until the answer
    EXPECT_TRUE(m_page.m_strAccount.IsEmpty());
}

// While the list is on its way 确定 says so; an empty list leaves nothing to choose.
TEST_F(MasterAccountDialogs, AllocationWithNothingToOfferOnlyTells)
{
    ui::test::GTestModalScript script;
    CDlgAccountSettingsMain3_Add dlg;
    dlg.m_pParent = &m_page;
    int entries = -1;
    script.ExpectDialog(CDlgAccountSettingsMain3_Add::IDD).Run([&](CDialog& d) {
        auto& a = static_cast<CDlgAccountSettingsMain3_Add&>(d);
        // Clicked before the answer is given, so this OK meets the loading message; the second
        // one, after the empty list, meets the other.
        Click(d, IDOK);
        AnswerAllocatable(LastAllocatableRequest(), 0, "[]");
        // An empty list adds no entry to wait for, so the combo becoming enabled is the sign that
        // the answer has been handled.
        ui::test::PumpUntil([&] { return a.m_cbAccounts.IsWindowEnabled(); });
        entries = a.m_cbAccounts.GetCount();
        Click(d, IDOK);
        Click(d, IDCANCEL);
    });
    script.ExpectMessageBox(L"提示", L"主账号列表正在加载，请稍候。").Answer(IDOK);
    script.ExpectMessageBox(L"提示", L"请选择账号类型！").Answer(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(entries, 0);
}

namespace {

// Adds funds in two currencies and a common way to run the funds dialog. The figures lie where
// rounding and cutting differ, such as 9999.999, and one is negative.
class MasterFundsDialog : public MasterAccountDialogs {
protected:
    // The account's funds as the page hands them over.
    const Json::Value m_funds = GbkJson(R"([
        {"currency": "BASE", "allocatableFunds": 123456.789, "priorityFunds": 5000, "initialInvestment": 0, "depositFunds": 200000000},
        {"currency": "USD", "allocatableFunds": 9999.999, "priorityFunds": -123456, "initialInvestment": 1, "depositFunds": 10}])");
    // Opens the dialog for `level`, lets `act` work in it and gives DoModal's result; the
    // message box `expectedMessage`, when given, is answered on the way.
    INT_PTR Run(int level, const std::function<void(FundsDlg&)>& act, ui::test::GTestModalScript& script,
                const wchar_t* expectedMessage = nullptr)
    {
        FundsDlg dlg;
        dlg.m_pParent = &m_page;
        dlg.m_strAccount = L"8801001";
        dlg.m_nLevel = level;
        dlg.m_funds = m_funds;
        // The steps can hold `act` by reference because DoModal, and with it the steps, finishes
        // before this function returns. The cast gives them the dialog's own controls.
        script.ExpectDialog(FundsDlg::IDD).Run([&](CDialog& d) { act(static_cast<FundsDlg&>(d)); });
        if (expectedMessage)
            script.ExpectMessageBox(L"提示", expectedMessage).Answer(IDOK);
        return dlg.DoModal();
    }
};

}  // namespace

TEST_F(MasterFundsDialog, LevelTwoShowsEveryFigureAndHandsOverTheDeposit)
{
    ui::test::GTestModalScript script;
    std::vector<std::wstring> base, usd;
    CString account, currency, label;
    UINT deposit = 0;
    // Level 2 lists allocatable, priority and initial funds, each in two columns: the full figure
    // and its short form.
    const INT_PTR result = Run(2, [&](FundsDlg& d) {
        base = RowCells(d.m_listFunds, 0);
        usd = RowCells(d.m_listFunds, 1);
        account = TextOf(d, FundsDlg::IDC_EDIT_ACCOUNT);
        d.m_cbCurrency.GetLBText(d.m_cbCurrency.GetCurSel(), currency);
        deposit = d.IsDlgButtonChecked(FundsDlg::IDC_RADIO_DEPOSIT);
        ui::test::SavePng(d, "account-funds-dialog");
        // Switching to withdrawal and back makes the label change twice, so its final text proves
        // that it follows the radio buttons and is not just the starting text.
        Click(d, FundsDlg::IDC_RADIO_WITHDRAW);
        Click(d, FundsDlg::IDC_RADIO_DEPOSIT);
        label = TextOf(d, FundsDlg::IDC_STATIC_ALLOCATABLE);
        SelectComboItem(d, FundsDlg::IDC_COMBO_CURRENCY, 2);
        // The blanks around the amount are dropped, but its sixteen digits have to arrive exactly
        // as typed.
        TypeText(d, FundsDlg::IDC_EDIT_ALLOCATABLE, L" 12345678901234.56 ");
        TypeText(d, FundsDlg::IDC_EDIT_INITIAL, L"300");
        Click(d, IDOK);
    }, script);
    ASSERT_EQ(result, IDOK);
    // The full figure is rounded and the short one is cut: 123456.789 becomes 123456.79, while
    // 12.3456789 ten-thousands becomes 12.34万.
    EXPECT_EQ(base, (std::vector<std::wstring>{L"BASE", L"123456.79", L"12.34万", L"5000.00", L"5000.00", L"0.00", L"0.00"}));
    // 9999.999 rounds up to 10000.00 in the full column, yet its short form is cut to 9999.99 and
    // takes no unit, because the amount itself is below 10000.
    EXPECT_EQ(usd, (std::vector<std::wstring>{L"USD", L"10000.00", L"9999.99", L"-123456.00", L"-12.34万", L"1.00", L"1.00"}));
    EXPECT_EQ(account, CString(L"8801001"));
    EXPECT_EQ(currency, CString(L"USD-美元"));
    EXPECT_EQ(deposit, UINT(BST_CHECKED));
    EXPECT_EQ(label, CString(L"可用资金增加："));
    // The combo shows a code with a name, as in USD-美元, but the page gets the code alone.
    EXPECT_EQ(m_page.m_strCurrency, CString(L"EUR"));
    EXPECT_EQ(m_page.m_strAllocatableFunds, CString(L"12345678901234.56"));
    EXPECT_EQ(m_page.m_strPriorityFunds, CString(L""));
    EXPECT_EQ(m_page.m_strInitialInvestment, CString(L"300"));
    // 0 stands for a deposit; the level 3 test gets 1 for a withdrawal.
    EXPECT_EQ(m_page.m_nDirection, 0);
}

// At level 3 the priority and initial columns give way to the amount that can be deposited, and
// the priority box and the note are hidden.
TEST_F(MasterFundsDialog, LevelThreeAsksOnlyTheAllocatableAmount)
{
    ui::test::GTestModalScript script;
    std::vector<std::wstring> headers, base;
    bool priorityShown = true, noteShown = true;
    CString label;
    const INT_PTR result = Run(3, [&](FundsDlg& d) {
        headers = ColumnHeaders(d.m_listFunds);
        base = RowCells(d.m_listFunds, 0);
        priorityShown = Visible(d, FundsDlg::IDC_EDIT_PRIORITY);
        noteShown = Visible(d, FundsDlg::IDC_STATIC_NOTE);
        ui::test::SavePng(d, "account-funds-dialog-level3");
        Click(d, FundsDlg::IDC_RADIO_WITHDRAW);
        label = TextOf(d, FundsDlg::IDC_STATIC_ALLOCATABLE);
        TypeText(d, FundsDlg::IDC_EDIT_ALLOCATABLE, L"5000");
        Click(d, IDOK);
    }, script);
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(headers, (std::vector<std::wstring>{L"币种", L"可用资金", L"可用资金", L"可入金", L"可入金"}));
    EXPECT_EQ(base, (std::vector<std::wstring>{L"BASE", L"123456.79", L"12.34万", L"200000000.00", L"2.00亿"}));
    EXPECT_FALSE(priorityShown);
    EXPECT_FALSE(noteShown);
    EXPECT_EQ(label, CString(L"可用资金减少："));
    // No currency is chosen in these steps, so the preselected USD is handed over.
    EXPECT_EQ(m_page.m_strCurrency, CString(L"USD"));
    EXPECT_EQ(m_page.m_strAllocatableFunds, CString(L"5000"));
    EXPECT_TRUE(m_page.m_strPriorityFunds.IsEmpty());
    EXPECT_TRUE(m_page.m_strInitialInvestment.IsEmpty());
    EXPECT_EQ(m_page.m_nDirection, 1);
}

// The allocatable amount is required and checked first, so the later rows give it 100 to reach the
// other two boxes. 0.0000001 is refused for its seventh decimal.
TEST_F(MasterFundsDialog, AmountThatIsMissingOrNotANumberKeepsTheDialogOpen)
{
    const struct {
        const wchar_t* allocatable;
        const wchar_t* priority;
        const wchar_t* initial;
        const wchar_t* message;
    } cases[] = {
        {L"", L"", L"", L"可用资金：请填写正确的金额。"},
        {L"abc", L"", L"", L"可用资金：请填写正确的金额。"},
        {L"1,000", L"", L"", L"可用资金：请填写正确的金额。"},
        {L"100", L"-5", L"", L"优先资金：请填写正确的金额。"},
        {L"100", L"0.0000001", L"", L"优先资金：请填写正确的金额。"},
        {L"100", L"", L"1e3", L"期初投入：请填写正确的金额。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ui::test::Utf8(c.allocatable) + "/" + ui::test::Utf8(c.priority) + "/" + ui::test::Utf8(c.initial));
        ui::test::GTestModalScript script;
        // A marker that a refused OK must leave in place: the page may not be changed before all
        // the checks have passed.
        m_page.m_strAllocatableFunds = L"untouched";
        const INT_PTR result = Run(2, [&](FundsDlg& d) {
            TypeText(d, FundsDlg::IDC_EDIT_ALLOCATABLE, c.allocatable);
            TypeText(d, FundsDlg::IDC_EDIT_PRIORITY, c.priority);
            TypeText(d, FundsDlg::IDC_EDIT_INITIAL, c.initial);
            Click(d, IDOK);
            Click(d, IDCANCEL);
        }, script, c.message);
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(script.Pending(), 0u);
        EXPECT_EQ(m_page.m_strAllocatableFunds, CString(L"untouched"));
    }
}
