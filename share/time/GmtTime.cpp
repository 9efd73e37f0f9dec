/*
 * Implements the GMT instants and spans, their comparisons and truncations, and the choice of base
 * interval for charts. Comparisons by year down to minute go through the GMT field set, while
 * weeks and CompareByDay work on whole day numbers. The local zone enters only in GetLocalTm,
 * GetLocalTimeZone and GetLocalDayGmtRange.
 */
#include "time/GmtTime.h"

namespace {

using calendar::kSecondsPerDay;

// The GMT fields of an instant, or all zeros when the C library cannot convert it.
std::tm GmtFields(__int64 seconds) { return calendar::FieldsOf(seconds, calendar::Zone::Gmt); }

// GetGmtTm and GetLocalTm share this one record per thread when called with null, so a result of
// either is overwritten by the next such call to the other.
struct tm* IntoRecord(const std::tm& fields, struct tm* out) {
    thread_local std::tm record;
    struct tm* target = out ? out : &record;
    *target = fields;
    return target;
}

// Days since 1970-01-01, rounded down for instants before it.
__int64 DayNumber(__int64 seconds) {
    // Plain division would round toward zero and put -1 on day 0. Here -1 and -86400 both give day
    // -1, and -86401 gives day -2.
    return seconds >= 0 ? seconds / kSecondsPerDay : -((-seconds + kSecondsPerDay - 1) / kSecondsPerDay);
}

}  // namespace

CGmtTimeSpan::CGmtTimeSpan(long days, int hours, int minutes, int seconds)
    : m_span(calendar::SpanSeconds(days, hours, minutes, seconds)) {}

CGmtTime::CGmtTime(int year, int month, int day, int hour, int minute, int second, int)
    : m_time(calendar::InstantOf(year, month, day, hour, minute, second, kZone)) {}

CGmtTime CGmtTime::GetTickCount() { return static_cast<__int64>(std::time(nullptr)); }

struct tm* CGmtTime::GetGmtTm(struct tm* out) const { return IntoRecord(Fields(), out); }

struct tm* CGmtTime::GetLocalTm(struct tm* out) const {
    std::tm fields{};
    const std::time_t t = static_cast<std::time_t>(m_time);
    // Converting into a local record first leaves the caller's out untouched on failure.
    if (!localtime_r(&t, &fields)) return nullptr;
    return IntoRecord(fields, out);
}

bool CMsTime::OrderKey::operator<(const OrderKey& o) const {
    if (seconds != o.seconds) return seconds < o.seconds;
    // Milliseconds are not carried into seconds: 10 s with 1500 ms still sorts before 11 s with 0
    // ms.
    if (milliseconds != o.milliseconds) return milliseconds < o.milliseconds;
    return extra < o.extra;
}

long GetLocalTimeZone() {
    const std::time_t epoch = 0;
    std::tm local{};
    if (!localtime_r(&epoch, &local)) return 0;
    // This is the offset in force at the start of 1970, so daylight time or later changes to the
    // zone's rules do not show in it.
    return static_cast<long>(local.tm_gmtoff / 3600);
}

__int64 gm_mktime(struct tm* fields) {
    if (!fields) return -1;
    fields->tm_isdst = 0;
    // timegm also normalizes the caller's record in place, so January 32 comes back as February 1.
    // The result -1 is also the valid instant one second before 1970.
    return static_cast<__int64>(timegm(fields));
}

namespace {

// Compares the GMT fields from the year down to `depth` (0 = year ... 4 = minute).
bool SameFieldsDownTo(const CGmtTime& a, const CGmtTime& b, int depth) {
    // Instants the C library cannot convert have all-zero fields, so two of them count as the same
    // at every depth.
    const std::tm fa = GmtFields(a.GetTime());
    const std::tm fb = GmtFields(b.GetTime());
    const int ka[] = {fa.tm_year, fa.tm_mon, fa.tm_mday, fa.tm_hour, fa.tm_min};
    const int kb[] = {fb.tm_year, fb.tm_mon, fb.tm_mday, fb.tm_hour, fb.tm_min};
    for (int i = 0; i <= depth; ++i)
        if (ka[i] != kb[i]) return false;
    return true;
}

}  // namespace

bool IsSameYear(const CGmtTime& a, const CGmtTime& b) { return SameFieldsDownTo(a, b, 0); }
bool IsSameMonth(const CGmtTime& a, const CGmtTime& b) { return SameFieldsDownTo(a, b, 1); }
bool IsSameDay(const CGmtTime& a, const CGmtTime& b) { return SameFieldsDownTo(a, b, 2); }
bool IsSameHour(const CGmtTime& a, const CGmtTime& b) { return SameFieldsDownTo(a, b, 3); }
bool IsSameMinute(const CGmtTime& a, const CGmtTime& b) { return SameFieldsDownTo(a, b, 4); }

bool IsSame5Min(const CGmtTime& a, const CGmtTime& b) {
    // Minutes 4 and 5 fall in blocks 0 and 1, while 5 and 9 share block 1. The hour test is needed
    // because 10:07 and 11:07 both give block 1.
    return IsSameHour(a, b) && a.GetMinute() / 5 == b.GetMinute() / 5;
}

