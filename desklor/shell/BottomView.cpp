/*
 * Shows log entries in a report list that fills the view. OnCreate builds the columns from one
 * table and joins the session object's notifications; OnCommand then receives the outcome of a log
 * query and has Refill copy the cached entries and rebuild the rows. The rows come from the cache,
 * while the answer only decides whether to refill.
 */
#include "BottomView.h"

#include <vector>

#include "DesklorApp.h"
#include "api/ViewData.h"
#include "codepage.h"

namespace {

struct T_LogColumn {
    const wchar_t* title;
    int width;
    // Member pointer that lets Refill choose the field by column: column 1 reads operate.
    std::string CurrentLogEntry::*text;
};

const T_LogColumn kLogColumns[] = {
    {L"时间", 180, &CurrentLogEntry::dateTime},
    {L"当前操作", 250, &CurrentLogEntry::operate},
    {L"描述", 600, &CurrentLogEntry::remark},
};

}  // namespace

int CBottomView::OnCreate(LPCREATESTRUCT cs)
{
    if (CView::OnCreate(cs) == -1)
        return -1;
    m_pViewData = TheViewData();
    if (!m_pViewData)
        return -1;
    m_notify.Join(m_pViewData->m_pBottomView);

    m_pList = std::make_unique<CListCtrl>();
    m_pList->Create(WS_CHILD | WS_BORDER | WS_TABSTOP | LVS_REPORT, CRect(0, 0, 0, 0), this, 0);
    m_pList->SetExtendedStyle(m_pList->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_pList->ShowWindow(SW_SHOW);
    for (int i = 0; i < int(std::size(kLogColumns)); ++i)
        m_pList->InsertColumn(i, kLogColumns[i].title, LVCFMT_LEFT, kLogColumns[i].width);
    return 0;
}

void CBottomView::OnDestroy()
{
    m_notify.Leave();
    CView::OnDestroy();
}

void CBottomView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    if (m_pList && m_pList->GetSafeHwnd())
        m_pList->MoveWindow(0, 0, cx, cy);
}

BOOL CBottomView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (wParam != REQ_LOG_QUERY_CURRENT_LOGS)
        return CView::OnCommand(wParam, lParam);
    // lParam carries a heap object this handler owns, so it is freed on failure too. A null result
    // or a non-zero code leaves the old rows standing.
    std::unique_ptr<RequestResult> result(reinterpret_cast<RequestResult*>(lParam));
    if (result && result->code == 0)
        Refill();
    return TRUE;
}

void CBottomView::Refill()
{
    if (!m_pList)
        return;
    std::vector<CurrentLogEntry> logs;
    {
        // Held only for the copy; the list is then rebuilt from the snapshot without the lock.
        auto lock = m_pViewData->LockCache();
        logs = m_pViewData->m_currentLogs;
    }
    m_pList->DeleteAllItems();
    for (int i = 0; i < int(logs.size()); ++i) {
        m_pList->InsertItem(i, L"");
        for (int col = 0; col < int(std::size(kLogColumns)); ++col)
            m_pList->SetItemText(i, col, CString(codepage::GbkToWide(logs[size_t(i)].*kLogColumns[col].text)));
    }
}
