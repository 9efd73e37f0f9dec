#pragma once
// The comma-separated settlement statement for spreadsheets: the structure of the text
// statement (title, rules, sections, count lines) with every table as a header line of
// column titles and data lines of values joined by ",". Lines end with "\n" alone.
//
// Values are written as they stand; only a value holding a comma, a quotation mark or a
// line break is quoted (quotation marks doubled), so such a text cannot shift the columns.
//
// Pure and reentrant, like the text layout.
#include <string>

#include "cstring.h"
#include "reports/core/SettlementStatement.h"

// The arguments mean what they mean for FormatStatementText. A several-day statement shows
// its date as start and end date, split by SplitStatementDateRange.
CString FormatStatementCsv(bool isGroup, int byTrade, int multiDay, const SettlementStatement& statement);

// Splits a range date "start至end" at its first "至". Only when at least one character
// stands before it and at least one after it are `start` and `end` set and true returned;
// otherwise both are emptied. Anything after the first "至", a second one included, belongs
// to the end date.
bool SplitStatementDateRange(const std::wstring& date, std::wstring& start, std::wstring& end);
