/*
 * Turns report rows into cell texts and CSV files, driven by one column table per report. A row
 * arrives either as a parsed JSON element or as a row read from kept text; both are reduced to
 * scalars and go through AppendCell, so the list on screen and the file show a value alike. Cells
 * are built as GBK bytes and widened only for callers that want a CString. Both WriteReportCsv
 * overloads collect lines in a block and pass it through WriteCsvFile, which owns the file and
 * decides whether it is completed.
 */
#include "ReportColumns.h"

#include <charconv>
#include <functional>
#include <string>

#include "api/JsonRead.h"
#include "codepage.h"
#include "log/ExportFile.h"

namespace {

using F = E_CellFormat;

// ---- the tables ----------------------------------------------------------------------------

const ReportColumns kFunds = {
    {L"账号", 100, "account", F::Integer},           {L"交易日", 100, "tradeDate", F::Text},
    {L"币种", 50, "currency", F::Text},              {L"权益", 100, "rights", F::Real},
    {L"劣后", 100, "inferiorFunds", F::Real},        {L"优先", 100, "priorityFunds", F::Real},
    {L"上日权益", 100, "beforeDayRights", F::Real},  {L"可用资金", 100, "allocatableFunds", F::Real},
    {L"保证金", 100, "marginFunds", F::Real},        {L"基础手续费", 100, "baseFees", F::Real},
    {L"附加手续费", 100, "additionalFees", F::Real}, {L"总手续费", 100, "totalFees", F::Real},
    {L"持仓浮动盈亏", 100, "holdFloatEarn", F::Real}, {L"持仓盯市盈亏", 100, "holdMarkerEarn", F::Real},
    {L"平仓浮动盈亏", 100, "closeFloatEarn", F::Real}, {L"平仓盯市盈亏", 100, "closeMarkerEarn", F::Real},
    {L"入金", 100, "cashIn", F::Real},               {L"出金", 100, "cashOut", F::Real},
    {L"风险度", 100, "riskPer", F::Real},
};

// The account is read as an integer here, while serialNumber is read as text: a serial number sent
// as a JSON number would show as an empty cell.
const ReportColumns kCashs = {
    {L"客户号", 100, "account", F::Integer},          {L"交易日期", 100, "tradeDate", F::Text},
    {L"日期", 100, "date", F::Text},                  {L"时间", 100, "time", F::Text},
    {L"币种", 40, "currency", F::Text},               {L"出入金", 100, "changeCash", F::Real},
    {L"劣后", 100, "inferiorFunds", F::Real},         {L"优先", 100, "priorityFunds", F::Real},
    {L"期初投入", 100, "initialInvestment", F::Real}, {L"操作员", 100, "operator", F::Text},
    {L"流水号", 100, "serialNumber", F::Text},        {L"备注", 300, "remark", F::Text},
};

const ReportColumns kDeals = {
    {L"子账号", 90, "account", F::Integer},      {L"交易日", 80, "tradeDate", F::Text},
    {L"委托号", 60, "orderId", F::Integer},      {L"成交号", 100, "dealId", F::Integer},
    {L"请求号", 60, "reqNum", F::Integer},       {L"交易所", 60, "exchange", F::Text},
    {L"合约", 60, "contract", F::Text},          {L"买卖", 50, "direction", F::Direction},
    {L"开平", 50, "isOpen", F::IsOpen},          {L"投保", 50, "insure", F::Text},
    {L"成交价", 80, "dealPrice", F::Real},       {L"成交量", 60, "dealNum", F::Integer},
    {L"成交金额", 80, "dealAmount", F::Real},    {L"实际日期", 70, "actualDate", F::Text},
    {L"成交时间", 70, "dealDate", F::Text},      {L"主账号", 80, "priAccount", F::Text},
    {L"系统号", 100, "systemNum", F::Text},      {L"手续费", 60, "fees", F::Real},
    {L"平仓浮动盈亏", 90, "floatEarn", F::Real}, {L"平仓盈亏", 90, "closeEarn", F::Real},
    {L"基础手续费", 80, "baseFees", F::Real},    {L"币种", 50, "currency", F::Text},
};

// The key "stauts" is what is looked up in the row, so its spelling has to match the received
// data; a changed key would find nothing and leave the state column empty.
const ReportColumns kOrders = {
    {L"子账号", 90, "account", F::Integer},         {L"交易日", 80, "tradeDate", F::Text},
    {L"委托号", 60, "orderId", F::Integer},         {L"请求号", 60, "reqNum", F::Integer},
    {L"交易所", 60, "exchange", F::Text},           {L"合约", 60, "contract", F::Text},
    {L"买卖", 50, "direction", F::Direction},       {L"开平", 50, "isOpen", F::IsOpen},
    {L"投保", 50, "insure", F::Text},               {L"价格类型", 70, "priceType", F::PriceType},
    {L"委托价", 80, "orderPrice", F::Real},         {L"委托量", 60, "orderNum", F::Integer},
    {L"成交量", 60, "dealNum", F::Integer},         {L"状态", 100, "stauts", F::Status},
    {L"实际日期", 70, "actualDate", F::Text},       {L"委托时间", 70, "orderTime", F::Text},
    {L"撤单时间", 70, "cancelTime", F::Text},       {L"主账号", 80, "priAccount", F::Text},
    {L"系统号", 100, "systemNum", F::Text},         {L"网络地址", 170, "ipAddr", F::Text},
    {L"产品信息", 80, "info", F::Text},             {L"备注", 180, "remark", F::Text},
    {L"触发条件", 130, "triggerCondition", F::Text},
};

// Unlike in the other tables, "account" is text here, so it is copied as received instead of being
// formatted as a number.
const ReportColumns kWorth = {
    {L"主账号", 100, "account", F::Text},            {L"交易日", 100, "tradeDate", F::Text},
    {L"账户权益", 100, "accountRights", F::Real},    {L"资产净值", 100, "assetValue", F::Real},
    {L"份额净值", 100, "netShare", F::Real},         {L"期初投入", 100, "initialInvestment", F::Real},
    {L"管理费", 100, "manageFee", F::Real},          {L"托管费", 100, "trusteeshipFee", F::Real},
    {L"应提费用", 100, "canUseFee", F::Real},
};

const ReportColumns kHolds = {
    {L"子账号", 100, "account", F::Integer},        {L"交易日", 100, "tradeDate", F::Text},
    {L"交易所", 100, "exchange", F::Text},          {L"合约", 100, "contract", F::Text},
    {L"买卖", 100, "direction", F::Direction},      {L"投保", 100, "insure", F::Text},
    {L"开仓价", 100, "openPrice", F::Real},         {L"结算价", 100, "settlementPrice", F::Real},
    {L"持仓量", 100, "holdVolume", F::Integer},     {L"主账号", 100, "priAccount", F::Text},
    {L"开仓日期", 100, "openDate", F::Text},        {L"开仓时间", 100, "openTime", F::Text},
    {L"成交号", 100, "dealId", F::Integer},         {L"组合成交号", 100, "combinationNum", F::Text},
};

// Code-to-text mappings of the coded columns, indexed by the code.
const wchar_t* const kIsOpenTexts[] = {nullptr, L"开仓", L"平仓"};
// Codes start at 1. The null at index 0 keeps each text at the index of its code and becomes an
// empty cell.
const wchar_t* const kPriceTypeTexts[] = {nullptr, L"限价", L"市价"};
// Here 0 is a real state, so there is no null entry in front.
const wchar_t* const kStatusTexts[] = {L"未成", L"部成", L"已成", L"部成部撤", L"已撤"};

// ---- cells (GBK bytes) -----------------------------------------------------------------------

using jsonread::Scalar;

// The fixed texts of the cells in GBK, converted once.
struct GbkTexts {
    // These members are converted from the wide tables above, so that appending a cell copies
    // bytes and needs no code page conversion per row.
    std::string buy = codepage::WideToGbk(L"买");
    std::string sell = codepage::WideToGbk(L"卖");
    std::vector<std::string> isOpen = Converted(kIsOpenTexts);
    std::vector<std::string> priceType = Converted(kPriceTypeTexts);
    std::vector<std::string> status = Converted(kStatusTexts);

