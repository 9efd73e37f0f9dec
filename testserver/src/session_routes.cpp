// Login, token refresh, logout, the administrator's menus and rights, and the two cipher keys.
#include "answer_codes.h"
#include "demo_data.h"
#include "digest.h"
#include "families.h"
#include "handler_support.h"
#include "routes.h"
#include "session_store.h"

namespace testserver {
namespace {

// An administrator's "menus" or "rights": "*" for everything, else the listed entries.
bool grantsAll(const Json::Value& grant)
{
    // The type is tested first because asString() throws on an array, the form a list of entries
    // takes.
    return grant.isString() && grant.asString() == "*";
}

// The client sends the MD5 of the password in hexadecimal, compared as text with the digest of the
// stored one. An unknown account and a wrong password get the same answer, so the client cannot
// tell them apart.
Answer login(RequestContext& context)
{
    const std::string account = context.text("loginAccount");
    const Json::Value* admin = context.data.findAdmin(account);
    if (!admin || md5Hex(textOf(*admin, "password")) != context.text("pwd"))
        return Answer::error(kCodeLoginFailed, "账号或密码错误");
    Json::Value result(Json::objectValue);
    result["loginAccount"] = account;
    result["loginName"] = textOf(*admin, "name");
    // The login is stored with the gateway token, which managed() hands to useLogin() again on
    // later requests.
    result["token"] = context.sessions.login(context.gatewayToken, account, context.text("macAddr"));
    return Answer::ok(result);
}

// Gives back the same token, not a new one; managed() has already had it accepted by useLogin().
Answer refreshToken(RequestContext& context)
{
    return Answer::ok(context.loginToken);
}

Answer logout(RequestContext& context)
{
    context.sessions.logout(context.loginToken);
    return Answer::ok();
}

// Reads context.login without a test, so its route must need a login. The administrator is looked
// up afresh, since the data may have changed after the login.
Answer userRights(RequestContext& context)
{
    const Json::Value* admin = context.data.findAdmin(context.login->account);
    if (!admin)
        return Answer::error(kCodeLoginFailed, "管理员不存在");
    Json::Value result(Json::objectValue);
    Json::Value& menus = result["menuList"] = Json::Value(Json::arrayValue);
    const Json::Value& menuGrant = (*admin)["menus"];
    for (const auto& menu : context.data.section("menus"))
        if (grantsAll(menuGrant) || listHas(menuGrant, menu["id"]))
            menus.append(menu);

    Json::Value& rights = result["rightList"] = Json::Value(Json::arrayValue);
    const Json::Value& rightGrant = (*admin)["rights"];
    for (const auto& right : context.data.section("rightCatalogue")) {
        // The catalogue sets the order, and a granted key that it lacks yields nothing.
        if (!grantsAll(rightGrant) && !listHas(rightGrant, right["key"]))
            continue;
        Json::Value entry(Json::objectValue);
        entry["id"] = right["id"];
        entry["value"] = right["key"];
        rights.append(entry);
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
    // No login token exists yet at this point, hence the false.
    routes.add({"/user/login", {"loginAccount", "pwd", "macAddr"}, login, false});
    routes.add({"/user/refresh_token", {}, refreshToken});
    routes.add({"/user/logout", {}, logout});
    routes.add({"/user/query_user_rights", {}, userRights});
    routes.add({"/server/query_encrypt_keys", {}, encryptKeys});
}

}  // namespace testserver
