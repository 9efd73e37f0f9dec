#include "pages/template/TemplateRatePage.h"

#include <algorithm>
#include <vector>

#include "api/ViewData.h"
#include "pages/admin/HostLinks.h"
#include "pages/ListPageTemplate.h"
#include "pages/template/DlgModifyTemplateRow.h"

namespace {

// The server is asked for a template's rows in one page of this size.
constexpr int kWholeTemplate = 1000000;

MenuTemplate RowMenu(const T_TemplateWindows& w)
{
    return {w.contextMenuId, {{0, L"_POPUP_", {{w.modifyCommand, w.modifyText}}}}};
}
const MenuTemplate kFeeMenu = RowMenu(TemplateWindows(E_TemplateKind::Fee));
const MenuTemplate kMarginMenu = RowMenu(TemplateWindows(E_TemplateKind::Margin));
const bool kMenusRegistered = ui::RegisterMenu(kFeeMenu) && ui::RegisterMenu(kMarginMenu);

const T_TemplateFamily& Family(const T_TemplateWindows& windows)
{
    return TemplateFamily(windows.kind);
}

// The item data of the navigation view's selected node; 0 when nothing is selected.
int SelectedTemplateId()
{
    T_NavigationNode node;
    return SelectedNavigationNode(node) ? int(node.data) : 0;
}

CString Gbk(const std::string& text)
{
    return CString(text.c_str());
}

}  // namespace

CTemplateRatePage::CTemplateRatePage(const T_TemplateWindows& windows, CWnd* parent)
    : CDlgCurPageNumber(ListPageTemplateId(), parent), m_windows(windows)
{
}

BOOL CTemplateRatePage::OnInitDialog()
{
    CDlgCurPageNumber::OnInitDialog();
    m_pList = CreatePageList();
    if (!m_pList)
        return TRUE;
    m_pList->ModifyStyle(0, LVS_SHOWSELALWAYS);
    const struct {
        const wchar_t* caption;
        int width;
    } columns[] = {
        {L"市场", 80}, {L"合约代码", 80}, {L"合约名称", 80}, {L"本币币种", 80}, {m_windows.currencyCaption, 80},
        {m_windows.rateCaptions[0], m_windows.rateWidths[0]}, {m_windows.rateCaptions[1], m_windows.rateWidths[1]},
        {m_windows.rateCaptions[2], m_windows.rateWidths[2]}, {m_windows.rateCaptions[3], m_windows.rateWidths[3]},
        {L"收取方式", 80}, {L"合约id", 0},
    };
    int index = 0;
    for (const auto& column : columns)
        m_pList->InsertColumn(index++, column.caption, LVCFMT_LEFT, column.width);
    return TRUE;
}

void CTemplateRatePage::GotoPage(int nPage)
{
    // -1 keeps the page shown, as on every list page.
    if (nPage >= 0)
        m_nCurPage = nPage == 0 ? 1 : nPage;
    if (nPage != 0) {
        FillList();
        return;
    }
    T_NavigationNode node;
    if (SelectedNavigationNode(node))
        QueryRowsOf(int(node.data));
}

void CTemplateRatePage::QueryRowsOf(int templateId)
{
    if (CViewData* viewData = ViewData())
        AwaitRows((viewData->*m_windows.queryRows)(templateId, 1, kWholeTemplate));
}

void CTemplateRatePage::FillList()
{
    CViewData* viewData = ViewData();
    if (!viewData || !m_pList || !HasNavigationView())
        return;
    m_pList->DeleteAllItems();
    m_shownRows.clear();
    // Only the rows of the page's own answer, while they are of the selected template: the
    // selection may have left it after it was asked for.
    if (!ShowsRowsOf(SelectedTemplateId()))
        return;

    // Only the rows of the page shown are copied out of the cache (a template may hold a
    // million rows); a page below 1 counts as the first.
    const size_t first = size_t(std::max(m_nCurPage - 1, 0)) * size_t(m_nPageSize);
    std::vector<TemplateRateRow> rows;
    int totalSize = 0;
    bool hasRows = false;
    {
        auto lock = viewData->LockCache();
        const std::vector<TemplateRateRow>& cache = viewData->*Family(m_windows).rows;
        if (!viewData->Filled(&cache, RowsShown()))
            return;
        hasRows = !cache.empty();
        if (hasRows)
            totalSize = cache.front().totalSize;
        if (first < cache.size())
            rows.assign(cache.begin() + first, cache.begin() + std::min(first + size_t(m_nPageSize), cache.size()));
    }
    m_pList->SetRedraw(FALSE);
    for (size_t i = 0; i < rows.size(); ++i) {
        const TemplateRateRow& row = rows[i];
        m_shownRows.push_back(row);
        const int item = m_pList->InsertItem(LVIF_TEXT | LVIF_PARAM, int(i), Gbk(row.market), 0, 0, 0, LPARAM(row.id));
        m_pList->SetItemText(item, COL_CODE, Gbk(row.contractCode));
        m_pList->SetItemText(item, COL_NAME, Gbk(row.contractName));
        m_pList->SetItemText(item, COL_LOCAL_CURRENCY, Gbk(row.localCurrency));
        m_pList->SetItemText(item, COL_CURRENCY, Gbk(row.currency));
        for (int r = 0; r < 4; ++r)
            m_pList->SetItemText(item, COL_RATE1 + r, RateText(row.rates[r]));
        m_pList->SetItemText(item, COL_CHARGE, ChargeTypeText(row.chargeType));
        CString contractId;
        contractId.Format(L"%ld", long(row.contractId));
        m_pList->SetItemText(item, COL_CONTRACT_ID, contractId);
    }
    m_pList->SetRedraw(TRUE);
    if (hasRows)
        m_nTotalCount = totalSize;
    RefreshHostPageLabel();
}

void CTemplateRatePage::OnContextMenu(CWnd*, CPoint point)
{
    if (!m_pList || SelectedRow(*m_pList) < 0)
        return;
    CMenu menu;
    if (menu.LoadMenu(m_windows.contextMenuId))
        menu.GetSubMenu(0)->TrackPopupMenu(0, point.x, point.y, this);
}

BOOL CTemplateRatePage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (wParam == m_windows.modifyCommand) {
        OnModify();
        return TRUE;
    }
    if (wParam == WPARAM(Family(m_windows).queryRows)) {
        const auto* result = reinterpret_cast<const RequestResult*>(lParam);
        const RequestTicket answer = TakeAnswer(Family(m_windows).queryRows);
        if (answer && result && result->code == 0) {
            ShowingRowsOf(answer);
            FillList();
        }
        delete result;
        return TRUE;
    }
    return CDlgCurPageNumber::OnCommand(wParam, lParam);
}

void CTemplateRatePage::OnModify()
{
    if (!ViewData() || !HasNavigationView() || !m_pList)
        return;
    const int templateId = SelectedTemplateId();
    const int item = SelectedRow(*m_pList);
    if (item < 0 || size_t(item) >= m_shownRows.size())
        return;
    // Until the selected template's rows are in, the list still shows the previous ones.
    if (!ShowsRowsOf(templateId)) {
        MessageBox(RowsNotLoadedText(), L"提示", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The row as the server sent it: its rates exactly, not read back from their six-decimal cells.
    CDlgModifyTemplateRow editor(m_windows, m_shownRows[size_t(item)], templateId, this);
    editor.DoModal();
}
