// Big answers from the request to the end (bench/README.md):
//  - Receive/Gateway: the gateway module receives 64 MiB to 1 GiB up to its callback;
//    Receive/CurlString, its floor: libcurl into a std::string.
//  - Export/Console: a deal export of 10,000 to 1,000,000 rows from the request 导出 sends to
//    the closed CSV file; Export/Floor: the bare libraries doing the same (deal_export.h).
// The loopback server runs in this process and serves answers made before any clock starts,
// so the figures hold the client's work alone. Each measurement runs in a fresh child process
// (this program with --side), so its resident peak (VmHWM - VmRSS before the request) is its
// own. Counters: peak_MB, peak_x (peak over the answer's size), ttfb_ms.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <curl/curl.h>
#include <httplib.h>

#include "api/GatewayLoader.h"
#include "codepage.h"
#include "deal_export.h"
#include "reports/ReportColumns.h"

extern char** environ;

namespace {

using namespace answerbench;
using Clock = std::chrono::steady_clock;

constexpr size_t MiB = 1024 * 1024;
constexpr char kBlobPath[] = "/blob/";
// Where the session object sends the deal export (its base path and the code's path).
constexpr char kDealsExportPath[] = "/manage/report/query_deals";

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// ---- the child: one side, one measurement ----------------------------------------------------

struct Outcome {
    double seconds = -1;
    double peakMB = -1;
    double ttfbMs = -1;
    size_t count = 0;  // the bytes received, or the rows exported
};

// The gateway's answer callback: notes when and how long the answer was.
class AnswerWait : public iAuthNotify {
public:
    void OnResponse(bool ok, const wchar_t* message, const char* data, int) override
    {
        const Clock::time_point at = Clock::now();
        const size_t length = ok ? std::strlen(data) : 0;
        if (!ok)
            std::fprintf(stderr, "the gateway failed: %s\n", codepage::WideToUtf8(message).c_str());
        std::lock_guard<std::mutex> lock(m_lock);
        m_at = at;
        m_length = length;
        m_done = true;
        m_changed.notify_all();
    }
    // When the answer arrived; its length through `length`.
    Clock::time_point Wait(size_t& length)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [this] { return m_done; });
        length = m_length;
        return m_at;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_done = false;
    Clock::time_point m_at;
    size_t m_length = 0;
};

// A report window: notes that the export's answer was handled.
class ExportWait : public INotifyReceiver {
public:
    void PostCommand(CNotification) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_done = true;
        m_changed.notify_all();
    }
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [this] { return m_done; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_done = false;
};

Outcome GatewayReceive(const std::string& base, const std::string& path)
{
    CWardelHelper gateway;
    if (!gateway.Load())
        return {};
    AnswerWait wait;
    gateway.Interface()->SetCallback(&wait);
    const std::wstring wideBase(base.begin(), base.end());
    gateway.Interface()->Start(wideBase.c_str(), std::vector<int>());
    Outcome outcome;
    auth::T_AuthRequest request;
    request.requestId = 1;
    request.body = "d=x";
    request.path.assign(path.begin(), path.end());
    const Clock::time_point start = Clock::now();
    gateway.Interface()->PostRequest(std::move(request));
    const Clock::time_point arrived = wait.Wait(outcome.count);
    outcome.seconds = std::chrono::duration<double>(arrived - start).count();
    return outcome;
}

size_t AppendToString(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// libcurl's POST of `url`, the answer appended to `answer`; the time to the first byte.
bool CurlInto(const std::string& url, std::string& answer, double& ttfbMs)
{
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "d=x");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, AppendToString);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer);
    const bool ok = curl_easy_perform(easy) == CURLE_OK;
    curl_off_t firstByte = 0;
    curl_easy_getinfo(easy, CURLINFO_STARTTRANSFER_TIME_T, &firstByte);
    ttfbMs = static_cast<double>(firstByte) / 1000.0;
    curl_easy_cleanup(easy);
    return ok;
}

Outcome CurlReceive(const std::string& base, const std::string& path)
{
    Outcome outcome;
    std::string answer;
    const Clock::time_point start = Clock::now();
    if (!CurlInto(base + path, answer, outcome.ttfbMs))
        return {};
    outcome.seconds = SecondsSince(start);
    outcome.count = answer.size();
    return outcome;
}