    // N is deduced from the array, so a text added to a table also widens the range of codes
    // AppendCoded accepts.
    template <size_t N>
    static std::vector<std::string> Converted(const wchar_t* const (&texts)[N])
    {
        std::vector<std::string> gbk;
        // A null entry becomes an empty string rather than being skipped, which would shift the
        // later codes by one.
        for (const wchar_t* text : texts)
            gbk.push_back(text ? codepage::WideToGbk(text) : std::string());
        return gbk;
    }
};

const GbkTexts& Texts()
{
    // Built on the first call, and the language makes that initialisation thread-safe. Later calls
    // share the same read-only object.
    static const GbkTexts texts;
    return texts;
}

// An integer of 64 bits, signed or unsigned, as its digits; 0 for anything else.
void AppendInteger(std::string& out, const Scalar& value)
{
    // The longest results have 20 characters, such as -9223372036854775808 or
    // 18446744073709551615, so to_chars cannot run out of room. It writes no terminator, hence the
    // append by end pointer.
    char buffer[24];
    long long integer = 0;
    uint64_t above = 0;
    // Values above the signed range are tried first because they do not fit a long long:
    // 18446744073709551615 keeps its digits this way. What neither reader accepts is written as 0.
    const auto end = jsonread::AsUnsignedAbove63(value, above)
                         ? std::to_chars(buffer, buffer + sizeof buffer, above).ptr
                         : std::to_chars(buffer, buffer + sizeof buffer,
                                         jsonread::AsInteger64(value, integer) ? integer : 0LL).ptr;
    out.append(buffer, end);
}

// "%f": six decimals, point, no locale.
void AppendReal(std::string& out, double value)
{
    // Fixed notation of the largest double takes 309 digits before the point; with a sign, the
    // point and six decimals that is 317 characters, which fits.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    out.append(buffer, result.ptr);
}

void AppendCoded(std::string& out, const Scalar& value, const std::vector<std::string>& texts)
{
    // Starts outside the valid range, so a value that is not an integer appends nothing. With the
    // status table, code 3 gives 部成部撤 and code 5 gives an empty cell.
    int code = -1;
    if (jsonread::AsInt(value, code) && code >= 0 && code < static_cast<int>(texts.size()))
        out += texts[static_cast<size_t>(code)];
}

// The cell of `value` as the column shows it: an integer of any width (0 for anything
// else), a real with six decimals (0.000000), a text as it is (nothing), the mappings.
void AppendCell(std::string& out, const Scalar& value, E_CellFormat format)
{
    // The result of AsDouble is not checked below, so this starting 0 is what a missing or
    // non-numeric value shows. A value of 12.5 becomes 12.500000.
    double real = 0;
    switch (format) {
    case F::Integer:
        AppendInteger(out, value);
        break;
    case F::Real:
        jsonread::AsDouble(value, real);
        AppendReal(out, real);
        break;
    case F::Text:
        // A number in a text column is not converted; the cell stays empty.
        if (value.kind == Scalar::Kind::Text)
            out.append(value.text.data(), value.text.size());
        break;
    case F::Direction:
        // An unknown direction text is passed through, so an unexpected code stays visible instead
        // of turning into a blank.
        if (value.kind == Scalar::Kind::Text) {
            if (value.text == "B")
                out += Texts().buy;
            else if (value.text == "S")
                out += Texts().sell;
            else
                out.append(value.text.data(), value.text.size());
        }
        break;
    case F::IsOpen:
        AppendCoded(out, value, Texts().isOpen);
        break;
    case F::PriceType:
        AppendCoded(out, value, Texts().priceType);
        break;
    case F::Status:
        AppendCoded(out, value, Texts().status);
        break;
    }
}

// Appends the cell, quoted when it holds a separator, a quote or a line break (GBK trail
// bytes are never one of these).
void AppendCsvCell(std::string& out, std::string& cell, const Scalar& value, E_CellFormat format)
{
    // The cell is a scratch buffer lent by the caller and reused for each column, which saves an
    // allocation per cell. Its old content must go first.
    cell.clear();
    AppendCell(cell, value, format);
    if (cell.find_first_of(",\"\r\n") == std::string::npos) {
        out += cell;
        return;
    }
    out += '"';
    for (char ch : cell) {
        // A quote inside a quoted cell is doubled: the value a,"b" is written as "a,""b""".
        if (ch == '"')
            out += '"';
        out += ch;
    }
    out += '"';
}

// One data line of the file: every cell followed by ",".
template <typename CellOf>
void AppendCsvLine(std::string& out, std::string& cell, const ReportColumns& columns, CellOf cellOf)
{
    // The comma also follows the last cell, while the header has none at its end: the 19 funds
    // columns give 19 commas in a data line and 18 in the header.
    for (size_t c = 0; c < columns.size(); ++c) {
        AppendCsvCell(out, cell, cellOf(c), columns[c].format);
        out += ',';
    }
    out += '\n';
}

// The data line of an element of a cached (jsoncpp) list.
void AppendJsonCsvLine(std::string& out, std::string& cell, const ReportColumns& columns, const Json::Value& row)
{
    AppendCsvLine(out, cell, columns,
                  [&](size_t c) { return jsonread::ScalarOf(jsonread::Member(row, columns[c].key)); });
}

std::vector<const char*> KeysOf(const ReportColumns& columns)
{
    // The keys keep the column order, because rows read with them are addressed by column index.
    // The pointers refer to the literals in the tables, so they stay valid.
    std::vector<const char*> keys;
    for (const ReportColumn& column : columns)
        keys.push_back(column.key);
    return keys;
}

// Lines go to the file in blocks of about this many bytes.
constexpr size_t kBlockBytes = 1 << 20;

// The file: the header, then the lines `appendLines` hands to `flush` block by block. Lines
// that stop short (a write failed, the rows could not be read, the export was given up) put
// nothing in place of the file.
bool WriteCsvFile(const CString& path, const ReportColumns& columns,
                  const std::function<bool(const std::function<bool(std::string&)>&)>& appendLines)
{
    CExportFile file;
    // A failed open or header write ends the export before any row is read.
    if (!file.Open(path) || !file.Write(codepage::WideToGbk(ReportCsvHeader(columns).str())))
        return false;
    // The block is emptied even when the write failed, so the caller can go on filling the same
    // string after a successful flush without clearing it.
    const bool whole = appendLines([&file](std::string& block) {
        const bool written = file.Write(block);
        block.clear();
        return written;
    });
    // Close runs only for a complete run of lines, and its own failure also makes the export fail.
    return whole && file.Close();
}

}  // namespace

