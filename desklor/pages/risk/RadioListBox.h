#pragma once
// CRadioListBox: a single-choice list box whose rows are drawn as radio buttons (a checked
// glyph on the selected row, on a light blue), for long option texts. The dialog template
// gives it LBS_OWNERDRAWFIXED | LBS_HASSTRINGS; selection, keys and notifications are the
// list box's own.
#include "uicontrols.h"

class CRadioListBox : public CListBox {
public:
    static constexpr COLORREF kSelectedColour = 0xFFE7D3;  // red D3, green E7, blue FF
    static constexpr COLORREF kTextColour = 0x000008;

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    // The reflected WM_CTLCOLOR: the button-face brush for the list box itself when it has
    // WS_EX_TRANSPARENT; otherwise null, so that the parent's handling applies.
    CBrush* CtlColor(CDC* dc, UINT ctlColor) override;
    // COLOR_BTNFACE with WS_EX_TRANSPARENT, else COLOR_WINDOW.
    COLORREF RowBackground() const;
};
