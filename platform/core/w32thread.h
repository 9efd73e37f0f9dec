#pragma once
// Threads in the shape of the CRT's _beginthreadex. The handle is a kernel object (see
// w32sync.h): WaitForSingleObject waits for the thread's end, CloseHandle lets it run on.
// CREATE_SUSPENDED holds the new thread at its start until ResumeThread. A running thread
// cannot be suspended or killed here: SuspendThread and TerminateThread report failure
// (ERROR_NOT_SUPPORTED), so callers must stop their threads cooperatively.
#include <cstdint>

#include "w32types.h"

using ThreadStartRoutine = unsigned(__stdcall*)(void*);

// Returns the thread handle as an integer (0 on failure, errno set as the CRT does).
std::uintptr_t _beginthreadex(void* security, unsigned stackSize, ThreadStartRoutine start, void* argument,
                              unsigned initFlags, unsigned* threadId);

// Previous suspend count; a thread at 0 is running and stays so. (DWORD)-1 for a bad handle.
DWORD ResumeThread(HANDLE thread);
DWORD SuspendThread(HANDLE thread);
BOOL TerminateThread(HANDLE thread, DWORD exitCode);
// STILL_ACTIVE while the thread runs, then the value its routine returned.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);

// A small process-unique number for the calling thread; threads started by _beginthreadex
// get the id it reported.
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
