/*
 * Turns calendar fields into stored seconds and stored seconds back into a SYSTEMTIME or text.
 * Each output works from a single Fields() result, so its parts describe the same moment.
 */
#include "ctime.h"

#include <cwchar>

CTime::CTime(int year, int month, int day, int hour, int minute, int second)
    : m_time(static_cast<std::time_t>(calendar::InstantOf(year, month, day, hour, minute, second, kZone))) {}

CTime CTime::GetCurrentTime() { return CTime(std::time(nullptr)); }

BOOL CTime::GetAsSystemTime(SYSTEMTIME& st) const {
    std::tm f = Fields();
    // std::tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    st.wYear = static_cast<WORD>(f.tm_year + 1900);
    st.wMonth = static_cast<WORD>(f.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(f.tm_wday);
    st.wDay = static_cast<WORD>(f.tm_mday);
    st.wHour = static_cast<WORD>(f.tm_hour);
    st.wMinute = static_cast<WORD>(f.tm_min);
    st.wSecond = static_cast<WORD>(f.tm_sec);
    st.wMilliseconds = 0;
    return TRUE;
}

CString CTime::Format(const wchar_t* format) const {
    if (!format) return CString();
    std::tm f = Fields();
    wchar_t buffer[256];
    // wcsftime returns 0 when the text and its terminator do not fit in 256 characters, leaving
    // the buffer unspecified. Building the result from n gives an empty string then.
    size_t n = std::wcsftime(buffer, sizeof buffer / sizeof buffer[0], format, &f);
    return CString(buffer, static_cast<int>(n));
}
