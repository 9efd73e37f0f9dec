// Groups and administrators on the small data set: what each path answers, what a change
// leaves for the next query, and the refusals a real server gives.
#include "family_test.h"

#include <fstream>

#include "password_cipher.h"

namespace {

using AdminRoutes = FamilyTest;

// Runs the group and administrator paths against the test server, checking what a change leaves
// for the next query and which code a refused request gets. Rows are looked up by a field's value
// with findByName, which returns a copy of the first match, or null when there is none; callers
// assert an object before they read an id from it. Tables and small helpers vary one fault at a
// time, and a closing count shows that refused requests changed nothing. The last test starts a
// server of its own on a data file with a parent cycle.
Json::Value findByName(const Json::Value& rows, const char* key, const std::string& name)
{
    for (const auto& row : rows)
        if (row[key] == name)
            return row;
    return Json::Value();
}

TEST_F(AdminRoutes, GroupAddModifyDeleteShowInTheTreeAndTheLog)
{
    // The & in the name also separates the fields of a request, so getting the name back whole
    // shows that it was escaped on the way out and restored by the server.
    ASSERT_OK(call("/user/add_group", {{"parentGroupId", "3"}, {"groupName", "陆家嘴服务点&1"}, {"remark", "新设"},
                                       {"subAccountNum", "10"}, {"subaccountRange", "80030001,80030010"}}));
    Json::Value groups = call("/user/query_groups")["result"]["groups"];
    Json::Value added = findByName(groups, "name", "陆家嘴服务点&1");
    // Without this stop a missing group would give id 0, and the calls below would work on the
    // wrong record.
    ASSERT_TRUE(added.isObject());
    EXPECT_EQ(added["parentId"], 3);
    // The level follows from the depth: group 3 is at the third level, so its child is at 4.
    EXPECT_EQ(added["Level"], 4);
    EXPECT_EQ(newestLog()["operate"], "新增组");

    const std::string id = std::to_string(added["id"].asInt());
    // The same record has other field names here: the tree calls them id and name, the detail
    // groupId and groupName. The request differs too, taking `id` where the change and the
    // deletion take `groupId`.
    Json::Value detail = call("/user/query_group_by_id", {{"id", id}});
    ASSERT_OK(detail);
    EXPECT_EQ(detail["result"]["groupId"], added["id"]);
    EXPECT_EQ(detail["result"]["groupName"], "陆家嘴服务点&1");
    EXPECT_EQ(detail["result"]["subAccountNum"], 10);
    EXPECT_EQ(detail["result"]["subaccountRange"], "80030001,80030010");

    // A count of 0 with an empty range is valid and leaves the group without a range of its own.
    ASSERT_OK(call("/user/modify_group", {{"groupId", id}, {"groupName", "陆家嘴服务点"}, {"remark", ""},
                                          {"subAccountNum", "0"}, {"subaccountRange", ""}}));
    EXPECT_EQ(call("/user/query_group_by_id", {{"id", id}})["result"]["groupName"], "陆家嘴服务点");

    ASSERT_OK(call("/user/del_group", {{"groupId", id}}));
    EXPECT_CODE(call("/user/query_group_by_id", {{"id", id}}), testserver::kCodeNotFound);
    EXPECT_EQ(newestLog()["operate"], "删除组");
}

TEST_F(AdminRoutes, GroupChangesThatARealServerRefuses)
{
    // kCodeBadFields stands for a request that is wrong in itself, kCodeNotFound for a parent that
    // does not exist, and kCodeRefused for a sound request that the present data forbid. The
    // ranges show the line: "80030005" lacks its second half and "9,1" runs backwards, so both are
    // bad fields. Group 4 exists, so naming it under `id` is refused for the field and not for the
    // group.
    struct {
        const char* what;
        const char* route;
        Fields fields;
        int code;
    } cases[] = {
        {"parent missing", "/user/add_group",
         {{"parentGroupId", "99"}, {"groupName", "x"}, {"remark", ""}, {"subAccountNum", "0"}, {"subaccountRange", ""}},
         testserver::kCodeNotFound},
        {"empty name", "/user/add_group",
         {{"parentGroupId", "1"}, {"groupName", ""}, {"remark", ""}, {"subAccountNum", "0"}, {"subaccountRange", ""}},
         testserver::kCodeBadFields},
        {"sibling of the same name", "/user/add_group",
         {{"parentGroupId", "2"}, {"groupName", "杭州营业部"}, {"remark", ""}, {"subAccountNum", "0"},
          {"subaccountRange", ""}},
         testserver::kCodeRefused},
        {"range not first,last", "/user/add_group",
         {{"parentGroupId", "1"}, {"groupName", "y"}, {"remark", ""}, {"subAccountNum", "5"},
          {"subaccountRange", "80030005"}},
         testserver::kCodeBadFields},
        {"range reversed", "/user/modify_group",
         {{"groupId", "4"}, {"groupName", "杭州营业部"}, {"remark", ""}, {"subAccountNum", "5"},
          {"subaccountRange", "9,1"}},
         testserver::kCodeBadFields},
        {"group with subgroups", "/user/del_group", {{"groupId", "2"}}, testserver::kCodeRefused},
        {"group with accounts", "/user/del_group", {{"groupId", "3"}}, testserver::kCodeRefused},
        {"fields out of order", "/user/del_group", {{"id", "4"}}, testserver::kCodeBadFields},
        {"count not a number", "/user/add_group",
         {{"parentGroupId", "1"}, {"groupName", "z"}, {"remark", ""}, {"subAccountNum", "ten"},
          {"subaccountRange", ""}},
         testserver::kCodeBadFields},
    };
    // The cases share one server and run in order, which works because none of them may change
    // anything; `what` names the failing one.
    for (const auto& c : cases)
        EXPECT_CODE(call(c.route, c.fields), c.code) << c.what;
    // Still the four groups of the data set: no refused addition was stored and no refused
    // deletion carried out.
    EXPECT_EQ(call("/user/query_groups")["result"]["groups"].size(), 4u);
}

TEST_F(AdminRoutes, AdministratorListIsPagedOverTheGroupAndItsSubgroups)
{
    // With two administrators and one a page, pages 1 and 2 hold one each. Page 3 lies past the
    // end and is no error: its list is empty while totalSize stays 2. Page 0 is a bad field, since
    // pages count from 1.
    Json::Value page = call("/user/query_users", {{"groupId", "1"}, {"pageNum", "1"}, {"pageSize", "1"}});
    ASSERT_OK(page);
    EXPECT_EQ(page["result"]["totalSize"], 2);
    ASSERT_EQ(page["result"]["list"].size(), 1u);
    const Json::Value& first = page["result"]["list"][0];
    EXPECT_EQ(first["account"], "admin");
    EXPECT_EQ(first["groupName"], "总部");
    EXPECT_TRUE(first["rightValue"].isInt());
    std::string plain;
    // The list gives the password enciphered, so it is deciphered with the same server's data
    // before it is compared.
    ASSERT_TRUE(testserver::decipherPassword(server.server().data(), first["pwd"].asString(), plain));
    EXPECT_EQ(plain, "123456");

    page = call("/user/query_users", {{"groupId", "1"}, {"pageNum", "2"}, {"pageSize", "1"}});
    EXPECT_EQ(page["result"]["list"][0]["account"], "clerk");
    page = call("/user/query_users", {{"groupId", "1"}, {"pageNum", "3"}, {"pageSize", "1"}});
    EXPECT_EQ(page["result"]["totalSize"], 2);
    EXPECT_EQ(page["result"]["list"].size(), 0u);
    EXPECT_EQ(call("/user/query_users", {{"groupId", "4"}, {"pageNum", "1"}, {"pageSize", "100"}})["result"]["totalSize"],
              0);
    EXPECT_CODE(call("/user/query_users", {{"groupId", "1"}, {"pageNum", "0"}, {"pageSize", "100"}}),
                testserver::kCodeBadFields);
}

TEST_F(AdminRoutes, AnAdministratorWithoutTheRightKeyIsRefused)
{
    testclient::TestClient clerk = loginAs("clerk", "654321");
    EXPECT_CODE(callAs(clerk, "/user/query_users", {{"groupId", "1"}, {"pageNum", "1"}, {"pageSize", "100"}}),
                testserver::kCodeNoRight);
    // Deleting administrator 1 is refused for the missing right here; when admin itself tries it,
    // the code is kCodeRefused instead.
    EXPECT_CODE(callAs(clerk, "/user/del_user", {{"id", "1"}}), testserver::kCodeNoRight);
}

// Follows one administrator through adding, two changes and deletion. The rights are checked as
// stored text, as ticks in the rights list and by what a login with them may do, so an error in
// one of these views can't hide behind the others.
TEST_F(AdminRoutes, AddedAdministratorHasItsRightsAndCanLogIn)
{
    const std::string pwd = testserver::encipherPassword(server.server().data(), "abc123");
    ASSERT_OK(call("/user/add_user", {{"account", "liwei"}, {"pwd", pwd}, {"accountName", "李伟"}, {"orgId", "3"},
                                      {"ips", "192.168.1.2,10.0.0.1"}, {"rights", "1,5,12"},
                                      {"startMonitorRange", "80030001"}, {"endMonitorRange", "80030005"},
                                      {"multiLoginBool", "1"}}));
    EXPECT_EQ(newestLog()["operate"], "新增管理员");
    Json::Value list = call("/user/query_users", {{"groupId", "3"}, {"pageNum", "1"}, {"pageSize", "100"}});
    Json::Value added = findByName(list["result"]["list"], "account", "liwei");
    ASSERT_TRUE(added.isObject());
    EXPECT_EQ(added["accountName"], "李伟");
    // Three ids were sent, "1,5,12", and the list gives the number 3, while the detail below
    // returns the ids themselves.
    EXPECT_EQ(added["rightValue"], 3);

    const std::string id = std::to_string(added["id"].asInt());
    Json::Value detail = call("/user/query_user_by_id", {{"id", id}});
    EXPECT_EQ(detail["result"]["ips"], "192.168.1.2,10.0.0.1");
    EXPECT_EQ(detail["result"]["startMonitorRange"], 80030001);
    EXPECT_EQ(detail["result"]["multiLoginBool"], 1);
    EXPECT_EQ(detail["result"]["rights"], "1,5,12");

    Json::Value rights = call("/user/query_rights", {{"userId", id}})["result"]["rights"];
    std::vector<int> checked;
    for (const auto& right : rights)
        if (right["checked"].asBool())
            checked.push_back(right["id"].asInt());
    // Comparing whole vectors also catches a right ticked by mistake, and it expects the server to
    // list the rights in ascending order of id.
    EXPECT_EQ(checked, (std::vector<int> {1, 5, 12}));
    // User id 0 stands for an administrator not added yet: the full list of rights comes back with
    // none ticked. Another unknown id, such as 42, is not found.
    const Json::Value forNew = call("/user/query_rights", {{"userId", "0"}});
    for (const auto& right : forNew["result"]["rights"])
        EXPECT_FALSE(right["checked"].asBool());

    testclient::TestClient liwei = loginAs("liwei", "abc123");
    // The granted rights are enough for this query, even for group 1 above the administrator's own
    // group 3. The same query is repeated after the rights are emptied, so the changed answer can
    // only come from them.
    EXPECT_CODE(callAs(liwei, "/user/query_users", {{"groupId", "1"}, {"pageNum", "1"}, {"pageSize", "9"}}), 0);

    // A modification without a password keeps it; the rights are replaced.
    ASSERT_OK(call("/user/modify_user", {{"pwd", ""}, {"accountName", "李伟伟"}, {"userId", id}, {"ips", ""},
                                         {"rights", ""}, {"startMonitorRange", "0"}, {"endMonitorRange", "0"},
                                         {"multiLoginBool", "0"}}));
    EXPECT_EQ(call("/user/query_user_by_id", {{"id", id}})["result"]["accountName"], "李伟伟");
    // The login with the old password is the proof that an empty pwd left it alone. An empty
    // rights field is not treated that way: it takes every right away.
    testclient::TestClient again = loginAs("liwei", "abc123");
    EXPECT_CODE(callAs(again, "/user/query_users", {{"groupId", "1"}, {"pageNum", "1"}, {"pageSize", "9"}}),
                testserver::kCodeNoRight);

    // "*" grants every right, and the detail gives it back as "*"; six addresses and a
    // multi-login value other than 0 and 1 are kept as sent.
    ASSERT_OK(call("/user/modify_user", {{"pwd", ""}, {"accountName", "李伟伟"}, {"userId", id},
                                         {"ips", "1.1.1.1,1.1.1.2,1.1.1.3,1.1.1.4,1.1.1.5,1.1.1.6"}, {"rights", "*"},
                                         {"startMonitorRange", "0"}, {"endMonitorRange", "0"}, {"multiLoginBool", "2"}}));
    detail = call("/user/query_user_by_id", {{"id", id}});
    EXPECT_EQ(detail["result"]["rights"], "*");
    EXPECT_EQ(detail["result"]["ips"], "1.1.1.1,1.1.1.2,1.1.1.3,1.1.1.4,1.1.1.5,1.1.1.6");
    EXPECT_EQ(detail["result"]["multiLoginBool"], 2);
    for (const auto& right : call("/user/query_rights", {{"userId", id}})["result"]["rights"])
        EXPECT_TRUE(right["checked"].asBool());

    ASSERT_OK(call("/user/del_user", {{"id", id}}));
    EXPECT_CODE(call("/user/query_user_by_id", {{"id", id}}), testserver::kCodeNotFound);
}

TEST_F(AdminRoutes, AdministratorChangesThatARealServerRefuses)
{
    const std::string pwd = testserver::encipherPassword(server.server().data(), "abc123");
    // Only the account, password, addresses, rights and group vary; the rest is fixed and valid.
    // The accounts n1 to n6 are unused, so each call fails for its one wrong value and not for a
    // taken name.
    auto addUser = [&](const std::string& account, const std::string& password, const std::string& ips,
                       const std::string& rights, const std::string& org) {
        return call("/user/add_user", {{"account", account}, {"pwd", password}, {"accountName", "某人"}, {"orgId", org},
                                       {"ips", ips}, {"rights", rights}, {"startMonitorRange", "0"},
                                       {"endMonitorRange", "0"}, {"multiLoginBool", "0"}});
    };
    EXPECT_CODE(addUser("admin", pwd, "", "", "1"), testserver::kCodeRefused);               // account taken
    EXPECT_CODE(addUser("n1", "abc123", "", "", "1"), testserver::kCodeBadFields);           // plain password
    EXPECT_CODE(addUser("n2", pwd, "192.168.1", "", "1"), testserver::kCodeBadFields);       // bad address
    // Five good addresses come before the bad one, so a check that stopped early would let this
    // pass. Six addresses as such are allowed, as the test above shows.
    EXPECT_CODE(addUser("n3", pwd, "1.1.1.1,1.1.1.2,1.1.1.3,1.1.1.4,1.1.1.5,1.1.1", "", "1"),
                testserver::kCodeBadFields);                                                  // sixth address bad
    EXPECT_CODE(addUser("n4", pwd, "", "1,999", "1"), testserver::kCodeBadFields);           // unknown right
    EXPECT_CODE(addUser("n5", pwd, "", "1,,2", "1"), testserver::kCodeBadFields);            // empty id
    EXPECT_CODE(addUser("n6", pwd, "", "", "77"), testserver::kCodeNotFound);                // no such group
    EXPECT_CODE(call("/user/del_user", {{"id", "1"}}), testserver::kCodeRefused);            // oneself
    EXPECT_CODE(call("/user/query_rights", {{"userId", "42"}}), testserver::kCodeNotFound);
    // The two administrators of the data set are still there and nobody was added, so neither the
    // refused additions nor the refused deletion left a trace.
    EXPECT_EQ(call("/user/query_users", {{"groupId", "1"}, {"pageNum", "1"}, {"pageSize", "9"}})["result"]["totalSize"],
              2);
}

}  // namespace

