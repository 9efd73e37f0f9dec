/*
 * Builds the group dialog from a template in code, fills it on opening and turns its controls into
 * one add or modify request. The quota fields start hidden; OnInitDialog shows them only when the
 * group concerned is of level 2, and QuotaToSend later reads them only if they are visible. In
 * modify mode FillFromDetail keeps both the stored quota and the texts its fields ended up
 * showing, so that OK can tell an edited field from an untouched one. Mode, ids, parent and detail
 * must be set before DoModal, because opening reads them.
 */
#include "pages/admin/DlgAddGroup.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "api/ViewData.h"
#include "codepage.h"
#include "pages/DialogTitle.h"
#include "pages/admin/HostLinks.h"
#include "shell/DesklorApp.h"

namespace {

const DlgTemplate kGroupTemplate = {CDlgAddGroup::IDD, L"添加组", 270, 153, L"MS Shell Dlg", 9, DS_MODALFRAME, {
    {IDC_STATIC, DlgItemKind::Label, L"名称：", 15, 17, 35, 8},
    {CDlgAddGroup::IDC_EDIT_NAME, DlgItemKind::Edit, L"", 55, 15, 200, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"备注：", 15, 37, 35, 8},
    {CDlgAddGroup::IDC_EDIT_REMARK, DlgItemKind::Edit, L"", 55, 35, 200, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"隶属：", 15, 57, 35, 8},
    {CDlgAddGroup::IDC_COMBO_PARENT, DlgItemKind::ComboBox, L"", 55, 55, 200, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {CDlgAddGroup::IDC_LABEL_COUNT, DlgItemKind::Label, L"允许子账号数量:", 15, 80, 65, 8, DLG_ITEM_HIDDEN},
    {CDlgAddGroup::IDC_EDIT_COUNT, DlgItemKind::Edit, L"", 85, 78, 60, 14,
     ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | DLG_ITEM_HIDDEN},
    {CDlgAddGroup::IDC_LABEL_RANGE, DlgItemKind::Label, L"范围:", 15, 102, 30, 8, DLG_ITEM_HIDDEN},
    {CDlgAddGroup::IDC_EDIT_RANGE_START, DlgItemKind::Edit, L"", 55, 100, 80, 14,
     ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | DLG_ITEM_HIDDEN},
    {CDlgAddGroup::IDC_LABEL_TO, DlgItemKind::Label, L"到", 142, 102, 12, 8, DLG_ITEM_HIDDEN},
    {CDlgAddGroup::IDC_EDIT_RANGE_END, DlgItemKind::Edit, L"", 158, 100, 80, 14,
     ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | DLG_ITEM_HIDDEN},
    {IDOK, DlgItemKind::PushButton, L"确定", 140, 128, 55, 16, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDCANCEL, DlgItemKind::PushButton, L"取消", 200, 128, 55, 16, WS_TABSTOP},
}};
// Registered during static initialization, so the template is known before a dialog with this IDD
// is created. It must stay below kGroupTemplate: objects of one source file are initialized in the
// order they are written.
const bool kGroupRegistered = ui::RegisterDialogTemplate(kGroupTemplate);

const int kQuotaControls[] = {CDlgAddGroup::IDC_LABEL_COUNT, CDlgAddGroup::IDC_EDIT_COUNT, CDlgAddGroup::IDC_LABEL_RANGE,
                              CDlgAddGroup::IDC_EDIT_RANGE_START, CDlgAddGroup::IDC_LABEL_TO,
                              CDlgAddGroup::IDC_EDIT_RANGE_END};

// The quota edits in the order the stored quota fills them: count, range start, range end.
const int kQuotaEdits[] = {CDlgAddGroup::IDC_EDIT_COUNT, CDlgAddGroup::IDC_EDIT_RANGE_START,
                           CDlgAddGroup::IDC_EDIT_RANGE_END};

// Sub-account quotas belong to groups of level 2: a new group under a level-1 group, or a
// level-2 group being changed.
constexpr int kQuotaLevel = 2;

// "groupId" and "subAccountNum" may come as any integral JSON number within the int range
// (jsoncpp's isInt also accepts an unsigned or a real of integral value); anything else is 0.
int IntegralMember(const Json::Value& object, const char* key)
{
    const Json::Value& value = jsonread::Member(object, key);
    return value.isInt() ? value.asInt() : 0;
}

}  // namespace

CDlgAddGroup::CDlgAddGroup(CWnd* parent) : CDialog(IDD, parent)
{
    // Count and start both drive the end. The end has no handler of its own, so a value typed
    // there stands until count or start changes again.
    OnControl(EN_CHANGE, IDC_EDIT_COUNT, [this] { OnRangeChange(); });
    OnControl(EN_CHANGE, IDC_EDIT_RANGE_START, [this] { OnRangeChange(); });
}

void CDlgAddGroup::SetParentGroup(int parentId, CString parentName)
{
    m_nParentGroupId = parentId;
    m_strParentGroupName = parentName;
}

void CDlgAddGroup::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COMBO_PARENT, m_cbParent);
}

