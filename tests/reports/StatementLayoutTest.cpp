// The layout rules that the golden files do not show: the not-found text, column widths of
// Chinese and over-long values, directions, the date split and quoting of the CSV layout,
// locale independence and concurrent use.
#include <clocale>
#include <cmath>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "StatementTestSupport.h"
#include "reports/core/SettlementStatement.h"
#include "reports/core/StatementCsv.h"
#include "reports/core/StatementText.h"

using statement_test::Gbk;
using statement_test::GbkJson;
using statement_test::ReadBytes;
using statement_test::SourcePath;

namespace {

SettlementStatement Fixture(const char* name) {
    SettlementStatement statement;
    ParseSettleStatement(GbkJson(ReadBytes(SourcePath(std::string("tests/data/statements/") + name))), statement);
    return statement;
}

std::vector<std::wstring> Lines(const CString& text) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    const std::wstring& s = text.str();
    for (size_t end; (end = s.find(L'\n', start)) != std::wstring::npos; start = end + 1) {
        lines.push_back(s.substr(start, end - start));
    }
    lines.push_back(s.substr(start));
    return lines;
}

// The first data line under a section title: the title, a rule, the header and (in the
// text layout) a second rule stand before it.
std::wstring FirstDataLine(const CString& layout, const std::wstring& title, bool text) {
    const std::vector<std::wstring> lines = Lines(layout);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == title) return lines.at(i + (text ? 4 : 3));
    }
    ADD_FAILURE() << "no section";
    return L"";
}

// A client statement with one position, one deal and one close, whose text fields the
// tests set.
SettlementStatement OneOfEach(const std::string& exchangeName, const std::string& direction) {
    SettlementStatement s;
    s.m_clientNum = 1;
    s.m_name = "n";
    StatementHoldRow hold;
    hold.exchangeName = exchangeName;
    hold.direction = direction;
    s.m_holdDetails.push_back(hold);
    StatementDealRow deal;
    deal.exchangeName = exchangeName;
    deal.direction = direction;
    s.m_deals.push_back(deal);
    StatementCloseRow close;
    close.exchangeName = exchangeName;
    close.direction = direction;
    s.m_closes.push_back(close);
    return s;
}

}  // namespace

TEST(StatementLayout, AStatementWithoutNameDateAndTradeDayIsReportedAsNotFound) {
    SettlementStatement s = Fixture("client.json");
    s.m_name.clear();
    s.m_date.clear();
    s.m_tradeDay.clear();
    for (int kind = 0; kind < 8; ++kind) {
        const bool isGroup = kind & 4;
        const int byTrade = kind & 2;
        const int multiDay = kind & 1;
        EXPECT_EQ(FormatStatementText(isGroup, byTrade, multiDay, s), CString(L"指定的结算单不存在")) << kind;
        EXPECT_EQ(FormatStatementCsv(isGroup, byTrade, multiDay, s), CString(L"指定的结算单不存在")) << kind;
    }
    // Any one of the three makes it a statement.
    s.m_tradeDay = "20240305";
    EXPECT_NE(FormatStatementText(false, 0, 0, s), CString(L"指定的结算单不存在"));
    EXPECT_NE(FormatStatementCsv(false, 0, 0, s), CString(L"指定的结算单不存在"));
}

// The batch export passes its stored kind as it stands: any non-zero value is by trade, and
// any non-zero several-day flag is a range.
TEST(StatementLayout, AnyNonZeroKindOrRangeFlagActsAsOne) {
    const SettlementStatement s = Fixture("client.json");
    for (const int flag : {2, -1, 255}) {
        for (const bool isGroup : {false, true}) {
            EXPECT_EQ(FormatStatementText(isGroup, flag, 0, s), FormatStatementText(isGroup, 1, 0, s)) << flag;
            EXPECT_EQ(FormatStatementText(isGroup, 0, flag, s), FormatStatementText(isGroup, 0, 1, s)) << flag;
            EXPECT_EQ(FormatStatementCsv(isGroup, flag, flag, s), FormatStatementCsv(isGroup, 1, 1, s)) << flag;
        }
    }
}

TEST(StatementLayout, GbkWidthCorrectionCountsDoubleByteCharacters) {
    const struct {
        const wchar_t* text;
        int correction;
    } cases[] = {{L"", 0}, {L"CFFEX", 0}, {L"上期所", 3}, {L"A上B", 1}, {L"郑州商品交易所", 7}, {L"€", 0}};
    for (const auto& c : cases) EXPECT_EQ(GbkWidthCorrection(Gbk(c.text)), c.correction) << Gbk(c.text);
}

