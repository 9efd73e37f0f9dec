#pragma once
// What the text and the CSV statement layouts share.
//
// The figures of the funds table: one entry per figure with its row label in the text
// layout, its column title in the CSV layout, the field it shows in a by-trade and in a
// mark-to-market statement, and its number of decimals. Each layout lists, per kind of
// statement, which figures it prints and in what order.
#include <cstddef>
#include <vector>

#include "reports/core/SettlementStatement.h"
#include "reports/core/StatementWriter.h"

enum class E_FundFigure {
    Rate,
    Opening,
    Closing,
    ClientEquity,
    Available,
    Margin,
    MoneyInOut,
    ClosePriceEquity,
    InitialInvestment,
    MoneyInOutAllTime,
    FeeBase,
    FeeAdditional,
    FeeAll,
    CloseProfit,
    PositionProfit,
    TotalProfit,
    RiskDegree,
};

struct T_FundFigure {
    const wchar_t* textLabel;  // 16 display columns, ending with "|"
    const wchar_t* csvTitle;
    double StatementFundRow::*byTrade;
    double StatementFundRow::*byMarket;
    int decimals;
};

const T_FundFigure& FundFigure(E_FundFigure figure);

inline double FundFigureValue(const T_FundFigure& figure, const StatementFundRow& row, bool byTrade) {
    return row.*(byTrade ? figure.byTrade : figure.byMarket);
}

// The eight kinds of statement: group or client, by trade or mark-to-market, one day or
// several. Each layout keeps one figure list per kind, indexed by StatementKindIndex.
inline int StatementKindIndex(bool isGroup, bool byTrade, bool multiDay) {
    return (isGroup ? 4 : 0) + (byTrade ? 2 : 0) + (multiDay ? 1 : 0);
}

using FundFigureList = std::vector<E_FundFigure>;

// Rule lengths of the sections, shared by both layouts.
constexpr int kFundsRule = 67;
constexpr int kDealsRule = 87;
constexpr int kClosesRule = 70;
constexpr int kHoldsRule = 61;
constexpr int kHoldSumsRule = 62;

// The whole layout of a statement the server did not find (no name, date or trade day).
extern const wchar_t kMissingStatementText[];
bool IsMissingStatement(const SettlementStatement& statement);

// The fund rows of the currency indexes 0 to 6 in order. A statement always holds the
// seven, but one assembled by hand may lack some: those print as a fresh row.
std::vector<const StatementFundRow*> StatementCurrencyRows(const SettlementStatement& statement);

// A generous estimate of a layout's length in characters, to allocate the text once.
size_t ExpectedStatementLength(const SettlementStatement& statement);

// The last line of both layouts: the date the statement was made, after an empty line.
void AppendStatementFooter(StatementWriter& out, const SettlementStatement& statement);
