#pragma once

#include <string>
#include <vector>

#include <json/value.h>

namespace testserver {

// Days since 1970-01-01 for a date written "YYYY-MM-DD", "YYYY/MM/DD" or "YYYYMMDD"; false for
// anything else, including dates that do not exist.
bool parseDate(const std::string& text, long& day);
// "YYYY-MM-DD" with the separator given ("" gives "YYYYMMDD").
std::string formatDate(long day, const std::string& separator = "-");

// The trade days of a data set's "seed": "tradeDayCount" weekdays from "firstTradeDay", as
// "YYYY-MM-DD" texts in order; none without a seed.
std::vector<std::string> seedTradeDays(const Json::Value& seed);

}  // namespace testserver
