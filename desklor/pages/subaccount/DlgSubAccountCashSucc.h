#pragma once
// CDlgSubAccountCashSucc: confirms an accepted deposit or withdrawal of a sub-account. It
// states what was changed (from the funds dialog's copy in the session object) and shows the
// sub-account's funds after the change, which it queries itself: while it exists the funds
// answer (code 34) comes to it instead of the page host, and it shows only its own.
#include "shell/AwaitedAnswers.h"
#include "shell/NotifyTarget.h"
#include "uicontrols.h"
#include "uidialog.h"

class CViewData;

class CDlgSubAccountCashSucc : public CDialog {
public:
    enum { IDD = 345 };
    enum { IDC_LIST_FUNDS = 1000, IDC_STATIC_SUMMARY = 1092 };

    explicit CDlgSubAccountCashSucc(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

    CListCtrl m_list;
    CViewData* m_pViewData = nullptr;

private:
    void FillFunds(const RequestTicket& answer);

    CNotifyTarget m_notify{*this};
    CAwaitedAnswers m_awaited;
};

// The summary line of a change of funds as the funds dialog entered it.
struct CashChangeInfo;
CString CashChangeSummary(const CashChangeInfo& change);
