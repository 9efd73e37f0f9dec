#pragma once
// CDlgLoadTemplete: chooses the fee, margin or exchange-rate template of an account (or none,
// "不使用模板") among the templates of the account's group, and the account's own template
// when that belongs to another group, and sends the load request
// (codes 45, 54, 62; the answer goes to the page host). Opened by the account pages:
//   CDlgLoadTemplete dlg(this);
//   dlg.m_nKind = 2; dlg.m_nAccountId = id; dlg.m_nAccountType = 1;  // m_nGroupId -1: from the tree
//   dlg.m_strLoadedName = L"人民币基币汇率";  // the template the account has, chosen at opening
//   dlg.DoModal();
#include <optional>
#include <vector>

#include "api/Records.h"
#include "ui.h"

class CViewData;

class CDlgLoadTemplete : public CDialog {
public:
    enum { IDD = 341, IDC_LABEL_TEMPLATES = 1086, IDC_LABEL_NOTE = 1087, IDC_COMBO_TEMPLATES = 1088 };
    enum { KIND_FEE = 0, KIND_MARGIN = 1, KIND_RATE = 2 };

    explicit CDlgLoadTemplete(CWnd* parent = nullptr);

    int m_nKind = KIND_FEE;
    int m_nGroupId = -1;     // -1: the group of the navigation view's selection
    int m_nAccountId = -1;
    int m_nAccountType = 2;  // 1 master account, 2 sub-account
    // The name of the template the account has (its list row's cell); empty when none. It is
    // chosen at opening, even when the group does not offer it, so OK without a choice keeps it
    // instead of unloading it. A name that tells no single template is shown as the first
    // entry "保持当前：<name>", chosen; OK on it sends nothing and ends with IDCANCEL.
    CString m_strLoadedName;
    CViewData* m_pViewData = nullptr;
    CComboBox m_comboTemplates;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    int GroupFromNavigation() const;
    void FillTemplates(std::vector<IdName> offered, const std::optional<IdName>& own);
};
