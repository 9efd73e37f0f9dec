#pragma once
// The export writers behind the CSV and text exports: WriteLogTitle starts (or empties) a
// file, WriteLog appends to it. The text goes to disk in GBK exactly as given (no format
// string), each "\n" as CR LF; the wide path may use "\\" and is stored under its UTF-8 name.
// Both return whether the whole text was written; callers that do not care ignore it.
#include "cstring.h"

bool WriteLogTitle(const CString& path, const CString& text);
bool WriteLog(const CString& path, const CString& text);
