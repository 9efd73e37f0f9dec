/*
 * Paints a push button from picture files, with one background and one icon for each of the
 * normal, pressed and hovered states. OnAttached turns on owner drawing, which brings the painting
 * to DrawItem; the hover and leave handlers keep the flag that DrawItem reads and ask for a
 * repaint. The image setters only load pictures and request no repaint, so new ones show at the
 * next paint.
 */
#include "shell/ImageButton.h"

#include "w32module.h"

namespace {

constexpr DWORD kImageButtonStyles = 0x2B;  // BS_OWNERDRAW with the BS_LEFTTEXT bit
constexpr DWORD kHoverMilliseconds = 10;

std::unique_ptr<Gdiplus::Image> LoadPicture(const CString& name)
{
    return std::make_unique<Gdiplus::Image>(CImageButton::ImagePath(name).GetString());
}

void DrawPicture(Gdiplus::Graphics& graphics, Gdiplus::Image* picture, const Gdiplus::Rect& dest)
{
    Gdiplus::ImageAttributes attributes;
    // Tiling keeps the scaler from blending the border with pixels outside the picture when a
    // background is stretched.
    attributes.SetWrapMode(Gdiplus::WrapModeTile, 0xFF000000, FALSE);
    graphics.DrawImage(picture, dest, 0, 0, static_cast<INT>(picture->GetWidth()),
                       static_cast<INT>(picture->GetHeight()), Gdiplus::UnitPixel, &attributes);
}

}  // namespace

// Built from the program's own folder, not the working folder: for C:\App\x.exe, "a.png" gives
// C:\App\image\a.png.
CString CImageButton::ImagePath(const CString& name)
{
    wchar_t program[1000] = {};
    GetModuleFileNameW(nullptr, program, 1000);
    CString folder(program);
    const int slash = folder.ReverseFind(L'\\');
    if (slash >= 0)
        folder = folder.Left(slash);
    return folder + L"\\image\\" + name;
}

void CImageButton::SetBkImages(const CString& normal, const CString& down, const CString& hover)
{
    m_pBkNormal = LoadPicture(normal);
    m_pBkDown = LoadPicture(down);
    m_pBkHover = LoadPicture(hover);
}

void CImageButton::SetIconImages(const CString& normal, const CString& down, const CString& hover)
{
    m_pIconNormal = LoadPicture(normal);
    m_pIconDown = LoadPicture(down);
    m_pIconHover = LoadPicture(hover);
}

void CImageButton::OnAttached()
{
    CButton::OnAttached();
    ModifyStyle(0, kImageButtonStyles);
}

void CImageButton::DrawItem(DRAWITEMSTRUCT* item)
{
    CDC* target = item->hDC;
    target->SetBkMode(TRANSPARENT);
    const bool pressed = (item->itemState & ODS_SELECTED) != 0;
    const CRect rect(item->rcItem);

    CDC memory;
    memory.CreateCompatibleDC(target);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(target, rect.Width(), rect.Height());
    CBitmap* previousBitmap = memory.SelectObject(&bitmap);
    memory.SetBkMode(TRANSPARENT);
    {
        // The scope ends GDI+ use of the memory DC before GDI draws the caption on it.
        Gdiplus::Graphics graphics(memory.GetSafeHdc());
        // Pressed wins over hover; a picture never set is null and is skipped below.
        Gdiplus::Image* background = pressed ? m_pBkDown.get() : m_bHover ? m_pBkHover.get() : m_pBkNormal.get();
        Gdiplus::Image* icon = pressed ? m_pIconDown.get() : m_bHover ? m_pIconHover.get() : m_pIconNormal.get();
        if (background)
            DrawPicture(graphics, background, Gdiplus::Rect(0, 0, rect.Width(), rect.Height()));
        if (icon)
            DrawPicture(graphics, icon, Gdiplus::Rect(m_nIconX, m_nIconY, static_cast<INT>(icon->GetWidth()),
                                                       static_cast<INT>(icon->GetHeight())));
    }
    CFont* previousFont = m_pFont ? memory.SelectObject(m_pFont) : nullptr;
    memory.SetTextColor(RGB(0, 0, 0));
    CRect textRect(m_nTextX, m_nTextY, rect.Width(), rect.Height());
    CString caption;
    GetWindowText(caption);
    memory.DrawText(caption, &textRect, DT_SINGLELINE);
    if (previousFont)
        memory.SelectObject(previousFont);

    target->BitBlt(0, 0, rect.Width(), rect.Height(), &memory, 0, 0, SRCCOPY);
    // The bitmap is destroyed before the memory DC, in reverse order of declaration, and GDI does
    // not delete a bitmap that is still selected into a DC.
    memory.SelectObject(previousBitmap);
}

void CImageButton::OnMouseMove(UINT flags, CPoint point)
{
    // TRUE means tracking has yet to be requested; if the request fails, the flag stays set and
    // the next move tries again.
    if (m_bTrackArmed) {
        m_trackEvent = TRACKMOUSEEVENT{};
        m_trackEvent.cbSize = sizeof(TRACKMOUSEEVENT);
        m_trackEvent.dwFlags = TME_HOVER | TME_LEAVE;
        m_trackEvent.hwndTrack = m_hWnd;
        m_trackEvent.dwHoverTime = kHoverMilliseconds;
        if (TrackMouseEvent(&m_trackEvent))
            m_bTrackArmed = FALSE;
    }
    CButton::OnMouseMove(flags, point);
}

void CImageButton::OnMouseHover(UINT flags, CPoint point)
{
    m_bTrackArmed = FALSE;
    m_bHover = true;
    Invalidate(TRUE);
    CButton::OnMouseHover(flags, point);
}

void CImageButton::OnMouseLeave()
{
    // Windows drops the tracking request once it reports a leave, so the next move has to ask
    // anew.
    m_bTrackArmed = TRUE;
    m_bHover = false;
    Invalidate(TRUE);
    CButton::OnMouseLeave();
}
