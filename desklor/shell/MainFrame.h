#pragma once
// CMainFrame: the main window. A top band, a status bar and a static splitter with the three
// views: the navigation view on the left, the page host above the operation log on the right.
// It passes section and tool-bar commands to the views, enables the section menu by the
// user's menus, keeps the login token alive with a timer, opens the manual and logs out when
// it closes.
#include <memory>

#include "ui.h"
#include "uigdiplus.h"

class CLeftView;
class CTopView;

class CMainFrame : public CFrameWnd {
public:
    CMainFrame();
    ~CMainFrame() override;

    // The token refresh timer: every 10 s from the frame's creation on.
    static constexpr UINT_PTR kRefreshTimerId = 123470;
    static constexpr UINT kRefreshPeriodMs = 10000;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnGetMinMaxInfo(MINMAXINFO* info) override;
    void OnSetFocus(CWnd* oldWnd) override;
    void OnTimer(UINT_PTR id) override;
    void OnClose() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnNotImplemented();
    void OnSectionMenu(UINT id);
    void OnUpdateSectionMenu(CCmdUI* cmdUI);
    void OnHelpManual();
    // Called by the page host when the service says the login token has expired.
    void StopRefreshTimer();

    // The views in their panes, or null when the pane does not hold that class.
    CLeftView* GetNavigationView() const;
    CTopView* GetPageHost() const;

    // The last section command passed on (10000-10006); -1 before the first.
    int m_nCurSection = -1;

    CStatusBar m_wndStatusBar;
    CSplitterWnd m_wndSplitter;
    CSplitterWnd m_wndSplitterRight;
    CReBar m_wndReBar;
    // The window of the top band: the tool bar (CTopBarWnd).
    std::unique_ptr<CWnd> m_pTopBar;

private:
    void PassSection(UINT section);

    Gdiplus::GdiplusStartupInput m_gdiplusStartupInput;
    ULONG_PTR m_gdiplusToken = 0;  // 0 while GDI+ is not started
};
