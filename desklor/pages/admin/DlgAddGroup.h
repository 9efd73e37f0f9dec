#pragma once
// CDlgAddGroup: the modal dialog that creates a group under the selected group of the
// navigation tree, or changes the selected group: name, remark and, for groups of level 2,
// the number of sub-accounts and the range of their account numbers. It sends its request
// itself (add code 10, modify code 12); the navigation view receives the answer.
//
// Opening it (the navigation view's group commands):
//   CDlgAddGroup dlg(this);
//   dlg.m_bModify = true; dlg.m_nGroupId = id;        // modify mode only:
//   dlg.m_nGroupLevel = level; dlg.m_detail = detail; // the group's level and its detail
//   dlg.SetParentGroup(parentId, parentName);
//   dlg.DoModal();
// Adding, the quota fields follow the page host's level of its selected group at opening;
// modifying, the level of the group changed. The modify dialog shows the group "修改" asked
// about, from the copy of its detail the navigation view took with its own answer, and names
// it in its title.
#include <string>

#include <json/value.h>

#include "ui.h"

class CViewData;

class CDlgAddGroup : public CDialog {
public:
    enum { IDD = 135 };
    enum {
        IDC_EDIT_NAME = 1002,
        IDC_EDIT_REMARK = 1003,
        IDC_COMBO_PARENT = 1004,
        IDC_LABEL_COUNT = 1037,
        IDC_LABEL_RANGE = 1064,
        IDC_LABEL_TO = 1071,
        IDC_EDIT_COUNT = 1089,
        IDC_EDIT_RANGE_START = 1090,
        IDC_EDIT_RANGE_END = 1091,
    };

    explicit CDlgAddGroup(CWnd* parent = nullptr);

    void SetParentGroup(int parentId, CString parentName);

    CComboBox m_cbParent;
    CViewData* m_pViewData = nullptr;
    bool m_bModify = false;
    int m_nParentGroupId = 0;
    CString m_strParentGroupName;
    int m_nGroupId = 0;
    int m_nGroupLevel = 0;  // modify mode: the level of the group changed
    Json::Value m_detail;   // modify mode: the group as its own detail answer gave it

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnRangeChange();
    void ShowQuotaFields();
    void FillFromDetail();
    bool QuotaShown() const;
    int SignedItem(int id) const;
    CString ItemText(int id) const;
    // The quota OK sends: the stored one unless the person changed a shown quota field.
    void QuotaToSend(int& subAccountNum, std::string& subaccountRange) const;

    // The stored quota of the group being modified and the texts its fields showed; a quota
    // the fields do not show or nobody changed goes back as stored.
    int m_nStoredCount = 0;
    std::string m_strStoredRange;
    CString m_shownQuota[3];
};
