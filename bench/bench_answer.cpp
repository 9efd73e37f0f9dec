// The session object's answer pipeline for list answers of 1,000 to 1,000,000 rows, each
// case beside its floor in the same run (bench/README.md):
//  - *Pipeline: the sealed answer through CViewData::OnResponse;
//  - *ToFile: an export from the sealed answer to the CSV file (OnResponse, the page's writer);
//  - Floor*: the bare work of the same (deal_export.h); BareJsoncpp*: jsoncpp alone.
// peak_MB is the case's own resident growth. `bench_answer --rss [rows]` runs each case in a
// child process that reads the sealed answer from a file, so its peak (VmHWM) includes it.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "answer_pipeline.h"
#include "deal_export.h"
#include "codepage.h"
#include "reports/ReportColumns.h"

namespace {

using namespace answerbench;

// ---- answers -------------------------------------------------------------------------------

// The group tree answer (code 6) with `rows` groups; every name holds Chinese text, so every
// row costs a conversion.
std::string GroupAnswer(int64_t rows)
{
    return ArrayAnswer(R"("groups":)", rows, 80, [](std::string& json, int64_t i) {
        json += R"({"id":)" + std::to_string(i + 1) + R"(,"name":"资管一部-)" + std::to_string(i) +
                R"(","parentId":)" + std::to_string(i / 10) + R"(,"Level":2})";
    });
}

// The account types answer (code 19), read field by field into typed records.
std::string AccountTypeAnswer(int64_t rows)
{
    return ArrayAnswer(R"("list":)", rows, 60, [](std::string& json, int64_t i) {
        json += R"({"id":)" + std::to_string(i + 1) + R"(,"name":"机构账户)" + std::to_string(i) +
                R"(","qsidShowType":2})";
    });
}

// One row of the order report (codes 77 and 83), 24 keys.
void AppendOrderRow(std::string& json, int64_t i)
{
    const std::string n = std::to_string(i);
    json += R"({"account":)" + std::to_string(80000 + i % 500) + R"(,"tradeDate":"2026-12-11","orderId":)" + n +
            R"(,"dealId":)" + n + R"(,"reqNum":)" + std::to_string(i % 1000) +
            R"(,"exchange":"上期所","contract":"cu2601","direction":"卖","isOpen":0,"insure":"投机","priceType":1,)"
            R"("orderPrice":71200,"orderNum":3,"dealNum":3,"stauts":2,"actualDate":"2026-12-11",)"
            R"("orderTime":"09:30:00","cancelTime":"","priAccount":"9001","systemNum":"S)" + n +
            R"(","ipAddr":"10.0.0.5","info":"全部成交","remark":"","triggerCondition":""})";
}

// One line of the operation log (code 90), read into typed entries.
void AppendLogRow(std::string& json, int64_t i)
{
    json += R"({"id":)" + std::to_string(i + 1) + R"(,"operator":"admin","operate":"修改持仓","remark":"子账号)" +
            std::to_string(80000 + i % 500) + R"( 持仓调整","dateTime":"2026-12-11 10:00:00","ip":"10.0.0.5",)"
            R"("macAddr":"00-1A-2B-3C-4D-5E"})";
}

std::string OrderAnswer(int64_t rows)
{
    return ListAnswer(rows, 440, AppendOrderRow);
}

std::string LogAnswer(int64_t rows)
{
    return ListAnswer(rows, 200, AppendLogRow);
}

// ---- the console's path --------------------------------------------------------------------

const std::string& OutputPath()
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("desklor-bench-export-" + std::to_string(::getpid()) + ".csv"))
            .string();
    return path;
}

// A session object with every window slot taken by a window that drops what it is told.
class BenchSession {
public:
    BenchSession()
    {
        view.SetSessionKey(kSessionKey);
        for (int slot = 0; slot < WND_SLOT_COUNT; ++slot)
            view.Slot(static_cast<E_WindowSlot>(slot)).Register(&window);
    }
    ~BenchSession()
    {
        for (int slot = 0; slot < WND_SLOT_COUNT; ++slot)
            view.Slot(static_cast<E_WindowSlot>(slot)).Unregister(&window);
    }

