#pragma once
// CLeftView: the navigation view, left pane of the main window. One button per section,
// stacked like an accordion, and below the chosen section's button its tree: groups, fee,
// margin and exchange-rate templates, risk categories, report groups. Selecting a node sends
// that node's queries and tells the page host; the group and template answers rebuild the
// trees; context menus add, modify, delete, import and export (LeftViewCommands.cpp).
// The page host and the pages read the selected node of m_pCurTree through Instance().
#include <memory>
#include <vector>

#include <json/value.h>

#include "shell/AwaitedAnswers.h"
#include "shell/NotifyTarget.h"
#include "shell/TemplateCsv.h"
#include "ui.h"

class CViewData;
class CTopView;
struct IdNameGroup;
struct RequestResult;

// The item data of a report-tree node.
struct ReportTreeNode {
    int type;
    int id;
};

// A section button; m_bTop: docked at the top of the pane (else at the bottom).
class CLeftButton : public CButton {
public:
    bool m_bTop = true;
};

constexpr UINT IDC_NAV_TREE = 8000;
constexpr UINT IDC_SECTION_BUTTON = 10100;  // + section index
constexpr UINT IDR_GROUP_MENU = 32775;      // the group menu, also the top bar's

class CLeftView : public CView {
public:
    CLeftView();
    ~CLeftView() override;

    // The live navigation view, or null.
    static CLeftView* Instance();

    int OnCreate(LPCREATESTRUCT create) override;
    void OnDestroy() override;
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void RebuildSections();
    void CreateSectionControls();
    void DestroySectionControls();
    void LayoutSections();
    void FillRiskTree();
    void OnSectionButton(UINT id);
    void OnSelectSection(UINT id);
    void OnTreeSelChanged();
    void OnTreeClick();
    void OnTreeRightClick(NMHDR* header, LRESULT* result);

    void BuildGroupTree(const Json::Value& groups, CTreeCtrl& tree);
    void BuildReportTree(const Json::Value& groups, CTreeCtrl& tree);
    void RefreshReportTree();
    void ExpandItem(CTreeCtrl& tree, HTREEITEM item, bool recursive);
    void DeleteChildItems(CTreeCtrl& tree, HTREEITEM item);
    bool HasMenu(const wchar_t* name) const;
    int GroupLevel(int id) const;
    // The allocatable-accounts query (type 0) of the group selected last; the allocation
    // dialog shows its list only when that answer, about its own group, fills the cache.
    const RequestTicket& AllocatableAccountsAsked() const { return m_allocatableAsked; }

    // Context-menu commands and the answers of the modifying requests (LeftViewCommands.cpp).
    void ImportTemplate(E_TemplateKind family);
    void ExportTemplate(E_TemplateKind family);
    void ImportFeeTemplate() { ImportTemplate(E_TemplateKind::Fee); }
    void ImportMarginTemplate() { ImportTemplate(E_TemplateKind::Margin); }
    void ExportFeeTemplate() { ExportTemplate(E_TemplateKind::Fee); }
    void ExportMarginTemplate() { ExportTemplate(E_TemplateKind::Margin); }
    static bool TemplateNameFromFile(const CString& fileName, bool isFee, CString& name);
    // After a successful change of code `code` about `subject` (its ticket's): asks again for
    // the groups, or for the templates of the group the change was about.
    void AskTemplatesAfterChange(E_RequestCode code, int subject);

    int GetCurrentSection() const { return m_nCurSection; }
    CTreeCtrl* GetTree(int index) const;
    CLeftButton* GetButton(int index) const;

    CViewData* m_pViewData = nullptr;
    std::vector<std::unique_ptr<CLeftButton>> m_vecButtons;
    std::vector<std::unique_ptr<CTreeCtrl>> m_vecTrees;
    CTreeCtrl* m_pCurTree = nullptr;
    std::vector<int> m_vecLevel1Ids, m_vecLevel2Ids, m_vecLevel3Ids;
    std::vector<std::unique_ptr<ReportTreeNode>> m_vecReportNodes;
    std::unique_ptr<CImageList> m_pImageList;

private:
    void FillTemplateTree(CTreeCtrl& tree, const std::vector<IdNameGroup>& groups);
    void UpdateTemplateGroup(CTreeCtrl& tree, const IdNameGroup& group);
    void OnGroupsAnswer();
    void OnTemplateSelected(int section);
    void NotifyReportSelection(HTREEITEM item);
    void AskGroupLists(int id, int level);
    void BindMenuCommands();
    void OpenTemplateDialog(const wchar_t* caption, int requestCode);
    void AskAndDelete(const wchar_t* question, RequestTicket (CViewData::*request)(int));
    void ModifyRate();
    // True for a result of code 0; a failure's message is shown under "提示".
    bool Succeeded(const RequestResult* result);
    void OnModifyAnswer(WPARAM code, LPARAM lParam);
    void OnGroupDetailAnswer(LPARAM lParam);
    // Opens "修改组" for group `groupId` with `detail`, its own answer's copy.
    void OpenGroupModify(int groupId, Json::Value detail);
    bool SelectedData(CTreeCtrl* tree, DWORD_PTR& data) const;
    void PostToFrame(UINT command);
    void BuildImageList();

    int m_nCurSection = -1;
    CAwaitedAnswers m_awaited{*this};  // the group "修改" asked for; the cursor is busy meanwhile
    RequestTicket m_allocatableAsked;
    CNotifyTarget m_target{*this};
};
