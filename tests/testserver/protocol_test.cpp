// The protocol end to end through the in-process fixture: key exchange, login, the start-up
// queries, the token checks and the record of what a client sent.
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <string>

#include "answer_codes.h"
#include "fixture.h"
#include "logged_in_test.h"
#include "test_client.h"

namespace {

using testclient::TestClient;

using TestServerProtocol = LoggedInServerTest;

// The console waits up to 30 s for the next bytes of an answer; the server must not give up on
// it sooner while it stalls (a million-row answer's buffer doubling takes seconds to copy).
TEST(TestServerSending, AClientThatStallsWhileReadingGetsTheWholeAnswer)
{
    testserver::ServerOptions options;
    options.dataPath = testserver::defaultDataPath();
    // Enlarges the report tables so that the answer passes the size checked below.
    options.scaleRows = 20000;
    testserver::Fixture server(options);
    TestClient client(server.baseUrl());
    ASSERT_TRUE(client.exchangeKey());
    ASSERT_EQ(client.login("admin", "123456"), 0);
    // Set after the key exchange and the login, so that neither of them runs with the stall set.
    client.stallOnce = std::chrono::seconds(6);
    Json::Value answer;
    // The page size is far above the number of rows, so the whole table comes in one answer; the
    // last check compares the list with `totalSize` to prove that nothing was cut.
    const testclient::HttpReply reply = client.call(
        "/report/query_deals", "token=" + client.loginToken + "&id=1&type=1&pageNum=1&pageSize=1000000&date=", answer);
    // 8u << 20 is 8,388,608 bytes. A smaller answer could be buffered whole, and the server would
    // never have to wait for the client.
    EXPECT_GT(reply.body.size(), 8u << 20);  // more than the loopback socket buffers hold
    ASSERT_EQ(answer["code"], 0) << reply.body.size() << " bytes";
    EXPECT_EQ(answer["result"]["list"].size(), answer["result"]["totalSize"].asUInt());
}

// The requests examined here are the two that SetUp sent; the test sends none of its own.
TEST_F(TestServerProtocol, KeyExchangeAndLoginAreRecordedAsSent)
{
    const auto exchanges = server.requests().forRoute("/gateway/param/save_key");
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_EQ(exchanges[0].error, "");
    // The gateway token comes from this very exchange, so the client has none to send yet.
    EXPECT_FALSE(exchanges[0].hasHeader("eToken"));
    EXPECT_EQ(exchanges[0].plainBody, client.sessionKey);  // the session key the server opened

    const auto logins = server.requests().forRoute("/user/login");
    ASSERT_EQ(logins.size(), 1u);
    // The record keeps the full path beside the route; routes are looked up without the "/manage"
    // prefix.
    EXPECT_EQ(logins[0].path, "/manage/user/login");
    EXPECT_EQ(logins[0].header("eToken"), client.gatewayToken);
    EXPECT_EQ(logins[0].fieldNames(), (std::vector<std::string> {"loginAccount", "pwd", "macAddr"}));
    // The lower-case MD5 digest of "123456", the password SetUp logs in with.
    EXPECT_EQ(logins[0].field("pwd"), "e10adc3949ba59abbe56e057f20f883e");
    EXPECT_EQ(logins[0].field("macAddr"), "001A2B3C4D5E");
    EXPECT_EQ(logins[0].body.substr(0, 2), "d=");
    // A bare "+" in a form body is decoded as a blank and would spoil the Base64 text, so it has
    // to be escaped.
    EXPECT_EQ(logins[0].body.find('+'), std::string::npos);
}

TEST_F(TestServerProtocol, LoginAnswerCarriesAccountNameAndToken)
{
    // A second client with its own key exchange, so that the new login's token can be compared
    // with the one from SetUp.
    TestClient other(server.baseUrl());
    ASSERT_TRUE(other.exchangeKey());
    Json::Value answer;
    other.call("/user/login", "loginAccount=zhangwei&pwd=" + testclient::md5Hex("654321") + "&macAddr=", answer);
    ASSERT_EQ(answer["code"], 0);
    EXPECT_EQ(answer["result"]["loginAccount"], "zhangwei");
    EXPECT_EQ(answer["result"]["loginName"], "张伟");
    EXPECT_TRUE(answer["result"]["token"].isString());
    EXPECT_NE(answer["result"]["token"].asString(), client.loginToken);
}

TEST_F(TestServerProtocol, LoginRefusesWrongPasswordsAndDigests)
{
    // The unknown account and the wrong password share one code, so the answer does not tell which
    // was wrong. The third case is the right digest in the wrong letter case: digests are compared
    // exactly.
    struct {
        const char* account;
        std::string pwd;
    } cases[] = {
        {"admin", testclient::md5Hex("12345")},
        {"nobody", testclient::md5Hex("123456")},
        {"admin", "E10ADC3949BA59ABBE56E057F20F883E"},  // upper-case digest
        {"admin", "123456"},                            // password sent without digest
    };
    for (const auto& c : cases) {
        Json::Value answer;
        client.call("/user/login", std::string("loginAccount=") + c.account + "&pwd=" + c.pwd + "&macAddr=", answer);
        EXPECT_EQ(answer["code"], testserver::kCodeLoginFailed) << c.account << " " << c.pwd;
        EXPECT_TRUE(answer["message"].isString());
    }
}

TEST_F(TestServerProtocol, RightsListMenusAndRightKeys)
{
    Json::Value answer;
    ASSERT_EQ(client.query("/user/query_user_rights", answer), 0);
    std::set<std::string> topMenus;
    // Only entries without a parent are top menus. The set ignores their order but demands exactly
    // these names.
    for (const auto& menu : answer["result"]["menuList"])
        if (menu["parentId"] == 0)
            topMenus.insert(menu["name"].asString());
    EXPECT_EQ(topMenus, (std::set<std::string> {"账号设置", "手续费率", "保证金率", "汇率", "风险控制设置", "报表管理",
                                                "日志管理"}));
    std::set<std::string> rights;
    for (const auto& right : answer["result"]["rightList"])
        rights.insert(right["value"].asString());
    EXPECT_TRUE(rights.count("manager:list:query"));
    EXPECT_TRUE(rights.count("report:hold:modifyhold"));

    // A limited administrator gets only the menus and rights granted to him.
    TestClient limited(server.baseUrl());
    ASSERT_TRUE(limited.exchangeKey());
    ASSERT_EQ(limited.login("zhangwei", "654321"), 0);
    ASSERT_EQ(limited.query("/user/query_user_rights", answer), 0);
    std::set<std::string> names;
    for (const auto& menu : answer["result"]["menuList"])
        names.insert(menu["name"].asString());
    // One menu granted and one withheld: the first shows that the list is not simply empty, the
    // second that it is filtered.
    EXPECT_TRUE(names.count("子账号"));
    EXPECT_FALSE(names.count("管理员"));
    EXPECT_EQ(answer["result"]["rightList"].size(), 5u);
}

TEST_F(TestServerProtocol, EncryptKeysAreTwoKeysOfSixteenCharactersOrMore)
{
    Json::Value answer;
    ASSERT_EQ(client.query("/server/query_encrypt_keys", answer), 0);
    EXPECT_GE(answer["result"]["key1"].asString().size(), 16u);
    EXPECT_GE(answer["result"]["key2"].asString().size(), 16u);
}

TEST_F(TestServerProtocol, GroupTreeHasSeveralLevelsAndConsistentParents)
{
    Json::Value answer;
    ASSERT_EQ(client.query("/user/query_groups", answer), 0);
    const Json::Value& groups = answer["result"]["groups"];
    ASSERT_TRUE(groups.isArray());
    std::set<int> ids;
    int deepest = 0;
    // All ids are gathered before any parent is looked up, so a group may be listed ahead of its
    // parent.
    for (const auto& group : groups) {
        ASSERT_TRUE(group["id"].isInt() && group["parentId"].isInt() && group["Level"].isInt() && group["name"].isString());
        ids.insert(group["id"].asInt());
        deepest = std::max(deepest, group["Level"].asInt());
    }
    // A parent id of 0 marks a root; any other must be the id of a group in the same answer.
    for (const auto& group : groups)
        EXPECT_TRUE(group["parentId"] == 0 || ids.count(group["parentId"].asInt())) << group["name"].asString();
    EXPECT_GE(deepest, 3);
}

// The three template trees: a root (parentId 0, type 0), groups under it (type 0) and templates
// (type 1) under the groups, in that order, as the console's tree parser expects.
TEST_F(TestServerProtocol, TemplateTreesAreSentFlatWithRootGroupsAndTemplates)
{
    for (const char* route : {"/fee/query_templates", "/margin/query_templates", "/rate/query_templates"}) {
        SCOPED_TRACE(route);
        Json::Value answer;
        ASSERT_EQ(client.query(route, answer), 0);
        const Json::Value& list = answer["result"]["list"];
        // Stops the test before `list[0]` is read from a list too short to be a tree. The counts
        // at the end ask for more: a root, two groups and three templates make six entries.
        ASSERT_GE(list.size(), 4u);
        EXPECT_EQ(list[0]["parentId"], 0);
        EXPECT_EQ(list[0]["type"], 0);
        EXPECT_EQ(list[0]["name"], "资产管理平台");
        const Json::Value rootId = list[0]["id"];
        std::set<int> groups;
        int templates = 0;
        // One pass is enough to check the order as well: a template's parent must already be in
        // `groups`, so a template sent ahead of its group fails. Groups hang directly under the
        // root, which rules out nested groups.
        for (Json::ArrayIndex i = 1; i < list.size(); ++i) {
            if (list[i]["type"] == 0) {
                EXPECT_EQ(list[i]["parentId"], rootId);
                groups.insert(list[i]["id"].asInt());
            } else {
                EXPECT_EQ(list[i]["type"], 1);
                EXPECT_TRUE(groups.count(list[i]["parentId"].asInt()));
                ++templates;
            }
        }
        EXPECT_GE(groups.size(), 2u);
        EXPECT_GE(templates, 3);
    }
}

TEST_F(TestServerProtocol, VarietiesAndReportGroupsAndAccountTypes)
{
    Json::Value answer;
    ASSERT_EQ(client.query("/risk/query_varietys", answer), 0);
    std::set<std::string> exchanges;
    // Here ids and parent ids are strings, and the root parent is "0". An entry of type 0 is an
    // exchange, and it must come before the varieties that name it as parent, because the set is
    // filled during the same pass.
    for (const auto& entry : answer["result"]["list"]) {
        ASSERT_TRUE(entry["id"].isString() && entry["parentId"].isString() && entry["type"].isInt());
        if (entry["type"] == 0) {
            EXPECT_EQ(entry["parentId"], "0");
            exchanges.insert(entry["id"].asString());
        } else {
            EXPECT_TRUE(exchanges.count(entry["parentId"].asString())) << entry["id"].asString();
        }
    }
    EXPECT_GE(exchanges.size(), 4u);

    ASSERT_EQ(client.query("/report/query_groups", answer), 0);
    bool hasAccountNode = false;
    // One node of type 2 anywhere in the list is enough.
    for (const auto& node : answer["result"]["groups"])
        hasAccountNode = hasAccountNode || node["type"] == 2;
    EXPECT_TRUE(hasAccountNode);

    ASSERT_EQ(client.query("/account/query_account_type", answer), 0);
    ASSERT_GE(answer["result"]["list"].size(), 2u);
    EXPECT_TRUE(answer["result"]["list"][0]["qsidShowType"].isInt());
}

TEST_F(TestServerProtocol, EveryRequestNeedsAValidLoginToken)
{
    Json::Value answer;
    // An unknown token gets the same code as an expired one, while a request with no token field
    // at all, as in the next call, is refused for its fields.
    client.call("/user/query_groups", "token=0000", answer);
    EXPECT_EQ(answer["code"], testserver::kCodeTokenExpired);

    client.call("/user/query_groups", "groupId=1", answer);
    EXPECT_EQ(answer["code"], testserver::kCodeBadFields);

    // A login token is bound to the key exchange it came through.
    TestClient other(server.baseUrl());
    ASSERT_TRUE(other.exchangeKey());
    // The token itself is valid, as it still works for `client` below; only the key exchange it is
    // sent under differs.
    other.loginToken = client.loginToken;
    EXPECT_EQ(other.query("/user/query_groups", answer), testserver::kCodeTokenExpired);

    // Succeeds first, so that the refusals after `expireLogins()` can only come from the expiry.
    // The refresh is refused as well: it does not bring an expired login back.
    EXPECT_EQ(client.query("/user/refresh_token", answer), 0);
    server.expireLogins();
    EXPECT_EQ(client.query("/user/refresh_token", answer), testserver::kCodeTokenExpired);
    EXPECT_EQ(client.query("/user/query_groups", answer), testserver::kCodeTokenExpired);
}

TEST_F(TestServerProtocol, LogoutEndsTheLogin)
{
    Json::Value answer;
    EXPECT_EQ(client.query("/user/logout", answer), 0);
    // The code is that of an ended login, not of a bad gateway token: the key exchange outlives
    // the logout.
    EXPECT_EQ(client.query("/user/refresh_token", answer), testserver::kCodeTokenExpired);
}

TEST(TestServerLifetime, AnIdleLoginExpires)
{
    testserver::ServerOptions options;
    options.loginLifetime = std::chrono::seconds(1);
    testserver::Fixture server(options);
    TestClient client(server.baseUrl());
    ASSERT_TRUE(client.exchangeKey());
    ASSERT_EQ(client.login("admin", "123456"), 0);
    Json::Value answer;
    EXPECT_EQ(client.query("/user/refresh_token", answer), 0);
    // Counted from the refresh just above. The wait leaves over a second beyond the one-second
    // lifetime, so the result does not hang on exact timing.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    EXPECT_EQ(client.query("/user/refresh_token", answer), testserver::kCodeTokenExpired);
}

TEST_F(TestServerProtocol, FieldsAreCheckedAndRecordedDecoded)
{
    Json::Value answer;
    // The route takes the token alone, so an extra field is refused by name instead of being
    // ignored.
    client.call("/user/query_groups", "token=" + client.loginToken + "&groupId=1", answer);
    EXPECT_EQ(answer["code"], testserver::kCodeBadFields);
    const auto refused = server.requests().all().back();
    EXPECT_NE(refused.error.find("unexpected field \"groupId\""), std::string::npos) << refused.error;

    // Values escaped by the client arrive decoded, in order.
    client.call("/no/such/path", "token=" + client.loginToken + "&name=" + testclient::escapeValue("A&B=C 50%+1")
                                     + "&remark=" + testclient::escapeValue("备注"),
                answer);
    const auto recorded = server.requests().all().back();
    EXPECT_EQ(recorded.route, "/no/such/path");
    // Even for a path the server does not know, the body is opened and its fields are recorded, so
    // a test can see what was sent there.
    EXPECT_EQ(recorded.error, "unknown path");
    EXPECT_EQ(recorded.fields,
              (testserver::FormFields {{"token", client.loginToken}, {"name", "A&B=C 50%+1"}, {"remark", "备注"}}));
}

TEST_F(TestServerProtocol, UnknownPathsGetAnHtmlNotFoundPage)
{
    Json::Value answer;
    // A valid token does not help: the answer is an HTML page with status 404, not a sealed answer
    // with a code.
    const auto reply = client.call("/user/no_such_query", "token=" + client.loginToken, answer);
    EXPECT_EQ(reply.status, 404);
    EXPECT_NE(reply.body.find("<html>"), std::string::npos);
    // A path outside "/manage" gets the same status, without any gateway token.
    EXPECT_EQ(client.post("/other/path", "a=1").status, 404);
}

TEST_F(TestServerProtocol, EnvelopeMistakesAreRefused)
{
    const std::string form = "token=" + client.loginToken;
    const std::string sealed = testclient::aesSeal(form, client.sessionKey);
    // Pads by hand with n bytes of value n, where n = 16 - size % 16. A form of 38 characters gets
    // 10 bytes of value 10 and becomes 48 long; one of 32 gets a full block of 16.
    std::string pkcs7 = form + std::string(16 - form.size() % 16, static_cast<char>(16 - form.size() % 16));
    struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"no \"d=\"", "x=" + testclient::escape(sealed)},
        {"cut short", "d=" + testclient::escape(sealed.substr(0, sealed.size() - 4))},
        {"under another key", "d=" + testclient::escape(testclient::aesSeal(form, std::string(32, 'a')))},
        {"PKCS #7 padding", "d=" + testclient::escape(testclient::aesSeal(pkcs7, client.sessionKey))},
    };
    for (const auto& c : cases) {
        const auto reply = client.post("/manage/user/query_groups", c.body, {"eToken: " + client.gatewayToken});
        std::string plain;
        Json::Value answer;
        // The gateway token is valid in each case, so the server knows the session key and seals
        // even its refusals with it.
        ASSERT_TRUE(testclient::aesOpen(reply.body, client.sessionKey, plain)) << c.what;
        ASSERT_TRUE(testclient::parseJson(plain, answer)) << c.what;
        EXPECT_NE(answer["code"], 0) << c.what;
        // The newest record belongs to the post just made and must name a reason.
        EXPECT_NE(server.requests().all().back().error, "") << c.what;
    }
}

