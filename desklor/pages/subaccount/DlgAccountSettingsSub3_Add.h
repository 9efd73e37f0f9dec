#pragma once
// CDlgAccountSettingsSub3_Add: a new sub-account (mode 0) or the change of an existing one
// (mode 31, after the detail query, whose answer the page copies into the dialog; the title
// names the sub-account). It checks the input, enciphers the password and hands
// the values to the sub-accounts page, which sends the request. The master accounts a
// sub-account of the group may trade through arrive as the answer to the dialog's own
// allocatable-accounts query (type 1), and only from it.
#include <utility>
#include <vector>

#include "pages/account/AllocatableAccounts.h"
#include "shell/NotifyTarget.h"
#include "SubAccountPending.h"
#include "uicontrols.h"
#include "uidialog.h"

class CViewData;

class CDlgAccountSettingsSub3_Add : public CDialog {
public:
    enum { IDD = 141 };
    enum { kModeAdd = 0, kModeModify = 31 };
    enum {
        IDC_CHECK_HIDE_FEES = 1001,
        IDC_EDIT_ACCOUNT = 1007,
        IDC_EDIT_PWD = 1008,
        IDC_EDIT_NAME = 1009,
        IDC_EDIT_MAC = 1010,
        IDC_EDIT_REMARK = 1011,
        IDC_COMBO_GROUP = 1026,
        IDC_COMBO_PRI_ACCOUNT = 1027,
    };

    explicit CDlgAccountSettingsSub3_Add(CWnd* parent = nullptr);

    void SetGroup(int id, CString name);
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnDestroy() override;

    CSubAccountPending* m_pParent = nullptr;
    int m_nMode = kModeAdd;
    int m_nGroupId = -1;
    CString m_strGroupName;
    CString m_strPriAccount;
    Json::Value m_detail;  // modify mode: the sub-account's detail as its answer brought it
    CViewData* m_pViewData = nullptr;
    CComboBox m_comboGroup;
    CComboBox m_comboPriAccount;

private:
    void SetUpModify();
    void FillGroupCombo(const std::vector<std::pair<CString, int>>& groups);
    void ShowDetail();
    // Chooses the sub-account's own group, added as an entry when it is none of the choices.
    void SelectOwnGroup();
    void FillPriAccounts(const Json::Value& list);
    // Modify mode after the 主账号 list failed: the sub-account keeps the master account it has.
    bool KeepsOwnPriAccount() const;
    // Shows that master account as the one entry (the combo box stays disabled), so 确定 can
    // save the other fields.
    void ShowOwnPriAccountOnly();
    void Tell(const wchar_t* text);

    // The stored password could not be deciphered and is not shown: OK waits for a new one.
    bool m_bStoredPasswordUnreadable = false;
    // Modify mode: the sub-account's own group and master account from the cached detail
    // (-1: unknown), chosen at opening so that OK without a choice keeps them.
    int m_nOwnGroupId = -1;
    CString m_strOwnGroupName;
    int m_nOwnPriAccountId = -1;
    CNotifyTarget m_notify{*this};
    CAllocatableAccounts m_priAccounts{*this, m_comboPriAccount, 1};
};

// The groups a sub-account of the navigation tree's selected group may be moved to: the
// selected node and its siblings in tree order (text, group id). Empty when the selected node
// has no parent or there is no navigation view.
std::vector<std::pair<CString, int>> SelectedGroupWithSiblings(CViewData& viewData);
