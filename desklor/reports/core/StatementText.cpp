/*
 * Lays out the statement from top to bottom through one StatementWriter, whose text is moved into
 * the result at the end. The kind of statement picks a list in kFundRows, and the funds table
 * prints one line per figure of it, with the currencies side by side. The other tables go through
 * AppendSection, each with a lambda that writes one row. Column headers are fixed strings, so the
 * widths passed to the cell helpers, the headers and the rule lengths have to be changed together.
 */
#include "reports/core/StatementText.h"

#include <algorithm>

#include "codepage.h"
#include "reports/core/StatementLayout.h"

namespace {

using F = E_FundFigure;

// Neither width counts the "|" after the cell. A funds line is a 16-column label, seven values of
// 16 and six bars between them, 134 columns in all, which the 67 double-width characters of
// kFundsRule span exactly.
constexpr int kFundCellWidth = 16;
constexpr int kExchangeWidth = 12;

const wchar_t kFundsHeader[] =
    L"               |      基币      |      美元      |      港元      |      欧元      |      日元      |      英镑      |     人民币\n";
// The thirteen cells before the serial number take 139 columns and their bars 13; with 22 for the
// number that is 174, twice kDealsRule.
const wchar_t kDealsHeader[] =
    L"成交日期  | 成交时间 |   交易所   |     合约     | 买卖 | 开平 |   成交价   | 手数 |    成交额     | 基础手续费 | 附加手续费 |  手续费  |   平仓盈亏   |   成交序号\n";
// Eleven cells with their bars take 125 columns and the closing profit 15, together 140, twice
// kClosesRule.
const wchar_t kClosesHeader[] =
    L"平仓日期  | 平仓时间 |   交易所   |     合约     | 买卖 |   成交价   | 手数 | 开仓日期 | 开仓时间 |   开仓价   |   昨结算   |   平仓盈亏\n";
// Nine cells with their bars take 107 columns and the margin 15, together 122, twice kHoldsRule.
const wchar_t kHoldsHeader[] =
    L"   交易所   |     合约     | 买卖 | 手数 |   开仓价   | 开仓日期 |   昨结算   |   结算价   |   持仓盈亏   |   保证金\n";
// Nine cells with their bars take 109 columns and the margin 15, together 124, twice
// kHoldSumsRule.
const wchar_t kHoldSumsHeader[] =
    L"   交易所   |     合约     | 买持 |   买均价   | 卖持 |   卖均价   |   昨结算   |   结算价   |   持仓盈亏   |   保证金占用\n";

// Funds rows per kind of statement, indexed by StatementKindIndex. A one-day statement
// labels its balances 期初结存/期末结存 like a several-day one, as the CSV layout heads them.
const FundFigureList kFundRows[8] = {
    // client, mark-to-market, one day
    {F::Rate, F::Opening, F::Closing, F::Available, F::Margin, F::MoneyInOut, F::ClosePriceEquity,
     F::InitialInvestment, F::MoneyInOutAllTime, F::FeeBase, F::FeeAdditional, F::FeeAll, F::CloseProfit,
     F::PositionProfit, F::TotalProfit, F::RiskDegree},
    // client, mark-to-market, several days
    {F::Opening, F::Closing, F::Available, F::Margin, F::MoneyInOut, F::ClosePriceEquity, F::InitialInvestment,
     F::MoneyInOutAllTime, F::FeeBase, F::FeeAdditional, F::FeeAll, F::CloseProfit, F::PositionProfit,
     F::TotalProfit, F::RiskDegree},
    // client, by trade, one day
    {F::Rate, F::Opening, F::Closing, F::ClientEquity, F::Available, F::Margin, F::MoneyInOut,
     F::InitialInvestment, F::MoneyInOutAllTime, F::FeeBase, F::FeeAdditional, F::FeeAll, F::CloseProfit,
     F::PositionProfit, F::TotalProfit, F::RiskDegree},
    // client, by trade, several days
    {F::Opening, F::Closing, F::Available, F::Margin, F::MoneyInOut, F::InitialInvestment, F::MoneyInOutAllTime,
     F::FeeBase, F::FeeAdditional, F::FeeAll, F::CloseProfit, F::PositionProfit, F::RiskDegree},
    // group, mark-to-market, one day
    {F::Opening, F::Closing, F::Available, F::Margin, F::MoneyInOut, F::ClosePriceEquity, F::InitialInvestment,
     F::MoneyInOutAllTime, F::FeeBase, F::FeeAdditional, F::FeeAll, F::CloseProfit, F::PositionProfit,
     F::TotalProfit, F::RiskDegree},
    // group, mark-to-market, several days
    {F::Closing, F::Available, F::Margin, F::MoneyInOut, F::ClosePriceEquity, F::InitialInvestment,
     F::MoneyInOutAllTime, F::FeeBase, F::FeeAdditional, F::FeeAll, F::CloseProfit, F::PositionProfit,
     F::TotalProfit, F::RiskDegree},
    // group, by trade, one day
    {F::Opening, F::Closing, F::Available, F::Margin, F::MoneyInOut, F::InitialInvestment, F::MoneyInOutAllTime,
     F::FeeBase, F::FeeAdditional, F::FeeAll, F::CloseProfit, F::PositionProfit, F::RiskDegree},
    // group, by trade, several days
    {F::Closing, F::Available, F::Margin, F::MoneyInOut, F::InitialInvestment, F::MoneyInOutAllTime, F::FeeBase,
     F::FeeAdditional, F::FeeAll, F::CloseProfit, F::PositionProfit, F::RiskDegree},
};

// The cells of the list lines: a value right-aligned in its width, then "|".
void Cell(StatementWriter& out, const std::string& gbk, int width) {
    // The width counts characters, so a double-width text would come out too wide here; exchange
    // names go through ExchangeCell for that reason. A value longer than its width is written
    // whole and pushes the rest of the line right.
    out.AppendGbk(gbk, width);
    out.Append(L'|');
}

void Cell(StatementWriter& out, double value, int decimals, int width) {
    out.AppendFixed(value, decimals, width);
    out.Append(L'|');
}

// Chosen by the number of arguments: a double passed here without its decimals would convert to
// int and lose its fraction.
void Cell(StatementWriter& out, int value, int width) {
    out.AppendInt(value, width);
    out.Append(L'|');
}

// Chinese exchange names are two display columns per character: narrow the width by the
// number of double-byte characters so the column still spans 12 display columns.
void ExchangeCell(StatementWriter& out, const std::string& exchangeName) {
    // "上期所" is 6 bytes and 3 wide characters, so the correction is 3 and the width 9: six spaces
    // and three double-width characters fill 12 columns. The lower bound of 0 leaves a very long
    // name unpadded.
    Cell(out, exchangeName, std::max(0, kExchangeWidth - GbkWidthCorrection(exchangeName)));
}

// Buys stand in the left half of the 6 columns and sells in the right half, so the two can be told
// apart down the list. Any other code is printed as it came.
void DirectionCell(StatementWriter& out, const std::string& direction) {
    if (direction == "B") {
        out.Append(L"买    |");
    } else if (direction == "S") {
        out.Append(L"    卖|");
    } else {
        Cell(out, direction, 6);
    }
}

// Deals and closed positions both begin with date, time, exchange, contract and direction.
void TradeCells(StatementWriter& out, const std::string& date, const std::string& time, const std::string& exchangeName,
                const std::string& contractCode, const std::string& direction) {
    // These widths serve the first five columns of both kDealsHeader and kClosesHeader, so a
    // change here touches both tables.
    Cell(out, date, 10);
    Cell(out, time, 10);
    ExchangeCell(out, exchangeName);
    Cell(out, contractCode, 14);
    DirectionCell(out, direction);
}

void AppendFunds(StatementWriter& out, const SettlementStatement& statement, const FundFigureList& rows,
                 bool byTrade) {
    // The order of the currency indexes must match the columns of kFundsHeader, from 基币 to 人民币,
    // since nothing else ties a value to its title.
    const std::vector<const StatementFundRow*> currencies = StatementCurrencyRows(statement);
    for (E_FundFigure row : rows) {
        const T_FundFigure& figure = FundFigure(row);
        out.Append(figure.textLabel);
        for (size_t index = 0; index < currencies.size(); ++index) {
            out.AppendFixed(FundFigureValue(figure, *currencies[index], byTrade), figure.decimals, kFundCellWidth);
            // The last currency ends the line instead of getting a bar.
            out.Append(index + 1 < currencies.size() ? L'|' : L'\n');
        }
    }
}

void AppendClientLists(StatementWriter& out, const SettlementStatement& statement, bool byTrade) {
    out.AppendSection(L"\n\n成交记录\n", kDealsRule, kDealsHeader, true, statement.m_deals,
                      [byTrade](StatementWriter& line, const StatementDealRow& deal) {
                          TradeCells(line, deal.dealDate, deal.dealTime, deal.exchangeName, deal.contractCode,
                                     deal.direction);
                          // Only a buildType of 1 prints as opening; every other value prints as
                          // closing.
                          line.Append(deal.buildType == 1 ? L"开    |" : L"    平|");
                          Cell(line, deal.dealPrice, 4, 12);
                          Cell(line, deal.dealVolume, 6);
                          Cell(line, deal.dealAmount, 2, 15);
                          Cell(line, deal.dealFeeBase, 2, 12);
                          Cell(line, deal.additionalFees, 2, 12);
                          Cell(line, deal.dealFee, 2, 10);
                          Cell(line, byTrade ? deal.closeEarnByTrade : deal.closeEarnByMarket, 2, 14);
                          // The last column has no bar after it. Padding to 22 ends the line level
                          // with the rule, and a longer number runs past it without shifting
                          // another column.
                          line.AppendGbk(deal.systemNo, 22);
                          line.Append(L'\n');
                      });
    out.AppendSection(L"\n\n平仓明细\n", kClosesRule, kClosesHeader, true, statement.m_closes,
                      [byTrade](StatementWriter& line, const StatementCloseRow& close) {
                          TradeCells(line, close.closeDate, close.closeTime, close.exchangeName, close.contractCode,
                                     close.direction);
                          Cell(line, close.dealPrice, 4, 12);
                          Cell(line, close.dealVolume, 6);
                          Cell(line, close.openDate, 10);
                          Cell(line, close.openTime, 10);
                          Cell(line, close.openPrice, 4, 12);
                          Cell(line, close.lastSettlePrice, 4, 12);
                          // Written without Cell because this column, too, ends the line.
                          line.AppendFixed(byTrade ? close.closeEarnByTrade : close.closeEarnByMarket, 2, 15);
                          line.Append(L'\n');
                      });
}

// Runs for groups and clients alike, unlike AppendClientLists.
void AppendPositionLists(StatementWriter& out, const SettlementStatement& statement, bool byTrade) {
    out.AppendSection(L"\n\n持仓明细\n", kHoldsRule, kHoldsHeader, true, statement.m_holdDetails,
                      [byTrade](StatementWriter& line, const StatementHoldRow& hold) {
                          ExchangeCell(line, hold.exchangeName);
                          Cell(line, hold.contractCode, 14);
                          DirectionCell(line, hold.direction);
                          Cell(line, hold.holdVolume, 6);
                          Cell(line, hold.openPrice, 4, 12);
                          Cell(line, hold.openDay, 10);
                          Cell(line, hold.lastSettlePrice, 4, 12);
                          Cell(line, hold.settlePrice, 4, 12);
                          Cell(line, byTrade ? hold.holdEarnByTrade : hold.holdEarnByMarket, 2, 14);
                          line.AppendFixed(hold.holdMargin, 2, 15);
                          line.Append(L'\n');
                      });
    out.AppendSection(L"\n\n持仓汇总\n", kHoldSumsRule, kHoldSumsHeader, true, statement.m_holdSums,
                      [byTrade](StatementWriter& line, const StatementHoldSumRow& sum) {
                          ExchangeCell(line, sum.exchangeName);
                          Cell(line, sum.contractCode, 14);
                          // One line carries both sides of a contract: the bought volume with its
                          // average price, then the sold volume with its own.
                          Cell(line, sum.holdVolumeBuy, 6);
                          // A by-trade statement averages the opening prices, a mark-to-market one
                          // takes the holding averages. Both print two decimals, while the
                          // settlement prices beside them print four.
                          Cell(line, byTrade ? sum.openPriceAvgBuy : sum.holdPriceAvgBuy, 2, 12);
                          Cell(line, sum.holdVolumeSell, 6);
                          Cell(line, byTrade ? sum.openPriceAvgSell : sum.holdPriceAvgSell, 2, 12);
                          Cell(line, sum.lastSettlePrice, 4, 12);
                          Cell(line, sum.settlePrice, 4, 12);
                          Cell(line, byTrade ? sum.holdEarnByTrade : sum.holdEarnByMarket, 2, 14);
                          line.AppendFixed(sum.holdMargin, 2, 15);
                          line.Append(L'\n');
                      });
}

}  // namespace

