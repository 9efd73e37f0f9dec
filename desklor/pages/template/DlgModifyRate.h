#pragma once
// CDlgModifyRate: creates an exchange-rate template (code 59, answer to the navigation view)
// or changes one (code 60, answer to the page host): its name and the six rates that convert
// one unit of USD, HKD, EUR, JPY, GBP and CNH into the base currency. Opened by the
// navigation view's rate menu and the exchange-rate page:
//   CDlgModifyRate dlg(this);
//   dlg.m_nRequestCode = REQ_RATE_MODIFY_RATE;
//   dlg.SetRateInfo(templateId, templateName, rates);   // rates: six doubles, USD first
//   dlg.DoModal();
#include "api/RequestCode.h"
#include "pages/template/TemplateWindows.h"
#include "ui.h"

class CDlgModifyRate : public CDialog {
public:
    enum { IDD = 326, IDC_EDIT_NAME = 1019, IDC_EDIT_RATE_USD = 1020 };  // 1020-1025: USD ... CNH
    static constexpr int kRateCount = 6;

    explicit CDlgModifyRate(CWnd* parent = nullptr);

    void SetRateInfo(int id, const CString& name, const double rates[kRateCount]);

    int m_nRequestCode = REQ_RATE_ADD_RATE;
    int m_nId = 0;  // the group when creating, the template when changing
    CString m_strName;
    double m_dRates[kRateCount] = {0, 0, 0, 0, 0, 0};

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    T_ShownNumber m_shownRates[kRateCount];  // the rates as the dialog opened ("%lf")
};
