/*
 * Runs the add and modify dialog of a sub-account: it fills the group and master account combos,
 * checks the input on OK and writes the accepted values into m_pParent. The opener sets mode,
 * group, m_pParent and, for a change, m_detail before the dialog opens, because OnInitDialog uses
 * them at once. The master account list arrives later through OnCommand, so OnOK can run before it
 * is there and has to check for that. Both combos keep the record id as item data, and that id,
 * not the text, is what OK hands over.
 */
#include "DlgAccountSettingsSub3_Add.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "api/ViewData.h"
#include "codepage.h"
#include "pages/DialogTitle.h"
#include "pages/account/AccountInput.h"
#include "shell/DesklorApp.h"
#include "shell/PasswordCipher.h"

namespace {

using D = CDlgAccountSettingsSub3_Add;

const DlgTemplate kTemplate = {D::IDD, L"添加子账号", 194, 209, L"MS Shell Dlg", 9, DS_MODALFRAME, {
    {IDC_STATIC, DlgItemKind::Label, L"子账号：", 12, 12, 60, 8},
    {D::IDC_EDIT_ACCOUNT, DlgItemKind::Edit, L"", 76, 10, 104, 14, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"密   码：", 12, 32, 60, 8},
    {D::IDC_EDIT_PWD, DlgItemKind::Edit, L"", 76, 30, 104, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"名   称：", 12, 52, 60, 8},
    {D::IDC_EDIT_NAME, DlgItemKind::Edit, L"", 76, 50, 104, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"组   别：", 12, 72, 60, 8},
    {D::IDC_COMBO_GROUP, DlgItemKind::ComboBox, L"", 76, 70, 104, 100, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"主账号：", 12, 92, 60, 8},
    {D::IDC_COMBO_PRI_ACCOUNT, DlgItemKind::ComboBox, L"", 76, 90, 104, 100, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"MAC限定（可不填）：", 12, 110, 62, 18},
    {D::IDC_EDIT_MAC, DlgItemKind::Edit, L"", 76, 110, 104, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"备   注：", 12, 134, 60, 8},
    {D::IDC_EDIT_REMARK, DlgItemKind::Edit, L"", 76, 132, 104, 22, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {D::IDC_CHECK_HIDE_FEES, DlgItemKind::CheckBox, L"结算单不显示手续费", 76, 160, 104, 10, WS_TABSTOP},
    {IDOK, DlgItemKind::PushButton, L"确定", 64, 184, 55, 16, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDCANCEL, DlgItemKind::PushButton, L"取消", 125, 184, 55, 16, WS_TABSTOP},
}};
// Registers the template during static initialisation, so it is known under its IDD before a
// dialog is constructed.
const bool kRegistered = ui::RegisterDialogTemplate(kTemplate);

CString WideOf(const std::string& gbk)
{
    return CString(codepage::GbkToWide(gbk).c_str());
}

// The sub-account number: a decimal number that fits a 32-bit signed integer. The edit takes
// digits only, so leading blanks and signs never occur; anything longer is refused rather
// than cut or wrapped into another account's number.
bool ReadAccountNumber(const CString& text, int& number)
{
    const std::string digits = codepage::WideToGbk(text.str());
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // strtoll sets errno on overflow but leaves it alone on success, so a stale ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    const long long value = std::strtoll(digits.c_str(), nullptr, 10);
    // Two limits are needed: a text too long for 64 bits reports ERANGE, while 2147483648 converts
    // without error and is caught only by the comparison. 2147483647 is still accepted.
    if (errno == ERANGE || value > 2147483647LL)
        return false;
    number = int(value);
    return true;
}

}  // namespace

CDlgAccountSettingsSub3_Add::CDlgAccountSettingsSub3_Add(CWnd* parent) : CDialog(IDD, parent) {}

void CDlgAccountSettingsSub3_Add::SetGroup(int id, CString name)
{
    m_nGroupId = id;
    m_strGroupName = name;
}

void CDlgAccountSettingsSub3_Add::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COMBO_GROUP, m_comboGroup);
    DDX_Control(pDX, IDC_COMBO_PRI_ACCOUNT, m_comboPriAccount);
}