    // The sealed answer through OnResponse, then (for an export) the page's writer.
    bool Run(int code, const std::string& sealed, wholelist::CListRows SessionData::*exportList,
             const ReportColumns& (*columns)())
    {
        view.OnResponse(true, L"", sealed.c_str(), code);
        if (!exportList)
            return true;
        wholelist::CListRows list;
        {
            auto lock = view.LockCache();
            std::swap(list, view.m_pSession.get()->*exportList);
        }
        return WriteReportCsv(CString(codepage::GbkToWide(OutputPath())), columns(), list);
    }

    CViewData view;
    NullReceiver window;
};

// ---- the floor -----------------------------------------------------------------------------

bool BareFloorToFile(const std::string& sealed)
{
    FILE* file = std::fopen(OutputPath().c_str(), "wb");
    const bool read = BareFloor(sealed, file);
    return std::fclose(file) == 0 && read;
}

// ---- the cases -----------------------------------------------------------------------------

struct WholeListCase {
    const char* name;
    std::string (*answer)(int64_t rows);
    int code;
    wholelist::CListRows SessionData::*exportList;  // null: no file (the operation log)
    const ReportColumns& (*columns)();
};

const WholeListCase kDeals = {"deals", DealAnswer, REQ_REPORT_QUERY_DEALS_EXPORT, &SessionData::m_exportDeals,
                              DealsReportColumns};
const WholeListCase kOrders = {"orders", OrderAnswer, REQ_REPORT_QUERY_ORDERS_EXPORT, &SessionData::m_exportOrders,
                               OrdersReportColumns};
const WholeListCase kLogs = {"log", LogAnswer, REQ_LOG_QUERY_OPERATE_LOGS, nullptr, nullptr};

// The sealed answer of a case, made once per size.
const std::string& Sealed(const WholeListCase& c, int64_t rows, size_t* jsonSize = nullptr)
{
    static std::map<std::pair<std::string, int64_t>, std::pair<std::string, size_t>> made;
    auto& entry = made[{c.name, rows}];
    if (entry.first.empty()) {
        const std::string json = c.answer(rows);
        entry.first = CCodeFile::AESEncrypt(json.c_str(), kSessionKey);
        entry.second = json.size();
    }
    if (jsonSize)
        *jsonSize = entry.second;
    return entry.first;
}

// The sizes the whole lists are measured at.
void WholeListSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

void Count(benchmark::State& state, size_t jsonSize)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(jsonSize));
}

void SessionHandling(benchmark::State& state, const WholeListCase& c)
{
    size_t jsonSize = 0;
    const std::string& sealed = Sealed(c, state.range(0), &jsonSize);
    BenchSession session;
    for (auto _ : state)
        benchmark::DoNotOptimize(session.Run(c.code, sealed, nullptr, nullptr));
    Count(state, jsonSize);
}

void WholePathToFile(benchmark::State& state, const WholeListCase& c)
{
    size_t jsonSize = 0;
    const std::string& sealed = Sealed(c, state.range(0), &jsonSize);
    BenchSession session;
    for (auto _ : state)
        benchmark::DoNotOptimize(session.Run(c.code, sealed, c.exportList, c.columns));
    Count(state, jsonSize);
}

void Floor(benchmark::State& state, const WholeListCase& c)
{
    size_t jsonSize = 0;
    const std::string& sealed = Sealed(c, state.range(0), &jsonSize);
    for (auto _ : state)
        benchmark::DoNotOptimize(BareFloor(sealed, nullptr));
    Count(state, jsonSize);
}