// The deal export as the report page runs it: the request 导出 sends, the answer handled by
// the session object on the gateway's worker, the cached rows written by the page's writer.
Outcome ConsoleExport(const std::string& base, const std::string& csv)
{
    CViewData view;
    view.SetSessionKey(kSessionKey);
    ExportWait window;
    view.Slot(WND_TOP_VIEW).Register(&window);
    view.StartClient(CString(codepage::GbkToWide(base)));
    Outcome outcome;
    const Clock::time_point start = Clock::now();
    view.RequestExportDeals(L"", 1, 0, 0, L"20261201", L"20261211");
    window.Wait();
    wholelist::CListRows list;
    {
        auto lock = view.LockCache();
        std::swap(list, view.m_pSession->m_exportDeals);
    }
    const bool written = WriteReportCsv(CString(codepage::GbkToWide(csv)), DealsReportColumns(), list);
    outcome.seconds = written ? SecondsSince(start) : -1;
    outcome.count = list.size();
    view.Slot(WND_TOP_VIEW).Unregister(&window);
    return outcome;
}

Outcome FloorExport(const std::string& base, const std::string& csv)
{
    Outcome outcome;
    const Clock::time_point start = Clock::now();
    std::string sealed;
    if (!CurlInto(base + kDealsExportPath, sealed, outcome.ttfbMs))
        return {};
    std::string text;
    const size_t size = BareOpen(sealed, text);
    std::string().swap(sealed);  // the floor keeps no more than it needs
    FILE* file = std::fopen(csv.c_str(), "wb");
    outcome.count = file ? BareRows(text.data(), size, file) : 0;
    const bool closed = file && std::fclose(file) == 0;
    outcome.seconds = closed ? SecondsSince(start) : -1;
    return outcome;
}

using Side = Outcome (*)(const std::string& base, const std::string& target);
const std::map<std::string, Side> kSides = {
    {"gateway-receive", GatewayReceive},
    {"curl-receive", CurlReceive},
    {"console-export", ConsoleExport},
    {"floor-export", FloorExport},
};

// Runs one side and prints its outcome as one line for the parent.
int RunSide(const std::string& name, const std::string& base, const std::string& target)
{
    const auto side = kSides.find(name);
    if (side == kSides.end())
        return 2;
    curl_global_init(CURL_GLOBAL_ALL);
    const long before = StatusKilobytes("VmRSS:");
    const Outcome outcome = side->second(base, target);
    const long peak = StatusKilobytes("VmHWM:");
    std::printf("%.6f %.3f %.3f %zu\n", outcome.seconds, static_cast<double>(peak - before) / 1024.0, outcome.ttfbMs,
                outcome.count);
    return outcome.seconds < 0 ? 1 : 0;
}

// ---- the parent: the server, the cases, the table ----------------------------------------------

// Serves the sealed deal export and byte patterns on a loopback port.
class AnswerServer {
public:
    AnswerServer()
    {
        m_pattern.resize(MiB);
        for (size_t i = 0; i < m_pattern.size(); ++i)
            m_pattern[i] = static_cast<char>('a' + i % 26);
        m_server.Post(std::string(kBlobPath) + "(\\d+)", [this](const httplib::Request& req, httplib::Response& res) {
            const size_t length = std::stoull(req.matches[1]);
            Serve(res, length, [this](size_t offset) { return m_pattern.data() + offset % m_pattern.size(); },
                  m_pattern.size());
        });
        m_server.Post(kDealsExportPath, [this](const httplib::Request&, httplib::Response& res) {
            Serve(res, m_sealed.size(), [this](size_t offset) { return m_sealed.data() + offset; }, MiB);
        });
        // A client that stops reading while it moves a gigabyte (a busy machine pages it in
        // slowly) must not lose its answer to the server's default five-second write limit.
        m_server.set_write_timeout(120, 0);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~AnswerServer()
    {
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_server.stop();
        m_thread.join();
    }
    AnswerServer(const AnswerServer&) = delete;
    AnswerServer& operator=(const AnswerServer&) = delete;

    std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    // The deal export of `rows` rows, sealed; the size of its JSON text.
    size_t PrepareDeals(int64_t rows)
    {
        if (rows == m_rows)
            return m_jsonSize;
        std::string().swap(m_sealed);
        const std::string json = DealAnswer(rows);
        m_sealed = CCodeFile::AESEncrypt(json.c_str(), kSessionKey);
        m_rows = rows;
        m_jsonSize = json.size();
        return m_jsonSize;
    }

private:
    // `length` bytes with a Content-Length, in pieces of at most `piece` from `at(offset)`.
    template <typename At>
    static void Serve(httplib::Response& res, size_t length, At at, size_t piece)
    {
        res.set_content_provider(length, "application/octet-stream",
                                 [at, length, piece](size_t offset, size_t, httplib::DataSink& sink) {
                                     const size_t take = std::min(piece - offset % piece, length - offset);
                                     return sink.write(at(offset), take);
                                 });
    }

    httplib::Server m_server;
    std::thread m_thread;
    int m_port = -1;
    std::string m_pattern;
    std::string m_sealed;
    int64_t m_rows = -1;
    size_t m_jsonSize = 0;
};

AnswerServer& Server()
{
    static AnswerServer server;
    return server;
}

const std::string& CsvPath()
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("desklor-bench-path-" + std::to_string(::getpid()) + ".csv")).string();
    return path;
}

