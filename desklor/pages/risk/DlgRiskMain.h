#pragma once
// CDlg_Risk_Main: the page of the risk section. It lists the rules of the category selected in
// the navigation tree and opens the rule dialogs to add or change a rule, or deletes one.
// Unlike the other pages it pages on the client: the server is asked for the whole category
// (page 0) and every other page is a slice of the page's copy of its own answer, taken by the
// one policy (CAwaitedAnswers::TakeOwn).
#include <vector>

#include "api/Records.h"
#include "pages/PageBase.h"
#include "pages/ListPageTemplate.h"

class CDlg_Risk_Main : public CDlgCurPageNumber {
public:
    enum { ID_MODIFY_RULE = 1127, ID_DELETE_RULE = 1128, ID_ADD_RULE = 10301 };

    explicit CDlg_Risk_Main(CWnd* parent = nullptr) : CDlgCurPageNumber(ListPageTemplateId(), parent) {}

    BOOL OnInitDialog() override;
    // 0 asks the server for the whole category and shows page 1; any other page is cut from
    // the list of the page's own latest answer; -1 shows the current page again.
    void GotoPage(int nPage) override;
    // Asks for the whole rule list of `category`; the page waits for that answer only.
    void QueryRowsOf(int category) override;
    // Asks again for the selected category's rules when they are not shown.
    void OnShownInFront() override;
    // 1127 modify, 1128 delete (the host's buttons), 10301 add with the category in lParam,
    // 64 the rule list (a RequestResult the page frees).
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Shows the current page of the rules of the page's own latest answer.
    void FillPage();

protected:
    // The category selected in the navigation tree; false when there is none.
    virtual bool SelectedCategory(int& category) const;

private:
    void OnModifyRule();
    void OnDeleteRule();
    // The rule list reached the page (`lParam`: its record, which the page frees). Another
    // answer may have replaced it in the cache first: the rule-loading dialog asks for rule
    // lists too.
    void OnRulesAnswer(LPARAM lParam);

    std::vector<RiskRuleItem> m_rules;  // the category's rules of the answer shown
};

// Gives the page host the risk page (its family registration).
void RegisterRiskPages();
