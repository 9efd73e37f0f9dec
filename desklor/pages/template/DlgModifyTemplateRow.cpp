/*
 * Runs the row editor for both template kinds: the control ids, captions, labels and the request
 * to send come from a T_TemplateWindows, so the code has no branch per kind. Both layouts are
 * registered during static initialisation. OnInitDialog shows the row and remembers the charge
 * entry and rate texts it put up; OnOK compares the controls with these, so that a charge type or
 * rate left alone keeps its exact value, then sends m_row and closes without waiting for an
 * answer.
 */
#include "pages/template/DlgModifyTemplateRow.h"

#include "api/ViewData.h"
#include "codepage.h"
#include "shell/DesklorApp.h"

namespace {

using Dlg = CDlgModifyTemplateRow;

const wchar_t kAbsoluteChargeText[] = L"绝对收取(只收取以下设定的数值)";
// List position and charge type differ by one: position 0 stands for type 1, position 1 for type
// 2.
constexpr int kAbsoluteChargePosition = 1;

// The template of an editor, as its resource script would hold it; the ids, captions and
// labels come from the kind's description.
DlgTemplate EditorTemplate(const T_TemplateWindows& w)
{
    DlgTemplate t = {w.editorId, w.editorCaption, 270, 200, L"MS Shell Dlg", 9, DS_MODALFRAME, {
        {IDC_STATIC, DlgItemKind::Label, L"合约:", 10, 12, 120, 8, SS_RIGHT},
        {w.contractEdit, DlgItemKind::Edit, L"", 135, 10, 125, 14, ES_READONLY | ES_AUTOHSCROLL | WS_BORDER},
        {IDC_STATIC, DlgItemKind::Label, L"收取方式:", 10, 30, 120, 8, SS_RIGHT},
        {Dlg::IDC_COMBO_CHARGE, DlgItemKind::ComboBox, L"", 135, 28, 125, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {IDC_STATIC, DlgItemKind::Label, L"币种:", 10, 48, 120, 8, SS_RIGHT},
        {w.currencyCombo, DlgItemKind::ComboBox, L"", 135, 46, 125, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    }};
    // The fields start at y = 66, 84, 102 and 120; the last ends at 134, clear of the first check
    // box at 142.
    for (int i = 0; i < 4; ++i) {
        const short y = short(66 + 18 * i);
        t.items.push_back({IDC_STATIC, DlgItemKind::Label, w.rateLabels[i], 10, short(y + 2), 120, 8, SS_RIGHT});
        t.items.push_back({w.rateEdits[i], DlgItemKind::Edit, L"", 135, y, 125, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP});
    }
    t.items.push_back({Dlg::IDC_CHECK_ALL_MONTHS, DlgItemKind::CheckBox, L"应用到该品种所有月份", 20, 142, 240, 10, WS_TABSTOP});
    t.items.push_back({Dlg::IDC_CHECK_ALL_TEMPLATES, DlgItemKind::CheckBox, L"(慎用)应用到基金组内所有模板", 20, 156, 240, 10, WS_TABSTOP});
    t.items.push_back({IDOK, DlgItemKind::PushButton, L"确定", 150, 176, 52, 16, BS_DEFPUSHBUTTON | WS_TABSTOP});
    t.items.push_back({IDCANCEL, DlgItemKind::PushButton, L"取消", 208, 176, 52, 16, WS_TABSTOP});
    return t;
}

const DlgTemplate kFeeEditor = EditorTemplate(TemplateWindows(E_TemplateKind::Fee));
const DlgTemplate kMarginEditor = EditorTemplate(TemplateWindows(E_TemplateKind::Margin));
const bool kEditorsRegistered = ui::RegisterDialogTemplate(kFeeEditor) && ui::RegisterDialogTemplate(kMarginEditor);

}  // namespace

// The row is copied, so edits stay in m_row and do not reach the page's list. The windows
// description is kept by reference and must outlive the dialog.
CDlgModifyTemplateRow::CDlgModifyTemplateRow(const T_TemplateWindows& windows, const TemplateRateRow& row,
                                             int templateId, CWnd* parent)
    : CDialog(windows.editorId, parent), m_row(row), m_nTemplateId(templateId), m_windows(windows)
{
}

BOOL CDlgModifyTemplateRow::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(m_windows.contractEdit, CString(m_row.contractCode.c_str()));

    auto* charge = static_cast<CComboBox*>(GetDlgItem(IDC_COMBO_CHARGE));
    charge->InsertString(0, m_windows.relativeChargeText);
    charge->InsertString(kAbsoluteChargePosition, kAbsoluteChargeText);
    m_shownCharge = m_row.chargeType == 2 ? kAbsoluteChargePosition : 0;
    charge->SetCurSel(m_shownCharge);

    // The contract's own currency, and the row's currency when it is another one: the row
    // opens with its own currency chosen.
    auto* currency = static_cast<CComboBox*>(GetDlgItem(m_windows.currencyCombo));
    // The combo box has no CBS_SORT style, so the local currency is entry 0 and a foreign one
    // entry 1. With local USD and row currency CNH both are listed and CNH is chosen; with an
    // empty row currency USD is the single entry, chosen.
    currency->AddString(CString(m_row.localCurrency.c_str()));
    const bool foreign = !m_row.currency.empty() && m_row.currency != m_row.localCurrency;
    if (foreign)
        currency->AddString(CString(m_row.currency.c_str()));
    currency->SetCurSel(foreign ? 1 : 0);

    for (int i = 0; i < 4; ++i) {
        m_shownRates[i] = {m_row.rates[i], RateText(m_row.rates[i])};
        SetDlgItemText(m_windows.rateEdits[i], m_shownRates[i].text);
    }
    return TRUE;
}

void CDlgModifyTemplateRow::OnOK()
{
    // The session object is looked up before m_row is changed, so on failure the dialog stays open
    // with the input intact.
    CViewData* viewData = TheViewData();
    if (!viewData) {
        MessageBox(L"出错.", L"提示", MB_OK | MB_ICONERROR);
        return;
    }
    // A charge type the list cannot show (neither relative nor absolute) stays while the
    // list is left as it opened.
    auto* charge = static_cast<CComboBox*>(GetDlgItem(IDC_COMBO_CHARGE));
    // Type 3, say, opens at position 0 and stays 3 if position 0 is still chosen; choosing
    // position 1 makes it 2.
    if (charge->GetCurSel() != m_shownCharge)
        m_row.chargeType = charge->GetCurSel() + 1;

    auto* currency = static_cast<CComboBox*>(GetDlgItem(m_windows.currencyCombo));
    CString currencyText;
    // GetCurSel gives -1 when nothing is chosen, which is no valid index for GetLBText; the
    // currency is then sent empty.
    if (currency->GetCurSel() >= 0)
        currency->GetLBText(currency->GetCurSel(), currencyText);
    m_row.currency = codepage::WideToGbk(currencyText.str());

    const int allMonths = IsDlgButtonChecked(IDC_CHECK_ALL_MONTHS) == BST_CHECKED ? 1 : 0;
    const int allTemplates = IsDlgButtonChecked(IDC_CHECK_ALL_TEMPLATES) == BST_CHECKED ? 1 : 0;
    // A rate left as shown stays the row's own value: its text has only six decimals.
    for (int i = 0; i < 4; ++i) {
        CString text;
        GetDlgItemText(m_windows.rateEdits[i], text);
        m_row.rates[i] = m_shownRates[i].ValueFor(text);
    }
    (viewData->*m_windows.modifyRow)(m_row, m_nTemplateId, allMonths, allTemplates);
    EndDialog(IDOK);
}
