#include "DlgLogin.h"

#include <filesystem>

#include "DesklorApp.h"
#include "DlgGetData.h"
#include "PasswordMd5.h"
#include "api/ViewData.h"
#include "codec/CodeFile.h"
#include "codepage.h"
#include "log/ExportFile.h"
#include "ui.h"

namespace {

const DlgTemplate kLoginTemplate = {CDlgLogin::IDD, L"管理员登录", 230, 158, L"MS Shell Dlg", 9, DS_MODALFRAME, {
    {CDlgLogin::IDC_LIST_SERVER, DlgItemKind::ListBox, L"", 15, 10, 200, 56,
     LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"账号", 15, 77, 30, 8},
    {CDlgLogin::IDC_EDIT_ACCOUNT, DlgItemKind::Edit, L"", 50, 75, 165, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"密码", 15, 97, 30, 8},
    {CDlgLogin::IDC_EDIT_PASSWORD, DlgItemKind::Edit, L"", 50, 95, 165, 14,
     ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {CDlgLogin::IDC_CHECK_SAVE_PWD, DlgItemKind::CheckBox, L"保存密码", 50, 115, 80, 10, WS_TABSTOP},
    {IDOK, DlgItemKind::PushButton, L"登录", 50, 133, 70, 16, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDCANCEL, DlgItemKind::PushButton, L"取消", 145, 133, 70, 16, WS_TABSTOP},
}};
const bool kLoginRegistered = ui::RegisterDialogTemplate(kLoginTemplate);

const char kServerListFile[] = "./server_info.xml";
const char kUserConfigFile[] = "./config.xml";

// The service's message carried by a notification (a new[] GBK text, or 0), freed here.
CString TakeServiceText(LPARAM lParam)
{
    char* text = reinterpret_cast<char*>(lParam);
    if (!text)
        return CString();
    const CString message(codepage::GbkToWide(text));
    delete[] text;
    return message;
}

}  // namespace

CDlgLogin::CDlgLogin(CWnd* parent) : CDialog(IDD, parent), m_strPwdKey("Tq7VmWc2LpXe9RbN4JdK0g==") {}

void CDlgLogin::OnDestroy()
{
    m_notify.Leave();
    CDialog::OnDestroy();
}

BOOL CDlgLogin::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetProgramIcon(*this);
    m_pViewData = TheViewData();
    if (!m_pViewData)
        return TRUE;
    m_notify.Join(m_pViewData->m_pDlgLogin);

    LoadServerList();
    LoadUserConfig();
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_LIST_SERVER));
    if (m_vecServers.empty()) {
        MessageBox(L"没有配置服务器.", L"提示");
        return TRUE;
    }
    list->ResetContent();
    for (size_t j = 0; j < m_vecServers.size(); ++j) {
        list->InsertString(int(j), m_vecServers[j].strServerName);
        list->SetItemData(int(j), DWORD_PTR(m_vecServers[j].nIndex));
    }
    list->SetCurSel(0);
    return TRUE;
}

void CDlgLogin::LoadServerList()
{
    m_vecServers = ReadServerList(kServerListFile);
}

void CDlgLogin::LoadUserConfig()
{
    RememberedUser user;
    if (!ReadUserConfig(kUserConfigFile, user))
        return;
    if (!user.userName.IsEmpty())
        SetDlgItemText(IDC_EDIT_ACCOUNT, user.userName);
    if (!user.userPwd.empty())
        SetDlgItemText(IDC_EDIT_PASSWORD, OpenRememberedPassword(user.userPwd, m_strPwdKey));
    if (user.saved)
        CheckDlgButton(IDC_CHECK_SAVE_PWD, BST_CHECKED);
}

void CDlgLogin::SaveUserConfig()
{
    CString account, password;
    GetDlgItemText(IDC_EDIT_ACCOUNT, account);
    GetDlgItemText(IDC_EDIT_PASSWORD, password);
    const bool savePassword = IsDlgButtonChecked(IDC_CHECK_SAVE_PWD) == BST_CHECKED;
    if (WriteUserConfig(kUserConfigFile, MakeRememberedUser(account, password, savePassword, m_strPwdKey)))
        return;
    // Told here, with its reason, so that nothing of it is left for a later export to report.
    // As UTF-8 bytes: a wide path from the library would throw in a locale without them.
    std::error_code noFolder;  // the working folder gone: the name as given
    const std::filesystem::path absolute = std::filesystem::absolute(kUserConfigFile, noFolder);
    const CString path(codepage::Utf8ToWide((noFolder ? kUserConfigFile : absolute.lexically_normal()).string()));
    MessageBox(WithWriteFailureReason(L"账号和密码未能保存：\n" + path), L"提示", MB_OK | MB_ICONWARNING);
    SetLastError(ERROR_SUCCESS);
}