// A "+" of the Base64 text that is not sent as "%2B" reaches the server as a blank.
TEST(TestServerEnvelope, AnUnescapedPlusIsRefused)
{
    testserver::Fixture server;
    TestClient client(server.baseUrl());
    std::string sealed;
    // Not every sealed text contains a "+". Each round takes a new session key and login token,
    // and so a new text, until one does; the check after the loop fails the test if 30 rounds were
    // not enough.
    for (int attempt = 0; attempt < 30 && sealed.find('+') == std::string::npos; ++attempt) {
        ASSERT_TRUE(client.exchangeKey());
        ASSERT_EQ(client.login("admin", "123456"), 0);
        sealed = testclient::aesSeal("token=" + client.loginToken, client.sessionKey);
    }
    ASSERT_NE(sealed.find('+'), std::string::npos);
    // The text is posted without `escape`, which is the mistake under test.
    const auto reply = client.post("/manage/user/refresh_token", "d=" + sealed, {"eToken: " + client.gatewayToken});
    std::string plain;
    Json::Value answer;
    ASSERT_TRUE(testclient::aesOpen(reply.body, client.sessionKey, plain));
    ASSERT_TRUE(testclient::parseJson(plain, answer));
    EXPECT_EQ(answer["code"], testserver::kCodeBadEnvelope);
    EXPECT_NE(server.requests().all().back().error.find("not Base64"), std::string::npos);
}

