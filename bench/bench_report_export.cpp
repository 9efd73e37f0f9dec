// Writing an exported report (the cash-change report: integers, reals, GBK texts) as a CSV
// file, from 1,000 to 1,000,000 lines, against a bare baseline in the same run: the same
// cells formatted with snprintf and streamed with fwrite, a block of lines at a time.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include <benchmark/benchmark.h>
#include <json/value.h>

#include "codepage.h"
#include "reports/ReportColumns.h"

namespace {

const std::string& BenchPath()
{
    static const std::string path = (std::filesystem::temp_directory_path() / "desklor-bench-report.csv").string();
    return path;
}

// `rows` cash changes as the session object caches them (texts in GBK).
const Json::Value& CashList(int rows)
{
    static std::map<int, Json::Value> lists;
    Json::Value& list = lists[rows];
    if (list.isArray())
        return list;
    list = Json::Value(Json::arrayValue);
    const std::string operatorName = codepage::WideToGbk(L"管理员");
    const std::string remark = codepage::WideToGbk(L"入金 第一笔");
    for (int i = 0; i < rows; ++i) {
        Json::Value row(Json::objectValue);
        row["account"] = 10000 + i % 5000;
        row["tradeDate"] = "2026-11-02";
        row["date"] = "2026-11-02";
        row["time"] = "09:30:00";
        row["currency"] = "BASE";
        row["changeCash"] = 500.25 * (i % 17);
        row["inferiorFunds"] = 0.5;
        row["priorityFunds"] = -1.25 * i;
        row["initialInvestment"] = 100000.0;
        row["operator"] = operatorName;
        row["serialNumber"] = "S" + std::to_string(i);
        row["remark"] = remark;
        list.append(std::move(row));
    }
    return list;
}

void BM_WriteReportCsv(benchmark::State& state)
{
    const Json::Value& list = CashList(static_cast<int>(state.range(0)));
    const CString path(codepage::GbkToWide(BenchPath()));
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteReportCsv(path, CashsReportColumns(), list));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The baseline: the same cells with snprintf into a block of lines that goes out with fwrite
// whenever it passes 64 KiB, so the file streams as the writer's does.
void BM_BareSnprintfCsv(benchmark::State& state)
{
    const Json::Value& list = CashList(static_cast<int>(state.range(0)));
    constexpr size_t kBlock = 64 * 1024;
    for (auto _ : state) {
        FILE* file = std::fopen(BenchPath().c_str(), "w");
        std::string out;
        out.reserve(2 * kBlock);
        char cell[128];
        for (const Json::Value& row : list) {
            std::snprintf(cell, sizeof cell, "%d,", row["account"].asInt());
            out += cell;
            for (const char* key : {"tradeDate", "date", "time", "currency"})
                (out += row[key].asString()) += ',';
            for (const char* key : {"changeCash", "inferiorFunds", "priorityFunds", "initialInvestment"}) {
                std::snprintf(cell, sizeof cell, "%f,", row[key].asDouble());
                out += cell;
            }
            for (const char* key : {"operator", "serialNumber", "remark"})
                (out += row[key].asString()) += ',';
            out += "\r\n";
            if (out.size() >= kBlock) {
                std::fwrite(out.data(), 1, out.size(), file);
                out.clear();
            }
        }
        std::fwrite(out.data(), 1, out.size(), file);
        std::fclose(file);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_WriteReportCsv)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSnprintfCsv)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
