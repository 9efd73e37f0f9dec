#pragma once
// Instants and spans of time in whole seconds, with calendar fields always read in GMT, and
// the free functions that compare, truncate and check such instants.
//
// Calendar fields cover every instant the C library can convert, negative ones included;
// where it cannot (years beyond its range) every reader sees the all-zero field set, which
// gives year 1900, month 1, day 0.
#include <cstdint>
#include <ctime>

#include "calendar.h"
#include "w32types.h"

class CGmtTimeSpan {
public:
    CGmtTimeSpan() = default;
    CGmtTimeSpan(__int64 seconds) : m_span(seconds) {}
    CGmtTimeSpan(long days, int hours, int minutes, int seconds);

    __int64 GetTimeSpan() const { return m_span; }
    __int64 GetDays() const { return m_span / calendar::kSecondsPerDay; }
    __int64 GetTotalHours() const { return m_span / 3600; }
    long GetHours() const { return static_cast<long>(GetTotalHours() - 24 * GetDays()); }
    __int64 GetTotalMinutes() const { return m_span / 60; }
    long GetMinutes() const { return static_cast<long>(GetTotalMinutes() - 60 * GetTotalHours()); }
    long GetSeconds() const { return static_cast<long>(m_span - 60 * GetTotalMinutes()); }
    // The low 32 bits of the total, as the 32-bit LONG callers store it in.
    LONG GetTotalSeconds() const { return static_cast<LONG>(m_span); }

    CGmtTimeSpan operator+(CGmtTimeSpan o) const { return m_span + o.m_span; }
    CGmtTimeSpan operator-(CGmtTimeSpan o) const { return m_span - o.m_span; }
    CGmtTimeSpan& operator+=(CGmtTimeSpan o) { m_span += o.m_span; return *this; }
    CGmtTimeSpan& operator-=(CGmtTimeSpan o) { m_span -= o.m_span; return *this; }
    bool operator==(CGmtTimeSpan o) const { return m_span == o.m_span; }
    bool operator!=(CGmtTimeSpan o) const { return m_span != o.m_span; }
    bool operator<(CGmtTimeSpan o) const { return m_span < o.m_span; }
    bool operator>(CGmtTimeSpan o) const { return m_span > o.m_span; }
    bool operator<=(CGmtTimeSpan o) const { return m_span <= o.m_span; }
    bool operator>=(CGmtTimeSpan o) const { return m_span >= o.m_span; }

private:
    __int64 m_span = 0;
};

class CGmtTime : public calendar::FieldReaders<CGmtTime> {
public:
    static constexpr calendar::Zone kZone = calendar::Zone::Gmt;

    CGmtTime() = default;
    CGmtTime(__int64 seconds) : m_time(seconds) {}
    // The fields are read as GMT (out-of-range fields carry over as mktime does). GMT has no
    // daylight time, so `dst` changes nothing.
    CGmtTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
    CGmtTime& operator=(__int64 seconds) { m_time = seconds; return *this; }

    // The current time from the system clock, in whole seconds.
    static CGmtTime GetTickCount();

    __int64 GetTime() const { return m_time; }
    // The GMT fields into `out`; with a null `out`, into a record of the calling thread
    // that the next call on that thread overwrites.
    struct tm* GetGmtTm(struct tm* out = nullptr) const;
    // The local-time fields the same way; null when they cannot be had.
    struct tm* GetLocalTm(struct tm* out = nullptr) const;

    CGmtTime operator+(CGmtTimeSpan s) const { return m_time + s.GetTimeSpan(); }
    CGmtTime operator-(CGmtTimeSpan s) const { return m_time - s.GetTimeSpan(); }
    CGmtTimeSpan operator-(CGmtTime o) const { return m_time - o.m_time; }
    CGmtTime& operator+=(CGmtTimeSpan s) { m_time += s.GetTimeSpan(); return *this; }
    CGmtTime& operator-=(CGmtTimeSpan s) { m_time -= s.GetTimeSpan(); return *this; }
    bool operator==(CGmtTime o) const { return m_time == o.m_time; }
    bool operator!=(CGmtTime o) const { return m_time != o.m_time; }
    bool operator<(CGmtTime o) const { return m_time < o.m_time; }
    bool operator>(CGmtTime o) const { return m_time > o.m_time; }
    bool operator<=(CGmtTime o) const { return m_time <= o.m_time; }
    bool operator>=(CGmtTime o) const { return m_time >= o.m_time; }

private:
    __int64 m_time = 0;
};

// A GMT instant with two sub-second fields; the first one is milliseconds.
class CMsTime {
public:
    CMsTime() = default;
    CMsTime(const CGmtTime& time) : m_time(time) {}
    CMsTime(const CGmtTime& time, std::uint32_t milliseconds, std::uint32_t extra = 0)
        : m_time(time), m_milliseconds(milliseconds), m_extra(extra) {}

