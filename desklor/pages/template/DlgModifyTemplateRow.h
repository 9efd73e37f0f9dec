#pragma once
// The row editors of the fee-rate and margin-rate templates: one contract's charge mode,
// currency and four rates, sent with the two "apply to" flags (codes 44 and 53). The two
// dialogs are one code, told apart by their T_TemplateWindows.
#include "api/Records.h"
#include "pages/template/TemplateWindows.h"

class CDlgModifyTemplateRow : public CDialog {
public:
    enum { IDC_CHECK_ALL_MONTHS = 1000, IDC_CHECK_ALL_TEMPLATES = 1002, IDC_COMBO_CHARGE = 1007 };

    CDlgModifyTemplateRow(const T_TemplateWindows& windows, const TemplateRateRow& row, int templateId,
                          CWnd* parent = nullptr);

    TemplateRateRow m_row;
    int m_nTemplateId = 0;  // the template of the row; 0 when the page had no tree selection

    BOOL OnInitDialog() override;
    void OnOK() override;

    const T_TemplateWindows& Windows() const { return m_windows; }

private:
    const T_TemplateWindows& m_windows;
    T_ShownNumber m_shownRates[4];  // the rates as the dialog opened
    int m_shownCharge = 0;          // the charge mode entry as the dialog opened
};

// Dialog 310: a row of a fee template.
class CDlgModifyFeeRatio : public CDlgModifyTemplateRow {
public:
    CDlgModifyFeeRatio(const TemplateRateRow& row, int templateId, CWnd* parent = nullptr)
        : CDlgModifyTemplateRow(TemplateWindows(E_TemplateKind::Fee), row, templateId, parent) {}
};

// Dialog 324: a row of a margin template.
class CDlgModifyMargin : public CDlgModifyTemplateRow {
public:
    CDlgModifyMargin(const TemplateRateRow& row, int templateId, CWnd* parent = nullptr)
        : CDlgModifyTemplateRow(TemplateWindows(E_TemplateKind::Margin), row, templateId, parent) {}
};
