#pragma once
// CTime and CTimeSpan in MFC's shape: a local time in whole seconds since 1970 (time_t).
#include <ctime>

#include "cstring.h"
#include "w32types.h"

class CTimeSpan {
public:
    CTimeSpan() = default;
    explicit CTimeSpan(std::time_t seconds) : m_span(seconds) {}
    CTimeSpan(LONG days, int hours, int minutes, int seconds)
        : m_span(((static_cast<std::time_t>(days) * 24 + hours) * 60 + minutes) * 60 + seconds) {}
    std::time_t GetTotalSeconds() const { return m_span; }
    LONGLONG GetDays() const { return m_span / 86400; }

private:
    std::time_t m_span = 0;
};

class CTime {
public:
    CTime() = default;
    explicit CTime(std::time_t time) : m_time(time) {}
    // Local date and time; out-of-range fields are normalised as mktime does.
    CTime(int year, int month, int day, int hour, int minute, int second);
    explicit CTime(const SYSTEMTIME& st) : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond) {}
    static CTime GetCurrentTime();

    std::time_t GetTime() const { return m_time; }
    int GetYear() const { return Fields().tm_year + 1900; }
    int GetMonth() const { return Fields().tm_mon + 1; }
    int GetDay() const { return Fields().tm_mday; }
    int GetHour() const { return Fields().tm_hour; }
    int GetMinute() const { return Fields().tm_min; }
    int GetSecond() const { return Fields().tm_sec; }
    int GetDayOfWeek() const { return Fields().tm_wday + 1; }  // 1 = Sunday
    BOOL GetAsSystemTime(SYSTEMTIME& st) const;
    // strftime's conversions (%Y %m %d %H %M %S ...), in the C locale.
    CString Format(const wchar_t* format) const;

    CTime operator+(CTimeSpan span) const { return CTime(m_time + span.GetTotalSeconds()); }
    CTime operator-(CTimeSpan span) const { return CTime(m_time - span.GetTotalSeconds()); }
    CTimeSpan operator-(CTime other) const { return CTimeSpan(m_time - other.m_time); }
    CTime& operator+=(CTimeSpan span) { m_time += span.GetTotalSeconds(); return *this; }
    CTime& operator-=(CTimeSpan span) { m_time -= span.GetTotalSeconds(); return *this; }
    bool operator==(CTime o) const { return m_time == o.m_time; }
    bool operator!=(CTime o) const { return m_time != o.m_time; }
    bool operator<(CTime o) const { return m_time < o.m_time; }
    bool operator<=(CTime o) const { return m_time <= o.m_time; }
    bool operator>(CTime o) const { return m_time > o.m_time; }
    bool operator>=(CTime o) const { return m_time >= o.m_time; }

private:
    std::tm Fields() const;
    std::time_t m_time = 0;
};
