/*
 * Edits one administrator, new or existing, and hands the checked values to the page that opened
 * it. In modify mode the boxes are filled from the detail the page supplied, and the stored values
 * are remembered beside what the boxes showed, so that untouched fields go back exactly as stored.
 * The rights arrive later, through a query sent while the dialog opens, and OK is refused until
 * they are shown. OnOK validates, enciphers the password and writes the parent's fields; sending
 * the request is left to the parent.
 */
#include "pages/admin/DlgAccountettingsManagementAdd.h"

#include <memory>

#include "api/ViewData.h"
#include "codepage.h"
#include "pages/DialogTitle.h"
#include "shell/DesklorApp.h"
#include "shell/PasswordCipher.h"
#include "shell/SessionAnswers.h"

namespace {

using Dlg = CDlgAccountettingsManagement_Add;

// The five address boxes must keep consecutive ids from IDC_EDIT_IP1 on, because the code reaches
// them as IDC_EDIT_IP1 + i for i from 0 to kAddressCount - 1.
const DlgTemplate kManagerTemplate = {Dlg::IDD, L"添加管理员", 337, 213, L"MS Shell Dlg", 9, DS_MODALFRAME, {
    {IDC_STATIC, DlgItemKind::Label, L"账号：", 10, 12, 30, 8},
    {Dlg::IDC_EDIT_ACCOUNT, DlgItemKind::Edit, L"", 45, 10, 115, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"密码：", 10, 30, 30, 8},
    {Dlg::IDC_EDIT_PASSWORD, DlgItemKind::Edit, L"", 45, 28, 115, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"名称：", 10, 48, 30, 8},
    {Dlg::IDC_EDIT_NAME, DlgItemKind::Edit, L"", 45, 46, 115, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"组别：", 10, 66, 30, 8},
    {Dlg::IDC_COMBO_GROUP, DlgItemKind::ComboBox, L"", 45, 64, 115, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {Dlg::IDC_CHECK_MULTI_LOGIN, DlgItemKind::CheckBox, L"允许多点登录", 45, 84, 115, 10, WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"权限：", 172, 12, 30, 8},
    {Dlg::IDC_LIST_RIGHTS, DlgItemKind::ListBox, L"", 205, 10, 122, 150,
     LBS_HASSTRINGS | WS_BORDER | WS_VSCROLL | WS_TABSTOP},  // the check list box draws its own entries
    {IDC_STATIC, DlgItemKind::Label, L"仅允许从以下IP登录（不填则不限制）：", 10, 102, 160, 8},
    {Dlg::IDC_EDIT_IP1, DlgItemKind::Edit, L"", 10, 114, 75, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Dlg::IDC_EDIT_IP1 + 1, DlgItemKind::Edit, L"", 90, 114, 75, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Dlg::IDC_EDIT_IP1 + 2, DlgItemKind::Edit, L"", 10, 132, 75, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Dlg::IDC_EDIT_IP1 + 3, DlgItemKind::Edit, L"", 90, 132, 75, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Dlg::IDC_EDIT_IP1 + 4, DlgItemKind::Edit, L"", 10, 150, 75, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"监控范围（有监控权限时有效，起止均为0表示全部）：", 10, 170, 250, 8},
    {Dlg::IDC_EDIT_MONITOR_START, DlgItemKind::Edit, L"", 10, 182, 60, 14, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"至", 76, 185, 10, 8},
    {Dlg::IDC_EDIT_MONITOR_END, DlgItemKind::Edit, L"", 90, 182, 60, 14, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {IDOK, DlgItemKind::PushButton, L"确定", 220, 192, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDCANCEL, DlgItemKind::PushButton, L"取消", 277, 192, 50, 14, WS_TABSTOP},
}};
// Registers the template during static initialization, so that the constructor's IDD can be
// resolved when the dialog opens.
const bool kManagerRegistered = ui::RegisterDialogTemplate(kManagerTemplate);

CString GbkText(const Json::Value& object, const char* key)
{
    return CString(jsonread::TextOr(object, key).c_str());
}

CString IntText(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

}  // namespace

CDlgAccountettingsManagement_Add::CDlgAccountettingsManagement_Add(CWnd* parent)
    : CDialog(IDD, parent), m_awaited(*this)
{
}

void CDlgAccountettingsManagement_Add::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Binds m_listRights to its control. This runs inside the base OnInitDialog, so the list may
    // be used only after that call.
    DDX_Control(pDX, IDC_LIST_RIGHTS, m_listRights);
}

BOOL CDlgAccountettingsManagement_Add::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_listRights.SetCheckStyle(BS_AUTOCHECKBOX);
    // Defaults for a new administrator; in modify mode FillFromDetail replaces them with the
    // stored range.
    SetDlgItemText(IDC_EDIT_MONITOR_START, L"0");
    SetDlgItemText(IDC_EDIT_MONITOR_END, L"0");
    if (m_nMode == kModifyMode)
        FillFromDetail();
    else
        CheckDlgButton(IDC_CHECK_MULTI_LOGIN, BST_CHECKED);

    // Must follow FillFromDetail, which sets m_strGroupName in modify mode; for a new
    // administrator the page set it before opening. The box is disabled because the group is fixed
    // here and only shown.
    auto* group = static_cast<CComboBox*>(GetDlgItem(IDC_COMBO_GROUP));
    group->ResetContent();
    group->AddString(m_strGroupName);
    group->SetCurSel(0);
    group->EnableWindow(FALSE);

    // Registered before the query goes, so its answer finds the dialog.
    if (CViewData* viewData = TheViewData())
        m_notify.Join(viewData->m_pDlgManagerAdd);
    AskRights();
    return TRUE;
}

void CDlgAccountettingsManagement_Add::OnDestroy()
{
    // Leaves before the window goes, so no later answer is directed at a destroyed dialog.
    m_notify.Leave();
    CDialog::OnDestroy();
}

void CDlgAccountettingsManagement_Add::FillFromDetail()
{
    const Json::Value& detail = m_detail;
    SetWindowText(TitleNaming(L"修改", GbkText(detail, "account")));
    SetDlgItemText(IDC_EDIT_ACCOUNT, GbkText(detail, "account"));
    GetDlgItem(IDC_EDIT_ACCOUNT)->EnableWindow(FALSE);
    // A password that does not decipher is not shown: its cipher text would go back
    // enciphered again as the new password.
    const std::optional<std::string> password = DecipherText(jsonread::TextOr(detail, "pwd").c_str());
    // Remembered so that OnOK can explain the empty box: the stored password could not be read,
    // which is not the same as nobody having typed one.
    m_bStoredPasswordUnreadable = !password;
    SetDlgItemText(IDC_EDIT_PASSWORD, CString(password.value_or("").c_str()));
    SetDlgItemText(IDC_EDIT_NAME, GbkText(detail, "accountName"));
    m_strGroupName = GbkText(detail, "groupName");

    // The stored addresses in order, empty pieces skipped; the dialog has room for five, the
    // others are kept aside and go back with the edited ones.
    m_strStoredIps = GbkText(detail, "ips");
    const CString& ips = m_strStoredIps;
    int shown = 0;
    // Splits at commas. "a,,b" has length 4: start 0 gives "a", start 2 gives an empty piece,
    // start 3 gives "b", and start 5 ends the loop. With seven addresses the first five fill the
    // boxes and the last two are joined into m_strHiddenAddresses.
    for (int start = 0; start <= ips.GetLength();) {
        int end = ips.Find(L',', start);
        if (end < 0)
            end = ips.GetLength();
        const CString piece = ips.Mid(start, end - start);
        if (!piece.IsEmpty() && shown < kAddressCount)
            SetDlgItemText(IDC_EDIT_IP1 + shown++, piece);
        else if (!piece.IsEmpty())
            m_strHiddenAddresses += (m_strHiddenAddresses.IsEmpty() ? L"" : L",") + piece;
        start = end + 1;
    }
    // Read back from the boxes, not taken from the pieces, so that AddressesToSend later compares
    // box text with box text.
    for (int i = 0; i < kAddressCount; ++i)
        m_shownAddresses[i] = ItemText(IDC_EDIT_IP1 + i);
    std::string grant;
    // Stays unset when the detail holds no readable rights; RightsToSend then builds the list from
    // the checks.
    if (jsonread::ReadText(detail, "rights", grant))
        m_storedRights = CString(grant.c_str());
    SetDlgItemText(IDC_EDIT_MONITOR_START, IntText(jsonread::IntOr(detail, "startMonitorRange")));
    SetDlgItemText(IDC_EDIT_MONITOR_END, IntText(jsonread::IntOr(detail, "endMonitorRange")));
    // The stored number is kept beside the check state because the box reduces it to on or off. A
    // stored 2 shows as checked and still goes back as 2 if the box is left alone.
    m_nStoredMultiLogin = jsonread::IntOr(detail, "multiLoginBool");
    CheckDlgButton(IDC_CHECK_MULTI_LOGIN, m_nStoredMultiLogin ? BST_CHECKED : BST_UNCHECKED);
    m_nShownMultiLogin = IsDlgButtonChecked(IDC_CHECK_MULTI_LOGIN);
    // Tells the three ToSend methods that stored values exist to fall back on. It stays false for
    // a new administrator, whose values are then built from the controls.
    m_bFilled = true;
}

BOOL CDlgAccountettingsManagement_Add::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (wParam != REQ_USER_QUERY_RIGHTS)
        return CDialog::OnCommand(wParam, lParam);
    OnRightsAnswer(lParam);
    return TRUE;
}

