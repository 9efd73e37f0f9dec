#pragma once
// Files and folders with Windows-shaped calls over POSIX.
//
// Path rules: a wide path may be built with "\\" as on Windows; it is mapped to "/" on the
// wide text (never on GBK bytes, where 0x5C can be a trail byte) and the name is put on disk
// as UTF-8. Narrow "A" paths are GBK (the ANSI code page) and are widened first.
//
// Paths handed out by GetModuleFileNameW (w32module.h) and GetCurrentDirectoryW use "\\" as separator,
// as on Windows, so code that cuts them at the last "\\" works unchanged; every call here
// accepts them back. Code that passes such a path to anything else (Qt, std::filesystem)
// converts it with w32::NativePath first.
//
// Text mode: a mode without "b" ("wt", "at", "r", "a+", ...) opens a text-mode stream as the
// Windows CRT does: "\n" is written as CR LF, and reading turns CR LF into "\n" and stops at
// Ctrl-Z. "b" modes pass bytes unchanged.
#include <cstdio>
#include <string>

#include "w32types.h"

namespace w32 {
// The on-disk (UTF-8, "/"-separated) form of a wide or a GBK path.
std::string NativePath(const wchar_t* path);
std::string NativePath(const std::wstring& path);
std::string NativePathFromAnsi(const char* ansiPath);
// The Windows-shaped (wide, "\\"-separated) form of an on-disk UTF-8 path.
std::wstring WindowsPath(const std::string& nativePath);
// The folder of the running program, on-disk form, without a trailing "/".
std::string ProgramFolder();
// The stream a CRT `mode` asks for over `binary`, an open binary stream: `binary` itself for
// a "b" mode, a text-mode stream over it otherwise (closing that closes `binary`). Null, with
// `binary` closed, when `mode` is no CRT mode or the text stream cannot be made.
FILE* StreamInMode(FILE* binary, const char* mode);
}  // namespace w32

FILE* w32_fopen(const wchar_t* path, const char* mode);
FILE* _wfopen(const wchar_t* path, const wchar_t* mode);
// GBK path, as the CRT's narrow fopen receives it on a Chinese Windows.
FILE* w32_fopenA(const char* ansiPath, const char* mode);

// Length without the terminator; when the buffer is too small, the size needed with it.
DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer);
BOOL SetCurrentDirectoryW(LPCWSTR path);

DWORD GetFileAttributesW(LPCWSTR path);
// Only FILE_ATTRIBUTE_READONLY has an effect (the owner's write permission).
BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes);
BOOL PathFileExistsW(LPCWSTR path);
BOOL DeleteFileW(LPCWSTR path);
BOOL CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL failIfExists);
BOOL MoveFileW(LPCWSTR existing, LPCWSTR target);
// Fails with ERROR_ALREADY_EXISTS when the folder exists; creates one level only.
BOOL CreateDirectoryW(LPCWSTR path, void* security);
BOOL RemoveDirectoryW(LPCWSTR path);

// Folder listing: the pattern's "*" and "?" match case-insensitively, and "*.*" also
// matches names without a dot. "." and ".." are listed as on Windows.
struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes = 0;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh = 0;
    DWORD nFileSizeLow = 0;
    wchar_t cFileName[MAX_PATH] = {};
};
HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data);
BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE find);
