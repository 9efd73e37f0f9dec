// The statement page against the loopback server: a day's statement shown as text and as
// CSV, saved byte for byte as the layouts give it (GBK, CR LF), printed into a PDF, the
// period modes, and the batch export from the page with its failing day told.
#include <filesystem>

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>

#include "answer_codes.h"
#include "api/Records.h"
#include "codepage.h"
#include "ctime.h"
#include "file_size_limit.h"
#include "log/ExportFile.h"
#include "real_modal_windows.h"
#include "report_host_standin.h"
#include "reports/Dlg_Report_Bill.h"
#include "reports/Dlg_Report_Export_Bill.h"
#include "reports/core/StatementCsv.h"
#include "reports/core/StatementText.h"
#include "scoped_effective_user.h"

namespace fs = std::filesystem;

namespace {

class StatementPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(console.LogIn());
        host.Join(console.view());
        SelectNode(80030001, 2, L"80030001");
        ASSERT_TRUE(page.Create(CDlg_Report_Bill::IDD, &host));
        page.MoveWindow(0, 0, 1080, 480);
        page.ShowWindow(SW_SHOW);
        host.page = &page;
    }
    void TearDown() override { SetTreeSelectionReader(nullptr); }

    void Await(WPARAM code)
    {
        host.heard.clear();
        ASSERT_TRUE(ui::test::PumpUntil([&] { return host.Heard(code); }, 20000)) << "no answer " << code;
    }

    // Queries the statement of 2026-11-02 and waits for it.
    void QueryDay()
    {
        ui::test::SetPickerTime(page, CDlg_Report_Bill::IDC_DATE_FIRST, CTime(2026, 11, 2, 0, 0, 0));
        ui::test::Click(page, CDlg_Report_Bill::IDC_BTN_QUERY);
        Await(REQ_REPORT_QUERY_FINAL_DATA);
    }

    SettlementStatement Statement()
    {
        auto lock = console.view().LockCache();
        return console.view().m_statement;
    }

    CString Shown()
    {
        CString text;
        page.TextBox().GetWindowText(text);
        return text;
    }

    // What WriteLogTitle stores for `text`: the expected file of a save.
    static std::string Stored(const CString& text)
    {
        const fs::path path = fs::temp_directory_path() / "desklor-statement-expected.txt";
        EXPECT_TRUE(WriteLogTitle(CString(path.wstring()), text));
        std::string bytes = ReadFileBytes(path.string());
        fs::remove(path);
        return bytes;
    }

    LoggedInConsole console;
    HostStandIn host;
    CDlg_Report_Bill page{&host};
};

