#pragma once
// What the account pages read of the windows around them: the group selected in the
// navigation tree as the page host keeps it, the navigation view's level-1 groups and the
// cached group names.
#include <optional>

#include "cstring.h"

class CViewData;

struct T_SelectedGroup {
    int id = 0;     // the page host's selected group id
    int level = 0;  // the kind of the account node last shown (1, 2 or 3)
};

// Nothing while there is no page host.
std::optional<T_SelectedGroup> SelectedAccountGroup();

// Whether the navigation view knows any group of level 1; false without a navigation view.
bool HasLevel1Groups();

// The cached name of group `id`; empty when the cache does not hold it.
CString CachedGroupName(CViewData& viewData, int id);
