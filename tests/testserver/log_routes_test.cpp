// The operation log: entries made by changes, the query's filters and paging, the current lines.
#include "family_test.h"

namespace {

using LogRoutes = FamilyTest;

// Builds the whole field list on every call: each of the ten flags is sent, "1" for the one named
// by `flagOn` and "0" for the others. With the default empty name all ten are "0", which asks for
// no category and finds entries of every kind. A `flagOn` that matches none of the names has the
// same effect, so a misspelt one goes unnoticed here.
Fields logQuery(const std::string& keyWord, const std::string& flagOn = "", const std::string& pageSize = "100",
                const std::string& startTime = "")
{
    Fields fields {{"startTime", startTime}, {"endTime", ""}, {"manager", ""}, {"keyWord", keyWord}};
    for (const char* flag : {"groupBool", "subAccountBool", "manageBool", "riskRuleBool", "feeBool", "marginBool",
                             "changeFundsBool", "riskBool", "modifyHoldBool", "modifyRateBool"})
        fields.emplace_back(flag, flag == flagOn ? "1" : "0");
    fields.emplace_back("pageNum", "1");
    fields.emplace_back("pageSize", pageSize);
    return fields;
}

TEST_F(LogRoutes, ChangesAreLoggedAndFoundByCategoryWordAndTime)
{
    // The order matters: the group added last is the one expected at index 0 of the list below.
    for (const char* name : {"甲组", "乙组"})
        ASSERT_OK(call("/user/add_group", {{"parentGroupId", "1"}, {"groupName", name}, {"remark", ""},
                                           {"subAccountNum", "0"}, {"subaccountRange", ""}}));
    Json::Value all = call("/log/query_operate_logs", logQuery(""));
    ASSERT_OK(all);
    EXPECT_EQ(all["result"]["totalSize"], 3);  // the data set's entry and the two new ones
    const Json::Value& newest = all["result"]["list"][0];
    EXPECT_EQ(newest["operator"], "admin");
    EXPECT_EQ(newest["operate"], "新增组");
    EXPECT_EQ(newest["remark"], "组名称: 乙组");
    EXPECT_EQ(newest["macAddr"], "001A2B3C4D5E");
    EXPECT_TRUE(newest["id"].isInt() && newest["ip"].isString() && newest["dateTime"].isString());
    EXPECT_FALSE(newest.isMember("kind"));

    // The word is found in the remark, which names the group, so only one of the two additions
    // matches.
    EXPECT_EQ(call("/log/query_operate_logs", logQuery("甲组"))["result"]["totalSize"], 1);
    // The data set's own entry counts under the group category too, hence 3 and not 2.
    EXPECT_EQ(call("/log/query_operate_logs", logQuery("", "groupBool"))["result"]["totalSize"], 3);
    EXPECT_EQ(call("/log/query_operate_logs", logQuery("", "feeBool"))["result"]["totalSize"], 0);
    // One of the three entries lies before this start time and drops out.
    EXPECT_EQ(call("/log/query_operate_logs", logQuery("", "", "100", "2026-12-01 00:00:00"))["result"]["totalSize"],
              2);
    Json::Value page = call("/log/query_operate_logs", logQuery("", "", "2"));
    // `totalSize` counts every match, not the rows of the page: 3 found, 2 sent.
    EXPECT_EQ(page["result"]["totalSize"], 3);
    EXPECT_EQ(page["result"]["list"].size(), 2u);

    // A start time must carry its time of day; a bare date is refused as a bad field instead of
    // being read as midnight.
    EXPECT_CODE(call("/log/query_operate_logs", logQuery("", "", "100", "2026-12-01")), testserver::kCodeBadFields);
}

TEST_F(LogRoutes, CurrentLinesAreTheAdministratorsOwnNewestFirst)
{
    Json::Value lines = call("/log/query_current_logs");
    ASSERT_OK(lines);
    ASSERT_EQ(lines["result"]["list"].size(), 1u);
    ASSERT_OK(call("/user/add_group", {{"parentGroupId", "1"}, {"groupName", "丙组"}, {"remark", ""},
                                       {"subAccountNum", "0"}, {"subaccountRange", ""}}));
    lines = call("/log/query_current_logs");
    ASSERT_EQ(lines["result"]["list"].size(), 2u);
    EXPECT_EQ(lines["result"]["list"][0]["operate"], "新增组");
    EXPECT_EQ(lines["result"]["list"][0]["remark"], "组名称: 丙组");
    // jsoncpp returns member names sorted, so this checks which members there are, not the order
    // they were sent in.
    EXPECT_EQ(lines["result"]["list"][0].getMemberNames(), (std::vector<std::string> {"dateTime", "operate", "remark"}));
    // The log holds two lines by now, both admin's, so an empty list for another administrator
    // shows the filter by owner.
    testclient::TestClient clerk = loginAs("clerk", "654321");
    EXPECT_EQ(callAs(clerk, "/log/query_current_logs", {})["result"]["list"].size(), 0u);
}

}  // namespace
