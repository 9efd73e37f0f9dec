// The largest answers of the template and risk-rule families through CViewData::OnResponse:
// a fee template's rows (code 43, every row read field by field into TemplateRateRow) and the
// risk-rule list (code 64), 1,000 to 1,000,000 rows, each asked as one page; beside bare
// jsoncpp parsing the same fee rows in the same run.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <json/reader.h>

#include "api/ViewData.h"
#include "codec/CodeFile.h"

namespace {

constexpr const char* kSessionKey = "5d41402abc4b2a76b9719d911017c592";

class NullReceiver : public INotifyReceiver {
public:
    void PostCommand(CNotification) override {}
};

std::string FeeRowsAnswer(int64_t rows)
{
    std::string json = R"({"code":0,"result":{"totalSize":)" + std::to_string(rows) + R"(,"tmpId":101,"list":[)";
    json.reserve(static_cast<size_t>(rows) * 260 + 64);
    for (int64_t i = 0; i < rows; ++i) {
        if (i)
            json += ',';
        json += R"({"id":)" + std::to_string(i + 1) + R"(,"market":"SHFE","contractId":)" + std::to_string(i + 1) +
                R"(,"contractCode":"cu)" + std::to_string(2601 + i % 12) + R"(","contractName":"沪铜)" +
                std::to_string(i) + R"(","localCurrency":"CNY","feeCurrency":"CNY","openAmountRate":0.5,)"
                R"("openVolumeRate":3,"closeAmountRate":0.45,"closeVolumeRate":2.5,"chargeType":1})";
    }
    json += "]}}";
    return json;
}

std::string RiskListAnswer(int64_t rows)
{
    std::string json = R"({"code":0,"result":{"totalSize":)" + std::to_string(rows) + R"(,"list":[)";
    json.reserve(static_cast<size_t>(rows) * 90 + 64);
    for (int64_t i = 0; i < rows; ++i) {
        if (i)
            json += ',';
        json += R"({"id":)" + std::to_string(i + 1) + R"(,"name":"涨跌停限制开仓)" + std::to_string(i) +
                R"(","remark":"禁止开仓","type":2})";
    }
    json += "]}}";
    return json;
}

void RowRange(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
}

void RunPipeline(benchmark::State& state, int code, const std::string& json)
{
    CViewData view;
    view.SetSessionKey(kSessionKey);
    NullReceiver window;
    view.m_pTopView.Register(&window);
    const std::string sealed = CCodeFile::AESEncrypt(json.c_str(), kSessionKey);
    for (auto _ : state)
        view.OnResponse(true, L"", sealed.c_str(), code);
    view.m_pTopView.Unregister(&window);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(json.size()));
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
    const std::string json = FeeRowsAnswer(state.range(0));
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    for (auto _ : state) {
        Json::Value root;
        benchmark::DoNotOptimize(reader->parse(json.data(), json.data() + json.size(), &root, nullptr));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(json.size()));
}
BENCHMARK(BM_BareJsoncppParseFeeRows)->Apply(RowRange);

}  // namespace

BENCHMARK_MAIN();
