// The settlement statement: the record read from the "result" object of an answer (here the
// input itself, converted to GBK as the session object does) and both layouts of it, in the
// kind the last byte picks (group or client, by trade or mark-to-market, one day or more).
#include "api/JsonRead.h"
#include "cstring.h"
#include "fuzz_support.h"
#include "reports/core/SettlementStatement.h"
#include "reports/core/StatementCsv.h"
#include "reports/core/StatementText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const uint8_t kind = input.ConsumeIntegral<uint8_t>();
    const CAnswer answer = CAnswer::FromUtf8(input.ConsumeRemainingBytesAsString());

    SettlementStatement statement;
    ParseSettleStatement(answer.Root(), statement);
    const bool isGroup = kind & 1;
    const int byTrade = (kind >> 1) & 1;
    const int multiDay = (kind >> 2) & 1;
    FormatStatementText(isGroup, byTrade, multiDay, statement);
    FormatStatementCsv(isGroup, byTrade, multiDay, statement);
    GbkWidthCorrection(statement.m_name);
    std::wstring start, end;
    SplitStatementDateRange(CString(statement.m_date.c_str()).GetString(), start, end);
    return 0;
}
