/*
 * Holds what both statement layouts draw on: a constant table that ties each funds figure to its
 * labels, its two fields and its decimals, and the steps that must give the same result in either
 * format. A layout walks its own figure list, looks each entry up with FundFigure and reads the
 * value from the rows of StatementCurrencyRows. No state changes between calls, so layouts on two
 * threads can share the table.
 */
#include "reports/core/StatementLayout.h"

#include <iterator>

namespace {

using R = StatementFundRow;

// In the order of E_FundFigure. Figures that do not depend on the statement kind name the
// same field twice.
const T_FundFigure kFundFigures[] = {
    {L"汇率           |", L"汇率", &R::currencyRate, &R::currencyRate, 6},
    {L"期初结存       |", L"期初结存", &R::beginInterestByTrade, &R::beginInterestByMarket, 2},
    {L"期末结存       |", L"期末结存", &R::finalInterestByTrade, &R::finalInterestByMarket, 2},
    {L"客户权益       |", L"客户权益", &R::customerInterest, &R::customerInterest, 2},
    {L"可用资金       |", L"可用资金", &R::enableBalance, &R::enableBalance, 2},
    {L"保证金占用     |", L"保证金占用", &R::holdMargin, &R::holdMargin, 2},
    {L"出入金         |", L"出入金", &R::moneyInOut, &R::moneyInOut, 2},
    {L"收盘价权益     |", L"收盘价权益", &R::closeInterest, &R::closeInterest, 2},
    {L"期初投入       |", L"期初投入", &R::beginCostInput, &R::beginCostInput, 2},
    {L"历史总计出入金 |", L"历史总计出入金", &R::moneyInOutAllTime, &R::moneyInOutAllTime, 2},
    {L"基础手续费     |", L"基础手续费", &R::feeBase, &R::feeBase, 2},
    {L"附加手续费     |", L"附加手续费", &R::feeAdditional, &R::feeAdditional, 2},
    {L"总手续费       |", L"总手续费", &R::feeAll, &R::feeAll, 2},
    {L"平仓盈亏       |", L"平仓盈亏", &R::closeEarnByTrade, &R::closeEarnByMarket, 2},
    {L"持仓盈亏       |", L"持仓盈亏", &R::holdEarnByTrade, &R::holdEarnByMarket, 2},
    {L"总盈亏         |", L"总盈亏", &R::earnAllByTrade, &R::earnAllByMarket, 2},
    {L"风险度         |", L"风险度", &R::riskDegree, &R::riskDegree, 2},
};
// Catches a missing or surplus entry, but not two swapped ones. RiskDegree must stay the last
// enumerator for the count to hold.
static_assert(std::size(kFundFigures) == static_cast<size_t>(E_FundFigure::RiskDegree) + 1,
              "one entry per figure");

}  // namespace

const T_FundFigure& FundFigure(E_FundFigure figure) { return kFundFigures[static_cast<int>(figure)]; }

const wchar_t kMissingStatementText[] = L"指定的结算单不存在";

bool IsMissingStatement(const SettlementStatement& statement) {
    return statement.m_name.empty() && statement.m_date.empty() && statement.m_tradeDay.empty();
}

// The pointers lead into statement.m_funds, so they are good only while the statement lives and
// its map keeps those entries.
std::vector<const StatementFundRow*> StatementCurrencyRows(const SettlementStatement& statement) {
    static const StatementFundRow kFreshRow;
    std::vector<const StatementFundRow*> rows;
    for (int index = 0; index < STATEMENT_CURRENCY_COUNT; ++index) {
        const auto found = statement.m_funds.find(index);
        rows.push_back(found != statement.m_funds.end() ? &found->second : &kFreshRow);
    }
    return rows;
}

// Only reserves memory: a low estimate costs a reallocation, not text. Ten deals and two closed
// positions give 4096 + 1900 + 320 = 6316.
size_t ExpectedStatementLength(const SettlementStatement& statement) {
    // The longest line of each list in the text layout, plus the fixed parts.
    return 4096 + statement.m_deals.size() * 190 + statement.m_closes.size() * 160 +
           statement.m_holdDetails.size() * 140 + statement.m_holdSums.size() * 150;
}

void AppendStatementFooter(StatementWriter& out, const SettlementStatement& statement) {
    out.Append(L"\n\n制表日期: ");
    out.AppendGbk(statement.m_tradeDay);
    out.Append(L'\n');
}
