#include "pages/admin/HostLinks.h"

#include <utility>

namespace {
T_HostLinks& Links()
{
    static T_HostLinks links;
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
