/*
 * Paints list rows as radio buttons and picks the background to match the WS_EX_TRANSPARENT style.
 * RowBackground colours the rows and CtlColor the area around them, so both must test the same
 * style.
 */
#include "RadioListBox.h"

COLORREF CRadioListBox::RowBackground() const
{
    return GetSysColor((GetExStyle() & WS_EX_TRANSPARENT) ? COLOR_BTNFACE : COLOR_WINDOW);
}

CBrush* CRadioListBox::CtlColor(CDC*, UINT ctlColor)
{
    // Static, because the caller goes on using the returned brush after this call.
    static CBrush buttonFace(GetSysColor(COLOR_BTNFACE));
    if (ctlColor == CTLCOLOR_LISTBOX && (GetExStyle() & WS_EX_TRANSPARENT))
        return &buttonFace;
    return nullptr;
}

void CRadioListBox::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC* dc = item->hDC;
    CRect rect(item->rcItem);
    // An itemID of -1 means the list is empty, so there is no text to fetch and just the focus is
    // shown.
    if (item->itemID == static_cast<UINT>(-1)) {
        if (item->itemAction & ODA_FOCUS)
            dc->DrawFocusRect(&rect);
        return;
    }
    if (!(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        return;

    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    dc->FillSolidRect(&rect, RowBackground());
    if (selected) {
        dc->FillSolidRect(&rect, kSelectedColour);
        dc->DrawFocusRect(&rect);
    }
    const int height = rect.bottom - rect.top;
    // In a row 20 high at 0,0 this is 2,2 to 17,17, a square of 15.
    CRect glyph(rect.left + 2, rect.top + 2, rect.left + height - 3, rect.bottom - 3);
    dc->DrawFrameControl(&glyph, DFC_BUTTON, DFCS_BUTTONRADIO | (selected ? DFCS_CHECKED : 0));

    dc->SetTextColor(kTextColour);
    dc->SetBkMode(TRANSPARENT);
    rect.left += height;
    CString text;
    GetText(static_cast<int>(item->itemID), text);
    dc->DrawText(text, &rect, DT_VCENTER);
}