TEST_F(TestServerProtocol, AGatewayTokenIsNeededAndAnsweredInPlainJson)
{
    for (const std::vector<std::string>& headers :
         {std::vector<std::string> {}, std::vector<std::string> {"eToken: not-a-token"}}) {
        // The body is no valid envelope either, yet the code names the gateway token: that is
        // checked first. Without it the server has no session key to seal with, so the answer is
        // parsed as it comes.
        const auto reply = client.post("/manage/user/query_groups", "d=x", headers);
        Json::Value answer;
        ASSERT_TRUE(testclient::parseJson(reply.body, answer)) << reply.body;
        EXPECT_EQ(answer["code"], testserver::kCodeBadGatewayToken);
    }
}

TEST(TestServerKeyExchange, RefusesKeysItCannotRead)
{
    testserver::Fixture server;
    TestClient client(server.baseUrl());
    // The cases get further step by step: wrong fields, text that is not Base64, decoded data of
    // the wrong length, and at last 128 bytes that have the length of a block but hold no key.
    struct {
        const char* what;
        std::string body;
        int code;
    } cases[] = {
        {"another field name", "key=abc", testserver::kCodeBadFields},
        {"two fields", "paramKey=abc&x=1", testserver::kCodeBadFields},
        {"not Base64", "paramKey=abc", testserver::kCodeBadSessionKey},
        {"not one RSA block", "paramKey=" + testclient::base64(std::string(64, 'x')), testserver::kCodeBadSessionKey},
        {"garbage block", "paramKey=" + testclient::escape(testclient::base64(std::string(128, 'x'))),
         testserver::kCodeBadSessionKey},
    };
    for (const auto& c : cases) {
        const auto reply = client.post("/gateway/param/save_key", c.body);
        Json::Value answer;
        // No session key has been agreed yet, so these answers are plain JSON.
        ASSERT_TRUE(testclient::parseJson(reply.body, answer)) << c.what;
        EXPECT_EQ(answer["code"], c.code) << c.what;
        EXPECT_NE(server.requests().all().back().error, "") << c.what;
    }
    // The refusals leave nothing behind that would stop the same client from exchanging a proper
    // key.
    EXPECT_TRUE(client.exchangeKey());
}

