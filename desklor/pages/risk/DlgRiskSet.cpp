/*
 * Keeps two lists in step with the server: the rules of the category picked in the tree and the
 * rules loaded on one account. User actions lead to requests whose tickets go to m_awaited; an
 * answer comes back through OnCommand with the request code in wParam and the record in lParam. A
 * list is filled from a copy of the shared cache once the answer proves to be the dialog's own. A
 * successful change is not patched into a list but leads to a new query. The caller sets the
 * account type and id before the dialog runs, as OnInitDialog already uses them.
 */
#include "DlgRiskSet.h"

#include "RiskRuleDialogs.h"
#include "RiskRuleModel.h"
#include "api/ViewData.h"
#include "shell/DesklorApp.h"

namespace {

// LBS_MULTIPLESEL lets one request carry several rules and keeps the caret apart from the
// selection; LBS_NOTIFY is needed for the double clicks handled below.
constexpr DWORD kRuleListStyle = LBS_MULTIPLESEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP;

const DlgTemplate kRiskSetTemplate = {CDlgRiskSet::IDD, L"风控设置", 613, 358, L"MS Shell Dlg", 8, DS_MODALFRAME, {
    {1074, DlgItemKind::TreeCtrl, L"", 7, 7, 120, 344, TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"可选风控规则", 135, 7, 100, 8},
    {1076, DlgItemKind::ListBox, L"", 135, 18, 200, 300, kRuleListStyle},
    {1077, DlgItemKind::PushButton, L"加载→", 343, 130, 62, 14, WS_TABSTOP},
    {1075, DlgItemKind::PushButton, L"卸载←", 343, 155, 62, 14, WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"已选风控规则", 413, 7, 100, 8},
    {1006, DlgItemKind::ListBox, L"", 413, 18, 193, 300, kRuleListStyle},
    {1052, DlgItemKind::PushButton, L"新建", 135, 326, 50, 14, WS_TABSTOP},
    {1053, DlgItemKind::PushButton, L"修改", 190, 326, 50, 14, WS_TABSTOP},
    {1054, DlgItemKind::PushButton, L"删除", 245, 326, 50, 14, WS_TABSTOP},
    {IDOK, DlgItemKind::PushButton, L"确定", 556, 337, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
}};
const bool kRiskSetRegistered = ui::RegisterDialogTemplate(kRiskSetTemplate);

}  // namespace

CDlgRiskSet::CDlgRiskSet(CWnd* parent) : CDialog(IDD, parent), m_pViewData(TheViewData())
{
    OnNotifyCode(TVN_SELCHANGED, IDC_CATEGORY_TREE, [this](NMHDR*, LRESULT*) { OnSelchangedCategoryTree(); });
    OnControl(BN_CLICKED, IDC_NEW_RULE, [this] { OnNewRule(); });
    OnControl(BN_CLICKED, IDC_MODIFY_RULE, [this] { OnModifyRule(); });
    OnControl(BN_CLICKED, IDC_DELETE_RULE, [this] { OnDeleteRule(); });
    OnControl(BN_CLICKED, IDC_LOAD, [this] { OnLoadRules(); });
    // A double click runs the button's handler, so it loads all selected rows, not just the one
    // clicked.
    OnControl(LBN_DBLCLK, IDC_AVAILABLE_RULES, [this] { OnLoadRules(); });
    OnControl(BN_CLICKED, IDC_UNLOAD, [this] { OnUnloadRules(); });
    OnControl(LBN_DBLCLK, IDC_LOADED_RULES, [this] { OnUnloadRules(); });
}

void CDlgRiskSet::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CATEGORY_TREE, m_tree);
    DDX_Control(pDX, IDC_AVAILABLE_RULES, m_available);
    DDX_Control(pDX, IDC_LOADED_RULES, m_loaded);
}

void CDlgRiskSet::OnDestroy()
{
    m_notify.Leave();
    CDialog::OnDestroy();
}

BOOL CDlgRiskSet::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_pViewData)
        return TRUE;
    // Joined before the first requests go out, so the dialog is already the notification target
    // when their answers come.
    m_notify.Join(m_pViewData->m_pDlgRiskSet);
    SetWindowText(m_nAccountType == 1 ? L"风控设置(主账号)" : L"风控设置(子账号)");
    std::vector<IdNameGroup> catalogue;
    {
        auto lock = m_pViewData->LockCache();
        catalogue = m_pViewData->m_riskCatalogue;
    }
    m_tree.DeleteAllItems();
    // The item data carries the category id, which SelectedCategory reads back.
    for (const IdNameGroup& category : catalogue)
        m_tree.SetItemData(m_tree.InsertItem(risk::WideOf(category.name)), DWORD_PTR(category.id));
    // Selecting the item raises TVN_SELCHANGED, whose handler asks for that category's rules;
    // hence only the loaded rules are queried directly below.
    if (HTREEITEM first = m_tree.GetRootItem())
        m_tree.SelectItem(first);
    QueryLoadedRules();
    return TRUE;
}

