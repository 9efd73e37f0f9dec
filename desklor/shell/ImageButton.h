#pragma once
// CImageButton: the owner-drawn push button of the tool strips (top bar, page navigator).
// It paints a background picture and an icon picture chosen by its state (normal, pressed,
// mouse over), then its caption, into an off-screen bitmap copied in one go, so hover changes
// never flicker. Pictures come from the "image" folder beside the program.
#include <memory>

#include "ui.h"
#include "uigdiplus.h"

class CImageButton : public CButton {
public:
    CImageButton() = default;

    // Names relative to the "image" folder (may hold a sub-folder, e.g. "Navigator//jump_a.png").
    // A missing or unreadable file gives a picture that draws nothing.
    void SetBkImages(const CString& normal, const CString& down, const CString& hover);
    void SetIconImages(const CString& normal, const CString& down, const CString& hover);

    void DrawItem(DRAWITEMSTRUCT* item) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseHover(UINT flags, CPoint point) override;
    void OnMouseLeave() override;

    // The file a picture name stands for: the program's folder + "\image\" + name.
    static CString ImagePath(const CString& name);
    bool IsHover() const { return m_bHover; }

    TRACKMOUSEEVENT m_trackEvent;
    BOOL m_bTrackArmed = TRUE;
    std::unique_ptr<Gdiplus::Image> m_pBkNormal, m_pBkDown, m_pBkHover;
    std::unique_ptr<Gdiplus::Image> m_pIconNormal, m_pIconDown, m_pIconHover;
    int m_nTextX = 0;
    int m_nTextY = 0;
    int m_nIconX = 0;
    int m_nIconY = 0;
    CFont* m_pFont = nullptr;  // set by the owner, not owned
    bool m_bHover = false;

protected:
    // Every image button is owner-drawn, whatever style its owner gave it.
    void OnAttached() override;
};
