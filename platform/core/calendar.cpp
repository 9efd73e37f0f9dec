/*
 * Converts between seconds since 1970 and calendar fields through the C library, the zone choosing
 * localtime_r and mktime or gmtime_r and timegm.
 */
#include "calendar.h"

namespace calendar {

std::tm FieldsOf(long long seconds, Zone zone)
{
    std::tm fields{};
    const std::time_t t = static_cast<std::time_t>(seconds);
    const bool converted = zone == Zone::Local ? localtime_r(&t, &fields) != nullptr : gmtime_r(&t, &fields) != nullptr;
    return converted ? fields : std::tm{};
}

long long InstantOf(int year, int month, int day, int hour, int minute, int second, Zone zone)
{
    std::tm fields{};
    // struct tm counts years from 1900 and months from 0: November 2026 is stored as 126 and 10.
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = zone == Zone::Local ? -1 : 0;
    return static_cast<long long>(zone == Zone::Local ? std::mktime(&fields) : timegm(&fields));
}

}  // namespace calendar
