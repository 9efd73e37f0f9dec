#pragma once
// The template tree shared by the fee, margin and exchange-rate families (codes 39, 48, 57).
#include <string>
#include <vector>

#include <json/value.h>

#include "api/Records.h"

// Builds the tree from the answer's flat "list": the element with parentId 0 and type 0 is
// the root (its name becomes `rootName`), type-0 elements under the root are groups, type-1
// elements are templates filed under the group whose id is their parentId.
void FillTemplateTree(const Json::Value& list, std::vector<IdNameGroup>& tree, std::string& rootName);