bool CDlgRiskSet::SelectedCategory(int& category) const
{
    HTREEITEM item = m_tree.GetSelectedItem();
    if (!item)
        return false;
    category = int(m_tree.GetItemData(item));
    return true;
}

void CDlgRiskSet::OnSelchangedCategoryTree()
{
    int category = 0;
    if (m_pViewData && SelectedCategory(category))
        QueryRules(category);
}

void CDlgRiskSet::QueryRules(int category)
{
    // Dropped together with the old listing, so TypeOfRule cannot answer from the former category
    // while the new rules are on their way.
    m_rules.clear();
    m_awaited.Await(m_pViewData->RequestQueryRiskList(category, 1, 1000000), &m_available);
}

void CDlgRiskSet::QueryLoadedRules()
{
    m_awaited.Await(m_pViewData->RequestQueryLoadedRisks(m_nAccountType, m_nAccountId), &m_loaded);
}


BOOL CDlgRiskSet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (!m_pViewData)
        return CDialog::OnCommand(wParam, lParam);
    switch (wParam) {
    case REQ_RISK_QUERY_LIST:  // sent by the page host with the record, which the host frees
        OnRulesAnswer(reinterpret_cast<const RequestResult*>(lParam));
        return TRUE;
    case REQ_RISK_QUERY_LOADED_RISKS: {
        // Unlike the rule list's record, this one belongs to the dialog and is freed when the case
        // ends.
        std::unique_ptr<RequestResult> result(reinterpret_cast<RequestResult*>(lParam));
        OnLoadedRulesAnswer(result.get());
        return TRUE;
    }
    case REQ_RISK_ADD_RISK:
    case REQ_RISK_MODIFY_RISK:
    case REQ_RISK_DEL_RISK:
        // While it is open every answer of a rule's change comes here first: one it did not
        // ask for (a change the risk page sent before) is the page host's, which refreshes the
        // risk page.
        if (!m_awaited.Answers(E_RequestCode(wParam))) {
            // The record travels on with the message, so it must not be put into a unique_ptr
            // before this point.
            HandOnNotification(m_pViewData->m_pTopView, wParam, lParam);
            return TRUE;
        }
        [[fallthrough]];
    case REQ_RISK_LOAD_RISKS:
    case REQ_RISK_UNLOAD_RISKS: {
        std::unique_ptr<RequestResult> result(reinterpret_cast<RequestResult*>(lParam));
        TakeRuleAnswer(wParam, result.get());
        return TRUE;
    }
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

void CDlgRiskSet::OnRulesAnswer(const RequestResult* result)
{
    // The rules are copied out of the shared cache. If they have to be asked for again, the
    // category comes from the ticket, not from the tree, whose selection may have moved since.
    auto taken = m_awaited.TakeOwn(
        REQ_RISK_QUERY_LIST, FailureText(result), *m_pViewData, m_pViewData->m_riskRules,
        [](const std::vector<RiskRuleItem>& rules) { return rules; },
        [this](const RequestTicket& asked) { QueryRules(asked.subject); });
    if (!taken)
        return;
    m_rules = std::move(*taken.copy);
    FillRuleList(m_available, m_rules, m_availableExtent);
}

void CDlgRiskSet::OnLoadedRulesAnswer(const RequestResult* result)
{
    const auto taken = m_awaited.TakeOwn(
        REQ_RISK_QUERY_LOADED_RISKS, FailureText(result), *m_pViewData, m_pViewData->m_loadedRisks,
        [](const std::vector<RiskRuleItem>& rules) { return rules; }, [this](const RequestTicket&) { QueryLoadedRules(); });
    if (taken)
        FillRuleList(m_loaded, *taken.copy, m_loadedExtent);
}

void CDlgRiskSet::TakeRuleAnswer(WPARAM code, const RequestResult* result)
{
    // The order matters: Take comes first, so a failure is told only for an answer this dialog
    // waited for. After a failure both lists stay as they are.
    if (!m_awaited.Take(E_RequestCode(code)) || TellFailure(*this, result))
        return;
    int category = 0;
    switch (code) {
    case REQ_RISK_ADD_RISK:  // asked by the rule dialogs this one opens
    case REQ_RISK_MODIFY_RISK:
    case REQ_RISK_DEL_RISK:
        // The category selected now is queried, which need not be the one the changed rule belongs
        // to.
        if (SelectedCategory(category))
            QueryRules(category);
        break;
    default:  // its loads and unloads
        QueryLoadedRules();
        break;
    }
}

void CDlgRiskSet::FillRuleList(CListBox& list, const std::vector<RiskRuleItem>& rules, int& extent)
{
    list.ResetContent();
    CDC* dc = GetDC();
    // The extent only grows over the dialog's life: if one filling needed 300 and the next needs
    // 250, the scroll width stays 300.
    for (const RiskRuleItem& rule : rules) {
        const CString text = risk::RuleListText(rule);
        const int row = list.AddString(text);
        // The id is tied to the row AddString returned, so the handlers can work from rows without
        // relying on the order of the rules.
        list.SetItemData(row, DWORD_PTR(rule.id));
        const int width = dc ? dc->GetTextExtent(text).cx : 0;
        if (width > extent) {
            extent = width;
            list.SetHorizontalExtent(extent);
        }
    }
    if (dc)
        ReleaseDC(dc);
}

void CDlgRiskSet::OnNewRule()
{
    if (!m_pViewData)
        return;
    int category = 0;
    if (!SelectedCategory(category))
        return;
    // This entry stands for no single category, so it cannot decide which rule dialog to open.
    if (category == risk::kCategoryAll) {
        MessageBox(L"请选择要添加的风控类别", L"提示", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The rule dialog is modal, so its ticket is known only after it has closed; awaiting it here
    // is what makes OnCommand treat the answer as this dialog's own.
    m_awaited.Await(OpenNewRiskRule(this, category));
}

bool CDlgRiskSet::FocusedRule(int& ruleId, const wchar_t* noneText)
{
    // The caret names one row however many are selected, so modify and delete act on a single rule
    // while loading takes the whole selection. The range check covers an empty list.
    const int row = m_available.GetCaretIndex();
    if (row < 0 || row >= m_available.GetCount()) {
        MessageBox(noneText, L"提示", MB_OK);
        return false;
    }
    ruleId = int(m_available.GetItemData(row));
    return true;
}

void CDlgRiskSet::OnModifyRule()
{
    if (!m_pViewData)
        return;
    int ruleId = 0;
    if (!FocusedRule(ruleId, L"请选择要修改的风控策略"))
        return;
    // The type decides which rule dialog opens and is also compared with the type in the server's
    // answer.
    m_awaited.Await(OpenRiskRuleForChange(this, ruleId, TypeOfRule(ruleId)));
}

int CDlgRiskSet::TypeOfRule(int ruleId) const
{
    for (const RiskRuleItem& rule : m_rules)
        if (rule.id == ruleId)
            return rule.type;
    return 0;
}

void CDlgRiskSet::OnDeleteRule()
{
    if (!m_pViewData)
        return;
    int ruleId = 0;
    if (!FocusedRule(ruleId, L"请选择要删除的风控策略"))
        return;
    if (MessageBox(L"确定要删除当前风控策略?", L"提示", MB_YESNO) == IDYES)
        m_awaited.Await(m_pViewData->RequestDelRisk(ruleId, TypeOfRule(ruleId)));
}

std::vector<int> CDlgRiskSet::SelectedRuleIds(const CListBox& list)
{
    std::vector<int> ids;
    for (int row = 0; row < list.GetCount(); ++row)
        if (list.GetSel(row) > 0)
            ids.push_back(int(list.GetItemData(row)));
    return ids;
}

void CDlgRiskSet::OnLoadRules()
{
    if (!m_pViewData)
        return;
    const std::vector<int> ids = SelectedRuleIds(m_available);
    if (ids.empty()) {
        MessageBox(L"请选择要加载的风控策略.", L"提示", MB_OK);
        return;
    }
    // Ids go out as one text, for example 12 and 15 as "12,15"; the answer makes TakeRuleAnswer
    // query the loaded rules again.
    m_awaited.Await(m_pViewData->RequestLoadRisks(risk::JoinRuleIds(ids), m_nAccountType, m_nAccountId));
}

void CDlgRiskSet::OnUnloadRules()
{
    if (!m_pViewData)
        return;
    const std::vector<int> ids = SelectedRuleIds(m_loaded);
    if (ids.empty()) {
        MessageBox(L"请选择要卸载的风控策略.", L"提示", MB_OK);
        return;
    }
    m_awaited.Await(m_pViewData->RequestUnloadRisks(risk::JoinRuleIds(ids), m_nAccountType, m_nAccountId));
}
