#include "Dlg_Log_Manager.h"

#include <memory>

#include "ReportControls.h"
#include "ReportHost.h"
#include "api/ViewData.h"
#include "codepage.h"
#include "ctime.h"
#include "shell/DesklorApp.h"
#include "ui.h"

namespace {

using D = CDlg_Log_Manager;

// The category check boxes and the query flag each sets.
struct LogCategory {
    int id;
    const wchar_t* text;
    bool LogQuery::*flag;
};
const LogCategory kCategories[] = {
    {1080, L"组", &LogQuery::groupBool},
    {1081, L"子账号", &LogQuery::subAccountBool},
    {1003, L"管理员", &LogQuery::manageBool},
    {1004, L"风控规则", &LogQuery::riskRuleBool},
    {1005, L"手续费", &LogQuery::feeBool},
    {1006, L"保证金", &LogQuery::marginBool},
    {1007, L"出入金", &LogQuery::changeFundsBool},
    {1008, L"风控触发", &LogQuery::riskBool},
    {1009, L"修改持仓", &LogQuery::modifyHoldBool},
    {1010, L"修改汇率", &LogQuery::modifyRateBool},
};

// The list's columns and the field each shows.
struct LogColumn {
    const wchar_t* title;
    int width;
    std::string OperateLogEntry::*field;
};
const LogColumn kColumns[] = {
    {L"管理员", 100, &OperateLogEntry::operatorName},
    {L"操作", 100, &OperateLogEntry::operate},
    {L"备注", 300, &OperateLogEntry::remark},
    {L"日期", 150, &OperateLogEntry::dateTime},
    {L"IP", 120, &OperateLogEntry::ip},
    {L"MAC", 120, &OperateLogEntry::macAddr},
};

std::vector<DlgItem> LogTemplateItems()
{
    std::vector<DlgItem> items = {
        {IDC_STATIC, DlgItemKind::Label, L"从", 5, 9, 10, 8},
        {D::IDC_DATE_START, DlgItemKind::DateTime, L"", 16, 6, 62, 14, DTS_SHORTDATEFORMAT | WS_TABSTOP},
        {D::IDC_TIME_START, DlgItemKind::DateTime, L"", 80, 6, 50, 14, DTS_TIMEFORMAT | WS_TABSTOP},
        {IDC_STATIC, DlgItemKind::Label, L"到", 136, 9, 10, 8},
        {D::IDC_DATE_END, DlgItemKind::DateTime, L"", 148, 6, 62, 14, DTS_SHORTDATEFORMAT | WS_TABSTOP},
        {D::IDC_TIME_END, DlgItemKind::DateTime, L"", 212, 6, 50, 14, DTS_TIMEFORMAT | WS_TABSTOP},
        {IDC_STATIC, DlgItemKind::Label, L"管理员:", 270, 9, 28, 8},
        {D::IDC_EDIT_MANAGER, DlgItemKind::Edit, L"", 300, 6, 70, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {IDC_STATIC, DlgItemKind::Label, L"关键字:", 376, 9, 28, 8},
        {D::IDC_EDIT_KEYWORD, DlgItemKind::Edit, L"", 406, 6, 80, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {D::IDC_BTN_QUERY, DlgItemKind::PushButton, L"查询", 494, 6, 40, 14, WS_TABSTOP},
    };
    short x = 5;
    for (const LogCategory& category : kCategories) {
        items.push_back({category.id, DlgItemKind::CheckBox, category.text, x, 26, 50, 10, BS_AUTOCHECKBOX | WS_TABSTOP});
        x += 54;
    }
    items.push_back({D::IDC_LIST, DlgItemKind::ListCtrl, L"", 0, 42, 577, 192, LVS_REPORT | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP});
    return items;
}

const DlgTemplate kLogTemplate = {D::IDD, L"", 577, 234, L"MS Shell Dlg", 8, WS_CHILD, LogTemplateItems()};
const bool kLogRegistered = ui::RegisterDialogTemplate(kLogTemplate);

// The band above the list that holds the filters.
constexpr int kFilterBandHeight = 75;

}  // namespace

CDlg_Log_Manager::CDlg_Log_Manager(CWnd* parent) : CDlgCurPageNumber(IDD, parent)
{
    OnCommandId(IDC_BTN_QUERY, [this] { StartQuery(); });
}

BOOL CDlg_Log_Manager::OnInitDialog()
{
    CDlgCurPageNumber::OnInitDialog();
    m_pViewData = TheViewData();
    if (!m_pViewData)
        return TRUE;
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i)
        m_list.InsertColumn(i, kColumns[i].title, LVCFMT_LEFT, kColumns[i].width);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // The default range runs from today 00:00:00 to tomorrow 00:00:00.
    const CTime now = CTime::GetCurrentTime();
    const CTime midnight(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
    for (int id : {IDC_TIME_START, IDC_TIME_END})
        static_cast<CDateTimeCtrl*>(GetDlgItem(id))->SetTime(midnight);
    auto* endDate = static_cast<CDateTimeCtrl*>(GetDlgItem(IDC_DATE_END));
    CTime end;
    endDate->GetTime(end);
    endDate->SetTime(end + CTimeSpan(86400));
    return TRUE;
}

void CDlg_Log_Manager::DoDataExchange(CDataExchange* pDX)
{
    CDlgCurPageNumber::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_list);
}

void CDlg_Log_Manager::OnSize(UINT type, int cx, int cy)
{
    CDlgCurPageNumber::OnSize(type, cx, cy);
    FillBelowBand(m_list, kFilterBandHeight, cx, cy);
}

// "year-month-day hour:minute:second" of a date picker and a time picker.
CString CDlg_Log_Manager::PickerDateTime(int dateId, int timeId) const
{
    return PickerDateText(*this, dateId, L"%Y-%m-%d") + L" " + PickerDateText(*this, timeId, L"%H:%M:%S");
}

void CDlg_Log_Manager::StartQuery()
{
    m_nTotalCount = 0;
    m_nCurPage = 1;
    if (!m_pViewData)
        return;
    m_query.startTime = codepage::WideToGbk(PickerDateTime(IDC_DATE_START, IDC_TIME_START).str());
    m_query.endTime = codepage::WideToGbk(PickerDateTime(IDC_DATE_END, IDC_TIME_END).str());
    CString manager, keyWord;
    GetDlgItemText(IDC_EDIT_MANAGER, manager);
    GetDlgItemText(IDC_EDIT_KEYWORD, keyWord);
    m_query.manager = codepage::WideToGbk(manager.str());
    m_query.keyWord = codepage::WideToGbk(keyWord.str());
    for (const LogCategory& category : kCategories)
        m_query.*category.flag = IsDlgButtonChecked(category.id) == BST_CHECKED;
    SendQuery();
}

void CDlg_Log_Manager::GotoPage(int nPage)
{
    if (nPage != -1)
        m_nCurPage = nPage;
    SendQuery();
}

// The page of m_nCurPage under the filters of the last 查询. The list shows only the answer to
// the latest query sent; until it comes the list is empty and says it is loading.
void CDlg_Log_Manager::SendQuery()
{
    if (!m_pViewData)
        return;
    m_query.pageNum = m_nCurPage;
    m_query.pageSize = m_nPageSize;
    AwaitAnswer(m_pViewData->RequestQueryOperateLogs(m_query), &m_list);
}

// The page host frees the answer of a page that is not in front: a query still awaited is
// asked again when the page is shown.
void CDlg_Log_Manager::OnShownInFront()
{
    if (Awaited().Awaits(REQ_LOG_QUERY_OPERATE_LOGS))
        SendQuery();
}

BOOL CDlg_Log_Manager::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (wParam != WPARAM(REQ_LOG_QUERY_OPERATE_LOGS))
        return CDlgCurPageNumber::OnCommand(wParam, lParam);
    FillList(lParam);
    return TRUE;
}

