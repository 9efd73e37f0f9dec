// Master accounts and sub-accounts on the small data set: lists, details, changes that later
// queries show, funds moving, and the refusals that matter.
#include "family_test.h"

#include <algorithm>

#include "password_cipher.h"

namespace {

// Sends account and sub-account requests to the test server through `call` and judges the JSON
// answers by their `code` and `result`. An accepted change is followed up with a further query,
// the newest log entry or both, so a path that answers OK without storing anything is caught.
// Passwords go out enciphered, and fundsRow picks one currency's row out of a funds list. The
// order of calls within a test matters: later steps use the ids, list positions and balances that
// earlier ones left.
class AccountRoutes : public FamilyTest {
protected:
    // encipherPassword needs the server's data as well as the text, so the cipher text fits this
    // fixture's server. An empty pwd in the requests below is sent as it is, without passing
    // through here.
    std::string encipher(const std::string& plain) { return testserver::encipherPassword(server.server().data(), plain); }

    // Returns a copy, so the row stays usable after the caller assigns the next answer to the same
    // variable. A currency that is not listed gives a null value, whose members read as 0.0
    // through asDouble instead of failing; the callers therefore check the length of the list
    // first.
    Json::Value fundsRow(const Json::Value& list, const std::string& currency)
    {
        for (const auto& row : list)
            if (row["currency"] == currency)
                return row;
        return Json::Value();
    }
};

TEST_F(AccountRoutes, MasterAccountListCoversTheGroupsBelowAndAllocations)
{
    Json::Value page = call("/account/query_accounts", {{"groupId", "2"}, {"pageNum", "1"}, {"pageSize", "100"}});
    ASSERT_OK(page);
    EXPECT_EQ(page["result"]["totalSize"], 2);  // 90010001 in group 2, 90010002 in group 4 below it
    // This refers into `page` and is valid only until `page` takes the next answer, which is why
    // the group 3 check reads `page` itself.
    const Json::Value& row = page["result"]["list"][0];
    EXPECT_EQ(row["account"], "90010001");
    EXPECT_EQ(row["rateTemplateName"], "人民币基币");
    // A key absent from the row reads as null, and null is no string, so this catches a dropped
    // field as well as one of the wrong kind.
    for (const char* key : {"company", "platform", "attribute", "groupName", "pwd"})
        EXPECT_TRUE(row[key].isString()) << key;
    // isDouble in JsonCpp accepts integers too: 0 and 0.5 both pass, while an amount sent as the
    // string "0.5" fails.
    for (const char* key : {"initialFunds", "allocatableFunds", "priorityFunds", "initialInvestment"})
        EXPECT_TRUE(row[key].isDouble()) << key;
    EXPECT_TRUE(row["fundsShowType"].isInt());
    // Group 3 sees the account allocated to it.
    page = call("/account/query_accounts", {{"groupId", "3"}, {"pageNum", "1"}, {"pageSize", "100"}});
    EXPECT_EQ(page["result"]["totalSize"], 1);

    // The id is the record's key and not the account number: "1" stands for 90010001 and "2" for
    // 90010002 in all requests that take an id or a priId.
    Json::Value detail = call("/account/query_account_by_id", {{"id", "1"}});
    EXPECT_TRUE(detail["result"]["manageFees"].isDouble());
    EXPECT_TRUE(detail["result"]["isPreventAutoDeal"].isInt());
    EXPECT_TRUE(detail["result"]["qsid"].isString());
}

// Takes one account from creation to deletion. Two paths change it, with different field sets:
// update_account carries the type, the funds and qsid, modify_account the fees and the two
// switches. Each step works on what the previous one stored, so steps can't be reordered freely.
TEST_F(AccountRoutes, MasterAccountLifecycle)
{
    ASSERT_OK(call("/account/add_account", {{"account", "90020001"}, {"pwd", encipher("x1")}, {"initialFunds", ""},
                                            {"initialInvestment", "1000000"}, {"priorityFunds", ""},
                                            {"manageFees", ""}, {"escrowFees", ""}, {"qsid", ""}, {"groupId", "4"},
                                            {"accountTypeId", "1"}}));
    EXPECT_EQ(newestLog()["operate"], "新增主账号");
    Json::Value list = call("/account/query_accounts", {{"groupId", "4"}, {"pageNum", "1"}, {"pageSize", "100"}});
    ASSERT_EQ(list["result"]["totalSize"], 2);
    // The new account comes after the one group 4 already had, hence index 1. The assertion on the
    // total ends the test before a shorter list could be indexed.
    const Json::Value added = list["result"]["list"][1];
    EXPECT_EQ(added["account"], "90020001");
    EXPECT_EQ(added["fundsShowType"], 1);  // no initial funds: no limit
    const std::string id = std::to_string(added["id"].asInt());

    ASSERT_OK(call("/account/update_account", {{"id", id}, {"accountTypeId", "2"}, {"initialFunds", "100000.000000"},
                                               {"initialInvestment", "0.000000"}, {"priorityFunds", "0.000000"},
                                               {"manageFees", "1.250000"}, {"escrowFees", "0.000000"}, {"pwd", ""},
                                               {"qsid", "QS9"}}));
    Json::Value detail = call("/account/query_account_by_id", {{"id", id}});
    // JsonCpp compares the types before the values, so the amount must come back as a real number;
    // an integer 100000 would not equal 100000.0. Comparing exactly is sound because 100000 and
    // 1.25 have exact binary forms.
    EXPECT_EQ(detail["result"]["initialFunds"], 100000.0);
    EXPECT_EQ(detail["result"]["manageFees"], 1.25);
    EXPECT_EQ(detail["result"]["qsid"], "QS9");

    // Here manageFees goes without decimals and still has to come back as the real number 2.0,
    // whereas isRemovalFee has to come back as an integer.
    ASSERT_OK(call("/account/modify_account", {{"pwd", ""}, {"manageFees", "2"}, {"escrowFees", ""},
                                               {"isRemovalFee", "1"}, {"isPreventAutoDeal", "1"}, {"id", id}}));
    detail = call("/account/query_account_by_id", {{"id", id}});
    EXPECT_EQ(detail["result"]["manageFees"], 2.0);
    EXPECT_EQ(detail["result"]["isRemovalFee"], 1);

    // Allocation to group 3 shows it there, and in the allocatable lists.
    Json::Value candidates = call("/account/query_allocatable_accounts", {{"groupId", "3"}, {"type", "0"}});
    EXPECT_EQ(candidates["result"]["type"], 0);
    // Type 0 lists what can still be allocated to the group. Of the three accounts, 90010001 is
    // already allocated to group 3, which leaves 90010002 and the new one; once the new one is
    // allocated, a single candidate remains.
    EXPECT_EQ(candidates["result"]["list"].size(), 2u);
    ASSERT_OK(call("/account/allocation_account", {{"groupId", "3"}, {"priId", id}}));
    EXPECT_EQ(call("/account/query_allocatable_accounts", {{"groupId", "3"}, {"type", "0"}})["result"]["list"].size(), 1u);
    Json::Value tradable = call("/account/query_allocatable_accounts", {{"groupId", "3"}, {"type", "1"}});
    EXPECT_EQ(tradable["result"]["type"], 1);
    // Type 1 lists what the group may trade through: 90010001 and the account just allocated.
    // 90010002 belongs to group 4, beside group 3, and is not offered.
    EXPECT_EQ(tradable["result"]["list"].size(), 2u);
    EXPECT_TRUE(tradable["result"]["list"][0]["id"].isInt());
    EXPECT_TRUE(tradable["result"]["list"][0]["account"].isString());
    // Allocating the same account to the same group twice is an error and not a silent success.
    EXPECT_CODE(call("/account/allocation_account", {{"groupId", "3"}, {"priId", id}}), testserver::kCodeRefused);
    ASSERT_OK(call("/account/del_allo_account", {{"groupId", "3"}, {"priId", id}}));

    ASSERT_OK(call("/account/del_account", {{"id", id}}));
    EXPECT_CODE(call("/account/query_account_by_id", {{"id", id}}), testserver::kCodeNotFound);
}

// The refusals come in two kinds: kCodeRefused for a well-formed request that the balance can't
// meet, kCodeBadFields for a value that is not acceptable in itself. For master accounts direction
// 0 pays in and 1 pays out; sub-accounts use other numbers.
TEST_F(AccountRoutes, MasterAccountFundsMoveAndRefuseOverdrafts)
{
    Json::Value funds = call("/account/query_funds", {{"groupId", "2"}, {"priId", "1"}});
    ASSERT_OK(funds);
    ASSERT_EQ(funds["result"]["list"].size(), 7u);
    const double before = fundsRow(funds["result"]["list"], "USD")["allocatableFunds"].asDouble();
    ASSERT_OK(call("/account/change_funds", {{"groupId", "2"}, {"priId", "1"}, {"direction", "0"}, {"currency", "USD"},
                                             {"allocatableFunds", "2500.5"}, {"priorityFunds", ""},
                                             {"initialInvestment", ""}}));
    funds = call("/account/query_funds", {{"groupId", "2"}, {"priId", "1"}});
    EXPECT_DOUBLE_EQ(fundsRow(funds["result"]["list"], "USD")["allocatableFunds"].asDouble(), before + 2500.5);
    EXPECT_EQ(newestLog()["operate"], "主账号入金");

    // The balance is now before + 2500.5, so this asks for about 7500 too much. With 1000 before,
    // 3500.5 is there and 11000 is asked for. The cast drops the fraction and with it less than 1,
    // which can't bring the amount back under the balance.
    const std::string tooMuch = std::to_string(static_cast<long long>(before + 10000));
    EXPECT_CODE(call("/account/change_funds", {{"groupId", "2"}, {"priId", "1"}, {"direction", "1"}, {"currency", "USD"},
                                               {"allocatableFunds", tooMuch}, {"priorityFunds", ""},
                                               {"initialInvestment", ""}}),
                testserver::kCodeRefused);
    // Apart from the small amount this matches the accepted deposit, so the currency code is what
    // gets refused.
    EXPECT_CODE(call("/account/change_funds", {{"groupId", "2"}, {"priId", "1"}, {"direction", "0"}, {"currency", "RMB"},
                                               {"allocatableFunds", "1"}, {"priorityFunds", ""},
                                               {"initialInvestment", ""}}),
                testserver::kCodeBadFields);
    EXPECT_CODE(call("/account/change_funds", {{"groupId", "2"}, {"priId", "1"}, {"direction", "0"}, {"currency", "USD"},
                                               {"allocatableFunds", "1,5"}, {"priorityFunds", ""},
                                               {"initialInvestment", ""}}),
                testserver::kCodeBadFields);  // a decimal comma from a locale-dependent format
}

TEST_F(AccountRoutes, MasterAccountRefusals)
{
    // The entries are changed by position below: 0 is the account, 7 qsid, 9 the account type. A
    // pair inserted further up would shift them, and the variants would then alter the wrong
    // field.
    const Fields add {{"account", "90010001"}, {"pwd", encipher("x")}, {"initialFunds", ""}, {"initialInvestment", ""},
                      {"priorityFunds", ""}, {"manageFees", ""}, {"escrowFees", ""}, {"qsid", ""}, {"groupId", "2"},
                      {"accountTypeId", "1"}};
    EXPECT_CODE(call("/account/add_account", add), testserver::kCodeRefused);  // account taken
    Fields institution = add;
    // A free number, so that the refusal can't come from the taken account; what remains is type 2
    // with an empty qsid.
    institution[0].second = "90030003";
    institution[9].second = "2";  // this account type needs an institution id
    EXPECT_CODE(call("/account/add_account", institution), testserver::kCodeRefused);
    EXPECT_CODE(call("/account/del_account", {{"id", "1"}}), testserver::kCodeRefused);  // sub-accounts trade through it
    // The lifecycle test withdraws an allocation it has just made and succeeds; the allocation
    // that comes with the data set has to stay.
    EXPECT_CODE(call("/account/del_allo_account", {{"groupId", "3"}, {"priId", "1"}}), testserver::kCodeRefused);
    EXPECT_CODE(call("/account/query_allocatable_accounts", {{"groupId", "3"}, {"type", "2"}}), testserver::kCodeBadFields);
    // The only odd value is "1e5". Amounts must be plain decimals, so exponent notation is a bad
    // field even though it reads as a number.
    EXPECT_CODE(call("/account/update_account", {{"id", "1"}, {"accountTypeId", "1"}, {"initialFunds", "1e5"},
                                                  {"initialInvestment", "0"}, {"priorityFunds", "0"}, {"manageFees", "0"},
                                                  {"escrowFees", "0"}, {"pwd", ""}, {"qsid", ""}}),
                testserver::kCodeBadFields);
    // The clerk may list accounts but not delete them, which shows that rights are judged path by
    // path and not for the whole family.
    testclient::TestClient clerk = loginAs("clerk", "654321");
    EXPECT_CODE(callAs(clerk, "/account/del_account", {{"id", "2"}}), testserver::kCodeNoRight);
    EXPECT_CODE(callAs(clerk, "/account/query_accounts", {{"groupId", "1"}, {"pageNum", "1"}, {"pageSize", "10"}}), 0);
}

TEST_F(AccountRoutes, SubAccountListAndDetailCarryTheirNames)
{
    // Three sub-accounts at two a page leave one on page 2, while totalSize still counts all
    // three.
    Json::Value page = call("/subaccount/query_accounts", {{"groupId", "1"}, {"pageNum", "2"}, {"pageSize", "2"}});
    ASSERT_OK(page);
    EXPECT_EQ(page["result"]["totalSize"], 3);
    ASSERT_EQ(page["result"]["list"].size(), 1u);
    const Json::Value& row = page["result"]["list"][0];
    // A sub-account's number is a JSON integer, whereas the master account's number beside it is a
    // string. Comparing with the wrong kind would fail even for equal digits.
    EXPECT_EQ(row["account"], 80040001);
    EXPECT_EQ(row["priAccount"], "90010002");
    EXPECT_EQ(row["feeTemplateName"], "标准手续费");
    EXPECT_EQ(row["marginTemplateName"], "交易所标准");
    EXPECT_EQ(row["rateTemplateName"], "人民币基币");
    EXPECT_EQ(row["groupName"], "杭州营业部");
    for (const char* key : {"openAccountDay", "name", "macAddr", "remark", "pwd"})
        EXPECT_TRUE(row[key].isString()) << key;
    Json::Value detail = call("/subaccount/query_account_by_id", {{"id", "3"}});
    EXPECT_EQ(detail["result"]["account"], 80040001);
    EXPECT_TRUE(detail["result"]["isShowFees"].isInt());
}

TEST_F(AccountRoutes, SubAccountLifecycleWithinTheGroupsRange)
{
    const Fields add {{"account", "80030003"}, {"pwd", encipher("s3")}, {"name", "周杰"}, {"groupId", "3"},
                      {"priAccountId", "1"}, {"macAddr", "00-1A-2B-3C-4D-5E"}, {"remark", "新开"}, {"isShowFees", "1"}};
    ASSERT_OK(call("/subaccount/add_account", add));
    EXPECT_EQ(newestLog()["operate"], "新增子账号");
    Json::Value page = call("/subaccount/query_accounts", {{"groupId", "3"}, {"pageNum", "1"}, {"pageSize", "10"}});
    ASSERT_EQ(page["result"]["totalSize"], 3);
    // The group had two sub-accounts and the new one is appended, so it stands at index 2. Its id
    // is read from the answer because the server assigns it.
    const std::string id = std::to_string(page["result"]["list"][2]["id"].asInt());
    EXPECT_EQ(page["result"]["list"][2]["name"], "周杰");
    EXPECT_CODE(call("/subaccount/add_account", add), testserver::kCodeRefused);  // number taken

    ASSERT_OK(call("/subaccount/modify_account", {{"id", id}, {"pwd", ""}, {"name", "周杰伦"}, {"groupId", "3"},
                                                  {"priAccountId", "1"}, {"macAddr", ""}, {"remark", ""},
                                                  {"isShowFees", "0"}}));
    EXPECT_EQ(call("/subaccount/query_account_by_id", {{"id", id}})["result"]["name"], "周杰伦");

    // Each variant starts from `add` and changes as little as possible. By now 80030003 is taken,
    // so the later ones move to 80030004, which is free and within the range; that leaves the
    // address or the master account as the only fault. Positions 4 and 5 are priAccountId and
    // macAddr.
    Fields outside = add;
    outside[0].second = "80039999";
    EXPECT_CODE(call("/subaccount/add_account", outside), testserver::kCodeRefused);  // outside 80030001..80030005
    Fields badMac = add;
    badMac[0].second = "80030004";
    // Three pairs where six are needed. An empty address is accepted, as the change above shows,
    // but a partial one is not.
    badMac[5].second = "00-1A-2B";
    EXPECT_CODE(call("/subaccount/add_account", badMac), testserver::kCodeBadFields);
    Fields noMaster = add;
    noMaster[0].second = "80030004";
    noMaster[4].second = "77";
    EXPECT_CODE(call("/subaccount/add_account", noMaster), testserver::kCodeNotFound);

    ASSERT_OK(call("/subaccount/del_account", {{"id", id}}));
    EXPECT_CODE(call("/subaccount/query_account_by_id", {{"id", id}}), testserver::kCodeNotFound);
    // The sub-account deleted just before had never received a deposit; this one still has money,
    // and deletion must not make that vanish.
    EXPECT_CODE(call("/subaccount/del_account", {{"id", "1"}}), testserver::kCodeRefused);  // still holds equity
}

// A sub-account trades only through a master account its group is offered (the allocatable
// accounts of type 1: listed in the group, above or below it), whether added or changed; the
// data refuse any other, in words for the person that name the master account.
TEST_F(AccountRoutes, SubAccountsTradeOnlyThroughTheMasterAccountsTheirGroupIsOffered)
{
    // The message names the master account by its number, not by the id sent in the request, so
    // callers pass the number here. Both checks are EXPECTs: a wrong code does not hide a wrong
    // message.
    const auto refusesMaster = [](const Json::Value& answer, const char* master) {
        EXPECT_CODE(answer, testserver::kCodeRefused);
        EXPECT_EQ(answer["message"].asString(), std::string("该组不能通过此主账号交易: ") + master);
    };
    // Sends fixed values for the other fields, so between two calls only the sub-account, its
    // group and its master account can make the answer differ.
    const auto modify = [this](const char* id, const char* group, const std::string& master) {
        return call("/subaccount/modify_account", {{"id", id}, {"pwd", ""}, {"name", "周杰"}, {"groupId", group},
                                                   {"priAccountId", master}, {"macAddr", ""}, {"remark", ""},
                                                   {"isShowFees", "0"}});
    };
    // Each sub-account is paired with the group it is already in, so the loop varies the master
    // account alone.
    const struct {
        const char* subId;
        const char* groupId;
    } subs[] = {{"2", "3"}, {"3", "4"}};
    for (const auto& sub : subs) {
        const Json::Value offered =
            call("/account/query_allocatable_accounts", {{"groupId", sub.groupId}, {"type", "1"}})["result"]["list"];
        for (const char* master : {"1", "2"}) {
            // The expectation is taken from the server's own offer, which ties the two paths
            // together. Group 3 is offered 90010001 only, so sub-account 2 is refused the other;
            // group 4 has 90010002 itself and 90010001 from group 2 above, so sub-account 3 may
            // use both. The ids are integers in the answer, and asString makes them comparable
            // with the text sent.
            const bool isOffered = std::any_of(offered.begin(), offered.end(), [&](const Json::Value& entry) {
                return entry["id"].asString() == master;
            });
            SCOPED_TRACE(testing::Message() << "sub-account " << sub.subId << " through master account " << master);
            const Json::Value answer = modify(sub.subId, sub.groupId, master);
            if (isOffered)
                EXPECT_CODE(answer, 0);
            else
                refusesMaster(answer, master[0] == '1' ? "90010001" : "90010002");
        }
    }
    // 90010002 is listed in group 4 only, beside group 3.
    refusesMaster(call("/subaccount/add_account", {{"account", "80030004"}, {"pwd", encipher("s4")}, {"name", "周杰"},
                                                    {"groupId", "3"}, {"priAccountId", "2"}, {"macAddr", ""},
                                                    {"remark", ""}, {"isShowFees", "0"}}),
                  "90010002");

    // One whose master account is no longer offered keeps it through a change of its other fields.
    server.server().withData([](testserver::DemoData& data) {
        // Index 1 is the sub-account with id 2. The pairing is written straight into the data
        // because the path would refuse to create it.
        data.mutableSection("subAccounts")[1]["priAccountId"] = 2;
        return 0;
    });
    ASSERT_OK(modify("2", "3", "2"));
    // Moving to group 4 is allowed because 90010002 is offered there. The way back is refused
    // although the master account stays the same: a change of group has the pairing judged anew,
    // and the exemption holds only while both stay as they are.
    EXPECT_CODE(modify("2", "4", "2"), 0);
    refusesMaster(modify("2", "3", "2"), "90010002");
}

TEST_F(AccountRoutes, SubAccountDepositWithdrawalAndHighestMarks)
{
    Json::Value funds = call("/subaccount/query_funds", {{"id", "1"}});
    ASSERT_OK(funds);
    ASSERT_EQ(funds["result"]["list"].size(), 7u);
    for (const char* key : {"depositFunds", "historyHighestRight", "todayHighestRight"})
        EXPECT_TRUE(funds["result"][key].isDouble()) << key;
    const Json::Value before = fundsRow(funds["result"]["list"], "HKD");
    const double deposits = funds["result"]["depositFunds"].asDouble();

    // Directions for sub-accounts: "1" pays in, "2" pays out and "3" pays out everything; "4" is
    // unknown and a bad field. Master accounts use "0" and "1" instead, so the numbers must not be
    // carried over from one family to the other.
    auto change = [&](const char* direction, const char* currency, const std::string& amount) {
        return call("/subaccount/change_funds", {{"id", "1"}, {"direction", direction}, {"currency", currency},
                                                 {"allocatableFunds", amount}, {"priorityFunds", ""},
                                                 {"initialInvestment", ""}, {"IsHistoryTotalFunds", "1"},
                                                 {"remark", "测试"}});
    };
    ASSERT_OK(change("1", "HKD", "30000"));
    funds = call("/subaccount/query_funds", {{"id", "1"}});
    Json::Value after = fundsRow(funds["result"]["list"], "HKD");
    // One deposit has to show in three places: the currency's equity, its inferiorFunds and the
    // depositFunds total outside the list.
    EXPECT_DOUBLE_EQ(after["currentEquity"].asDouble(), before["currentEquity"].asDouble() + 30000);
    EXPECT_DOUBLE_EQ(after["inferiorFunds"].asDouble(), before["inferiorFunds"].asDouble() + 30000);
    EXPECT_DOUBLE_EQ(funds["result"]["depositFunds"].asDouble(), deposits + 30000);

    // Adding 1 before the cast drops the fraction always ends above the balance: 30000.75 becomes
    // 30001. The smallest whole overdraft is thus enough to be refused.
    const std::string overdraft = std::to_string(static_cast<long long>(after["allocatableFunds"].asDouble() + 1));
    EXPECT_CODE(change("2", "HKD", overdraft), testserver::kCodeRefused);
    EXPECT_CODE(change("4", "HKD", "1"), testserver::kCodeBadFields);
    // Paying out everything takes neither currency nor amount, so both may be empty here. Each
    // currency row must then be at zero, within half a hundredth to allow for rounding.
    ASSERT_OK(change("3", "", ""));
    funds = call("/subaccount/query_funds", {{"id", "1"}});
    for (const auto& row : funds["result"]["list"])
        EXPECT_NEAR(row["allocatableFunds"].asDouble(), 0.0, 0.005) << row["currency"].asString();
    EXPECT_EQ(newestLog()["operate"], "子账号全部出金");

    ASSERT_OK(call("/subaccount/reset_his_highest", {{"id", "1"}}));
    funds = call("/subaccount/query_funds", {{"id", "1"}});
    // Resetting does not clear the mark to zero but sets it to the present equity of the BASE row,
    // so the expected value is taken from the same answer.
    EXPECT_DOUBLE_EQ(funds["result"]["historyHighestRight"].asDouble(),
                     fundsRow(funds["result"]["list"], "BASE")["currentEquity"].asDouble());

    testclient::TestClient clerk = loginAs("clerk", "654321");
    EXPECT_CODE(callAs(clerk, "/subaccount/reset_highest", {{"id", "1"}}), testserver::kCodeNoRight);
}

}  // namespace
