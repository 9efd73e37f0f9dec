#include "DlgSubAccountCashSucc.h"

#include "FundsAnswer.h"
#include "SubAccountFundsGrid.h"
#include "api/ViewData.h"
#include "shell/DesklorApp.h"

namespace {

using D = CDlgSubAccountCashSucc;

const DlgTemplate kTemplate = {D::IDD, L"出入金成功", 491, 199, L"MS Shell Dlg", 8, DS_MODALFRAME, {
    {D::IDC_STATIC_SUMMARY, DlgItemKind::Label, L"账号 ", 10, 10, 471, 10},
    {IDC_STATIC, DlgItemKind::Label, L"以下为该账户最新的资金状况:", 10, 26, 200, 8},
    {D::IDC_LIST_FUNDS, DlgItemKind::ListCtrl, L"", 10, 38, 471, 130,
     LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP},
    {IDOK, DlgItemKind::PushButton, L"确定", 218, 176, 55, 16, BS_DEFPUSHBUTTON | WS_TABSTOP},
}};
const bool kRegistered = ui::RegisterDialogTemplate(kTemplate);

constexpr int kFundsRows = 10;

CString OrZero(const CString& amount)
{
    return amount.IsEmpty() ? CString(L"0.00") : amount;
}

}  // namespace

CString CashChangeSummary(const CashChangeInfo& change)
{
    CString line = CString(L"账号  ") + change.account + L"  ";
    const CString allocatable = OrZero(change.allocatableFunds);
    const CString priority = OrZero(change.priorityFunds);
    const CString initial = OrZero(change.initialInvestment);
    switch (change.direction) {
    case 3:
        return line + L"所有币种全部出金 成功";
    case 1:
        return line + change.currency + L"  入金  " + allocatable + L"  成功， " + L"优先资金增加  " + priority +
               L"， 期初投入增加  " + initial;
    case 2:
        return line + change.currency + L"  出金 " + allocatable + L"  成功， " + L"优先资金减少  " + priority +
               L"， 期初投入减少  " + initial;
    default:
        return line + change.currency;
    }
}

CDlgSubAccountCashSucc::CDlgSubAccountCashSucc(CWnd* parent) : CDialog(IDD, parent) {}

void CDlgSubAccountCashSucc::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST_FUNDS, m_list);
}

// Registers for the funds answer before asking, so the answer cannot reach the page host.
BOOL CDlgSubAccountCashSucc::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pViewData = TheViewData();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    PrepareFundsGrid(m_list, 0);
    if (!m_pViewData)
        return TRUE;
    m_notify.Join(m_pViewData->m_pDlgCashSucc);
    CashChangeInfo change;
    {
        auto lock = m_pViewData->LockCache();
        change = m_pViewData->m_cashChange;
    }
    m_nId = change.id;
    AskFunds();
    SetDlgItemText(IDC_STATIC_SUMMARY, CashChangeSummary(change));
    return TRUE;
}

void CDlgSubAccountCashSucc::AskFunds()
{
    m_awaited.Await(m_pViewData->RequestQuerySubAccountFunds(m_nId), &m_list);
}

void CDlgSubAccountCashSucc::OnDestroy()
{
    m_notify.Leave();
    CDialog::OnDestroy();
}

// The answer to this dialog's own funds query: the list shows the figures that answer
// brought, and none after a failure, which is told as well, so older figures (or another
// sub-account's) are never taken for the new ones unawares. Figures replaced by a later
// answer before they were shown are asked for again. Another window's funds answer is handed
// on to the page host.
BOOL CDlgSubAccountCashSucc::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (wParam != REQ_SUBACCOUNT_QUERY_FUNDS)
        return CDialog::OnCommand(wParam, lParam);
    // While it is open every funds answer comes here first: one it did not ask for is the
    // page's (出入金 on another row), which waits for it.
    if (!m_awaited.Answers(REQ_SUBACCOUNT_QUERY_FUNDS) && m_pViewData) {
        HandOnNotification(m_pViewData->m_pTopView, wParam, lParam);
        return TRUE;
    }
    const std::optional<CString> failure = FundsAnswerFailure(lParam);  // frees the payload
    SessionData* session = m_pViewData ? m_pViewData->m_pSession.get() : nullptr;
    if (!session)
        return FALSE;
    const TakenAnswer<Json::Value> taken = m_awaited.TakeCopy(
        *m_pViewData, REQ_SUBACCOUNT_QUERY_FUNDS, session->m_subAccountFunds, [](const Json::Value& funds) { return funds; });
    if (!taken.ticket)
        return FALSE;
    if (failure) {
        FillFunds(Json::Value());
        MessageBox(*failure, L"提示", MB_OK);
    } else if (taken) {
        FillFunds(*taken.copy);
    } else {
        AskFunds();  // a later answer replaced the figures before they were shown
    }
    return FALSE;
}

void CDlgSubAccountCashSucc::FillFunds(const Json::Value& funds)
{
    PrepareFundsGrid(m_list, kFundsRows);
    FillFundsGridCurrencies(m_list, funds);
}
