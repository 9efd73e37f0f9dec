// Each layout of each kind of statement against a file written by hand from the layout
// rules, compared byte for byte as the export writer stores it (GBK, CR LF).
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "StatementTestSupport.h"
#include "log/ExportFile.h"
#include "reports/core/SettlementStatement.h"
#include "reports/core/StatementCsv.h"
#include "reports/core/StatementText.h"

using statement_test::Gbk;
using statement_test::GbkJson;
using statement_test::ReadBytes;
using statement_test::SourcePath;

namespace {

// One layout to produce: which answer to parse, the arguments for the formatter, and the file the
// result must equal.
struct GoldenCase {
    const char* expected;  // file under tests/data/statements
    const char* fixture;   // answer under tests/data/statements
    bool isGroup;
    // Passed on to the formatter as it stands; the cases use 0 for the files named "market" and 1
    // for those named "trade".
    int byTrade;
    // 1 also makes the test replace the parsed date with kRangeDate.
    int multiDay;
    bool csv;
};

// The fixtures hold a one-day date; the several-day cases give the statement a range.
const wchar_t kRangeDate[] = L"2024/03/01至2024/03/05";

// All sixteen combinations of format, client or group, market or trade, and day or range. Each
// expected name is distinct, which matters because the output is written under the same name and
// would otherwise be overwritten by a later case.
const GoldenCase kGoldenCases[] = {
    {"text_client_market_day.txt", "client.json", false, 0, 0, false},
    {"text_client_market_range.txt", "client.json", false, 0, 1, false},
    {"text_client_trade_day.txt", "client.json", false, 1, 0, false},
    {"text_client_trade_range.txt", "client.json", false, 1, 1, false},
    {"text_group_market_day.txt", "group.json", true, 0, 0, false},
    {"text_group_market_range.txt", "group.json", true, 0, 1, false},
    {"text_group_trade_day.txt", "group.json", true, 1, 0, false},
    {"text_group_trade_range.txt", "group.json", true, 1, 1, false},
    {"csv_client_market_day.csv", "client.json", false, 0, 0, true},
    {"csv_client_market_range.csv", "client.json", false, 0, 1, true},
    {"csv_client_trade_day.csv", "client.json", false, 1, 0, true},
    {"csv_client_trade_range.csv", "client.json", false, 1, 1, true},
    {"csv_group_market_day.csv", "group.json", true, 0, 0, true},
    {"csv_group_market_range.csv", "group.json", true, 0, 1, true},
    {"csv_group_trade_day.csv", "group.json", true, 1, 0, true},
    {"csv_group_trade_range.csv", "group.json", true, 1, 1, true},
};

// Falls back to the working directory when DESKLOR_TEST_OUTPUT is not set. An existing folder is
// no error, so repeated runs reuse it and overwrite their files.
std::string OutputFolder() {
    const char* root = std::getenv("DESKLOR_TEST_OUTPUT");
    std::filesystem::path folder = std::filesystem::path(root ? root : ".") / "statements";
    std::filesystem::create_directories(folder);
    return folder.string();
}

// The first line where two texts differ, to make a failure readable.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
    size_t line = 1;
    // Offset of the current line's first character. It holds for both texts, because everything
    // before the first difference is identical.
    size_t start = 0;
    for (size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
        if (expected[i] != actual[i]) {
            const size_t endExpected = expected.find('\n', i);
            const size_t endActual = actual.find('\n', i);
            return "line " + std::to_string(line) + "\n  expected: " + expected.substr(start, endExpected - start) +
                   "\n  actual:   " + actual.substr(start, endActual - start);
        }
        if (expected[i] == '\n') {
            ++line;
            start = i + 1;
        }
    }
    // Reached when the shorter text ends before any difference. The sizes are those of the strings
    // passed in, here the UTF-8 conversions and not the GBK files.
    return "one text is a prefix of the other (sizes " + std::to_string(expected.size()) + " and " +
           std::to_string(actual.size()) + ")";
}

}  // namespace

TEST(StatementLayoutGolden, EveryKindAndLayoutMatchesItsFileByteForByte) {
    const std::string folder = OutputFolder();
    for (const GoldenCase& c : kGoldenCases) {
        SCOPED_TRACE(c.expected);
        SettlementStatement statement;
        ParseSettleStatement(GbkJson(ReadBytes(SourcePath(std::string("tests/data/statements/") + c.fixture))),
                             statement);
        // Must come after the parse, which starts by clearing the record and would discard the
        // range.
        if (c.multiDay) statement.m_date = Gbk(kRangeDate);

        const CString layout = c.csv ? FormatStatementCsv(c.isGroup, c.byTrade, c.multiDay, statement)
                                     : FormatStatementText(c.isGroup, c.byTrade, c.multiDay, statement);
        const std::string path = folder + "/" + c.expected;
        // Going through the export writer puts its encoding and line ends under test along with
        // the layout. A failed write ends the whole test, so the remaining cases are not tried.
        ASSERT_TRUE(WriteLogTitle(CString(codepage::Utf8ToWide(path)), layout));

        const std::string expected = ReadBytes(SourcePath(std::string("tests/data/statements/") + c.expected));
        const std::string actual = ReadBytes(path);
        // The verdict rests on the raw bytes; the conversion to UTF-8 serves only the message,
        // which is built only on failure.
        EXPECT_TRUE(expected == actual) << FirstDifference(codepage::WideToUtf8(codepage::GbkToWide(expected)),
                                                           codepage::WideToUtf8(codepage::GbkToWide(actual)));
    }
}
