#pragma once
// Runs a window's WM_ERASEBKGND and WM_PAINT inside a widget's paint event, with the DC that
// CPaintDC picks up while the paint is in progress.
class QWidget;
class QPainter;
class CWnd;
class CDC;

namespace ui {

class PaintBridge {
public:
    static void Paint(QWidget* widget, CWnd* wnd);
    // The painter of wnd's paint in progress, or null outside a paint.
    static QPainter* CurrentPainter(const CWnd* wnd);
};

}  // namespace ui
