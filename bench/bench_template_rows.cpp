// The largest answers of the template and risk-rule families through CViewData::OnResponse:
// a fee template's rows (code 43, every row read field by field into TemplateRateRow) and the
// risk-rule list (code 64), 1,000 to 1,000,000 rows, each asked as one page; beside bare
// jsoncpp parsing the same fee rows in the same run.
#include "answer_pipeline.h"

namespace {

using namespace answerbench;

std::string FeeRowsAnswer(int64_t rows)
{
    const std::string head = R"("totalSize":)" + std::to_string(rows) + R"(,"tmpId":101,"list":)";
    return ArrayAnswer(head, rows, 260, [](std::string& json, int64_t i) {
        json += R"({"id":)" + std::to_string(i + 1) + R"(,"market":"SHFE","contractId":)" + std::to_string(i + 1) +
                R"(,"contractCode":"cu)" + std::to_string(2601 + i % 12) + R"(","contractName":"沪铜)" +
                std::to_string(i) + R"(","localCurrency":"CNY","feeCurrency":"CNY","openAmountRate":0.5,)"
                R"("openVolumeRate":3,"closeAmountRate":0.45,"closeVolumeRate":2.5,"chargeType":1})";
    });
}

std::string RiskListAnswer(int64_t rows)
{
    return ListAnswer(rows, 90, [](std::string& json, int64_t i) {
        json += R"({"id":)" + std::to_string(i + 1) + R"(,"name":"涨跌停限制开仓)" + std::to_string(i) +
                R"(","remark":"禁止开仓","type":2})";
    });
}

void BM_FeeRowsPipeline(benchmark::State& state)
{
    RunPipeline(state, REQ_FEE_QUERY_FEES, FeeRowsAnswer(state.range(0)));
}
BENCHMARK(BM_FeeRowsPipeline)->Apply(RowRange);

void BM_RiskListPipeline(benchmark::State& state)
{
    RunPipeline(state, REQ_RISK_QUERY_LIST, RiskListAnswer(state.range(0)));
}
BENCHMARK(BM_RiskListPipeline)->Apply(RowRange);

// Baseline: jsoncpp alone parsing the plain JSON text of the fee rows.
void BM_BareJsoncppParseFeeRows(benchmark::State& state)
{
    BareParse(state, FeeRowsAnswer(state.range(0)));
}
BENCHMARK(BM_BareJsoncppParseFeeRows)->Apply(RowRange);

}  // namespace

BENCHMARK_MAIN();