// This program again with --side; its outcome, or seconds < 0 when it failed.
Outcome RunChild(const std::string& side, const std::string& target)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string base = Server().Base();
    std::vector<std::string> args = {self, "--side", side, base, target};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string line;
    char buffer[256];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
        line.append(buffer, static_cast<size_t>(got));
    close(out[0]);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    Outcome outcome;
    if (std::sscanf(line.c_str(), "%lf %lf %lf %zu", &outcome.seconds, &outcome.peakMB, &outcome.ttfbMs,
                    &outcome.count) != 4)
        return {};
    return outcome;
}

// Each case's figures by side and size, for the table after the run.
struct Figures {
    double seconds = 0;
    double peakMB = 0;
    double sizeMB = 0;
};
std::map<std::pair<std::string, int64_t>, Figures>& Results()
{
    static std::map<std::pair<std::string, int64_t>, Figures> results;
    return results;
}

// Runs `side` once per iteration; the fastest run and the largest peak are kept.
void Measure(benchmark::State& state, const std::string& side, const std::string& target, size_t size,
             size_t expectedCount)
{
    Figures figures{1e300, 0, static_cast<double>(size) / MiB};
    double ttfb = 0;
    for (auto _ : state) {
        const Outcome outcome = RunChild(side, target);
        if (outcome.seconds < 0 || outcome.count != expectedCount) {
            std::fprintf(stderr, "%s: %.3f s, %zu of %zu\n", side.c_str(), outcome.seconds, outcome.count, expectedCount);
            state.SkipWithError((side + " failed or received a wrong answer").c_str());
            return;
        }
        state.SetIterationTime(outcome.seconds);
        figures.seconds = std::min(figures.seconds, outcome.seconds);
        figures.peakMB = std::max(figures.peakMB, outcome.peakMB);
        ttfb = std::max(ttfb, outcome.ttfbMs);
    }
    state.counters["peak_MB"] = figures.peakMB;
    state.counters["peak_x"] = figures.peakMB / figures.sizeMB;
    if (ttfb > 0)
        state.counters["ttfb_ms"] = ttfb;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
    Results()[{side, state.range(0)}] = figures;
}

void Receive(benchmark::State& state, const char* side)
{
    const size_t bytes = static_cast<size_t>(state.range(0)) * MiB;
    Measure(state, side, kBlobPath + std::to_string(bytes), bytes, bytes);
}

void Export(benchmark::State& state, const char* side)
{
    const int64_t rows = state.range(0);
    const size_t jsonSize = Server().PrepareDeals(rows);
    Measure(state, side, CsvPath(), jsonSize, static_cast<size_t>(rows));
}

void ReceiveSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(64)->Arg(256)->Arg(1024)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
}

void ExportSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(Receive, Gateway, "gateway-receive")->Apply(ReceiveSizes);
BENCHMARK_CAPTURE(Receive, CurlString, "curl-receive")->Apply(ReceiveSizes);
BENCHMARK_CAPTURE(Export, Console, "console-export")->Apply(ExportSizes);
BENCHMARK_CAPTURE(Export, Floor, "floor-export")->Apply(ExportSizes);

// Each case beside its floor: the fastest time and the largest peak of each, and the ratios.
void PrintComparison()
{
    const struct {
        const char* label;
        const char* side;
        const char* floor;
    } pairs[] = {{"receive (MiB)", "gateway-receive", "curl-receive"}, {"export (rows)", "console-export", "floor-export"}};
    std::printf("\n%-14s %9s %10s %10s %7s %10s %10s %7s %8s\n", "case", "size", "time s", "floor s", "x", "peak MB",
                "floor MB", "x", "x size");
    for (const auto& pair : pairs) {
        for (const auto& [key, figures] : Results()) {
            if (key.first != pair.side)
                continue;
            const auto floor = Results().find({pair.floor, key.second});
            if (floor == Results().end())
                continue;
            const Figures& f = floor->second;
            std::printf("%-14s %9lld %10.3f %10.3f %7.2f %10.1f %10.1f %7.2f %8.2f\n", pair.label,
                        static_cast<long long>(key.second), figures.seconds, f.seconds, figures.seconds / f.seconds,
                        figures.peakMB, f.peakMB, figures.peakMB / f.peakMB, figures.peakMB / figures.sizeMB);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "--side")
        return RunSide(argv[2], argv[3], argv[4]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintComparison();
    std::filesystem::remove(CsvPath());
    return 0;
}
