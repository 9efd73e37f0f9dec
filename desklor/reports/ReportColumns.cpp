#include "ReportColumns.h"

#include <charconv>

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
const wchar_t* const kPriceTypeTexts[] = {nullptr, L"限价", L"市价"};
const wchar_t* const kStatusTexts[] = {L"未成", L"部成", L"已成", L"部成部撤", L"已撤"};

// ---- cells ---------------------------------------------------------------------------------

void AppendAscii(std::wstring& out, const char* first, const char* last)
{
    out.append(first, last);
}

// An integral number (any width) or a boolean; 0 for anything else.
long long IntegerOf(const Json::Value& value)
{
    if (value.isBool())
        return value.asBool() ? 1 : 0;
    if (value.isInt64())
        return value.asInt64();
    if (value.isUInt64())
        return static_cast<long long>(value.asUInt64());
    return 0;
}

void AppendInteger(std::wstring& out, long long value)
{
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    AppendAscii(out, buffer, end);
}

// "%f": six decimals, point, no locale.
void AppendReal(std::wstring& out, double value)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    AppendAscii(out, buffer, result.ptr);
}

void AppendGbk(std::wstring& out, const std::string& gbk)
{
    bool ascii = true;
    for (unsigned char ch : gbk)
        ascii = ascii && ch < 0x80;
    if (ascii)
        out.append(gbk.begin(), gbk.end());
    else
        out += codepage::GbkToWide(gbk);
}

template <size_t N>
void AppendCoded(std::wstring& out, const Json::Value& value, const wchar_t* const (&texts)[N])
{
    int code = -1;
    if (jsonread::AsInt(value, code) && code >= 0 && code < static_cast<int>(N) && texts[code])
        out += texts[code];
}

void AppendCell(std::wstring& out, const Json::Value& row, const ReportColumn& column)
{
    const Json::Value& value = jsonread::Member(row, column.key);
    std::string text;
    double real = 0;
    switch (column.format) {
    case F::Integer:
        AppendInteger(out, IntegerOf(value));
        break;
    case F::Real:
        jsonread::AsDouble(value, real);
        AppendReal(out, real);
        break;
    case F::Text:
        if (jsonread::AsText(value, text))
            AppendGbk(out, text);
        break;
    case F::Direction:
        if (jsonread::AsText(value, text))
            out += text == "B" ? L"买" : text == "S" ? L"卖" : codepage::GbkToWide(text);
        break;
    case F::IsOpen:
        AppendCoded(out, value, kIsOpenTexts);
        break;
    case F::PriceType:
        AppendCoded(out, value, kPriceTypeTexts);
        break;
    case F::Status:
        AppendCoded(out, value, kStatusTexts);
        break;
    }
}

// Appends the cell, quoted when it holds a separator, a quote or a line break.
void AppendCsvCell(std::wstring& out, std::wstring& cell, const Json::Value& row, const ReportColumn& column)
{
    cell.clear();
    AppendCell(cell, row, column);
    if (cell.find_first_of(L",\"\r\n") == std::wstring::npos) {
        out += cell;
        return;
    }
    out += L'"';
    for (wchar_t ch : cell) {
        if (ch == L'"')
            out += L'"';
        out += ch;
    }
    out += L'"';
}

// Lines are handed to WriteLog in blocks of about this many characters: one open and close
// per block instead of per line.
constexpr size_t kBlockCharacters = 1 << 20;

}  // namespace

const ReportColumns& FundsReportColumns() { return kFunds; }
const ReportColumns& CashsReportColumns() { return kCashs; }
const ReportColumns& DealsReportColumns() { return kDeals; }
const ReportColumns& OrdersReportColumns() { return kOrders; }
const ReportColumns& WorthReportColumns() { return kWorth; }
const ReportColumns& HoldsReportColumns() { return kHolds; }

CString FormatReportCell(const Json::Value& row, const ReportColumn& column)
{
    std::wstring text;
    AppendCell(text, row, column);
    return CString(std::move(text));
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
    std::wstring cell;
    for (const ReportColumn& column : columns) {
        AppendCsvCell(out.str(), cell, row, column);
        out.str() += L',';
    }
    out.str() += L'\n';
}

bool WriteReportCsv(const CString& path, const ReportColumns& columns, const Json::Value& list)
{
    if (!WriteLogTitle(path, ReportCsvHeader(columns)))
        return false;
    CString block;
    block.str().reserve(kBlockCharacters + 4096);
    for (const Json::Value& row : jsonread::Elements(list)) {
        AppendReportCsvLine(block, columns, row);
        if (block.str().size() >= kBlockCharacters) {
            if (!WriteLog(path, block))
                return false;
            block.str().clear();
        }
    }
    return block.IsEmpty() || WriteLog(path, block);
}
