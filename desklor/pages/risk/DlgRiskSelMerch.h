#pragma once
// CDlgRiskSelMerch: ticks the trading varieties, per exchange, that a rule of the common rule
// dialog applies to. The caller sets m_strCodes, runs the dialog and, on IDOK, reads the
// chosen codes (m_strCodes, "0" for every variety) and names (m_strNames, GBK).
#include <string>

#include "VarietyPicker.h"
#include "uidialog.h"

class CDlgRiskSelMerch : public CDialog {
public:
    enum { IDD = 332 };
    enum { IDC_EXCHANGE_TREE = 1049, IDC_VARIETY_LIST = 1053 };

    explicit CDlgRiskSelMerch(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    std::string m_strCodes;
    std::string m_strNames;

private:
    CVarietyPicker m_picker{IDC_EXCHANGE_TREE, IDC_VARIETY_LIST};
};
