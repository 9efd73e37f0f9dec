/*
 * Prints a parsed SettlementStatement as comma-separated text. FormatStatementCsv fixes the order:
 * title, party, funds, deals and closed positions for a client, open positions, totals and footer.
 * Three choices (group or client, by trade or mark-to-market, one or several days) decide the
 * columns and which profit figures are shown. The sections write in turn to one StatementWriter,
 * and each data line is built by a CsvLine, which places the commas. The fixed headers and the
 * calls that fill their rows must agree column by column, since nothing compares them.
 */
#include "reports/core/StatementCsv.h"

#include "codepage.h"
#include "reports/core/StatementLayout.h"

namespace {

using F = E_FundFigure;


// Fourteen titles, matched by the fourteen values AppendClientLists writes per deal. The total fee
// stands after its two parts, unlike the order of the struct members.
const wchar_t kDealsHeader[] =
    L"成交日期,成交时间,交易所,合约,买卖,开平,成交价,手数,成交额,基础手续费,附加手续费,总手续费,平仓盈亏,成交序号\n";
// Twelve titles for the twelve values of a closed position; 成交价 is the closing price.
const wchar_t kClosesHeader[] =
    L"平仓日期,平仓时间,交易所,合约,买卖,成交价,手数,开仓日期,开仓时间,开仓价,昨结算,平仓盈亏\n";
const wchar_t kHoldsHeader[] = L"交易所,合约,买卖,手数,开仓价,开仓日期,昨结算,结算价,持仓盈亏,保证金\n";
// The two average-price titles are the same on either basis, though the values under them come
// from different members.
const wchar_t kHoldSumsHeader[] = L"交易所,合约,买持,买均价,卖持,卖均价,昨结算,结算价,持仓盈亏,保证金占用\n";

// Funds columns after 币种 per kind of statement, indexed by StatementKindIndex. Unlike the
// text layout, the CSV tables have no client-equity and no total-profit column and place
// the risk degree before the fees.
const FundFigureList kFundColumns[8] = {
    // client, mark-to-market, one day
    {F::Rate, F::Opening, F::Closing, F::Available, F::Margin, F::MoneyInOut, F::ClosePriceEquity,
     F::InitialInvestment, F::MoneyInOutAllTime, F::RiskDegree, F::FeeBase, F::FeeAdditional, F::FeeAll,
     F::CloseProfit, F::PositionProfit},
    // client, mark-to-market, several days
    {F::Opening, F::Closing, F::Available, F::Margin, F::MoneyInOut, F::ClosePriceEquity, F::InitialInvestment,
     F::MoneyInOutAllTime, F::RiskDegree, F::FeeBase, F::FeeAdditional, F::FeeAll, F::CloseProfit,
     F::PositionProfit},
    // client, by trade, one day
    {F::Rate, F::Opening, F::Closing, F::Available, F::Margin, F::MoneyInOut, F::InitialInvestment,
     F::MoneyInOutAllTime, F::RiskDegree, F::FeeBase, F::FeeAdditional, F::FeeAll, F::CloseProfit,
     F::PositionProfit},
    // client, by trade, several days
    {F::Opening, F::Closing, F::Available, F::Margin, F::MoneyInOut, F::InitialInvestment, F::MoneyInOutAllTime,
     F::RiskDegree, F::FeeBase, F::FeeAdditional, F::FeeAll, F::CloseProfit, F::PositionProfit},
    // group, mark-to-market, one day
    {F::Opening, F::Closing, F::Available, F::Margin, F::MoneyInOut, F::ClosePriceEquity, F::InitialInvestment,
     F::MoneyInOutAllTime, F::RiskDegree, F::FeeBase, F::FeeAdditional, F::FeeAll, F::CloseProfit,
     F::PositionProfit},
    // group, mark-to-market, several days
    {F::Closing, F::Available, F::Margin, F::MoneyInOut, F::ClosePriceEquity, F::InitialInvestment,
     F::MoneyInOutAllTime, F::RiskDegree, F::FeeBase, F::FeeAdditional, F::FeeAll, F::CloseProfit,
     F::PositionProfit},
    // group, by trade, one day
    {F::Opening, F::Closing, F::Available, F::Margin, F::MoneyInOut, F::InitialInvestment, F::MoneyInOutAllTime,
     F::RiskDegree, F::FeeBase, F::FeeAdditional, F::FeeAll, F::CloseProfit, F::PositionProfit},
    // group, by trade, several days
    {F::Closing, F::Available, F::Margin, F::MoneyInOut, F::InitialInvestment, F::MoneyInOutAllTime, F::RiskDegree,
     F::FeeBase, F::FeeAdditional, F::FeeAll, F::CloseProfit, F::PositionProfit},
};

// One data line: values joined by ",", ended by End().
class CsvLine {
public:
    // Holds the writer by reference, so the writer must outlive the line. Make a new CsvLine for
    // each data line, since m_first is not reset by End.
    explicit CsvLine(StatementWriter& out) : m_out(out) {}

