/*
 * Shows the funds of one sub-account and collects a deposit, a withdrawal or the withdrawal of
 * everything. The opener supplies the id, account, name and funds detail before the dialog opens;
 * OnInitDialog fills the controls from them and OnDirection adapts the amount fields to the chosen
 * direction. OK checks the three amounts and copies the change to m_pParent and, under the cache
 * lock, to the session's m_cashChange. The two reset buttons work apart from this: after a
 * confirmation they issue their request at once and leave the dialog open.
 */
#include "DlgAccountSettingsSub3_Funds.h"

#include <optional>

#include "SubAccountFundsGrid.h"
#include "api/ViewData.h"
#include "pages/account/AccountInput.h"
#include "pages/account/FundsText.h"
#include "pages/DialogTitle.h"
#include "shell/DesklorApp.h"

namespace {

using D = CDlgAccountSettingsSub3_Funds;

const DlgTemplate kTemplate = {D::IDD, L"出入金", 294, 329, L"MS Shell Dlg", 9, DS_MODALFRAME, {
    {IDC_STATIC, DlgItemKind::Label, L"账    号：", 12, 12, 40, 8},
    {D::IDC_EDIT_ACCOUNT, DlgItemKind::Edit, L"", 54, 10, 80, 14, ES_READONLY | ES_AUTOHSCROLL | WS_BORDER},
    {IDC_STATIC, DlgItemKind::Label, L"名    称：", 146, 12, 40, 8},
    {D::IDC_EDIT_NAME, DlgItemKind::Edit, L"", 188, 10, 94, 14, ES_READONLY | ES_AUTOHSCROLL | WS_BORDER},
    {D::IDC_LIST_FUNDS, DlgItemKind::ListCtrl, L"", 12, 30, 270, 120, LVS_REPORT | WS_BORDER | WS_TABSTOP},
    {D::IDC_BUTTON_RESET_HIGHEST, DlgItemKind::PushButton, L"复位当日最高", 12, 154, 65, 14, WS_TABSTOP},
    {D::IDC_BUTTON_RESET_HIS_HIGHEST, DlgItemKind::PushButton, L"复位历史最高", 82, 154, 65, 14, WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"方向：", 12, 176, 40, 8},
    {D::IDC_RADIO_DEPOSIT, DlgItemKind::RadioButton, L"入金", 54, 175, 36, 10, WS_TABSTOP},
    {D::IDC_RADIO_WITHDRAW, DlgItemKind::RadioButton, L"出金", 92, 175, 36, 10, WS_TABSTOP},
    {D::IDC_RADIO_WITHDRAW_ALL, DlgItemKind::RadioButton, L"所有币种全部出金", 130, 175, 80, 10, WS_TABSTOP},
    {D::IDC_CHECK_HISTORY_TOTAL, DlgItemKind::CheckBox, L"计入历史总计出入金", 54, 190, 100, 10, WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"币种：", 12, 208, 40, 8},
    {D::IDC_COMBO_CURRENCY, DlgItemKind::ComboBox, L"", 54, 206, 100, 100, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {D::IDC_STATIC_ALLOCATABLE, DlgItemKind::Label, L"可用资金增加：", 12, 228, 60, 8},
    {D::IDC_EDIT_ALLOCATABLE, DlgItemKind::Edit, L"", 74, 226, 100, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {D::IDC_STATIC_PRIORITY, DlgItemKind::Label, L"优先资金增加：\r（可不填）", 12, 244, 60, 18},
    {D::IDC_EDIT_PRIORITY, DlgItemKind::Edit, L"", 74, 246, 100, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {D::IDC_STATIC_INITIAL, DlgItemKind::Label, L"期初投入增加：\r（可不填）", 12, 264, 60, 18},
    {D::IDC_EDIT_INITIAL, DlgItemKind::Edit, L"", 74, 266, 100, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {D::IDC_STATIC_REMARK, DlgItemKind::Label, L"备注(可不填)：", 12, 288, 60, 8},
    {D::IDC_EDIT_REMARK, DlgItemKind::Edit, L"", 74, 286, 208, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"优先资金、期初投入可用于风控计算。", 180, 236, 102, 30},
    {IDOK, DlgItemKind::PushButton, L"确定", 166, 308, 55, 16, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDCANCEL, DlgItemKind::PushButton, L"取消", 227, 308, 55, 16, WS_TABSTOP},
}};
const bool kRegistered = ui::RegisterDialogTemplate(kTemplate);

// FillFunds writes to rows 10 to 13 by number, so the count must stay above 13.
constexpr int kFundsRows = 16;

// The label and edit tables below are parallel: index 0 is the allocatable amount, 1 the priority
// amount and 2 the initial investment. OnDirection and OnOK rely on that order, and so do the
// label texts that are put in by index.
const int kDirectionRadios[3] = {D::IDC_RADIO_DEPOSIT, D::IDC_RADIO_WITHDRAW, D::IDC_RADIO_WITHDRAW_ALL};
const int kAmountLabels[3] = {D::IDC_STATIC_ALLOCATABLE, D::IDC_STATIC_PRIORITY, D::IDC_STATIC_INITIAL};
const int kAmountEdits[3] = {D::IDC_EDIT_ALLOCATABLE, D::IDC_EDIT_PRIORITY, D::IDC_EDIT_INITIAL};

const wchar_t kResetNote[] = L"\n\n注：最高权益是一个统计值，用于计算回撤。该操作不会对账号的权益、可用、优先、劣后、期初等造成影响。";

}  // namespace

CDlgAccountSettingsSub3_Funds::CDlgAccountSettingsSub3_Funds(CWnd* parent) : CDialog(IDD, parent)
{
    // One handler serves the whole id range, so the id of the withdraw button has to lie between
    // the two named here.
    OnControlRange(BN_CLICKED, IDC_RADIO_DEPOSIT, IDC_RADIO_WITHDRAW_ALL, [this](UINT id) { OnDirection(id); });
    OnCommandId(IDC_BUTTON_RESET_HIGHEST, [this] { OnResetHighest(); });
    OnCommandId(IDC_BUTTON_RESET_HIS_HIGHEST, [this] { OnResetHisHighest(); });
}

void CDlgAccountSettingsSub3_Funds::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST_FUNDS, m_list);
    DDX_Control(pDX, IDC_COMBO_CURRENCY, m_comboCurrency);
}

BOOL CDlgAccountSettingsSub3_Funds::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pViewData = TheViewData();
    SetWindowText(TitleNaming(L"出入金", m_strAccount));
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    // Checking a button from code sends no click, so OnDirection does not run at opening. The
    // template therefore already carries the deposit labels and enabled fields that go with this
    // default.
    CheckDlgButton(IDC_RADIO_DEPOSIT, BST_CHECKED);
    CheckDlgButton(IDC_CHECK_HISTORY_TOTAL, BST_CHECKED);
    SetDlgItemText(IDC_EDIT_ACCOUNT, m_strAccount);
    SetDlgItemText(IDC_EDIT_NAME, m_strName);
    // The combo and m_currencyCodes are filled together, and OnOK passes both to
    // SelectedCurrencyCode to turn the choice into a code; changing one without the other would
    // break that link.
    FillChangeCurrencyCombo(m_comboCurrency, m_currencyCodes);
    FillFunds();
    return TRUE;
}

void CDlgAccountSettingsSub3_Funds::FillFunds()
{
    m_list.DeleteAllItems();
    // The remaining columns move down after each deletion, so removing column 0 until none is left
    // clears them all.
    while (m_list.GetColumnCount() > 0)
        m_list.DeleteColumn(0);
    const Json::Value& funds = m_funds;
    // The grid is laid out before any text goes in, because SetItemText needs its row and column
    // to exist.
    PrepareFundsGrid(m_list, kFundsRows);
    FillFundsGridCurrencies(m_list, funds);
    // The same deposit figure fills two rows, in full in row 10 and in the short form in row 11.
    const double deposit = jsonread::DoubleOr(funds, "depositFunds");
    m_list.SetItemText(10, 1, AmountText(deposit));
    m_list.SetItemText(11, 1, ShortAmountText(deposit, E_SmallAmount::Empty));
    m_list.SetItemText(12, 1, AmountText(jsonread::DoubleOr(funds, "historyHighestRight")));
    m_list.SetItemText(13, 1, AmountText(jsonread::DoubleOr(funds, "todayHighestRight")));
}

void CDlgAccountSettingsSub3_Funds::OnDirection(UINT id)
{
    // The other two buttons are cleared by hand, so that one direction at most is checked when
    // OnOK reads them.
    for (int radio : kDirectionRadios)
        if (UINT(radio) != id)
            CheckDlgButton(radio, BST_UNCHECKED);
    // Withdrawing everything takes neither a currency nor amounts. The labels then keep their last
    // wording, and whatever was typed stays in the disabled fields, ready if the person goes back
    // to another direction.
    const bool amountsAsked = id != IDC_RADIO_WITHDRAW_ALL;
    if (amountsAsked) {
        const wchar_t* const* labels = id == IDC_RADIO_WITHDRAW ? kWithdrawAmountLabels : kDepositAmountLabels;
        for (int n = 0; n < 3; ++n)
            SetDlgItemText(kAmountLabels[n], labels[n]);
    }
    m_comboCurrency.EnableWindow(amountsAsked);
    for (int edit : kAmountEdits)
        GetDlgItem(edit)->EnableWindow(amountsAsked);
}

// Both resets share this path and differ only in the question and in the request, passed as a
// pointer to a member of CViewData. Any answer but yes sends nothing.
void CDlgAccountSettingsSub3_Funds::ConfirmReset(const wchar_t* question, RequestTicket (CViewData::*request)(int))
{
    if (MessageBox(CString(question) + kResetNote, L"确认", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (m_pViewData)
        (m_pViewData->*request)(m_nId);
}

void CDlgAccountSettingsSub3_Funds::OnResetHighest()
{
    ConfirmReset(L"复位当日最高权益？", &CViewData::RequestResetHighest);
}

void CDlgAccountSettingsSub3_Funds::OnResetHisHighest()
{
    ConfirmReset(L"复位历史最高权益？", &CViewData::RequestResetHisHighest);
}

// The amounts are sent with six decimals, digit for digit as typed, so a large or finely
// divided amount reaches the server unchanged. A deposit or withdrawal needs at least one
// amount that is not 0, and every amount must be a plain decimal number: anything else is
// refused rather than sent as some other amount. Withdrawing everything takes no amount;
// its (disabled) fields are sent as 0 unless they hold a plain amount.
void CDlgAccountSettingsSub3_Funds::OnOK()
{
    // Read first because it decides whether the amounts below are binding; the loop runs in either
    // case, so that all three values are set.
    const bool withdrawAll = IsDlgButtonChecked(IDC_RADIO_WITHDRAW_ALL) == BST_CHECKED;
    const CString currency = SelectedCurrencyCode(m_comboCurrency, m_currencyCodes);
    CString amounts[3];
    bool anyAmount = false;
    bool allPlain = true;
    for (int n = 0; n < 3; ++n) {
        CString typed;
        GetDlgItemText(kAmountEdits[n], typed);
        const std::optional<CString> amount = CheckedAmount(typed);
        // Once one amount fails, allPlain stays false for the rest of the loop, so a good later
        // field cannot hide a bad earlier one.
        allPlain = allPlain && amount.has_value();
        // A refused text is replaced by an empty one before formatting; this value goes out only
        // when everything is withdrawn, as the check below stops the other directions.
        amounts[n] = SixDecimals(amount.value_or(CString()));
        anyAmount = anyAmount || (amount && !IsZeroAmount(*amount));
    }
    // For a deposit, 0, 0 and 0 are all plain but none counts as an amount, so they are refused;
    // 100, 0 and 0 pass. 100 with a second field of 1x is refused as well, although one amount is
    // good.
    if (!withdrawAll && (!allPlain || !anyAmount)) {
        MessageBox(kWrongAmountText, L"提示", MB_OK | MB_ICONHAND);
        return;
    }
    CString remark;
    GetDlgItemText(IDC_EDIT_REMARK, remark);
    // The codes are 1 for a deposit, 2 for a withdrawal and 3 for withdrawing everything; a
    // deposit is the default when neither of the other buttons is checked.
    int direction = 1;
    if (IsDlgButtonChecked(IDC_RADIO_WITHDRAW) == BST_CHECKED)
        direction = 2;
    if (withdrawAll)
        direction = 3;
    if (m_pParent) {
        m_pParent->m_strCurrency = currency;
        m_pParent->m_strAllocatableFunds = amounts[0];
        m_pParent->m_strPriorityFunds = amounts[1];
        m_pParent->m_strInitialInvestment = amounts[2];
        m_pParent->m_strRemark = remark;
        m_pParent->m_nDirection = direction;
        // This flag and the remark go to m_pParent only; the session's copy below does not take
        // them.
        m_pParent->m_nIsHistoryTotalFunds = IsDlgButtonChecked(IDC_CHECK_HISTORY_TOTAL) == BST_CHECKED ? 1 : 0;
    }
    if (m_pViewData) {
        // The lock is held to the end of this block, so the fields change together for others who
        // take it, and it is released before the dialog closes.
        auto lock = m_pViewData->LockCache();
        CashChangeInfo& copy = m_pViewData->m_cashChange;
        copy.id = m_nId;
        copy.account = m_strAccount;
        copy.currency = currency;
        copy.allocatableFunds = amounts[0];
        copy.priorityFunds = amounts[1];
        copy.initialInvestment = amounts[2];
        copy.direction = direction;
    }
    // Reached only with accepted input, so IDOK tells the opener that the values have been handed
    // over.
    EndDialog(IDOK);
}