// The exchange column spans 12 display columns: a Chinese character counts twice, so the
// width in characters shrinks by one per Chinese character, never below 0.
TEST(StatementLayout, ExchangeColumnIsPaddedForDisplayWidth) {
    const struct {
        const wchar_t* exchange;
        const wchar_t* cell;
    } cases[] = {
        {L"", L"            |"},
        {L"DCE", L"         DCE|"},
        {L"ABCD", L"        ABCD|"},
        {L"上期所", L"      上期所|"},
        {L"A上B", L"        A上B|"},
        {L"郑州商品交易", L"郑州商品交易|"},
        {L"郑州商品交易所", L"郑州商品交易所|"},
        {L"ABCDEFGHIJKLMN", L"ABCDEFGHIJKLMN|"},
    };
    for (const auto& c : cases) {
        const CString text = FormatStatementText(false, 0, 0, OneOfEach(Gbk(c.exchange), "B"));
        for (const wchar_t* title : {L"持仓明细", L"成交记录", L"平仓明细"}) {
            const std::wstring line = FirstDataLine(text, title, true);
            const size_t start = std::wstring(title) == L"持仓明细" ? 0 : 22;  // after two 10-wide cells
            EXPECT_EQ(line.substr(start, std::wcslen(c.cell)), c.cell) << Gbk(c.exchange) << " in " << Gbk(title);
        }
    }
}

