#pragma once
// What the administration windows read of the two views beside them: the navigation view's
// current tree (its selected node names the group or template a command acts on) and the
// page host's account selection (the group the account pages work in and its level). By
// default these are the live views (CLeftView::Instance, CTopView::Instance); tests put
// stand-ins in their place with SetHostLinks.
#include <functional>

#include "uicontrols.h"

struct T_HostLinks {
    // The navigation view's current tree; null when the view is missing.
    std::function<CTreeCtrl*()> navigationTree;
    // The page host's selected group id and the level of that group; false when the page
    // host is missing.
    std::function<bool(int& groupId, int& nodeType)> accountSelection;
};

// Replaces the links; returns the previous ones (tests put them back).
T_HostLinks SetHostLinks(T_HostLinks links);
const T_HostLinks& HostLinks();

// The page host's selection; false when the page host is missing.
bool PageHostSelection(int& groupId, int& nodeType);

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
