// What a window manager does for a window, done by the layer when there is none: a window
// shown maximised fills the screen's available area. (The keyboard going to a new modal
// window is checked by the dialog key table.) These pass headless and also run on a bare
// X server, where they show whether the layer does it itself.
#include <QScreen>
#include <QWidget>

#include "ui_test_support.h"

namespace {

TEST(UiWindowManager, AWindowShownMaximisedFillsTheAvailableArea) {
    RecordingWnd wnd;
    CreateTopLevel(wnd, 765, 655);
    wnd.ShowWindow(SW_SHOWMAXIMIZED);
    QWidget* widget = wnd.GetWidget();
    const QRect area = widget->screen()->availableGeometry();
    EXPECT_TRUE(ui::test::PumpUntil([&] { return widget->frameGeometry().size() == area.size(); }, 3000))
        << "window " << widget->frameGeometry().width() << "x" << widget->frameGeometry().height() << ", area "
        << area.width() << "x" << area.height();
}

}  // namespace
