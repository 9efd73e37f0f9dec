#pragma once
// CDlgRiskMerchTemplete: creates or modifies the one rule of category 1, a ban on opening
// and/or closing positions in the ticked varieties, optionally within a daily window. The
// dialog sends the add or modify request itself and ends; in modify mode the rule is loaded
// from the server by its id.
#include "RiskRuleModel.h"
#include "VarietyPicker.h"
#include "api/Records.h"
#include "shell/AwaitedAnswers.h"
#include "shell/NotifyTarget.h"
#include "uicontrols.h"
#include "uidialog.h"

class CViewData;

class CDlgRiskMerchTemplete : public CDialog {
public:
    enum { IDD = 328 };
    enum {
        IDC_EXCHANGE_TREE = 1027,
        IDC_VARIETY_LIST = 1034,
        IDC_NAME = 1035,
        IDC_START_TIME = 1032,
        IDC_END_TIME = 1033,
        IDC_FORBID_OPEN = 1036,
        IDC_FORBID_CLOSE = 1002,
        IDC_MODIFY_WARNING = 1072,
    };

    explicit CDlgRiskMerchTemplete(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;
    // Fills the controls from `rule`, the copy of the dialog's own answer.
    void ShowRule(const RiskRuleDetail& rule);

    bool m_bNew = true;
    RiskRuleItem m_rule;  // modify mode: the rule's id and type
    RequestTicket m_sent;  // the add or modify 确定 sent; none until then

    const std::vector<VarietyGroup>& Varieties() const { return m_picker.m_varieties; }

private:
    risk::T_BanBoxes BanBoxes();

    CViewData* m_pViewData;
    // Modify mode: the rule as the server answered it (every field the dialog does not show
    // goes back as stored) and the ban boxes as they showed it; m_bLoaded once it arrived.
    bool m_bLoaded = false;
    RiskRuleDetail m_stored;
    risk::T_BanBoxes m_shownBan;
    CVarietyPicker m_picker{IDC_EXCHANGE_TREE, IDC_VARIETY_LIST};
    CDateTimeCtrl m_startPicker;
    CDateTimeCtrl m_endPicker;
    risk::CRuleTime m_startTime;
    risk::CRuleTime m_endTime;
    CNotifyTarget m_notify{*this};
    CAwaitedAnswers m_awaited{*this};  // modify mode: the rule's detail; busy cursor meanwhile
};
