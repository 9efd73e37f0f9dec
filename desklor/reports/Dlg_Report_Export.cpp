/*
 * Collects a date range and a target path and hands them to the caller through three public
 * members. The browse button only fills the path box, and OnOK reads that box, so a typed path and
 * a browsed one pass the same checks. A refused path or a declined overwrite returns early with
 * the dialog still open; the members are set just before EndDialog.
 */
#include "Dlg_Report_Export.h"

#include "ReportControls.h"
#include "log/ExportFile.h"
#include "ui.h"
#include "w32file.h"

namespace {

const DlgTemplate kExportTemplate = {CDlg_Report_Export::IDD, L"导出", 225, 121, L"MS Shell Dlg", 8, DS_MODALFRAME, {
    {IDC_STATIC, DlgItemKind::Label, L"日期范围：从", 10, 17, 50, 8},
    {CDlg_Report_Export::IDC_DATE_START, DlgItemKind::DateTime, L"", 62, 14, 66, 14, DTS_SHORTDATEFORMAT | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"到", 134, 17, 10, 8},
    {CDlg_Report_Export::IDC_DATE_END, DlgItemKind::DateTime, L"", 148, 14, 66, 14, DTS_SHORTDATEFORMAT | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"导出到：", 10, 49, 40, 8},
    {CDlg_Report_Export::IDC_EDIT_PATH, DlgItemKind::Edit, L"", 50, 46, 122, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {CDlg_Report_Export::IDC_BTN_BROWSE, DlgItemKind::PushButton, L"浏览", 176, 46, 38, 14, WS_TABSTOP},
    {IDOK, DlgItemKind::PushButton, L"确定", 56, 94, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDCANCEL, DlgItemKind::PushButton, L"取消", 120, 94, 50, 14, WS_TABSTOP},
}};
// Registration is a side effect of initialising this constant, so it is done before the
// constructor below can run.
const bool kExportRegistered = ui::RegisterDialogTemplate(kExportTemplate);

constexpr const wchar_t* kDateFormat = L"%Y/%m/%d";

}  // namespace

CDlg_Report_Export::CDlg_Report_Export(CWnd* parent) : CDialog(IDD, parent)
{
    OnCommandId(IDC_BTN_BROWSE, [this] { OnBrowse(); });
}

void CDlg_Report_Export::OnBrowse()
{
    // FALSE makes this a save dialog. The overwrite question is left to OnOK, which also covers
    // typed paths.
    CFileDialog dialog(FALSE, L"csv", nullptr, OFN_NOCHANGEDIR, L"CSV文件(*.csv)|*.csv||", this);
    if (dialog.DoModal() != IDOK)
        return;
    const CString path = dialog.GetPathName();
    if (!path.IsEmpty())
        SetDlgItemText(IDC_EDIT_PATH, path);
}

void CDlg_Report_Export::OnOK()
{
    CString path;
    GetDlgItemText(IDC_EDIT_PATH, path);
    const CString startDate = PickerDateText(*this, IDC_DATE_START, kDateFormat);
    const CString endDate = PickerDateText(*this, IDC_DATE_END, kDateFormat);
    // An empty path skips both checks and closes with IDOK, so the caller can receive an empty
    // m_strPath.
    if (const CString refusal = path.IsEmpty() ? CString() : ExportTargetRefusal(path); !refusal.IsEmpty()) {
        MessageBox(refusal, L"提示", MB_OK | MB_ICONWARNING);
        return;
    }
    if (!path.IsEmpty() && PathFileExistsW(path.GetString()) &&
        AfxMessageBox(L"该文件已经存在，是否覆盖保存？", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_strPath = path;
    m_strStartDate = startDate;
    m_strEndDate = endDate;
    EndDialog(IDOK);
}
