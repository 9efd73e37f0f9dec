#pragma once
// The title of a dialog that changes one record: the action and the record's name, so the
// person sees which record the dialog is for even when the selection has moved on since:
// "修改主账号 - 90010001"; the action alone when the name is not known.
#include "cstring.h"

inline CString TitleNaming(const wchar_t* action, const CString& name)
{
    return name.IsEmpty() ? CString(action) : CString(action) + L" - " + name;
}
