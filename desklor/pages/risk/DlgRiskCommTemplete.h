#pragma once
// CDlgRiskCommTemplete: creates or modifies one risk rule of categories 2 to 10. The person
// picks a rule of the category from the list of rule texts (shown with the typed values put
// in), fills the parameters the rule uses, optionally restricts it to varieties and a daily
// window, chooses the action and confirms; the dialog sends the add or modify request
// itself and ends. In modify mode the rule is loaded from the server by its id.
#include <string>

#include "RadioListBox.h"
#include "RiskRuleModel.h"
#include "api/Records.h"
#include "shell/AwaitedAnswers.h"
#include "shell/NotifyTarget.h"
#include "uicontrols.h"
#include "uidialog.h"

class CViewData;

class CDlgRiskCommTemplete : public CDialog {
public:
    enum { IDD = 330 };
    enum {
        IDC_RULE_LIST = 1041,
        IDC_NAME = 1042,
        IDC_HINT = 1037,
        IDC_PARAM1 = 1043, IDC_PARAM2 = 1044, IDC_PARAM3 = 1045, IDC_PARAM4 = 1046, IDC_PARAM5 = 1049,
        IDC_VARIETY_LABEL = 1061, IDC_VARIETY_TEXT = 1047, IDC_SELECT_VARIETIES = 1038,
        IDC_START_TIME = 1032, IDC_END_TIME = 1033,
        IDC_FORBID_OPEN = 1048, IDC_FORBID_CLOSE = 1002,
        IDC_NOTICE = 1065, IDC_NOTICE_MINUTES = 1066, IDC_FORCE_CLOSE = 1003, IDC_CLOSE_PERCENT = 1067,
        IDC_MODIFY_WARNING = 1071,
    };

    explicit CDlgRiskCommTemplete(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

    // Shows the parameters, variety row, notice row and hint of the selected rule.
    void ShowRuleFields();
    void OnSelectVarieties();
    void OnParamChange() { RefreshRuleTexts(); }
    void OnTimeChange() { RefreshRuleTexts(); }
    // Fills the controls from `rule`, the copy of the dialog's own answer.
    void ShowRule(const RiskRuleDetail& rule);
    // Rewrites every rule text with the typed parameters, the varieties and the window.
    void RefreshRuleTexts();

    bool m_bNew = true;
    IdNameGroup m_category;   // its id is the category; name and rules come from the catalogue
    RiskRuleItem m_rule;      // modify mode: the rule's id and type
    RequestTicket m_sent;     // the add or modify 确定 sent; none until then
    std::string m_strVarietys = "0";
    CString m_strVarietyText = L"全部品种";

private:
    // What the person can change beyond the name: the parameter texts, the ban boxes and the
    // notice row.
    struct T_Entries {
        CString params[5];
        risk::T_BanBoxes ban;
        bool notice = false;
        CString minutes;
        bool forceClose = false;
        CString percent;
        bool SameNotice(const T_Entries& other) const
        {
            return notice == other.notice && minutes == other.minutes && forceClose == other.forceClose &&
                   percent == other.percent;
        }
    };
    T_Entries Entries();
    // Parameters, action and notice of the rule to send; false when an input check refused them.
    bool CollectParams(RiskRuleDetail& rule, const T_Entries& entries);
    bool CollectBan(RiskRuleDetail& rule, const T_Entries& entries, CString& banText);
    bool CollectNotice(RiskRuleDetail& rule, const T_Entries& entries, CString& noticeText);

    bool IsShown(int id) const;
    void ShowControls(const int* ids, size_t count, bool show);
    void InsertRuleRow(const CString& text, int ruleId);
    // The daily window to send: the pickers' times, or a stored time they cannot show.
    void WindowTimes(std::string& start, std::string& end);
    // The error box of the input checks.
    void RefuseInput(const wchar_t* text);
    // The rule to send, or false when an input check refused it.
    bool CollectRule(RiskRuleDetail& rule);

    CViewData* m_pViewData;
    CRadioListBox m_ruleList;
    CDateTimeCtrl m_startPicker;
    CDateTimeCtrl m_endPicker;
    risk::CRuleTime m_startTime;
    risk::CRuleTime m_endTime;
    // Modify mode: the rule as the server answered it and the entries as they showed it. What
    // the dialog does not show, or still shows as stored, goes back exactly as stored.
    bool m_bLoaded = false;
    RiskRuleDetail m_stored;
    T_Entries m_shown;
    UINT m_rowHeight = 0;
    CNotifyTarget m_notify{*this};
    CAwaitedAnswers m_awaited{*this};  // modify mode: the rule's detail; busy cursor meanwhile
};
