// Groups and administrators: the group tree's changes and one group's detail, the paged
// administrator list, an administrator's rights, and adding, changing and deleting them.
#include <algorithm>

#include "demo_data.h"
#include "families.h"
#include "handler_support.h"
#include "password_cipher.h"
#include "routes.h"
#include "session_store.h"

namespace testserver {
namespace {

// ---- groups ----

// "subaccountRange" is empty or "first,last" with first <= last.
bool isAccountRange(const std::string& range)
{
    // An empty range is valid and means that none is set. "1000,1999" passes; "1000" lacks the
    // comma and "1999,1000" runs backwards, so both are refused.
    const size_t comma = range.find(',');
    if (range.empty())
        return true;
    if (comma == std::string::npos)
        return false;
    const std::string first = range.substr(0, comma);
    const std::string last = range.substr(comma + 1);
    // The order of the tests matters: std::stoll throws on text that is not a number, so the
    // conversions come last. The search for a point excludes decimals such as "1.5", which
    // std::stoll would cut to 1.
    return isDecimalNumber(first) && isDecimalNumber(last) && first.find('.') == std::string::npos
           && last.find('.') == std::string::npos && std::stoll(first) <= std::stoll(last);
}

// The fields that adding and modifying a group share; the parent and the id are read by the
// handlers themselves.
struct GroupFields {
    std::string name;
    std::string remark;
    long long subAccountNum = 0;
    std::string range;
};

// Reads the shared fields and reports a malformed range through the reader. The caller must
// therefore ask in.ok() before using the result.
GroupFields readGroupFields(FieldReader& in)
{
    GroupFields fields;
    fields.name = in.required("groupName");
    fields.remark = in.text("remark");
    fields.subAccountNum = in.integer("subAccountNum", 0, 100000000);
    fields.range = in.text("subaccountRange");
    if (!isAccountRange(fields.range))
        in.fail("subaccountRange", "is not \"first,last\": \"" + fields.range + "\"");
    return fields;
}

// Writes the editable fields only. Id, level and parent are left alone, so modifying a group can't
// move it within the tree.
void applyGroupFields(Json::Value& group, const GroupFields& fields)
{
    group["name"] = fields.name;
    group["remark"] = fields.remark;
    group["subAccountNum"] = static_cast<Json::LargestInt>(fields.subAccountNum);
    group["subaccountRange"] = fields.range;
}

// Group names are unique among siblings, not in the whole tree. The group with id "except" is
// passed over, so that a group saved under its unchanged name does not clash with itself.
bool siblingNamed(const Json::Value& groups, long long parentId, const std::string& name, long long except)
{
    for (const auto& group : groups)
        if (group["parentId"].asLargestInt() == parentId && textOf(group, "name") == name
            && group["id"].asLargestInt() != except)
            return true;
    return false;
}

// Adds a group under a parent, or at the top when the parent id is 0. Name clashes are looked for
// among the children of that parent.
Answer addGroup(RequestContext& context)
{
    FieldReader in(context);
    const long long parentId = in.integer("parentGroupId", 0);
    const GroupFields fields = readGroupFields(in);
    if (!in.ok())
        return in.refusal();
    Json::Value& groups = table(context.data, "groups");
    const Json::Value* parent = findById(groups, parentId);
    // Parent id 0 stands for the top of the tree and needs no row; any other id must exist.
    if (parentId != 0 && !parent)
        return notFound("上级组不存在");
    if (siblingNamed(groups, parentId, fields.name, 0))
        return refused("同级已有同名的组: " + fields.name);
    Json::Value group(Json::objectValue);
    group["id"] = nextId(groups);
    // The level is one more than the parent's and 1 at the top: a child of a level 2 group gets
    // level 3. It is stored rather than computed on reading, so it has to be set here.
    group["Level"] = parent ? (*parent)["Level"].asInt() + 1 : 1;
    group["parentId"] = static_cast<Json::LargestInt>(parentId);
    applyGroupFields(group, fields);
    groups.append(group);
    logOperation(context, LogKind::kGroup, "新增组", "组名称: " + fields.name);
    return Answer::ok();
}

// Changes a group in place. Siblings are found through the stored parent id, since the request
// carries none, and the group's own id is excepted from the name test.
Answer modifyGroup(RequestContext& context)
{
    FieldReader in(context);
    const long long id = in.integer("groupId");
    const GroupFields fields = readGroupFields(in);
    if (!in.ok())
        return in.refusal();
    Json::Value& groups = table(context.data, "groups");
    Json::Value* group = findById(groups, id);
    if (!group)
        return notFound("组不存在");
    if (siblingNamed(groups, (*group)["parentId"].asLargestInt(), fields.name, id))
        return refused("同级已有同名的组: " + fields.name);
    applyGroupFields(*group, fields);
    logOperation(context, LogKind::kGroup, "修改组", "组名称: " + fields.name);
    return Answer::ok();
}

// Looks for rows placed directly in the group by their "groupId"; groups below it are not
// searched, which is enough for delGroup because it has already refused a group with children.
bool anyInGroup(const DemoData& data, const char* section, long long groupId)
{
    for (const auto& row : data.section(section))
        if (row["groupId"].asLargestInt() == groupId)
            return true;
    return false;
}

// Deletes an empty leaf group. Child groups are tested first, then the sections whose rows name a
// group, so that no row is left with the id of a deleted group.
Answer delGroup(RequestContext& context)
{
    FieldReader in(context);
    const long long id = in.integer("groupId");
    if (!in.ok())
        return in.refusal();
    Json::Value& groups = table(context.data, "groups");
    if (!findById(groups, id))
        return notFound("组不存在");
    // The subtree includes the group itself, so a size of 1 means a leaf and anything larger means
    // that there are child groups.
    if (groupSubtree(context.data, id).size() > 1)
        return refused("该组下还有子组，不能删除");
    for (const char* members : {"admins", "accounts", "subAccounts"})
        if (anyInGroup(context.data, members, id))
            return refused("该组下还有账号或管理员，不能删除");
    // The name is looked up before the erase, as the log entry below could no longer find it
    // afterwards.
    const std::string name = groupName(context.data, id);
    eraseById(groups, id);
    logOperation(context, LogKind::kGroup, "删除组", "组名称: " + name);
    return Answer::ok();
}

// Answers with the field names of the group requests, so "id" and "name" of the table go out as
// "groupId" and "groupName".
Answer queryGroupById(RequestContext& context)
{
    Answer refusal;
    const Json::Value* group = readRowById(context, "groups", "组不存在", refusal);
    if (!group)
        return refusal;
    Json::Value result(Json::objectValue);
    result["groupId"] = (*group)["id"];
    result["groupName"] = (*group)["name"];
    result["parentId"] = (*group)["parentId"];
    result["Level"] = (*group)["Level"];
    result["remark"] = (*group)["remark"];
    result["subAccountNum"] = (*group)["subAccountNum"];
    result["subaccountRange"] = (*group)["subaccountRange"];
    return Answer::ok(result);
}

// ---- administrators ----

// The right keys an administrator holds: the catalogue for "*", else the listed keys.
std::vector<std::string> rightKeysOf(const DemoData& data, const Json::Value& admin)
{
    std::vector<std::string> keys;
    const Json::Value& grant = admin["rights"];
    // Walking the catalogue instead of the grant covers both forms of grant and gives the keys in
    // catalogue order. A granted key that the catalogue no longer has is dropped.
    for (const auto& right : data.section("rightCatalogue"))
        if ((grant.isString() && grant.asString() == "*") || listHas(grant, right["key"]))
            keys.push_back(right["key"].asString());
    return keys;
}

// The administrator's grant as the rights field carries it: "*" for every right, present and
// future, else the catalogue ids of the held rights joined by ",".
std::string grantText(const DemoData& data, const Json::Value& admin)
{
    const Json::Value& grant = admin["rights"];
    // The star must go out as such: spelling out the ids would turn an open grant into a fixed
    // list once the console sends it back.
    if (grant.isString() && grant.asString() == "*")
        return "*";
    std::string ids;
    // The table holds right keys while the wire carries ids. If the held keys belong to ids 2 and
    // 5, the comma is put before the second one only, giving "2,5"; no held right gives an empty
    // text.
    for (const auto& right : data.section("rightCatalogue"))
        if (listHas(grant, right["key"]))
            ids += (ids.empty() ? "" : ",") + right["id"].asString();
    return ids;
}

// Builds an administrator's row for the list and for the query by id, with the password enciphered
// and the group's name looked up.
Json::Value adminRow(const DemoData& data, const Json::Value& admin)
{
    Json::Value row(Json::objectValue);
    row["id"] = admin["id"];
    row["account"] = admin["account"];
    row["pwd"] = encipherPassword(data, textOf(admin, "password"));
    row["accountName"] = admin["name"];
    row["groupId"] = admin["groupId"];
    row["groupName"] = groupName(data, admin["groupId"].asLargestInt());
    // This is the number of rights held, not a bit mask: three listed catalogue keys give 3, and
    // "*" gives the size of the catalogue.
    row["rightValue"] = static_cast<int>(rightKeysOf(data, admin).size());
    row["rights"] = grantText(data, admin);
    row["ips"] = textOf(admin, "ips");
    row["startMonitorRange"] = admin["startMonitorRange"].asInt();
    row["endMonitorRange"] = admin["endMonitorRange"].asInt();
    row["multiLoginBool"] = admin["multiLoginBool"].asInt();
    return row;
}

Answer queryUsers(RequestContext& context)
{
    return groupListPage(context, "admins", ownGroupIn, adminRow);
}

Answer queryUserById(RequestContext& context)
{
    Answer refusal;
    const Json::Value* admin = readRowById(context, "admins", "管理员不存在", refusal);
    if (!admin)
        return refusal;
    return Answer::ok(adminRow(context.data, *admin));
}

// Returns the whole catalogue with a mark on the rights the administrator holds. User id 0 names
// nobody and gives the catalogue with no mark set, while an unknown other id is refused.
Answer queryRights(RequestContext& context)
{
    FieldReader in(context);
    const long long userId = in.integer("userId", 0);
    if (!in.ok())
        return in.refusal();
    const Json::Value* admin = userId == 0 ? nullptr : findById(context.data.section("admins"), userId);
    if (userId != 0 && !admin)
        return notFound("管理员不存在");
    // The held keys are worked out once, before the loop; "*" is already resolved there, so it
    // marks the full catalogue.
    const std::vector<std::string> held = admin ? rightKeysOf(context.data, *admin) : std::vector<std::string>();
    Json::Value result(Json::objectValue);
    Json::Value& rights = result["rights"] = Json::Value(Json::arrayValue);
    for (const auto& right : context.data.section("rightCatalogue")) {
        Json::Value entry(Json::objectValue);
        entry["id"] = right["id"];
        entry["name"] = right["name"];
        entry["checked"] = std::count(held.begin(), held.end(), right["key"].asString()) > 0;
        rights.append(entry);
    }
    return Answer::ok(result);
}

bool isIpv4(const std::string& text)
{
    int parts = 0;
    size_t start = 0;
    while (start <= text.size()) {
        // Without a further point, find gives npos, which std::min turns into the text's end. The
        // next start is then past the end and stops the loop; npos + 1 would wrap to 0 and start
        // over.
        const size_t dot = std::min(text.find('.', start), text.size());
        const std::string piece = text.substr(start, dot - start);
        // Empty, long and non-digit pieces are ruled out before std::stoi, which throws on text
        // without digits or on values too large for an int.
        if (piece.empty() || piece.size() > 3 || piece.find_first_not_of("0123456789") != std::string::npos
            || std::stoi(piece) > 255)
            return false;
        ++parts;
        start = dot + 1;
    }
    return parts == 4;
}

// The fields an administrator's add and modify share, checked.
struct AdminFields {
    std::string plainPassword;  // empty: unchanged (modify only)
    std::string name;
    std::string ips;
    Json::Value rightKeys {Json::arrayValue};  // or "*": every right, present and future
    long long startMonitor = 0;
    long long endMonitor = 0;
    int multiLogin = 0;
};

// Reads and checks what adding and modifying share. Faults are reported through the reader and
// reading goes on, so the returned fields count only if in.ok() holds afterwards.
AdminFields readAdminFields(FieldReader& in, const DemoData& data, bool passwordRequired)
{
    AdminFields fields;
    fields.plainPassword = readPassword(in, data, passwordRequired);
    fields.name = in.required("accountName");
    fields.ips = in.text("ips");
    // The console's dialog edits five addresses, but an administrator may hold more.
    size_t start = 0;
    // An empty list is allowed and skips the loop. Otherwise the pieces between commas are tested
    // one by one, and a trailing comma leaves an empty last piece that is refused.
    while (!fields.ips.empty() && start <= fields.ips.size()) {
        const size_t comma = std::min(fields.ips.find(',', start), fields.ips.size());
        if (!isIpv4(fields.ips.substr(start, comma - start)))
            in.fail("ips", "is not IPv4 addresses joined by \",\": \"" + fields.ips + "\"");
        start = comma + 1;
    }
    // "*" replaces the array by a string, the form rightKeysOf and grantText test for. With an
    // empty field the array stays empty, so a modify request without rights takes away those held
    // before.
    if (in.text("rights") == "*") {
        fields.rightKeys = "*";
    } else if (!in.text("rights").empty()) {
        // The reverse of grantText: ids from the request become catalogue keys. A repeated id is
        // stored once, so "2,5,2" yields two keys.
        for (long long id : in.integerList("rights")) {
            const Json::Value* right = findById(data.section("rightCatalogue"), id);
            if (!right)
                in.fail("rights", "names an unknown right " + std::to_string(id));
            else if (!listHas(fields.rightKeys, (*right)["key"]))
                fields.rightKeys.append((*right)["key"]);
        }
    }
    fields.startMonitor = in.integer("startMonitorRange", 0);
    fields.endMonitor = in.integer("endMonitorRange", 0);
    // 0 a single login; any other value allows several.
    fields.multiLogin = static_cast<int>(in.integer("multiLoginBool", 0, 2147483647));
    return fields;
}

// Used for new and existing rows alike. The other fields are overwritten, but an empty password is
// skipped, so that a modify request without one keeps the old password.
void applyAdminFields(Json::Value& admin, const AdminFields& fields)
{
    if (!fields.plainPassword.empty())
        admin["password"] = fields.plainPassword;
    admin["name"] = fields.name;
    admin["ips"] = fields.ips;
    admin["rights"] = fields.rightKeys;
    admin["startMonitorRange"] = static_cast<Json::LargestInt>(fields.startMonitor);
    admin["endMonitorRange"] = static_cast<Json::LargestInt>(fields.endMonitor);
    admin["multiLoginBool"] = fields.multiLogin;
}

// Creates an administrator once the login name is free and the group exists. The password is
// required here, unlike in modifyUser.
Answer addUser(RequestContext& context)
{
    FieldReader in(context);
    const std::string account = in.required("account");
    const long long groupId = in.integer("orgId");
    const AdminFields fields = readAdminFields(in, context.data, true);
    if (!in.ok())
        return in.refusal();
    // The login name must be unique across all groups, since the lookup is by name alone.
    if (context.data.findAdmin(account))
        return refused("管理员账号已存在: " + account);
    if (!findById(context.data.section("groups"), groupId))
        return notFound("组不存在");
    Json::Value& admins = table(context.data, "admins");
    Json::Value admin(Json::objectValue);
    admin["id"] = nextId(admins);
    // These fields are set only at creation; applyAdminFields adds the ones that can be edited
    // later.
    admin["account"] = account;
    admin["groupId"] = static_cast<Json::LargestInt>(groupId);
    admin["menus"] = "*";
    applyAdminFields(admin, fields);
    admins.append(admin);
    logOperation(context, LogKind::kManage, "新增管理员", "账号: " + account + ", 名称: " + fields.name);
    return Answer::ok();
}

// Changes the shared fields in place. Login name and group are not among them, so they stay as
// addUser set them.
Answer modifyUser(RequestContext& context)
{
    FieldReader in(context);
    const AdminFields fields = readAdminFields(in, context.data, false);
    const long long id = in.integer("userId");
    if (!in.ok())
        return in.refusal();
    Json::Value* admin = findById(table(context.data, "admins"), id);
    if (!admin)
        return notFound("管理员不存在");
    applyAdminFields(*admin, fields);
    logOperation(context, LogKind::kManage, "修改管理员", "账号: " + textOf(*admin, "account"));
    return Answer::ok();
}

// Deletes an administrator, but not the one whose session sends the request.
Answer delUser(RequestContext& context)
{
    Answer refusal;
    const Json::Value* admin = readRowById(context, "admins", "管理员不存在", refusal);
    if (!admin)
        return refusal;
    const long long id = (*admin)["id"].asLargestInt();
    Json::Value& admins = table(context.data, "admins");
    // A copy, because the log entry needs the name after the erase has removed the row that admin
    // points to.
    const std::string account = textOf(*admin, "account");
    // The session is matched to the row by login name, which addUser keeps unique.
    if (account == context.login->account)
        return refused("不能删除当前登录的管理员");
    eraseById(admins, id);
    logOperation(context, LogKind::kManage, "删除管理员", "账号: " + account);
    return Answer::ok();
}

}  // namespace

// Registers the group and administrator routes with their field names and handlers.
void addAdminRoutes(Routes& routes)
{
    // The add and modify routes for groups share these four names, matching readGroupFields. They
    // differ in the first field alone: the parent's id when adding, the group's own id when
    // modifying.
    const std::vector<std::string> groupFields {"groupName", "remark", "subAccountNum", "subaccountRange"};
    std::vector<std::string> addGroupFields {"parentGroupId"};
    addGroupFields.insert(addGroupFields.end(), groupFields.begin(), groupFields.end());
    std::vector<std::string> modifyGroupFields {"groupId"};
    modifyGroupFields.insert(modifyGroupFields.end(), groupFields.begin(), groupFields.end());

    routes.add({"/user/add_group", addGroupFields, addGroup});
    routes.add({"/user/del_group", {"groupId"}, delGroup});
    routes.add({"/user/modify_group", modifyGroupFields, modifyGroup});
    routes.add({"/user/query_group_by_id", {"id"}, queryGroupById});
    routes.add({"/user/query_users", {"groupId", "pageNum", "pageSize"}, needsRight("manager:list:query", queryUsers)});
    routes.add({"/user/query_rights", {"userId"}, queryRights});
    routes.add({"/user/add_user",
                {"account", "pwd", "accountName", "orgId", "ips", "rights", "startMonitorRange", "endMonitorRange",
                 "multiLoginBool"},
                needsRight("manager:list:add", addUser)});
    routes.add({"/user/query_user_by_id", {"id"}, needsRight("manager:list:query", queryUserById)});
    routes.add({"/user/modify_user",
                {"pwd", "accountName", "userId", "ips", "rights", "startMonitorRange", "endMonitorRange",
                 "multiLoginBool"},
                needsRight("manager:list:modify", modifyUser)});
    routes.add({"/user/del_user", {"id"}, needsRight("manager:list:del", delUser)});
}

}  // namespace testserver