    const CGmtTime& GetGmtTime() const { return m_time; }
    std::uint32_t GetMilliseconds() const { return m_milliseconds; }
    std::uint32_t GetExtra() const { return m_extra; }

    bool operator==(const CMsTime& o) const { return Key() == o.Key(); }
    bool operator!=(const CMsTime& o) const { return Key() != o.Key(); }
    bool operator<(const CMsTime& o) const { return Key() < o.Key(); }
    bool operator>(const CMsTime& o) const { return Key() > o.Key(); }
    bool operator<=(const CMsTime& o) const { return Key() <= o.Key(); }
    bool operator>=(const CMsTime& o) const { return Key() >= o.Key(); }

private:
    struct OrderKey {
        __int64 seconds;
        std::uint32_t milliseconds, extra;
        bool operator==(const OrderKey& o) const { return seconds == o.seconds && milliseconds == o.milliseconds && extra == o.extra; }
        bool operator!=(const OrderKey& o) const { return !(*this == o); }
        bool operator<(const OrderKey& o) const;
        bool operator>(const OrderKey& o) const { return o < *this; }
        bool operator<=(const OrderKey& o) const { return !(o < *this); }
        bool operator>=(const OrderKey& o) const { return !(*this < o); }
    };
    OrderKey Key() const { return OrderKey{m_time.GetTime(), m_milliseconds, m_extra}; }

    CGmtTime m_time;
    std::uint32_t m_milliseconds = 0;
    std::uint32_t m_extra = 0;
};

// Chart intervals and the base interval a chart of each is built from; the mapping is the
// table behind GetTimeIntervalInfo.
enum E_NodeTimeInterval {
    ENTI_Minute = 0,
    ENTI_Day = 1,
    ENTI_Minute5 = 2,
    ENTI_Minute15 = 3,
    ENTI_Minute30 = 4,
    ENTI_Minute60 = 5,
    ENTI_MinuteUser = 6,  // a number of minutes of the caller's choice
    ENTI_DayUser = 7,     // a number of days of the caller's choice
    ENTI_Week = 8,
    ENTI_Month = 9,
    ENTI_Quarter = 10,
    ENTI_Year = 11,
    ENTI_Minute180 = 12,
    ENTI_Minute240 = 13,
};

enum E_KLineTypeBase {
    EKTB_Minute = 0,
    EKTB_Day = 1,
    EKTB_Minute5 = 2,
    EKTB_Minute60 = 3,
};

// The local zone's offset from GMT at the instant 0 in whole hours, east positive (8 for
// GMT+8, -5 for GMT-5; a zone half an hour off rounds toward zero). 0 when it cannot be had.
long GetLocalTimeZone();
// The fields read as GMT, whatever the local zone; tm_isdst is ignored. -1 when out of range.
__int64 gm_mktime(struct tm* fields);

bool IsSameYear(const CGmtTime& a, const CGmtTime& b);
bool IsSameMonth(const CGmtTime& a, const CGmtTime& b);
bool IsSameDay(const CGmtTime& a, const CGmtTime& b);
bool IsSameHour(const CGmtTime& a, const CGmtTime& b);
bool IsSameMinute(const CGmtTime& a, const CGmtTime& b);
// Same hour, and both minutes in the same five-minute block (:00-:04, :05-:09, ...).
bool IsSame5Min(const CGmtTime& a, const CGmtTime& b);
// Same GMT calendar week; weeks begin on Sunday.
bool IsSameWeek(const CGmtTime& a, const CGmtTime& b);

// Truncates to the start of the GMT minute / day.
void SaveMinute(CGmtTime& time);
void SaveDay(CGmtTime& time);
// Compares the GMT day numbers of two instants: 1, -1 or 0.
long CompareByDay(unsigned a, unsigned b);
// True for an instant at or before 1971-01-01 00:00:00 GMT or at or after 2037-01-01 GMT;
// for a CMsTime also for milliseconds of 1000 or more.
bool MaybeFaultTime(const CGmtTime& time);
bool MaybeFaultTime(const CMsTime& time);

// How a chart interval is built: the interval to draw, its base and how many bases make one
// bar. False for an unknown interval or a user interval below 1.
bool GetTimeIntervalInfo(long minutes, long days, E_NodeTimeInterval interval, E_NodeTimeInterval& outInterval,
                         E_KLineTypeBase& outBase, long& outCount);
// The GMT instants of the first and the last second of the local day holding `t`. False
// (and the GMT day instead) when the local time of `t` cannot be had.
bool GetLocalDayGmtRange(CGmtTime t, CGmtTime& dayStart, CGmtTime& dayEnd);