BOOL CDlgAccountSettingsSub3_Add::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The base call comes first because it runs DoDataExchange, which binds the combos used from
    // here on.
    m_pViewData = TheViewData();
    if (m_pViewData) {
        // Registered before the query goes, so its answer finds the dialog.
        m_notify.Join(m_pViewData->m_pDlgSubAccountAdd);
        m_priAccounts.Ask(*m_pViewData, m_nGroupId);
    }
    if (m_nMode == kModeModify) {
        SetUpModify();
    } else {
        // A new sub-account belongs to the group the page stands on, so the combo holds that one
        // chosen entry and is locked; OnOK still reads its item data.
        FillGroupCombo({});
        m_comboGroup.EnableWindow(FALSE);
    }
    return TRUE;
}

void CDlgAccountSettingsSub3_Add::OnDestroy()
{
    // Ends the registration made in OnInitDialog while the window still exists, so no later answer
    // is sent to a destroyed dialog.
    m_notify.Leave();
    CDialog::OnDestroy();
}

// With no choices, the one entry is the page's group.
void CDlgAccountSettingsSub3_Add::FillGroupCombo(const std::vector<std::pair<CString, int>>& groups)
{
    m_comboGroup.ResetContent();
    if (groups.empty()) {
        m_comboGroup.InsertString(0, m_strGroupName);
        m_comboGroup.SetItemData(0, DWORD_PTR(m_nGroupId));
        m_comboGroup.SetCurSel(0);
        return;
    }
    for (size_t n = 0; n < groups.size(); ++n) {
        m_comboGroup.InsertString(int(n), groups[n].first);
        m_comboGroup.SetItemData(int(n), DWORD_PTR(groups[n].second));
        // Text and id must both match. If no entry does, nothing is chosen here, and in modify
        // mode SelectOwnGroup makes the final choice.
        if (groups[n].first == m_strGroupName && groups[n].second == m_nGroupId)
            m_comboGroup.SetCurSel(int(n));
    }
}

// The order matters: FillGroupCombo empties the combo, ShowDetail reads the sub-account's own
// group from the detail, and only then can SelectOwnGroup find or append it. The account number is
// locked because it names the record being changed, though OnOK still reads it from the edit.
void CDlgAccountSettingsSub3_Add::SetUpModify()
{
    GetDlgItem(IDC_EDIT_ACCOUNT)->EnableWindow(FALSE);
    FillGroupCombo(m_pViewData ? SelectedGroupWithSiblings(*m_pViewData) : std::vector<std::pair<CString, int>>());
    ShowDetail();
    SelectOwnGroup();
}

void CDlgAccountSettingsSub3_Add::SelectOwnGroup()
{
    // With the group unknown, the choice made by FillGroupCombo stands.
    if (m_nOwnGroupId < 0)
        return;
    for (int n = 0; n < m_comboGroup.GetCount(); ++n)
        if (int(m_comboGroup.GetItemData(n)) == m_nOwnGroupId)
            return void(m_comboGroup.SetCurSel(n));
    // The count is also the index behind the last entry: with three groups in the combo, the own
    // group is inserted at index 3 and chosen there.
    const int added = m_comboGroup.GetCount();
    m_comboGroup.InsertString(added, m_strOwnGroupName);
    m_comboGroup.SetItemData(added, DWORD_PTR(m_nOwnGroupId));
    m_comboGroup.SetCurSel(added);
}

