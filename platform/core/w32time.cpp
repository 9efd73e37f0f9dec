/*
 * Provides Win32 sleeping, tick counters and calendar conversions on top of the POSIX clocks. Tick
 * counts and the performance counter read the monotonic clock, so setting the system time does not
 * move them, while the calendar calls read the real-time clock. Conversions go through a 64-bit
 * count of 100 ns ticks since 1601, shifted by kEpochDifference to and from Unix seconds.
 */
#include "w32time.h"

#include <time.h>

#include <chrono>
#include <thread>

namespace {

constexpr LONGLONG kTicksPerSecond = 10000000;           // FILETIME unit: 100 ns
constexpr LONGLONG kEpochDifference = 11644473600LL;      // seconds from 1601 to 1970

LONGLONG MonotonicNanoseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<LONGLONG>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
ULONGLONG ToQuad(const FILETIME& t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

FILETIME FromQuad(ULONGLONG v) {
    FILETIME t;
    t.dwLowDateTime = static_cast<DWORD>(v & 0xFFFFFFFFu);
    t.dwHighDateTime = static_cast<DWORD>(v >> 32);
    return t;
}

// tm counts years from 1900 and months from 0, so tm_year 124 and tm_mon 0 become 2024 and 1.
// Nanoseconds are cut, not rounded: 987654321 gives 987 ms.
void FillSystemTime(const tm& fields, long nanoseconds, SYSTEMTIME* out) {
    out->wYear = static_cast<WORD>(fields.tm_year + 1900);
    out->wMonth = static_cast<WORD>(fields.tm_mon + 1);
    out->wDayOfWeek = static_cast<WORD>(fields.tm_wday);
    out->wDay = static_cast<WORD>(fields.tm_mday);
    out->wHour = static_cast<WORD>(fields.tm_hour);
    out->wMinute = static_cast<WORD>(fields.tm_min);
    out->wSecond = static_cast<WORD>(fields.tm_sec);
    out->wMilliseconds = static_cast<WORD>(nanoseconds / 1000000);
}

// Offset of local time from UTC, in seconds, at the given instant.
long ZoneOffsetAt(time_t instant) {
    tm local{};
    // A failed conversion counts as no offset, which leaves the time as UTC.
    if (!localtime_r(&instant, &local)) return 0;
    return local.tm_gmtoff;
}

}  // namespace

void Sleep(DWORD milliseconds) {
    if (milliseconds == INFINITE) {
        for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

ULONGLONG GetTickCount64() { return static_cast<ULONGLONG>(MonotonicNanoseconds() / 1000000); }
// Keeps the low 32 bits, so the count wraps to 0 after 2^32 ms, about 49.7 days. Unsigned
// subtraction of two readings still gives the right interval across one wrap.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }
DWORD timeGetTime() { return GetTickCount(); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) return FALSE;
    // Units of 100 ns, to agree with the 10,000,000 per second that QueryPerformanceFrequency
    // reports.
    count->QuadPart = MonotonicNanoseconds() / 100;
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) return FALSE;
    frequency->QuadPart = kTicksPerSecond;
    return TRUE;
}

void GetLocalTime(SYSTEMTIME* time) {
    if (!time) return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm fields{};
    localtime_r(&now.tv_sec, &fields);
    FillSystemTime(fields, now.tv_nsec, time);
}

void GetSystemTime(SYSTEMTIME* time) {
    if (!time) return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm fields{};
    gmtime_r(&now.tv_sec, &fields);
    FillSystemTime(fields, now.tv_nsec, time);
}

void GetSystemTimeAsFileTime(FILETIME* time) {
    if (!time) return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    *time = FromQuad(static_cast<ULONGLONG>((now.tv_sec + kEpochDifference) * kTicksPerSecond + now.tv_nsec / 100));
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime) {
    if (!systemTime || !fileTime) return FALSE;
    const SYSTEMTIME& s = *systemTime;
    // The lower year bound keeps the tick count from going negative and the upper one keeps it
    // below 2^63, the limit FileTimeToSystemTime accepts. The day's upper end depends on the month
    // and is checked after timegm; wDayOfWeek is not looked at.
    if (s.wYear < 1601 || s.wYear > 30827 || s.wMonth < 1 || s.wMonth > 12 || s.wDay < 1 || s.wHour > 23 ||
        s.wMinute > 59 || s.wSecond > 59 || s.wMilliseconds > 999)
        return FALSE;
    tm fields{};
    fields.tm_year = s.wYear - 1900;
    fields.tm_mon = s.wMonth - 1;
    fields.tm_mday = s.wDay;
    fields.tm_hour = s.wHour;
    fields.tm_min = s.wMinute;
    fields.tm_sec = s.wSecond;
    const time_t seconds = timegm(&fields);
    // timegm normalizes `fields` in place: 30 February 2023 comes back as 2 March, and 2 differs
    // from 30.
    if (fields.tm_mday != s.wDay) return FALSE;  // a day past the month's end was rolled over
    const LONGLONG ticks = (static_cast<LONGLONG>(seconds) + kEpochDifference) * kTicksPerSecond +
                           static_cast<LONGLONG>(s.wMilliseconds) * 10000;
    *fileTime = FromQuad(static_cast<ULONGLONG>(ticks));
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime) {
    if (!fileTime || !systemTime) return FALSE;
    const ULONGLONG ticks = ToQuad(*fileTime);
    if (ticks >= 0x8000000000000000ULL) return FALSE;
    // Negative for instants before 1970, which gmtime_r accepts.
    const time_t seconds = static_cast<time_t>(ticks / kTicksPerSecond) - kEpochDifference;
    tm fields{};
    if (!gmtime_r(&seconds, &fields)) return FALSE;
    // The remainder is in 100 ns ticks: 15,000,000 ticks are second 1 with 5,000,000 left over, or
    // 500,000,000 ns, giving 500 ms.
    FillSystemTime(fields, static_cast<long>(ticks % kTicksPerSecond) * 100, systemTime);
    return TRUE;
}

// Uses the zone offset in force at the given instant, not today's, so summer time follows the
// date. One hour ahead of UTC adds 36,000,000,000 ticks; a negative offset works through unsigned
// wraparound.
BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local) {
    if (!utc || !local) return FALSE;
    const ULONGLONG ticks = ToQuad(*utc);
    const time_t seconds = static_cast<time_t>(ticks / kTicksPerSecond) - kEpochDifference;
    *local = FromQuad(ticks + static_cast<LONGLONG>(ZoneOffsetAt(seconds)) * kTicksPerSecond);
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc) {
    if (!local || !utc) return FALSE;
    const ULONGLONG ticks = ToQuad(*local);
    // The local value is read here as if it were UTC, only to look up the offset that is then
    // subtracted.
    const time_t seconds = static_cast<time_t>(ticks / kTicksPerSecond) - kEpochDifference;
    *utc = FromQuad(ticks - static_cast<LONGLONG>(ZoneOffsetAt(seconds)) * kTicksPerSecond);
    return TRUE;
}
