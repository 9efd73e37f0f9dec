#pragma once
// Drawing and window helpers for window code (share_ui): the corner marker, tooltips, menu
// columns and the state of the modifier keys.
#include "cstring.h"
#include "uigdi.h"
#include "uigeometry.h"
#include "uimenu.h"

// A seven-point marker 12 pixels wide in the rectangle's top-left (left) or top-right
// corner, outlined with a 1-pixel pen of `penColor` and filled with `fillColor`; the DC's
// pen and brush are restored. Nothing for a null DC.
void DrawPolygonBorder(CDC* dc, CRect rect, bool left, DWORD fillColor, DWORD penColor);
// A tooltip with `text` over `rect` of the window, or over its whole client area when
// `rect` is null. Nothing for a window that does not exist or a null text.
void CreateToolTips(HWND parent, wchar_t* text, RECT* rect);
// Splits a long menu into columns of `perColumn` items (15 when not positive): the items at
// positions n, 2n, 3n ... start a new column (MF_MENUBARBREAK), keeping their other flags,
// command and sub-menu.
void MultiColumnMenu(CMenu& menu, int perColumn);
// Whether the key is down now; false without a window system.
bool IsShiftPressed();
bool IsCtrlPressed();
bool IsAltPressed();
