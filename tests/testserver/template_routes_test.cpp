// Fee, margin and exchange-rate templates on the small data set. The fee and margin families
// share their handlers, so the cases run for both from one table of names.
#include "family_test.h"

#include <set>

namespace {

// The names in which the two families differ. The cases take them from here, so a new family with
// the same handlers needs only another entry in kFamilies.
struct FamilyNames {
    // Starts with a slash. Adding 1 to the pointer skips it and gives the bare word, used for the
    // test name and for keys such as "feeTemplateName".
    const char* prefix;
    const char* rowsPath;
    const char* rowPath;
    const char* loadPath;
    // The same key is used in both directions, in the rows the server answers and in the row
    // change request.
    const char* currencyKey;
    // The order matters: amount rates stand at 0 and 2, volume rates at 1 and 3. rowChange fills
    // them by index, and the four rate columns of an uploaded line follow the same order.
    const char* rateKeys[4];
    int templateId;  // a template of the data set with four rows, loaded on sub-accounts
};

// Each TEST_P below runs once per entry.
const FamilyNames kFamilies[] = {
    {"/fee", "/fee/query_fees", "/fee/modify_fee", "/fee/load_fee", "feeCurrency",
     {"openAmountRate", "openVolumeRate", "closeAmountRate", "closeVolumeRate"}, 101},
    {"/margin", "/margin/query_margins", "/margin/modify_margin", "/margin/load_margin", "marginCurrency",
     {"buyAmountRate", "buyVolumeRate", "sellAmountRate", "sellVolumeRate"}, 201},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FamilyNames. Without it a failing case would print the parameter as raw bytes.
void PrintTo(const FamilyNames& names, std::ostream* out)
{
    *out << names.prefix;
}

// FamilyTest takes no parameter itself, so WithParamInterface is mixed in to make GetParam()
// available to the TEST_P cases.
class TemplateRoutes : public FamilyTest, public ::testing::WithParamInterface<FamilyNames> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so a member initializer may
    // already read it.
    const FamilyNames& family = GetParam();
    std::string path(const char* tail) const { return std::string(family.prefix) + tail; }

    // Returns the whole answer, so callers can check its code or go on to result and list. The
    // default page size is large enough to bring the complete template.
    Json::Value rows(int templateId, const char* pageNum = "1", const char* pageSize = "1000000")
    {
        return call(family.rowsPath, {{"id", std::to_string(templateId)}, {"pageNum", pageNum}, {"pageSize", pageSize}});
    }

    // Builds a row change in a fixed field order. The one rate goes into both amount rates while
    // both volume rates are zero: "0.000040" gives 0.00004 at rateKeys 0 and 2. The two flags
    // default to "0", which limits the change to the one row.
    Fields rowChange(const std::string& id, int contractId, const char* code, int templateId, const char* rate,
                     const char* allMonths = "0", const char* allTemplates = "0")
    {
        Fields fields;
        // Leaving the id out is what asks for a new row. An id of "0" is no substitute, as the
        // server refuses it.
        if (!id.empty())
            fields.emplace_back("id", id);
        fields.insert(fields.end(), {{"contractId", std::to_string(contractId)}, {"contractCode", code},
                                     {"tmpId", std::to_string(templateId)}, {"chargeType", "1"},
                                     {family.currencyKey, "CNY"}, {family.rateKeys[0], rate},
                                     {family.rateKeys[1], "0.000000"}, {family.rateKeys[2], rate},
                                     {family.rateKeys[3], "0.000000"}, {"isUseAllMonth", allMonths},
                                     {"isUserAllTemplate", allTemplates}});
        return fields;
    }
};

TEST_P(TemplateRoutes, RowsComeWholeAndPagedWithTheFamilysKeys)
{
    Json::Value answer = rows(family.templateId);
    ASSERT_OK(answer);
    EXPECT_EQ(answer["result"]["totalSize"], 4);
    EXPECT_EQ(answer["result"]["tmpId"], family.templateId);
    const Json::Value& row = answer["result"]["list"][0];
    for (const char* key : {"market", "contractCode", "contractName", "localCurrency", family.currencyKey})
        EXPECT_TRUE(row[key].isString()) << key;
    for (const char* key : family.rateKeys)
        EXPECT_TRUE(row[key].isDouble()) << key;  // reals, also for whole values
    EXPECT_TRUE(row["id"].isInt() && row["contractId"].isInt() && row["chargeType"].isInt());

    // Four rows in pages of three leave one row for page 2. The totalSize still counts the whole
    // template, not the page.
    answer = rows(family.templateId, "2", "3");
    EXPECT_EQ(answer["result"]["totalSize"], 4);
    EXPECT_EQ(answer["result"]["list"].size(), 1u);
    EXPECT_CODE(rows(999), testserver::kCodeNotFound);
}

TEST_P(TemplateRoutes, TemplateAddRenameDeleteShowInTheGroup)
{
    // The space and the "&" in the name check that it comes through the form encoding intact; an
    // unescaped "&" would end the field early.
    ASSERT_OK(call(path("/add_template"), {{"groupId", "3"}, {"name", "新模板 A&B"}}));
    Json::Value group = call(path("/query_tmps"), {{"groupId", "3"}});
    ASSERT_OK(group);
    EXPECT_EQ(group["result"]["groupId"], 3);
    // Group 3 has no templates at the start, so the new one is the only element and can be read at
    // index 0.
    ASSERT_EQ(group["result"]["list"].size(), 1u);
    EXPECT_EQ(group["result"]["list"][0]["name"], "新模板 A&B");
    // The id is taken from the group's list and then used for the rename and the deletion.
    const std::string id = std::to_string(group["result"]["list"][0]["id"].asInt());
    ASSERT_OK(call(path("/modify_template"), {{"id", id}, {"name", "改名"}}));
    EXPECT_EQ(call(path("/query_tmps"), {{"groupId", "3"}})["result"]["list"][0]["name"], "改名");
    // The whole tree answer shows it too.
    bool inTree = false;
    const Json::Value tree = call(path("/query_templates"));
    // The tree comes as a flat list whose nodes name their parent. The new template must appear
    // with type 1 under group 3, so a node of the same name elsewhere doesn't count.
    for (const auto& node : tree["result"]["list"])
        inTree = inTree || (node["name"] == "改名" && node["type"] == 1 && node["parentId"] == 3);
    EXPECT_TRUE(inTree);
    ASSERT_OK(call(path("/del_template"), {{"id", id}}));
    EXPECT_EQ(call(path("/query_tmps"), {{"groupId", "3"}})["result"]["list"].size(), 0u);

    EXPECT_CODE(call(path("/add_template"), {{"groupId", "99"}, {"name", "x"}}), testserver::kCodeNotFound);
    EXPECT_CODE(call(path("/add_template"), {{"groupId", "3"}, {"name", ""}}), testserver::kCodeBadFields);
    // The data set's template is loaded on sub-accounts, and a template in use can't be deleted.
    EXPECT_CODE(call(path("/del_template"), {{"id", std::to_string(family.templateId)}}), testserver::kCodeRefused);
}

TEST_P(TemplateRoutes, RowChangeByIdAddsWithoutIdAndSpreadsToOtherMonths)
{
    // Kept as the reference for rows that must not change.
    const Json::Value before = rows(family.templateId)["result"]["list"];
    const std::string firstRow = std::to_string(before[0]["id"].asInt());  // cu2601, contract 1
    ASSERT_OK(call(family.rowPath, rowChange(firstRow, 1, "cu2601", family.templateId, "0.000040")));
    Json::Value after = rows(family.templateId)["result"]["list"];
    EXPECT_EQ(after[0][family.rateKeys[0]], 0.00004);
    EXPECT_EQ(after[0]["chargeType"], 1);
    EXPECT_EQ(after[1][family.rateKeys[0]], before[1][family.rateKeys[0]]);  // cu2602 unchanged

    // The same row again, now with isUseAllMonth set to "1": the rate 3.5 must also reach the
    // second row, cu2602.
    ASSERT_OK(call(family.rowPath, rowChange(firstRow, 1, "cu2601", family.templateId, "3.500000", "1")));
    after = rows(family.templateId)["result"]["list"];
    EXPECT_EQ(after[1][family.rateKeys[0]], 3.5);  // every month of cu
    // The third row keeps its rate, which shows that the spread doesn't cover the whole template.
    EXPECT_EQ(after[2][family.rateKeys[0]], before[2][family.rateKeys[0]]);

    // A row without id adds the contract to a template that lacks it.
    ASSERT_OK(call(path("/add_template"), {{"groupId", "3"}, {"name", "空"}}));
    // The template just added is alone in group 3, so index 0 is its id.
    const int empty = call(path("/query_tmps"), {{"groupId", "3"}})["result"]["list"][0]["id"].asInt();
    ASSERT_OK(call(family.rowPath, rowChange("", 3, "m2605", empty, "1.000000")));
    after = rows(empty)["result"]["list"];
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0]["contractCode"], "m2605");
    EXPECT_EQ(after[0]["contractName"], "豆粕2605");
    // Sending the same request twice must not give a second row: a template holds a contract at
    // most once.
    EXPECT_CODE(call(family.rowPath, rowChange("", 3, "m2605", empty, "1.000000")), testserver::kCodeRefused);

    EXPECT_CODE(call(family.rowPath, rowChange(firstRow, 1, "cu2602", family.templateId, "1")),
                testserver::kCodeNotFound);  // code of another contract
    // A comma is not a decimal point. The template already has cu2601, so a valid rate would be
    // refused as a duplicate; kCodeBadFields shows that the fields are checked first.
    EXPECT_CODE(call(family.rowPath, rowChange("", 1, "cu2601", family.templateId, "1,5")), testserver::kCodeBadFields);
    EXPECT_CODE(call(family.rowPath, rowChange("0", 1, "cu2601", family.templateId, "1")), testserver::kCodeBadFields);
}

