#include "ReportPage.h"

#include <utility>

#include "Dlg_Report_Export.h"
#include "ReportControls.h"
#include "ReportHost.h"
#include "api/ViewData.h"
#include "codepage.h"
#include "shell/DesklorApp.h"
#include "shell/TopView.h"
#include "shell/NotifyTarget.h"
#include "ui.h"
#include "w32crt.h"

namespace {

// The band above the list that holds the query controls.
constexpr int kQueryBandHeight = 50;

}  // namespace

CReportPage::CReportPage(const ReportPageSpec& spec, CWnd* parent) : CDlgCurPageNumber(spec.templateId, parent), m_spec(spec)
{
    OnCommandId(IDC_BTN_QUERY, [this] { SendQuery(); });
    OnCommandId(IDC_BTN_SECOND, [this] { OnSecondButton(); });
}

CReportPage::~CReportPage()
{
    // The window is normally destroyed first; a page object that never had one, or outlives
    // it, still never leaves a writer running.
    CancelExportWriter();
}

void CReportPage::OnDestroy()
{
    CancelExportWriter();
    CDlgCurPageNumber::OnDestroy();
}

BOOL CReportPage::OnInitDialog()
{
    CDlgCurPageNumber::OnInitDialog();
    m_pViewData = TheViewData();
    InsertColumns();
    return TRUE;
}

void CReportPage::DoDataExchange(CDataExchange* pDX)
{
    CDlgCurPageNumber::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_list);
}

void CReportPage::InsertColumns()
{
    while (m_list.GetColumnCount() > 0)
        m_list.DeleteColumn(0);
    const ReportColumns& columns = m_spec.columns();
    for (size_t i = 0; i < columns.size(); ++i)
        m_list.InsertColumn(static_cast<int>(i), columns[i].title, LVCFMT_LEFT, columns[i].width);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
}

BOOL CReportPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (wParam == WPARAM(m_spec.listCode)) {
        FillList(lParam);
        return TRUE;
    }
    if (m_spec.exportCode != 0 && wParam == WPARAM(m_spec.exportCode)) {
        WriteExport(lParam);
        return TRUE;
    }
    if (wParam == ID_EXPORT_PROGRESS) {
        ShowExportProgress(static_cast<size_t>(lParam));
        return TRUE;
    }
    if (wParam == ID_EXPORT_WRITTEN) {
        JoinExportWriter();
        ReportExportWritten(lParam != 0, m_writerState->failure, GetSafeHwnd());
        return TRUE;
    }
    if (wParam == WPARAM(ID_NOTIFY_TREE_SELECT)) {
        OnTreeSelect(lParam);
        return TRUE;
    }
    if (OnPageCommand(wParam, lParam))
        return TRUE;
    return CDlgCurPageNumber::OnCommand(wParam, lParam);
}

void CReportPage::OnOK()
{
    SendQuery();
}

void CReportPage::SendQuery()
{
    m_nodeAsked = ReadScope();
    if (m_nodeAsked.type == 0) {
        // Every report is of a node of the tree: without one the server could only refuse.
        Awaited().Forget(m_spec.listCode);
        m_list.DeleteAllItems();
        m_list.SetEmptyText(NoNodeText());
        return;
    }
    AwaitAnswer(QueryList(), &m_list);
}

void CReportPage::OnShownInFront()
{
    const TreeSelection node = SelectedTreeNode();
    const bool askedAbout = m_nodeAsked.type != 0;
    if (!askedAbout || !node.selected || node.type == 0)
        return;
    if (node.id != m_nodeAsked.id || node.type != m_nodeAsked.type)
        AskAbout(node);
}

// The navigation tells a page a group as -1, another node by its number.
void CReportPage::AskAbout(const TreeSelection& node)
{
    OnTreeSelect(node.type == 1 ? LPARAM(-1) : LPARAM(node.id));
}

void CReportPage::GotoPage(int nPage)
{
    if (nPage != -1)
        m_nCurPage = nPage;
    SendQuery();
}

void CReportPage::OnSize(UINT type, int cx, int cy)
{
    CDlgCurPageNumber::OnSize(type, cx, cy);
    FillBelowBand(m_list, kQueryBandHeight, cx, cy);
}

void CReportPage::OnContextMenu(CWnd*, CPoint) {}