namespace {

// A data file whose groups point at each other must not hang the tree walks.
TEST(AdminRoutesData, AParentCycleInTheDataFileDoesNotHang)
{
    // TempDir ends with a path separator, so the name can be appended directly.
    const std::string path = ::testing::TempDir() + "cycle.json";
    {
        // The inner block closes the stream, which writes its buffer out, before the server below
        // opens the file.
        std::ofstream file(path);
        // Groups 1 and 2 are each other's parent, so no group is a root. A walk upwards from 1
        // goes to 2 and back to 1 without end unless it remembers where it has been, and a walk
        // downwards does the same.
        file << R"({"encryptKeys": {"key1": "k7Gm2Qx9Lp4Tz8Wd", "key2": "v3Nc6Hy1Rb5Js0Fe"},
                    "admins": [{"id": 1, "account": "admin", "password": "123456", "name": "管理员", "groupId": 1,
                                "menus": "*", "rights": "*"}],
                    "groups": [{"id": 1, "name": "甲", "Level": 1, "parentId": 2},
                               {"id": 2, "name": "乙", "Level": 1, "parentId": 1}],
                    "accounts": []})";
    }
    testserver::Fixture server(path);
    testclient::TestClient client(server.baseUrl());
    // The key exchange comes before the login. Both are asserted because the requests below put
    // the login's token into their text by hand.
    ASSERT_TRUE(client.exchangeKey());
    ASSERT_EQ(client.login("admin", "123456"), 0);
    Json::Value answer;
    client.call("/user/query_users", "token=" + client.loginToken + "&groupId=1&pageNum=1&pageSize=10", answer);
    // The administrator counts once, although the walk below group 1 leads through group 2 back to
    // group 1.
    EXPECT_EQ(answer["result"]["totalSize"], 1);
    // Type 1 looks at the groups above as well as below, so this call meets the cycle in both
    // directions. The file has no accounts, and the answer's code alone shows that the walk ended.
    client.call("/account/query_allocatable_accounts", "token=" + client.loginToken + "&groupId=1&type=1", answer);
    EXPECT_EQ(answer["code"], 0);
}

}  // namespace
