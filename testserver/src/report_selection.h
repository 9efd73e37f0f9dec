#pragma once

#include <set>
#include <string>

#include "routes.h"

namespace testserver {

class DemoData;

// The accounts a node of the report tree stands for, as decimal texts: "type" 1 is a group
// (every sub-account in it and below), 2 a sub-account (its number as "id"). With `masters`
// the master accounts those sub-accounts trade through, and those listed in the group, are
// given instead. Code 0, or a refusal for a node that does not exist.
Answer selectAccounts(const DemoData& data, long long id, long long type, bool masters, std::set<std::string>& accounts);

// The report tree: every group (type 1) and every sub-account (type 2, "id" its number) under
// its group, with "parentId" and "Level".
Json::Value reportGroupTree(const DemoData& data);

}  // namespace testserver