BOOL CDlgAddGroup::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pViewData = TheViewData();
    // Without the view data nothing is filled, and OnOK then does nothing either.
    if (!m_pViewData)
        return TRUE;
    int groupId = 0;
    int level = 0;
    // A new group lies one level below the selected one, so a selected level of 1 makes it a
    // level-2 group; a changed group is judged by its own level. If the page host is missing, the
    // fields stay hidden.
    if (m_bModify ? m_nGroupLevel == kQuotaLevel : PageHostSelection(groupId, level) && level == kQuotaLevel - 1)
        ShowQuotaFields();
    m_cbParent.ResetContent();
    // The parent is the single entry of a disabled box and serves for reading only; adding sends
    // m_nParentGroupId, not the box's content.
    m_cbParent.AddString(m_strParentGroupName);
    m_cbParent.SetCurSel(0);
    m_cbParent.EnableWindow(FALSE);
    // Must follow ShowQuotaFields, whose zeros would otherwise replace the stored quota.
    if (m_bModify)
        FillFromDetail();
    return TRUE;
}

void CDlgAddGroup::ShowQuotaFields()
{
    for (int id : kQuotaControls)
        GetDlgItem(id)->ShowWindow(SW_SHOW);
    SetDlgItemInt(IDC_EDIT_COUNT, 0, TRUE);
    SetDlgItemInt(IDC_EDIT_RANGE_START, 0, TRUE);
    SetDlgItemInt(IDC_EDIT_RANGE_END, 0, TRUE);
}

bool CDlgAddGroup::QuotaShown() const
{
    // IsWindowVisible also needs the dialog itself to be visible. During OnInitDialog this would
    // still give false, even for a quota field just shown.
    return GetDlgItem(IDC_EDIT_COUNT)->IsWindowVisible() != FALSE;
}

int CDlgAddGroup::SignedItem(int id) const
{
    // An empty text or a number beyond the int range comes back as 0, just like a typed 0.
    return static_cast<int>(GetDlgItemInt(id, nullptr, TRUE));
}

