#include "DlgAccountSettingsMain3_Add.h"

#include "api/ViewData.h"
#include "codepage.h"
#include "shell/DesklorApp.h"

namespace {

using D = CDlgAccountSettingsMain3_Add;

const DlgTemplate kTemplate = {D::IDD, L"添加主账号", 187, 98, L"MS Shell Dlg", 9, DS_MODALFRAME, {
    {IDC_STATIC, DlgItemKind::Label, L"可选主账号：", 14, 26, 50, 8},
    {D::IDC_COMBO_ACCOUNTS, DlgItemKind::ComboBox, L"", 66, 24, 105, 100, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {IDOK, DlgItemKind::PushButton, L"确定", 60, 72, 55, 16, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDCANCEL, DlgItemKind::PushButton, L"取消", 120, 72, 55, 16, WS_TABSTOP},
}};
const bool kRegistered = ui::RegisterDialogTemplate(kTemplate);

}  // namespace

CDlgAccountSettingsMain3_Add::CDlgAccountSettingsMain3_Add(CWnd* parent) : CDialog(IDD, parent) {}

void CDlgAccountSettingsMain3_Add::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COMBO_ACCOUNTS, m_cbAccounts);
}

// The cache holds only entries with an id and an account text (the session object drops the
// others), so every entry offered names its own account.
BOOL CDlgAccountSettingsMain3_Add::OnInitDialog()
{
    CDialog::OnInitDialog();
    CViewData* viewData = TheViewData();
    if (!viewData)
        return TRUE;
    auto lock = viewData->LockCache();
    if (!viewData->m_pSession)
        return TRUE;
    int inserted = 0;
    for (const Json::Value& entry : jsonread::Elements(viewData->m_pSession->m_allocatableAccounts)) {
        int id = 0;
        std::string account;
        if (!jsonread::ReadInt(entry, "id", id) || !jsonread::ReadText(entry, "account", account))
            continue;
        m_cbAccounts.InsertString(inserted, CString(codepage::GbkToWide(account).c_str()));
        m_cbAccounts.SetItemData(inserted, DWORD_PTR(id));
        ++inserted;
    }
    if (inserted > 0)
        m_cbAccounts.SetCurSel(0);
    return TRUE;
}

void CDlgAccountSettingsMain3_Add::OnOK()
{
    const int selected = m_cbAccounts.GetCurSel();
    if (selected < 0) {
        MessageBox(L"请选择账号类型！", L"提示", MB_OK);
        return;
    }
    if (m_pParent)
        m_pParent->SetAccountFields(L"", L"", L"", L"", L"", L"", L"", L"", int(m_cbAccounts.GetItemData(selected)));
    EndDialog(IDOK);
}
