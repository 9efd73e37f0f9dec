#pragma once

#include "report_rows.h"

namespace testserver {

class DemoData;

// The report tables, one row object per report row with the keys the report pages read:
// "reportFunds", "reportCashs", "reportDeals", "reportOrders", "reportWorth", "reportHolds".
// A data set may give them; otherwise they are made once, on first use, from the "seed"
// (trade days, sub-accounts, master accounts, contracts), so that a server that never
// answers a report does not pay for thousands of rows.
ReportRows& reportTable(DemoData& data, const char* name);

}  // namespace testserver
