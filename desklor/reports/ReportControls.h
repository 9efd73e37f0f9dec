#pragma once
// Small helpers of the report windows' controls: dates of pickers as the requests and file
// names want them, and the fixed entries of drop-down lists (what a resource script's dialog
// data would hold).
#include <initializer_list>

#include "cstring.h"

class CWnd;
class CComboBox;

// The local date of date picker `id` of `parent` in a strftime form ("%Y/%m/%d",
// "%Y-%m-%d", "%Y%m%d"); empty when there is no such picker.
CString PickerDateText(const CWnd& parent, int id, const wchar_t* format);

// The combo box `id` of `parent`, or null.
CComboBox* ComboOf(const CWnd& parent, int id);

// Moves `control` (when it exists) to fill a client area of cx x cy below a band of
// `bandHeight` pixels that holds a page's query controls.
void FillBelowBand(CWnd& control, int bandHeight, int cx, int cy);

// Empties combo box `id` of `parent`, adds `entries` in order and selects the first.
void FillComboEntries(const CWnd& parent, int id, std::initializer_list<const wchar_t*> entries);
