// GMT instants and spans, their calendar fields and the helpers around them, under several
// local zones (POSIX zone strings, so no zone database is needed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "time/GmtTime.h"

namespace {

// Sets the process's local zone for one test and restores it afterwards.
class ZoneGuard {
public:
    // Swaps in the zone for the guard's lifetime. Guards nest: an inner one saves the outer
    // guard's zone and puts it back when its block ends.
    explicit ZoneGuard(const char* zone) {
        // The text is copied because setenv may invalidate the pointer getenv returned. m_hadOld
        // tells a variable that was unset from one that was set but empty, which m_old alone could
        // not.
        if (const char* old = std::getenv("TZ")) m_old = old, m_hadOld = true;
        setenv("TZ", zone, 1);
        // The C library keeps its own parsed copy of the zone, so it has to be told to read TZ
        // again after each change.
        tzset();
    }
    ~ZoneGuard() {
        if (m_hadOld) setenv("TZ", m_old.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::string m_old;
    bool m_hadOld = false;
};

// POSIX zone strings count hours west of GMT, so "CST-8" is eight hours ahead and "EST5EDT" five
// behind. The set covers both sides of GMT, a zone with daylight saving, a half-hour offset and
// GMT itself.
const char* const kZones[] = {"CST-8", "EST5EDT,M3.2.0,M11.1.0", "IST-5:30", "UTC0"};

}  // namespace

TEST(TimeTest, FieldsAreReadInGmtWhateverTheLocalZone) {
    for (const char* zone : kZones) {
        SCOPED_TRACE(zone);
        ZoneGuard guard(zone);
        // One day after the epoch is 86400 in each zone; reading the fields as local time would
        // give 57600 under "CST-8".
        EXPECT_EQ(CGmtTime(1970, 1, 2, 0, 0, 0, 0).GetTime(), 86400);
        // The trailing 1 does not shift the instant: 2024-07-15 00:00:00 GMT is 1721001600, and
        // 23:30:05 adds 84605, which makes 1721086205.
        const CGmtTime t(2024, 7, 15, 23, 30, 5, 1);
        EXPECT_EQ(t.GetTime(), 1721086205);
        EXPECT_EQ(t.GetYear(), 2024);
        EXPECT_EQ(t.GetMonth(), 7);
        EXPECT_EQ(t.GetDay(), 15);
        EXPECT_EQ(t.GetHour(), 23);
        EXPECT_EQ(t.GetMinute(), 30);
        EXPECT_EQ(t.GetSecond(), 5);
        // Weekdays count from 1 for Sunday, unlike tm_wday, which counts from 0.
        EXPECT_EQ(t.GetDayOfWeek(), 2);  // a Monday
        // The epoch was a Thursday, hence 5.
        EXPECT_EQ(CGmtTime(0).GetDayOfWeek(), 5);
        // A tm counts years from 1900 and months from 0, so 124 and 6 mean July 2024. The daylight
        // saving flag is set to show that gm_mktime applies no shift for it.
        std::tm fields{};
        fields.tm_year = 124, fields.tm_mon = 6, fields.tm_mday = 15, fields.tm_hour = 23, fields.tm_min = 30,
        fields.tm_sec = 5, fields.tm_isdst = 1;
        EXPECT_EQ(gm_mktime(&fields), 1721086205);
        // A month past December carries into the next year: month 13 of 2024 is January 2025.
        EXPECT_EQ(CGmtTime(2024, 13, 1, 0, 0, 0).GetTime(), CGmtTime(2025, 1, 1, 0, 0, 0).GetTime());
    }
}

TEST(TimeTest, FieldRecordsAndTheLocalZone) {
    ZoneGuard guard("CST-8");
    // The sign is the reverse of the POSIX string: hours east of GMT are positive.
    EXPECT_EQ(GetLocalTimeZone(), 8);
    const CGmtTime t(1700000000);  // 2023-11-14 22:13:20 GMT
    std::tm mine{};
    // With a caller's buffer the method fills it and returns that same pointer.
    EXPECT_EQ(t.GetGmtTm(&mine), &mine);
    EXPECT_EQ(mine.tm_hour, 22);
    std::tm* shared = t.GetGmtTm();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->tm_mday, 14);
    std::tm* local = t.GetLocalTm();
    ASSERT_NE(local, nullptr);
    // 22:13 GMT plus eight hours is 06:13 on the next day, so hour and day both move.
    EXPECT_EQ(local->tm_hour, 6);
    EXPECT_EQ(local->tm_mday, 15);
    {
        ZoneGuard west("EST5");
        EXPECT_EQ(GetLocalTimeZone(), -5);
    }
    {
        ZoneGuard india("IST-5:30");
        // The answer is in whole hours, so the half hour of 5:30 is dropped.
        EXPECT_EQ(GetLocalTimeZone(), 5);
    }
    // Before 1970 the fields are still the calendar's.
    EXPECT_EQ(CGmtTime(-86400).GetYear(), 1969);
    // One day before the epoch is 1969-12-31 00:00:00.
    EXPECT_EQ(CGmtTime(-86400).GetDay(), 31);
}

TEST(TimeTest, SpansSplitIntoDaysHoursMinutesSeconds) {
    const CGmtTimeSpan span(1, 2, 3, 4);
    // 86400 + 2 * 3600 + 3 * 60 + 4 = 93784. The plain getters below return what is left after the
    // larger units; the GetTotal ones count the whole span in one unit.
    EXPECT_EQ(span.GetTimeSpan(), 93784);
    EXPECT_EQ(span.GetDays(), 1);
    EXPECT_EQ(span.GetHours(), 2);
    EXPECT_EQ(span.GetMinutes(), 3);
    EXPECT_EQ(span.GetSeconds(), 4);
    EXPECT_EQ(span.GetTotalHours(), 26);
    // 26 whole hours are 1560 minutes, plus 3; the 4 seconds are dropped.
    EXPECT_EQ(span.GetTotalMinutes(), 1563);

    const CGmtTimeSpan back(-90);
    // Division rounds toward zero, so -90 seconds are -1 minute and -30 seconds, and both parts
    // carry the sign.
    EXPECT_EQ(back.GetTotalMinutes(), -1);
    EXPECT_EQ(back.GetSeconds(), -30);
    EXPECT_EQ(back.GetMinutes(), -1);

    // 30,000 days overflow 32 bits in seconds; the span keeps them.
    EXPECT_EQ(CGmtTimeSpan(30000, 0, 0, 0).GetDays(), 30000);
    // The total in seconds is narrowed to a 32-bit LONG and wraps: 2592000000 becomes -1702967296.
    // Code handling spans beyond about 68 years of seconds, or 24855 days, needs GetTimeSpan
    // instead.
    EXPECT_EQ(CGmtTimeSpan(30000, 0, 0, 0).GetTotalSeconds(), static_cast<LONG>(2592000000LL - 4294967296LL));

    CGmtTime t(1000);
    t += CGmtTimeSpan(500);
    // 1000 + 500 - 400 = 1100. Subtracting an instant gives a span, while subtracting a span, as
    // below, gives an instant.
    EXPECT_EQ((t - CGmtTime(400)).GetTimeSpan(), 1100);
    EXPECT_TRUE(t - CGmtTimeSpan(1500) < CGmtTime(1));
    EXPECT_TRUE(CGmtTimeSpan(-1) < CGmtTimeSpan(0));
}

TEST(TimeTest, MsTimesOrderBySecondsThenSubSecondFields) {
    // The large sub-second value in a is there to show that it cannot outweigh the later second of
    // b.
    const CMsTime a(CGmtTime(10), 999, 0);
    const CMsTime b(CGmtTime(11), 0, 0);
    const CMsTime c(CGmtTime(11), 0, 1);
    EXPECT_TRUE(a < b && b < c && a < c);
    EXPECT_TRUE(c > a && b >= b && b <= c);
    EXPECT_TRUE(CMsTime(CGmtTime(-1), 5) < CMsTime(CGmtTime(0)));
    EXPECT_EQ(CMsTime(CGmtTime(5)), CMsTime(CGmtTime(5), 0, 0));
    EXPECT_NE(CMsTime(CGmtTime(5)), CMsTime(CGmtTime(5), 1, 0));
    // Compared as signed, 0xFFFFFFFF would be -1 and sort before 1.
    EXPECT_TRUE(CMsTime(CGmtTime(5), 0xFFFFFFFFu) > CMsTime(CGmtTime(5), 1));  // unsigned
}

TEST(TimeTest, SameRangeChecks) {
    const CGmtTime t1004(2024, 3, 5, 10, 4, 59);
    const CGmtTime t1005(2024, 3, 5, 10, 5, 0);
    const CGmtTime t1009(2024, 3, 5, 10, 9, 30);
    // The blocks follow the clock, not the distance: 10:04:59 belongs to 10:00-10:04 and 10:05:00
    // to 10:05-10:09, though they are one second apart.
    EXPECT_FALSE(IsSame5Min(t1004, t1005));
    EXPECT_TRUE(IsSame5Min(t1005, t1009));
    EXPECT_TRUE(IsSameHour(t1004, t1009));
    EXPECT_FALSE(IsSameMinute(t1004, t1005));
    EXPECT_TRUE(IsSameDay(t1004, CGmtTime(2024, 3, 5, 23, 59, 59)));
    EXPECT_FALSE(IsSameDay(t1004, CGmtTime(2023, 3, 5, 10, 4, 59)));  // same day of another year
    EXPECT_TRUE(IsSameMonth(t1004, CGmtTime(2024, 3, 31, 0, 0, 0)));
    EXPECT_FALSE(IsSameYear(t1004, CGmtTime(2025, 3, 5, 10, 4, 59)));

    // Weeks run Sunday to Saturday: 2024-03-03 was a Sunday, 03-09 a Saturday.
    const CGmtTime sunday(2024, 3, 3, 0, 0, 0);
    const CGmtTime saturday(2024, 3, 9, 23, 59, 59);
    EXPECT_TRUE(IsSameWeek(sunday, saturday));
    EXPECT_TRUE(IsSameWeek(saturday, sunday));
    EXPECT_FALSE(IsSameWeek(saturday, CGmtTime(2024, 3, 10, 0, 0, 0)));  // one second apart
    EXPECT_FALSE(IsSameWeek(CGmtTime(2024, 3, 2, 23, 0, 0), sunday));
    EXPECT_TRUE(IsSameWeek(CGmtTime(-1), CGmtTime(-86400)));  // 1969-12-31 and -30, Wed and Tue
    // -345600 is 1969-12-28 00:00:00, a Sunday, so the week boundary also holds for negative
    // times.
    EXPECT_FALSE(IsSameWeek(CGmtTime(-4 * 86400 - 1), CGmtTime(-4 * 86400)));  // Sat and Sun
}

TEST(TimeTest, TruncationAndDayComparison) {
    CGmtTime t(2024, 3, 5, 10, 4, 59);
    // The helpers change their argument in place, so the steps build on each other: first the
    // seconds go, then hour and minute.
    SaveMinute(t);
    EXPECT_EQ(t, CGmtTime(2024, 3, 5, 10, 4, 0));
    SaveDay(t);
    EXPECT_EQ(t, CGmtTime(2024, 3, 5, 0, 0, 0));
    // Truncating a time that is already midnight leaves it as it is.
    SaveDay(t);
    EXPECT_EQ(t, CGmtTime(2024, 3, 5, 0, 0, 0));
    // Day numbers are compared, not seconds: 86399 / 86400 and 0 are both day 0, while 86400
    // starts day 1.
    EXPECT_EQ(CompareByDay(86399, 0), 0);
    EXPECT_EQ(CompareByDay(86400, 86399), 1);
    EXPECT_EQ(CompareByDay(5, 90000), -1);
    // The arguments are unsigned, so this is day 49710, far after day 0, and not -1.
    EXPECT_EQ(CompareByDay(0xFFFFFFFFu, 0), 1);
}

TEST(TimeTest, SuspectTimes) {
    // Both limits count as suspect themselves; the accepted times lie strictly between them.
    EXPECT_TRUE(MaybeFaultTime(CGmtTime(31536000)));         // 1971-01-01 00:00:00
    EXPECT_FALSE(MaybeFaultTime(CGmtTime(31536001)));
    EXPECT_FALSE(MaybeFaultTime(CGmtTime(2114380799)));
    EXPECT_TRUE(MaybeFaultTime(CGmtTime(2114380800)));       // 2037-01-01 00:00:00
    EXPECT_TRUE(MaybeFaultTime(CGmtTime(-5)));
    // The seconds are plausible here, so the sub-second field alone decides: 999 is the last value
    // that passes.
    EXPECT_TRUE(MaybeFaultTime(CMsTime(CGmtTime(1700000000), 1000)));
    EXPECT_FALSE(MaybeFaultTime(CMsTime(CGmtTime(1700000000), 999)));
}

TEST(TimeTest, IntervalTable) {
    // minutes and days are the custom lengths behind intervals 6 and 7. For 6 the largest fitting
    // bar is picked: 120 minutes give two of 60, 15 give three of 5, and 7 fall back to seven
    // single minutes. A zero length fails, as does the unknown interval 14.
    struct Case {
        long minutes, days;
        int interval;
        bool ok;
        int outInterval, outBase;
        long outCount;
    };
    const Case cases[] = {
        {0, 0, 0, true, 0, 0, 1},    {0, 0, 1, true, 1, 1, 1},     {0, 0, 2, true, 2, 2, 1},
        {0, 0, 3, true, 2, 2, 3},    {0, 0, 4, true, 2, 2, 6},     {0, 0, 5, true, 5, 3, 1},
        {120, 0, 6, true, 5, 3, 2},  {15, 0, 6, true, 2, 2, 3},    {7, 0, 6, true, 0, 0, 7},
        {0, 0, 6, false, 1, 3, 1},  {0, 3, 7, true, 1, 1, 3},     {0, 0, 7, false, 1, 3, 1},
        {0, 0, 8, true, 1, 1, 6},    {0, 0, 9, true, 9, 1, 30},    {0, 0, 10, true, 9, 1, 90},
        {0, 0, 11, true, 9, 1, 4380}, {0, 0, 12, true, 5, 3, 3},   {0, 0, 13, true, 5, 3, 4},
        {0, 0, 14, false, 1, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        E_NodeTimeInterval outInterval = ENTI_Year;
        E_KLineTypeBase outBase = EKTB_Minute60;  // left alone on failure
        // No row expects -7, so a count that was never written would show up, also on failure,
        // where it becomes 1.
        long outCount = -7;
        EXPECT_EQ(GetTimeIntervalInfo(c.minutes, c.days, static_cast<E_NodeTimeInterval>(c.interval), outInterval,
                                      outBase, outCount),
                  c.ok);
        EXPECT_EQ(outInterval, c.outInterval);
        EXPECT_EQ(static_cast<int>(outBase), c.outBase);
        EXPECT_EQ(outCount, c.outCount);
    }
}

// The local day's start, given as a GMT instant, for times all around the local day.
TEST(TimeTest, LocalDayRangeCoversTheLocalDayOfTheTime) {
    struct Case {
        const char* zone;
        __int64 time;
        __int64 dayStart;
    };
    // GMT midnight of 07-15 is the reference, so the rows read as offsets. For the New York row,
    // 03:00 GMT is 23:00 on 07-14 in daylight time, and that day began at 04:00 GMT, 20 hours
    // before the reference.
    const __int64 day = CGmtTime(2024, 7, 15, 0, 0, 0).GetTime();
    const Case cases[] = {
        {"CST-8", day - 8 * 3600, day - 8 * 3600},               // local midnight itself
        {"CST-8", day + 10 * 3600, day - 8 * 3600},              // 18:00 local, 07-15
        {"CST-8", day + 15 * 3600 + 59 * 60, day - 8 * 3600},    // 23:59 local, 07-15
        {"CST-8", day + 16 * 3600, day + 16 * 3600},             // 00:00 local, 07-16
        {"EST5EDT,M3.2.0,M11.1.0", day + 3 * 3600, day - 20 * 3600},  // 23:00 local the day before
        {"IST-5:30", day + 19 * 3600, day + 18 * 3600 + 30 * 60},
    };
    for (const Case& c : cases) {
        // Several rows share a zone, so the offset from the reference is needed to tell them apart
        // in a failure.
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.time - day));
        ZoneGuard guard(c.zone);
        CGmtTime start, end;
        EXPECT_TRUE(GetLocalDayGmtRange(CGmtTime(c.time), start, end));
        EXPECT_EQ(start.GetTime(), c.dayStart);
        // The end is inclusive: it is the last second of the day, not the next midnight.
        EXPECT_EQ(end.GetTime(), start.GetTime() + 86399);
    }
}