TEST_F(StatementPageTest, ADaysStatementIsShownAndSavedAsTextAndAsCsv)
{
    QueryDay();
    const auto sent = console.Sent("/report/query_final_data").back();
    EXPECT_EQ(sent.field("id"), "80030001");
    EXPECT_EQ(sent.field("type"), "2");
    EXPECT_FALSE(sent.hasField("account"));
    EXPECT_EQ(sent.field("sType"), "1");
    EXPECT_EQ(sent.field("tradeDay"), "2026-11-02");
    const SettlementStatement statement = Statement();
    ASSERT_FALSE(statement.m_name.empty());
    const CString text = FormatStatementText(false, 0, 0, statement);
    CString shown = Shown();
    shown.Replace(L"\r\n", L"\n");
    EXPECT_EQ(shown, text);
    ui::test::SavePng(page, "reportpages-statement-page");

    const fs::path folder = fs::temp_directory_path() / ("desklor-statement-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    GTestModalScript script;
    script.ExpectSaveFile().AnswerPath(CString((folder / "day.txt").wstring()));
    ui::test::Click(page, CDlg_Report_Bill::IDC_BTN_SAVE);
    const ui::ModalRequest& saveAs = script.Asked().back();
    EXPECT_EQ(saveAs.text, CString(L"80030001_20261102"));
    EXPECT_EQ(saveAs.filter, CString(L"文本文件(*.txt)|*.txt||"));
    EXPECT_EQ(ReadFileBytes((folder / "day.txt").string()), Stored(text));

    // CSV: the box ticked, then the kind changed (by trade) lays the statement out again.
    ui::test::SetChecked(page, CDlg_Report_Bill::IDC_CHECK_CSV, true);
    ui::test::SelectComboItem(page, CDlg_Report_Bill::IDC_COMBO_KIND, 1);
    const CString csv = FormatStatementCsv(false, 1, 0, statement);
    script.ExpectSaveFile().AnswerPath(CString((folder / "day.csv").wstring()));
    ui::test::Click(page, CDlg_Report_Bill::IDC_BTN_SAVE);
    EXPECT_EQ(script.Asked().back().filter, CString(L"CSV文件(*.csv)|*.csv||"));
    EXPECT_EQ(ReadFileBytes((folder / "day.csv").string()), Stored(csv));
    fs::remove_all(folder);
}

TEST_F(StatementPageTest, TheStatementPrintsIntoAPdfAndAPrinterErrorIsTold)
{
    QueryDay();
    const std::string pdf = TestOutputFolder() + "/reportpages-statement.pdf";
    fs::remove(pdf);
    GTestModalScript script;
    script.ExpectPrint().AnswerPath(CString(codepage::Utf8ToWide(pdf)));
    EXPECT_TRUE(page.PrintStatement(L"交易结算单"));
    EXPECT_GT(QFileInfo(QString::fromStdString(pdf)).size(), 1000);

    script.ExpectPrint().AnswerPath(L"/tmp/desklor-statement-error.pdf");
    script.ExpectMessageBox(L"tip", L"The print spooler is out of disk space, free up some disk space and try again.")
        .Answer(IDOK);
    ui::SetNextEndPageResult(SP_OUTOFDISK);
    EXPECT_FALSE(page.PrintStatement(L"交易结算单"));

    script.ExpectPrint().Cancel();
    EXPECT_FALSE(page.PrintStatement(L"交易结算单"));

    // A PDF file that cannot be written (as a printer that cannot be opened) is told in Chinese.
    script.ExpectPrint().AnswerPath(L"/nonexistent-desklor-folder/结算单.pdf");
    script.ExpectMessageBox(L"tip", L"打印失败，请检查打印机能否使用，或所选的 PDF 文件能否写入。\n原因：文件夹不存在。")
        .Answer(IDOK);
    EXPECT_FALSE(page.PrintStatement(L"交易结算单"));
}

// Printing into a PDF file on a disk that fills up midway: the person is told why, the file
// of that name keeps its former content and no part of the new one is left beside it.
TEST_F(StatementPageTest, APdfThatCannotBeWrittenWholeLeavesTheFormerFileAndIsTold)
{
    QueryDay();
    const fs::path folder = fs::temp_directory_path() / ("desklor-statement-pdf-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path pdf = folder / "statement.pdf";
    WriteFileBytes(pdf.string(), "former pdf");
    GTestModalScript script;
    script.ExpectPrint().AnswerPath(CString(pdf.wstring()));
    script.ExpectMessageBox(L"tip", L"打印失败，请检查打印机能否使用，或所选的 PDF 文件能否写入。\n原因：磁盘空间不足。")
        .Answer(IDOK);
    {
        ScopedFileSizeLimit limit(2048);
        ASSERT_TRUE(limit.IsSet());
        EXPECT_FALSE(page.PrintStatement(L"交易结算单"));
    }
    EXPECT_EQ(ReadFileBytes(pdf.string()), "former pdf");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    // Written whole, it takes the former file's place.
    script.ExpectPrint().AnswerPath(CString(pdf.wstring()));
    EXPECT_TRUE(page.PrintStatement(L"交易结算单"));
    EXPECT_EQ(ReadFileBytes(pdf.string()).substr(0, 5), "%PDF-");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    fs::remove_all(folder);
}

// On a desk without a printer, 打印 opens Qt's print dialog, which offers printing into a PDF
// file, in Chinese; the statement goes into the file chosen there.
TEST_F(StatementPageTest, WithoutAPrinterThePrintDialogPrintsIntoAPdfFile)
{
    QueryDay();
    const QString pdf = QString::fromStdString(TestOutputFolder()) + QStringLiteral("/reportpages-print-dialog.pdf");
    QFile::remove(pdf);
    ui::test::ProductionModalWindows production;
    QStringList printers;
    ui::test::WhenShown<QPrintDialog>([&](QPrintDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("打印"));
        auto* list = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
        auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_TRUE(list && file);
        for (int i = 0; i < list->count(); ++i)
            printers << list->itemText(i);
        list->setCurrentIndex(printers.indexOf(QStringLiteral("打印到文件(PDF)")));
        file->setText(pdf);
        ui::test::SavePng(&dialog, "reportpages-print-dialog");
        dialog.accept();
    });
    ui::test::Click(page, CDlg_Report_Bill::IDC_BTN_PRINT);
    EXPECT_TRUE(printers.contains(QStringLiteral("打印到文件(PDF)"))) << printers.join(QLatin1Char(',')).toStdString();
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
}

TEST_F(StatementPageTest, PeriodModesShowTheirControlsAndSendTheirDates)
{
    ui::test::SelectComboItem(page, CDlg_Report_Bill::IDC_COMBO_MODE, 1);
    ui::test::SelectComboItem(page, CDlg_Report_Bill::IDC_COMBO_MODE, 0);
    ui::test::SelectComboItem(page, CDlg_Report_Bill::IDC_COMBO_MODE, 1);
    auto* months = static_cast<CComboBox*>(page.GetDlgItem(CDlg_Report_Bill::IDC_COMBO_MONTH));
    EXPECT_TRUE(months->IsWindowVisible());
    EXPECT_FALSE(page.GetDlgItem(CDlg_Report_Bill::IDC_DATE_FIRST)->IsWindowVisible());
    ASSERT_EQ(months->GetCount(), 12);
    CString first;
    months->GetLBText(0, first);
    EXPECT_EQ(first, CTime::GetCurrentTime().Format(L"%Y%m"));
    EXPECT_EQ(months->GetCurSel(), 0);
    ui::test::Click(page, CDlg_Report_Bill::IDC_BTN_QUERY);
    Await(REQ_REPORT_QUERY_FINAL_DATA);
    auto sent = console.Sent("/report/query_final_data").back();
    EXPECT_EQ(sent.field("sType"), "2");
    EXPECT_EQ(sent.field("tradeDay"), ui::test::Utf8(first));
    EXPECT_EQ(sent.field("startDate"), "");
    // The month is a period the server takes (it may hold no trade day, which is not a fault of the query).
    EXPECT_NE(sent.answerCode, testserver::kCodeBadFields) << ui::test::Utf8(Shown());

    ui::test::SelectComboItem(page, CDlg_Report_Bill::IDC_COMBO_MODE, 2);
    EXPECT_TRUE(page.GetDlgItem(CDlg_Report_Bill::IDC_DATE_LAST)->IsWindowVisible());
    ui::test::SetPickerTime(page, CDlg_Report_Bill::IDC_DATE_FIRST, CTime(2026, 11, 2, 0, 0, 0));
    ui::test::SetPickerTime(page, CDlg_Report_Bill::IDC_DATE_LAST, CTime(2026, 11, 6, 0, 0, 0));
    ui::test::Click(page, CDlg_Report_Bill::IDC_BTN_QUERY);
    Await(REQ_REPORT_QUERY_FINAL_DATA);
    sent = console.Sent("/report/query_final_data").back();
    EXPECT_EQ(sent.field("sType"), "3");
    EXPECT_EQ(sent.field("tradeDay"), "");
    EXPECT_EQ(sent.field("startDate"), "2026-11-02");
    EXPECT_EQ(sent.field("endDate"), "2026-11-06");
    EXPECT_NE(Shown().Find(L"日期范围："), -1);
}

// A refused query is told in the text box with the server's message, which replaces the
// statement shown before.
TEST_F(StatementPageTest, AnAnswerWithAnErrorIsToldInTheBox)
{
    QueryDay();
    ASSERT_FALSE(Shown().IsEmpty());
    SelectNode(999, 1);
    QueryDay();
    EXPECT_EQ(Shown(), CString(L"组不存在"));
}

// The batch export from the page: the button waits for the end, and the end tells the day
// whose statement the server refused instead of reporting success.
TEST_F(StatementPageTest, BatchExportEndsWithTheFailedDayToldAndTheButtonBack)
{
    SelectNode(3, 1);
    CWnd* button = page.GetDlgItem(CDlg_Report_Bill::IDC_BTN_BATCH);
    GTestModalScript script;
    script.ExpectDialog(CDlg_Report_Export_Bill::IDD).Run([&](CDialog& dlg) {
        EXPECT_FALSE(button->IsWindowEnabled());
        ui::test::Click(dlg, IDCANCEL);
    });
    ui::test::Click(page, CDlg_Report_Bill::IDC_BTN_BATCH);
    EXPECT_TRUE(button->IsWindowEnabled()) << "a cancelled dialog gives the button back";

    const fs::path folder = fs::temp_directory_path() / ("desklor-statement-batch-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    script.ExpectDialog(CDlg_Report_Export_Bill::IDD).Run([&](CDialog& dlg) {
        ui::test::SetPickerTime(dlg, CDlg_Report_Export_Bill::IDC_DATE_FIRST, CTime(2026, 11, 2, 0, 0, 0));
        ui::test::SetPickerTime(dlg, CDlg_Report_Export_Bill::IDC_DATE_LAST, CTime(2026, 11, 6, 0, 0, 0));
        script.ExpectFolder().AnswerPath(CString(folder.wstring()));
        ui::test::Click(dlg, CDlg_Report_Export_Bill::IDC_BTN_BROWSE);
        ui::test::Click(dlg, IDOK);
    });
    ui::test::Click(page, CDlg_Report_Bill::IDC_BTN_BATCH);
    script.ExpectMessageBox(L"提示", L"批量导出结束，但未全部导出：\n1 个交易日的结算单未能取得。").Answer(IDOK);
    EXPECT_FALSE(button->IsWindowEnabled()) << "the button waits for the end of the run";
    Await(REQ_REPORT_QUERY_FINAL_DATA_EXPORT);
    EXPECT_TRUE(button->IsWindowEnabled());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 4);
    fs::remove_all(folder);
}

