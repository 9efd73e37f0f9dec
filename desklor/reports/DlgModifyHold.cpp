/*
 * Lets the user change the volume, the type or both for a set of position records through one
 * modal dialog. Each field is paired with a check box, and OnOK replaces the value of an unticked
 * field with a constant meaning "unchanged". The caller must fill holdIds before OK is pressed,
 * since OnOK sends nothing without it.
 */
#include "DlgModifyHold.h"

#include <cerrno>
#include <climits>
#include <cwchar>

#include "ReportControls.h"
#include "api/ViewData.h"
#include "shell/DesklorApp.h"
#include "ui.h"

namespace {

using D = CDlgModifyHold;

const DlgTemplate kModifyHoldTemplate = {D::IDD, L"修改选中的持仓", 203, 110, L"MS Shell Dlg", 8, DS_MODALFRAME, {
    {D::IDC_CHECK_VOLUME, DlgItemKind::CheckBox, L"修改持仓数量：", 14, 18, 72, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {D::IDC_EDIT_VOLUME, DlgItemKind::Edit, L"", 92, 16, 96, 14, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {D::IDC_CHECK_TYPE, DlgItemKind::CheckBox, L"修改投保类型：", 14, 46, 72, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {D::IDC_COMBO_TYPE, DlgItemKind::ComboBox, L"", 92, 44, 96, 40, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {IDOK, DlgItemKind::PushButton, L"确定", 40, 84, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDCANCEL, DlgItemKind::PushButton, L"取消", 112, 84, 50, 14, WS_TABSTOP},
}};
const bool kModifyHoldRegistered = ui::RegisterDialogTemplate(kModifyHoldTemplate);

// Sent as holdVolume and type when the person leaves a field alone.
constexpr int kVolumeUnchanged = -1;
// Type 0 is free for this meaning because the combo's entries are sent as 1 and 2.
constexpr int kTypeUnchanged = 0;

}  // namespace

CDlgModifyHold::CDlgModifyHold(CWnd* parent) : CDialog(IDD, parent)
{
    // Ticking a box opens its field; clearing it again leaves the field open (only the
    // box counts when OK is pressed).
    OnControl(BN_CLICKED, IDC_CHECK_VOLUME, [this] {
        if (IsDlgButtonChecked(IDC_CHECK_VOLUME) == BST_CHECKED)
            GetDlgItem(IDC_EDIT_VOLUME)->EnableWindow(TRUE);
    });
    OnControl(BN_CLICKED, IDC_CHECK_TYPE, [this] {
        if (IsDlgButtonChecked(IDC_CHECK_TYPE) == BST_CHECKED)
            GetDlgItem(IDC_COMBO_TYPE)->EnableWindow(TRUE);
    });
}

BOOL CDlgModifyHold::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Ticking the volume box and pressing OK without typing therefore sends 0, not "unchanged".
    SetDlgItemText(IDC_EDIT_VOLUME, L"0");
    GetDlgItem(IDC_EDIT_VOLUME)->EnableWindow(FALSE);
    FillComboEntries(*this, IDC_COMBO_TYPE, {L"投机", L"投保"});
    GetDlgItem(IDC_COMBO_TYPE)->EnableWindow(FALSE);
    return TRUE;
}

// The volume typed: empty is 0; a number the request cannot carry (or not a number) is
// refused rather than sent as some other volume.
bool CDlgModifyHold::ReadVolume(int& volume) const
{
    CString text;
    GetDlgItemText(IDC_EDIT_VOLUME, text);
    text.Trim();
    if (text.IsEmpty()) {
        volume = 0;
        return true;
    }
    wchar_t* end = nullptr;
    // wcstoll sets errno on overflow but never clears it, so an old error would otherwise reject a
    // good number.
    errno = 0;
    const long long value = std::wcstoll(text.GetString(), &end, 10);
    // The end pointer catches trailing text such as "12a", and the range test catches values that
    // fit long long but not int, such as 3000000000.
    if (errno != 0 || *end != L'\0' || value < INT_MIN || value > INT_MAX)
        return false;
    volume = static_cast<int>(value);
    return true;
}

void CDlgModifyHold::OnOK()
{
    CViewData* viewData = TheViewData();
    if (!viewData) {
        MessageBox(L"出错.", L"提示", MB_OK | MB_ICONERROR);
        return;
    }
    int holdVolume = kVolumeUnchanged;
    // ReadVolume runs only when the box is ticked; otherwise holdVolume stays -1.
    if (IsDlgButtonChecked(IDC_CHECK_VOLUME) == BST_CHECKED && !ReadVolume(holdVolume)) {
        MessageBox(L"持仓数量无效。", L"提示", MB_OK | MB_ICONERROR);
        return;
    }
    int type = kTypeUnchanged;
    if (IsDlgButtonChecked(IDC_CHECK_TYPE) == BST_CHECKED)
        type = ComboOf(*this, IDC_COMBO_TYPE)->GetCurSel() + 1;
    if (holdIds.empty())
        return;
    // The dialog closes once the request is made and does not wait for its outcome.
    viewData->RequestModifyHold(holdIds, holdVolume, type);
    EndDialog(IDOK);
}
