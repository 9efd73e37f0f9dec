// The answer pipeline of the session object for list answers of 1,000 to 1,000,000 rows:
// Base64, AES decryption, JSON parsing, the UTF-8 to GBK conversion of every string and the
// cache fill, through CViewData::OnResponse; beside bare jsoncpp parsing the same JSON text
// in the same run, the floor that any answer handling stands on.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <json/reader.h>

#include "api/ViewData.h"
#include "codec/CodeFile.h"

namespace {

constexpr const char* kSessionKey = "5d41402abc4b2a76b9719d911017c592";

// A window that drops what it is told.
class NullReceiver : public INotifyReceiver {
public:
    void PostCommand(CNotification) override {}
};

// The group tree answer (code 6) with `rows` groups; every name holds Chinese text, so every
// row costs a conversion.
std::string GroupAnswer(int64_t rows)
{
    std::string json = R"({"code":0,"message":"","result":{"groups":[)";
    json.reserve(static_cast<size_t>(rows) * 80 + 64);
    for (int64_t i = 0; i < rows; ++i) {
        if (i)
            json += ',';
        json += R"({"id":)" + std::to_string(i + 1) + R"(,"name":"资管一部-)" + std::to_string(i) +
                R"(","parentId":)" + std::to_string(i / 10) + R"(,"Level":2})";
    }
    json += "]}}";
    return json;
}

// The account types answer (code 19), read field by field into typed records.
std::string AccountTypeAnswer(int64_t rows)
{
    std::string json = R"({"code":0,"result":{"list":[)";
    json.reserve(static_cast<size_t>(rows) * 60 + 64);
    for (int64_t i = 0; i < rows; ++i) {
        if (i)
            json += ',';
        json += R"({"id":)" + std::to_string(i + 1) + R"(,"name":"机构账户)" + std::to_string(i) +
                R"(","qsidShowType":2})";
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
    view.m_pLeftView.Register(&window);
    view.m_pDlgGetData.Register(&window);
    const std::string sealed = CCodeFile::AESEncrypt(json.c_str(), kSessionKey);
    for (auto _ : state)
        view.OnResponse(true, L"", sealed.c_str(), code);
    view.m_pLeftView.Unregister(&window);
    view.m_pDlgGetData.Unregister(&window);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(json.size()));
}

void BM_GroupAnswerPipeline(benchmark::State& state)
{
    RunPipeline(state, REQ_USER_QUERY_GROUPS, GroupAnswer(state.range(0)));
}
BENCHMARK(BM_GroupAnswerPipeline)->Apply(RowRange);

void BM_AccountTypeAnswerPipeline(benchmark::State& state)
{
    RunPipeline(state, REQ_ACCOUNT_QUERY_ACCOUNT_TYPE, AccountTypeAnswer(state.range(0)));
}
BENCHMARK(BM_AccountTypeAnswerPipeline)->Apply(RowRange);

// Baseline: jsoncpp alone parsing the plain JSON text of the group answer.
void BM_BareJsoncppParse(benchmark::State& state)
{
    const std::string json = GroupAnswer(state.range(0));
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    for (auto _ : state) {
        Json::Value root;
        benchmark::DoNotOptimize(reader->parse(json.data(), json.data() + json.size(), &root, nullptr));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(json.size()));
}
BENCHMARK(BM_BareJsoncppParse)->Apply(RowRange);

}  // namespace

BENCHMARK_MAIN();