TEST_P(TemplateRoutes, UploadMakesATemplateAndRefusesBadLines)
{
    // Rows are separated by "|", and each has eight fields: market, contract code, currency, the
    // four rates in the order of rateKeys, and the charge mode.
    const std::string file = "SHFE,cu2601,CNY,0.500000,0.000000,0.500000,0.000000,1|HKEX,HSI2601,HKD,0.000000,"
                             "30.000000,0.000000,30.000000,2";
    ASSERT_OK(call(path("/upload_tmps"), {{"groupId", "3"}, {"name", "导入模板"}, {"file", file}}));
    const Json::Value list = call(path("/query_tmps"), {{"groupId", "3"}})["result"]["list"];
    ASSERT_EQ(list.size(), 1u);
    const Json::Value uploaded = rows(list[0]["id"].asInt())["result"]["list"];
    ASSERT_EQ(uploaded.size(), 2u);
    // Rows keep the order of the upload, so index 1 is the HSI2601 line. Its fifth field,
    // 30.000000, is the second rate and comes back under rateKeys[1].
    EXPECT_EQ(uploaded[1]["contractCode"], "HSI2601");
    EXPECT_EQ(uploaded[1][family.rateKeys[1]], 30.0);
    EXPECT_EQ(uploaded[1]["chargeType"], 2);

    // Each text has one defect, and any code other than 0 passes. The name is built from the text
    // itself, so the uploads have different names and a name clash can't be what refuses them.
    for (const char* bad : {"SHFE,cu2601,CNY,0.5,0,0.5,0",            // seven fields
                            "SHFE,zz2601,CNY,0.5,0,0.5,0,1",          // unknown contract
                            "SHFE,cu2601,CNY,0.5,0,0.5,0,0",          // charge mode word not known
                            "SHFE,cu2601,CNY,0.5,0,0.5,0,1|"})        // a "|" after the last row
        EXPECT_NE(codeOf(call(path("/upload_tmps"), {{"groupId", "3"}, {"name", std::string("坏") + bad}, {"file", bad}})), 0)
            << bad;
    // Only the first upload is left, so a refused one must not leave a template or part of one
    // behind.
    EXPECT_EQ(call(path("/query_tmps"), {{"groupId", "3"}})["result"]["list"].size(), 1u);
}

