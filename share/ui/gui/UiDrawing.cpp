/*
 * Draws a corner marker, attaches tooltips to widgets, breaks menus into columns and reads the
 * modifier keys. A tooltip limited to a rectangle works through an event filter object that
 * outlives the call that installed it; the other helpers finish their work before returning.
 */
#include "UiDrawing.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

#include "uiwnd.h"

namespace {

constexpr int kMarkerSize = 12;

// The marker's outline in the top-left corner, as offsets from it.
constexpr POINT kMarker[7] = {{0, 0}, {12, 0}, {12, 1}, {1, 12}, {0, 12}, {0, 6}, {0, 1}};

// Shows one text while the pointer rests inside one rectangle of its widget.
class RegionToolTip : public QObject {
public:
    // The widget is the QObject parent and deletes the filter with itself, so nobody else may own
    // it.
    RegionToolTip(QWidget* widget, const QString& text, const QRect& region)
        : QObject(widget), m_text(text), m_region(region) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip) return QObject::eventFilter(watched, event);
        auto* help = static_cast<QHelpEvent*>(event);
        // The event position and the region are both in widget coordinates. Passing the region on
        // lets Qt hide the tip once the pointer leaves it.
        if (m_region.contains(help->pos())) QToolTip::showText(help->globalPos(), m_text, static_cast<QWidget*>(watched), m_region);
        else QToolTip::hideText();
        // The event is consumed even outside the region, so the widget's own tooltip does not
        // appear there.
        return true;
    }

private:
    QString m_text;
    QRect m_region;
};

bool ModifierDown(Qt::KeyboardModifier modifier)
{
    // qGuiApp is null without a GUI application, and the test must come before the query.
    return qGuiApp && (QGuiApplication::queryKeyboardModifiers() & modifier);
}

}  // namespace

void DrawPolygonBorder(CDC* dc, CRect rect, bool left, DWORD fillColor, DWORD penColor)
{
    if (!dc) return;
    CPen pen(PS_SOLID, 1, penColor);
    CBrush brush(fillColor);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    POINT points[7];
    for (int i = 0; i < 7; ++i) {
        // The right-hand marker mirrors the left: for a rectangle from 10 to 110, offset 12 gives
        // x = 22 on the left and 98 on the right.
        points[i].x = left ? rect.left + kMarker[i].x : rect.right - kMarker[i].x;
        points[i].y = rect.top + kMarker[i].y;
    }
    static_assert(kMarker[1].x == kMarkerSize, "the marker spans its corner square");
    dc->Polygon(points, 7);
    // The old objects go back before the local pen and brush are destroyed, so the DC is not left
    // holding them.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

void CreateToolTips(HWND parent, wchar_t* text, RECT* rect)
{
    CWnd* window = CWnd::FromHandle(parent);
    QWidget* widget = window ? window->GetWidget() : nullptr;
    if (!widget || !text) return;
    const QString tip = QString::fromWCharArray(text);
    if (!rect) {
        widget->setToolTip(tip);
        return;
    }
    const QRect region(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    widget->installEventFilter(new RegionToolTip(widget, tip, region));
}

void MultiColumnMenu(CMenu& menu, int perColumn)
{
    const int column = perColumn > 0 ? perColumn : 15;
    // With 40 items and 15 per column, positions 15 and 30 start columns; 15 items or fewer change
    // nothing.
    for (int position = column; position < menu.GetMenuItemCount(); position += column) {
        const UINT at = static_cast<UINT>(position);
        CString text;
        menu.GetMenuString(at, text, MF_BYPOSITION);
        const UINT flags = menu.GetMenuState(at, MF_BYPOSITION) | MF_MENUBARBREAK | MF_BYPOSITION;
        // ModifyMenu sets flags, id and text together, so the present ones are read first and
        // written back.
        menu.ModifyMenu(at, flags, menu.GetMenuItemID(position), text);
    }
}

bool IsShiftPressed() { return ModifierDown(Qt::ShiftModifier); }
bool IsCtrlPressed() { return ModifierDown(Qt::ControlModifier); }
bool IsAltPressed() { return ModifierDown(Qt::AltModifier); }
