/*
 * Gives the administration windows one replaceable pair of functions for reading the navigation
 * tree and the page host's selection. The readers share the object behind Links() and look the
 * views up at each call, so no view pointer is kept here.
 */
#include "pages/admin/HostLinks.h"

#include <utility>

#include "shell/LeftView.h"
#include "shell/TopView.h"

namespace {
T_HostLinks LiveViews()
{
    return {
        [] {
            CLeftView* left = CLeftView::Instance();
            return left ? left->m_pCurTree : nullptr;
        },
        [](int& groupId, int& nodeType) {
            CTopView* host = CTopView::Instance();
            if (!host)
                return false;
            groupId = host->m_nSelGroupId;
            nodeType = host->m_nNodeType;
            return true;
        },
    };
}

T_HostLinks& Links()
{
    // Built on first use, so it is ready whatever the order of static initialization.
    static T_HostLinks links = LiveViews();
    return links;
}
}  // namespace

T_HostLinks SetHostLinks(T_HostLinks links)
{
    return std::exchange(Links(), std::move(links));
}

const T_HostLinks& HostLinks()
{
    return Links();
}

bool PageHostSelection(int& groupId, int& nodeType)
{
    // An empty function counts as a missing host; calling it would throw.
    return Links().accountSelection && Links().accountSelection(groupId, nodeType);
}

bool HasNavigationView()
{
    return Links().navigationTree && Links().navigationTree() != nullptr;
}

bool SelectedNavigationNode(T_NavigationNode& node)
{
    CTreeCtrl* tree = Links().navigationTree ? Links().navigationTree() : nullptr;
    if (!tree)
        return false;
    const HTREEITEM item = tree->GetSelectedItem();
    if (!item)
        return false;
    // The caller's node changes only once a selection is certain, and is reset first so no earlier
    // parent remains.
    node = T_NavigationNode();
    node.item = item;
    node.data = tree->GetItemData(item);
    node.text = tree->GetItemText(item);
    node.parent = tree->GetParentItem(item);
    if (node.parent) {
        node.parentData = tree->GetItemData(node.parent);
        node.parentText = tree->GetItemText(node.parent);
    }
    return true;
}
