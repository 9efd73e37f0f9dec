#pragma once
// CDlgAccountSettingsMain3_Add: the choice of a master account to allocate to a level-3
// group, among the accounts that may be allocated to that group (and no other); handed to the
// master accounts page.
#include "AllocatableAccounts.h"
#include "MainAccountPending.h"
#include "shell/NotifyTarget.h"
#include "uicontrols.h"
#include "uidialog.h"

class CViewData;

class CDlgAccountSettingsMain3_Add : public CDialog {
public:
    enum { IDD = 139 };
    enum { IDC_COMBO_ACCOUNTS = 1026 };

    explicit CDlgAccountSettingsMain3_Add(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnDestroy() override;

    CMainAccountPending* m_pParent = nullptr;
    int m_nGroupId = -1;  // the group the account goes to
    CComboBox m_cbAccounts;

private:
    void FillAccounts(const Json::Value& list);

    CViewData* m_pViewData = nullptr;
    // While the dialog is open (modal, so the sub-account dialog is not), it takes that
    // dialog's place for the answers of the allocatable-accounts query.
    CNotifyTarget m_notify{*this};
    CAllocatableAccounts m_accounts{*this, m_cbAccounts, 0};
};
