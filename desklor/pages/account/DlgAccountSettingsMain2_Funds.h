#pragma once
// CDlgAccountSettingsMain2_Funds: a deposit into or a withdrawal from one master account.
// It shows the funds per currency the page copied from the answer it asked for (level 2: the group's own account; level 3: an
// account allocated to the group), checks the amounts and hands the change to the master
// accounts page, which sends it.
#include <vector>

#include <json/value.h>

#include "MainAccountPending.h"
#include "uicontrols.h"
#include "uidialog.h"

class CDlgAccountSettingsMain2_Funds : public CDialog {
public:
    enum { IDD = 140 };
    enum {
        IDC_LIST_FUNDS = 1000,
        IDC_EDIT_ALLOCATABLE = 1007,
        IDC_EDIT_PRIORITY = 1008,
        IDC_EDIT_INITIAL = 1009,
        IDC_EDIT_ACCOUNT = 1010,
        IDC_EDIT_NAME = 1011,
        IDC_STATIC_ALLOCATABLE = 1012,
        IDC_STATIC_PRIORITY = 1013,
        IDC_STATIC_INITIAL = 1014,
        IDC_COMBO_CURRENCY = 1026,
        IDC_RADIO_DEPOSIT = 1054,
        IDC_RADIO_WITHDRAW = 1055,
        IDC_STATIC_NOTE = 1072,
    };

    explicit CDlgAccountSettingsMain2_Funds(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDirection(UINT id);

    CMainAccountPending* m_pParent = nullptr;
    CString m_strAccount;  // named in the title
    int m_nLevel = 0;
    Json::Value m_funds;   // the account's funds as their answer brought them
    CListCtrl m_listFunds;
    CComboBox m_cbCurrency;
    std::vector<CString> m_currencyCodes;

private:
    void FillFunds();
};
