#pragma once
// Calendar fields of instants in whole seconds since 1970, read in the local zone or in GMT,
// and instants from such fields: what the local CTime and share's GMT time classes both read
// their year, month, day, ... through.
#include <ctime>

namespace calendar {

enum class Zone { Local, Gmt };

constexpr long long kSecondsPerDay = 86400;

// The fields of an instant; all zeros (year 1900, month 1, day 0) when the C library cannot
// convert it.
std::tm FieldsOf(long long seconds, Zone zone);

// The instant of calendar fields (month 1-12); out-of-range fields carry over as mktime does.
// Local fields take their daylight time from the zone's rules. -1 when out of range.
long long InstantOf(int year, int month, int day, int hour, int minute, int second, Zone zone);

// The seconds of a span of days, hours, minutes and seconds.
constexpr long long SpanSeconds(long long days, long long hours, long long minutes, long long seconds)
{
    return ((days * 24 + hours) * 60 + minutes) * 60 + seconds;
}

// The calendar readers of an instant class: `Instant` has GetTime() (seconds since 1970) and
// a static `kZone` saying where its fields are read.
template <class Instant>
class FieldReaders {
public:
    int GetYear() const { return Fields().tm_year + 1900; }
    int GetMonth() const { return Fields().tm_mon + 1; }
    int GetDay() const { return Fields().tm_mday; }
    int GetHour() const { return Fields().tm_hour; }
    int GetMinute() const { return Fields().tm_min; }
    int GetSecond() const { return Fields().tm_sec; }
    int GetDayOfWeek() const { return Fields().tm_wday + 1; }  // 1 = Sunday

protected:
    std::tm Fields() const { return FieldsOf(static_cast<const Instant&>(*this).GetTime(), Instant::kZone); }
};

}  // namespace calendar