CString CDlgLogin::SelectedServerAddress() const
{
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_LIST_SERVER));
    const int selected = list ? list->GetCurSel() : LB_ERR;
    if (selected == LB_ERR)
        return CString();
    const int index = int(list->GetItemData(selected));
    for (const ServerEntry& server : m_vecServers)
        if (server.nIndex == index)
            return server.strServerIp;
    return CString();
}

void CDlgLogin::OnOK()
{
    SaveUserConfig();
    if (!m_pViewData)
        return;
    AbandonAttempt();
    if (!m_pViewData->StartClient(SelectedServerAddress())) {
        // Without the module a key exchange could only fail too: say why, once.
        FailAttempt(CString(m_pViewData->GatewayLoadError()));
        return;
    }
    m_pViewData->SetSessionKey(CCodeFile::GenerateRandmd5());
    m_attempt.Await(m_pViewData->RequestSaveKey(CCodeFile::RSAEncrypt(m_pViewData->SessionKey(), std::string())));
}

BOOL CDlgLogin::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (wParam) {
    case ID_NOTIFY_NET_FAILED:
        OnNetFailed();
        return TRUE;
    case ID_NOTIFY_SAVE_KEY:
        OnSaveKeyAnswer(lParam);
        return TRUE;
    case ID_NOTIFY_LOGIN:
        OnLoginAnswer(lParam);
        return TRUE;
    case ID_APP_EXIT:
        // A dialog's commands end with the application, which closes the main window.
        if (CWinApp* app = AfxGetApp())
            app->OnCmdMsg(ID_APP_EXIT, 0);
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CDlgLogin::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg && pMsg->message == WM_KEYDOWN && m_attempt.Busy() &&
        KeyWouldCancel(UINT(pMsg->wParam), CWnd::FromHandle(pMsg->hwnd)))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

bool CDlgLogin::KeyWouldCancel(UINT key, CWnd* target) const
{
    // Esc anywhere; Enter or Space on the focused 取消 (a push button takes both for itself).
    const bool onCancel = target && target != this && target->GetDlgCtrlID() == IDCANCEL;
    return key == VK_ESCAPE || ((key == VK_RETURN || key == VK_SPACE) && onCancel);
}

std::string CDlgLogin::ControlTextGbk(int id) const
{
    CString text;
    GetDlgItemText(id, text);
    return codepage::WideToGbk(text.str());
}

void CDlgLogin::AbandonAttempt()
{
    m_attempt.Forget(REQ_GATEWAY_PARAM_SAVE_KEY);
    m_attempt.Forget(REQ_USER_LOGIN);
}

void CDlgLogin::FailAttempt(const CString& message)
{
    AbandonAttempt();
    MessageBox(message, L"提示");
}

void CDlgLogin::OnNetFailed()
{
    // The failure of either step, told by the ticket of the request that failed.
    if (m_attempt.Take(REQ_GATEWAY_PARAM_SAVE_KEY) || m_attempt.Take(REQ_USER_LOGIN))
        FailAttempt(L"连接服务器失败！");
}

void CDlgLogin::OnSaveKeyAnswer(LPARAM lParam)
{
    const CString refusal = TakeServiceText(lParam);
    if (!m_attempt.Take(REQ_GATEWAY_PARAM_SAVE_KEY))
        return;
    if (lParam) {
        FailAttempt(refusal);
        return;
    }
    // The account and the password are read now, when the key exchange has answered.
    std::string hash;
    PasswordMd5Hex(ControlTextGbk(IDC_EDIT_PASSWORD), hash);
    m_attempt.Await(m_pViewData->RequestLogin(ControlTextGbk(IDC_EDIT_ACCOUNT), hash));
}

void CDlgLogin::OnLoginAnswer(LPARAM lParam)
{
    const CString refusal = TakeServiceText(lParam);
    if (!m_attempt.Take(REQ_USER_LOGIN))
        return;
    if (lParam) {
        FailAttempt(refusal);
        return;
    }
    ShowWindow(SW_HIDE);
    CDlgGetData fetch(AfxGetMainWnd());
    if (fetch.DoModal() == IDOK) {
        EndDialog(IDOK);
        return;
    }
    SendMessage(WM_COMMAND, ID_APP_EXIT, 0);
    // The exit closes the main window, which ends this loop too; should it still run, the
    // program must end all the same.
    if (IsModal())
        EndDialog(IDCANCEL);
}
