#pragma once
// CDlgAccountSettingsMain2_Modify: the limited change of a master account (password, the two
// fee rates, two flags), handed to the master accounts page, which sends the request. It shows
// the detail the page copied from the answer it asked for.
#include <json/value.h>

#include "MainAccountPending.h"
#include "pages/StoredText.h"
#include "uidialog.h"

class CDlgAccountSettingsMain2_Modify : public CDialog {
public:
    enum { IDD = 138 };
    enum {
        IDC_CHECK_REMOVAL_FEE = 1001,
        IDC_CHECK_PREVENT_AUTO_DEAL = 1002,
        IDC_EDIT_PWD = 1007,
        IDC_EDIT_MANAGE_FEES = 1008,
        IDC_EDIT_ESCROW_FEES = 1009,
    };

    explicit CDlgAccountSettingsMain2_Modify(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CMainAccountPending* m_pParent = nullptr;
    CString m_strAccount;  // named in the title
    Json::Value m_detail;  // the account's detail as its answer brought it

private:
    T_StoredText m_filledFees[2];  // the stored fee rates; OK sends them back exactly while unchanged
};
