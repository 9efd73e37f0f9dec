#pragma once
// The columns of the six report pages and of their CSV exports: one table per report (title,
// width, JSON key, how the value is shown), the text of one cell, and the CSV file of a
// whole exported list. Widget-free: the pages fill their lists from it and the exports write
// their files with it.
#include <functional>
#include <vector>

#include <json/value.h>

#include "api/WholeList.h"
#include "cstring.h"

enum class E_CellFormat {
    Integer,    // an integral JSON number (or a boolean) in decimal
    Real,       // any JSON number with six decimals ("%f")
    Text,       // a JSON string (GBK) as it is
    Direction,  // "B" 买, "S" 卖, anything else as received
    IsOpen,     // 1 开仓, 2 平仓, anything else empty
    PriceType,  // 1 限价, 2 市价, anything else empty
    Status,     // the order state "stauts": 0 未成 ... 4 已撤, anything else empty
};

struct ReportColumn {
    const wchar_t* title;
    int width;
    const char* key;
    E_CellFormat format;
};

using ReportColumns = std::vector<ReportColumn>;

// The columns of each report, in list and file order.
const ReportColumns& FundsReportColumns();
const ReportColumns& CashsReportColumns();
const ReportColumns& DealsReportColumns();
const ReportColumns& OrdersReportColumns();
const ReportColumns& WorthReportColumns();
const ReportColumns& HoldsReportColumns();

// The text of one cell of `row` (an element of a cached report list). A missing key or a
// value of another type shows as its empty form: 0, 0.000000 or nothing.
CString FormatReportCell(const Json::Value& row, const ReportColumn& column);

// The CSV file of an exported report: the titles joined by "," and, per element of `list`,
// each cell followed by ",". A value holding ",", a quote or a line break is quoted, so a
// remark never shifts the columns after it. GBK, CR LF, written through one stream a block
// of lines at a time and put in place only when whole: false, the file of that name as it
// was, when any part of it was not written. `progress` (if given) hears the number of lines
// written after each block and stops the writing by answering false.
bool WriteReportCsv(const CString& path, const ReportColumns& columns, const Json::Value& list,
                    const std::function<bool(size_t)>& progress = nullptr);
// The same for a list as the session object keeps an export.
bool WriteReportCsv(const CString& path, const ReportColumns& columns, const wholelist::CListRows& list,
                    const std::function<bool(size_t)>& progress = nullptr);

// The header line and one data line of `row`, for callers and tests that want the text itself.
CString ReportCsvHeader(const ReportColumns& columns);
void AppendReportCsvLine(CString& out, const ReportColumns& columns, const Json::Value& row);