// A folder the console may not write in is refused in the batch dialog, with its reason,
// before the trade days are asked for; the dialog stays for another choice.
TEST_F(StatementPageTest, BatchExportIntoAFolderThatTakesNoFileIsRefusedBeforeAnythingIsAsked)
{
    SelectNode(3, 1);
    const fs::path folder = fs::temp_directory_path() / ("desklor-statement-locked-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms(0555));
    GTestModalScript script;
    script.ExpectDialog(CDlg_Report_Export_Bill::IDD).Run([&](CDialog& dlg) {
        ui::test::Click(dlg, CDlg_Report_Export_Bill::IDC_BTN_BROWSE);
        {
            ScopedEffectiveUser user(UnprivilegedUser());
            ASSERT_TRUE(user.IsSet());
            ui::test::Click(dlg, IDOK);
        }
        EXPECT_TRUE(dlg.IsWindowVisible()) << "the dialog stays for another choice";
        ui::test::Click(dlg, IDCANCEL);
    });
    script.ExpectFolder().AnswerPath(CString(folder.wstring()));
    script.ExpectMessageBox(L"提示", L"无法在所选的文件夹中写入文件，请另选：\n" + CString(folder.wstring()) + L"\n原因：没有写入权限。")
        .Answer(IDOK);
    ui::test::Click(page, CDlg_Report_Bill::IDC_BTN_BATCH);
    EXPECT_EQ(script.Pending(), 0u);
    ui::test::PumpUntil([] { return false; }, 200);  // a request sent would reach the server meanwhile
    EXPECT_TRUE(console.Sent("/report/query_trade_days").empty());
    EXPECT_TRUE(page.GetDlgItem(CDlg_Report_Bill::IDC_BTN_BATCH)->IsWindowEnabled());
    fs::remove_all(folder);
}

TEST_F(StatementPageTest, BatchEndTextsForEachOutcome)
{
    const struct {
        BatchExportEnd end;
        const wchar_t* text;
    } cases[] = {
        {{}, L"批量导出完成."},
        {{0, 2, false}, L"批量导出结束，但未全部导出：\n2 个交易日的文件未能写入。"},
        {{0, 2, false, WriteFailure::DiskFull}, L"批量导出结束，但未全部导出：\n2 个交易日的文件未能写入。\n原因：磁盘空间不足。"},
        {{1, 1, false, WriteFailure::NameTooLong},
         L"批量导出结束，但未全部导出：\n1 个交易日的结算单未能取得。\n1 个交易日的文件未能写入。\n原因：文件名过长。"},
        {{0, 0, true}, L"批量导出失败：未能取得交易日。"},
    };
    for (const auto& c : cases) {
        GTestModalScript script;
        script.ExpectMessageBox(L"提示", c.text).Answer(IDOK);
        page.EnableBatchExportButton(false);
        page.SendMessage(WM_COMMAND, REQ_REPORT_QUERY_FINAL_DATA_EXPORT, c.end.ToLParam());
        EXPECT_TRUE(page.GetDlgItem(CDlg_Report_Bill::IDC_BTN_BATCH)->IsWindowEnabled());
    }
}

}  // namespace
