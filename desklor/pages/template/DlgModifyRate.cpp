/*
 * Lays out and runs the editor of an exchange-rate template. The layout is built in code and
 * registered during static initialisation. One index ties a rate's label, edit field and array
 * slot together. The caller sets the request code and data before DoModal, since OnInitDialog
 * fills the fields from them; OnOK reads the fields back, checks them, sends the add or modify
 * request and closes without waiting for the answer.
 */
#include "pages/template/DlgModifyRate.h"

#include "api/ViewData.h"
#include "codepage.h"
#include "shell/DesklorApp.h"

namespace {

// A rate must be above this to be accepted.
constexpr double kSmallestRate = 0.000001;

// Entry i labels the field IDC_EDIT_RATE_USD + i and the slot m_dRates[i], so reordering this list
// alone would put rates under the wrong currency.
const wchar_t* const kRateLabels[CDlgModifyRate::kRateCount] = {
    L"1 美元 USD 可兑换", L"1 港元 HKD 可兑换", L"1 欧元 EUR 可兑换",
    L"1 日元 JPY 可兑换", L"1 英镑 GBP 可兑换", L"1 人民币 CNH 可兑换",
};

DlgTemplate RateTemplate()
{
    DlgTemplate t = {CDlgModifyRate::IDD, L"汇率设置", 220, 178, L"MS Shell Dlg", 9, DS_MODALFRAME, {
        {IDC_STATIC, DlgItemKind::Label, L"模板名称:", 12, 14, 75, 8, SS_RIGHT},
        {CDlgModifyRate::IDC_EDIT_NAME, DlgItemKind::Edit, L"", 92, 12, 110, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    }};
    // Rows are 19 units apart: the sixth, i = 5, starts at y = 34 + 95 = 129 and ends at 143,
    // above the buttons at 152.
    for (int i = 0; i < CDlgModifyRate::kRateCount; ++i) {
        const short y = short(34 + 19 * i);
        t.items.push_back({IDC_STATIC, DlgItemKind::Label, kRateLabels[i], 12, short(y + 2), 75, 8, SS_RIGHT});
        t.items.push_back({CDlgModifyRate::IDC_EDIT_RATE_USD + i, DlgItemKind::Edit, L"", 92, y, 80, 14,
                           ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP});
        t.items.push_back({IDC_STATIC, DlgItemKind::Label, L"基币", 178, short(y + 2), 24, 8});
    }
    t.items.push_back({IDOK, DlgItemKind::PushButton, L"确定", 92, 152, 52, 16, BS_DEFPUSHBUTTON | WS_TABSTOP});
    t.items.push_back({IDCANCEL, DlgItemKind::PushButton, L"取消", 150, 152, 52, 16, WS_TABSTOP});
    return t;
}

const DlgTemplate kRateTemplate = RateTemplate();
const bool kRateRegistered = ui::RegisterDialogTemplate(kRateTemplate);

}  // namespace

CDlgModifyRate::CDlgModifyRate(CWnd* parent) : CDialog(IDD, parent) {}

void CDlgModifyRate::SetRateInfo(int id, const CString& name, const double rates[kRateCount])
{
    m_nId = id;
    m_strName = name;
    for (int i = 0; i < kRateCount; ++i)
        m_dRates[i] = rates[i];
}

BOOL CDlgModifyRate::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_nRequestCode != REQ_RATE_MODIFY_RATE)
        return TRUE;
    SetDlgItemText(IDC_EDIT_NAME, m_strName);
    for (int i = 0; i < kRateCount; ++i) {
        // The exact value is kept beside its text: 7.12345678 is shown as 7.123457, and OnOK needs
        // both to tell an untouched field from an edited one.
        m_shownRates[i].value = m_dRates[i];
        m_shownRates[i].text.Format(L"%lf", m_dRates[i]);
        SetDlgItemText(IDC_EDIT_RATE_USD + i, m_shownRates[i].text);
    }
    return TRUE;
}

void CDlgModifyRate::OnOK()
{
    GetDlgItemText(IDC_EDIT_NAME, m_strName);
    if (m_strName.IsEmpty()) {
        MessageBox(L"名称不能为空.", L"提示", MB_OK | MB_ICONERROR);
        return;
    }
    CViewData* viewData = TheViewData();
    if (!viewData) {
        MessageBox(L"出错.", L"提示", MB_OK | MB_ICONERROR);
        return;
    }
    bool allPositive = true;
    for (int i = 0; i < kRateCount; ++i) {
        CString text;
        GetDlgItemText(IDC_EDIT_RATE_USD + i, text);
        // A rate left as shown goes back exactly: its text has only six decimals.
        m_dRates[i] = m_shownRates[i].ValueFor(text);
        // The comparison is strict, so exactly 0.000001 is refused as well. The loop goes on after
        // a bad rate, so one message covers all six fields.
        allPositive = allPositive && m_dRates[i] > kSmallestRate;
    }
    if (!allPositive) {
        MessageBox(L"所有币种的汇率都必须大于0", L"提示", MB_OK | MB_ICONERROR);
        return;
    }
    const std::string name = codepage::WideToGbk(m_strName.str());
    if (m_nRequestCode == REQ_RATE_ADD_RATE)
        viewData->RequestAddRate(m_nId, name, m_dRates);
    else if (m_nRequestCode == REQ_RATE_MODIFY_RATE)
        viewData->RequestModifyRate(m_nId, name, m_dRates);
    EndDialog(IDOK);
}