TEST_P(TemplateRoutes, LoadingSetsTheSubAccountsTemplate)
{
    ASSERT_OK(call(path("/add_template"), {{"groupId", "3"}, {"name", "加载用"}}));
    const std::string id = std::to_string(call(path("/query_tmps"), {{"groupId", "3"}})["result"]["list"][0]["id"].asInt());
    ASSERT_OK(call(family.loadPath, {{"id", id}, {"accountId", "2"}}));
    // Index 1 is the second sub-account of group 3, the one with id 2 that was loaded above.
    const Json::Value row = call("/subaccount/query_accounts", {{"groupId", "3"}, {"pageNum", "1"}, {"pageSize", "9"}})
                                ["result"]["list"][1];
    // Gives "feeTemplateName" or "marginTemplateName", depending on the family.
    EXPECT_EQ(row[std::string(family.prefix + 1) + "TemplateName"], "加载用");
    EXPECT_CODE(call(path("/del_template"), {{"id", id}}), testserver::kCodeRefused);
    // Id 0 takes the template off the sub-account. It has to come before the deletion below, which
    // was refused while the template was loaded. Any other id must exist, as 5555 shows.
    ASSERT_OK(call(family.loadPath, {{"id", "0"}, {"accountId", "2"}}));  // "不使用模板"
    ASSERT_OK(call(path("/del_template"), {{"id", id}}));
    EXPECT_CODE(call(family.loadPath, {{"id", "5555"}, {"accountId", "2"}}), testserver::kCodeNotFound);
    testclient::TestClient clerk = loginAs("clerk", "654321");
    // The same request succeeded for the default user above, so the refusal is about the clerk's
    // right.
    EXPECT_CODE(callAs(clerk, family.loadPath, {{"id", "0"}, {"accountId", "2"}}), testserver::kCodeNoRight);
}