    // For the record's own GBK texts; Wide takes text that is already wide. Both use the writer's
    // CSV calls, not the plain Append used for fixed text.
    CsvLine& Text(const std::string& gbk) {
        Separate();
        m_out.AppendCsvGbk(gbk);
        return *this;
    }
    CsvLine& Wide(std::wstring_view text) {
        Separate();
        m_out.AppendCsvValue(text);
        return *this;
    }
    CsvLine& Number(double value, int decimals) {
        Separate();
        m_out.AppendFixed(value, decimals);
        return *this;
    }
    CsvLine& Int(int value) {
        Separate();
        m_out.AppendInt(value);
        return *this;
    }
    // Each path writes one cell. A direction other than "B" or "S", even an empty one, is passed
    // on as it is, so the columns after it do not shift.
    CsvLine& Direction(const std::string& direction) {
        if (direction == "B") return Wide(L"买");
        if (direction == "S") return Wide(L"卖");
        return Text(direction);
    }
    // The destructor does not end the line, so each line must call this itself. It returns nothing
    // and thus closes a chain of calls.
    void End() { m_out.Append(L'\n'); }

private:
    // The comma goes in front of each value but the first, so three values give a,b,c with no
    // comma at the end.
    void Separate() {
        if (!m_first) m_out.Append(L',');
        m_first = false;
    }

    StatementWriter& m_out;
    bool m_first = true;
};

void AppendParty(StatementWriter& out, const SettlementStatement& statement, bool isGroup, bool multiDay) {
    // The same two flags choose the titles here and the values below: a client has three columns
    // for one day and four for several, a group two and three.
    out.Append(isGroup ? L"组名称" : L"客户号,客户名称");
    out.Append(multiDay ? L",起始日期,结束日期\n" : L",日期\n");
    CsvLine line(out);
    if (!isGroup) line.Int(statement.m_clientNum);
    line.Text(statement.m_name);
    if (multiDay) {
        std::wstring start;
        std::wstring end;
        // The result can be ignored because a failed split empties both strings, and two cells are
        // still written under the two date titles. The date is widened first, as the separator is
        // searched for as one wide character.
        SplitStatementDateRange(codepage::GbkToWide(statement.m_date), start, end);
        line.Wide(start).Wide(end);
    } else {
        line.Text(statement.m_date);
    }
    line.End();
    out.Append(L'\n');
}

void AppendFunds(StatementWriter& out, const SettlementStatement& statement, const FundFigureList& columns,
                 bool byTrade) {
    out.Append(L"币种");
    // The same column list drives the titles and the values of each row, so these two cannot get
    // out of step.
    for (E_FundFigure column : columns) {
        out.Append(L',');
        out.Append(FundFigure(column).csvTitle);
    }
    out.Append(L'\n');
    for (const StatementFundRow* row : StatementCurrencyRows(statement)) {
        CsvLine line(out);
        line.Text(row->currencyName);
        for (E_FundFigure column : columns) {
            const T_FundFigure& figure = FundFigure(column);
            // A figure such as F::CloseProfit stands in the by-trade and in the mark-to-market
            // lists alike, so the basis has to be passed along with the row. The number of
            // decimals belongs to the figure.
            line.Number(FundFigureValue(figure, *row, byTrade), figure.decimals);
        }
        line.End();
    }
}

void AppendClientLists(StatementWriter& out, const SettlementStatement& statement, bool byTrade) {
    out.AppendSection(L"\n成交记录\n", kDealsRule, kDealsHeader, false, statement.m_deals,
                      [byTrade](StatementWriter& writer, const StatementDealRow& deal) {
                          CsvLine line(writer);
                          line.Text(deal.dealDate).Text(deal.dealTime).Text(deal.exchangeName).Text(deal.contractCode);
                          // Only 1 counts as opening, so a deal that came without a buildType
                          // keeps its 0 and is printed as 平.
                          line.Direction(deal.direction).Wide(deal.buildType == 1 ? L"开" : L"平");
                          line.Number(deal.dealPrice, 4).Int(deal.dealVolume).Number(deal.dealAmount, 2);
                          // The total fee is printed as the record gives it, not added up from the
                          // two parts before it.
                          line.Number(deal.dealFeeBase, 2).Number(deal.additionalFees, 2).Number(deal.dealFee, 2);
                          line.Number(byTrade ? deal.closeEarnByTrade : deal.closeEarnByMarket, 2);
                          line.Text(deal.systemNo).End();
                      });
    out.AppendSection(L"\n平仓明细\n", kClosesRule, kClosesHeader, false, statement.m_closes,
                      [byTrade](StatementWriter& writer, const StatementCloseRow& close) {
                          CsvLine line(writer);
                          line.Text(close.closeDate).Text(close.closeTime).Text(close.exchangeName);
                          line.Text(close.contractCode).Direction(close.direction);
                          // Prices take four decimals and amounts of money two, in all four lists.
                          line.Number(close.dealPrice, 4).Int(close.dealVolume);
                          line.Text(close.openDate).Text(close.openTime);
                          line.Number(close.openPrice, 4).Number(close.lastSettlePrice, 4);
                          line.Number(byTrade ? close.closeEarnByTrade : close.closeEarnByMarket, 2).End();
                      });
}

// Written for groups as well as clients, unlike the deals and closed positions.
void AppendPositionLists(StatementWriter& out, const SettlementStatement& statement, bool byTrade) {
    out.AppendSection(L"\n持仓明细\n", kHoldsRule, kHoldsHeader, false, statement.m_holdDetails,
                      [byTrade](StatementWriter& writer, const StatementHoldRow& hold) {
                          CsvLine line(writer);
                          line.Text(hold.exchangeName).Text(hold.contractCode).Direction(hold.direction);
                          line.Int(hold.holdVolume).Number(hold.openPrice, 4).Text(hold.openDay);
                          line.Number(hold.lastSettlePrice, 4).Number(hold.settlePrice, 4);
                          line.Number(byTrade ? hold.holdEarnByTrade : hold.holdEarnByMarket, 2);
                          line.Number(hold.holdMargin, 2).End();
                      });
    out.AppendSection(L"\n持仓汇总\n", kHoldSumsRule, kHoldSumsHeader, false, statement.m_holdSums,
                      [byTrade](StatementWriter& writer, const StatementHoldSumRow& sum) {
                          CsvLine line(writer);
                          line.Text(sum.exchangeName).Text(sum.contractCode);
                          // By trade the average opening price is shown, otherwise the average
                          // holding price: with openPriceAvgBuy 3500 and holdPriceAvgBuy 3520, the
                          // cell holds 3500 or 3520.
                          line.Int(sum.holdVolumeBuy).Number(byTrade ? sum.openPriceAvgBuy : sum.holdPriceAvgBuy, 4);
                          line.Int(sum.holdVolumeSell).Number(byTrade ? sum.openPriceAvgSell : sum.holdPriceAvgSell, 4);
                          line.Number(sum.lastSettlePrice, 4).Number(sum.settlePrice, 4);
                          line.Number(byTrade ? sum.holdEarnByTrade : sum.holdEarnByMarket, 2);
                          line.Number(sum.holdMargin, 2).End();
                      });
}

}  // namespace

