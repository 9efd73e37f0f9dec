#pragma once
// CBottomView: the operation-log view, the lower right pane of the main window. After every
// modifying request the session object fetches the administrator's current operation log
// (code 91); the view then shows it, replacing what it showed before.
#include <memory>

#include "NotifyTarget.h"
#include "ui.h"

class CViewData;

class CBottomView : public CView {
public:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CListCtrl* GetList() const { return m_pList.get(); }

private:
    void Refill();

    std::unique_ptr<CListCtrl> m_pList;
    CViewData* m_pViewData = nullptr;
    CNotifyTarget m_notify{*this};
};
