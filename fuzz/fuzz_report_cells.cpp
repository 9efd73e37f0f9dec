// Report cells and their CSV lines for every report's columns, over the rows of a list as
// the server sends it (converted to GBK as the session object does). Read back as RFC 4180,
// each line must give exactly the cells' texts: no remark may shift the columns after it.
// The whole list is also written as a file.
#include <cstdio>
#include <vector>

#include "api/JsonRead.h"
#include "cstring.h"
#include "fuzz_support.h"
#include "reports/ReportColumns.h"

namespace {

// The fields of one CSV line that ends with "\n"; false when the line is not well formed.
bool SplitCsvLine(const std::wstring& line, std::vector<std::wstring>& fields)
{
    fields.assign(1, std::wstring());
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const wchar_t ch = line[i];
        if (quoted) {
            if (ch != L'"')
                fields.back() += ch;
            else if (i + 1 < line.size() && line[i + 1] == L'"')
                fields.back() += line[++i];
            else
                quoted = false;
        } else if (ch == L'"' && fields.back().empty()) {
            quoted = true;
        } else if (ch == L',') {
            fields.emplace_back();
        } else if (ch == L'\n') {
            return i + 1 == line.size();
        } else {
            fields.back() += ch;
        }
    }
    return false;
}

const ReportColumns& (*const kReports[])() = {FundsReportColumns, CashsReportColumns, DealsReportColumns,
                                               OrdersReportColumns, WorthReportColumns, HoldsReportColumns};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CAnswer answer = CAnswer::FromUtf8(std::string(reinterpret_cast<const char*>(data), size));
    const Json::Value& list = answer.Root()["list"];
    if (!list.isArray())
        return 0;
    std::vector<std::wstring> fields;
    for (const auto& columnsOf : kReports) {
        const ReportColumns& columns = columnsOf();
        for (const Json::Value& row : list) {
            CString line;
            AppendReportCsvLine(line, columns, row);
            // Texts may hold zero characters: compare whole strings, never up to a terminator.
            if (!SplitCsvLine(line.str(), fields) || fields.size() != columns.size() + 1 || !fields.back().empty())
                __builtin_trap();
            for (size_t i = 0; i < columns.size(); ++i)
                if (fields[i] != FormatReportCell(row, columns[i]).str()) {
                    std::fprintf(stderr, "column \"%s\" shifted or changed in its line\n", columns[i].key);
                    __builtin_trap();
                }
        }
    }
    WriteReportCsv(CString(fuzz::WriteFile("report.csv", "").wstring()), FundsReportColumns(), list);
    return 0;
}