// Only the answer to the page's latest query (another search, another page asked since is
// passed over). A failure is told and leaves the list empty; an answer that a later one
// replaced in the cache before it was taken is asked again.
void CDlg_Log_Manager::FillList(LPARAM lParam)
{
    std::unique_ptr<RequestResult> result(reinterpret_cast<RequestResult*>(lParam));
    if (!m_pViewData)
        return;
    const auto taken = Awaited().TakeOwn(
        REQ_LOG_QUERY_OPERATE_LOGS, FailureText(result.get()), *m_pViewData, m_pViewData->m_operateLogs,
        [](const std::vector<OperateLogEntry>& entries) { return entries; }, [this](const RequestTicket&) { SendQuery(); });
    if (taken)
        ShowEntries(*taken.copy);
}

void CDlg_Log_Manager::ShowEntries(const std::vector<OperateLogEntry>& entries)
{
    m_list.SetRedraw(FALSE);
    m_list.DeleteAllItems();
    int index = 0;
    for (const OperateLogEntry& entry : entries) {
        m_list.InsertItem(index, L"");
        for (int c = 0; c < static_cast<int>(std::size(kColumns)); ++c)
            m_list.SetItemText(index, c, CString(codepage::GbkToWide(entry.*kColumns[c].field)));
        m_list.SetItemData(index, static_cast<DWORD_PTR>(entry.id));
        ++index;
    }
    if (!entries.empty())
        m_nTotalCount = entries.front().totalSize;
    m_list.SetRedraw(TRUE);
    RefreshHostPageLabel();
}

// Enter never closes or defaults the page; in the administrator or keyword box it searches.
BOOL CDlg_Log_Manager::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN || pMsg->wParam != VK_RETURN)
        return CDlgCurPageNumber::PreTranslateMessage(pMsg);
    const CWnd* focus = CWnd::FromHandle(pMsg->hwnd);
    if (focus && (focus == GetDlgItem(IDC_EDIT_MANAGER) || focus == GetDlgItem(IDC_EDIT_KEYWORD)))
        StartQuery();
    return TRUE;
}
