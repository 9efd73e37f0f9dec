/*
 * Shows the stored fee rates and flags when it opens, and on OK turns the boxes into texts and 0/1
 * flags in the page's pending fields. m_filledFees links the two steps: it is filled on opening
 * and given to the field reader at OK. The page opens this dialog when there are no level-1
 * groups, and sends the request from the pending fields after DoModal returns IDOK.
 */
#include "DlgAccountSettingsMain2_Modify.h"

#include "AccountInput.h"
#include "api/JsonRead.h"
#include "pages/DialogTitle.h"

namespace {

using D = CDlgAccountSettingsMain2_Modify;

const DlgTemplate kTemplate = {D::IDD, L"修改主账号", 192, 201, L"MS Shell Dlg", 9, DS_MODALFRAME, {
    {IDC_STATIC, DlgItemKind::Label, L"交易密码：", 12, 14, 50, 8},
    {D::IDC_EDIT_PWD, DlgItemKind::Edit, L"", 66, 12, 100, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"管理费率：\r（可不填）", 12, 34, 50, 18},
    {D::IDC_EDIT_MANAGE_FEES, DlgItemKind::Edit, L"", 66, 36, 100, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"%", 170, 39, 10, 8},
    {IDC_STATIC, DlgItemKind::Label, L"托管费率：\r（可不填）", 12, 58, 50, 18},
    {D::IDC_EDIT_ESCROW_FEES, DlgItemKind::Edit, L"", 66, 60, 100, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"%", 170, 63, 10, 8},
    {D::IDC_CHECK_REMOVAL_FEE, DlgItemKind::CheckBox, L"清除应提费用", 66, 84, 100, 10, WS_TABSTOP},
    {D::IDC_CHECK_PREVENT_AUTO_DEAL, DlgItemKind::CheckBox, L"开启“防止自成交”", 66, 100, 110, 10, WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"不修改密码时，密码可不填。管理费、托管费和应提费用均可不填。", 12, 122, 168, 30},
    {IDOK, DlgItemKind::PushButton, L"确定", 68, 174, 56, 16, BS_DEFPUSHBUTTON | WS_TABSTOP},
}};
const bool kRegistered = ui::RegisterDialogTemplate(kTemplate);

constexpr UINT kTellBox = MB_OK | MB_ICONINFORMATION;

// The two fee rates, with the detail's key each shows.
const T_AmountField kFeeFields[2] = {
    {D::IDC_EDIT_MANAGE_FEES, L"管理费率", kWrongFeeRateText},
    {D::IDC_EDIT_ESCROW_FEES, L"托管费率", kWrongFeeRateText},
};
// Runs in step with kFeeFields and m_filledFees: index 0 is the management rate, 1 the escrow
// rate. Reordering this array alone would show each rate in the other's box.
const char* const kFeeKeys[2] = {"manageFees", "escrowFees"};

}  // namespace

CDlgAccountSettingsMain2_Modify::CDlgAccountSettingsMain2_Modify(CWnd* parent) : CDialog(IDD, parent) {}

BOOL CDlgAccountSettingsMain2_Modify::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(TitleNaming(L"修改主账号", m_strAccount));
    const Json::Value& detail = m_detail;
    for (size_t n = 0; n < std::size(kFeeFields); ++n) {
        // The box shows the text of the very value kept here, so that OK can tell an untouched
        // rate from an edited one.
        m_filledFees[n] = StoredFigure(jsonread::DoubleOr(detail, kFeeKeys[n]));
        SetDlgItemText(kFeeFields[n].id, m_filledFees[n].shown);
    }
    // Any nonzero value ticks the box, while OK hands back just 1 or 0.
    CheckDlgButton(IDC_CHECK_REMOVAL_FEE, jsonread::IntOr(detail, "isRemovalFee") ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_CHECK_PREVENT_AUTO_DEAL, jsonread::IntOr(detail, "isPreventAutoDeal") ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CDlgAccountSettingsMain2_Modify::OnOK()
{
    // Nothing is put in this box on opening, so its content is what the person typed. An absent
    // result stops OK with the dialog still open.
    const std::optional<CString> pwd = ReadEncipheredPassword(*this, IDC_EDIT_PWD);
    if (!pwd)
        return;
    const std::optional<CString> manageFees = ReadAmountField(*this, kFeeFields[0], kTellBox, m_filledFees[0]);
    if (!manageFees)
        return;
    const std::optional<CString> escrowFees = ReadAmountField(*this, kFeeFields[1], kTellBox, m_filledFees[1]);
    if (!escrowFees)
        return;
    // Reached only when all three inputs have passed, so a refused field leaves no half-written
    // change in the page.
    if (m_pParent) {
        m_pParent->m_strPwd = *pwd;
        m_pParent->m_strManageFees = *manageFees;
        m_pParent->m_strEscrowFees = *escrowFees;
        m_pParent->m_nIsRemovalFee = IsDlgButtonChecked(IDC_CHECK_REMOVAL_FEE) == BST_CHECKED ? 1 : 0;
        m_pParent->m_nIsPreventAutoDeal = IsDlgButtonChecked(IDC_CHECK_PREVENT_AUTO_DEAL) == BST_CHECKED ? 1 : 0;
    }
    EndDialog(IDOK);
}
