// The report cells and the CSV file of an export, byte for byte.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <json/reader.h>

#include "api/JsonRead.h"
#include "codepage.h"
#include "reports/ReportColumns.h"

namespace {

// A JSON text as the session object caches it: parsed, strings in GBK.
Json::Value GbkJson(const std::string& utf8)
{
    // Wraps the text as the result of a successful answer, so it takes the same parse and
    // conversion as a real one. The argument therefore has to be one complete JSON value.
    CAnswer answer = CAnswer::FromUtf8("{\"code\":0,\"result\":" + utf8 + "}");
    return answer.TakeResult();
}

// Finds a column by its JSON key. An unknown key throws and fails the test, so a mistyped key
// cannot pass for an empty cell. The reference points into the table passed in, which has to
// outlive it.
const ReportColumn& Column(const ReportColumns& columns, const char* key)
{
    for (const ReportColumn& column : columns)
        if (std::string(column.key) == key)
            return column;
    throw std::runtime_error(key);
}

// Reads in binary mode so that CR LF reaches the comparison unchanged. A file that cannot be
// opened reads as an empty string.
std::string Bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(ReportCells, FormatsAndMappingsOfTheColumns)
{
    // Most values here are awkward for their column: an integer under a double, codes with no
    // text, a boolean under a number, integers beyond the signed 64-bit range. Several keys are
    // left out on purpose, to show what a missing value becomes.
    const Json::Value row = GbkJson(R"({"account": 1001, "dealPrice": 3500, "rights": 12.5, "orderId": 9000000000,
        "direction": "X", "isOpen": 0, "priceType": 2, "stauts": 5, "exchange": "上期所", "insure": "投机",
        "dealNum": true, "dealId": 18446744073709551615, "reqNum": 1.8446744073709550e19})");
    const struct {
        // The same row is read through three reports' tables, since the column, not the JSON type,
        // decides the format: 3500 under dealPrice shows six decimals, while 1001 under account
        // shows none.
        const ReportColumns& columns;
        const char* key;
        const wchar_t* shown;
    } cases[] = {
        {DealsReportColumns(), "account", L"1001"},
        {DealsReportColumns(), "dealPrice", L"3500.000000"},   // an integer in a double column
        {FundsReportColumns(), "rights", L"12.500000"},
        {DealsReportColumns(), "orderId", L"9000000000"},      // wider than int, not cut
        {DealsReportColumns(), "direction", L"X"},             // unknown direction as received
        {DealsReportColumns(), "isOpen", L""},
        {OrdersReportColumns(), "priceType", L"市价"},
        {OrdersReportColumns(), "stauts", L""},
        {DealsReportColumns(), "exchange", L"上期所"},
        {DealsReportColumns(), "insure", L"投机"},
        {DealsReportColumns(), "dealNum", L"1"},
        {DealsReportColumns(), "dealAmount", L"0.000000"},     // missing double
        {DealsReportColumns(), "dealId", L"18446744073709551615"},  // unsigned above 2^63
        {DealsReportColumns(), "reqNum", L"18446744073709549568"},  // an integral real above 2^63
        {OrdersReportColumns(), "orderNum", L"0"},             // missing integer
        {DealsReportColumns(), "contract", L""},               // missing text
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatReportCell(row, Column(c.columns, c.key)), CString(c.shown)) << c.key;

    // The codes that do have a text, against the unknown ones above: an unknown direction is shown
    // as received, but an unknown isOpen or stauts gives an empty cell.
    const Json::Value coded = GbkJson(R"({"direction": "B", "isOpen": 2, "stauts": 3, "priceType": 1})");
    EXPECT_EQ(FormatReportCell(coded, Column(DealsReportColumns(), "direction")), CString(L"买"));
    EXPECT_EQ(FormatReportCell(coded, Column(DealsReportColumns(), "isOpen")), CString(L"平仓"));
    EXPECT_EQ(FormatReportCell(coded, Column(OrdersReportColumns(), "stauts")), CString(L"部成部撤"));
    EXPECT_EQ(FormatReportCell(coded, Column(OrdersReportColumns(), "priceType")), CString(L"限价"));
}

TEST(ReportCsv, HeaderWithoutTrailingCommaLinesEndingWithOneGbkAndCrLf)
{
    const auto path = std::filesystem::temp_directory_path() / "desklor-report-csv-test.csv";
    // The first remark holds a comma and the second holds quotes, the two cases that need CSV
    // quoting. The second row has only two keys, so its other ten cells show the defaults.
    const Json::Value list = GbkJson(R"([
        {"account": 1001, "tradeDate": "2026-11-02", "date": "2026-11-02", "time": "09:30:00", "currency": "BASE",
         "changeCash": 500, "inferiorFunds": 0.5, "priorityFunds": -1.25, "initialInvestment": 0,
         "operator": "管理员", "serialNumber": "S1", "remark": "入金, 第一笔"},
        {"account": 1002, "remark": "他说\"好\""}])");
    ASSERT_TRUE(WriteReportCsv(CString(path.wstring()), CashsReportColumns(), list));
    // Each data line ends with a comma before CR LF, and the header does not. A cell with a comma
    // or a quote is put in quotes and its inner quotes are doubled, so 他说"好" becomes "他说""好""".
    const std::string expected = codepage::WideToGbk(
        L"客户号,交易日期,日期,时间,币种,出入金,劣后,优先,期初投入,操作员,流水号,备注\r\n"
        L"1001,2026-11-02,2026-11-02,09:30:00,BASE,500.000000,0.500000,-1.250000,0.000000,管理员,S1,\"入金, 第一笔\",\r\n"
        L"1002,,,,,0.000000,0.000000,0.000000,0.000000,,,\"他说\"\"好\"\"\",\r\n");
    EXPECT_EQ(Bytes(path), expected);

    // A second export to the same path starts the file anew; an empty list leaves the header.
    ASSERT_TRUE(WriteReportCsv(CString(path.wstring()), WorthReportColumns(), Json::Value(Json::arrayValue)));
    EXPECT_EQ(Bytes(path), codepage::WideToGbk(L"主账号,交易日,账户权益,资产净值,份额净值,期初投入,管理费,托管费,应提费用\r\n"));
    std::filesystem::remove(path);
}

