#pragma once
// What the administration windows read of the two views beside them: the navigation view's
// current tree (its selected node names the group or template a command acts on) and the
// page host's account selection (the group the account pages work in and its level). The
// views tell where these come from when they are created (SetHostLinks); a window that finds
// a link unset behaves as if that view were missing.
#include <functional>

#include "uicontrols.h"

struct T_HostLinks {
    std::function<CTreeCtrl*()> navigationTree;  // the navigation view's current tree
    std::function<int()> selectedGroupId;        // the page host's selected group id
    std::function<int()> accountNodeType;        // the page host's level of that group (1, 2, 3)
};

// Replaces the links; returns the previous ones (tests put them back).
T_HostLinks SetHostLinks(T_HostLinks links);
const T_HostLinks& HostLinks();

// The selected node of the navigation view's current tree.
struct T_NavigationNode {
    HTREEITEM item = nullptr;
    DWORD_PTR data = 0;
    CString text;
    HTREEITEM parent = nullptr;  // null for a top-level node
    DWORD_PTR parentData = 0;
    CString parentText;
};

// False when the navigation view is missing or nothing is selected in its tree.
bool SelectedNavigationNode(T_NavigationNode& node);
// Whether the navigation view is there (its tree may have no selection).
bool HasNavigationView();