// These references point to constants that live until the program ends. Initialisers of globals in
// other source files should not call the accessors, since the tables may not be built yet.
const ReportColumns& FundsReportColumns() { return kFunds; }
const ReportColumns& CashsReportColumns() { return kCashs; }
const ReportColumns& DealsReportColumns() { return kDeals; }
const ReportColumns& OrdersReportColumns() { return kOrders; }
const ReportColumns& WorthReportColumns() { return kWorth; }
const ReportColumns& HoldsReportColumns() { return kHolds; }

CString FormatReportCell(const Json::Value& row, const ReportColumn& column)
{
    std::string cell;
    // Uses the same conversion as the files but without CSV quoting, so a comma in a remark
    // appears plainly in the list.
    AppendCell(cell, jsonread::ScalarOf(jsonread::Member(row, column.key)), column.format);
    return CString(codepage::GbkToWide(cell));
}

CString ReportCsvHeader(const ReportColumns& columns)
{
    std::wstring header;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            header += L',';
        header += columns[i].title;
    }
    header += L'\n';
    return CString(std::move(header));
}

void AppendReportCsvLine(CString& out, const ReportColumns& columns, const Json::Value& row)
{
    // The line is built in GBK and then widened, so the text equals what the file export writes
    // for the same row. It is added to whatever the string already holds.
    std::string line;
    std::string cell;
    AppendJsonCsvLine(line, cell, columns, row);
    out += CString(codepage::GbkToWide(line));
}

