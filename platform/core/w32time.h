#pragma once
// Clocks in Win32's shape. Tick counts come from the monotonic clock (milliseconds since an
// arbitrary start, wrapping at 2^32 for the 32-bit forms). The performance counter runs at
// 10 MHz like a common Windows one. FILETIME counts 100 ns since 1601-01-01 UTC.
#include "w32types.h"

void Sleep(DWORD milliseconds);
DWORD GetTickCount();
ULONGLONG GetTickCount64();
DWORD timeGetTime();
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

void GetLocalTime(SYSTEMTIME* time);
void GetSystemTime(SYSTEMTIME* time);
void GetSystemTimeAsFileTime(FILETIME* time);

// Field checks as Windows makes them: an out-of-range field gives FALSE.
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);
// Between UTC and local time with the zone's offset at that instant.
BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local);
BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc);