TEST(StatementLayout, OnlyExactBAndSAreBuyAndSell) {
    const struct {
        const char* direction;
        const wchar_t* textCell;
        const wchar_t* csvValue;
    } cases[] = {
        {"B", L"买    |", L"买"},  {"S", L"    卖|", L"卖"}, {"b", L"     b|", L"b"},
        {"s", L"     s|", L"s"},    {"", L"      |", L""},    {"BS", L"    BS|", L"BS"},
        {"SELLING", L"SELLING|", L"SELLING"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        const SettlementStatement s = OneOfEach("X", c.direction);
        const std::wstring holdLine = FirstDataLine(FormatStatementText(false, 0, 0, s), L"持仓明细", true);
        EXPECT_EQ(holdLine.substr(28, std::wcslen(c.textCell)), c.textCell);  // after "X" and the code
        const std::wstring csvLine = FirstDataLine(FormatStatementCsv(false, 0, 0, s), L"持仓明细", false);
        EXPECT_EQ(csvLine.substr(0, 4 + std::wcslen(c.csvValue) + 1), std::wstring(L"X,,") + c.csvValue + L",0");
    }
}

TEST(StatementLayout, ValuesWiderThanTheirColumnAreWrittenWhole) {
    SettlementStatement s = OneOfEach("X", "B");
    s.m_holdDetails[0].openPrice = 1e20;
    s.m_holdDetails[0].holdVolume = -2147483647 - 1;
    s.m_holdDetails[0].holdMargin = -HUGE_VAL;
    s.m_funds[0].enableBalance = 12345678901234.5;
    s.m_funds[6].riskDegree = 1e22;  // exactly representable, so every digit is known
    const CString text = FormatStatementText(false, 0, 1, s);
    EXPECT_EQ(FirstDataLine(text, L"持仓明细", true),
              std::wstring(L"           X|              |买    |-2147483648|100000000000000000000.0000|          |"
                           L"      0.0000|      0.0000|          0.00|           -inf"));
    EXPECT_NE(text.Find(L"可用资金       |12345678901234.50|"), -1);
    EXPECT_NE(text.Find((L"|1" + std::wstring(22, L'0') + L".00\n").c_str()), -1);
}

TEST(StatementLayout, ClientNumberIsSignedDecimal) {
    SettlementStatement s = Fixture("client.json");
    s.m_clientNum = -5;
    EXPECT_NE(FormatStatementText(false, 0, 0, s).Find(L"\n客户号：-5\t\t\t\t客户名称：张三\n"), -1);
    EXPECT_NE(FormatStatementCsv(false, 0, 0, s).Find(L"\n-5,张三,2024/03/05\n"), -1);
}

// A statement assembled without its currency rows still prints all seven columns.
TEST(StatementLayout, MissingCurrencyRowsPrintAsZero) {
    SettlementStatement s = Fixture("group.json");
    s.m_funds.clear();
    std::wstring zeros;
    for (int i = 0; i < 14; ++i) zeros += L",0.00";
    const CString csv = FormatStatementCsv(true, 0, 0, s);
    EXPECT_NE(csv.Find((L"持仓盈亏\n" + zeros + L"\n" + zeros + L"\n").c_str()), -1);
    const CString text = FormatStatementText(true, 0, 0, s);
    EXPECT_NE(text.Find(L"风险度         |            0.00|            0.00|            0.00|            0.00|"
                        L"            0.00|            0.00|            0.00\n"),
              -1);
}

TEST(StatementLayout, RangeDatesSplitAtTheFirstSeparatorOnly) {
    const struct {
        const wchar_t* date;
        bool split;
        const wchar_t* start;
        const wchar_t* end;
    } cases[] = {
        {L"2024/03/01至2024/03/05", true, L"2024/03/01", L"2024/03/05"},
        {L"2024/03/01至2024/03/05至2024/03/09", true, L"2024/03/01", L"2024/03/05至2024/03/09"},
        {L"a至b", true, L"a", L"b"},
        {L"2024/03/01-2024/03/05", false, L"", L""},
        {L"至2024/03/05", false, L"", L""},
        {L"2024/03/01至", false, L"", L""},
        {L"至", false, L"", L""},
        {L"至至", false, L"", L""},
        {L"", false, L"", L""},
    };
    for (const auto& c : cases) {
        std::wstring start = L"old";
        std::wstring end = L"old";
        EXPECT_EQ(SplitStatementDateRange(c.date, start, end), c.split) << Gbk(c.date);
        EXPECT_EQ(start, c.start) << Gbk(c.date);
        EXPECT_EQ(end, c.end) << Gbk(c.date);
    }
}

TEST(StatementLayout, UnsplittableRangeLeavesTwoEmptyDateFields) {
    SettlementStatement s = Fixture("client.json");
    s.m_date = Gbk(L"2024/03/05至");
    EXPECT_NE(FormatStatementCsv(false, 0, 1, s).Find(L"客户号,客户名称,起始日期,结束日期\n8001,张三,,\n\n"), -1);
    s.m_date = Gbk(L"三月");
    EXPECT_NE(FormatStatementCsv(true, 1, 1, s).Find(L"组名称,起始日期,结束日期\n张三,,\n\n"), -1);
    // The text layout shows the date as it stands.
    EXPECT_NE(FormatStatementText(false, 0, 1, s).Find(L"\n日期范围：三月\n"), -1);
}

// A comma, quotation mark or line break inside a value must not shift the columns of the
// CSV layout: such values are quoted; every other value is written as it stands.
TEST(StatementLayout, CsvValuesThatWouldShiftColumnsAreQuoted) {
    const struct {
        const wchar_t* value;
        const wchar_t* written;
    } cases[] = {
        {L"张三", L"张三"},
        {L"Zhang San", L"Zhang San"},
        {L"'single'", L"'single'"},
        {L"张,三", L"\"张,三\""},
        {L"say \"hi\"", L"\"say \"\"hi\"\"\""},
        {L"\"", L"\"\"\"\""},
        {L"two\nlines", L"\"two\nlines\""},
        {L"cr\rhere", L"\"cr\rhere\""},
        {L",", L"\",\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Gbk(c.value));
        const std::string gbk = Gbk(c.value);
        SettlementStatement s = OneOfEach(gbk, gbk);
        s.m_name = gbk;
        s.m_deals[0].systemNo = gbk;
        s.m_funds[3].currencyName = gbk;
        s.m_date = gbk;
        const std::wstring w = c.written;

        const CString day = FormatStatementCsv(false, 0, 0, s);
        EXPECT_NE(day.Find((L"\n1," + w + L"," + w + L"\n\n").c_str()), -1);
        EXPECT_NE(day.Find((L"\n" + w + L",0.000000,0.00,").c_str()), -1);
        EXPECT_NE(day.Find((L"\n,," + w + L",," + w + L",平,0.0000,0,").c_str()), -1);
        EXPECT_NE(day.Find((L",0.00," + w + L"\n共   1条").c_str()), -1);
        EXPECT_NE(day.Find((L"\n" + w + L",," + w + L",0,0.0000,,").c_str()), -1);
        s.m_date = Gbk(std::wstring(c.value) + L"至" + c.value);
        const CString range = FormatStatementCsv(true, 0, 1, s);
        EXPECT_NE(range.Find((L"结束日期\n" + w + L"," + w + L"," + w + L"\n\n").c_str()), -1);
    }
}

// Numbers are written with a point whatever locale the process runs in.
TEST(StatementLayout, NumbersIgnoreTheProcessLocale) {
    const SettlementStatement s = Fixture("client.json");
    const CString text = FormatStatementText(false, 1, 0, s);
    const CString csv = FormatStatementCsv(false, 1, 0, s);
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    bool switched = false;
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8", "de_DE", "fr_FR"}) {
        if (std::setlocale(LC_ALL, name)) {
            switched = true;
            break;
        }
    }
    const CString localText = FormatStatementText(false, 1, 0, s);
    const CString localCsv = FormatStatementCsv(false, 1, 0, s);
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(localText, text);
    EXPECT_EQ(localCsv, csv);
    EXPECT_NE(text.Find(L"7.123400"), -1);
    if (!switched) GTEST_SKIP() << "no comma-decimal locale installed";
}

// The statement page lays out on the UI thread while the batch export lays out on the
// gateway's worker: concurrent layouts must not disturb each other.
TEST(StatementLayout, ConcurrentLayoutsGiveTheSameResultAsOne) {
    const SettlementStatement client = Fixture("client.json");
    const SettlementStatement group = Fixture("group.json");
    const CString expected[4] = {FormatStatementText(false, 1, 1, client), FormatStatementCsv(false, 0, 0, client),
                                 FormatStatementText(true, 0, 0, group), FormatStatementCsv(true, 1, 1, group)};
    std::vector<std::thread> threads;
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                const CString layout = t == 0   ? FormatStatementText(false, 1, 1, client)
                                       : t == 1 ? FormatStatementCsv(false, 0, 0, client)
                                       : t == 2 ? FormatStatementText(true, 0, 0, group)
                                                : FormatStatementCsv(true, 1, 1, group);
                if (layout != expected[t]) ++mismatches[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}
