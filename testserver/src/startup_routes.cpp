// The trees and lists that the console fetches once after login: groups, account types, the
// fee, margin and exchange-rate template trees, the variety tree and the report groups.
#include "demo_data.h"
#include "families.h"
#include "report_selection.h"
#include "routes.h"

namespace testserver {
namespace {

Json::Value node(const Json::Value& id, const Json::Value& name, const Json::Value& parentId, int type)
{
    Json::Value entry(Json::objectValue);
    entry["id"] = id;
    entry["name"] = name;
    entry["parentId"] = parentId;
    entry["type"] = type;
    return entry;
}

// A template tree is kept nested ({"root", "groups": [{..., "templates": [...]}]}) and sent
// flat: the root (parentId 0, type 0), its groups (type 0) and their templates (type 1).
Json::Value flatTemplateTree(const DemoData&, const Json::Value& tree)
{
    Json::Value list(Json::arrayValue);
    const Json::Value& root = tree["root"];
    list.append(node(root["id"], root["name"], 0, 0));
    for (const auto& group : tree["groups"]) {
        list.append(node(group["id"], group["name"], root["id"], 0));
        for (const auto& item : group["templates"])
            list.append(node(item["id"], item["name"], group["id"], 1));
    }
    return list;
}

// Varieties are kept per exchange and sent flat: exchanges with parentId "0" and type 0, their
// varieties with the exchange's id text as parentId and type 1.
Json::Value flatVarieties(const DemoData&, const Json::Value& exchanges)
{
    Json::Value list(Json::arrayValue);
    for (const auto& exchange : exchanges) {
        list.append(node(exchange["id"], exchange["name"], "0", 0));
        for (const auto& variety : exchange["varieties"])
            list.append(node(variety["id"], variety["name"], exchange["id"], 1));
    }
    return list;
}

Json::Value asIs(const DemoData&, const Json::Value& section)
{
    return section;
}

// The report tree as the data set gives it, else made from the groups and sub-accounts.
Json::Value reportGroups(const DemoData& data, const Json::Value& section)
{
    return section.isArray() ? section : reportGroupTree(data);
}

struct StartupQuery {
    const char* path;
    const char* section;  // member of the data set
    const char* member;   // member of "result" that carries it
    Json::Value (*shape)(const DemoData&, const Json::Value&);
};

const StartupQuery kStartupQueries[] = {
    {"/user/query_groups", "groups", "groups", asIs},
    {"/account/query_account_type", "accountTypes", "list", asIs},
    {"/fee/query_templates", "feeTemplates", "list", flatTemplateTree},
    {"/margin/query_templates", "marginTemplates", "list", flatTemplateTree},
    {"/rate/query_templates", "rateTemplates", "list", flatTemplateTree},
    {"/risk/query_varietys", "varieties", "list", flatVarieties},
    {"/report/query_groups", "reportGroups", "groups", reportGroups},
};

}  // namespace

void addStartupRoutes(Routes& routes)
{
    for (const StartupQuery& query : kStartupQueries) {
        routes.add({query.path, {}, [query](RequestContext& context) {
                        Json::Value result(Json::objectValue);
                        result[query.member] = query.shape(context.data, context.data.section(query.section));
                        return Answer::ok(result);
                    }});
    }
}

}  // namespace testserver