TEST(TestServerFixture, RequestsCanBeAwaitedFromAnotherThread)
{
    testserver::Fixture server;
    std::thread sender([&server] {
        TestClient client(server.baseUrl());
        client.exchangeKey();
        client.login("admin", "123456");
    });
    // Two requests are due: the key exchange and the login. The check must not leave the test when
    // it fails: the thread uses `server` by reference, and destroying a thread that was not joined
    // ends the whole program.
    EXPECT_TRUE(server.requests().waitForCount(2, std::chrono::seconds(10)));
    sender.join();
    // Read after the join, when the sender can add nothing more, so the count is final.
    EXPECT_EQ(server.requests().count(), 2u);
    server.requests().clear();
    EXPECT_EQ(server.requests().count(), 0u);
}

TEST(TestServerFixture, RefusesAMissingDataFile)
{
    // The constructor throws, so a fixture without its data never comes to exist.
    EXPECT_THROW(testserver::Fixture("/no/such/demo.json"), std::runtime_error);
}

}  // namespace

// A whole fee template goes up in one request; bodies far over cpp-httplib's 8 KiB form limit
// must reach the envelope code and be answered there.
TEST_F(LoggedInServerTest, BodiesOverEightKibibytesAreAnswered)
{
    Json::Value answer;
    // The 40,000 characters of padding take the form far past 8,192 bytes even before it is sealed
    // and encoded.
    const testclient::HttpReply reply =
        client.call("/user/refresh_token", "token=" + client.loginToken + "&pad=" + std::string(40000, 'a'), answer);
    EXPECT_EQ(reply.status, 200);
    // Only the presence of a code is asked for, not its value: "pad" is no field of this route,
    // and what matters is that the answer could be opened and parsed.
    EXPECT_TRUE(answer.isObject() && answer.isMember("code"));
}
