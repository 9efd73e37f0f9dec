// Template CSV files: export text, import of exported and hand-edited GBK files, the name an
// import takes from its file name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "codepage.h"
#include "log/ExportFile.h"
#include "shell/TemplateCsv.h"

namespace fs = std::filesystem;

namespace {

// Sends rows out through FormatTemplateCsv and WriteLogTitle and back through ReadTemplateCsv,
// then gives the reader files written byte by byte to pin what it tolerates and what it refuses.
// The fixture gives each test a directory of its own, which WriteGbk fills and PathOf only names.
// The name tests need no files, so they run without the fixture.
class TemplateCsvTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep test processes running at the same time out of
        // each other's files.
        m_dir = fs::temp_directory_path() /
                ("desklor-csv-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    // GoogleTest runs this after a failed ASSERT too, so a broken test leaves no directory behind.
    void TearDown() override { fs::remove_all(m_dir); }
    // A file as a person's editor leaves it: GBK bytes, written as given.
    CString WriteGbk(const char* name, const std::wstring& text) const
    {
        const fs::path path = m_dir / name;
        // Binary mode keeps \r\n and \n exactly as the case spells them. The temporary stream
        // closes at the end of this statement, so the file is complete before its path is
        // returned.
        std::ofstream(path, std::ios::binary) << codepage::WideToGbk(text);
        return CString(path.wstring().c_str());
    }
    CString PathOf(const wchar_t* name) const { return CString((m_dir.wstring() + L"/" + name).c_str()); }
    fs::path m_dir;
};

TemplateRateRow Row(const std::wstring& market, const char* code, double r1, double r2, double r3, double r4, int charge)
{
    TemplateRateRow row;
    row.market = codepage::WideToGbk(market);
    row.contractCode = code;
    row.currency = "CNY";
    row.rates[0] = r1;
    row.rates[1] = r2;
    row.rates[2] = r3;
    row.rates[3] = r4;
    row.chargeType = charge;
    return row;
}

TEST_F(TemplateCsvTest, ExportedFileImportsAsTheSameRecords)
{
    // The charge type 7 is neither 1 nor 2: it is exported as an empty field and so comes back as
    // 0, the one value here that does not survive the trip.
    const std::vector<TemplateRateRow> rows = {Row(L"上期所", "cu2601", 0.5, 0, 1.25, 3, 1),
                                               Row(L"大商所", "m2605", 0, 1.5, 0, 0, 2),
                                               Row(L"郑商所", "SR609", 0.000001, 0, 0, 0, 7)};
    const CString text = FormatTemplateCsv(E_TemplateKind::Fee, rows);
    // A zero rate is written as an empty field, not as 0.000000; the import below turns it back
    // into zero.
    EXPECT_EQ(std::wstring(text.GetString()),
              L"市场,合约,手续费币种,开仓手续费率(按金额/万分之),开仓手续费(按手数),平仓手续费率(按金额/万分之),"
              L"平仓手续费(按手数),收取方式\n"
              L"上期所,cu2601,CNY,0.500000,,1.250000,3.000000,相对\n"
              L"大商所,m2605,CNY,,1.500000,,,绝对\n"
              L"郑商所,SR609,CNY,0.000001,,,,\n");
    const CString path = PathOf(L"手续费 标准.csv");
    ASSERT_TRUE(WriteLogTitle(path, text));

    std::string upload;
    ASSERT_EQ(ReadTemplateCsv(path, upload), TemplateCsvRead::Ok);
    // The upload text drops the title line, joins records with | and puts none after the last.
    EXPECT_EQ(codepage::GbkToWide(upload),
              L"上期所,cu2601,CNY,0.500000,0.000000,1.250000,3.000000,1|"
              L"大商所,m2605,CNY,0.000000,1.500000,0.000000,0.000000,2|"
              L"郑商所,SR609,CNY,0.000001,0.000000,0.000000,0.000000,0");
}

TEST_F(TemplateCsvTest, HandEditedFilesAreReadOrRefusedWhole)
{
    // Titles are counted, not read: a to h pass, while a trailing comma makes a ninth and is
    // refused. In records, abc gives 0, 2x gives 2 and a ninth field is dropped, but one short
    // record refuses its good neighbours too.
    const struct {
        const char* name;
        std::wstring content;
        TemplateCsvRead result;
        std::wstring upload;
    } cases[] = {
        {"blank-lines-crlf.csv",
         L"a,b,c,d,e,f,g,h\r\n\r\n上期所,cu2601,人民币,1.5,abc,,2x,绝对,多余\r\n\r\nDCE,m2605,USD,,,,,其他\r\n",
         TemplateCsvRead::Ok,
         L"上期所,cu2601,人民币,1.500000,0.000000,0.000000,2.000000,2|DCE,m2605,USD,0.000000,0.000000,0.000000,0.000000,0"},
        {"header-only.csv", L"市场,合约,手续费币种,1,2,3,4,收取方式\n", TemplateCsvRead::Ok, L""},
        {"seven-titles.csv", L"市场,合约,币种,1,2,3,收取方式\nSHFE,cu,CNY,1,2,3,4,相对\n", TemplateCsvRead::BadFormat, L""},
        {"nine-titles.csv", L"市场,合约,币种,1,2,3,4,收取方式,\n", TemplateCsvRead::BadFormat, L""},
        {"short-record.csv", L"a,b,c,d,e,f,g,h\nSHFE,cu,CNY,1,2,3,4,相对\nSHFE,al,CNY,1,2\nSHFE,zn,CNY,1,2,3,4,相对\n",
         TemplateCsvRead::BadFormat, L""},
        {"empty.csv", L"", TemplateCsvRead::Ok, L""},
    };
    for (const auto& c : cases) {
        // Starting from old text proves that the reader empties the result even when it refuses
        // the file.
        std::string upload = "stale";
        EXPECT_EQ(ReadTemplateCsv(WriteGbk(c.name, c.content), upload), c.result) << c.name;
        EXPECT_EQ(codepage::GbkToWide(upload), c.upload) << c.name;
    }
    std::string upload;
    EXPECT_EQ(ReadTemplateCsv(PathOf(L"missing.csv"), upload), TemplateCsvRead::OpenFailed);
}

TEST_F(TemplateCsvTest, LongRecordsAreReadWhole)
{
    const std::wstring market(1500, L'市');  // 3000 GBK bytes: longer than any fixed line buffer
    std::string upload;
    ASSERT_EQ(ReadTemplateCsv(WriteGbk("long.csv", L"a,b,c,d,e,f,g,h\n" + market + L",cu,CNY,1,2,3,4,相对\n"), upload),
              TemplateCsvRead::Ok);
    EXPECT_EQ(codepage::GbkToWide(upload), market + L",cu,CNY,1.000000,2.000000,3.000000,4.000000,1");
}

TEST(TemplateName, ComesFromTheFileNameBeforeTheFirstDot)
{
    // The family's prefix goes only if something remains after it, and another family's prefix
    // stays. The flag tells whether a dot ended the name, not whether a prefix was removed; a
    // leading dot does not count, so .csv stays whole.
    const struct {
        const wchar_t* file;
        E_TemplateKind family;
        bool cut;
        const wchar_t* name;
    } cases[] = {
        {L"手续费 ABC.csv", E_TemplateKind::Fee, true, L"ABC"},
        {L"手续费 .csv", E_TemplateKind::Fee, true, L"手续费 "},
        {L"保证金 ABC.csv", E_TemplateKind::Fee, true, L"保证金 ABC"},
        {L"保证金 夜盘.v2.csv", E_TemplateKind::Margin, true, L"夜盘"},
        {L"模板", E_TemplateKind::Fee, false, L"模板"},
        {L".csv", E_TemplateKind::Margin, false, L".csv"},
    };
    for (const auto& c : cases) {
        CString name;
        EXPECT_EQ(TemplateNameFromFile(c.file, c.family, name), c.cut) << c.file;
        EXPECT_EQ(name, c.name);
    }
}

}  // namespace
