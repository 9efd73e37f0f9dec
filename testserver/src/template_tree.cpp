/*
 * Finds, numbers, adds and lists templates in the nested JSON trees. Lookups return pointers into
 * the tree itself, so callers edit in place and must not keep a pointer past the removal of its
 * element. Template ids are treated as unique across all groups of a tree, since lookups take no
 * group. A new template goes through groupForNewTemplate first, because appendTemplate checks
 * nothing.
 */
#include "template_tree.h"

#include <algorithm>
#include <utility>

#include "demo_data.h"
#include "handler_support.h"

namespace testserver {

// The object check comes first because JsonCpp's keyed access fails on arrays and plain values,
// and would turn a null tree into an object.
Json::Value* findTemplateGroup(Json::Value& tree, long long groupId)
{
    return tree.isObject() ? findById(tree["groups"], groupId) : nullptr;
}

// Searches group by group and stops at the first match. The group pointer is written only on
// success, so callers must test the result before using it.
Json::Value* findTemplate(Json::Value& tree, long long templateId, Json::Value** group)
{
    if (!tree.isObject() || !tree["groups"].isArray())
        return nullptr;
    for (auto& candidate : tree["groups"]) {
        if (Json::Value* item = findById(candidate["templates"], templateId)) {
            if (group)
                *group = &candidate;
            return item;
        }
    }
    return nullptr;
}

int nextTemplateId(const Json::Value& tree)
{
    // A tree without groups gives 1. Otherwise the largest proposal wins: if the groups propose 8
    // and 5, the new id is 8.
    int next = 1;
    for (const auto& group : tree["groups"])
        next = std::max(next, nextId(group["templates"]));
    return next;
}

// Names are compared exactly, and the template with the id in except is passed over.
bool groupHasTemplateNamed(const Json::Value& group, const std::string& name, long long except)
{
    for (const auto& item : group["templates"])
        if (textOf(item, "name") == name && item["id"].asLargestInt() != except)
            return true;
    return false;
}

// Refusal is written only when null is returned; on success it keeps its earlier value.
Json::Value* groupForNewTemplate(Json::Value& tree, long long groupId, const std::string& name, Answer& refusal)
{
    Json::Value* group = findTemplateGroup(tree, groupId);
    if (!group)
        refusal = notFound("模板组不存在");
    else if (groupHasTemplateNamed(*group, name))
        refusal = refused("同组已有同名的模板: " + name);
    else
        return group;
    return nullptr;
}

void appendTemplate(Json::Value& group, int id, const std::string& name, const char* contentKey, Json::Value content)
{
    Json::Value item(Json::objectValue);
    item["id"] = id;
    item["name"] = name;
    item[contentKey] = std::move(content);
    group["templates"].append(std::move(item));
}

Handler queryTemplatesOfGroup(std::string section)
{
    // The handler owns its copy of the section name, as it runs long after this function has
    // returned.
    return [section = std::move(section)](RequestContext& context) {
        FieldReader in(context);
        const long long groupId = in.integer("groupId");
        if (!in.ok())
            return in.refusal();
        const Json::Value* group = findTemplateGroup(context.data.mutableSection(section), groupId);
        if (!group)
            return notFound("模板组不存在");
        Json::Value result(Json::objectValue);
        result["groupId"] = static_cast<Json::LargestInt>(groupId);
        Json::Value& list = result["list"] = Json::Value(Json::arrayValue);
        // Only id and name are copied; the contents of a template stay out of the list.
        for (const auto& item : (*group)["templates"]) {
            Json::Value entry(Json::objectValue);
            entry["id"] = item["id"];
            entry["name"] = item["name"];
            list.append(entry);
        }
        return Answer::ok(result);
    };
}

// Ids are compared as JSON values, type included, so a null or a string does not match an integer
// id.
std::string templateName(const DemoData& data, const char* section, const Json::Value& id)
{
    for (const auto& group : data.section(section)["groups"])
        for (const auto& item : group["templates"])
            if (item["id"] == id)
                return textOf(item, "name");
    return std::string();
}

bool templateInUse(const DemoData& data, const char* accountKey, long long templateId)
{
    // Both tables are searched. The integral check skips accounts without the key, whose null
    // would otherwise read as 0.
    for (const char* section : {"accounts", "subAccounts"})
        for (const auto& account : data.section(section))
            if (account[accountKey].isIntegral() && account[accountKey].asLargestInt() == templateId)
                return true;
    return false;
}

}  // namespace testserver
