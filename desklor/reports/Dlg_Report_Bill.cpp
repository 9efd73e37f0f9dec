/*
 * Queries a settlement statement for the selected tree node, shows it as text or CSV, and saves,
 * prints or batch-exports it. QueryStatement reads the controls and sends a request; the answer
 * returns through OnCommand to TakeStatement, which keeps a copy in m_shownStatement for
 * ShowStatement to format. Because that copy stays on the page, a change of kind redraws without a
 * new request. Saving and printing work from the contents of the text box, not from the copy.
 * Batch export runs through its own dialog and reports its end through OnCommand too.
 */
#include "Dlg_Report_Bill.h"

#include <memory>

#include "Dlg_Report_Export_Bill.h"
#include "ReportControls.h"
#include "ReportHost.h"
#include "api/ViewData.h"
#include "ctime.h"
#include "log/ExportFile.h"
#include "reports/core/StatementCsv.h"
#include "reports/core/StatementText.h"
#include "shell/DesklorApp.h"
#include "shell/TopView.h"
#include "ui.h"
#include "w32crt.h"

namespace {

using D = CDlg_Report_Bill;

// The first date picker and the month combo occupy the same rectangle, so only one of them may be
// visible at a time. The hidden flags match day mode, and OnModeChange swaps the controls later.
const DlgTemplate kBillTemplate = {D::IDD, L"", 519, 201, L"MS Shell Dlg", 9, WS_CHILD, {
    {IDC_STATIC, DlgItemKind::Label, L"客户号：", 5, 12, 32, 8},
    {D::IDC_EDIT_CLIENT, DlgItemKind::Edit, L"", 38, 10, 56, 14, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {D::IDC_COMBO_KIND, DlgItemKind::ComboBox, L"", 100, 10, 44, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {D::IDC_COMBO_MODE, DlgItemKind::ComboBox, L"", 150, 10, 54, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {D::IDC_DATE_FIRST, DlgItemKind::DateTime, L"", 210, 10, 66, 14, DTS_SHORTDATEFORMAT | WS_TABSTOP},
    {D::IDC_DATE_LAST, DlgItemKind::DateTime, L"", 280, 10, 66, 14, DTS_SHORTDATEFORMAT | WS_TABSTOP | DLG_ITEM_HIDDEN},
    {D::IDC_COMBO_MONTH, DlgItemKind::ComboBox, L"", 210, 10, 66, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | DLG_ITEM_HIDDEN},
    {D::IDC_CHECK_CSV, DlgItemKind::CheckBox, L"CSV格式", 352, 12, 44, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {D::IDC_BTN_QUERY, DlgItemKind::PushButton, L"查询", 400, 10, 28, 14, WS_TABSTOP},
    {D::IDC_BTN_SAVE, DlgItemKind::PushButton, L"另存为", 430, 10, 28, 14, WS_TABSTOP},
    {D::IDC_BTN_PRINT, DlgItemKind::PushButton, L"打印", 460, 10, 28, 14, WS_TABSTOP},
    {D::IDC_BTN_BATCH, DlgItemKind::PushButton, L"批量导出", 490, 10, 28, 14, WS_TABSTOP},
    {D::IDC_RICHEDIT, DlgItemKind::RichEdit, L"", 0, 30, 519, 171, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER},
}};
const bool kBillRegistered = ui::RegisterDialogTemplate(kBillTemplate);

// The band above the text box that holds the query controls.
constexpr int kQueryBandHeight = 50;
// The statement is queried and laid out by period: one day, one month, a date range.
enum { MODE_DAY = 0, MODE_MONTH = 1, MODE_RANGE = 2 };
constexpr int kMonthsListed = 12;
constexpr const wchar_t* kQueryDateFormat = L"%Y-%m-%d";

// The printer's messages for the end-of-page results that stop a print.
struct PrintFailure {
    int result;
    const wchar_t* message;  // null: aborted without a message
};
// EndPage results are looked up here after the page loop. The two abort codes carry no message, so
// those prints end silently.
const PrintFailure kPrintFailures[] = {
    {SP_OUTOFMEMORY, L"Your computer is out of memory, shut down some applications and/or some windows and try again."},
    {SP_OUTOFDISK, L"The print spooler is out of disk space, free up some disk space and try again."},
    {SP_ERROR, L"There was a general printing error, please check printer is working properly, connected, on line etc."},
    {SP_APPABORT, nullptr},
    {SP_USERABORT, nullptr},
};
// A printer or PDF file that cannot be opened, or a document that did not go out whole.
constexpr const wchar_t* kPrintFailedText = L"打印失败，请检查打印机能否使用，或所选的 PDF 文件能否写入。";

// Text with its line ends as "\n" only, so the file writer stores each one as CR LF once.
CString WithNewlines(CString text)
{
    // The pair must be replaced before the lone CR: the other way round, "a\r\nb" would become
    // "a\n\nb" and gain an empty line.
    text.Replace(L"\r\n", L"\n");
    text.Replace(L'\r', L'\n');
    return text;
}

CString BatchEndText(const BatchExportEnd& end)
{
    // Without the trade days there are no day counts worth reporting, so this case is tested
    // first.
    if (end.tradeDaysFailed)
        return L"批量导出失败：未能取得交易日。";
    if (end.failedDays == 0 && end.unwrittenDays == 0)
        return L"批量导出完成.";
    // With failedDays 2 and unwrittenDays 1 the message has this heading, a line for the 2 days
    // and a line for the 1 day. The write-failure reason is added only when a file could not be
    // written.
    CString text = L"批量导出结束，但未全部导出：";
    if (end.failedDays > 0)
        text.AppendFormat(L"\n%d 个交易日的结算单未能取得。", end.failedDays);
    if (end.unwrittenDays > 0) {
        text.AppendFormat(L"\n%d 个交易日的文件未能写入。", end.unwrittenDays);
        text = WithWriteFailureReason(text, end.writeFailure);
    }
    return text;
}

}  // namespace

CDlg_Report_Bill::CDlg_Report_Bill(CWnd* parent) : CDlgCurPageNumber(IDD, parent)
{
    OnControl(CBN_SELCHANGE, IDC_COMBO_MODE, [this] { OnModeChange(); });
    OnControl(CBN_SELCHANGE, IDC_COMBO_KIND, [this] { OnKindChange(); });
    OnCommandId(IDC_BTN_QUERY, [this] { QueryStatement(); });
    OnCommandId(IDC_BTN_SAVE, [this] { SaveStatement(); });
    OnCommandId(IDC_BTN_PRINT, [this] { OnPrint(); });
    OnCommandId(IDC_BTN_BATCH, [this] { OnBatchExport(); });
}

BOOL CDlg_Report_Bill::OnInitDialog()
{
    // The base call comes first because it leads to DoDataExchange, which binds m_text; the font
    // can be set only after that.
    CDlgCurPageNumber::OnInitDialog();
    m_pViewData = TheViewData();
    // The entry's index is handed to the formatters as byTrade: 0 for the first entry, 1 for the
    // second.
    FillComboEntries(*this, IDC_COMBO_KIND, {L"盯市", L"逐笔"});
    // The order must follow MODE_DAY, MODE_MONTH and MODE_RANGE, since the selected index is
    // compared with those values directly.
    FillComboEntries(*this, IDC_COMBO_MODE, {L"日结单", L"月结单", L"日期范围"});
    // The layouts align their columns for a fixed-pitch face with double-width Chinese.
    m_textFont.CreatePointFont(90, L"新宋体");
    m_text.SetFont(&m_textFont);
    return TRUE;
}

void CDlg_Report_Bill::DoDataExchange(CDataExchange* pDX)
{
    CDlgCurPageNumber::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RICHEDIT, m_text);
}

void CDlg_Report_Bill::OnSize(UINT type, int cx, int cy)
{
    CDlgCurPageNumber::OnSize(type, cx, cy);
    FillBelowBand(m_text, kQueryBandHeight, cx, cy);
}

void CDlg_Report_Bill::OnModeChange()
{
    const int mode = ComboOf(*this, IDC_COMBO_MODE)->GetCurSel();
    // GetCurSel gives -1 when nothing is selected; the controls then stay as they are.
    if (mode < MODE_DAY || mode > MODE_RANGE)
        return;
    GetDlgItem(IDC_DATE_FIRST)->ShowWindow(mode == MODE_MONTH ? SW_HIDE : SW_SHOW);
    GetDlgItem(IDC_DATE_LAST)->ShowWindow(mode == MODE_RANGE ? SW_SHOW : SW_HIDE);
    CComboBox* months = ComboOf(*this, IDC_COMBO_MONTH);
    months->ShowWindow(mode == MODE_MONTH ? SW_SHOW : SW_HIDE);
    if (mode != MODE_MONTH)
        return;
    // The list is rebuilt from the current date on each switch to month mode, so an earlier choice
    // is dropped and the current month is selected.
    months->ResetContent();
    const CTime now = CTime::GetCurrentTime();
    int year = now.GetYear();
    int month = now.GetMonth();
    for (int i = 0; i < kMonthsListed; ++i) {
        CString text;
        text.Format(L"%04d%02d", year, month);
        months->AddString(text);
        // Stepping back from January moves to December of the year before: starting in March 2024
        // the entries run 202403, 202402, 202401, 202312 and so on down to 202304.
        if (--month == 0) {
            month = 12;
            --year;
        }
    }
    months->SetCurSel(0);
}

void CDlg_Report_Bill::OnKindChange()
{
    ShowStatement();
}

// Enter in a dialog arrives as OK. Here it starts a query, and the base handler is not called.
void CDlg_Report_Bill::OnOK()
{
    QueryStatement();
}

int CDlg_Report_Bill::ReadClientNumber() const
{
    CString text;
    GetDlgItemText(IDC_EDIT_CLIENT, text);
    // An empty box or text that is not a number gives 0.
    return _wtoi(text.GetString());
}

void CDlg_Report_Bill::QueryStatement()
{
    if (!m_pViewData || !HasPageHost())
        return;
    const int client = ReadClientNumber();
    const TreeSelection node = SelectedTreeNode();
    // The old copy goes before the new request is sent, so a change of kind during the wait finds
    // nothing to draw and cannot bring the previous statement back.
    m_shownStatement.reset();
    if (node.type == 0) {
        // Dropping the awaited request keeps a late answer from overwriting the "no node" text.
        Awaited().Forget(REQ_REPORT_QUERY_FINAL_DATA);
        m_text.SetWindowText(NoNodeText());
        return;
    }
    const int mode = ComboOf(*this, IDC_COMBO_MODE)->GetCurSel();
    // Only the strings belonging to the mode are filled: tradeDay holds a day such as 2024-03-01
    // or a month such as 202403, while a range uses startDate and endDate. The others are sent
    // empty.
    CString tradeDay, startDate, endDate;
    if (mode == MODE_DAY) {
        tradeDay = PickerDateText(*this, IDC_DATE_FIRST, kQueryDateFormat);
    } else if (mode == MODE_MONTH) {
        CComboBox* months = ComboOf(*this, IDC_COMBO_MONTH);
        if (months->GetCurSel() >= 0)
            months->GetLBText(months->GetCurSel(), tradeDay);
    } else if (mode == MODE_RANGE) {
        startDate = PickerDateText(*this, IDC_DATE_FIRST, kQueryDateFormat);
        endDate = PickerDateText(*this, IDC_DATE_LAST, kQueryDateFormat);
    }
    // Nothing of the statement shown stays under the new query: the box says it is loading.
    m_text.SetWindowText(LoadingText());
    // The request counts modes from 1, so day, month and range go out as 1, 2 and 3.
    AwaitAnswer(m_pViewData->RequestQueryFinalData(node.id, node.type, client, mode + 1, tradeDay, startDate, endDate));
}

void CDlg_Report_Bill::OnShownInFront()
{
    // A statement still awaited when the page comes to the front is asked for again, using what
    // the controls hold at that moment.
    if (Awaited().Awaits(REQ_REPORT_QUERY_FINAL_DATA))
        QueryStatement();
}

BOOL CDlg_Report_Bill::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (wParam == WPARAM(REQ_REPORT_QUERY_FINAL_DATA)) {
        TakeStatement(lParam);
        return TRUE;
    }
    if (wParam == ID_NOTIFY_TREE_SELECT) {
        CString text;
        // An lParam of -1 leaves the client box empty. The box must be set before QueryStatement,
        // which reads the client number back from it.
        if (lParam != -1)
            text.Format(L"%d", static_cast<int>(lParam));
        SetDlgItemText(IDC_EDIT_CLIENT, text);
        QueryStatement();
        return TRUE;
    }
    if (wParam == WPARAM(REQ_REPORT_QUERY_FINAL_DATA_EXPORT)) {
        OnBatchExportEnd(lParam);
        return TRUE;
    }
    return CDlgCurPageNumber::OnCommand(wParam, lParam);
}

// Only the statement of the page's latest query (a node left meanwhile is passed over), copied
// under the lock that checks it is that answer's. A failure is told in the box;
// a statement that a later answer replaced before it was taken is asked again.
void CDlg_Report_Bill::TakeStatement(LPARAM lParam)
{
    // The page owns the result passed in lParam; holding it here frees it on every return below.
    std::unique_ptr<RequestResult> result(reinterpret_cast<RequestResult*>(lParam));
    if (!m_pViewData)
        return;
    auto taken = Awaited().TakeCopy(*m_pViewData, REQ_REPORT_QUERY_FINAL_DATA, m_pViewData->m_statement,
                                    [](const SettlementStatement& statement) { return statement; });
    // No ticket means the answer is not the one this page awaits, so the box is left untouched,
    // even if that answer was a failure.
    if (!taken.ticket)
        return;
    // The statement box itself says why (as it always has): no box pops up over the page for a
    // day that has no statement.
    if (const std::optional<CString> failure = FailureText(result.get())) {
        m_text.SetWindowText(*failure);
        return;
    }
    if (taken.Replaced()) {
        QueryStatement();
        return;
    }
    m_shownStatement = std::move(taken.copy);
    ShowStatement();
}

void CDlg_Report_Bill::ShowStatement()
{
    if (!m_shownStatement)
        return;
    const SettlementStatement& statement = *m_shownStatement;
    // Client number 0 marks a statement for a group rather than a single client.
    const bool isGroup = statement.m_clientNum == 0;
    const int byTrade = ComboOf(*this, IDC_COMBO_KIND)->GetCurSel();
    const int multiDay = ComboOf(*this, IDC_COMBO_MODE)->GetCurSel();
    m_text.SetWindowText(IsDlgButtonChecked(IDC_CHECK_CSV) == BST_CHECKED
                             ? FormatStatementCsv(isGroup, byTrade, multiDay, statement)
                             : FormatStatementText(isGroup, byTrade, multiDay, statement));
}

void CDlg_Report_Bill::SaveStatement()
{
    if (!HasPageHost())
        return;
    CString name;
    const TreeSelection node = SelectedTreeNode();
    if (node.selected)
        name = node.text + L"_";
    // Visibility stands in for the mode: a range gives a name like node_20240301_20240331, a day
    // only the first date, and a month no date at all because both pickers are hidden.
    if (GetDlgItem(IDC_DATE_FIRST)->IsWindowVisible())
        name += PickerDateText(*this, IDC_DATE_FIRST, L"%Y%m%d");
    if (GetDlgItem(IDC_DATE_LAST)->IsWindowVisible())
        name += PickerDateText(*this, IDC_DATE_LAST, L"_%Y%m%d");
    const bool csv = IsDlgButtonChecked(IDC_CHECK_CSV) == BST_CHECKED;
    // OFN_NOCHANGEDIR keeps the dialog from moving the process's current directory to the chosen
    // folder.
    CFileDialog dialog(FALSE, csv ? L"csv" : L"txt", name, OFN_NOCHANGEDIR,
                       csv ? L"CSV文件(*.csv)|*.csv||" : L"文本文件(*.txt)|*.txt||", this);
    if (dialog.DoModal() != IDOK)
        return;
    CString text;
    m_text.GetWindowText(text);
    // The text box gives its lines back with CR LF; each becomes one CR LF in the file, so
    // a CSV statement keeps one line per record.
    const CString path = dialog.GetPathName();
    if (!WriteLogTitle(path, WithNewlines(text)))
        MessageBox(WithWriteFailureReason(L"文件未能写入：\n" + path), L"提示", MB_OK | MB_ICONERROR);
}

void CDlg_Report_Bill::OnPrint()
{
    PrintStatement(L"交易结算单");
}

bool CDlg_Report_Bill::PrintStatement(const CString& documentName)
{
    CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION, this);
    if (dialog.DoModal() != IDOK)
        return false;
    CDC dc;
    if (!dc.Attach(dialog.GetPrinterDC()))
        return false;
    FORMATRANGE range;
    range.hdc = range.hdcTarget = dc.m_hDC;
    // The rich edit control expects its rectangles in twips, 1440 to the inch, so the device size
    // in pixels is converted through the pixels per inch.
    range.rcPage = CRect(0, 0, dc.GetDeviceCaps(HORZRES) / dc.GetDeviceCaps(LOGPIXELSX) * 1440,
                         dc.GetDeviceCaps(VERTRES) / dc.GetDeviceCaps(LOGPIXELSY) * 1440);
    range.rc = range.rcPage;
    // 144 twips leave a tenth of an inch at the left and top.
    range.rc.left = range.rc.top = 144;
    range.chrg.cpMin = 0;
    range.chrg.cpMax = -1;
    const long length = m_text.GetTextLength();
    DOCINFO info;
    info.lpszDocName = documentName.GetString();
    const auto printFailed = [this] {
        MessageBox(WithWriteFailureReason(kPrintFailedText), L"tip", MB_OK | MB_ICONEXCLAMATION);
        return false;
    };
    if (dc.StartDoc(&info) <= 0)
        return printFailed();
    // Starting at -1 lets the first page through even if measuring returns 0.
    long printed = -1;
    int pageEnd = 1;
    do {
        // This call only measures. If the next page would not get beyond the text already printed,
        // the loop ends here instead of repeating the same position forever.
        if (m_text.FormatRange(&range, FALSE) <= printed)
            break;
        dc.StartPage();
        printed = m_text.FormatRange(&range, TRUE);
        pageEnd = dc.EndPage();
        // FormatRange returned the index of the first character that did not fit, which is where
        // the next page starts.
        range.chrg.cpMin = printed;
        range.chrg.cpMax = length;
        if (pageEnd <= 0)
            break;
    } while (range.chrg.cpMin < length);
    // A null range makes the control release the formatting data it cached for the printer; it
    // must follow the last page.
    m_text.FormatRange(nullptr, FALSE);
    for (const PrintFailure& failure : kPrintFailures) {
        if (failure.result != pageEnd)
            continue;
        // A page that failed with a listed code discards the whole document, so EndDoc is not
        // reached.
        dc.AbortDoc();
        if (failure.message)
            MessageBox(failure.message, L"tip", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // printFailed returns false, so the result is true only when EndDoc succeeds; otherwise the
    // message is shown first.
    return dc.EndDoc() > 0 || printFailed();
}

void CDlg_Report_Bill::OnBatchExport()
{
    if (!m_pViewData || !HasPageHost())
        return;
    // The button is disabled before the dialog opens. Cancelling enables it again at once, while
    // after OK it stays disabled until OnBatchExportEnd runs, so this page starts one export at a
    // time.
    EnableBatchExportButton(false);
    const TreeSelection node = SelectedTreeNode();
    CDlg_Report_Export_Bill dialog(node.id, node.type, ReadClientNumber(), this);
    if (dialog.DoModal() != IDOK)
        EnableBatchExportButton(true);
}

void CDlg_Report_Bill::EnableBatchExportButton(bool enable)
{
    GetDlgItem(IDC_BTN_BATCH)->EnableWindow(enable ? TRUE : FALSE);
}

void CDlg_Report_Bill::OnBatchExportEnd(LPARAM lParam)
{
    EnableBatchExportButton(true);
    const BatchExportEnd end = BatchExportEnd::FromLParam(lParam);
    // A value of 0 means every day was exported; anything else adds the warning icon to the
    // message.
    const bool complete = lParam == 0;
    MessageBox(BatchEndText(end), L"提示", complete ? MB_OK : MB_OK | MB_ICONEXCLAMATION);
}
