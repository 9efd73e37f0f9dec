/*
 * Turns date texts into day numbers counted from 1970-01-01 and back, and lists the weekdays of a
 * data set's seed. parseDate and formatDate rest on a pair of inverse conversions, which parseDate
 * runs back to back to reject dates that do not exist. seedTradeDays walks the day numbers from a
 * parsed start and formats those that fall on weekdays.
 */
#include "calendar.h"

#include <cstdio>

namespace testserver {
namespace {

// Howard Hinnant's civil-date arithmetic.
long daysFromCivil(long year, unsigned month, unsigned day)
{
    // Years are counted from March, so a leap day is the last day of its year. 1970-01-01 thus
    // lies in year 1969, era 4, on day 306 of the year and day 135080 of the era: 584388 + 135080
    // - 719468 is 0.
    year -= month <= 2;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<long>(dayOfEra) - 719468;
}

void civilFromDays(long days, long& year, unsigned& month, unsigned& day)
{
    days += 719468;
    // Subtracting 146096 first makes the division round down for negative days.
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * mp + 2) / 5 + 1;
    // mp counts months from March as 0, so 10 and 11 are January and February of the next calendar
    // year.
    month = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<long>(yearOfEra) + era * 400 + (month <= 2);
}

bool allDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

bool parseDate(const std::string& text, long& day)
{
    std::string digits;
    if (text.size() == 10 && (text[4] == '-' || text[4] == '/') && text[7] == text[4])
        digits = text.substr(0, 4) + text.substr(5, 2) + text.substr(8, 2);
    else if (text.size() == 8)
        digits = text;
    // A text of neither shape leaves digits empty and stops here, before stol and stoul, which
    // throw on text without digits.
    if (!allDigits(digits) || digits.size() != 8)
        return false;
    const long year = std::stol(digits.substr(0, 4));
    const unsigned month = static_cast<unsigned>(std::stoul(digits.substr(4, 2)));
    const unsigned dayOfMonth = static_cast<unsigned>(std::stoul(digits.substr(6, 2)));
    if (month < 1 || month > 12 || dayOfMonth < 1 || dayOfMonth > 31)
        return false;
    day = daysFromCivil(year, month, dayOfMonth);
    long checkYear = 0;
    unsigned checkMonth = 0;
    unsigned checkDay = 0;
    // 2025-02-30 comes back as 2 March and is refused. By then day has been overwritten, so it
    // means nothing after false.
    civilFromDays(day, checkYear, checkMonth, checkDay);
    return checkMonth == month && checkDay == dayOfMonth;
}

std::string formatDate(long day, const std::string& separator)
{
    long year = 0;
    unsigned month = 0;
    unsigned dayOfMonth = 0;
    civilFromDays(day, year, month, dayOfMonth);
    char text[32];
    std::snprintf(text, sizeof text, "%04ld%s%02u%s%02u", year, separator.c_str(), month, separator.c_str(), dayOfMonth);
    return text;
}

std::vector<std::string> seedTradeDays(const Json::Value& seed)
{
    std::vector<std::string> days;
    long day = 0;
    if (!seed.isObject() || !seed["firstTradeDay"].isString() || !parseDate(seed["firstTradeDay"].asString(), day))
        return days;
    const int count = seed["tradeDayCount"].isInt() ? seed["tradeDayCount"].asInt() : 0;
    // Weekends advance day without adding to the list: a Friday start with a count of 2 gives that
    // Friday and the Monday after. Public holidays are not left out.
    for (; static_cast<int>(days.size()) < count; ++day) {
        const long weekday = ((day % 7) + 7 + 3) % 7;  // 1970-01-01 was a Thursday; 0 is Monday
        if (weekday < 5)
            days.push_back(formatDate(day));
    }
    return days;
}

}  // namespace testserver
