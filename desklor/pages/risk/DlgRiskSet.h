#pragma once
// CDlgRiskSet: the risk rules that can be loaded onto one master account or sub-account and
// those already loaded on it; loads and unloads rules, and creates, changes and deletes rules
// with the rule dialogs. Modal; the account pages open it with the account's kind and id.
#include <vector>

#include "api/Records.h"
#include "shell/AwaitedAnswers.h"
#include "shell/NotifyTarget.h"
#include "uicontrols.h"
#include "uidialog.h"

class CViewData;

class CDlgRiskSet : public CDialog {
public:
    enum { IDD = 337 };
    enum {
        IDC_CATEGORY_TREE = 1074,
        IDC_AVAILABLE_RULES = 1076,
        IDC_LOADED_RULES = 1006,
        IDC_LOAD = 1077,
        IDC_UNLOAD = 1075,
        IDC_NEW_RULE = 1052,
        IDC_MODIFY_RULE = 1053,
        IDC_DELETE_RULE = 1054,
    };

    explicit CDlgRiskSet(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

    void OnSelchangedCategoryTree();
    void OnNewRule();
    void OnModifyRule();
    void OnDeleteRule();
    void OnLoadRules();
    void OnUnloadRules();

    int m_nAccountType = 1;  // 1 master account, 2 sub-account
    int m_nAccountId = 0;

private:
    // The category of the selected tree item; false when none is selected.
    bool SelectedCategory(int& category) const;
    void FillRuleList(CListBox& list, const std::vector<RiskRuleItem>& rules, int& extent);
    // Asks for the rules of `category` / those loaded on the account. Until the answer, the
    // list shows none, only that they are loading.
    void QueryRules(int category);
    void QueryLoadedRules();
    // The answer of `code` (the record `result`, kept by the sender) reached the dialog: the
    // list shows it when it is the dialog's own (CAwaitedAnswers::TakeOwn), which ends its
    // waiting line.
    void OnRulesAnswer(const RequestResult* result);
    void OnLoadedRulesAnswer(const RequestResult* result);
    // The rule of the row that has the focus in the available list; false (after the message
    // `noneText`) when there is none.
    bool FocusedRule(int& ruleId, const wchar_t* noneText);
    // The type (category) of the listed rule `ruleId`; 0 when the list holds no such rule.
    int TypeOfRule(int ruleId) const;
    // The rule ids of the selected rows of `list`, in row order.
    static std::vector<int> SelectedRuleIds(const CListBox& list);
    void TakeRuleAnswer(WPARAM code, const RequestResult* result);

    CViewData* m_pViewData;
    std::vector<RiskRuleItem> m_rules;  // the rules of the selected category, as listed
    CTreeCtrl m_tree;
    CListBox m_available;
    CListBox m_loaded;
    int m_availableExtent = 0;
    int m_loadedExtent = 0;
    CNotifyTarget m_notify{*this};
    // This dialog's own questions: the rule list of its category, the rules loaded on its
    // account, and its loads and unloads. Answers to another dialog's questions (one closed
    // before they came) are not this account's. The cursor over the dialog is busy while any
    // is awaited.
    CAwaitedAnswers m_awaited{*this};
};