// Splits at the first 至, so "a至b至c" gives "a" and "b至c". `start` must not be the same string as
// `date`, because it is assigned before the end is cut out.
bool SplitStatementDateRange(const std::wstring& date, std::wstring& start, std::wstring& end) {
    const size_t separator = date.find(L'至');
    // Both sides must have text. For "a至" the separator is at 1 and the size is 2, so 1 + 1 >= 2
    // rejects it; "至b" fails on position 0.
    if (separator == std::wstring::npos || separator == 0 || separator + 1 >= date.size()) {
        start.clear();
        end.clear();
        return false;
    }
    start = date.substr(0, separator);
    end = date.substr(separator + 1);
    return true;
}

CString FormatStatementCsv(bool isGroup, int byTrade, int multiDay, const SettlementStatement& statement) {
    // Checked first, so a missing statement yields only this message and no tables of zeros.
    if (IsMissingStatement(statement)) return CString(kMissingStatementText);

    StatementWriter out(ExpectedStatementLength(statement));
    out.Append(byTrade ? L"交易结算单（逐笔）\n" : L"交易结算单（盯市）\n");
    out.AppendRule(kFundsRule);
    AppendParty(out, statement, isGroup, multiDay);
    out.Append(L"资金状况\n");
    out.AppendRule(kFundsRule);
    // The table's order must match StatementKindIndex: a client's statement by trade for one day
    // has to give 2, the third list. A wrong index would still print a well-formed table, only
    // with other columns.
    AppendFunds(out, statement, kFundColumns[StatementKindIndex(isGroup, byTrade, multiDay)], byTrade);
    out.AppendRule(kFundsRule);
    // A group statement goes straight from the funds to the positions.
    if (!isGroup) AppendClientLists(out, statement, byTrade);
    AppendPositionLists(out, statement, byTrade);
    AppendStatementFooter(out, statement);
    return CString(out.Take());
}