TEST(ReportCsv, AFileThatCannotBeWrittenIsReportedAsNotWritten)
{
    // The list is empty in both calls, so false has to come from the file itself and not from a
    // row that failed.
    EXPECT_FALSE(WriteReportCsv(L"/nonexistent-folder/x.csv", DealsReportColumns(), Json::Value(Json::arrayValue)));
    EXPECT_FALSE(WriteReportCsv(L"", DealsReportColumns(), Json::Value(Json::arrayValue)));
}

// Many lines go out in blocks; every one arrives, in order.
TEST(ReportCsv, ALongListArrivesWholeAcrossBlocks)
{
    const auto path = std::filesystem::temp_directory_path() / "desklor-report-csv-long.csv";
    Json::Value list(Json::arrayValue);
    constexpr int kRows = 60000;
    for (int i = 0; i < kRows; ++i) {
        Json::Value row;
        row["account"] = i;
        row["remark"] = "备注";
        list.append(row);
    }
    // The rows were filled with UTF-8 text, while the writer takes strings already in GBK, as the
    // cached answers hold them. Without this step the tail compared below would not match.
    ConvertJsonToGbk(list);
    ASSERT_TRUE(WriteReportCsv(CString(path.wstring()), CashsReportColumns(), list));
    const std::string bytes = Bytes(path);
    // No cell holds a line break, so counting LF counts lines: 60000 rows and the header make
    // 60001.
    size_t lines = 0;
    for (char ch : bytes)
        lines += ch == '\n';
    EXPECT_EQ(lines, size_t(kRows) + 1);
    // Account 59999 is the last index. The four empty cells are missing texts, the four zeros
    // missing doubles, and the two empty cells after them missing texts again.
    const std::string last = codepage::WideToGbk(L"59999,,,,,0.000000,0.000000,0.000000,0.000000,,,备注,\r\n");
    EXPECT_EQ(bytes.substr(bytes.size() - last.size()), last);
    std::filesystem::remove(path);
}

// An export as the session object keeps it (the opened answer): the writer tells its progress
// block by block, and a writer told to stop leaves a file that is not reported as written.
TEST(ReportCsv, AKeptListIsWrittenWithProgressAndStopsWhenTold)
{
    // Built as text because the kept form is made from the answer's own text, not from a parsed
    // tree. The comma goes before each row but the first, which keeps the array valid.
    std::string json = R"({"code":0,"result":{"totalSize":60000,"list":[)";
    constexpr int kRows = 60000;
    for (int i = 0; i < kRows; ++i)
        json += (i ? "," : "") + std::string(R"({"account":)") + std::to_string(i) + R"(,"remark":"备注"})";
    json += "]}}";
    wholelist::CPlainText text = wholelist::CPlainText::Copy(json);
    wholelist::ListHead head;
    // The head has to be read before the text is moved into the kept list below; after the move
    // the local text is no longer usable.
    ASSERT_TRUE(wholelist::ReadHead(text, head, true));
    ASSERT_EQ(head.rows, size_t(kRows));
    EXPECT_GT(head.windows.size(), 1u);  // a list this long is read window by window
    const wholelist::CListRows list = wholelist::CListRows::Keep({std::move(text), head, head.rows}, 60000);

    const auto path = std::filesystem::temp_directory_path() / "desklor-report-csv-kept.csv";
    std::vector<size_t> told;
    // The callback gets the lines written so far and returns true to go on.
    ASSERT_TRUE(WriteReportCsv(CString(path.wstring()), CashsReportColumns(), list, [&](size_t lines) {
        told.push_back(lines);
        return true;
    }));
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    // Progress is told between blocks and not after the last one, so the final figure stays below
    // the row count. The newline count further down is what proves the file whole.
    EXPECT_LT(told.back(), size_t(kRows));
    const std::string bytes = Bytes(path);
    EXPECT_EQ(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')), size_t(kRows) + 1);
    const std::string last = codepage::WideToGbk(L"59999,,,,,0.000000,0.000000,0.000000,0.000000,,,备注,\r\n");
    EXPECT_EQ(bytes.substr(bytes.size() - last.size()), last);

    // The same list is written a second time, so the first export must not have used it up.
    // Stopping at the first report gives false, and the part already written is left for the test
    // to remove.
    EXPECT_FALSE(WriteReportCsv(CString(path.wstring()), CashsReportColumns(), list, [](size_t) { return false; }));
    std::filesystem::remove(path);
}