void CDlgAccountSettingsSub3_Add::ShowDetail()
{
    const Json::Value& detail = m_detail;
    int account = 0;
    CString accountText;
    // Without an account number in the detail the text stays empty rather than showing 0, and OnOK
    // then refuses the empty field.
    if (jsonread::ReadInt(detail, "account", account))
        accountText.Format(L"%d", account);
    SetWindowText(TitleNaming(L"修改子账号", accountText));
    SetDlgItemText(IDC_EDIT_ACCOUNT, accountText);
    // A password that does not decipher is not shown: its cipher text would go back
    // enciphered again as the new password.
    const std::optional<std::string> password = DecipherText(jsonread::TextOr(detail, "pwd").c_str());
    // OnOK uses this to explain an empty password field: the person is told that the stored one is
    // unreadable, not merely that one is missing.
    m_bStoredPasswordUnreadable = !password;
    SetDlgItemText(IDC_EDIT_PWD, WideOf(password.value_or("")));
    jsonread::ReadInt(detail, "groupId", m_nOwnGroupId);
    m_strOwnGroupName = WideOf(jsonread::TextOr(detail, "groupName"));
    jsonread::ReadInt(detail, "priAccountId", m_nOwnPriAccountId);
    std::string priAccount;
    // The name set before opening is replaced only when the detail brings one; FillPriAccounts
    // falls back on this text when the id is unknown.
    if (jsonread::ReadText(detail, "priAccount", priAccount))
        m_strPriAccount = WideOf(priAccount);
    SetDlgItemText(IDC_EDIT_NAME, WideOf(jsonread::TextOr(detail, "name")));
    SetDlgItemText(IDC_EDIT_MAC, WideOf(jsonread::TextOr(detail, "macAddr")));
    SetDlgItemText(IDC_EDIT_REMARK, WideOf(jsonread::TextOr(detail, "remark")));
    // The box means the opposite of the field: isShowFees 0 checks "结算单不显示手续费", and 1 or a missing
    // field leaves it unchecked. OnOK turns it back the same way.
    CheckDlgButton(IDC_CHECK_HIDE_FEES, jsonread::IntOr(detail, "isShowFees", 1) == 0 ? BST_CHECKED : BST_UNCHECKED);
}

BOOL CDlgAccountSettingsSub3_Add::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Answers to queries come in as commands whose wParam is the request code; everything else,
    // including the buttons, goes to the base class.
    if (wParam != REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS)
        return CDialog::OnCommand(wParam, lParam);
    // Only the answer to this dialog's own question names the master accounts of its group.
    if (const std::optional<Json::Value> list = m_priAccounts.TakeList(m_pViewData, lParam))
        FillPriAccounts(*list);
    else if (KeepsOwnPriAccount())
        ShowOwnPriAccountOnly();
    return FALSE;
}

// All three conditions count: a new sub-account has no master account to keep, an unknown id could
// not be sent, and while the query has not failed its list may still come. OnCommand and OnOK both
// ask here, so the entry shown and the permission to save go together.
bool CDlgAccountSettingsSub3_Add::KeepsOwnPriAccount() const
{
    return m_nMode == kModeModify && m_nOwnPriAccountId >= 0 && m_priAccounts.Failed();
}

void CDlgAccountSettingsSub3_Add::ShowOwnPriAccountOnly()
{
    m_comboPriAccount.ResetContent();
    m_comboPriAccount.InsertString(0, m_strPriAccount);
    m_comboPriAccount.SetItemData(0, DWORD_PTR(m_nOwnPriAccountId));
    m_comboPriAccount.SetCurSel(0);
}

