#pragma once
// CTopView: the page host, upper right pane of the main window. One tab control per section
// holds that section's list pages; the page navigator along the bottom drives the page in
// front through CDlgCurPageNumber. It is the receiver of most answers of the session object
// and routes each to the page that owns the data (the routing table in TopView.cpp), or
// handles it itself (message, reload, follow-up request).
#include <map>
#include <memory>
#include <vector>

#include "pages/PageBase.h"
#include "shell/ImageButton.h"
#include "shell/NotifyTarget.h"
#include "shell/PageRegistry.h"
#include "ui.h"

class CViewData;

constexpr UINT ID_SECTION_FIRST = 10000;  // account settings; 10000-10006 the seven sections
constexpr UINT ID_SECTION_LAST = 10006;
constexpr UINT IDC_SECTION_TABS = 10100;  // tab control of a section: section id + 100
constexpr UINT IDC_PAGE_LABEL = 4000;
constexpr UINT IDC_PAGE_GO = 4001;
constexpr UINT IDC_PAGE_FIRST = 4002;
constexpr UINT IDC_PAGE_PREV = 4003;
constexpr UINT IDC_PAGE_NEXT = 4004;
constexpr UINT IDC_PAGE_LAST = 4005;
constexpr UINT IDC_PAGE_EDIT = 4006;
constexpr UINT ID_NOTIFY_TREE_SELECT = 1007;
constexpr UINT ID_NOTIFY_QUERY = 1073;
constexpr UINT ID_TOPBAR_ADD = 10301;
constexpr UINT ID_TOPBAR_MODIFY = 10302;
constexpr UINT ID_TOPBAR_DELETE = 10303;

class CTopView : public CView, public IPageHost {
public:
    CTopView();
    ~CTopView() override;

    int OnCreate(LPCREATESTRUCT create) override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void CreatePageNavigator();
    void DestroyPages();
    void CreatePages();
    void LayoutPages();
    void OnSelectSection(UINT id);
    void OnTabSelChange();
    void OnPageNavigator(UINT id);
    void UpdatePageNumberText() override;
    void ShowAccountTabs(int nodeKind);

    // The page in front in the current section, or null.
    CDlgCurPageNumber* GetCurrentPage() const;
    // The page of `kind` (in its own section), or null when the pages are not built.
    CDlgCurPageNumber* FindPage(PageKind kind) const;
    // The page of `kind` when its section is the current one, else null.
    CDlgCurPageNumber* FindPageInCurrentSection(PageKind kind) const;
    // Which kind a page of this host is; PageKind::Count for anything else.
    PageKind KindOf(const CDlgCurPageNumber* page) const;
    CDlgCurPageNumber* GetWorthPage() const;
    int GetCurrentSection() const { return m_nCurSection; }
    CTabCtrl* GetSectionTabs(UINT sectionId) const;
    CEdit* GetPageEdit() const { return m_pEditPage.get(); }
    CImageButton* GetPageLabel() const { return m_pPageLabel.get(); }

    // The live page host, or null (the navigation view and the pages reach it here).
    static CTopView* Instance();

    CBrush m_brBackground;
    std::vector<std::unique_ptr<CTabCtrl>> m_vecTabs;
    std::map<int, std::vector<std::unique_ptr<CDlgCurPageNumber>>> m_mapPages;
    std::unique_ptr<CImageButton> m_pPageLabel;
    std::unique_ptr<CImageButton> m_pBtnGo, m_pBtnFirst, m_pBtnPrev, m_pBtnNext, m_pBtnLast;
    std::unique_ptr<CEdit> m_pEditPage;
    int m_nNodeType = 0;
    CViewData* m_pViewData = nullptr;
    int m_nSelGroupId = 0;

private:
    // Handles a notification of the routing table; false when the code has no row.
    bool RouteNotification(WPARAM code, LPARAM lParam);
    void OnTopBarCommand(UINT id, LPARAM lParam);
    void AddRiskRule();
    void ShowPagesOf(CTabCtrl& tabs);
    std::vector<CString> VisibleAccountTabNames() const;
    void Reload(PageKind kind) const;
    // After a change answered as the notification being handled: the page of `kind` asks again
    // for the rows of the object the change was about, when it shows or awaits them.
    void RefreshRowsOf(PageKind kind) const;
    void Forward(PageKind kind, bool currentSectionOnly, WPARAM code, LPARAM lParam) const;
    void OnTokenExpired();

    int m_nCurSection = -1;
    std::map<const CDlgCurPageNumber*, PageKind> m_pageKinds;
    CNotifyTarget m_target{*this};
};

// The report and statement pages: the navigation view's selected node of its current tree
// as {type, id}; both outputs stay untouched when nothing is selected or the view is missing.
void GetSelectedTreeItemData(int* id, int* type);
