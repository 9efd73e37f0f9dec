// Risk rules on the small data set: the list, one rule, changes, loading onto accounts and
// the refusals of rules that do not fit the catalogue.
#include "family_test.h"

namespace {

using RiskRoutes = FamilyTest;

// Builds a complete form for a rule. With the defaults it is one the server accepts, so a test
// passes only the values it wants to vary. "comments" has to stay the last field: the refusal test
// drops it with pop_back().
Fields rule(const std::string& name, const char* type = "3", const char* subType = "3002",
            const char* varietys = "cu,m", const char* start = "09:00:00")
{
    return {{"name", name},       {"varietys", varietys}, {"startTime", start}, {"endTime", "15:00:00"},
            {"type", type},       {"subType", subType},   {"parm1", "20"},      {"parm2", "0"},
            {"parm3", "0"},       {"parm4", "0"},         {"parm5", "0"},       {"notifySpace", "5"},
            {"closePercent", "0"}, {"action", "1"},       {"comments", "禁止开仓,禁止平仓"}};
}

// A change sends the same fields as an addition plus the rule's id. The form is taken by value, so
// the caller's own copy stays as it was.
Fields withId(const std::string& id, Fields fields)
{
    fields.insert(fields.begin(), {"id", id});
    return fields;
}

TEST_F(RiskRoutes, ListByCategoryAndOneRuleInFull)
{
    // Type "0" selects across the categories, while any other value narrows the list: here 0 finds
    // two rules and 9 finds one of them. The huge page size keeps the whole list on one page.
    Json::Value all = call("/risk/query_list", {{"type", "0"}, {"pageNum", "1"}, {"pageSize", "1000000"}});
    ASSERT_OK(all);
    EXPECT_EQ(all["result"]["totalSize"], 2);
    const Json::Value& item = all["result"]["list"][0];
    // getMemberNames() gives the names in sorted order, so this compares the exact set of members,
    // whatever their order in the answer. A list row that also carried the parameters would fail
    // here.
    EXPECT_EQ(item.getMemberNames(), (std::vector<std::string> {"id", "name", "remark", "type"}));
    EXPECT_EQ(call("/risk/query_list", {{"type", "9"}, {"pageNum", "1"}, {"pageSize", "1000000"}})["result"]["totalSize"], 1);

    Json::Value detail = call("/risk/query_risk_by_id", {{"id", "2"}});
    ASSERT_OK(detail);
    for (const char* key : {"name", "varietys", "startTime", "endTime", "comments"})
        EXPECT_TRUE(detail["result"][key].isString()) << key;
    // The form carries these values as text, but the answer must hold them as JSON numbers.
    // isInt() is false for a string such as "3", so a value echoed back unconverted is caught.
    for (const char* key : {"id", "type", "subType", "parm1", "parm2", "parm3", "parm4", "parm5", "notifySpace",
                            "closePercent", "action"})
        EXPECT_TRUE(detail["result"][key].isInt()) << key;
    EXPECT_EQ(detail["result"]["varietys"], "cu,m");
}

TEST_F(RiskRoutes, AddModifyDeleteShowInTheList)
{
    ASSERT_OK(call("/risk/add_risk", rule("持仓上限")));
    Json::Value list = call("/risk/query_list", {{"type", "3"}, {"pageNum", "1"}, {"pageSize", "1000000"}});
    // One rule of category 3 is there beforehand, so the added one makes two. The assertion must
    // stop the test on a shorter list, because row 1 is read next.
    ASSERT_EQ(list["result"]["totalSize"], 2);
    // The new rule's id is taken from the list, where it stands last; the change and the deletion
    // below both need it.
    const std::string id = std::to_string(list["result"]["list"][1]["id"].asInt());
    EXPECT_EQ(list["result"]["list"][1]["remark"], "禁止开仓,禁止平仓");
    EXPECT_EQ(newestLog()["operate"], "新增风控规则");

    // The change also moves the rule from category 3 to 9. A start of 00:00:00 is the lowest time
    // of day and is accepted, whereas 24:00:00 is refused in the next test.
    ASSERT_OK(call("/risk/modify_risk", withId(id, rule("持仓上限二", "9", "9026", "0", "00:00:00"))));
    Json::Value detail = call("/risk/query_risk_by_id", {{"id", id}});
    EXPECT_EQ(detail["result"]["name"], "持仓上限二");
    EXPECT_EQ(detail["result"]["subType"], 9026);
    EXPECT_EQ(detail["result"]["varietys"], "0");
    ASSERT_OK(call("/risk/del_risk", {{"id", id}}));
    EXPECT_CODE(call("/risk/query_risk_by_id", {{"id", id}}), testserver::kCodeNotFound);
}

TEST_F(RiskRoutes, RulesThatDoNotFitAreRefused)
{
    // Each case spoils one thing in an otherwise fitting form, so the code can only come from
    // that. A value that is malformed or outside the catalogue gives kCodeBadFields; a well-formed
    // rule that clashes with existing data, such as a taken name, gives kCodeRefused.
    struct {
        const char* what;
        Fields fields;
        int code;
    } cases[] = {
        {"rule of another category", rule("a", "3", "9001"), testserver::kCodeBadFields},
        {"rule past the category's last", rule("b", "2", "2016"), testserver::kCodeBadFields},
        {"category 1 has only 1000", rule("c", "1", "1001"), testserver::kCodeBadFields},
        {"unknown variety", rule("d", "3", "3001", "cu,zz"), testserver::kCodeBadFields},
        {"time without seconds", rule("e", "3", "3001", "0", "09:00"), testserver::kCodeBadFields},
        {"hour 24", rule("f", "3", "3001", "0", "24:00:00"), testserver::kCodeBadFields},
        {"name taken", rule("单笔下单限制"), testserver::kCodeRefused},
        {"empty name", rule(""), testserver::kCodeBadFields},
    };
    for (const auto& c : cases)
        EXPECT_CODE(call("/risk/add_risk", c.fields), c.code) << c.what;
    Fields noComments = rule("g");
    // Takes "comments" out altogether, which is a missing field rather than an empty one.
    noComments.pop_back();
    EXPECT_CODE(call("/risk/add_risk", noComments), testserver::kCodeBadFields);
    EXPECT_CODE(call("/risk/del_risk", {{"id", "1"}}), testserver::kCodeRefused);  // loaded on sub-account 1
    EXPECT_CODE(call("/risk/modify_risk", withId("77", rule("h"))), testserver::kCodeNotFound);
}

TEST_F(RiskRoutes, LoadingAndUnloadingShowInTheAccountsList)
{
    const Fields account {{"type", "2"}, {"accountId", "1"}};
    Json::Value loaded = call("/risk/query_loaded_risks", account);
    ASSERT_OK(loaded);
    ASSERT_EQ(loaded["result"]["list"].size(), 1u);
    EXPECT_EQ(loaded["result"]["list"][0]["id"], 1);

    // Rule 1 is already loaded, and naming it again is no error: the list then holds two rules,
    // not three.
    ASSERT_OK(call("/risk/load_risks", {{"ids", "1,2"}, {"type", "2"}, {"accountId", "1"}}));
    EXPECT_EQ(call("/risk/query_loaded_risks", account)["result"]["list"].size(), 2u);
    ASSERT_OK(call("/risk/unload_risks", {{"ids", "1"}, {"type", "2"}, {"accountId", "1"}}));
    loaded = call("/risk/query_loaded_risks", account);
    ASSERT_EQ(loaded["result"]["list"].size(), 1u);
    EXPECT_EQ(loaded["result"]["list"][0]["id"], 2);
    EXPECT_EQ(newestLog()["operate"], "卸载风控规则");
    // Master accounts (type 1) and sub-accounts (type 2) are numbered separately, so rules loaded
    // on sub-account 1 must not appear under master account 1.
    EXPECT_EQ(call("/risk/query_loaded_risks", {{"type", "1"}, {"accountId", "1"}})["result"]["list"].size(), 0u);

    EXPECT_CODE(call("/risk/load_risks", {{"ids", "2,9"}, {"type", "2"}, {"accountId", "1"}}), testserver::kCodeNotFound);
    EXPECT_CODE(call("/risk/load_risks", {{"ids", ""}, {"type", "2"}, {"accountId", "1"}}), testserver::kCodeBadFields);
    EXPECT_CODE(call("/risk/load_risks", {{"ids", "2"}, {"type", "0"}, {"accountId", "1"}}), testserver::kCodeBadFields);
    EXPECT_CODE(call("/risk/load_risks", {{"ids", "2"}, {"type", "1"}, {"accountId", "9"}}), testserver::kCodeNotFound);
    testclient::TestClient clerk = loginAs("clerk", "654321");
    // Rule 2 and sub-account 1 both exist, so the refusal comes from the clerk's rights and not
    // from the request.
    EXPECT_CODE(callAs(clerk, "/risk/load_risks", {{"ids", "2"}, {"type", "2"}, {"accountId", "1"}}),
                testserver::kCodeNoRight);
}

// An unload names only rules the account has loaded; one that names another unloads nothing
// and is refused by the data, in words for the person (the console shows them as they come).
TEST_F(RiskRoutes, UnloadingARuleTheAccountHasNotLoadedIsRefused)
{
    const struct {
        const char* what;
        const char* ids;
        const char* type;
        const char* accountId;
        const char* message;
    } cases[] = {
        {"a rule loaded on another account", "1", "2", "2", "账号80030002未加载风控规则: 单笔下单限制"},
        {"a rule loaded on no account", "2", "2", "1", "账号80030001未加载风控规则: 风险度强平"},
        {"one loaded, one not", "1,2", "2", "1", "账号80030001未加载风控规则: 风险度强平"},
        {"the master account of the same id", "1", "1", "1", "账号90010001未加载风控规则: 单笔下单限制"},
    };
    for (const auto& c : cases) {
        // The cases share one data set and run in turn, so an unload wrongly carried out in one
        // would show in the check after the loop.
        const Json::Value answer =
            call("/risk/unload_risks", {{"ids", c.ids}, {"type", c.type}, {"accountId", c.accountId}});
        EXPECT_CODE(answer, testserver::kCodeRefused) << c.what;
        EXPECT_EQ(answer["message"].asString(), c.message) << c.what;
    }
    const Json::Value loaded = call("/risk/query_loaded_risks", {{"type", "2"}, {"accountId", "1"}});
    // Rule 1 must still be loaded after the "1,2" case: removing it before finding that rule 2 is
    // not loaded would leave this list empty.
    ASSERT_EQ(loaded["result"]["list"].size(), 1u);
    EXPECT_EQ(loaded["result"]["list"][0]["id"], 1);
}

}  // namespace
