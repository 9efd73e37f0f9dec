#pragma once
// What the fee, margin and exchange-rate template families share: the template tree (codes
// 39, 48, 57), the refresh of one group's templates (codes 38, 47, 56), and the description
// that drives the fee and margin twins (codes 38-46 and 47-55).
#include <string>
#include <vector>

#include <json/value.h>

#include "api/Records.h"
#include "api/RequestCode.h"

class CAnswer;
class CViewData;

// Builds the tree from the answer's flat "list": the element with parentId 0 and type 0 is
// the root (its name becomes `rootName`), type-0 elements under the root are groups, type-1
// elements are templates filed under the group whose id is their parentId. A group listed
// before the root is kept only under the preset root id 1.
void FillTemplateTree(const Json::Value& list, std::vector<IdNameGroup>& tree, std::string& rootName);

// The answer of a tree query: `tree` is emptied first, so a failed answer leaves no tree;
// the result goes to CLeftView and its code to CDlgGetData when that is registered.
void ParseTemplateTreeAnswer(CViewData& view, E_RequestCode code, bool ok, const wchar_t* message,
                             CAnswer& answer, std::vector<IdNameGroup>& tree);

// The answer of a group refresh: `group` is reset to id -1 and no items; on success it takes
// the group its request asked about and the templates of "result"."list" (an array) whose id
// is not 0, and replaces the items of the tree's first group of that id (appended when it has none).
// CLeftView reads `group` to rebuild that group's node.
void ParseTemplateGroupAnswer(CViewData& view, E_RequestCode code, bool ok, const wchar_t* message,
                              CAnswer& answer, IdNameGroup& group, std::vector<IdNameGroup>& tree);

// The fee and margin template families are twins: the same requests, bodies and answers,
// told apart only by this description.
struct T_TemplateFamily {
    E_RequestCode queryTmps;        // one group's templates
    E_RequestCode queryTemplates;   // the whole tree
    E_RequestCode addTemplate;
    E_RequestCode modifyTemplate;
    E_RequestCode delTemplate;
    E_RequestCode queryRows;        // the rows of one template
    E_RequestCode modifyRow;
    E_RequestCode loadTemplate;     // onto an account
    E_RequestCode uploadTemplate;   // a whole template from an imported file
    IdNameGroup CViewData::*tmpGroup;
    std::vector<IdNameGroup> CViewData::*templates;
    std::vector<TemplateRateRow> CViewData::*rows;
    const char* currencyKey;        // TemplateRateRow::currency in answers and bodies
    const char* rateKeys[4];        // TemplateRateRow::rates[0..3] in answers and bodies
    const wchar_t* uploadNamePrefix;  // dropped from an imported file's name ("手续费 ")
};

enum class E_TemplateKind { Fee, Margin };

const T_TemplateFamily& TemplateFamily(E_TemplateKind kind);