// The last argument names the runs "fee" and "margin". The slash is skipped because GoogleTest
// allows only letters, digits and underscores in such a name.
INSTANTIATE_TEST_SUITE_P(FeeAndMargin, TemplateRoutes, ::testing::ValuesIn(kFamilies),
                         [](const auto& info) { return std::string(info.param.prefix + 1); });

using RateRoutes = FamilyTest;

// The first two fields come as "key=value" texts since their names and order differ by request:
// name then groupId to add, id then name to modify. The six rates that follow are the same for
// both.
Fields rateFields(const std::string& first, const std::string& second, const char* usd = "7.100000")
{
    // Splits at the first "=", so "groupId=2" becomes the pair groupId and 2. A text passed here
    // must contain an "=".
    return {{first.substr(0, first.find('=')), first.substr(first.find('=') + 1)},
            {second.substr(0, second.find('=')), second.substr(second.find('=') + 1)},
            {"usdRate", usd},
            {"hkdRate", "0.910000"},
            {"eurRate", "7.800000"},
            {"jpyRate", "0.048000"},
            {"gbpRate", "9.050000"},
            {"cnhRate", "1.000000"}};
}

TEST_F(RateRoutes, RatesOfATemplateComeAsOneMemberPerElementInCurrencyOrder)
{
    Json::Value answer = call("/rate/query_rate_by_id", {{"id", "301"}});
    ASSERT_OK(answer);
    EXPECT_EQ(answer["result"]["id"], 301);
    const Json::Value& list = answer["result"]["list"];
    ASSERT_EQ(list.size(), 6u);
    const char* order[] = {"USD", "HKD", "EUR", "JPY", "GBP", "CNH"};
    for (Json::ArrayIndex n = 0; n < 6; ++n) {
        // Comparing the full member list proves that an element has its currency as its only key.
        // The order is fixed, so a reader may rely on index 0 being USD.
        ASSERT_EQ(list[n].getMemberNames(), std::vector<std::string> {order[n]});
        EXPECT_TRUE(list[n][order[n]].isDouble());
    }
    // Group 2 holds one template at the start, so the test below finds an added one at index 1.
    EXPECT_EQ(call("/rate/query_tmps", {{"groupId", "2"}})["result"]["list"].size(), 1u);
}

