#pragma once
// What the report pages use of the page host and the navigation view: the tree's selected
// node and whether the host is there; and how the host learns the report pages.
#include <functional>

#include "cstring.h"

// The navigation tree's selected node: its item data {id, type} and its text.
struct TreeSelection {
    bool selected = false;
    int id = 0;
    int type = 0;
    CString text;
};

// The selected node of the navigation view's current tree (GetSelectedTreeItemData), or the
// installed reader's answer; nothing selected without a navigation view.
TreeSelection SelectedTreeNode();
// Installs a reader in place of the navigation view (a test's stand-in); null restores it.
void SetTreeSelectionReader(std::function<TreeSelection()> reader);

// Whether group `groupId` of the navigation is a branch office (the level whose master
// accounts the net-worth page offers); false without a navigation view.
bool IsBranchOffice(int groupId);

// What a report or statement page says instead of asking while no node of the tree is
// selected: every report and statement is of a node, the server refuses any other.
inline const wchar_t* NoNodeText() { return L"请先在左侧选择组或子账号。"; }

// Whether the page host exists (registered in the session object as the receiver of answers).
bool HasPageHost();

// Registers the report, statement and operation-log pages with the page host.
void RegisterReportPages();
