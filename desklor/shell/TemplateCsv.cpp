/*
 * Writes template rates as CSV text and turns a CSV file into upload text, with one table of texts
 * per family so that both share the same code. FormatTemplateCsv puts the titles first, and
 * ReadTemplateCsv drops that first line again after checking its field count. The reader widens
 * each line to split it and converts the joined records back to GBK at the end.
 */
#include "shell/TemplateCsv.h"

#include <cstdio>
#include <memory>

#include "codepage.h"
#include "text/CodeConvert.h"
#include "w32crt.h"
#include "w32file.h"

namespace {

const TemplateCsvTexts kFeeTexts = {
    {L"市场", L"合约", L"手续费币种", L"开仓手续费率(按金额/万分之)", L"开仓手续费(按手数)",
     L"平仓手续费率(按金额/万分之)", L"平仓手续费(按手数)", L"收取方式"},
    L"导入手续费", L"导入手续费模板\n", L"手续费 ", L"手续费导出文件(*.csv)|*.csv||", L"手续费导出成功.",
    L"手续费导出失败，文件未能完整写入。"};
const TemplateCsvTexts kMarginTexts = {
    {L"市场", L"合约", L"保证金币种", L"投机多头保证金率(按金额)", L"投机多头保证金(按数量)",
     L"投机空头保证金率(按金额)", L"投机空头保证金(按数量)", L"收取方式"},
    L"导入保证金", L"导入保证金模板\n", L"保证金 ", L"保证金导出文件(*.csv)|*.csv||", L"保证金导出成功.",
    L"保证金导出失败，文件未能完整写入。"};

constexpr int kFieldCount = 8;
const wchar_t kRelative[] = L"相对";
const wchar_t kAbsolute[] = L"绝对";

CString RateField(double rate)
{
    CString text;
    // Six decimals are written, so 0.5 becomes 0.500000, and a nonzero rate below half a millionth
    // appears as 0.000000, not as an empty field.
    if (rate != 0)
        text.Format(L"%lf", rate);
    return text;
}

CString Wide(const std::string& gbk) { return CString(codepage::GbkToWide(gbk).c_str()); }

// One line of the file without its line end (a hand-edited file may carry CR before LF).
bool ReadLine(FILE* file, std::string& line)
{
    line.clear();
    // An int, because a char could not tell EOF from a data byte 0xFF.
    int c;
    while ((c = std::fgetc(file)) != EOF && c != '\n')
        line.push_back(char(c));
    // A last line without a line end still counts; only EOF with nothing read ends the reading.
    if (c == EOF && line.empty())
        return false;
    while (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

int ChargeMode(const CString& word)
{
    if (word == kRelative)
        return 1;
    if (word == kAbsolute)
        return 2;
    // The match is exact, so an empty word or one with a space beside it gives 0.
    return 0;
}

}  // namespace

const TemplateCsvTexts& TemplateCsvTextsOf(E_TemplateKind family)
{
    return family == E_TemplateKind::Fee ? kFeeTexts : kMarginTexts;
}

CString FormatTemplateCsv(E_TemplateKind family, const std::vector<TemplateRateRow>& rows)
{
    const TemplateCsvTexts& texts = TemplateCsvTextsOf(family);
    CString text;
    for (int i = 0; i < kFieldCount; ++i) {
        text += texts.titles[i];
        text += i + 1 < kFieldCount ? L"," : L"\n";
    }
    for (const TemplateRateRow& row : rows) {
        text += Wide(row.market) + L"," + Wide(row.contractCode) + L"," + Wide(row.currency);
        for (double rate : row.rates)
            text += L"," + RateField(rate);
        text += L",";
        text += row.chargeType == 1 ? kRelative : row.chargeType == 2 ? kAbsolute : L"";
        text += L"\n";
    }
    return text;
}

TemplateCsvRead ReadTemplateCsv(const CString& path, std::string& uploadText)
{
    uploadText.clear();
    std::unique_ptr<FILE, int (*)(FILE*)> file(_wfopen(path.GetString(), L"r"), &std::fclose);
    if (!file)
        return TemplateCsvRead::OpenFailed;
    CString records;
    bool headerSeen = false;
    std::string line;
    CStringArray fields;
    while (ReadLine(file.get(), line)) {
        SplitString(CString(codepage::GbkToWide(line).c_str()), L',', fields);
        if (fields.GetSize() == 0)
            continue;
        // A short record would shift every later field: the whole file is refused.
        if (!headerSeen ? fields.GetSize() != kFieldCount : fields.GetSize() < kFieldCount)
            return TemplateCsvRead::BadFormat;
        if (!headerSeen) {
            headerSeen = true;
            continue;
        }
        CString record;
        // A,B,USD,0.5,0,0,0,绝对 becomes A,B,USD,0.500000,0.000000,0.000000,0.000000,2 and the
        // separator. _wtof gives 0 for a field that is not a number, and fields after the eighth
        // are dropped.
        record.Format(L"%s,%s,%s,%lf,%lf,%lf,%lf,%d|", fields[0].GetString(), fields[1].GetString(),
                      fields[2].GetString(), _wtof(fields[3]), _wtof(fields[4]), _wtof(fields[5]), _wtof(fields[6]),
                      ChargeMode(fields[7]));
        records += record;
    }
    // Drops the separator after the last record; a header-only file leaves nothing to cut.
    if (!records.IsEmpty())
        records = records.Left(records.GetLength() - 1);
    uploadText = codepage::WideToGbk(records.GetString());
    return TemplateCsvRead::Ok;
}

bool TemplateNameFromFile(const CString& fileName, E_TemplateKind family, CString& name)
{
    name = fileName;
    const int dot = fileName.Find(L'.');
    if (dot <= 0)
        return false;
    name = fileName.Left(dot);
    const CString prefix = TemplateCsvTextsOf(family).namePrefix;
    // The extra 1 keeps the name from becoming empty: "手续费 A1" gives "A1", while "手续费 " alone
    // stays as it is.
    if (name.GetLength() >= prefix.GetLength() + 1 && name.Left(prefix.GetLength()) == prefix)
        name = name.Mid(prefix.GetLength());
    return true;
}
