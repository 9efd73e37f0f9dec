#include "pages/template/DlgRateMain.h"

#include <vector>

#include "api/ViewData.h"
#include "pages/admin/HostLinks.h"
#include "pages/ListPageTemplate.h"
#include "pages/template/DlgModifyRate.h"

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

void CDlg_Rate_Main::FillList(const RequestTicket& answer)
{
    CViewData* viewData = ViewData();
    T_NavigationNode node;
    if (!viewData || !m_pList || !HasNavigationView())
        return;
    const int selectedTemplate = SelectedNavigationNode(node) ? int(node.data) : 0;
    std::vector<RateItem> items;
    bool filled = false;
    {
        auto lock = viewData->LockCache();
        filled = viewData->Filled(&viewData->m_rateItems, answer);
        if (filled)
            items = viewData->m_rateItems;
    }
    // Another answer replaced the rates before this one was shown: ask again.
    if (!filled) {
        QueryRowsOf(answer.subject);
        return;
    }
    m_pList->DeleteAllItems();
    // The selection left the template (to a group) after it was asked for.
    if (answer.subject != selectedTemplate)
        return;
    for (size_t i = 0; i < items.size(); ++i) {
        const int item = m_pList->InsertItem(int(i), CString(items[i].currencyKey.c_str()));
        CString rate;
        rate.Format(L"%lf", items[i].rate);
        m_pList->SetItemText(item, kRateColumn, rate);
    }
    ShowingRowsOf(answer);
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
        const auto* result = reinterpret_cast<const RequestResult*>(lParam);
        const RequestTicket answer = TakeAnswer(REQ_RATE_QUERY_RATE_BY_ID);
        if (answer && result && result->code == 0)
            FillList(answer);
        delete result;
        return TRUE;
    }
    return CDlgCurPageNumber::OnCommand(wParam, lParam);
}

void CDlg_Rate_Main::OnModifyRate()
{
    if (!m_pList || m_pList->GetItemCount() != CDlgModifyRate::kRateCount)
        return;
    T_NavigationNode node;
    if (!ViewData() || !SelectedNavigationNode(node))
        return;
    // Until the selected template's rates are in, the list still shows the previous ones.
    if (!ShowsRowsOf(int(node.data))) {
        MessageBox(RowsNotLoadedText(), L"提示", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Each rate by its currency, exactly as answered: the list may order the currencies
    // otherwise and shows six decimals only.
    double rates[CDlgModifyRate::kRateCount];
    if (!ViewData()->CachedRates(int(node.data), rates))
        return;
    CDlgModifyRate dlg(this);
    dlg.m_nRequestCode = REQ_RATE_MODIFY_RATE;
    dlg.SetRateInfo(int(node.data), node.text, rates);
    dlg.DoModal();
}
