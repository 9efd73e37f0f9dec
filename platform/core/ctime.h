/*
 * Wraps second counts in two value types, a point in time and a span, so arithmetic keeps them
 * apart: two points subtract to a span, and a point moved by a span is again a point. Conversion
 * from calendar fields is left to the calendar helpers.
 */
#pragma once
// CTime and CTimeSpan in MFC's shape: a local time in whole seconds since 1970 (time_t).
#include <ctime>

#include "calendar.h"
#include "cstring.h"
#include "w32types.h"

// A signed length of time, negative when a later time is subtracted from an earlier one.
class CTimeSpan {
public:
    CTimeSpan() = default;
    explicit CTimeSpan(std::time_t seconds) : m_span(seconds) {}
    CTimeSpan(LONG days, int hours, int minutes, int seconds)
        : m_span(static_cast<std::time_t>(calendar::SpanSeconds(days, hours, minutes, seconds))) {}
    std::time_t GetTotalSeconds() const { return m_span; }
    // Integer division drops the fraction toward zero, so a span one hour short of a day gives 0
    // whether it is positive or negative.
    LONGLONG GetDays() const { return m_span / calendar::kSecondsPerDay; }

private:
    std::time_t m_span = 0;
};

// Passes itself to its base as a template argument, which lets the base's readers work on this
// type without virtual calls.
class CTime : public calendar::FieldReaders<CTime> {
public:
    // The constructor from fields passes this zone on, so the numbers are read as local time.
    static constexpr calendar::Zone kZone = calendar::Zone::Local;

    CTime() = default;
    // Explicit, so a bare number is not silently taken for a time.
    explicit CTime(std::time_t time) : m_time(time) {}
    // Local date and time; out-of-range fields are normalised as mktime does.
    CTime(int year, int month, int day, int hour, int minute, int second);
    // The weekday and the milliseconds of st are not used.
    explicit CTime(const SYSTEMTIME& st) : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond) {}
    static CTime GetCurrentTime();

    std::time_t GetTime() const { return m_time; }
    BOOL GetAsSystemTime(SYSTEMTIME& st) const;
    // strftime's conversions (%Y %m %d %H %M %S ...), in the C locale.
    CString Format(const wchar_t* format) const;

    // Adds elapsed seconds, not calendar days, so the local hour can shift when the span crosses a
    // daylight-saving change.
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
    std::time_t m_time = 0;
};
