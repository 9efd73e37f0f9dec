#pragma once
// CDlgSubAccountCashSucc: confirms an accepted deposit or withdrawal of a sub-account. It
// states what was changed (from the funds dialog's copy in the session object) and shows the
// sub-account's funds after the change, which it queries itself (the grid says it is loading
// and the cursor over the dialog is busy until they come): while it exists the funds
// answer (code 34) comes to it before the page host; it shows only its own and hands any
// other on to the page host.
#include <json/value.h>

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
    // Asks for the funds of the changed sub-account; the grid says it is loading meanwhile.
    void AskFunds();
    void FillFunds(const Json::Value& funds);

    int m_nId = 0;  // the changed sub-account

    CNotifyTarget m_notify{*this};
    CAwaitedAnswers m_awaited{*this};
};

// The summary line of a change of funds as the funds dialog entered it.
struct CashChangeInfo;
CString CashChangeSummary(const CashChangeInfo& change);
