#include "pages/template/TemplateRatePage.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "api/ViewData.h"
#include "pages/ListPageTemplate.h"
#include "pages/admin/HostLinks.h"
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
    CViewData* viewData = ViewData();
    if (!viewData)
        return;
    // Nothing of the template shown before stays: its rows nor its page count.
    m_shownRows.clear();
    m_nTotalCount = 0;
    AwaitRows((viewData->*m_windows.queryRows)(templateId, 1, kWholeTemplate));
    RefreshHostPageLabel();
}

void CTemplateRatePage::OnShownInFront()
{
    int templateId = 0;
    AskForRowsWhenShown(Family(m_windows).queryRows, SelectedTemplate(templateId) ? std::optional<int>(templateId) : std::nullopt);
}

CTemplateRatePage::T_RowPage CTemplateRatePage::CutPage(const std::vector<TemplateRateRow>& cache) const
{
    // Only the rows of the page shown are copied out of the cache (a template may hold a
    // million rows); a page below 1 counts as the first.
    const size_t first = size_t(std::max(m_nCurPage - 1, 0)) * size_t(m_nPageSize);
    T_RowPage page;
    // An empty template has no first row to take the total from: it has no rows at all.
    page.totalSize = cache.empty() ? 0 : cache.front().totalSize;
    if (first < cache.size())
        page.rows.assign(cache.begin() + first, cache.begin() + std::min(first + size_t(m_nPageSize), cache.size()));
    return page;
}

void CTemplateRatePage::OnRowsAnswer(LPARAM lParam)
{
    std::unique_ptr<RequestResult> result(reinterpret_cast<RequestResult*>(lParam));
    CViewData* viewData = ViewData();
    if (!viewData || !m_pList)
        return;
    const auto taken = Awaited().TakeOwn(
        Family(m_windows).queryRows, FailureText(result.get()), *viewData, viewData->*Family(m_windows).rows,
        [this](const std::vector<TemplateRateRow>& cache) { return CutPage(cache); },
        [this](const RequestTicket& asked) { QueryRowsOf(asked.subject); });
    if (!taken)
        return;
    ShowingRowsOf(taken.ticket);
    // Only while they are of the selected template: the selection may have left it after it
    // was asked for.
    if (ShowsRowsOf(SelectedTemplateId()))
        ShowPage(*taken.copy);
}

void CTemplateRatePage::FillList()
{
    CViewData* viewData = ViewData();
    if (!viewData || !m_pList || !HasNavigationView())
        return;
    m_pList->DeleteAllItems();
    m_shownRows.clear();
    const int templateId = SelectedTemplateId();
    if (!ShowsRowsOf(templateId))
        return;
    const auto page = CAwaitedAnswers::CopyIfFilled(
        *viewData, viewData->*Family(m_windows).rows, RowsShown(),
        [this](const std::vector<TemplateRateRow>& cache) { return CutPage(cache); });
    // A later answer has replaced the template's rows in the cache: ask again.
    if (!page)
        return QueryRowsOf(templateId);
    ShowPage(*page);
}

void CTemplateRatePage::ShowPage(const T_RowPage& page)
{
    m_pList->SetRedraw(FALSE);
    m_pList->DeleteAllItems();
    m_shownRows = page.rows;
    for (size_t i = 0; i < page.rows.size(); ++i) {
        const TemplateRateRow& row = page.rows[i];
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
    m_nTotalCount = page.totalSize;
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
        OnRowsAnswer(lParam);
        return TRUE;
    }
    return CDlgCurPageNumber::OnCommand(wParam, lParam);
}

void CTemplateRatePage::OnModify()
{
    if (!ViewData() || !HasNavigationView() || !m_pList)
        return;
    const int templateId = SelectedTemplateId();
    // Until the selected template's rows are in, the list shows none of them.
    if (!ShowsRowsOf(templateId)) {
        MessageBox(RowsNotLoadedText(), L"提示", MB_OK | MB_ICONINFORMATION);
        return;
    }
    const int item = SelectedRow(*m_pList);
    if (item < 0 || size_t(item) >= m_shownRows.size())
        return;
    // The row as the server sent it: its rates exactly, not read back from their six-decimal cells.
    CDlgModifyTemplateRow editor(m_windows, m_shownRows[size_t(item)], templateId, this);
    editor.DoModal();
}
