#pragma once
// What the report pages use of the page host and the navigation view: the tree's selected
// node and whether the host is there.
#include <functional>

#include "cstring.h"
#include "w32types.h"

// The tree selection notification the page host passes on to the page in front.
constexpr WPARAM ID_NOTIFY_TREE_SELECT = 1007;

// The navigation tree's selected node: its item data {id, type} and its text.
struct TreeSelection {
    bool selected = false;
    int id = 0;
    int type = 0;
    CString text;
};

// The selected node as the page host reads it; nothing selected when there is no reader.
TreeSelection SelectedTreeNode();
// Installs the reader (the page host, or a test's stand-in for the navigation view).
void SetTreeSelectionReader(std::function<TreeSelection()> reader);

// Whether the page host exists (registered in the session object as the receiver of answers).
bool HasPageHost();
