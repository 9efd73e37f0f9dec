/*
 * Connects the report pages to the main window: it tells them which tree node is selected and
 * registers the factories that create them. The selection normally comes from the left view's
 * current tree, but a reader set through SetTreeSelectionReader takes precedence.
 */
#include "ReportHost.h"

#include "Dlg_Log_Manager.h"
#include "Dlg_Report_Bill.h"
#include "ReportPages.h"
#include "api/ViewData.h"
#include "shell/DesklorApp.h"
#include "shell/LeftView.h"
#include "shell/PageRegistry.h"
#include "shell/TopView.h"

namespace {

// A function-local static exists from its first use, so a reader can be set at any time during
// start-up.
std::function<TreeSelection()>& Reader()
{
    static std::function<TreeSelection()> reader;
    return reader;
}

TreeSelection ReadNavigationTree()
{
    TreeSelection selection;
    CLeftView* left = CLeftView::Instance();
    CTreeCtrl* tree = left ? left->m_pCurTree : nullptr;
    HTREEITEM item = tree ? tree->GetSelectedItem() : nullptr;
    // No left view, no current tree and no selected item all end here with a default selection.
    if (!item)
        return selection;
    selection.selected = true;
    selection.text = tree->GetItemText(item);
    GetSelectedTreeItemData(&selection.id, &selection.type);
    return selection;
}

template <class Page>
void RegisterPage(PageKind kind)
{
    RegisterPageFactory(kind, [] { return new Page; });
}

}  // namespace

TreeSelection SelectedTreeNode()
{
    return Reader() ? Reader()() : ReadNavigationTree();
}

void SetTreeSelectionReader(std::function<TreeSelection()> reader)
{
    // Passing an empty function brings back the reading of the real tree.
    Reader() = std::move(reader);
}

bool IsBranchOffice(int groupId)
{
    const CLeftView* left = CLeftView::Instance();
    // Level 2 of the group tree counts as a branch office; without a left view the answer is
    // false.
    return left && left->GroupLevel(groupId) == 2;
}

bool HasPageHost()
{
    CViewData* viewData = TheViewData();
    return viewData && viewData->m_pTopView.IsRegistered();
}

void RegisterReportPages()
{
    // Each kind is bound to a factory that creates a new page when called, so no page is built
    // here.
    RegisterPage<CDlg_Report_Bill>(PageKind::ReportBill);
    RegisterPage<CDlg_Report_Funds>(PageKind::ReportFunds);
    RegisterPage<CDlg_Report_Cashs>(PageKind::ReportCashs);
    RegisterPage<CDlg_Report_Deals>(PageKind::ReportDeals);
    RegisterPage<CDlg_Report_Orders>(PageKind::ReportOrders);
    RegisterPage<CDlg_Report_Worth>(PageKind::ReportWorth);
    RegisterPage<CDlg_Report_Holds>(PageKind::ReportHolds);
    RegisterPage<CDlg_Log_Manager>(PageKind::LogManager);
}
