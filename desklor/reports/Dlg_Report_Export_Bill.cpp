/*
 * Gathers the settings of a batch export and hands them to the session object, which does the
 * exporting after this dialog has closed. The constructor fixes the node and client, and OnOK adds
 * folder, kind and format from the controls. OnOK then copies everything into the session object
 * under its lock and sends the trade-day request. The copy has to come before the request, because
 * the export that follows the answer works from those stored values.
 */
#include "Dlg_Report_Export_Bill.h"

#include "ReportControls.h"
#include "api/ViewData.h"
#include "log/ExportFile.h"
#include "shell/DesklorApp.h"
#include "ui.h"

namespace {

using D = CDlg_Report_Export_Bill;

const DlgTemplate kExportBillTemplate = {D::IDD, L"批量导出日结单", 227, 124, L"MS Shell Dlg", 8, DS_MODALFRAME, {
    {IDC_STATIC, DlgItemKind::Label, L"日期范围：从", 10, 15, 50, 8},
    {D::IDC_DATE_FIRST, DlgItemKind::DateTime, L"", 62, 12, 66, 14, DTS_SHORTDATEFORMAT | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"到", 134, 15, 10, 8},
    {D::IDC_DATE_LAST, DlgItemKind::DateTime, L"", 148, 12, 66, 14, DTS_SHORTDATEFORMAT | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"导出到：", 10, 41, 40, 8},
    {D::IDC_EDIT_FOLDER, DlgItemKind::Edit, L"", 50, 38, 122, 14, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP},
    {D::IDC_BTN_BROWSE, DlgItemKind::PushButton, L"浏览", 176, 38, 38, 14, WS_TABSTOP},
    {D::IDC_COMBO_KIND, DlgItemKind::ComboBox, L"", 10, 64, 70, 40, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {D::IDC_CHECK_CSV, DlgItemKind::CheckBox, L"CSV 格式", 96, 66, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {IDOK, DlgItemKind::PushButton, L"确定", 56, 98, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDCANCEL, DlgItemKind::PushButton, L"取消", 120, 98, 50, 14, WS_TABSTOP},
}};
const bool kExportBillRegistered = ui::RegisterDialogTemplate(kExportBillTemplate);

// The trade-day request's form of a date.
constexpr const wchar_t* kDayFormat = L"%Y/%m/%d";

}  // namespace

CDlg_Report_Export_Bill::CDlg_Report_Export_Bill(int nodeId, int nodeType, int clientNumber, CWnd* parent)
    : CDialog(IDD, parent)
{
    m_settings.nodeId = nodeId;
    m_settings.nodeType = nodeType;
    m_settings.clientNumber = clientNumber;
    OnCommandId(IDC_BTN_BROWSE, [this] { OnBrowseFolder(); });
}

BOOL CDlg_Report_Export_Bill::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The order matters: OnOK stores the selected index as the kind, so 盯市 must stay at 0 and 逐笔
    // at 1.
    FillComboEntries(*this, IDC_COMBO_KIND, {L"盯市", L"逐笔"});
    return TRUE;
}

void CDlg_Report_Export_Bill::OnBrowseFolder()
{
    BROWSEINFO info;
    info.hwndOwner = m_hWnd;
    info.lpszTitle = L"浏览文件夹";
    // Null means the person cancelled; the folder box then keeps its text.
    LPITEMIDLIST folder = SHBrowseForFolder(&info);
    if (!folder)
        return;
    wchar_t path[MAX_PATH] = {};
    // A virtual folder has no file system path, so the box is left as it was.
    if (SHGetPathFromIDList(folder, path))
        SetDlgItemText(IDC_EDIT_FOLDER, path);
    // The shell allocates the item list and the caller must free it, whether or not a path was
    // found.
    CoTaskMemFree(folder);
}

void CDlg_Report_Export_Bill::OnOK()
{
    CViewData* viewData = TheViewData();
    if (!viewData) {
        MessageBox(L"错误", L"提示", MB_OK);
        return;
    }
    const CString firstDay = PickerDateText(*this, IDC_DATE_FIRST, kDayFormat);
    const CString lastDay = PickerDateText(*this, IDC_DATE_LAST, kDayFormat);
    // The box is read-only, so its text comes from OnBrowseFolder.
    GetDlgItemText(IDC_EDIT_FOLDER, m_settings.folder);
    if (m_settings.folder.IsEmpty()) {
        MessageBox(L"请先选择保存路径.", L"提示", MB_OK);
        return;
    }
    if (const CString refusal = ExportFolderRefusal(m_settings.folder); !refusal.IsEmpty()) {
        MessageBox(refusal, L"提示", MB_OK | MB_ICONWARNING);
        return;
    }
    CComboBox* kind = ComboOf(*this, IDC_COMBO_KIND);
    m_settings.kind = kind ? kind->GetCurSel() : 0;
    m_settings.csv = IsDlgButtonChecked(IDC_CHECK_CSV) == BST_CHECKED ? 1 : 0;
    {
        // One lock covers all six values, so another holder of the lock cannot see a mix of two
        // exports. The inner block releases it before the request is sent.
        auto lock = viewData->LockCache();
        viewData->m_strExportFolder = m_settings.folder;
        viewData->m_nBatchMode = m_settings.kind;
        viewData->m_nBatchFormat = m_settings.csv;
        viewData->m_nBatchId = m_settings.nodeId;
        viewData->m_nBatchType = m_settings.nodeType;
        viewData->m_nBatchAccount = m_settings.clientNumber;
    }
    viewData->RequestQueryTradeDays(firstDay, lastDay);
    EndDialog(IDOK);
}
