/*
 * Fills a list with one category's risk rules and starts adding, changing or deleting them. A
 * query empties the page's copy and its count; the answer comes back through OnCommand, is copied
 * into m_rules, and FillPage cuts the current slice from that copy, so turning pages sends no
 * request. Each row carries its rule's id as item data and its type as text, and modify and delete
 * read both back from the selected row.
 */
#include "DlgRiskMain.h"

#include <algorithm>
#include <string>

#include "RiskRuleDialogs.h"
#include "RiskRuleModel.h"
#include "api/ViewData.h"
#include "shell/LeftView.h"
#include "shell/PageRegistry.h"
#include "w32crt.h"

namespace {


struct T_Column {
    const wchar_t* title;
    int width;
};
// The type column has width 0, so it is not seen. It exists because a row's single data value is
// already taken by the rule id. kTypeColumn must stay its index here.
const T_Column kColumns[] = {{L"名称", 600}, {L"备注", 700}, {L"风控类型", 0}};  // the last holds the type
constexpr int kTypeColumn = 2;

}  // namespace

BOOL CDlg_Risk_Main::OnInitDialog()
{
    CDlgCurPageNumber::OnInitDialog();
    CListCtrl* list = CreatePageList();
    if (!list)
        return TRUE;
    // Keeps the selected row marked while the focus is elsewhere, as when a button outside the
    // list is pressed.
    list->ModifyStyle(0, LVS_SHOWSELALWAYS);
    for (int column = 0; column < int(std::size(kColumns)); ++column)
        list->InsertColumn(column, kColumns[column].title, LVCFMT_LEFT, kColumns[column].width);
    return TRUE;
}

void CDlg_Risk_Main::GotoPage(int nPage)
{
    // -1 is the host's refresh: the page stays where it is.
    if (nPage != -1)
        m_nCurPage = nPage == 0 ? 1 : nPage;
    if (nPage != 0) {
        FillPage();
        return;
    }
    // The current page is already 1 here, so the answer is shown from its first rule. Without a
    // selected tree item no request goes out.
    int category = 0;
    if (SelectedCategory(category))
        QueryRowsOf(category);
}

void CDlg_Risk_Main::QueryRowsOf(int category)
{
    CViewData* viewData = ViewData();
    if (!viewData)
        return;
    // Nothing of the category shown before stays: its rules nor its page count.
    m_rules.clear();
    // A page turn before the answer arrives thus fills an empty list instead of slicing the former
    // category.
    m_nTotalCount = 0;
    AwaitRows(viewData->RequestQueryRiskList(category, 1, 1000000));
    RefreshHostPageLabel();
}

void CDlg_Risk_Main::OnShownInFront()
{
    int category = 0;
    // An empty optional says that nothing is selected, which category 0 could not say
    // unambiguously.
    AskForRowsWhenShown(REQ_RISK_QUERY_LIST, SelectedCategory(category) ? std::optional<int>(category) : std::nullopt);
}

void CDlg_Risk_Main::OnRulesAnswer(LPARAM lParam)
{
    // Takes ownership first, so the record is freed on every early return below.
    std::unique_ptr<RequestResult> result(reinterpret_cast<RequestResult*>(lParam));
    CViewData* viewData = ViewData();
    if (!viewData)
        return;
    // The first callback copies the cached rules; the second repeats the query for the category of
    // the ticket, not for whatever the tree has selected by then.
    auto taken = Awaited().TakeOwn(
        REQ_RISK_QUERY_LIST, FailureText(result.get()), *viewData, viewData->m_riskRules,
        [](const std::vector<RiskRuleItem>& rules) { return rules; },
        [this](const RequestTicket& asked) { QueryRowsOf(asked.subject); });
    if (!taken)
        return;
    m_rules = std::move(*taken.copy);
    ShowingRowsOf(taken.ticket);
    FillPage();
}

void CDlg_Risk_Main::FillPage()
{
    CListCtrl* list = GetPageList();
    if (!list)
        return;
    const std::vector<RiskRuleItem>& rules = m_rules;
    list->SetRedraw(FALSE);
    list->DeleteAllItems();
    // With 20 rows a page, page 3 and 45 rules, first is 40 and end is min(60, 45) = 45, so five
    // rows appear. A page past the end gives first >= end and no rows. The product is widened
    // before multiplying so that it cannot overflow an int.
    const long long first = std::max(0LL, static_cast<long long>(m_nPageSize) * (m_nCurPage - 1));
    const long long end = std::min(first + m_nPageSize, static_cast<long long>(rules.size()));
    for (long long i = first; i < end; ++i) {
        const RiskRuleItem& rule = rules[size_t(i)];
        const bool named = !rule.name.empty();
        const int row = list->InsertItem(LVIF_TEXT | LVIF_PARAM, list->GetItemCount(), risk::RuleListText(rule), 0, 0,
                                         0, LPARAM(rule.id));
        list->SetItemText(row, 1, named ? risk::WideOf(rule.remark) : CString());
        list->SetItemText(row, kTypeColumn, CString(std::to_wstring(rule.type).c_str()));
    }
    list->SetRedraw(TRUE);
    // An empty category has no first entry to take the total from: it has no rows at all.
    m_nTotalCount = rules.empty() ? 0 : rules.front().totalSize;
    RefreshHostPageLabel();
}

BOOL CDlg_Risk_Main::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (wParam) {
    case ID_MODIFY_RULE:
        OnModifyRule();
        return TRUE;
    case ID_DELETE_RULE:
        OnDeleteRule();
        return TRUE;
    case ID_ADD_RULE:
        // An add without a category is swallowed: no dialog opens, but the command counts as
        // handled.
        if (lParam != 0)
            OpenNewRiskRule(this, int(lParam));
        return TRUE;
    case REQ_RISK_QUERY_LIST:
        OnRulesAnswer(lParam);
        return TRUE;
    default:
        return CDlgCurPageNumber::OnCommand(wParam, lParam);
    }
}

void CDlg_Risk_Main::OnModifyRule()
{
    CListCtrl* list = GetPageList();
    const int row = list ? SelectedRow(*list) : -1;
    // A missing list also gives -1, so past this check the list pointer can be used.
    if (row < 0) {
        MessageBox(L"请选择要修改的风控策略", L"提示", MB_OK);
        return;
    }
    OpenRiskRuleForChange(this, int(list->GetItemData(row)), _wtoi(list->GetItemText(row, kTypeColumn)));
}

void CDlg_Risk_Main::OnDeleteRule()
{
    CListCtrl* list = GetPageList();
    const int row = list ? SelectedRow(*list) : -1;
    if (row < 0) {
        MessageBox(L"请选择要删除的风控策略", L"提示", MB_OK);
        return;
    }
    // Only the request is sent after a yes; this method does not take the row out of the list.
    if (MessageBox(L"确定要删除当前风控策略?", L"提示", MB_YESNO) != IDYES)
        return;
    if (CViewData* viewData = ViewData())
        viewData->RequestDelRisk(int(list->GetItemData(row)), _wtoi(list->GetItemText(row, kTypeColumn)));
}

// `category` is written only when the result is true.
bool CDlg_Risk_Main::SelectedCategory(int& category) const
{
    CLeftView* navigation = CLeftView::Instance();
    CTreeCtrl* tree = navigation ? navigation->m_pCurTree : nullptr;
    HTREEITEM item = tree ? tree->GetSelectedItem() : nullptr;
    if (!item)
        return false;
    category = int(tree->GetItemData(item));
    return true;
}

void RegisterRiskPages()
{
    RegisterPageFactory(PageKind::Risk, [] { return new CDlg_Risk_Main; });
}
