#pragma once
// How dialogs build their template controls.
#include <memory>

#include "uidialog.h"

namespace ui {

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

}  // namespace ui
