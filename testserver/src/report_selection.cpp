/*
 * Translates between nodes of the report tree and the account numbers that report rows are keyed
 * by. A node is checked for existence, expanded to its sub-accounts and, on request, exchanged for
 * master accounts. The tree is built as a flat list whose ids and types can be passed back to the
 * selection.
 */
#include "report_selection.h"

#include <algorithm>

#include "demo_data.h"
#include "handler_support.h"

namespace testserver {

Answer selectAccounts(const DemoData& data, long long id, long long type, bool masters, std::set<std::string>& accounts)
{
    std::vector<long long> groups;
    if (type == 1) {
        if (!findById(data.section("groups"), id))
            return notFound("组不存在");
        groups = groupSubtree(data, id);
    } else if (!findById(data.section("subAccounts"), id, "account")) {
        return notFound("子账号不存在");
    }
    std::set<long long> masterIds;
    for (const auto& sub : data.section("subAccounts")) {
        const bool selected = type == 1 ? std::count(groups.begin(), groups.end(), sub["groupId"].asLargestInt()) > 0
                                        : sub["account"].asLargestInt() == id;
        if (!selected)
            continue;
        accounts.insert(sub["account"].asString());
        // This holds the master's "id", not its account number; the loop over "accounts" below
        // turns one into the other.
        masterIds.insert(sub["priAccountId"].asLargestInt());
    }
    if (!masters)
        return Answer::ok();
    // The sub-account numbers gathered so far have served their purpose and must not mix with the
    // master numbers.
    accounts.clear();
    for (const auto& account : data.section("accounts")) {
        bool listed = masterIds.count(account["id"].asLargestInt()) > 0;
        // For a sub-account node `groups` is empty, so only the master it trades through is
        // listed.
        for (long long group : groups)
            listed = listed || account["groupId"].asLargestInt() == group
                     || listHas(account["allocatedGroups"], Json::Value(static_cast<Json::LargestInt>(group)));
        if (listed)
            accounts.insert(account["account"].asString());
    }
    return Answer::ok();
}

Json::Value reportGroupTree(const DemoData& data)
{
    Json::Value tree(Json::arrayValue);
    for (const auto& group : data.section("groups")) {
        Json::Value node(Json::objectValue);
        node["id"] = group["id"];
        node["name"] = group["name"];
        node["type"] = 1;
        node["parentId"] = group["parentId"];
        node["Level"] = group["Level"];
        tree.append(node);
        for (const auto& sub : data.section("subAccounts")) {
            // Each group is followed directly by its own sub-accounts; one whose group is not in
            // the data gets no leaf.
            if (sub["groupId"] != group["id"])
                continue;
            Json::Value leaf(Json::objectValue);
            leaf["id"] = sub["account"];
            leaf["name"] = sub["name"];
            leaf["type"] = 2;
            leaf["parentId"] = group["id"];
            leaf["Level"] = group["Level"].asInt() + 1;
            tree.append(leaf);
        }
    }
    return tree;
}

}  // namespace testserver
