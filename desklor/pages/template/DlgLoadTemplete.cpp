#include "pages/template/DlgLoadTemplete.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "api/GbkText.h"
#include "api/ViewData.h"
#include "pages/admin/HostLinks.h"
#include "shell/DesklorApp.h"

namespace {

const DlgTemplate kLoadTemplate = {CDlgLoadTemplete::IDD, L"加载手续费率", 220, 95, L"MS Shell Dlg", 9, DS_MODALFRAME, {
    {CDlgLoadTemplete::IDC_LABEL_TEMPLATES, DlgItemKind::Label, L"可选手续费率模板:", 12, 12, 196, 8},
    {CDlgLoadTemplete::IDC_COMBO_TEMPLATES, DlgItemKind::ComboBox, L"", 12, 24, 196, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {CDlgLoadTemplete::IDC_LABEL_NOTE, DlgItemKind::Label, L"盘中修改费率模板,结算时才能生效。", 12, 46, 196, 8},
    {IDOK, DlgItemKind::PushButton, L"确定", 98, 70, 52, 16, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDCANCEL, DlgItemKind::PushButton, L"取消", 156, 70, 52, 16, WS_TABSTOP},
}};
const bool kLoadRegistered = ui::RegisterDialogTemplate(kLoadTemplate);

// One kind of template: the dialog's texts, the templates offered and the request that
// loads the chosen one onto the account.
struct T_LoadKind {
    const wchar_t* caption;
    const wchar_t* label;
    std::vector<IdNameGroup> CViewData::*templates;
    void (*send)(CViewData& view, int templateId, const CDlgLoadTemplete& dlg);
};
const T_LoadKind kLoadKinds[] = {
    {L"加载手续费率", L"可选手续费率模板:", &CViewData::m_feeTemplates,
     [](CViewData& view, int id, const CDlgLoadTemplete& dlg) { view.RequestLoadFee(id, dlg.m_nAccountId); }},
    {L"加载保证金率", L"可选保证金率模板:", &CViewData::m_marginTemplates,
     [](CViewData& view, int id, const CDlgLoadTemplete& dlg) { view.RequestLoadMargin(id, dlg.m_nAccountId); }},
    {L"加载汇率", L"可选汇率模板:", &CViewData::m_rateTemplates,
     [](CViewData& view, int id, const CDlgLoadTemplete& dlg) {
         view.RequestLoadRate(id, dlg.m_nAccountId, dlg.m_nAccountType);
     }},
};

const T_LoadKind* FindLoadKind(int kind)
{
    return kind >= 0 && kind < int(std::size(kLoadKinds)) ? &kLoadKinds[kind] : nullptr;
}

constexpr int kMasterAccount = 1;
// Item data of the entry that keeps the account's template as it is; template ids are above 0.
constexpr int kKeepCurrent = -1;

// The template of every group that bears `name` (the account lists show a template by its name
// only); none when no template, or templates of more than one id, bear it.
std::optional<IdName> TemplateNamed(const std::vector<IdNameGroup>& groups, const CString& name)
{
    std::optional<IdName> found;
    for (const IdNameGroup& group : groups)
        for (const IdName& item : group.items) {
            if (CString(item.name.c_str()) != name)
                continue;
            if (found && found->id != item.id)
                return std::nullopt;
            found = item;
        }
    return found;
}

}  // namespace

CDlgLoadTemplete::CDlgLoadTemplete(CWnd* parent) : CDialog(IDD, parent) {}

void CDlgLoadTemplete::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COMBO_TEMPLATES, m_comboTemplates);
}

// A sub-account's templates are those of the group above the selected node; a master
// account's those of the selected node itself.
int CDlgLoadTemplete::GroupFromNavigation() const
{
    T_NavigationNode node;
    if (!SelectedNavigationNode(node))
        return -1;
    if (m_nAccountType != kMasterAccount && node.parent)
        return int(node.parentData);
    return int(node.data);
}

BOOL CDlgLoadTemplete::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pViewData = TheViewData();
    if (!m_pViewData)
        return TRUE;
    if (m_nGroupId == -1)
        m_nGroupId = GroupFromNavigation();

    std::vector<IdName> offered{IdName{0, GbkFromWide(L"不使用模板")}};
    std::optional<IdName> own;
    const T_LoadKind* kind = FindLoadKind(m_nKind);
    SetWindowText(kind ? kind->caption : L"");
    SetDlgItemText(IDC_LABEL_TEMPLATES, kind ? kind->label : L"");
    if (kind) {
        auto lock = m_pViewData->LockCache();
        const std::vector<IdNameGroup>& groups = m_pViewData->*kind->templates;
        for (const IdNameGroup& group : groups) {
            if (group.id == m_nGroupId) {
                offered.insert(offered.end(), group.items.begin(), group.items.end());
                break;
            }
        }
        if (!m_strLoadedName.IsEmpty())
            own = TemplateNamed(groups, m_strLoadedName);
    }
    FillTemplates(std::move(offered), own);
    return TRUE;
}

// "不使用模板" is chosen for an account without a template. The account's own template is
// chosen, and offered after the group's when its group is another, so OK without a choice
// keeps it. A template its name does not tell (none or several of that name, as when two
// groups each have a "默认") is not guessed: a first entry "保持当前：<name>" shows what the
// account has and is chosen, and OK on it sends nothing.
void CDlgLoadTemplete::FillTemplates(std::vector<IdName> offered, const std::optional<IdName>& own)
{
    if (own && std::none_of(offered.begin(), offered.end(), [&](const IdName& item) { return item.id == own->id; }))
        offered.push_back(*own);
    m_comboTemplates.ResetContent();
    const auto add = [&](const CString& name, int id) {
        const int index = m_comboTemplates.AddString(name);
        m_comboTemplates.SetItemData(index, DWORD_PTR(id));
        return index;
    };
    int chosen = 0;
    if (!m_strLoadedName.IsEmpty() && !own)
        add(L"保持当前：" + m_strLoadedName, kKeepCurrent);
    for (const IdName& item : offered) {
        const int index = add(CString(item.name.c_str()), item.id);
        if (own && item.id == own->id)
            chosen = index;
    }
    m_comboTemplates.SetCurSel(chosen);
}

void CDlgLoadTemplete::OnOK()
{
    const int selected = m_comboTemplates.GetCurSel();
    const int templateId = selected >= 0 ? int(m_comboTemplates.GetItemData(selected)) : kKeepCurrent;
    if (templateId == kKeepCurrent) {
        EndDialog(IDCANCEL);  // the account keeps its template: nothing was loaded
        return;
    }
    // Opened without a session object there is nothing to send the choice with.
    if (const T_LoadKind* kind = FindLoadKind(m_nKind); m_pViewData && kind)
        kind->send(*m_pViewData, templateId, *this);
    EndDialog(IDOK);
}
