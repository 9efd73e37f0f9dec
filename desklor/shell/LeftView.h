#pragma once
// CLeftView: the navigation view, the left pane of the main window. It is registered in the
// session object as the receiver of the group, template and variety answers. Its trees, the
// section buttons and their commands are built on top of this frame of it.
#include "NotifyTarget.h"
#include "ui.h"

class CLeftView : public CView {
public:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CNotifyTarget m_notify{*this};
};