void CDlgAddGroup::FillFromDetail()
{
    const Json::Value& detail = m_detail;
    const std::string name = jsonread::TextOr(detail, "groupName");
    const std::string remark = jsonread::TextOr(detail, "remark");
    const std::string range = jsonread::TextOr(detail, "subaccountRange");
    const int count = IntegralMember(detail, "subAccountNum");
    SetWindowText(TitleNaming(L"修改组", CString(name.c_str())));
    // A detail of another group fills nothing.
    if (IntegralMember(detail, "groupId") != m_nGroupId)
        return;
    SetDlgItemText(IDC_EDIT_NAME, CString(name.c_str()));
    SetDlgItemText(IDC_EDIT_REMARK, CString(remark.c_str()));
    int start = 0;
    int end = 0;
    // "100,199" gives 100 and 199; "100" alone keeps the start and leaves the end at 0; an empty
    // text leaves both 0.
    if (std::sscanf(range.c_str(), "%d,%d", &start, &end) < 2)
        end = 0;
    // The count first: its change notification recomputes the end, which the stored
    // range then overwrites.
    SetDlgItemInt(IDC_EDIT_COUNT, UINT(count), TRUE);
    SetDlgItemInt(IDC_EDIT_RANGE_START, UINT(start), TRUE);
    // Writing the start recomputes the end as well, so the end comes last: with count 10 and the
    // range "100,150" the start sets it to 109, and this line restores 150.
    SetDlgItemInt(IDC_EDIT_RANGE_END, UINT(end), TRUE);
    m_nStoredCount = count;
    m_strStoredRange = range;
    // Read back from the controls, so QuotaToSend later compares texts of the same form.
    for (size_t n = 0; n < std::size(m_shownQuota); ++n)
        m_shownQuota[n] = ItemText(kQuotaEdits[n]);
}

CString CDlgAddGroup::ItemText(int id) const
{
    CString text;
    GetDlgItemText(id, text);
    return text;
}

void CDlgAddGroup::QuotaToSend(int& subAccountNum, std::string& subaccountRange) const
{
    // Begins with the stored quota, so a hidden or untouched one returns exactly as it came. For a
    // new group that is 0 and an empty range.
    subAccountNum = m_nStoredCount;
    subaccountRange = m_strStoredRange;
    if (!QuotaShown())
        return;
    // A new group has no stored texts to compare with, so its visible fields are always read; left
    // alone they give 0 and "0,0".
    bool changed = !m_bModify;
    for (size_t n = 0; n < std::size(m_shownQuota); ++n)
        changed = changed || ItemText(kQuotaEdits[n]) != m_shownQuota[n];
    if (!changed)
        return;
    subAccountNum = SignedItem(IDC_EDIT_COUNT);
    subaccountRange = std::to_string(SignedItem(IDC_EDIT_RANGE_START)) + "," + std::to_string(SignedItem(IDC_EDIT_RANGE_END));
}

void CDlgAddGroup::OnRangeChange()
{
    const int count = SignedItem(IDC_EDIT_COUNT);
    const int start = SignedItem(IDC_EDIT_RANGE_START);
    // The range includes both ends: start 1000 and count 50 give 1049. The sum is taken in 64 bits
    // because start plus count can pass the int range; the result is then held between start and
    // INT_MAX, so a count of 0 gives the start itself.
    const long long last = static_cast<long long>(start) + count - 1;
    SetDlgItemInt(IDC_EDIT_RANGE_END, UINT(static_cast<int>(std::max<long long>(start, std::min<long long>(last, INT_MAX)))), TRUE);
}

void CDlgAddGroup::OnOK()
{
    if (!m_pViewData)
        return;
    CString remark, name;
    GetDlgItemText(IDC_EDIT_REMARK, remark);
    GetDlgItemText(IDC_EDIT_NAME, name);
    if (name.IsEmpty()) {
        MessageBox(L"组名不能为空", L"提示", MB_OK);
        return;
    }
    const std::string groupName = codepage::WideToGbk(name.str());
    const std::string groupRemark = codepage::WideToGbk(remark.str());
    int subAccountNum = 0;
    std::string subaccountRange;
    QuotaToSend(subAccountNum, subaccountRange);
    if (m_bModify)
        m_pViewData->RequestModifyGroup(m_nGroupId, groupName, groupRemark, subAccountNum, subaccountRange);
    else
        m_pViewData->RequestAddGroup(m_nParentGroupId, groupName, groupRemark, subAccountNum, subaccountRange);
    // Closes once the request is handed over, without waiting for its answer.
    EndDialog(IDOK);
}