CReportPage::QueryScope CReportPage::ReadScope() const
{
    QueryScope scope;
    if (GetDlgItem(IDC_EDIT_ACCOUNT)) {
        CString account;
        GetDlgItemText(IDC_EDIT_ACCOUNT, account);
        scope.account = _wtoi(account.GetString());
    }
    const TreeSelection node = SelectedTreeNode();
    if (node.selected) {
        scope.id = node.id;
        scope.type = node.type;
    }
    return scope;
}

CString CReportPage::PickerDate(int id) const
{
    return PickerDateText(*this, id, L"%Y/%m/%d");
}

void CReportPage::OnTreeSelect(LPARAM node)
{
    CString text;
    if (node != -1)
        text.Format(L"%d", static_cast<int>(node));
    SetDlgItemText(IDC_EDIT_ACCOUNT, text);
    SendQuery();
}

// The answer of the page's query: a RequestResult, except on the positions page, whose
// notification (lParam 0) comes whatever the outcome (the page host tells a failure, which
// emptied the cache). Only the answer to the page's latest query fills the list (another
// node, another day asked since is passed over), so the list never shows rows of a node no
// longer selected, and a query left unanswered blocks nothing once another is asked. A failed
// answer is told and leaves the list empty; one that a later answer of the code replaced in
// the cache before it was taken is asked again.
void CReportPage::FillList(LPARAM lParam)
{
    std::unique_ptr<RequestResult> result(reinterpret_cast<RequestResult*>(lParam));
    SessionData* session = m_pViewData ? m_pViewData->m_pSession.get() : nullptr;
    if (!session)
        return;
    const auto taken = Awaited().TakeOwn(
        m_spec.listCode, result ? FailureText(result.get()) : std::nullopt, *m_pViewData, session->*m_spec.list,
        [&](const Json::Value& list) { return ReportRows{list, session->*m_spec.total}; },
        [this](const RequestTicket&) { SendQuery(); });
    if (taken)
        ShowRows(*taken.copy);
}

void CReportPage::ShowRows(const ReportRows& rows)
{
    const ReportColumns& columns = m_spec.columns();
    m_list.SetRedraw(FALSE);
    m_list.DeleteAllItems();
    int index = 0;
    for (const Json::Value& row : jsonread::Elements(rows.list)) {
        m_list.InsertItem(index, L"");
        for (size_t c = 0; c < columns.size(); ++c)
            m_list.SetItemText(index, static_cast<int>(c), FormatReportCell(row, columns[c]));
        if (m_spec.itemDataKey)
            m_list.SetItemData(index, static_cast<DWORD_PTR>(jsonread::IntOr(row, m_spec.itemDataKey)));
        ++index;
    }
    m_nTotalCount = rows.total;
    m_list.SetRedraw(TRUE);
    RefreshHostPageLabel();
}

void CReportPage::OnSecondButton()
{
    ExportToCsv();
}

void CReportPage::ExportToCsv()
{
    if (m_exporting) {
        // One export a page at a time: a second one would share the first one's file and
        // answer, and neither file could be trusted.
        MessageBox(L"上一次导出尚未完成，请稍候再导出。", L"提示", MB_OK);
        return;
    }
    if (ReadScope().type == 0) {
        MessageBox(NoNodeText(), L"提示", MB_OK);  // the server would refuse the export
        return;
    }
    CDlg_Report_Export dialog(this);
    if (dialog.DoModal() != IDOK)
        return;
    m_strExportPath = dialog.m_strPath;
    m_strExportStartDate = dialog.m_strStartDate;
    m_strExportEndDate = dialog.m_strEndDate;
    if (!m_pViewData)
        return;
    BeginExport();
    m_exportScope = ReadScope();
    SendAwaitedExport();
}

void CReportPage::SendAwaitedExport()
{
    const RequestTicket ticket = SendExport(m_exportScope);
    if (!ticket) {
        EndExport();
        return;
    }
    AwaitAnswer(ticket);
}

void CReportPage::BeginExport()
{
    m_exporting = true;
    if (CWnd* button = GetDlgItem(IDC_BTN_SECOND))
        button->EnableWindow(FALSE);
}

void CReportPage::ShowExportProgress(size_t written)
{
    if (!m_exporting || m_exportRows == 0)
        return;
    CString text;
    text.Format(L"导出中 %d%%", static_cast<int>(written * 100 / m_exportRows));
    SetDlgItemText(IDC_BTN_SECOND, text);
}

