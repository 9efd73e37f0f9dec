// Sub-accounts: the paged list, one account, adding, changing and deleting it, its funds per
// currency, deposits and withdrawals, and the reset of its highest equity marks.
#include <algorithm>
#include <cmath>

#include "demo_data.h"
#include "families.h"
#include "handler_support.h"
#include "password_cipher.h"
#include "report_tables.h"
#include "routes.h"
#include "template_tree.h"
#include "session_store.h"
#include "subaccount_funds.h"

namespace testserver {
namespace {

// The shape of a sub-account in both the list and the single query. Ids of group, master account
// and templates are resolved to readable names, and the password is sent enciphered. Funds are not
// part of it; they have their own route.
Json::Value subAccountRow(const DemoData& data, const Json::Value& sub)
{
    Json::Value row(Json::objectValue);
    for (const char* key : {"id", "account", "name", "groupId", "priAccountId", "macAddr", "remark", "isShowFees",
                            "openAccountDay"})
        row[key] = sub[key];
    row["pwd"] = encipherPassword(data, textOf(sub, "password"));
    row["groupName"] = groupName(data, sub["groupId"].asLargestInt());
    const Json::Value* master = findById(data.section("accounts"), sub["priAccountId"].asLargestInt());
    // A master account that is no longer found gives an empty text, so the row can still be shown.
    row["priAccount"] = master ? textOf(*master, "account") : std::string();
    row["feeTemplateName"] = templateName(data, "feeTemplates", sub["feeTemplateId"]);
    row["marginTemplateName"] = templateName(data, "marginTemplates", sub["marginTemplateId"]);
    row["rateTemplateName"] = templateName(data, "rateTemplates", sub["rateTemplateId"]);
    return row;
}

Answer querySubAccounts(RequestContext& context)
{
    return groupListPage(context, "subAccounts", ownGroupIn, subAccountRow);
}

// Reads "id" and finds the sub-account; an answer other than 0 when that fails.
Answer readSubAccount(RequestContext& context, Json::Value*& sub)
{
    // On success `sub` points at the row in the data set itself, so callers can change it through
    // the pointer. On failure it is null, which is why each caller tests the code before using it.
    Answer refusal;
    sub = readRowById(context, "subAccounts", "子账号不存在", refusal);
    return sub ? Answer::ok() : refusal;
}

Answer querySubAccountById(RequestContext& context)
{
    Json::Value* sub = nullptr;
    if (const Answer read = readSubAccount(context, sub); read.code != 0)
        return read;
    return Answer::ok(subAccountRow(context.data, *sub));
}

// Empty text passes, as the address is optional. Otherwise the separators are dropped and exactly
// 12 hex digits must remain, so "00-1A-2B-3C-4D-5E" and "001A2B3C4D5E" are both accepted.
bool isMacAddress(const std::string& text)
{
    std::string hex;
    for (char c : text)
        if (c != '-' && c != ':')
            hex += c;
    return text.empty() || (hex.size() == 12 && hex.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos);
}

// The fields an add and a modification share, checked against the data set.
struct SubAccountFields {
    // Empty means that none was sent, which a modification takes as "keep the present one".
    std::string plainPassword;
    std::string name;
    long long groupId = 0;
    // The id of the master account's row, not its account number.
    long long masterId = 0;
    std::string macAddr;
    std::string remark;
    int isShowFees = 0;
};

// Problems are only noted in the reader, so the result must not be used until the caller has
// tested in.ok(). An add requires the password, a modification does not.
SubAccountFields readSubAccountFields(FieldReader& in, const DemoData& data, bool passwordRequired)
{
    SubAccountFields fields;
    fields.plainPassword = readPassword(in, data, passwordRequired);
    fields.name = in.required("name");
    fields.groupId = in.integer("groupId");
    fields.masterId = in.integer("priAccountId");
    fields.macAddr = in.text("macAddr");
    if (!isMacAddress(fields.macAddr))
        in.fail("macAddr", "is not a MAC address: \"" + fields.macAddr + "\"");
    fields.remark = in.text("remark");
    fields.isShowFees = in.flag("isShowFees");
    return fields;
}

// Whether the sub-account keeps the group and master account it has (`current`: null when it
// is being added).
bool keepsItsPlacement(const Json::Value* current, const SubAccountFields& fields)
{
    return current && (*current)["groupId"].asLargestInt() == fields.groupId
           && (*current)["priAccountId"].asLargestInt() == fields.masterId;
}

// Whether the group may hold the account number, through that master account, with the
// sub-accounts it holds besides `current` (null when it is being added). The master account
// must be one the group's sub-accounts may trade through, unless the sub-account already has
// both: an allocation withdrawn later does not stop a change of its other fields.
Answer checkPlacement(const DemoData& data, const SubAccountFields& fields, long long number,
                      const Json::Value* current)
{
    const Json::Value* group = findById(data.section("groups"), fields.groupId);
    if (!group)
        return notFound("组不存在");
    const Json::Value* master = findById(data.section("accounts"), fields.masterId);
    if (!master)
        return notFound("主账号不存在");
    if (!keepsItsPlacement(current, fields) && !tradableInGroup(data, *master, fields.groupId))
        return refused("该组不能通过此主账号交易: " + textOf(*master, "account"));
    const std::string range = textOf(*group, "subaccountRange");
    if (!range.empty()) {
        // The range is "first,last" with both ends included: "1000,1999" admits 1000 and 1999 but
        // not 2000. Without a comma both numbers are read from the whole text, so "1500" admits
        // 1500 alone.
        const long long first = std::stoll(range.substr(0, range.find(',')));
        const long long last = std::stoll(range.substr(range.find(',') + 1));
        if (number < first || number > last)
            return refused("子账号不在该组的账号范围内(" + range + ")");
    }
    // A quota of 0 or less sets no limit.
    const long long quota = (*group)["subAccountNum"].asLargestInt();
    long long held = 0;
    // The sub-account being changed is not counted, or nothing in a full group could be edited.
    // With a quota of 5 and 5 held, a change counts 4 and passes, while an addition counts 5 and
    // is refused.
    for (const auto& sub : data.section("subAccounts"))
        if (sub["groupId"].asLargestInt() == fields.groupId && !(current && sub["id"] == (*current)["id"]))
            ++held;
    if (quota > 0 && held >= quota)
        return refused("该组的子账号数量已满");
    return Answer::ok();
}

// Writes just the fields that adding and modifying share. The id, account number, templates and
// funds are left alone, so a modification cannot alter them.
void applySubAccountFields(Json::Value& sub, const SubAccountFields& fields)
{
    if (!fields.plainPassword.empty())
        sub["password"] = fields.plainPassword;
    sub["name"] = fields.name;
    sub["groupId"] = static_cast<Json::LargestInt>(fields.groupId);
    sub["priAccountId"] = static_cast<Json::LargestInt>(fields.masterId);
    sub["macAddr"] = fields.macAddr;
    sub["remark"] = fields.remark;
    sub["isShowFees"] = fields.isShowFees;
}

Answer addSubAccount(RequestContext& context)
{
    FieldReader in(context);
    const long long number = in.integer("account", 1);
    const SubAccountFields fields = readSubAccountFields(in, context.data, true);
    if (!in.ok())
        return in.refusal();
    Json::Value& subs = table(context.data, "subAccounts");
    // The account number must be unique across all groups, so the search goes by number over the
    // whole table and not by id.
    if (findById(subs, number, "account"))
        return refused("子账号已存在: " + std::to_string(number));
    if (const Answer placement = checkPlacement(context.data, fields, number, nullptr); placement.code != 0)
        return placement;
    Json::Value sub(Json::objectValue);
    sub["id"] = nextId(subs);
    sub["account"] = static_cast<Json::LargestInt>(number);
    sub["openAccountDay"] = todayText();
    // The request carries no templates; the three ids start at 0.
    for (const char* key : {"feeTemplateId", "marginTemplateId", "rateTemplateId"})
        sub[key] = 0;
    applySubAccountFields(sub, fields);
    // The currency rows have to exist from the start, because applyFundsChange() looks for the row
    // of the currency and refuses when there is none.
    sub["funds"] = emptySubAccountFunds();
    sub["depositFunds"] = 0.0;
    sub["todayHighestRight"] = 0.0;
    sub["historyHighestRight"] = 0.0;
    // Appended only after every check has passed and the row is complete, so a refused request
    // leaves no trace in the table.
    subs.append(sub);
    logOperation(context, LogKind::kSubAccount, "新增子账号", "子账号: " + std::to_string(number) + " " + fields.name);
    return Answer::ok();
}

Answer modifySubAccount(RequestContext& context)
{
    FieldReader in(context);
    const long long id = in.integer("id");
    const SubAccountFields fields = readSubAccountFields(in, context.data, false);
    if (!in.ok())
        return in.refusal();
    Json::Value* sub = findById(table(context.data, "subAccounts"), id);
    if (!sub)
        return notFound("子账号不存在");
    // The number comes from the stored row, as it cannot be changed, and is tested against the
    // range of the new group. This must run before the fields are applied, since it compares the
    // old group and master account with the requested ones.
    if (const Answer placement = checkPlacement(context.data, fields, (*sub)["account"].asLargestInt(), sub);
        placement.code != 0)
        return placement;
    applySubAccountFields(*sub, fields);
    logOperation(context, LogKind::kSubAccount, "修改子账号", "子账号: " + (*sub)["account"].asString());
    return Answer::ok();
}

Answer delSubAccount(RequestContext& context)
{
    Json::Value* sub = nullptr;
    if (const Answer read = readSubAccount(context, sub); read.code != 0)
        return read;
    // Equity in any currency blocks the deletion, a debt included, because the absolute value is
    // tested. Less than half a cent counts as zero.
    for (const auto& row : (*sub)["funds"])
        if (std::fabs(row["currentEquity"].asDouble()) >= 0.005)
            return refused("子账号还有权益，不能删除");
    // The id and number are copied out first, because `sub` points into the table and must not be
    // used once the row is erased.
    const long long id = (*sub)["id"].asLargestInt();
    const std::string number = (*sub)["account"].asString();
    eraseById(table(context.data, "subAccounts"), id);
    logOperation(context, LogKind::kSubAccount, "删除子账号", "子账号: " + number);
    return Answer::ok();
}

Answer querySubAccountFunds(RequestContext& context)
{
    Json::Value* sub = nullptr;
    if (const Answer read = readSubAccount(context, sub); read.code != 0)
        return read;
    Json::Value result(Json::objectValue);
    // Converted to double, so a total that is missing from the row is sent as 0.
    for (const char* key : {"depositFunds", "historyHighestRight", "todayHighestRight"})
        result[key] = (*sub)[key].asDouble();
    result["list"] = (*sub)["funds"];
    return Answer::ok(result);
}

// The change as a row of the cash-change report, dated today.
void recordCashChange(RequestContext& context, const Json::Value& sub, const FundsChange& change)
{
    // Must run after applyFundsChange(), which fills in the amounts for direction 3. It also needs
    // a login in the context, whose account is entered as the operator.
    ReportRows& rows = reportTable(context.data, "reportCashs");
    // The amounts are stored without a sign, so it is put back here: withdrawing 100 inferior and
    // 50 priority is recorded as a cash change of -150.
    const double sign = change.direction == 1 ? 1.0 : -1.0;
    const std::string now = nowText();
    Json::Value row(Json::objectValue);
    row["account"] = sub["account"];
    row["tradeDate"] = now.substr(0, 10);
    row["date"] = now.substr(0, 10);
    row["time"] = now.substr(11);
    // Withdrawing everything is recorded as one row for the base currency, matching the amounts
    // that applyFundsChange() reports for it.
    row["currency"] = change.direction == 3 ? std::string("BASE") : change.currency;
    row["changeCash"] = sign * (change.amounts[0] + change.amounts[1]);
    row["inferiorFunds"] = sign * change.amounts[0];
    row["priorityFunds"] = sign * change.amounts[1];
    row["initialInvestment"] = sign * change.amounts[2];
    row["operator"] = context.login->account;
    // Numbered by the count of rows before this one is added: with 12 rows present the next is
    // "CJ900012".
    row["serialNumber"] = "CJ" + std::to_string(900000 + rows.size());
    row["remark"] = change.remark;
    rows.append(row);
}

Answer changeSubAccountFunds(RequestContext& context)
{
    FieldReader in(context);
    const long long id = in.integer("id");
    FundsChange change;
    change.direction = static_cast<int>(in.integer("direction", 1, 3));
    change.currency = in.text("currency");
    for (int n = 0; n < 3; ++n) {
        bool given = false;
        change.amounts[n] = in.optionalNumber(kFundsChangeKeys[n], given);
        // The direction alone decides the sign. A negative deposit would act as a withdrawal that
        // skips the limit checks.
        if (change.amounts[n] < 0)
            in.fail(kFundsChangeKeys[n], "must not be negative");
    }
    change.countInHistory = in.flag("IsHistoryTotalFunds") == 1;
    change.remark = in.text("remark");
    // Direction 3 covers all currencies, so whatever currency is sent with it is not looked at.
    if (change.direction != 3 && !isCurrency(change.currency))
        in.fail("currency", "is not one of BASE, USD, HKD, EUR, JPY, GBP, CNH: \"" + change.currency + "\"");
    if (!in.ok())
        return in.refusal();
    Json::Value* sub = findById(table(context.data, "subAccounts"), id);
    if (!sub)
        return notFound("子账号不存在");
    std::string refusal;
    // The change is booked before it is recorded, so a refused one appears in neither the cash
    // report nor the operation log.
    if (!applyFundsChange(*sub, change, refusal))
        return refused(refusal);
    recordCashChange(context, *sub, change);
    // Indexed by direction - 1, which stays within the three texts because the direction was
    // checked to be 1 to 3.
    const char* const kOperates[] = {"子账号入金", "子账号出金", "子账号全部出金"};
    logOperation(context, LogKind::kChangeFunds, kOperates[change.direction - 1],
                 "子账号: " + (*sub)["account"].asString() + ", 币种: " + (change.direction == 3 ? "全部" : change.currency));
    return Answer::ok();
}

// "todayHighestRight" or "historyHighestRight" starts again from the current base equity.
Handler resetHighest(const char* key, const char* operate)
{
    // The lambda keeps the two pointers and not the text, so callers must pass strings that live
    // as long as the routes, as literals do. The equity is taken from funds row 0, which relies on
    // the base currency staying first in the list.
    return [key, operate](RequestContext& context) {
        Json::Value* sub = nullptr;
        if (const Answer read = readSubAccount(context, sub); read.code != 0)
            return read;
        (*sub)[key] = (*sub)["funds"][0]["currentEquity"].asDouble();
        logOperation(context, LogKind::kChangeFunds, operate, "子账号: " + (*sub)["account"].asString());
        return Answer::ok();
    };
}

}  // namespace

// Both reset routes share one handler factory and differ in the key they overwrite. They ask for
// the same cash right as a deposit or withdrawal, while looking at the funds needs only the query
// right.
void addSubAccountRoutes(Routes& routes)
{
    routes.add({"/subaccount/query_accounts", {"groupId", "pageNum", "pageSize"},
                needsRight("subaccount:list:query", querySubAccounts)});
    routes.add({"/subaccount/add_account",
                {"account", "pwd", "name", "groupId", "priAccountId", "macAddr", "remark", "isShowFees"},
                needsRight("subaccount:list:add", addSubAccount)});
    routes.add({"/subaccount/query_account_by_id", {"id"}, needsRight("subaccount:list:query", querySubAccountById)});
    routes.add({"/subaccount/modify_account",
                {"id", "pwd", "name", "groupId", "priAccountId", "macAddr", "remark", "isShowFees"},
                needsRight("subaccount:list:modify", modifySubAccount)});
    routes.add({"/subaccount/del_account", {"id"}, needsRight("subaccount:list:del", delSubAccount)});
    routes.add({"/subaccount/query_funds", {"id"}, needsRight("subaccount:list:query", querySubAccountFunds)});
    routes.add({"/subaccount/change_funds",
                {"id", "direction", "currency", "allocatableFunds", "priorityFunds", "initialInvestment",
                 "IsHistoryTotalFunds", "remark"},
                needsRight("subaccount:list:cash", changeSubAccountFunds)});
    routes.add({"/subaccount/reset_highest", {"id"},
                needsRight("subaccount:list:cash", resetHighest("todayHighestRight", "复位当日最高权益"))});
    routes.add({"/subaccount/reset_his_highest", {"id"},
                needsRight("subaccount:list:cash", resetHighest("historyHighestRight", "复位历史最高权益"))});
}

}  // namespace testserver
