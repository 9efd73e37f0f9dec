#pragma once

#include <vector>

#include "report_rows.h"

namespace testserver {

class DemoData;

// The report tables, one row object per report row with the keys the report pages read:
// "reportFunds", "reportCashs", "reportDeals", "reportOrders", "reportWorth", "reportHolds".
// A data set may give them; otherwise each is made on first use from the "seed" (trade days,
// sub-accounts, master accounts, contracts) as they were when the first was made, so that a
// server that never answers a report does not pay for thousands of rows, and one that answers
// deals does not keep as many orders besides.
ReportRows& reportTable(DemoData& data, const char* name);

// Makes those of the named tables that are not there yet, in one pass over the seed.
void makeReportTables(DemoData& data, const std::vector<const char*>& names);

}  // namespace testserver