void CReportPage::EndExport()
{
    m_exporting = false;
    SetDlgItemText(IDC_BTN_SECOND, L"导出");
    if (CWnd* button = GetDlgItem(IDC_BTN_SECOND))
        button->EnableWindow(TRUE);
}

void CReportPage::JoinExportWriter()
{
    if (m_exportWriter.joinable())
        m_exportWriter.join();
}

void CReportPage::CancelExportWriter()
{
    if (!m_exportWriter.joinable())
        return;
    m_writerState->cancel = true;
    JoinExportWriter();
    // The writer's own notice goes to a page that is gone; the outcome is told here instead,
    // over no window, as this one is on its way out.
    ReportExportWritten(m_writerState->written, m_writerState->failure, nullptr);
}

// The answer of the export: the whole report, written to the file the dialog chose. Only the
// answer to this page's export under way is written (an earlier export's, or another page's,
// never goes into this file). The list leaves the cache and is written without the cache
// lock; a long one on a worker, which tells the page its progress and the end, so the page
// stays usable meanwhile.
void CReportPage::WriteExport(LPARAM lParam)
{
    std::unique_ptr<RequestResult> result(reinterpret_cast<RequestResult*>(lParam));
    const RequestTicket answer = TakeAnswer(E_RequestCode(m_spec.exportCode));
    if (!answer)
        return;
    if (!result || result->code != 0) {
        EndExport();
        TellFailure(*this, result.get());
        return;
    }
    if (!m_pViewData) {
        EndExport();
        return;
    }
    wholelist::CListRows list;
    bool replaced = false;
    {
        auto lock = m_pViewData->LockCache();
        if (SessionData* session = m_pViewData->m_pSession.get()) {
            replaced = !m_pViewData->Filled(&(session->*m_spec.exportList), answer);
            if (!replaced)
                std::swap(list, session->*m_spec.exportList);
        }
    }
    if (replaced) {
        // Another export of this code replaced the answer before it was taken: ask again.
        SendAwaitedExport();
        return;
    }
    m_exporting = true;
    m_exportRows = list.size();
    m_exportTotal = list.Total();
    if (m_exportRows < kRowsWrittenInPlace) {
        const bool written = WriteReportCsv(m_strExportPath, m_spec.columns(), list);
        ReportExportWritten(written, WriteFailureOf(GetLastError()), GetSafeHwnd());
        return;
    }
    JoinExportWriter();
    auto state = std::make_shared<WriterState>();
    m_writerState = state;
    const HWND page = GetSafeHwnd();
    m_exportWriter = std::thread([page, state, list, path = m_strExportPath, columns = m_spec.columns]() {
        state->written = WriteReportCsv(path, columns(), list, [&](size_t lines) {
            ::PostMessage(page, WM_COMMAND, ID_EXPORT_PROGRESS, static_cast<LPARAM>(lines));
            return !state->cancel;
        });
        state->failure = WriteFailureOf(GetLastError());
        ::PostMessage(page, WM_COMMAND, ID_EXPORT_WRITTEN, state->written ? 1 : 0);
    });
}

// Success only for a file written whole; a list the server cut short is told as such. An
// export given up because its page closed says so: the file of that name was left as it was.
void CReportPage::ReportExportWritten(bool written, WriteFailure failure, HWND owner)
{
    EndExport();
    if (!written) {
        const bool givenUp = m_writerState && m_writerState->cancel;
        const CString text = givenUp ? WithWriteFailureReason(L"页面已关闭，导出已取消，文件未写入：\n" + m_strExportPath, WriteFailure::None)
                                     : WithWriteFailureReason(L"文件未能写入，导出失败：\n" + m_strExportPath, failure);
        ::MessageBox(owner, text, L"提示", MB_OK | MB_ICONERROR);
        return;
    }
    if (m_exportTotal > 0 && static_cast<size_t>(m_exportTotal) > m_exportRows) {
        CString text;
        text.Format(L"%s\n服务器共有 %d 行，只导出了其中的 %d 行。", m_spec.doneMessage, m_exportTotal,
                    static_cast<int>(m_exportRows));
        ::MessageBox(owner, text, L"提示", MB_OK | MB_ICONWARNING);
        return;
    }
    ::MessageBox(owner, m_spec.doneMessage, L"提示", MB_OK);
}