bool IsSameWeek(const CGmtTime& a, const CGmtTime& b) {
    // Day 0 (1970-01-01) was a Thursday, so day + 4 counts from the Sunday before it.
    auto week = [](const CGmtTime& t) {
        const __int64 fromSunday = DayNumber(t.GetTime()) + 4;
        // Rounds down like DayNumber. Saturday, day 2, gives 6 and week 0; Sunday, day 3, gives 7
        // and week 1; day -5 gives -1 and week -1.
        return fromSunday >= 0 ? fromSunday / 7 : -((-fromSunday + 6) / 7);
    };
    return week(a) == week(b);
}

void SaveMinute(CGmtTime& time) { time = time.GetTime() - time.GetSecond(); }

void SaveDay(CGmtTime& time) {
    const std::tm f = GmtFields(time.GetTime());
    // For 90005 the fields are 01:00:05, so 3605 is subtracted and 86400 remains. An instant that
    // cannot be converted has zero fields and stays unchanged.
    time = time.GetTime() - (f.tm_hour * 3600 + f.tm_min * 60 + f.tm_sec);
}

long CompareByDay(unsigned a, unsigned b) {
    // Whole days are compared, not distance: 86399 and 86400 are one second apart but lie on days
    // 0 and 1, which gives -1.
    const unsigned dayA = a / 86400u;
    const unsigned dayB = b / 86400u;
    return dayA > dayB ? 1 : (dayA < dayB ? -1 : 0);
}

bool MaybeFaultTime(const CGmtTime& time) {
    static const __int64 kEarliest = CGmtTime(1971, 1, 1, 0, 0, 0).GetTime();
    static const __int64 kLatest = CGmtTime(2037, 1, 1, 0, 0, 0).GetTime();
    // A default CGmtTime holds 0 and is therefore reported too.
    return time.GetTime() <= kEarliest || time.GetTime() >= kLatest;
}

bool MaybeFaultTime(const CMsTime& time) {
    return time.GetMilliseconds() >= 1000 || MaybeFaultTime(time.GetGmtTime());
}

namespace {

// Table rows must stand in the order of E_NodeTimeInterval, since the enumerator is the index. Row
// 3, ENTI_Minute15, builds a bar from three five-minute bases.
struct IntervalRow {
    E_NodeTimeInterval interval;
    E_KLineTypeBase base;
    long count;
};

// Indexed by the requested interval; the two user intervals are computed instead.
constexpr IntervalRow kIntervals[] = {
    {ENTI_Minute, EKTB_Minute, 1},      {ENTI_Day, EKTB_Day, 1},          {ENTI_Minute5, EKTB_Minute5, 1},
    {ENTI_Minute5, EKTB_Minute5, 3},    {ENTI_Minute5, EKTB_Minute5, 6},  {ENTI_Minute60, EKTB_Minute60, 1},
    {ENTI_Minute, EKTB_Minute, 0},      {ENTI_Day, EKTB_Day, 0},          {ENTI_Day, EKTB_Day, 6},
    {ENTI_Month, EKTB_Day, 30},         {ENTI_Month, EKTB_Day, 90},       {ENTI_Month, EKTB_Day, 4380},
    {ENTI_Minute60, EKTB_Minute60, 3},  {ENTI_Minute60, EKTB_Minute60, 4},
};

IntervalRow UserMinutes(long minutes) {
    // The largest base is tried first, as every multiple of 60 is also one of 5. So 120 becomes
    // two 60-minute bases, 45 nine 5-minute bases and 7 seven single minutes.
    if (minutes % 60 == 0) return {ENTI_Minute60, EKTB_Minute60, minutes / 60};
    if (minutes % 5 == 0) return {ENTI_Minute5, EKTB_Minute5, minutes / 5};
    return {ENTI_Minute, EKTB_Minute, minutes};
}

}  // namespace

bool GetTimeIntervalInfo(long minutes, long days, E_NodeTimeInterval interval, E_NodeTimeInterval& outInterval,
                         E_KLineTypeBase& outBase, long& outCount) {
    // These values stand whenever false is returned; outBase is written only on success.
    outInterval = ENTI_Day;
    outCount = 1;
    // Keeps the index inside kIntervals; an enumerator added at the end needs both a table row and
    // a new upper bound here.
    if (interval < ENTI_Minute || interval > ENTI_Minute240) return false;
    IntervalRow row = kIntervals[interval];
    if (interval == ENTI_MinuteUser) {
        if (minutes < 1) return false;
        row = UserMinutes(minutes);
    } else if (interval == ENTI_DayUser) {
        if (days < 1) return false;
        row.count = days;
    }
    outInterval = row.interval;
    outBase = row.base;
    outCount = row.count;
    return true;
}

bool GetLocalDayGmtRange(CGmtTime t, CGmtTime& dayStart, CGmtTime& dayEnd) {
    std::tm local{};
    const std::time_t instant = static_cast<std::time_t>(t.GetTime());
    std::time_t start = -1;
    if (localtime_r(&instant, &local)) {
        local.tm_hour = local.tm_min = local.tm_sec = 0;
        // Daylight time may differ between the given instant and midnight of the same day, so
        // mktime has to work it out for midnight itself.
        local.tm_isdst = -1;
        start = std::mktime(&local);
    }
    // The initial -1 covers a failed localtime_r as well as a failed mktime, and both lead to the
    // GMT day.
    const bool found = start != -1;
    if (found) {
        dayStart = static_cast<__int64>(start);
    } else {
        dayStart = t;
        SaveDay(dayStart);
    }
    dayEnd = dayStart + CGmtTimeSpan(86399);
    return found;
}
