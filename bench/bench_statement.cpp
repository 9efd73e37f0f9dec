// Laying out a large settlement statement (10,000 deals, 5,000 open positions), as text and
// as CSV, against two bare baselines in the same run: snprintf of the same numbers with the
// same conversions, and a plain copy of a text of the same length.
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include "codepage.h"
#include "reports/core/SettlementStatement.h"
#include "reports/core/StatementCsv.h"
#include "reports/core/StatementText.h"

namespace {

// Deals and open positions are the two sizes that set the rest: closes come from every second deal
// (5,000 rows) and position sums from every fifth position (1,000 rows).
constexpr int kDeals = 10000;
constexpr int kPositions = 5000;

// Each value is fixed or computed from the row index, with no random source, so every run lays out
// the same text and timings can be compared. Chinese texts go through WideToGbk because the
// statement's narrow strings hold GBK.
SettlementStatement MakeStatement() {
    SettlementStatement s;
    s.m_clientNum = 8001;
    s.m_name = codepage::WideToGbk(L"张三");
    s.m_date = codepage::WideToGbk(L"2024/03/01至2024/03/31");
    s.m_tradeDay = "20240331";
    // The row index modulo 3 picks the exchange, so two rows in three carry a GBK name and the
    // third a plain ASCII one.
    const std::string exchanges[] = {codepage::WideToGbk(L"上期所"), "CFFEX", codepage::WideToGbk(L"大商所")};
    for (int i = 0; i < kDeals; ++i) {
        StatementDealRow deal;
        deal.dealDate = "20240305";
        deal.dealTime = "09:30:01";
        deal.exchangeName = exchanges[i % 3];
        deal.contractCode = "cu2405";
        deal.direction = i % 2 ? "B" : "S";
        deal.buildType = 1 + i % 2;
        // Prices climb from 70120.5 to 80119.5, so no two deals format the same price, while the
        // widest, 80119.5000, still fits a 12-character column.
        deal.dealPrice = 70120.5 + i;
        deal.dealVolume = 1 + i % 50;
        deal.dealAmount = 701205.25 * (1 + i % 7);
        deal.dealFee = 12.5;
        deal.dealFeeBase = 10;
        deal.additionalFees = 2.5;
        deal.closeEarnByTrade = -300.25 * (i % 5);
        deal.closeEarnByMarket = 150.75 * (i % 3);
        deal.systemNo = "T" + std::to_string(100000 + i);
        s.m_deals.push_back(deal);
        StatementCloseRow close;
        close.closeDate = deal.dealDate;
        close.closeTime = deal.dealTime;
        close.exchangeName = deal.exchangeName;
        close.contractCode = deal.contractCode;
        close.direction = deal.direction;
        close.dealPrice = deal.dealPrice;
        close.dealVolume = deal.dealVolume;
        close.openDate = "20240301";
        close.openTime = "10:00:00";
        close.openPrice = 3495 + i;
        close.lastSettlePrice = 3498.8;
        close.closeEarnByTrade = deal.closeEarnByTrade;
        close.closeEarnByMarket = deal.closeEarnByMarket;
        // Only odd indexes keep their close row, so deals 1, 3, 5 and so on have a match that
        // repeats their price, volume and earnings.
        if (i % 2) s.m_closes.push_back(close);
    }
    for (int i = 0; i < kPositions; ++i) {
        StatementHoldRow hold;
        hold.exchangeName = exchanges[i % 3];
        hold.contractCode = "m2405";
        hold.direction = i % 2 ? "B" : "S";
        hold.holdVolume = 10 + i;
        hold.openPrice = 3120 + i * 0.5;
        hold.openDay = "20240304";
        hold.lastSettlePrice = 3100.5;
        hold.settlePrice = 3090;
        hold.holdEarnByTrade = 300 * (i % 9);
        hold.holdEarnByMarket = 105.5 * (i % 4);
        hold.holdMargin = 3090.25 * (1 + i % 3);
        s.m_holdDetails.push_back(hold);
        // The sum row adds nothing up: its buy side and earnings are copied from the single
        // position above, and its other prices are offset from that position's open price.
        StatementHoldSumRow sum;
        sum.exchangeName = hold.exchangeName;
        sum.contractCode = hold.contractCode;
        sum.holdVolumeBuy = hold.holdVolume;
        sum.openPriceAvgBuy = hold.openPrice;
        sum.holdPriceAvgBuy = hold.openPrice + 1;
        sum.holdVolumeSell = i % 7;
        sum.openPriceAvgSell = hold.openPrice - 1;
        sum.holdPriceAvgSell = hold.openPrice - 2;
        sum.lastSettlePrice = hold.lastSettlePrice;
        sum.settlePrice = hold.settlePrice;
        sum.holdEarnByTrade = hold.holdEarnByTrade;
        sum.holdEarnByMarket = hold.holdEarnByMarket;
        sum.holdMargin = hold.holdMargin;
        // Positions 0, 5, 10 and so on give a sum row.
        if (i % 5 == 0) s.m_holdSums.push_back(sum);
    }
    return s;
}

// The function-local static is built on the first call and then shared by all benchmarks as a
// const reference that stays valid until the program ends.
const SettlementStatement& Statement() {
    static const SettlementStatement statement = MakeStatement();
    return statement;
}

// One statement laid out by `layout` (the text or the CSV one) at every iteration.
void RunLayout(benchmark::State& state, CString (*layout)(bool, int, int, const SettlementStatement&)) {
    // Fetched before the loop, so building the statement on first use is not timed.
    const SettlementStatement& s = Statement();
    size_t length = 0;
    for (auto _ : state) {
        // The text is created and destroyed inside the loop, so each iteration also pays for
        // allocating and freeing it.
        CString text = layout(false, 1, 1, s);
        length = text.GetLength();
        benchmark::DoNotOptimize(text);
    }
    // Throughput counts wide characters in memory: where wchar_t is 4 bytes, a text of 1,000,000
    // characters counts as 4,000,000 bytes per iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * length * sizeof(wchar_t));
    state.counters["chars"] = static_cast<double>(length);
}

void BM_StatementText(benchmark::State& state) { RunLayout(state, FormatStatementText); }
BENCHMARK(BM_StatementText)->Unit(benchmark::kMillisecond);

void BM_StatementCsv(benchmark::State& state) { RunLayout(state, FormatStatementCsv); }
BENCHMARK(BM_StatementCsv)->Unit(benchmark::kMillisecond);

// Baseline: the numbers of the lists formatted by snprintf with the layouts' conversions
// and widths, into one growing narrow buffer (no text fields, no conversion to wide).
void BM_BaselineSnprintfSameNumbers(benchmark::State& state) {
    const SettlementStatement& s = Statement();
    for (auto _ : state) {
        std::string out;
        // The four lists need 890,000 + 310,000 + 385,000 + 97,000 = 1,682,000 bytes, so the 4 MiB
        // reserved here keep the buffer from growing during an iteration.
        out.reserve(4 << 20);
        char line[512];
        for (const StatementDealRow& d : s.m_deals) {
            // snprintf returns the length it needed, which append then trusts. That holds while a
            // line stays under 512 characters; a deal line takes 89 (81 of columns, 7 bars and the
            // newline).
            const int n = std::snprintf(line, sizeof line, "%12.4f|%6d|%15.2f|%12.2f|%12.2f|%10.2f|%14.2f|\n",
                                        d.dealPrice, d.dealVolume, d.dealAmount, d.dealFeeBase, d.additionalFees,
                                        d.dealFee, d.closeEarnByTrade);
            out.append(line, n);
        }
        for (const StatementCloseRow& c : s.m_closes) {
            const int n = std::snprintf(line, sizeof line, "%12.4f|%6d|%12.4f|%12.4f|%15.2f\n", c.dealPrice,
                                        c.dealVolume, c.openPrice, c.lastSettlePrice, c.closeEarnByTrade);
            out.append(line, n);
        }
        for (const StatementHoldRow& h : s.m_holdDetails) {
            const int n = std::snprintf(line, sizeof line, "%6d|%12.4f|%12.4f|%12.4f|%14.2f|%15.2f\n", h.holdVolume,
                                        h.openPrice, h.lastSettlePrice, h.settlePrice, h.holdEarnByTrade,
                                        h.holdMargin);
            out.append(line, n);
        }
        for (const StatementHoldSumRow& m : s.m_holdSums) {
            const int n = std::snprintf(line, sizeof line, "%6d|%12.2f|%6d|%12.2f|%12.4f|%12.4f|%14.2f|%15.2f\n",
                                        m.holdVolumeBuy, m.openPriceAvgBuy, m.holdVolumeSell, m.openPriceAvgSell,
                                        m.lastSettlePrice, m.settlePrice, m.holdEarnByTrade, m.holdMargin);
            out.append(line, n);
        }
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_BaselineSnprintfSameNumbers)->Unit(benchmark::kMillisecond);

// Baseline: producing a wide text of the text layout's length by a plain copy.
void BM_BaselineCopySameLength(benchmark::State& state) {
    // The text is laid out once, ahead of the loop, so only the copying is timed.
    const std::wstring source(FormatStatementText(false, 1, 1, Statement()).str());
    for (auto _ : state) {
        // Constructing a new string each time includes its allocation and release, as the layout
        // benchmarks do for theirs.
        std::wstring copy(source);
        benchmark::DoNotOptimize(copy);
    }
    // Bytes are counted as in RunLayout, so the two throughput figures compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * source.size() * sizeof(wchar_t));
}
BENCHMARK(BM_BaselineCopySameLength)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