// Called on opening and again when the rights in the session were replaced before they could be
// copied. A new administrator is asked about with user id 0, as the page sets it.
void CDlgAccountettingsManagement_Add::AskRights()
{
    CViewData* viewData = TheViewData();
    if (!viewData)
        return;
    m_awaited.Await(viewData->RequestQueryRights(m_nUserId));
    // The list is cleared and shows the loading text only if a request is really outstanding;
    // otherwise no answer would come to remove that text.
    if (m_awaited.Awaits(REQ_USER_QUERY_RIGHTS)) {
        m_listRights.ResetContent();
        m_listRights.SetEmptyText(LoadingText());
    }
}

void CDlgAccountettingsManagement_Add::OnRightsAnswer(LPARAM lParam)
{
    // Owns the result from here on, so it is freed even when the answer turns out not to be this
    // dialog's.
    std::unique_ptr<RequestResult> result(reinterpret_cast<RequestResult*>(lParam));
    // Only this dialog's own question: the rights asked by a dialog closed before they came
    // are another administrator's, and OK would hand them over as this one's.
    const RequestTicket answer = m_awaited.Take(REQ_USER_QUERY_RIGHTS);
    CViewData* viewData = TheViewData();
    if (!answer || !viewData)
        return;
    m_listRights.SetEmptyText(nullptr);
    if (TellFailure(*this, result.get())) {
        // From now on RightsRefusal blocks OK: an empty list would otherwise be sent as no rights
        // at all.
        m_rights = E_Rights::Failed;
        return;
    }
    const std::optional<Json::Value> rights = CopySessionAnswer(*viewData, &SessionData::m_userRights, answer);
    if (!rights)
        return AskRights();  // another answer replaced the rights before this one was shown
    ShowRights(*rights);
    // The snapshot has to be taken after ShowRights and before the person can click, since
    // RightsToSend treats any difference from it as an edit.
    m_shownRights = CheckStates();
    m_rights = E_Rights::Shown;
}

