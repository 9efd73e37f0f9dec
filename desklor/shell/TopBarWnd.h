#pragma once
// CTopBarWnd: the tool bar at the top of the main window. Image buttons for the group menu,
// add, modify, delete, refresh and collapse/expand, then the category combo, the account box
// and the search button. The buttons do not act themselves: the group button opens the group
// menu and every other command goes to the main frame, which passes it on.
#include <memory>
#include <vector>

#include "shell/ImageButton.h"
#include "ui.h"
#include "uigdiplus.h"


constexpr UINT ID_TOPBAR_GROUP = 10300;
constexpr UINT ID_TOPBAR_REFRESH = 10304;
constexpr UINT ID_TOPBAR_SHRINK = 10305;
constexpr UINT ID_TOPBAR_SEARCH = 10306;

struct BarControl;

class CTopBarWnd : public CWnd {
public:
    CTopBarWnd();
    ~CTopBarWnd() override;

    int OnCreate(LPCREATESTRUCT create) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;

    void CreateBarControls();
    void DestroyBarControls();
    void CreateImageButton(const BarControl& row);
    void CreateCategoryCombo(const RECT& rect);
    void ShowGroupMenu();
    // Posts the command to the main frame; dropped when the frame is not the main frame.
    void ForwardToFrame(UINT id);

    // The background picture: "bk.png" of the program's image folder.
    static CString BackgroundPath();

    CFrameWnd* m_pFrame = nullptr;  // the main frame, set by it when it creates the bar
    std::unique_ptr<Gdiplus::Image> m_pBkImage;
    std::vector<std::unique_ptr<CImageButton>> m_vecButtons;
    std::unique_ptr<CComboBox> m_pCombo;
    std::unique_ptr<CEdit> m_pEdit;
};
