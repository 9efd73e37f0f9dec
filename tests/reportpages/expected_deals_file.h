#pragma once
// The report export as the tests drive and check it: the export dialog filled as an
// administrator fills it, and the deals file an export must give, written independently of
// the console from the server's own rows.
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <json/value.h>

#include "codepage.h"
#include "ctime.h"
#include "reports/Dlg_Report_Export.h"
#include "uitestkit.h"

// The export dialog as an administrator fills it: `start` to `end` into `path`, saying yes
// when asked whether a file there is to be overwritten.
inline void ExpectExportDialog(ui::test::ModalScript& script, const std::filesystem::path& path,
                               const CTime& start = CTime(2026, 11, 2, 0, 0, 0),
                               const CTime& end = CTime(2026, 11, 4, 0, 0, 0))
{
    script.ExpectDialog(CDlg_Report_Export::IDD).Run([=](CDialog& dlg) {
        ui::test::SetPickerTime(dlg, CDlg_Report_Export::IDC_DATE_START, start);
        ui::test::SetPickerTime(dlg, CDlg_Report_Export::IDC_DATE_END, end);
        ui::test::TypeText(dlg, CDlg_Report_Export::IDC_EDIT_PATH, CString(path.wstring()));
        ui::test::Click(dlg, IDOK);
    });
    if (std::filesystem::exists(path))
        script.ExpectMessageBox(nullptr, L"该文件已经存在，是否覆盖保存？").Answer(IDYES);
}

inline std::string Cell(const Json::Value& row, const char* key, char kind)
{
    const Json::Value& value = row[key];
    char text[64];
    switch (kind) {
    case 'i':
        std::snprintf(text, sizeof text, "%lld", value.isNull() ? 0LL : static_cast<long long>(value.asLargestInt()));
        return text;
    case 'f':
        std::snprintf(text, sizeof text, "%f", value.isNull() ? 0.0 : value.asDouble());
        return text;
    case 'd':
        return value.asString() == "B" ? "买" : value.asString() == "S" ? "卖" : value.asString();
    case 'o':
        return value.asInt() == 1 ? "开仓" : value.asInt() == 2 ? "平仓" : "";
    default:
        return value.isString() ? value.asString() : "";
    }
}

// The file the export must give for these rows, built from the server's own table (UTF-8),
// then stored as GBK with CR LF.
inline std::string ExpectedDealsFile(const std::vector<Json::Value>& rows)
{
    std::string text = "子账号,交易日,委托号,成交号,请求号,交易所,合约,买卖,开平,投保,成交价,成交量,成交金额,实际日期,"
                       "成交时间,主账号,系统号,手续费,平仓浮动盈亏,平仓盈亏,基础手续费,币种\r\n";
    const std::pair<const char*, char> fields[] = {
        {"account", 'i'}, {"tradeDate", 's'}, {"orderId", 'i'}, {"dealId", 'i'}, {"reqNum", 'i'},
        {"exchange", 's'}, {"contract", 's'}, {"direction", 'd'}, {"isOpen", 'o'}, {"insure", 's'},
        {"dealPrice", 'f'}, {"dealNum", 'i'}, {"dealAmount", 'f'}, {"actualDate", 's'}, {"dealDate", 's'},
        {"priAccount", 's'}, {"systemNum", 's'}, {"fees", 'f'}, {"floatEarn", 'f'}, {"closeEarn", 'f'},
        {"baseFees", 'f'}, {"currency", 's'}};
    for (const Json::Value& row : rows) {
        for (const auto& [key, kind] : fields)
            text += Cell(row, key, kind) + ",";
        text += "\r\n";
    }
    return codepage::WideToGbk(codepage::Utf8ToWide(text));
}
