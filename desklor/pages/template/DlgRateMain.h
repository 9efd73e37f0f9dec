#pragma once
// CDlg_Rate_Main: the page of the exchange-rate section. It lists the rates of the template
// selected in the navigation tree (code 58, one row per currency, asked by the page when the
// navigation selects a template) and opens CDlgModifyRate on "修改汇率" (its own menu, the top
// bar's 修改 and the navigation tree's 修改 all send it) with the rates it lists: the copy of
// its own answer, never read from the cache again. The rates are never paged: it is always
// page 1 of 1. Its answers are taken by the one policy (CAwaitedAnswers::TakeOwn).
#include <vector>

#include "api/Records.h"
#include "pages/PageBase.h"
#include "shell/PageRegistry.h"

class CDlg_Rate_Main : public CDlgCurPageNumber {
public:
    enum { ID_MENU = 318, ID_MODIFY_RATE = kRatePageModifyCommand };

    explicit CDlg_Rate_Main(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnContextMenu(CWnd* pWnd, CPoint point) override;
    void GetPageInfo(int& nCurPage, int& nPageCount) override;
    void GotoPage(int nPage) override;

    // Asks for the rates of `templateId` (code 58); the page waits for that answer.
    void QueryRowsOf(int templateId) override;
    // Asks again for the selected template's rates when they are not shown.
    void OnShownInFront() override;

    CListCtrl* m_pList = nullptr;  // owned by the base (CreatePageList)

private:
    // Code 58 reached the page (`lParam`: its record, which the page frees).
    void OnRatesAnswer(LPARAM lParam);
    // Lists `rates`, the copy of the page's own answer about the selected template.
    void ShowRates(const std::vector<RateItem>& rates);
    void OnModifyRate();

    std::vector<RateItem> m_shownRates;  // the rates listed: the copy of the page's own answer
};
