#pragma once
// CDlgAccountSettingsSub3_Funds: deposits and withdrawals of one sub-account. It shows the
// funds per currency the page copied from the answer it asked for, checks the entry and hands it to the sub-accounts page (which
// sends it), keeping a copy for the cash-change result dialog; it also offers the two
// resets of the highest-equity statistics, which it sends itself.
#include <vector>

#include <json/value.h>

#include "SubAccountPending.h"
#include "api/RequestLedger.h"
#include "uicontrols.h"
#include "uidialog.h"

class CViewData;

class CDlgAccountSettingsSub3_Funds : public CDialog {
public:
    enum { IDD = 142 };
    enum {
        IDC_LIST_FUNDS = 1000,
        IDC_CHECK_HISTORY_TOTAL = 1001,
        IDC_EDIT_ALLOCATABLE = 1007,
        IDC_EDIT_PRIORITY = 1008,
        IDC_EDIT_REMARK = 1009,
        IDC_EDIT_ACCOUNT = 1010,
        IDC_EDIT_NAME = 1011,
        IDC_STATIC_ALLOCATABLE = 1012,
        IDC_STATIC_PRIORITY = 1013,
        IDC_STATIC_INITIAL = 1014,
        IDC_STATIC_REMARK = 1015,
        IDC_EDIT_INITIAL = 1016,
        IDC_COMBO_CURRENCY = 1026,
        IDC_RADIO_DEPOSIT = 1054,
        IDC_RADIO_WITHDRAW = 1055,
        IDC_RADIO_WITHDRAW_ALL = 1056,
        IDC_BUTTON_RESET_HIS_HIGHEST = 1073,
        IDC_BUTTON_RESET_HIGHEST = 1074,
    };

    explicit CDlgAccountSettingsSub3_Funds(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDirection(UINT id);
    void OnResetHighest();
    void OnResetHisHighest();

    CSubAccountPending* m_pParent = nullptr;
    CString m_strAccount;  // named in the title
    CString m_strName;
    Json::Value m_funds;   // the sub-account's funds as their answer brought them
    int m_nId = 0;
    CViewData* m_pViewData = nullptr;
    CListCtrl m_list;
    CComboBox m_comboCurrency;
    std::vector<CString> m_currencyCodes;

private:
    void FillFunds();
    // Asks `question` under "确认"; Yes sends `request` for the sub-account.
    void ConfirmReset(const wchar_t* question, RequestTicket (CViewData::*request)(int));
};