int GbkWidthCorrection(const std::string& gbkText) {
    // Plain ASCII (most exchange names) has no double-byte character: no conversion needed.
    if (std::all_of(gbkText.begin(), gbkText.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; })) {
        // An empty text also ends here, as all_of is true for an empty range.
        return 0;
    }
    std::wstring wide;
    codepage::ToWide(936, gbkText.data(), gbkText.size(), wide);
    // A double-byte character is two bytes but one wide character, so each adds one to the
    // difference: "大商所A" has 7 bytes and 4 wide characters, which gives 3.
    return static_cast<int>(gbkText.size()) - static_cast<int>(wide.size());
}

CString FormatStatementText(bool isGroup, int byTrade, int multiDay, const SettlementStatement& statement) {
    // Has to come before anything is written, so that the message stands alone without title,
    // rules or footer.
    if (IsMissingStatement(statement)) return CString(kMissingStatementText);

    StatementWriter out(ExpectedStatementLength(statement));
    out.Append(byTrade ? L"\n交易结算单（逐笔）\n" : L"\n交易结算单（盯市）\n");
    out.AppendRule(kFundsRule);
    if (isGroup) {
        out.Append(L"组名称: ");
        out.AppendGbk(statement.m_name);
    } else {
        out.Append(L"客户号：");
        out.AppendInt(statement.m_clientNum);
        out.Append(L"\t\t\t\t客户名称：");
        out.AppendGbk(statement.m_name);
    }
    // The leading line break ends the party line, which neither branch above closes.
    out.Append(multiDay ? L"\n日期范围：" : L"\n日  期：");
    out.AppendGbk(statement.m_date);
    out.Append(L"\n\n\n资金状况\n");
    out.AppendRule(kFundsRule);
    out.Append(kFundsHeader);
    out.AppendRule(kFundsRule);
    // The int flags become bool in the call, so any non-zero value counts as 1 and the index stays
    // within 0 to 7. A client's by-trade statement for one day gives 0 + 2 + 0 = 2, the third
    // list.
    AppendFunds(out, statement, kFundRows[StatementKindIndex(isGroup, byTrade, multiDay)], byTrade);
    out.AppendRule(kFundsRule);
    if (!isGroup) AppendClientLists(out, statement, byTrade);
    AppendPositionLists(out, statement, byTrade);
    AppendStatementFooter(out, statement);
    // Take moves the text out of the writer, so nothing may be appended after it.
    return CString(out.Take());
}
