/*
 * Drives the start-up fetch from one table, whose rows pair a request code with the method that
 * sends it, the texts to show and the rule for code 1008. OnInitDialog joins the notifications and
 * sends every row; answers arrive in OnCommand, which matches them by code, and TakeAnswer counts
 * successes until the dialog can end. A failure stops the count for good.
 */
#include "DlgGetData.h"

#include <array>

#include "DesklorApp.h"
#include "api/ViewData.h"

namespace {

const DlgTemplate kGetDataTemplate = {CDlgGetData::IDD, L"", 200, 100, L"MS Shell Dlg", 9,
                                      DS_MODALFRAME | WS_BORDER, {}};
const bool kGetDataRegistered = ui::RegisterDialogTemplate(kGetDataTemplate);

// The service's answer code that the lists of the fetch accept as success as well.
constexpr LPARAM kNoDataCode = 1008;

struct T_StartupQuery {
    E_RequestCode code;
    RequestTicket (CViewData::*request)();
    const wchar_t* successText;
    const wchar_t* failureFormat;  // "%d": the answer's code
    bool acceptsNoData;            // 1008 counts as success
};

// In the order they are sent.
const std::array<T_StartupQuery, 9> kStartupQueries = {{
    {REQ_USER_QUERY_USER_RIGHTS, &CViewData::RequestQueryUserRights, L"获取用户权限成功.", L"获取用户权限失败(%d).", false},
    {REQ_SERVER_QUERY_ENCRYPT_KEYS, &CViewData::RequestQueryEncryptKeys, L"获取密钥成功.", L"获取密钥失败(%d).", false},
    {REQ_USER_QUERY_GROUPS, &CViewData::RequestQueryGroups, L"获取用户组成功.", L"获取用户组失败(%d).", true},
    {REQ_REPORT_QUERY_GROUPS, &CViewData::RequestQueryReportGroups, L"获取报表用户组成功.", L"获取报表用户组失败(%d).", true},
    {REQ_ACCOUNT_QUERY_ACCOUNT_TYPE, &CViewData::RequestQueryAccountType, L"获取账号类型成功.", L"获取账号类型失败(%d).", true},
    {REQ_FEE_QUERY_TEMPLATES, &CViewData::RequestQueryFeeTemplates, L"获取手续费模板成功.", L"获取手续费模板失败(%d).", true},
    {REQ_MARGIN_QUERY_TEMPLATES, &CViewData::RequestQueryMarginTemplates, L"获取保证金模板成功.", L"获取保证金模板失败(%d).", true},
    {REQ_RATE_QUERY_TEMPLATES, &CViewData::RequestQueryRateTemplates, L"获取汇率模板成功.", L"获取汇率模板失败(%d).", true},
    {REQ_RISK_QUERY_VARIETYS, &CViewData::RequestQueryVarietys, L"获取交易品种成功.", L"获取交易品种失败(%d).", true},
}};

const T_StartupQuery* FindStartupQuery(WPARAM code)
{
    for (const T_StartupQuery& query : kStartupQueries)
        if (WPARAM(query.code) == code)
            return &query;
    return nullptr;
}

constexpr int kWidth = 300;
constexpr int kHeight = 150;

}  // namespace

CDlgGetData::CDlgGetData(CWnd* parent) : CDialog(IDD, parent) {}

void CDlgGetData::OnDestroy()
{
    m_notify.Leave();
    CDialog::OnDestroy();
}

BOOL CDlgGetData::OnInitDialog()
{
    CDialog::OnInitDialog();
    ModifyStyle(WS_BORDER, WS_CAPTION | DS_MODALFRAME);
    // Centred on the primary screen: at 1920 by 1080 the top left corner lands at (810, 465).
    MoveWindow((GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2, (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2, kWidth,
               kHeight);

    CRect client;
    GetClientRect(&client);
    m_pLabel = std::make_unique<CStatic>();
    m_pLabel->Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, 0);
    m_pLabel->SetFont(GetUiFont());
    m_pLabel->MoveWindow(30, 50, client.Width() - 30, client.Height() - 50);
    m_pLabel->SetWindowText(L"认证中...");

    CViewData* viewData = TheViewData();
    // Without a session object nothing is sent, so the window stays open on this first text.
    if (!viewData)
        return TRUE;
    // Counters and target are set before the first request goes out, so no answer can meet a total
    // of 0 or find no receiver.
    m_nTotal = int(kStartupQueries.size());
    m_nDone = 0;
    m_notify.Join(viewData->m_pDlgGetData);
    for (const T_StartupQuery& query : kStartupQueries)
        (viewData->*query.request)();
    return TRUE;
}

BOOL CDlgGetData::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (!FindStartupQuery(wParam))
        return CDialog::OnCommand(wParam, lParam);
    TakeAnswer(int(wParam), lParam);
    return TRUE;
}

void CDlgGetData::TakeAnswer(int code, LPARAM value)
{
    // Later answers must neither overwrite the first failure's text nor end the dialog.
    if (m_bFailed)
        return;
    // OnCommand has already found this code in the table, so the lookup cannot return null here.
    const T_StartupQuery& query = *FindStartupQuery(WPARAM(code));
    // With the value 1008 the user-group query counts as done, while the user-rights query fails
    // and shows 1008 in its text.
    if (value == 0 || (query.acceptsNoData && value == kNoDataCode)) {
        m_pLabel->SetWindowText(query.successText);
        if (++m_nDone == m_nTotal)
            EndDialog(IDOK);
        return;
    }
    m_bFailed = true;
    CString text;
    text.Format(query.failureFormat, int(value));
    m_pLabel->SetWindowText(text);
}

void CDlgGetData::OnOK() {}

CString CDlgGetData::GetProgressText() const
{
    CString text;
    if (m_pLabel)
        m_pLabel->GetWindowText(text);
    return text;
}
