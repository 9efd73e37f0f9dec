#include "pages/template/DlgRateMain.h"

#include <memory>
#include <optional>
#include <vector>

#include "api/ViewData.h"
#include "pages/ListPageTemplate.h"
#include "pages/admin/HostLinks.h"
#include "pages/template/DlgModifyRate.h"
#include "pages/template/TemplateWindows.h"

namespace {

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
    if (CViewData* viewData = ViewData())
        AwaitRows(viewData->RequestQueryRateById(templateId));
}

void CDlg_Rate_Main::OnShownInFront()
{
    int templateId = 0;
    AskForRowsWhenShown(REQ_RATE_QUERY_RATE_BY_ID, SelectedTemplate(templateId) ? std::optional<int>(templateId) : std::nullopt);
}

void CDlg_Rate_Main::OnRatesAnswer(LPARAM lParam)
{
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
    if (!taken || !SelectedTemplate(selected) || selected != taken.ticket.subject)
        return;
    ShowRates(*taken.copy);
    ShowingRowsOf(taken.ticket);
}

void CDlg_Rate_Main::ShowRates(const std::vector<RateItem>& rates)
{
    m_pList->DeleteAllItems();
    for (size_t i = 0; i < rates.size(); ++i) {
        const int item = m_pList->InsertItem(int(i), CString(rates[i].currencyKey.c_str()));
        CString rate;
        rate.Format(L"%lf", rates[i].rate);
        m_pList->SetItemText(item, kRateColumn, rate);
    }
}

void CDlg_Rate_Main::OnContextMenu(CWnd*, CPoint point)
{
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
    CViewData* viewData = ViewData();
    T_NavigationNode node;
    if (!m_pList || !viewData || !SelectedNavigationNode(node))
        return;
    const int templateId = int(node.data);
    // Each rate by its currency, exactly as answered (the list may order the currencies
    // otherwise and shows six decimals only), read under the lock that checks they are still
    // those of the page's own answer.
    double rates[CDlgModifyRate::kRateCount];
    const std::optional<bool> read =
        CAwaitedAnswers::CopyIfFilled(*viewData, viewData->m_rateItems, RowsShown(),
                                      [&](const std::vector<RateItem>&) { return viewData->CachedRates(templateId, rates); });
    if (!ShowsRowsOf(templateId) || !read) {
        // A list showing rates whose answer was replaced since asks for them again.
        if (ShowsRowsOf(templateId))
            QueryRowsOf(templateId);
        MessageBox(RowsNotLoadedText(), L"提示", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // An answer without one of the six currencies has no whole template to edit.
    if (m_pList->GetItemCount() != CDlgModifyRate::kRateCount || !*read)
        return;
    CDlgModifyRate dlg(this);
    dlg.m_nRequestCode = REQ_RATE_MODIFY_RATE;
    dlg.SetRateInfo(templateId, node.text, rates);
    dlg.DoModal();
}