// Returns the reason why OK must wait, or nullptr once the rights are shown. Both other states
// refuse, because the checks in the list do not yet reflect the administrator's rights.
const wchar_t* CDlgAccountettingsManagement_Add::RightsRefusal() const
{
    switch (m_rights) {
    case E_Rights::Awaited:
        return L"权限列表尚未取得，请稍候再确定。";
    case E_Rights::Failed:
        return L"未能取得权限列表，不能保存，以免清除已有的权限。请关闭后重试。";
    case E_Rights::Shown:
        break;
    }
    return nullptr;
}

void CDlgAccountettingsManagement_Add::ShowRights(const Json::Value& rights)
{
    m_listRights.ResetContent();
    for (const Json::Value& right : jsonread::Elements(rights)) {
        // Entries without a "checked" member are left out of the list, so they can be neither
        // granted nor sent from here.
        if (!jsonread::Has(right, "checked"))
            continue;
        const int index = m_listRights.AddString(GbkText(right, "name"));
        const Json::Value& checked = jsonread::Member(right, "checked");
        // Only a JSON true checks the entry; a number or text in "checked" leaves it unchecked.
        m_listRights.SetCheck(index, checked.isBool() && checked.asBool() ? BST_CHECKED : BST_UNCHECKED);
        // The id is stored under the index AddString returned, so it stays with its entry whatever
        // the order of the list. JoinedRights reads it back from there.
        m_listRights.SetItemData(index, DWORD_PTR(jsonread::IntOr(right, "id")));
    }
}

CString CDlgAccountettingsManagement_Add::ItemText(int id) const
{
    CString text;
    GetDlgItemText(id, text);
    return text;
}

bool CDlgAccountettingsManagement_Add::Refuse(const wchar_t* text)
{
    MessageBox(text, L"提示", MB_OK);
    return false;
}

// Empty boxes leave no gap: with only the first and third filled, the result is "a,c".
CString CDlgAccountettingsManagement_Add::JoinedAddresses() const
{
    CString joined;
    for (int i = 0; i < kAddressCount; ++i) {
        const CString address = ItemText(IDC_EDIT_IP1 + i);
        if (address.IsEmpty())
            continue;
        if (!joined.IsEmpty())
            joined += L",";
        joined += address;
    }
    return joined;
}

// One state per entry in list order, so two results can be compared as a whole to find out whether
// any check changed.
std::vector<int> CDlgAccountettingsManagement_Add::CheckStates() const
{
    std::vector<int> states;
    for (int i = 0; i < m_listRights.GetCount(); ++i)
        states.push_back(m_listRights.GetCheck(i));
    return states;
}

