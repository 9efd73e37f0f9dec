/*
 * Lists the nodes under the same parent as the tree's selected node, that node included, pairing
 * item text with item data.
 */
#include "DlgAccountSettingsSub3_Add.h"
#include "shell/LeftView.h"

std::vector<std::pair<CString, int>> SelectedGroupWithSiblings(CViewData&)
{
    std::vector<std::pair<CString, int>> groups;
    const CLeftView* left = CLeftView::Instance();
    CTreeCtrl* tree = left ? left->m_pCurTree : nullptr;
    HTREEITEM selected = tree ? tree->GetSelectedItem() : nullptr;
    HTREEITEM parent = selected ? tree->GetParentItem(selected) : nullptr;
    // A top-level node has no parent and gives an empty list, as does no selection.
    if (!parent)
        return groups;
    for (HTREEITEM child = tree->GetChildItem(parent); child; child = tree->GetNextSiblingItem(child))
        groups.emplace_back(tree->GetItemText(child), int(tree->GetItemData(child)));
    return groups;
}
