// The answer pipeline of the session object for list answers of 1,000 to 1,000,000 rows:
// Base64, AES decryption, JSON parsing, the UTF-8 to GBK conversion of every string and the
// cache fill, through CViewData::OnResponse; beside bare jsoncpp parsing the same JSON text
// in the same run, the floor that any answer handling stands on. The largest answers are the
// whole-list report exports (one page of up to 1,000,000 rows); each run reports the peak
// resident memory of the process (run one benchmark per process to read it for that case).
#include "answer_pipeline.h"

namespace {

using namespace answerbench;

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

// One row of the deal report (codes 76 and 82), with its 22 keys in the order the page reads
// them and Chinese texts where the server sends them.
void AppendDealRow(std::string& json, int64_t i)
{
    const std::string n = std::to_string(i);
    json += R"({"account":)" + std::to_string(80000 + i % 500) + R"(,"tradeDate":"2026-12-11","orderId":)" + n +
            R"(,"dealId":)" + n + R"(,"reqNum":)" + std::to_string(i % 1000) +
            R"(,"exchange":"上期所","contract":"cu2601","direction":"买","isOpen":1,"insure":"投机","dealPrice":71230.5,)"
            R"("dealNum":2,"dealAmount":712305.0,"actualDate":"2026-12-11 09:30:01","dealDate":"2026-12-11 09:30:01",)"
            R"("priAccount":"9001","systemNum":"S)" + n +
            R"(","fees":12.5,"floatEarn":-350.25,"closeEarn":0,"baseFees":10.0,"currency":"人民币"})";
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

std::string DealAnswer(int64_t rows)
{
    return ListAnswer(rows, 460, AppendDealRow);
}

std::string OrderAnswer(int64_t rows)
{
    return ListAnswer(rows, 440, AppendOrderRow);
}

std::string LogAnswer(int64_t rows)
{
    return ListAnswer(rows, 200, AppendLogRow);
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

// The whole-list exports, kept as one JSON value in the cache (codes 82 and 83), and the
// operation log read into typed entries (code 90).
void BM_DealExportPipeline(benchmark::State& state)
{
    RunPipeline(state, REQ_REPORT_QUERY_DEALS_EXPORT, DealAnswer(state.range(0)));
}
BENCHMARK(BM_DealExportPipeline)->Apply(RowRange);

void BM_OrderExportPipeline(benchmark::State& state)
{
    RunPipeline(state, REQ_REPORT_QUERY_ORDERS_EXPORT, OrderAnswer(state.range(0)));
}
BENCHMARK(BM_OrderExportPipeline)->Apply(RowRange);

void BM_OperateLogPipeline(benchmark::State& state)
{
    RunPipeline(state, REQ_LOG_QUERY_OPERATE_LOGS, LogAnswer(state.range(0)));
}
BENCHMARK(BM_OperateLogPipeline)->Apply(RowRange);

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
BENCHMARK(BM_BareJsoncppParseDeals)->Apply(RowRange);

}  // namespace

BENCHMARK_MAIN();