void CDlgAccountSettingsSub3_Add::FillPriAccounts(const Json::Value& list)
{
    // The combo is rebuilt from nothing, and position stays equal to the number of entries
    // inserted so far.
    m_comboPriAccount.ResetContent();
    int selected = -1;
    int position = 0;
    for (const Json::Value& entry : jsonread::Elements(list)) {
        const CString account = WideOf(jsonread::TextOr(entry, "account"));
        const int id = jsonread::IntOr(entry, "id");
        m_comboPriAccount.InsertString(position, account);
        m_comboPriAccount.SetItemData(position, DWORD_PTR(id));
        // The id decides when it is known; the account text is compared only without one, so a
        // name shared by two entries cannot outweigh a known id.
        if (m_nOwnPriAccountId >= 0 ? id == m_nOwnPriAccountId : account == m_strPriAccount)
            selected = position;
        ++position;
    }
    // The sub-account's own master account stays chosen even when the group no longer offers it.
    if (selected < 0 && m_nOwnPriAccountId >= 0) {
        // With three offered accounts and none of them the own one, it goes in at index 3,
        // selected becomes 3 and position 4.
        m_comboPriAccount.InsertString(position, m_strPriAccount);
        m_comboPriAccount.SetItemData(position, DWORD_PTR(m_nOwnPriAccountId));
        selected = position++;
    }
    // Without a match, selected is -1 and the first entry is chosen. An empty list leaves the
    // combo without a choice, which OnOK refuses.
    if (position > 0)
        m_comboPriAccount.SetCurSel(std::max(selected, 0));
}

// It returns nothing, so OnOK can tell and leave in one statement; the dialog stays open because
// EndDialog is not reached.
void CDlgAccountSettingsSub3_Add::Tell(const wchar_t* text)
{
    MessageBox(text, L"提示", MB_OK);
}

// The checks run in a fixed order and stop at the first failure, so the person sees one message at
// a time. Nothing is written to m_pParent until all have passed, which means a refused OK leaves
// its values as they were.
void CDlgAccountSettingsSub3_Add::OnOK()
{
    CString accountText;
    GetDlgItemText(IDC_EDIT_ACCOUNT, accountText);
    if (accountText.IsEmpty())
        return Tell(L"请填写账号。");
    int account = 0;
    if (!ReadAccountNumber(accountText, account))
        return Tell(L"子账号须为不超过2147483647的数字。");
    CString typedPwd;
    GetDlgItemText(IDC_EDIT_PWD, typedPwd);
    if (typedPwd.IsEmpty())
        return Tell(m_bStoredPasswordUnreadable ? UnreadablePasswordText() : L"请填写密码。");
    // The typed text was read above only to test for emptiness; what is handed over is the
    // enciphered form. An empty result ends OK with the dialog still open.
    const std::optional<CString> pwd = ReadEncipheredPassword(*this, IDC_EDIT_PWD);
    if (!pwd)
        return;
    CString name, macAddr, remark;
    GetDlgItemText(IDC_EDIT_NAME, name);
    // Without the list a new sub-account has no master account to trade through; a changed one
    // keeps its own.
    if (const wchar_t* why = m_priAccounts.WhyNoList(); why && !KeepsOwnPriAccount())
        return Tell(why);
    // GetCurSel gives -1 when nothing is chosen, and -1 must not reach GetItemData as an index.
    const int priSelected = m_comboPriAccount.GetCurSel();
    if (priSelected < 0)
        return Tell(L"请选择主账号！");
    GetDlgItemText(IDC_EDIT_MAC, macAddr);
    GetDlgItemText(IDC_EDIT_REMARK, remark);
    const int groupSelected = m_comboGroup.GetCurSel();
    if (groupSelected < 0)
        return Tell(L"请选择组别！");
    if (m_pParent) {
        m_pParent->m_strPwd = *pwd;
        m_pParent->m_strName = name;
        m_pParent->m_strMacAddr = macAddr;
        m_pParent->m_strRemark = remark;
        m_pParent->m_nAccount = account;
        m_pParent->m_nPriAccountId = int(m_comboPriAccount.GetItemData(priSelected));
        m_pParent->m_nIsShowFees = IsDlgButtonChecked(IDC_CHECK_HIDE_FEES) == BST_CHECKED ? 0 : 1;
        m_pParent->m_nGroupId = int(m_comboGroup.GetItemData(groupSelected));
    }
    EndDialog(IDOK);
}
