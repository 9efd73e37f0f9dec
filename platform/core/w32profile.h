#pragma once
// Reading INI files the way GetPrivateProfileStringW does on Windows: section and key
// names match without regard to case, names and values are trimmed of blanks, a value in
// matching double or single quotes loses them, lines starting with ";" are comments, and
// the first matching section and key win. A missing file, section or key gives the default
// (null = empty) with its trailing blanks removed. The result is cut to size - 1 characters
// and terminated; the return value is the number of characters copied.
// A null key lists the keys of the section, a null section the section names, each ended
// by a zero and the list by a second zero (cut lists return size - 2).
// The file is read as GBK (the ANSI code page) unless it starts with a UTF-8 or UTF-16 mark.
// Unlike Windows, a bare file name is taken from the current folder, not the Windows folder.
#include "w32types.h"

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR fileName);
