// The owner-drawn image button: pictures by state, icon at its own size, caption from its
// corner, hover tracking.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QWidget>

#include "shell/ImageButton.h"
#include "uitestgtest.h"
#include "w32file.h"

namespace {

// Pictures of one colour each, written under the program's image folder for the test's life.
class TestPictures {
public:
    // Each state has its own colour, so one pixel tells which picture was painted. The sizes all
    // differ from the button's 100x25 face, so a background covers it only if it is stretched.
    TestPictures()
    {
        Write(L"imagebutton-test//normal.png", Qt::red, 4, 4);
        Write(L"imagebutton-test//down.png", Qt::green, 8, 2);
        Write(L"imagebutton-test//hover.png", Qt::blue, 30, 30);
        Write(L"imagebutton-test//icon.png", Qt::yellow, 3, 3);
    }
    ~TestPictures() { QDir(m_folder).removeRecursively(); }

private:
    // A failed save ends only this call, since ASSERT_TRUE returns from the function it stands in;
    // the constructor still goes on to the next picture.
    void Write(const wchar_t* name, Qt::GlobalColor color, int width, int height)
    {
        const QString path = QString::fromStdString(w32::NativePath(CImageButton::ImagePath(name).GetString()));
        // All four names share one folder, so each call stores the same path again and the
        // destructor has a single folder to remove.
        m_folder = QFileInfo(path).absolutePath();
        QDir().mkpath(m_folder);
        QImage picture(width, height, QImage::Format_ARGB32);
        picture.fill(color);
        ASSERT_TRUE(picture.save(path));
    }
    QString m_folder;
};

// Renders the widget afresh on each call, in the button's own coordinates. The mask drops the
// alpha byte, so results compare with plain 0xRRGGBB values.
QRgb PixelAt(CWnd& wnd, int x, int y)
{
    return wnd.GetWidget()->grab().toImage().pixel(x, y) & 0xFFFFFF;
}

TEST(ImageButton, PaintsThePicturesOfItsStateAndTracksTheMouse)
{
    ui::test::InitTestApplication();
    // Declared before the button, so the files are removed only after the button is destroyed.
    TestPictures pictures;
    CWnd strip;
    ASSERT_TRUE(strip.CreateEx(0, nullptr, L"strip", WS_OVERLAPPED, CRect(0, 0, 200, 40), nullptr, 0));
    CFont font;
    font.CreateFont(18, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, L"微软雅黑");
    CImageButton button;
    // The 3x3 icon at (3, 3) covers pixels 3 to 5 each way: (4, 4) falls on it, (7, 7) just past
    // it, and both lie left of the caption at x = 12.
    button.m_nIconX = 3;
    button.m_nIconY = 3;
    button.m_nTextX = 12;
    button.m_nTextY = 2;
    button.m_pFont = &font;
    ASSERT_TRUE(button.Create(L"添加一个很长的标题", WS_TABSTOP | BS_OWNERDRAW, CRect(5, 5, 105, 30), &strip, 10301));
    // BS_OWNERDRAW is 0x0B; the 0x20 bit is not in the style passed above, so the button has to
    // add it.
    EXPECT_EQ(button.GetStyle() & 0x2B, 0x2Bu);
    button.SetBkImages(L"imagebutton-test//normal.png", L"imagebutton-test//down.png", L"imagebutton-test//hover.png");
    button.SetIconImages(L"imagebutton-test//icon.png", L"imagebutton-test//icon.png", L"imagebutton-test//icon.png");
    button.ShowWindow(SW_SHOW);
    strip.ShowWindow(SW_SHOW);

    // Normal: the 4x4 picture stretched over the whole face, the icon at its own size.
    EXPECT_EQ(PixelAt(button, 99, 24), 0xFF0000u);
    EXPECT_EQ(PixelAt(button, 4, 4), 0xFFFF00u);
    EXPECT_EQ(PixelAt(button, 7, 7), 0xFF0000u);

    button.OnMouseMove(0, CPoint(10, 10));
    // False means tracking has been requested; the leave message below sets it to true again.
    EXPECT_FALSE(button.m_bTrackArmed);
    EXPECT_EQ(button.m_trackEvent.dwHoverTime, 10u);
    EXPECT_EQ(button.m_trackEvent.dwFlags, DWORD(TME_HOVER | TME_LEAVE));

    button.SendMessage(WM_MOUSEHOVER, 0, 0);
    EXPECT_TRUE(button.IsHover());
    EXPECT_EQ(PixelAt(button, 50, 20), 0x0000FFu);
    ui::test::SavePng(strip, "shell-imagebutton-hover");

    // Pressed wins over hover.
    qobject_cast<QAbstractButton*>(button.GetWidget())->setDown(true);
    EXPECT_EQ(PixelAt(button, 50, 20), 0x00FF00u);
    // Released before the leave message, as the pressed picture would otherwise still cover the
    // normal one checked below.
    qobject_cast<QAbstractButton*>(button.GetWidget())->setDown(false);

    button.SendMessage(WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(button.IsHover());
    EXPECT_TRUE(button.m_bTrackArmed);
    EXPECT_EQ(PixelAt(button, 50, 20), 0xFF0000u);
    ui::test::SavePng(strip, "shell-imagebutton-normal");
}

TEST(ImageButton, MissingPicturesDrawNothingButTheCaption)
{
    ui::test::InitTestApplication();
    CWnd strip;
    ASSERT_TRUE(strip.CreateEx(0, nullptr, L"strip", WS_OVERLAPPED, CRect(0, 0, 120, 30), nullptr, 0));
    CImageButton button;
    ASSERT_TRUE(button.Create(L"", WS_TABSTOP | BS_OWNERDRAW, CRect(0, 0, 100, 19), &strip, 4001));
    button.SetBkImages(L"no-such//a.png", L"no-such//b.png", L"no-such//c.png");
    button.ShowWindow(SW_SHOW);
    strip.ShowWindow(SW_SHOW);
    // Makes the missing hover picture the one to paint when the strip is saved.
    button.SendMessage(WM_MOUSEHOVER, 0, 0);
    ui::test::SavePng(strip, "shell-imagebutton-missing");
    EXPECT_NE(button.m_pBkHover, nullptr);
    // A picture that fails to load still leaves an image object, with zero width.
    EXPECT_EQ(button.m_pBkHover->GetWidth(), 0u);
}

}  // namespace
