#include "LeftView.h"

#include "DesklorApp.h"
#include "api/ViewData.h"

int CLeftView::OnCreate(LPCREATESTRUCT cs)
{
    if (CView::OnCreate(cs) == -1)
        return -1;
    if (CViewData* viewData = TheViewData())
        m_notify.Join(viewData->m_pLeftView);
    return 0;
}

void CLeftView::OnDestroy()
{
    m_notify.Leave();
    CView::OnDestroy();
}

BOOL CLeftView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (IsNotificationFor(WND_LEFT_VIEW, wParam)) {
        DiscardNotification(wParam, lParam);
        return TRUE;
    }
    return CView::OnCommand(wParam, lParam);
}