void FloorToFile(benchmark::State& state, const WholeListCase& c)
{
    size_t jsonSize = 0;
    const std::string& sealed = Sealed(c, state.range(0), &jsonSize);
    for (auto _ : state)
        benchmark::DoNotOptimize(BareFloorToFile(sealed));
    Count(state, jsonSize);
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

// The session object's handling of the whole lists, beside the floor of the same reading.
BENCHMARK_CAPTURE(SessionHandling, DealExport, kDeals)->Apply(WholeListSizes);
BENCHMARK_CAPTURE(Floor, Deals, kDeals)->Apply(WholeListSizes);
BENCHMARK_CAPTURE(SessionHandling, OrderExport, kOrders)->Apply(WholeListSizes);
BENCHMARK_CAPTURE(Floor, Orders, kOrders)->Apply(WholeListSizes);
BENCHMARK_CAPTURE(SessionHandling, OperateLog, kLogs)->Apply(WholeListSizes);
BENCHMARK_CAPTURE(Floor, OperateLog, kLogs)->Apply(WholeListSizes);

// The whole path of an export to its file, beside the floor writing the same lines.
BENCHMARK_CAPTURE(WholePathToFile, Deals, kDeals)->Apply(WholeListSizes);
BENCHMARK_CAPTURE(FloorToFile, Deals, kDeals)->Apply(WholeListSizes);
BENCHMARK_CAPTURE(WholePathToFile, Orders, kOrders)->Apply(WholeListSizes);
BENCHMARK_CAPTURE(FloorToFile, Orders, kOrders)->Apply(WholeListSizes);

// Baselines: jsoncpp alone parsing the plain JSON text of the group and the deal answers.
void BM_BareJsoncppParse(benchmark::State& state)
{
    BareParse(state, GroupAnswer(state.range(0)));
}
BENCHMARK(BM_BareJsoncppParse)->Apply(RowRange);

void BM_BareJsoncppParseDeals(benchmark::State& state)
{
    BareParse(state, DealAnswer(state.range(0)));
}
BENCHMARK(BM_BareJsoncppParseDeals)->Apply(WholeListSizes);

// ---- resident peak, one case per process ---------------------------------------------------

// In the child: the sealed answer read from `path`, then `work`; the resident peak above the
// process's size before the answer was read (the answer included), in kilobytes.
long PeakOf(const std::string& path, const std::function<void(const std::string&)>& work)
{
    const long before = StatusKilobytes("VmRSS:");
    std::ifstream in(path, std::ios::binary);
    const std::string sealed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    work(sealed);
    return StatusKilobytes("VmHWM:") - before;
}

long InChild(const std::string& path, const std::function<void(const std::string&)>& work)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const long peak = PeakOf(path, work);
        (void)!write(pipeEnds[1], &peak, sizeof peak);
        _exit(0);
    }
    close(pipeEnds[1]);
    long peak = -1;
    if (read(pipeEnds[0], &peak, sizeof peak) != sizeof peak)
        peak = -1;
    close(pipeEnds[0]);
    waitpid(child, nullptr, 0);
    return peak;
}

int RunResidentPeaks(int64_t rows)
{
    std::printf("resident peak from the sealed answer in memory (including it), %lld rows\n",
                static_cast<long long>(rows));
    std::printf("%-8s %-26s %10s %10s %8s\n", "list", "case", "JSON MB", "peak MB", "x JSON");
    for (const WholeListCase* c : {&kDeals, &kOrders, &kLogs}) {
        size_t jsonSize = 0;
        const std::string path = OutputPath() + ".sealed";
        {
            const std::string& sealed = Sealed(*c, rows, &jsonSize);
            std::ofstream(path, std::ios::binary) << sealed;
        }
        const std::string json = c->answer(rows);
        std::ofstream(path + ".json", std::ios::binary) << json;
        struct Run {
            const char* name;
            std::function<void(const std::string&)> work;
        };
        std::vector<Run> runs = {
            {"session object", [c](const std::string& sealed) { BenchSession().Run(c->code, sealed, nullptr, nullptr); }},
            {"floor (read every field)", [](const std::string& sealed) { BareFloor(sealed, nullptr); }},
            {"jsoncpp parse (plain text)",
             [path](const std::string&) {
                 std::ifstream in(path + ".json", std::ios::binary);
                 const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                 Json::CharReaderBuilder builder;
                 const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
                 Json::Value root;
                 reader->parse(text.data(), text.data() + text.size(), &root, nullptr);
             }},
        };
        if (c->exportList) {
            runs.push_back({"whole path to file", [c](const std::string& sealed) {
                                BenchSession().Run(c->code, sealed, c->exportList, c->columns);
                            }});
            runs.push_back({"floor to file", [](const std::string& sealed) { BareFloorToFile(sealed); }});
        }
        for (const Run& run : runs) {
            const long peak = InChild(path, run.work);
            std::printf("%-8s %-26s %10.1f %10.1f %8.2f\n", c->name, run.name, jsonSize / 1048576.0, peak / 1024.0,
                        peak * 1024.0 / static_cast<double>(jsonSize));
            std::fflush(stdout);
        }
        std::filesystem::remove(path);
        std::filesystem::remove(path + ".json");
    }
    std::filesystem::remove(OutputPath());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::string(argv[1]) == "--rss")
        return RunResidentPeaks(argc >= 3 ? std::atoll(argv[2]) : 1000000);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(OutputPath());
    return 0;
}
