#pragma once
// CTopView: the page host, the upper right pane of the main window. It is registered in the
// session object as the receiver of most answers. Its pages, the page navigator and the
// routing of answers to the pages are built on top of this frame of it; here it already ends
// the session when the service refuses the login token.
#include "NotifyTarget.h"
#include "ui.h"

class CTopView : public CView {
public:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The token refresh answered -9999: stop the timer, tell the user, end the program.
    void OnTokenExpired();

    CNotifyTarget m_notify{*this};
};
