#pragma once
// The printable settlement statement: title, party and date lines, the funds table with one
// column per currency, and the lists of deals, closed positions, open positions and position
// totals between box-drawing rules, in columns padded for a display where a Chinese
// character is two columns wide. Lines end with "\n" alone; the export writers turn them
// into CR LF and the text into GBK.
//
// Pure and reentrant: the statement page (UI thread) and the batch export (gateway worker)
// lay out statements at the same time.
#include <string>

#include "cstring.h"
#include "reports/core/SettlementStatement.h"

// isGroup: the group form (callers pass true when statement.m_clientNum is 0): no deal or
//   closed-position lists, "组名称" instead of the client number and name.
// byTrade: non-zero for the by-trade statement (（逐笔）, the ...ByTrade fields), zero for the
//   mark-to-market one (（盯市）, the ...ByMarket fields).
// multiDay: non-zero for a month or a date range, zero for one day.
// A statement without name, date and trade day gives just "指定的结算单不存在".
CString FormatStatementText(bool isGroup, int byTrade, int multiDay, const SettlementStatement& statement);

// For GBK text: the number of bytes minus the number of wide characters it converts to,
// that is how many double-width characters it holds; 0 for an empty text.
int GbkWidthCorrection(const std::string& gbkText);
