#include "DlgAccountSettingsMain3_Add.h"

#include "api/ViewData.h"
#include "codepage.h"
#include "shell/DesklorApp.h"
#include "shell/LeftView.h"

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

// The list the navigation's selection asked for serves when its answer, about this group, is
// what the cache holds; otherwise (it is late, or a later answer replaced it) the dialog asks
// for its group's list itself and shows only that answer.
BOOL CDlgAccountSettingsMain3_Add::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pViewData = TheViewData();
    if (!m_pViewData)
        return TRUE;
    // Registered before any query goes, so its answer finds the dialog.
    m_notify.Join(m_pViewData->m_pDlgSubAccountAdd);
    const CLeftView* navigation = CLeftView::Instance();
    const RequestTicket asked = navigation ? navigation->AllocatableAccountsAsked() : RequestTicket();
    if (const std::optional<Json::Value> list = m_accounts.ListOf(*m_pViewData, asked, m_nGroupId))
        FillAccounts(*list);
    else
        m_accounts.Ask(*m_pViewData, m_nGroupId);
    return TRUE;
}

void CDlgAccountSettingsMain3_Add::OnDestroy()
{
    m_notify.Leave();
    CDialog::OnDestroy();
}

BOOL CDlgAccountSettingsMain3_Add::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (wParam != REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS)
        return CDialog::OnCommand(wParam, lParam);
    if (const std::optional<Json::Value> list = m_accounts.TakeList(m_pViewData, lParam))
        FillAccounts(*list);
    return FALSE;
}

// The cache holds only entries with an id and an account text (the session object drops the
// others), so every entry offered names its own account.
void CDlgAccountSettingsMain3_Add::FillAccounts(const Json::Value& list)
{
    m_cbAccounts.ResetContent();
    int inserted = 0;
    for (const Json::Value& entry : jsonread::Elements(list)) {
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
}

void CDlgAccountSettingsMain3_Add::OnOK()
{
    if (const wchar_t* why = m_accounts.WhyNoList()) {
        MessageBox(why, L"提示", MB_OK);
        return;
    }
    const int selected = m_cbAccounts.GetCurSel();
    if (selected < 0) {
        MessageBox(L"请选择账号类型！", L"提示", MB_OK);
        return;
    }
    if (m_pParent)
        m_pParent->SetAccountFields(L"", L"", L"", L"", L"", L"", L"", L"", int(m_cbAccounts.GetItemData(selected)));
    EndDialog(IDOK);
}
