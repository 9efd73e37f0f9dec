// Login, token refresh, logout, the administrator's menus and rights, and the two cipher keys.
#include "answer_codes.h"
#include "demo_data.h"
#include "digest.h"
#include "families.h"
#include "routes.h"
#include "session_store.h"

namespace testserver {
namespace {

std::string textOf(const Json::Value& object, const char* key)
{
    const Json::Value& value = object[key];
    return value.isString() ? value.asString() : std::string();
}

// An administrator's "menus" or "rights": "*" for everything, else the listed entries.
bool grantsAll(const Json::Value& grant)
{
    return grant.isString() && grant.asString() == "*";
}

bool listContains(const Json::Value& list, const Json::Value& wanted)
{
    if (!list.isArray())
        return false;
    for (const auto& entry : list)
        if (entry == wanted)
            return true;
    return false;
}

Answer login(RequestContext& context)
{
    const std::string account = context.text("loginAccount");
    const Json::Value* admin = context.data.findAdmin(account);
    if (!admin || md5Hex(textOf(*admin, "password")) != context.text("pwd"))
        return Answer::error(kCodeLoginFailed, "账号或密码错误");
    Json::Value result(Json::objectValue);
    result["loginAccount"] = account;
    result["loginName"] = textOf(*admin, "name");
    result["token"] = context.sessions.login(context.gatewayToken, account);
    return Answer::ok(result);
}

Answer refreshToken(RequestContext& context)
{
    return Answer::ok(context.loginToken);
}

Answer logout(RequestContext& context)
{
    context.sessions.logout(context.loginToken);
    return Answer::ok();
}

Answer userRights(RequestContext& context)
{
    const Json::Value* admin = context.data.findAdmin(context.login->account);
    if (!admin)
        return Answer::error(kCodeLoginFailed, "管理员不存在");
    Json::Value result(Json::objectValue);
    Json::Value& menus = result["menuList"] = Json::Value(Json::arrayValue);
    const Json::Value& menuGrant = (*admin)["menus"];
    for (const auto& menu : context.data.section("menus"))
        if (grantsAll(menuGrant) || listContains(menuGrant, menu["id"]))
            menus.append(menu);

    Json::Value& rights = result["rightList"] = Json::Value(Json::arrayValue);
    const Json::Value& rightGrant = (*admin)["rights"];
    const Json::Value& keys = grantsAll(rightGrant) ? context.data.section("rightKeys") : rightGrant;
    int id = 0;
    for (const auto& key : keys) {
        Json::Value right(Json::objectValue);
        right["id"] = ++id;
        right["value"] = key;
        rights.append(right);
    }
    return Answer::ok(result);
}

Answer encryptKeys(RequestContext& context)
{
    return Answer::ok(context.data.section("encryptKeys"));
}

}  // namespace

void addSessionRoutes(Routes& routes)
{
    routes.add({"/user/login", {"loginAccount", "pwd", "macAddr"}, login, false});
    routes.add({"/user/refresh_token", {}, refreshToken});
    routes.add({"/user/logout", {}, logout});
    routes.add({"/user/query_user_rights", {}, userRights});
    routes.add({"/server/query_encrypt_keys", {}, encryptKeys});
}

}  // namespace testserver
