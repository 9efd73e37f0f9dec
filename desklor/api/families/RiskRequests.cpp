// Codes 64-72: risk rules and the variety tree.
#include "api/RequestFamilies.h"
#include "api/ViewData.h"

using jsonread::Elements;

void RegisterRiskRequests(CParserTable& table)
{
    table.Add(REQ_RISK_QUERY_VARIETYS, &CViewData::ParseQueryVarietys);
}

namespace {

// Groups (type 0 under parentId "0") numbered in answer order, each with a copy of every
// variety (type 1) whose parentId is the group's code; varieties are attached after the
// whole list was read, so their order against the groups does not matter.
std::vector<VarietyGroup> BuildVarietyTree(const Json::Value& list)
{
    std::vector<VarietyGroup> groups;
    std::vector<VarietyInfo> varieties;
    for (const Json::Value& element : Elements(list)) {
        const std::string parentId = jsonread::TextOr(element, "parentId", "0");
        const int kind = jsonread::IntOr(element, "type");
        if (kind == 0 && parentId == "0") {
            VarietyGroup group;
            group.id = static_cast<int>(groups.size()) + 1;
            jsonread::ReadText(element, "id", group.code);
            jsonread::ReadText(element, "name", group.name);
            groups.push_back(std::move(group));
        } else if (kind == 1 && parentId != "0") {
            VarietyInfo variety;
            variety.id = static_cast<int>(varieties.size()) + 1;
            jsonread::ReadText(element, "id", variety.code);
            jsonread::ReadText(element, "name", variety.name);
            variety.parentId = parentId;
            varieties.push_back(std::move(variety));
        }
    }
    for (VarietyGroup& group : groups)
        for (const VarietyInfo& variety : varieties)
            if (variety.parentId == group.code)
                group.items.push_back(variety);
    return groups;
}

}  // namespace

void CViewData::RequestQueryVarietys()
{
    Send(REQ_RISK_QUERY_VARIETYS, TokenBody());
}

void CViewData::ParseQueryVarietys(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(
        REQ_RISK_QUERY_VARIETYS, ok, message, answer, [this] { m_varieties.clear(); },
        [this](CAnswer& a) {
            if (jsonread::Has(a.Result(), "list"))
                m_varieties = BuildVarietyTree(jsonread::Member(a.Result(), "list"));
        });
}
