#pragma once
// Run-time loading of modules in Win32's shape over dlopen.
//
// A Windows module name maps to a shared object: "Wardel.dll" (or "Wardel") becomes
// "libWardel.so". A bare name is looked for in the program's folder first, as Windows does,
// and then along the loader's usual search path; a name with a folder is taken from that
// folder only. Failures set GetLastError (ERROR_MOD_NOT_FOUND, ERROR_PROC_NOT_FOUND).
#include <string>

#include "w32types.h"

HMODULE LoadLibraryW(LPCWSTR fileName);
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL FreeLibrary(HMODULE module);

// hModule null: the program itself; otherwise a module from LoadLibraryW. The path uses
// "\\" as separator (see w32file.h). Returns the length copied; a short buffer gets the
// cut path with a terminator, the result is `size` and the last error ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);

// Debug output goes to standard error, one line per call.
void OutputDebugStringW(LPCWSTR text);
void OutputDebugStringA(LPCSTR text);

namespace w32 {
// The shared-object file name a Windows module name maps to ("X.dll" -> "libX.so"),
// keeping any folder part (already in on-disk form).
std::string ModuleFileName(const std::wstring& windowsName);
}  // namespace w32
