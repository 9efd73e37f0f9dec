#pragma once
// Multimedia timers in Win32's shape (timeSetEvent and its family). Every timer of the
// process runs on one timer thread, started on first use; callbacks run there one at a time.
// Periods go from 1 ms to 1,000,000 ms. timeBeginPeriod/timeEndPeriod only check their
// argument: the timer thread always waits with the system clock's own precision.
//
// timeKillEvent returns only when the timer's callback is no longer running (unless it is
// called from that callback), so the memory the callback uses may be freed right after it.
#include "w32types.h"

using MMRESULT = UINT;
using DWORD_PTR = std::uintptr_t;
using LPTIMECALLBACK = void(CALLBACK*)(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR reserved1,
                                       DWORD_PTR reserved2);

constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT TIMERR_NOCANDO = 97;
constexpr UINT TIME_ONESHOT = 0;
constexpr UINT TIME_PERIODIC = 1;

struct TIMECAPS {
    UINT wPeriodMin = 0;
    UINT wPeriodMax = 0;
};

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size);
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);
// The new timer's id (never 0, never reused), or 0 for a delay outside the periods or a
// null callback. `resolution` is accepted and ignored.
UINT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT event);
// TIMERR_NOERROR, or MMSYSERR_INVALPARAM for an unknown id or a one-shot timer that fired.
MMRESULT timeKillEvent(UINT timerId);
