/*
 * Shows one template's rates in a two-column list and hands them to the editor. QueryRowsOf sends
 * the request and registers it as awaited; the answer comes back through OnCommand under the same
 * request code, and OnRatesAnswer takes it, checks the selection and fills the list. ShowRates
 * also keeps the exact rates, and OnModifyRate opens the editor with that copy once the list is
 * known to hold the selected template.
 */
#include "pages/template/DlgRateMain.h"

#include <memory>
#include <vector>

#include "api/ViewData.h"
#include "pages/ListPageTemplate.h"
#include "pages/admin/HostLinks.h"
#include "pages/template/DlgModifyRate.h"
#include "pages/template/TemplateWindows.h"

namespace {

// TrackPopupMenu needs a popup rather than a menu bar, so the command sits in a submenu, fetched
// by GetSubMenu(0).
const MenuTemplate kRateMenu = {CDlg_Rate_Main::ID_MENU, {
    {0, L"_POPUP_", {{CDlg_Rate_Main::ID_MODIFY_RATE, L"修改汇率"}}},
}};
const bool kRateMenuRegistered = ui::RegisterMenu(kRateMenu);

constexpr int kRateColumn = 1;

}  // namespace

CDlg_Rate_Main::CDlg_Rate_Main(CWnd* parent) : CDlgCurPageNumber(ListPageTemplateId(), parent) {}

BOOL CDlg_Rate_Main::OnInitDialog()
{
    CDlgCurPageNumber::OnInitDialog();
    m_pList = CreatePageList();
    if (!m_pList)
        return TRUE;
    m_pList->ModifyStyle(0, LVS_SHOWSELALWAYS);
    m_pList->InsertColumn(0, L"币种", LVCFMT_LEFT, 80);
    m_pList->InsertColumn(kRateColumn, L"汇率", LVCFMT_LEFT, 80);
    return TRUE;
}

void CDlg_Rate_Main::GetPageInfo(int& nCurPage, int& nPageCount)
{
    nCurPage = 1;
    nPageCount = 1;
}

void CDlg_Rate_Main::GotoPage(int) {}

void CDlg_Rate_Main::QueryRowsOf(int templateId)
{
    CViewData* viewData = ViewData();
    if (!viewData)
        return;
    // The old copy goes before the new request, so OnModifyRate cannot edit it while the answer is
    // on its way.
    m_shownRates.clear();
    AwaitRows(viewData->RequestQueryRateById(templateId));
}

void CDlg_Rate_Main::OnShownInFront()
{
    int templateId = 0;
    AskForRowsWhenShown(REQ_RATE_QUERY_RATE_BY_ID, SelectedTemplate(templateId) ? std::optional<int>(templateId) : std::nullopt);
}

void CDlg_Rate_Main::OnRatesAnswer(LPARAM lParam)
{
    // Ownership is taken before the first check, so each early return frees the record too.
    std::unique_ptr<RequestResult> result(reinterpret_cast<RequestResult*>(lParam));
    CViewData* viewData = ViewData();
    if (!viewData || !m_pList)
        return;
    const auto taken = Awaited().TakeOwn(
        REQ_RATE_QUERY_RATE_BY_ID, FailureText(result.get()), *viewData, viewData->m_rateItems,
        [](const std::vector<RateItem>& rates) { return rates; },
        [this](const RequestTicket& asked) { QueryRowsOf(asked.subject); });
    // The selection may have left the template (to a group) after it was asked for.
    int selected = 0;
    // For example, rates asked for template 7 are dropped when template 9 is selected by now. The
    // copy is read further down, so taken is tested first.
    if (!taken || !SelectedTemplate(selected) || selected != taken.ticket.subject)
        return;
    ShowRates(*taken.copy);
    ShowingRowsOf(taken.ticket);
}

void CDlg_Rate_Main::ShowRates(const std::vector<RateItem>& rates)
{
    m_shownRates = rates;
    m_pList->DeleteAllItems();
    for (size_t i = 0; i < rates.size(); ++i) {
        const int item = m_pList->InsertItem(int(i), CString(rates[i].currencyKey.c_str()));
        CString rate;
        // The cell is rounded, 0.12345678 to 0.123457; m_shownRates keeps the full value for the
        // editor.
        rate.Format(L"%lf", rates[i].rate);
        m_pList->SetItemText(item, kRateColumn, rate);
    }
}

void CDlg_Rate_Main::OnContextMenu(CWnd*, CPoint point)
{
    // The selected row decides merely whether the menu opens: the editor takes all six rates,
    // whichever row it is.
    if (!m_pList || SelectedRow(*m_pList) < 0)
        return;
    CMenu menu;
    if (menu.LoadMenu(ID_MENU))
        menu.GetSubMenu(0)->TrackPopupMenu(0, point.x, point.y, this);
}

BOOL CDlg_Rate_Main::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (wParam == ID_MODIFY_RATE) {
        OnModifyRate();
        return TRUE;
    }
    if (wParam == REQ_RATE_QUERY_RATE_BY_ID) {
        OnRatesAnswer(lParam);
        return TRUE;
    }
    return CDlgCurPageNumber::OnCommand(wParam, lParam);
}

void CDlg_Rate_Main::OnModifyRate()
{
    T_NavigationNode node;
    if (!m_pList || !SelectedNavigationNode(node))
        return;
    const int templateId = int(node.data);
    // Until the selected template's own rates are in, the list shows none of them.
    if (!ShowsRowsOf(templateId)) {
        MessageBox(RowsNotLoadedText(), L"提示", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Each rate by its currency, exactly as the page's own answer gave it (the list may order
    // the currencies otherwise and shows six decimals only). An answer without one of the six
    // currencies has no whole template to edit.
    double rates[CDlgModifyRate::kRateCount];
    // The size test also refuses a seventh entry, such as a duplicate currency. RatesByCurrency
    // fills the uninitialised array, so the dialog must not be reached unless it succeeds.
    if (m_shownRates.size() != CDlgModifyRate::kRateCount || !RatesByCurrency(m_shownRates, templateId, rates))
        return;
    CDlgModifyRate dlg(this);
    dlg.m_nRequestCode = REQ_RATE_MODIFY_RATE;
    dlg.SetRateInfo(templateId, node.text, rates);
    dlg.DoModal();
}
