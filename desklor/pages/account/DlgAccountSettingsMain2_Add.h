#pragma once
// CDlgAccountSettingsMain2_Add: a new master account, or in modify mode every field of an
// existing one (its detail copied by the page from the answer it asked for, its account named
// in the title). It checks the input, enciphers a typed password and hands the fields to the
// master accounts page, which sends the request.
#include <json/value.h>

#include "MainAccountPending.h"
#include "pages/StoredText.h"
#include "uicontrols.h"
#include "uidialog.h"

class CViewData;

class CDlgAccountSettingsMain2_Add : public CDialog {
public:
    enum { IDD = 137 };
    enum {
        IDC_EDIT_ACCOUNT = 1007,
        IDC_EDIT_PWD = 1008,
        IDC_EDIT_INITIAL_FUNDS = 1009,
        IDC_EDIT_INITIAL_INVESTMENT = 1010,
        IDC_EDIT_PRIORITY_FUNDS = 1011,
        IDC_EDIT_MANAGE_FEES = 1012,
        IDC_EDIT_ESCROW_FEES = 1013,
        IDC_COMBO_ACCOUNT_TYPE = 1026,
        IDC_STATIC_QSID = 1106,
        IDC_EDIT_QSID = 1107,
    };
    // The amount fields 1009-1013.
    static constexpr size_t kAmountFieldCount = 5;

    explicit CDlgAccountSettingsMain2_Add(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSelChangeAccountType();

    CMainAccountPending* m_pParent = nullptr;
    bool m_bModify = false;
    CString m_strAccount;
    double m_dInitialFunds = 0;
    double m_dInitialInvestment = 0;
    double m_dPriorityFunds = 0;
    int m_nAccountTypeId = -1;
    CString m_strAccountTypeName;  // modify mode: the stored type's name, for a type the start-up list lacks
    CString m_strQsid;
    Json::Value m_detail;  // modify mode: the account's detail as its answer brought it
    CComboBox m_cbAccountType;

private:
    void ShowModifyValues();
    // Shows a stored figure in amount field `field` (index into the amount fields) and keeps
    // the text, which OK passes on as it stands while the person leaves it.
    void ShowFigure(size_t field, double value);
    void FillAccountTypes();
    // Shows or hides the institution id for the selected account type.
    void ApplyQsidRule();
    void Tell(const wchar_t* text);

    CViewData* m_pViewData = nullptr;
    bool m_bQsidShown = false;  // 1106 and 1107 are shown
    T_StoredText m_filledFigures[kAmountFieldCount];  // what modify mode showed; empty in add mode
};