TEST_F(RateRoutes, AddModifyLoadDelete)
{
    ASSERT_OK(call("/rate/add_rate", rateFields("name=港币基币", "groupId=2")));
    const Json::Value list = call("/rate/query_tmps", {{"groupId", "2"}})["result"]["list"];
    ASSERT_EQ(list.size(), 2u);
    const std::string id = std::to_string(list[1]["id"].asInt());
    ASSERT_OK(call("/rate/modify_rate", rateFields("id=" + id, "name=港币基币二", "7.250000")));
    // Index 0 is USD, the only rate that differs from the values sent when the template was added.
    EXPECT_EQ(call("/rate/query_rate_by_id", {{"id", id}})["result"]["list"][0]["USD"], 7.25);
    EXPECT_EQ(newestLog()["operate"], "修改汇率");

    // From here the order matters: a loaded template can't be deleted, so id 0 must first take it
    // off the account.
    ASSERT_OK(call("/rate/load_rate", {{"id", id}, {"accountId", "2"}, {"type", "1"}}));
    EXPECT_EQ(call("/account/query_account_by_id", {{"id", "2"}})["result"]["rateTemplateName"], "港币基币二");
    EXPECT_CODE(call("/rate/del_rate", {{"id", id}}), testserver::kCodeRefused);
    ASSERT_OK(call("/rate/load_rate", {{"id", "0"}, {"accountId", "2"}, {"type", "1"}}));
    ASSERT_OK(call("/rate/del_rate", {{"id", id}}));
    EXPECT_CODE(call("/rate/query_rate_by_id", {{"id", id}}), testserver::kCodeNotFound);
}

TEST_F(RateRoutes, Refusals)
{
    // The add request carries the name before the group id; the reverse order is refused.
    EXPECT_CODE(call("/rate/add_rate", rateFields("groupId=2", "name=x")), testserver::kCodeBadFields);
    // A rate must be above zero to be accepted, even when it is otherwise well formed.
    EXPECT_CODE(call("/rate/add_rate", rateFields("name=x", "groupId=2", "0.000000")), testserver::kCodeBadFields);
    EXPECT_CODE(call("/rate/add_rate", rateFields("name=x", "groupId=2", "7")), 0);  // "%f" is not demanded
    // Only the name and the dollar rate's notation differ from the request accepted above, and
    // that rate was accepted when the test above added a template, so the name is what is refused.
    EXPECT_CODE(call("/rate/add_rate", rateFields("name=人民币基币", "groupId=2")), testserver::kCodeRefused);
    // Type 3 fails as a bad field before anything is loaded. Types 1 and 2 pass that check: the
    // next request, with type 2, gets as far as looking for the account.
    EXPECT_CODE(call("/rate/load_rate", {{"id", "301"}, {"accountId", "1"}, {"type", "3"}}), testserver::kCodeBadFields);
    EXPECT_CODE(call("/rate/load_rate", {{"id", "301"}, {"accountId", "99"}, {"type", "2"}}), testserver::kCodeNotFound);
    testclient::TestClient clerk = loginAs("clerk", "654321");
    EXPECT_CODE(callAs(clerk, "/rate/load_rate", {{"id", "301"}, {"accountId", "1"}, {"type", "2"}}),
                testserver::kCodeNoRight);
}

}  // namespace
