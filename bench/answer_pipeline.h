#pragma once
// What the answer-pipeline benchmarks share: list answers built row by row, the run of one
// sealed answer through CViewData::OnResponse with every window slot taken by a window that
// drops what it is told, and the bare jsoncpp parse of the same text as the baseline; the
// resident peak each case adds.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <json/reader.h>

#include "api/ViewData.h"
#include "codec/CodeFile.h"

namespace answerbench {

constexpr const char* kSessionKey = "5d41402abc4b2a76b9719d911017c592";

// A window that drops what it is told.
class NullReceiver : public INotifyReceiver {
public:
    void PostCommand(CNotification) override {}
};

// An answer whose "result" opens with `resultHead` (e.g. R"("totalSize":5,"list":)") followed
// by an array of `rows` elements, each written by `appendRow(json, i)`; `rowBytes` sizes the
// text up front.
template <typename AppendRow>
std::string ArrayAnswer(const std::string& resultHead, int64_t rows, size_t rowBytes, AppendRow appendRow)
{
    std::string json = R"({"code":0,"message":"","result":{)" + resultHead + "[";
    json.reserve(static_cast<size_t>(rows) * rowBytes + resultHead.size() + 64);
    for (int64_t i = 0; i < rows; ++i) {
        if (i)
            json += ',';
        appendRow(json, i);
    }
    json += "]}}";
    return json;
}

// A paged list answer: "result" with "totalSize" (= rows) and "list".
template <typename AppendRow>
std::string ListAnswer(int64_t rows, size_t rowBytes, AppendRow appendRow)
{
    return ArrayAnswer(R"("totalSize":)" + std::to_string(rows) + R"(,"list":)", rows, rowBytes, appendRow);
}

// Resident memory in kilobytes from /proc/self/status ("VmRSS:", "VmHWM:"); -1 if unknown.
inline long StatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0)
            return std::strtol(line.c_str() + length, nullptr, 10);
    return -1;
}

// The resident peak one case adds. The kernel's high-water mark is set back to the present
// size when the case starts ("5" into /proc/self/clear_refs), so what a case reports is its
// own growth, not the largest case's peak so far.
class PeakGrowth {
public:
    PeakGrowth()
    {
        std::ofstream("/proc/self/clear_refs") << "5";
        m_start = StatusKilobytes("VmRSS:");
    }
    void Report(benchmark::State& state) const
    {
        state.counters["peak_MB"] = static_cast<double>(StatusKilobytes("VmHWM:") - m_start) / 1024.0;
    }

private:
    long m_start = 0;
};

inline void RowRange(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
}

inline void CountRows(benchmark::State& state, const std::string& json, const PeakGrowth& peak)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(json.size()));
    peak.Report(state);
}

// The sealed answer `json` to request `code`, through the whole pipeline at every iteration.
inline void RunPipeline(benchmark::State& state, int code, const std::string& json)
{
    CViewData view;
    view.SetSessionKey(kSessionKey);
    NullReceiver window;
    for (int slot = 0; slot < WND_SLOT_COUNT; ++slot)
        view.Slot(static_cast<E_WindowSlot>(slot)).Register(&window);
    const std::string sealed = CCodeFile::AESEncrypt(json.c_str(), kSessionKey);
    const PeakGrowth peak;  // above the plain and the sealed text, made before
    for (auto _ : state)
        view.OnResponse(true, L"", sealed.c_str(), code);
    for (int slot = 0; slot < WND_SLOT_COUNT; ++slot)
        view.Slot(static_cast<E_WindowSlot>(slot)).Unregister(&window);
    CountRows(state, json, peak);
}

// The baseline: jsoncpp alone parsing the plain JSON text.
inline void BareParse(benchmark::State& state, const std::string& json)
{
    const PeakGrowth peak;
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    for (auto _ : state) {
        Json::Value root;
        benchmark::DoNotOptimize(reader->parse(json.data(), json.data() + json.size(), &root, nullptr));
    }
    CountRows(state, json, peak);
}

}  // namespace answerbench
