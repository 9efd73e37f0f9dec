#pragma once
// CDlgAccountSettingsMain3_Add: the choice of a master account to allocate to a level-3
// group, among the cached allocatable accounts; handed to the master accounts page.
#include "MainAccountPending.h"
#include "uicontrols.h"
#include "uidialog.h"

class CDlgAccountSettingsMain3_Add : public CDialog {
public:
    enum { IDD = 139 };
    enum { IDC_COMBO_ACCOUNTS = 1026 };

    explicit CDlgAccountSettingsMain3_Add(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    CMainAccountPending* m_pParent = nullptr;
    CComboBox m_cbAccounts;
};