bool WriteReportCsv(const CString& path, const ReportColumns& columns, const Json::Value& list,
                    const std::function<bool(size_t)>& progress)
{
    return WriteCsvFile(path, columns, [&](const std::function<bool(std::string&)>& flush) {
        std::string block;
        std::string cell;
        size_t written = 0;
        for (const Json::Value& row : jsonread::Elements(list)) {
            AppendJsonCsvLine(block, cell, columns, row);
            ++written;
            // The block is written first and progress is told afterwards, so the count covers only
            // lines handed to the file. A list whose lines stay below kBlockBytes is written
            // without a progress call.
            if (block.size() >= kBlockBytes && !(flush(block) && (!progress || progress(written))))
                return false;
        }
        // Writes the remaining lines. With an empty list the block is empty and the file holds
        // just the header.
        return flush(block);
    });
}

bool WriteReportCsv(const CString& path, const ReportColumns& columns, const wholelist::CListRows& list,
                    const std::function<bool(size_t)>& progress)
{
    // The list may be held as a parsed tree, which the other overload handles, or as kept text,
    // which is read row by row below without building a tree.
    if (const Json::Value* tree = list.Tree())
        return WriteReportCsv(path, columns, *tree, progress);
    return WriteCsvFile(path, columns, [&](const std::function<bool(std::string&)>& flush) {
        // With neither form present there are no rows, and the export succeeds with the header
        // alone.
        const wholelist::KeptList* kept = list.Kept();
        if (!kept)
            return true;
        std::string block;
        std::string cell;
        size_t written = 0;
        // Remembers a failed write or a stop from progress, so the final result does not depend on
        // what Read returns when its callback ends it early.
        bool flushed = true;
        const bool read = wholelist::CRowReader(KeysOf(columns)).Read(
            kept->text, kept->head, [&](const wholelist::CRow& row) {
                // Index c works for both the row and the table because the reader was given the
                // keys in column order.
                AppendCsvLine(block, cell, columns, [&row](size_t c) { return row[c]; });
                ++written;
                if (block.size() >= kBlockBytes) {
                    flushed = flush(block) && (!progress || progress(written));
                    return flushed;
                }
                return true;
            });
        // The last partial block is written only if reading and all earlier flushes succeeded.
        return read && flushed && flush(block);
    });
}
