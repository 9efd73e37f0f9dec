#pragma once
// Kernel objects in Win32's shape: events (manual or auto reset), semaphores with a maximum,
// WaitForSingleObject and CloseHandle; recursive critical sections that know their owner;
// the Interlocked family. Threads are in w32thread.h and are waited on the same way.
//
// A HANDLE is checked against the table of live objects, so a closed or foreign handle
// gives a failure with ERROR_INVALID_HANDLE instead of touching freed memory. An object
// stays alive while a wait on it is in progress, even if another thread closes it.
#include <atomic>
#include <mutex>

#include "w32types.h"

HANDLE CreateEventW(void* security, BOOL manualReset, BOOL initialState, LPCWSTR name);
HANDLE CreateEventA(void* security, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// A release that would lift the count above the maximum fails with ERROR_TOO_MANY_POSTS and
// changes nothing.
HANDLE CreateSemaphoreW(void* security, LONG initialCount, LONG maximumCount, LPCWSTR name);
HANDLE CreateSemaphoreA(void* security, LONG initialCount, LONG maximumCount, LPCSTR name);
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LONG* previousCount);

// WAIT_OBJECT_0 when signalled (an auto-reset event or a semaphore is consumed),
// WAIT_TIMEOUT after `milliseconds` (INFINITE waits without limit), WAIT_FAILED for a bad handle.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
BOOL CloseHandle(HANDLE handle);

// Recursive lock with its owner visible, as Windows keeps it. Ready to use once constructed;
// Initialize/Delete keep the Windows call shape. Leaving a section the caller does not own
// is ignored instead of corrupting the lock.
struct CRITICAL_SECTION {
    CRITICAL_SECTION() = default;
    CRITICAL_SECTION(const CRITICAL_SECTION&) = delete;
    CRITICAL_SECTION& operator=(const CRITICAL_SECTION&) = delete;

    std::recursive_mutex mutex;
    // The owning thread's id as a handle value, null while free (read it from any thread).
    std::atomic<HANDLE> OwningThread{nullptr};
    LONG RecursionCount = 0;  // touched only by the owner
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(CRITICAL_SECTION* section);
BOOL InitializeCriticalSectionAndSpinCount(CRITICAL_SECTION* section, DWORD spinCount);
void DeleteCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);

// Atomic operations on 32-bit values; the increment and decrement return the new value,
// the exchanges the previous one.
inline LONG InterlockedIncrement(volatile LONG* target) { return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedDecrement(volatile LONG* target) { return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedExchange(volatile LONG* target, LONG value) { return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST); }
inline LONG InterlockedExchangeAdd(volatile LONG* target, LONG value) { return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST); }
inline LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand) {
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;  // the value found, whether or not it was replaced
}
