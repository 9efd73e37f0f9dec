/*
 * Looks up dialog controls by id and type for the report windows, and tolerates their absence.
 */
#include "ReportControls.h"

#include "ctime.h"
#include "ui.h"

CString PickerDateText(const CWnd& parent, int id, const wchar_t* format)
{
    // The cast gives null both for a missing control and for one of another type. A picker without
    // a valid date also yields an empty text.
    auto* picker = dynamic_cast<CDateTimeCtrl*>(parent.GetDlgItem(id));
    CTime time;
    if (!picker || picker->GetTime(time) != GDT_VALID)
        return CString();
    return time.Format(format);
}

CComboBox* ComboOf(const CWnd& parent, int id)
{
    return dynamic_cast<CComboBox*>(parent.GetDlgItem(id));
}

void FillBelowBand(CWnd& control, int bandHeight, int cx, int cy)
{
    // With a band of 40 and cy 300 the height is 260; a window shorter than the band gets height
    // 0, not a negative one.
    if (control.GetSafeHwnd())
        control.MoveWindow(0, bandHeight, cx, cy > bandHeight ? cy - bandHeight : 0);
}

void FillComboEntries(const CWnd& parent, int id, std::initializer_list<const wchar_t*> entries)
{
    CComboBox* combo = ComboOf(parent, id);
    if (!combo)
        return;
    combo->ResetContent();
    for (const wchar_t* entry : entries)
        combo->AddString(entry);
    combo->SetCurSel(0);
}