// Untouched boxes send the stored text unchanged, including any empty pieces. After an edit the
// boxes are joined and the hidden addresses appended: with six stored and the second box cleared,
// four shown ones and the sixth go back. If all the boxes are cleared, the hidden ones are still
// sent.
CString CDlgAccountettingsManagement_Add::AddressesToSend() const
{
    bool changed = !m_bFilled;
    for (int i = 0; i < kAddressCount; ++i)
        changed = changed || ItemText(IDC_EDIT_IP1 + i) != m_shownAddresses[i];
    if (!changed)
        return m_strStoredIps;
    CString joined = JoinedAddresses();
    if (!m_strHiddenAddresses.IsEmpty())
        joined += (joined.IsEmpty() ? L"" : L",") + m_strHiddenAddresses;
    return joined;
}

// A grant of every right ("*") covers rights added later too; re-sent as today's list it
// would not, so it goes back as stored unless a check changed.
CString CDlgAccountettingsManagement_Add::RightsToSend() const
{
    if (m_bFilled && m_storedRights && CheckStates() == m_shownRights)
        return *m_storedRights;
    // Reached for a new administrator, for a detail without readable rights, or after a check was
    // changed.
    return JoinedRights();
}

int CDlgAccountettingsManagement_Add::MultiLoginToSend() const
{
    const UINT checked = IsDlgButtonChecked(IDC_CHECK_MULTI_LOGIN);
    // Compares with the state the box showed, not with the stored number, so switching it off and
    // on again counts as unchanged.
    if (m_bFilled && checked == m_nShownMultiLogin)
        return m_nStoredMultiLogin;
    return checked != BST_UNCHECKED ? 1 : 0;
}

// Gives the checked ids separated by commas: entries with ids 3, 5 and 8, of which 3 and 8 are
// checked, give "3,8". No checks give an empty text.
CString CDlgAccountettingsManagement_Add::JoinedRights() const
{
    CString joined;
    for (int i = 0; i < m_listRights.GetCount(); ++i) {
        if (m_listRights.GetCheck(i) != BST_CHECKED)
            continue;
        if (!joined.IsEmpty())
            joined += L",";
        joined.AppendFormat(L"%d", int(m_listRights.GetItemData(i)));
    }
    return joined;
}

void CDlgAccountettingsManagement_Add::OnOK()
{
    // Comes before the field checks, because no correction of the fields helps while the rights
    // are missing. Each refusal returns without ending the dialog, so what was typed stays.
    if (const wchar_t* refusal = RightsRefusal())
        return void(Refuse(refusal));
    const CString account = ItemText(IDC_EDIT_ACCOUNT);
    if (account.IsEmpty())
        return void(Refuse(L"管理员不能为空。"));
    const CString password = ItemText(IDC_EDIT_PASSWORD);
    if (password.IsEmpty())
        return void(Refuse(m_bStoredPasswordUnreadable ? UnreadablePasswordText() : L"密码不能为空。"));
    // The password never leaves in plain text: without a cipher text nothing is sent. The box
    // keeps what was typed, so a second OK does not encipher the cipher text again.
    const std::optional<std::string> cipher = EncryptText(codepage::WideToGbk(password.str()).c_str());
    if (!cipher)
        return void(Refuse(PasswordCipherFailureText()));
    const CString name = ItemText(IDC_EDIT_NAME);
    if (name.IsEmpty())
        return void(Refuse(L"名称不能为空。"));
    // Only emptiness is checked here; the range goes to the parent as text, and ES_NUMBER in the
    // template limits typing to digits.
    const CString start = ItemText(IDC_EDIT_MONITOR_START);
    if (start.IsEmpty())
        return void(Refuse(L"请输入一个整数"));
    const CString end = ItemText(IDC_EDIT_MONITOR_END);
    if (end.IsEmpty())
        return void(Refuse(L"请输入一个整数"));

    // The parent's fields are written only after every check has passed, so a refused OK leaves
    // them as they were. The page reads them as soon as DoModal returns IDOK, which is why this
    // has to come before EndDialog.
    if (m_pParent) {
        m_pParent->m_strAccount = account;
        m_pParent->m_strPwd = CString(cipher->c_str());
        m_pParent->m_strAccountName = name;
        m_pParent->m_strIps = AddressesToSend();
        m_pParent->m_strRights = RightsToSend();
        m_pParent->m_strStartMonitorRange = start;
        m_pParent->m_strEndMonitorRange = end;
        m_pParent->m_nMultiLogin = MultiLoginToSend();
    }
    EndDialog(IDOK);
}
