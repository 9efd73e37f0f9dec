#pragma once
// The pages of the fee-rate and margin-rate sections: the per-contract rows of the template
// selected in the navigation tree, 100 a page. The server sends a template's rows whole
// (codes 43, 52, into the session object's row cache); the page asks for them itself
// (QueryRowsOf, GotoPage(0)) and shows only its own latest answer, taken by the one policy
// (CAwaitedAnswers::TakeOwn); any other page is cut from the cache that answer filled, and asked for
// again when a later answer has replaced it. "修改" opens the row editor of the selected row.
// The two pages are one code, told apart by their T_TemplateWindows.
#include <vector>

#include "api/Records.h"
#include "pages/PageBase.h"
#include "pages/template/TemplateWindows.h"

class CTemplateRatePage : public CDlgCurPageNumber {
public:
    // The list's columns (10: the contract id, hidden).
    enum { COL_MARKET, COL_CODE, COL_NAME, COL_LOCAL_CURRENCY, COL_CURRENCY, COL_RATE1, COL_CHARGE = 9, COL_CONTRACT_ID };

    CTemplateRatePage(const T_TemplateWindows& windows, CWnd* parent);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnContextMenu(CWnd* pWnd, CPoint point) override;
    void GotoPage(int nPage) override;
    // Asks for the whole rows of `templateId`; the page waits for that answer.
    void QueryRowsOf(int templateId) override;
    // Asks again for the selected template's rows when they are not shown.
    void OnShownInFront() override;
    // Shows the current page of the rows of the page's own answer, if they are the selected
    // template's.
    void FillList();

    CListCtrl* m_pList = nullptr;  // owned by the base (CreatePageList)
    const T_TemplateWindows& Windows() const { return m_windows; }

private:
    // The rows of one page cut from the row cache, and the template's total.
    struct T_RowPage {
        std::vector<TemplateRateRow> rows;
        int totalSize = 0;
    };
    T_RowPage CutPage(const std::vector<TemplateRateRow>& cache) const;
    void ShowPage(const T_RowPage& page);
    // The rows answer reached the page (`lParam`: its record, which the page frees).
    void OnRowsAnswer(LPARAM lParam);
    void OnModify();

    const T_TemplateWindows& m_windows;
    std::vector<TemplateRateRow> m_shownRows;  // the rows of the list, item n at index n
};

class CDlg_CommissionRate_Main : public CTemplateRatePage {
public:
    explicit CDlg_CommissionRate_Main(CWnd* parent = nullptr)
        : CTemplateRatePage(TemplateWindows(E_TemplateKind::Fee), parent) {}
};

class CDlg_Margin_Main : public CTemplateRatePage {
public:
    explicit CDlg_Margin_Main(CWnd* parent = nullptr)
        : CTemplateRatePage(TemplateWindows(E_TemplateKind::Margin), parent) {}
};
