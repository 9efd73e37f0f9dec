#pragma once
// Small system helpers: the first Ethernet adapter's MAC address, the operating system's
// name, file versions, a thread name for debuggers and a run-time library loader.
#include <string>

#include "w32types.h"

// "XX-XX-XX-XX-XX-XX" (upper-case hex) of the first wired Ethernet adapter: not loopback,
// not wireless, hardware adapters before virtual ones, each by interface index. 1 on
// success; 0 (and `mac` unchanged) when the adapters cannot be listed or none qualifies.
DWORD GetMacByGetAdaptersAddr(std::string& mac);
// The Windows name for a Windows version number; "Windows" for any other.
std::string GetOsInfo();
std::string OsNameForVersion(DWORD major, DWORD minor);
// "a.b.c.d" / "a.b.c" from a file's version resource. Programs and libraries here carry no
// such resource, so these give the empty text.
std::wstring GetExeVersion(const wchar_t* path);
std::wstring GetSoftExternVersion(const wchar_t* path);
// Names the calling thread for debuggers and system tools (its first 15 bytes). Only the
// calling thread can be named: `threadId` must be its id or (DWORD)-1; other ids do nothing.
void SetThreadName(DWORD threadId, const char* name);

// Loads a library and looks up one procedure: both stay null when the library cannot be
// loaded, the procedure alone when the library lacks it.
// The library is freed with the object.
class CLoadLibHelper {
public:
    CLoadLibHelper(const wchar_t* dll, const char* proc);
    ~CLoadLibHelper();
    CLoadLibHelper(const CLoadLibHelper&) = delete;
    CLoadLibHelper& operator=(const CLoadLibHelper&) = delete;

    HMODULE m_hModule = nullptr;
    FARPROC m_pProc = nullptr;
};
