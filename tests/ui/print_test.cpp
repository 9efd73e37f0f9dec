// Printing a rich edit's text page by page into a PDF, as the statement page does, and the
// printer errors reported by EndPage.
#include <QFile>
#include <QFileInfo>
#include <QPrinter>

#include "ui.h"
#include "ui_test_support.h"

namespace {

// Drives a multi-line rich edit through the print dialog and a printer DC, with a modal script
// choosing the output path so that no one has to answer. The template is registered during static
// initialisation, before the fixture creates its page from id 9700. Each test sets its script
// before DoModal, and only an accepted dialog leads on to the printer DC. From there the character
// position carries the state: what one FormatRange call returns is where the next page begins.
const DlgTemplate kStatementTemplate = {9700, L"", 300, 200, L"MS Shell Dlg", 9, WS_CHILD, {
    {1100, DlgItemKind::RichEdit, L"", 5, 5, 290, 190, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER},
}};
const bool kRegistered = ui::RegisterDialogTemplate(kStatementTemplate);

struct PrintOutcome {
    int pages = 0;
    int lastEndPage = 0;
    long lastPosition = 0;
};

// The statement page's loop: measure, and print a page only while the position moves on.
PrintOutcome PrintRichEdit(CRichEditCtrl& edit, CPrintDialog& dialog) {
    PrintOutcome out;
    CDC dc;
    dc.Attach(dialog.GetPrinterDC());
    FORMATRANGE fr;
    fr.hdc = fr.hdcTarget = dc.m_hDC;
    // Formatting works in twips, 1440 to the inch. The integer division drops part inches first:
    // 4960 pixels at 600 dpi give 8, so 11520 twips.
    fr.rcPage = CRect(0, 0, (dc.GetDeviceCaps(HORZRES) / dc.GetDeviceCaps(LOGPIXELSX)) * 1440,
                      (dc.GetDeviceCaps(VERTRES) / dc.GetDeviceCaps(LOGPIXELSY)) * 1440);
    fr.rc = fr.rcPage;
    fr.rc.left = fr.rc.top = 144;
    fr.chrg.cpMin = 0;
    fr.chrg.cpMax = -1;
    long length = edit.GetTextLength();
    DOCINFO info;
    info.lpszDocName = L"交易结算单";
    EXPECT_GT(dc.StartDoc(&info), 0);
    // Starts below zero so that a first measurement of 0 still prints: an empty text gives one
    // page.
    long printed = -1;
    do {
        long measured = edit.FormatRange(&fr, FALSE);
        // A measurement no further than the last printed position ends the loop before StartPage,
        // so a position that stands still cannot print pages forever.
        if (measured <= printed) break;
        dc.StartPage();
        printed = edit.FormatRange(&fr, TRUE);
        out.lastEndPage = dc.EndPage();
        ++out.pages;
        fr.chrg.cpMin = printed;
        fr.chrg.cpMax = length;
        if (out.lastEndPage <= 0) break;
    } while (fr.chrg.cpMin < length);
    out.lastPosition = fr.chrg.cpMin;
    // A null range makes the control release the formatting data it cached for this device.
    edit.FormatRange(nullptr, FALSE);
    if (out.lastEndPage > 0) dc.EndDoc();
    else dc.AbortDoc();
    return out;
}

class UiPrint : public testing::Test {
protected:
    void SetUp() override {
        ui::test::InitTestApplication();
        CreateTopLevel(host, 600, 400);
        ASSERT_TRUE(page.Create(9700, &host));
        edit = static_cast<CRichEditCtrl*>(page.GetDlgItem(1100));
        CString text;
        for (int i = 1; i <= 150; ++i) text.AppendFormat(L"%04d  合约 IF2401  成交 %d 手  价格 %.2f\n", i, i % 7 + 1, 3500.0 + i);
        edit->SetWindowText(text);
    }
    RecordingWnd host;
    CDialog page;
    CRichEditCtrl* edit = nullptr;
};

TEST_F(UiPrint, TheTextGoesOutPageByPageIntoThePdfUntilItsEnd) {
    std::string pdf = std::string(qEnvironmentVariable("DESKLOR_TEST_OUTPUT", QStringLiteral("test-output")).toStdString()) +
                      "/print-statement.pdf";
    // A PDF left by an earlier run could otherwise satisfy the size check below.
    QFile::remove(QString::fromStdString(pdf));
    GTestModalScript script;
    script.ExpectPrint().AnswerPath(CString(QString::fromStdString(pdf).toStdWString()));
    CPrintDialog dialog(FALSE);
    ASSERT_EQ(IDOK, dialog.DoModal());
    PrintOutcome out = PrintRichEdit(*edit, dialog);
    EXPECT_GE(out.pages, 2);
    EXPECT_EQ(edit->GetTextLength(), out.lastPosition);
    EXPECT_GT(QFileInfo(QString::fromStdString(pdf)).size(), 1000);
}

TEST_F(UiPrint, AnEndPageErrorStopsThePrint) {
    GTestModalScript script;
    script.ExpectPrint().AnswerPath(L"/tmp/desklor-print-error.pdf");
    CPrintDialog dialog(FALSE);
    ASSERT_EQ(IDOK, dialog.DoModal());
    ui::SetNextEndPageResult(SP_OUTOFDISK);
    PrintOutcome out = PrintRichEdit(*edit, dialog);
    // The page is counted before its result is tested, so the failed one counts.
    EXPECT_EQ(1, out.pages);
    EXPECT_EQ(SP_OUTOFDISK, out.lastEndPage);
}

TEST_F(UiPrint, MeasuringAPageMovesThePositionOnByWholeLines) {
    GTestModalScript script;
    script.ExpectPrint().AnswerPath(L"/tmp/desklor-print-measure.pdf");
    CPrintDialog dialog(FALSE);
    ASSERT_EQ(IDOK, dialog.DoModal());
    CDC dc;
    dc.Attach(dialog.GetPrinterDC());
    FORMATRANGE fr;
    fr.hdc = fr.hdcTarget = dc.m_hDC;
    fr.rc = CRect(144, 144, 1440 * 7, 1440 * 2);  // a short page
    fr.chrg.cpMax = -1;
    long next = edit->FormatRange(&fr, FALSE);
    CString text;
    edit->GetWindowText(text);
    // These two bounds keep next - 1 a valid index and show that the text did not fit on one page.
    ASSERT_GT(next, 0);
    ASSERT_LT(next, text.GetLength());
    EXPECT_EQ(L'\n', text[static_cast<int>(next) - 1]);  // a page ends after a whole line
}

}  // namespace
