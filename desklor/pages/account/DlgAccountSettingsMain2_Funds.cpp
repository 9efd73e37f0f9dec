/*
 * Builds a modal dialog from a template registered at start-up, fills it from the members the page
 * sets before DoModal, and on OK writes the checked input into the page's pending fields. The
 * level decides the grid's columns and whether the two optional amounts are visible. Clicking a
 * radio button only relabels the amount boxes; the direction itself is read at OK. Nothing is sent
 * from here: the page reads the pending fields once DoModal has returned IDOK, so they must be
 * filled before the dialog ends.
 */
#include "DlgAccountSettingsMain2_Funds.h"

#include <optional>

#include "AccountInput.h"
#include "FundsText.h"
#include "api/JsonRead.h"
#include "pages/DialogTitle.h"
#include "codepage.h"

namespace {

using D = CDlgAccountSettingsMain2_Funds;

const DlgTemplate kTemplate = {D::IDD, L"出入金", 276, 295, L"MS Shell Dlg", 9, DS_MODALFRAME, {
    {IDC_STATIC, DlgItemKind::Label, L"账号：", 12, 12, 30, 8},
    {D::IDC_EDIT_ACCOUNT, DlgItemKind::Edit, L"", 44, 10, 90, 14, ES_READONLY | ES_AUTOHSCROLL | WS_BORDER},
    {IDC_STATIC, DlgItemKind::Label, L"名称：", 142, 12, 30, 8},
    {D::IDC_EDIT_NAME, DlgItemKind::Edit, L"", 174, 10, 90, 14, ES_READONLY | ES_AUTOHSCROLL | WS_BORDER},
    {D::IDC_LIST_FUNDS, DlgItemKind::ListCtrl, L"", 12, 32, 252, 110, LVS_REPORT | WS_BORDER | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"方向：", 12, 152, 30, 8},
    {D::IDC_RADIO_DEPOSIT, DlgItemKind::RadioButton, L"入金", 60, 151, 40, 10, WS_TABSTOP},
    {D::IDC_RADIO_WITHDRAW, DlgItemKind::RadioButton, L"出金", 110, 151, 40, 10, WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"币种：", 12, 172, 30, 8},
    {D::IDC_COMBO_CURRENCY, DlgItemKind::ComboBox, L"", 60, 170, 100, 100, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {D::IDC_STATIC_ALLOCATABLE, DlgItemKind::Label, L"可用资金增加：", 12, 192, 60, 8},
    {D::IDC_EDIT_ALLOCATABLE, DlgItemKind::Edit, L"", 74, 190, 100, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {D::IDC_STATIC_PRIORITY, DlgItemKind::Label, L"优先资金增加：\r（可不填）", 12, 210, 60, 18},
    {D::IDC_EDIT_PRIORITY, DlgItemKind::Edit, L"", 74, 212, 100, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {D::IDC_STATIC_INITIAL, DlgItemKind::Label, L"期初投入增加：\r（可不填）", 12, 232, 60, 18},
    {D::IDC_EDIT_INITIAL, DlgItemKind::Edit, L"", 74, 234, 100, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {D::IDC_STATIC_NOTE, DlgItemKind::Label, L"优先资金、期初投入可用于风控计算。", 12, 256, 180, 8},
    {IDOK, DlgItemKind::PushButton, L"确定", 148, 272, 55, 16, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDCANCEL, DlgItemKind::PushButton, L"取消", 209, 272, 55, 16, WS_TABSTOP},
}};
// Runs during static initialisation, so the template is already registered under IDD when the page
// constructs the dialog with that id.
const bool kRegistered = ui::RegisterDialogTemplate(kTemplate);

// Same order as kChangeFields: allocatable, priority, initial investment. OnDirection pairs these
// ids with the label texts by index, so the arrays must be reordered together.
const int kAmountLabels[3] = {D::IDC_STATIC_ALLOCATABLE, D::IDC_STATIC_PRIORITY, D::IDC_STATIC_INITIAL};
// The amounts of a change: allocatable (must be given), priority funds, initial investment.
const T_AmountField kChangeFields[3] = {
    {D::IDC_EDIT_ALLOCATABLE, L"可用资金", kWrongAmountText},
    {D::IDC_EDIT_PRIORITY, L"优先资金", kWrongAmountText},
    {D::IDC_EDIT_INITIAL, L"期初投入", kWrongAmountText},
};

// The funds grid of each level: headers, and the amounts (each shown twice: "%.2f" and short).
struct T_LevelGrid {
    // The headers must number one for the currency plus two per amount: level 2 has 1 + 2*3 = 7,
    // level 3 has 1 + 2*2 = 5. With fewer, FillFunds would write to columns that do not exist.
    int level;
    std::vector<const wchar_t*> headers;
    std::vector<const char*> amounts;
};
const T_LevelGrid kLevelGrids[] = {
    {2, {L"币种", L"可用资金", L"可用资金", L"优先资金", L"优先资金", L"期初投入", L"期初投入"},
     {"allocatableFunds", "priorityFunds", "initialInvestment"}},
    {3, {L"币种", L"可用资金", L"可用资金", L"可入金", L"可入金"}, {"allocatableFunds", "depositFunds"}},
};

// What level 3 does not ask: the priority funds and the initial investment.
const int kLevel2OnlyControls[] = {D::IDC_STATIC_PRIORITY, D::IDC_EDIT_PRIORITY, D::IDC_STATIC_INITIAL,
                                   D::IDC_EDIT_INITIAL, D::IDC_STATIC_NOTE};

}  // namespace

CDlgAccountSettingsMain2_Funds::CDlgAccountSettingsMain2_Funds(CWnd* parent) : CDialog(IDD, parent)
{
    // The range covers every id between its ends, so the two radio ids (1054 and 1055) must stay
    // adjacent.
    OnControlRange(BN_CLICKED, IDC_RADIO_DEPOSIT, IDC_RADIO_WITHDRAW, [this](UINT id) { OnDirection(id); });
}

void CDlgAccountSettingsMain2_Funds::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST_FUNDS, m_listFunds);
    DDX_Control(pDX, IDC_COMBO_CURRENCY, m_cbCurrency);
}

BOOL CDlgAccountSettingsMain2_Funds::OnInitDialog()
{
    // Must come first: it runs DoDataExchange, which binds the list and the combo used below.
    CDialog::OnInitDialog();
    SetWindowText(TitleNaming(L"出入金", m_strAccount));
    m_listFunds.SetExtendedStyle(m_listFunds.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    // Setting the check sends no BN_CLICKED, so OnDirection does not run here. The labels keep the
    // template's texts, which are worded for a deposit.
    CheckDlgButton(IDC_RADIO_DEPOSIT, BST_CHECKED);
    SetDlgItemText(IDC_EDIT_ACCOUNT, m_strAccount);
    FillChangeCurrencyCombo(m_cbCurrency, m_currencyCodes);
    FillFunds();
    return TRUE;
}

void CDlgAccountSettingsMain2_Funds::FillFunds()
{
    m_listFunds.DeleteAllItems();
    // The remaining columns shift left after each deletion, so index 0 is removed until none is
    // left.
    while (m_listFunds.GetColumnCount() > 0)
        m_listFunds.DeleteColumn(0);
    const T_LevelGrid* grid = nullptr;
    for (const T_LevelGrid& candidate : kLevelGrids)
        if (candidate.level == m_nLevel)
            grid = &candidate;
    // A level other than 2 or 3 leaves the list with neither columns nor rows.
    if (!grid)
        return;
    // OnOK still reads the hidden boxes. They start empty and only the allocatable amount is
    // mandatory, so they do not hold up a level 3 change.
    if (m_nLevel == 3)
        for (int id : kLevel2OnlyControls)
            GetDlgItem(id)->ShowWindow(SW_HIDE);
    for (size_t n = 0; n < grid->headers.size(); ++n)
        m_listFunds.InsertColumn(int(n), grid->headers[n], LVCFMT_LEFT, 100);
    for (const Json::Value& element : jsonread::Elements(m_funds)) {
        const int row = m_listFunds.InsertItem(m_listFunds.GetItemCount(),
                                               CString(codepage::GbkToWide(jsonread::TextOr(element, "currency")).c_str()));
        // Column 0 took the currency when the row was inserted. At level 3 allocatableFunds then
        // fills columns 1 and 2, and depositFunds columns 3 and 4.
        int column = 1;
        for (const char* key : grid->amounts) {
            const double amount = jsonread::DoubleOr(element, key);
            m_listFunds.SetItemText(row, column++, AmountText(amount));
            m_listFunds.SetItemText(row, column++, ShortAmountText(amount, E_SmallAmount::CutToCents));
        }
    }
}

void CDlgAccountSettingsMain2_Funds::OnDirection(UINT id)
{
    const wchar_t* const* labels = id == IDC_RADIO_WITHDRAW ? kWithdrawAmountLabels : kDepositAmountLabels;
    for (int n = 0; n < 3; ++n)
        SetDlgItemText(kAmountLabels[n], labels[n]);
}

// Every amount must be a plain decimal number: a typo never reaches the server as some other
// amount. The allocatable amount must be given.
void CDlgAccountSettingsMain2_Funds::OnOK()
{
    const CString currency = SelectedCurrencyCode(m_cbCurrency, m_currencyCodes);
    CString amounts[std::size(kChangeFields)];
    for (size_t n = 0; n < std::size(kChangeFields); ++n) {
        // No value stops OK with the dialog still open. The page's fields are written only after
        // all three amounts pass, so a refusal leaves them untouched.
        const std::optional<CString> amount = ReadAmountField(*this, kChangeFields[n], MB_OK);
        if (!amount)
            return;
        // An empty text counts as read, which suits the two optional amounts; index 0 therefore
        // needs its own test.
        if (n == 0 && amount->IsEmpty()) {
            MessageBox(WrongAmountMessage(kChangeFields[0]), L"提示", MB_OK);
            return;
        }
        amounts[n] = *amount;
    }
    if (m_pParent) {
        m_pParent->m_strCurrency = currency;
        m_pParent->m_strAllocatableFunds = amounts[0];
        m_pParent->m_strPriorityFunds = amounts[1];
        m_pParent->m_strInitialInvestment = amounts[2];
        // 1 is a withdrawal and 0 a deposit; the page passes this on beside the amounts.
        m_pParent->m_nDirection = IsDlgButtonChecked(IDC_RADIO_WITHDRAW) == BST_CHECKED ? 1 : 0;
    }
    EndDialog(IDOK);
}
