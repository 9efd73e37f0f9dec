/*
 * Gives list pages their shared behaviour: creating the list control, tracking which rows were
 * asked for and shown, and keeping the host's page label current. AwaitRows records the ticket of
 * a row request, and RefreshRowsOf asks again only if that ticket is for the same subject.
 * ShowNoRows drops this state and empties the list. CreatePageList makes the control, so methods
 * that touch it first check that it exists.
 */
#include "pages/PageBase.h"

#include "api/ViewData.h"
#include "shell/DesklorApp.h"

int CDlgCurPageNumber::PageCount(int totalCount, int pageSize)
{
    // An empty list still counts as one page. 101 rows at 50 a page give 2 + 1 = 3.
    if (totalCount <= 0 || pageSize <= 0)
        return 1;
    // Rounded up without overflowing near INT_MAX.
    return totalCount / pageSize + (totalCount % pageSize != 0 ? 1 : 0);
}

void CDlgCurPageNumber::GetPageInfo(int& nCurPage, int& nPageCount)
{
    nCurPage = m_nCurPage;
    nPageCount = PageCount(m_nTotalCount, m_nPageSize);
}

int CDlgCurPageNumber::SelectedRow(const CListCtrl& list)
{
    return list.GetNextItem(-1, LVNI_SELECTED);
}

const wchar_t* CDlgCurPageNumber::RowsNotLoadedText()
{
    return L"所选模板的数据尚未从服务器取回，请稍后再试。";
}

const wchar_t* CDlgCurPageNumber::ChooseTemplateText()
{
    return L"请在左侧选择一个模板";
}

void CDlgCurPageNumber::AwaitRows(const RequestTicket& ticket, const wchar_t* refusedText)
{
    // Old rows stop counting as shown even when the new request was refused.
    m_rowsShown = RequestTicket();
    m_rowsAsked = ticket;
    // A refused request keeps the earlier code, which ShowNoRows needs to stop waiting.
    if (ticket)
        m_rowsCode = ticket.Code();
    AwaitAnswer(ticket, m_pList.get());
    if (!ticket && m_pList)
        m_pList->SetEmptyText(refusedText);
}

void CDlgCurPageNumber::RefreshRowsOf(int subject)
{
    if (m_rowsAsked && m_rowsAsked.subject == subject)
        QueryRowsOf(subject);
}

void CDlgCurPageNumber::ShowNoRows(const wchar_t* whatToChoose)
{
    if (m_rowsCode)
        m_awaited.Forget(*m_rowsCode);
    // Without a ticket, RefreshRowsOf does nothing until rows are asked for again.
    m_rowsAsked = m_rowsShown = RequestTicket();
    m_nTotalCount = 0;
    m_nCurPage = 1;
    if (m_pList) {
        m_pList->DeleteAllItems();
        m_pList->SetEmptyText(whatToChoose);
    }
    RefreshHostPageLabel();
}

void CDlgCurPageNumber::OnPaint()
{
    // Nothing to draw: the controls cover the page. The paint cycle validates the window.
    CPaintDC dc(this);
}

void CDlgCurPageNumber::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    if (!m_pList || !m_pList->GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    m_pList->MoveWindow(&client, TRUE);
    m_pList->Invalidate();
}

void CDlgCurPageNumber::AskForRowsWhenShown(E_RequestCode code, std::optional<int> selected)
{
    if (!selected)
        m_awaited.Forget(code);
    else if (m_awaited.Awaits(code) || !ShowsRowsOf(*selected))
        QueryRowsOf(*selected);
}

CListCtrl* CDlgCurPageNumber::CreatePageList()
{
    if (!ViewData())
        return nullptr;
    auto list = std::make_unique<CListCtrl>();
    if (!list->Create(WS_CHILD | LVS_REPORT | WS_BORDER | WS_TABSTOP, CRect(0, 0, 0, 0), this, 0))
        return nullptr;
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    list->ShowWindow(SW_SHOW);
    // Stored only once the window exists, so a failed creation leaves m_pList unchanged.
    m_pList = std::move(list);
    return m_pList.get();
}

bool CDlgCurPageNumber::CheckRight(const wchar_t* rightKey, const wchar_t* deniedText)
{
    CViewData* viewData = ViewData();
    if (viewData && viewData->HasRight(rightKey))
        return true;
    MessageBox(deniedText, L"提示", MB_OK);
    return false;
}

void CDlgCurPageNumber::RefreshHostPageLabel()
{
    // The host may be several parents up; the nearest one is told, and without one nothing
    // happens.
    for (CWnd* wnd = GetParent(); wnd; wnd = wnd->GetParent()) {
        if (auto* host = dynamic_cast<IPageHost*>(wnd)) {
            host->UpdatePageNumberText();
            return;
        }
    }
}

CViewData* CDlgCurPageNumber::ViewData()
{
    return TheViewData();
}
