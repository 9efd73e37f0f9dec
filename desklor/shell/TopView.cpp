#include "TopView.h"

#include "DesklorApp.h"
#include "MainFrame.h"
#include "api/ViewData.h"

int CTopView::OnCreate(LPCREATESTRUCT cs)
{
    if (CView::OnCreate(cs) == -1)
        return -1;
    if (CViewData* viewData = TheViewData())
        m_notify.Join(viewData->m_pTopView);
    return 0;
}

void CTopView::OnDestroy()
{
    m_notify.Leave();
    CView::OnDestroy();
}

BOOL CTopView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (!IsNotificationFor(WND_TOP_VIEW, wParam))
        return CView::OnCommand(wParam, lParam);
    if (wParam == REQ_USER_REFRESH_TOKEN && lParam == kTokenExpiredCode)
        OnTokenExpired();
    else
        DiscardNotification(wParam, lParam);
    return TRUE;
}

void CTopView::OnTokenExpired()
{
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (frame)
        frame->StopRefreshTimer();
    MessageBox(L"token不存在或已过期, 请重新登录软件", L"提示");
    if (frame)
        frame->SendMessage(WM_COMMAND, ID_APP_EXIT, 0);
}
