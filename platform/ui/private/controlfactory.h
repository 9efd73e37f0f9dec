#pragma once
// How dialogs build their template controls, and what every control's widget needs of its window.
#include <memory>

#include <QPalette>

#include "uidialog.h"

class QAbstractScrollArea;
class QWidget;

namespace ui {

// The widget of a control, or a hidden stand-in when the control has no window (yet or any
// more): a call on such a control does nothing harmful, as a call on a null HWND would.
template <class W>
W* WidgetOrStandIn(QWidget* widget) {
    if (widget) return static_cast<W*>(widget);
    static W* standIn = new W;  // lives as long as the process
    return standIn;
}

// Widgets find their window when they need it: a member control may take a template's
// control over (SubclassDlgItem), and the window object changes while the widget stays.
template <class T>
T* OwnerOf(const QWidget* widget) {
    return dynamic_cast<T*>(CWnd::FromWidget(widget));
}

// The control object for a template row (CEdit for Edit, CListCtrl for ListCtrl, ...).
std::unique_ptr<CWnd> CreateTemplateControl(DlgItemKind kind, DWORD style);
// The style a template row's control gets: check boxes and radio buttons are automatic unless
// the style asks for the manual kind.
DWORD TemplateItemStyle(DlgItemKind kind, DWORD style);
// Builds and attaches the control's widget with its initial text, without notifications.
bool CreateControlWidget(CWnd& control, QWidget* parent, UINT id, DWORD style, DWORD exStyle, const CRect& rect,
                         const wchar_t* text);
// Enter goes to these controls instead of the dialog (multi-line edits with ES_WANTRETURN).
bool WantsReturnKey(const CWnd& control);
bool IsPushButton(const CWnd& control);
void ShowSelectionWithoutFocus(QWidget* widget);
void SetPaletteColor(QWidget* widget, QPalette::ColorRole role, COLORREF color);
// A list's empty text ("正在加载…" while its rows are on the way): `held` becomes `text` (none
// for null) and the list's area is painted again when it changed.
void SetEmptyText(CString& held, LPCTSTR text, QWidget* widget);
// Paints `text` in the empty area of `view`, a line down and centred, in a muted colour.
void PaintEmptyText(QAbstractScrollArea& view, const CString& text);

}  // namespace ui
