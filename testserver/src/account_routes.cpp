// Master accounts: the paged list, one account, adding, updating and deleting it, its
// allocation to further groups, its funds per currency and their change.
#include <algorithm>

#include "demo_data.h"
#include "families.h"
#include "handler_support.h"
#include "password_cipher.h"
#include "routes.h"
#include "template_tree.h"

namespace testserver {
namespace {

// Finds the "funds" row of one currency by a linear search. The result points into the account
// itself, so it holds only while that account and its rows stay in place. An account without
// "funds" gives no rows to search and, like an unknown currency, ends in null.
const Json::Value* fundsOf(const Json::Value& account, const std::string& currency)
{
    for (const auto& row : account["funds"])
        if (row["currency"] == currency)
            return &row;
    return nullptr;
}

// Reads one figure of the BASE row. An account without that row, or a row without the key, counts
// as 0 instead of failing, so the list can still show the account.
double baseFunds(const Json::Value& account, const char* key)
{
    const Json::Value* base = fundsOf(account, "BASE");
    return base ? (*base)[key].asDouble() : 0.0;
}

// Builds the row sent to the console, shared by the paged list and the query by id so that both
// carry the same fields. Stored keys are copied as they are; names of the group, rate template and
// account type are looked up afresh, so a renamed type shows at once.
Json::Value accountRow(const DemoData& data, const Json::Value& account)
{
    Json::Value row(Json::objectValue);
    // A key the account lacks is copied as JSON null, so the answer still contains the field.
    for (const char* key : {"id", "account", "groupId", "accountTypeId", "qsid", "company", "platform", "attribute",
                            "fundsShowType", "initialFunds", "initialInvestment", "priorityFunds", "manageFees",
                            "escrowFees", "isRemovalFee", "isPreventAutoDeal", "allocatedGroups"})
        row[key] = account[key];
    // The table's password is enciphered before it goes into the answer; the plain "password" key
    // is left out of the copied list above.
    row["pwd"] = encipherPassword(data, textOf(account, "password"));
    row["groupName"] = groupName(data, account["groupId"].asLargestInt());
    // The allocatable amount is kept per currency, not at the account's top level, so it comes
    // from the BASE row. An account opened with 5000 shows 5000 here until changeFunds moves it.
    row["allocatableFunds"] = baseFunds(account, "allocatableFunds");
    row["rateTemplateName"] = templateName(data, "rateTemplates", account["rateTemplateId"]);
    const Json::Value* type = findById(data.section("accountTypes"), account["accountTypeId"].asLargestInt());
    // An account may name a type that is not in the table; it then gets an empty name rather than
    // a refusal of the whole page.
    row["accountTypeName"] = type ? (*type)["name"] : Json::Value("");
    return row;
}

Answer queryAccounts(RequestContext& context)
{
    return groupListPage(context, "accounts", listedInAny, accountRow);
}

// When readRowById returns null, it has put the answer to send in refusal.
Answer queryAccountById(RequestContext& context)
{
    Answer refusal;
    const Json::Value* account = readRowById(context, "accounts", "主账号不存在", refusal);
    if (!account)
        return refusal;
    return Answer::ok(accountRow(context.data, *account));
}

// The account type must exist; a type that shows the institution id needs one. Code 0 when fine.
Answer checkAccountType(const DemoData& data, long long typeId, const std::string& qsid)
{
    const Json::Value* type = findById(data.section("accountTypes"), typeId);
    if (!type)
        return notFound("账号类型不存在");
    // The institution id is demanded just for a type whose "qsidShowType" is 2; with other values
    // an empty qsid passes.
    if ((*type)["qsidShowType"].asInt() == 2 && qsid.empty())
        return refused("该账号类型需要填写机构编号");
    return Answer::ok();
}

// Opens a master account in two stages: fields are read and checked against the tables first, and
// the record is built and appended only when nothing refused it. A refused request therefore
// leaves no half-made account behind.
Answer addAccount(RequestContext& context)
{
    FieldReader in(context);
    const std::string number = in.required("account");
    const std::string password = readPassword(in, context.data, true);
    // Only the presence of the initial funds matters later, where it sets "fundsShowType"; the
    // other optional figures share one throwaway flag.
    bool hasInitialFunds = false;
    bool unused = false;
    const double initialFunds = in.optionalNumber("initialFunds", hasInitialFunds);
    const double initialInvestment = in.optionalNumber("initialInvestment", unused);
    const double priorityFunds = in.optionalNumber("priorityFunds", unused);
    const double manageFees = in.optionalNumber("manageFees", unused);
    const double escrowFees = in.optionalNumber("escrowFees", unused);
    const std::string qsid = in.text("qsid");
    const long long groupId = in.integer("groupId");
    const long long typeId = in.integer("accountTypeId");
    // The reader is asked once, after the last field has been read, and before any value is used
    // for a lookup.
    if (!in.ok())
        return in.refusal();
    Json::Value& accounts = table(context.data, "accounts");
    // Account numbers are unique across the whole table, not just within a group, and are compared
    // as text, so "007" and "7" are two accounts.
    for (const auto& account : accounts)
        if (textOf(account, "account") == number)
            return refused("主账号已存在: " + number);
    if (!findById(context.data.section("groups"), groupId))
        return notFound("组不存在");
    // The type test returns code 0 when fine, so any other code is already the finished refusal
    // and is passed on.
    if (const Answer type = checkAccountType(context.data, typeId, qsid); type.code != 0)
        return type;

    Json::Value account(Json::objectValue);
    account["id"] = nextId(accounts);
    account["account"] = number;
    account["password"] = password;
    account["groupId"] = static_cast<Json::LargestInt>(groupId);
    account["accountTypeId"] = static_cast<Json::LargestInt>(typeId);
    account["qsid"] = qsid;
    account["company"] = "";
    account["platform"] = "CTP";
    account["attribute"] = "";
    account["fundsShowType"] = hasInitialFunds ? 0 : 1;  // no initial funds: no limit
    account["initialFunds"] = initialFunds;
    account["initialInvestment"] = initialInvestment;
    account["priorityFunds"] = priorityFunds;
    account["manageFees"] = manageFees;
    account["escrowFees"] = escrowFees;
    account["isRemovalFee"] = 0;
    account["isPreventAutoDeal"] = 0;
    account["rateTemplateId"] = 0;
    account["allocatedGroups"] = Json::Value(Json::arrayValue);
    // The reference points at the new member inside account, so the rows appended below land
    // there. The account must be complete before it is appended to the table, because that append
    // stores a copy.
    Json::Value& funds = account["funds"] = Json::Value(Json::arrayValue);
    // One row is made per currency, even at zero, because changeFunds refuses a currency that has
    // no row. The opening amounts are booked in BASE: initial funds of 1000 give BASE 1000
    // allocatable and 1000 deposited, and USD 0 for both.
    for (const char* currency : kCurrencies) {
        Json::Value row(Json::objectValue);
        row["currency"] = currency;
        const bool base = std::string(currency) == "BASE";
        row["allocatableFunds"] = base ? initialFunds : 0.0;
        row["priorityFunds"] = base ? priorityFunds : 0.0;
        row["initialInvestment"] = base ? initialInvestment : 0.0;
        row["depositFunds"] = base ? initialFunds : 0.0;
        funds.append(row);
    }
    accounts.append(account);
    logOperation(context, LogKind::kSubAccount, "新增主账号", "主账号: " + number);
    return Answer::ok();
}

// Replaces the type, the five figures and the institution id as a whole; unlike modifyAccount it
// has no flags for figures left out. The "funds" rows are not touched, so the allocatable amount
// in the list stays as it was.
Answer updateAccount(RequestContext& context)
{
    FieldReader in(context);
    const long long id = in.integer("id");
    const long long typeId = in.integer("accountTypeId");
    double figures[5];
    // The names and the values run in parallel: figures[n] belongs to kFigures[n], both when
    // reading here and when storing below. A new figure needs both array sizes and both loop
    // bounds changed together.
    const char* const kFigures[5] = {"initialFunds", "initialInvestment", "priorityFunds", "manageFees", "escrowFees"};
    for (int n = 0; n < 5; ++n)
        figures[n] = in.number(kFigures[n]);
    const std::string password = readPassword(in, context.data, false);
    const std::string qsid = in.text("qsid");
    if (!in.ok())
        return in.refusal();
    Json::Value* account = findById(table(context.data, "accounts"), id);
    if (!account)
        return notFound("主账号不存在");
    // The type is checked together with the qsid of this same request, not the stored one, since
    // both are about to be replaced. This happens before the first assignment, so a refusal
    // changes nothing.
    if (const Answer type = checkAccountType(context.data, typeId, qsid); type.code != 0)
        return type;
    (*account)["accountTypeId"] = static_cast<Json::LargestInt>(typeId);
    for (int n = 0; n < 5; ++n)
        (*account)[kFigures[n]] = figures[n];
    // An empty password means that the request leaves it unchanged; storing it would wipe the
    // existing one.
    if (!password.empty())
        (*account)["password"] = password;
    (*account)["qsid"] = qsid;
    logOperation(context, LogKind::kSubAccount, "修改主账号", "主账号: " + textOf(*account, "account"));
    return Answer::ok();
}

// The narrower change: password, the two fees and the two flags. A fee is stored only if the
// request gave it, so that an omitted fee keeps its value instead of falling to 0, while both
// flags are always overwritten.
Answer modifyAccount(RequestContext& context)
{
    FieldReader in(context);
    const std::string password = readPassword(in, context.data, false);
    bool hasManageFees = false;
    bool hasEscrowFees = false;
    const double manageFees = in.optionalNumber("manageFees", hasManageFees);
    const double escrowFees = in.optionalNumber("escrowFees", hasEscrowFees);
    const int removalFee = in.flag("isRemovalFee");
    const int preventAutoDeal = in.flag("isPreventAutoDeal");
    const long long id = in.integer("id");
    if (!in.ok())
        return in.refusal();
    Json::Value* account = findById(table(context.data, "accounts"), id);
    if (!account)
        return notFound("主账号不存在");
    if (!password.empty())
        (*account)["password"] = password;
    if (hasManageFees)
        (*account)["manageFees"] = manageFees;
    if (hasEscrowFees)
        (*account)["escrowFees"] = escrowFees;
    (*account)["isRemovalFee"] = removalFee;
    (*account)["isPreventAutoDeal"] = preventAutoDeal;
    logOperation(context, LogKind::kSubAccount, "修改主账号", "主账号: " + textOf(*account, "account"));
    return Answer::ok();
}

// Tells whether a sub-account uses this master account. An empty group list means sub-accounts of
// any group, as delAccount needs; otherwise the sub-account's own group must be in the list, as
// delAllocation needs.
bool subAccountTradesThrough(const DemoData& data, long long accountId, const std::vector<long long>& groups)
{
    for (const auto& sub : data.section("subAccounts"))
        if (sub["priAccountId"].asLargestInt() == accountId
            && (groups.empty()
                || std::count(groups.begin(), groups.end(), sub["groupId"].asLargestInt())))
            return true;
    return false;
}

// Deletes a master account unless a sub-account still refers to it by "priAccountId"; removing it
// then would leave that sub-account pointing at a missing row.
Answer delAccount(RequestContext& context)
{
    Answer refusal;
    const Json::Value* account = readRowById(context, "accounts", "主账号不存在", refusal);
    if (!account)
        return refusal;
    const long long id = (*account)["id"].asLargestInt();
    Json::Value& accounts = table(context.data, "accounts");
    if (subAccountTradesThrough(context.data, id, {}))
        return refused("该主账号下还有子账号，不能删除");
    // The number is copied for the log before the erase, because account points into the table and
    // must not be used afterwards.
    const std::string number = textOf(*account, "account");
    eraseById(accounts, id);
    logOperation(context, LogKind::kSubAccount, "删除主账号", "主账号: " + number);
    return Answer::ok();
}

// Type 0: the master accounts that may still be allocated to the group; type 1: those a
// sub-account of the group may trade through (tradableInGroup).
Answer queryAllocatableAccounts(RequestContext& context)
{
    FieldReader in(context);
    const long long groupId = in.integer("groupId");
    const long long type = in.integer("type", 0, 1);
    if (!in.ok())
        return in.refusal();
    if (!findById(context.data.section("groups"), groupId))
        return notFound("组不存在");
    // The two types look at different sets of groups: type 0 tests the one group asked for, type 1
    // its whole lineage. An account listed in a parent group can thus be offered for type 1 and
    // still be free to allocate for type 0.
    const std::vector<long long> groups = groupLineage(context.data, groupId);
    Json::Value result(Json::objectValue);
    result["type"] = static_cast<Json::LargestInt>(type);
    Json::Value& list = result["list"] = Json::Value(Json::arrayValue);
    for (const auto& account : context.data.section("accounts")) {
        const bool available = type == 0 ? !listedIn(account, groupId) : listedInAny(account, groups);
        if (!available)
            continue;
        Json::Value entry(Json::objectValue);
        entry["id"] = account["id"];
        entry["account"] = account["account"];
        list.append(entry);
    }
    return Answer::ok(result);
}

// The account and group that an allocation or funds request names. The pointer leads into the
// accounts table, so changes through it are made in place; it is set once readAllocation has
// returned code 0.
struct Allocation {
    Json::Value* account = nullptr;
    long long groupId = 0;
};

// Reads "groupId" and "priId" and finds both; an answer other than 0 when that fails.
Answer readAllocation(RequestContext& context, Allocation& allocation)
{
    FieldReader in(context);
    allocation.groupId = in.integer("groupId");
    const long long accountId = in.integer("priId");
    if (!in.ok())
        return in.refusal();
    if (!findById(context.data.section("groups"), allocation.groupId))
        return notFound("组不存在");
    allocation.account = findById(table(context.data, "accounts"), accountId);
    if (!allocation.account)
        return notFound("主账号不存在");
    return Answer::ok();
}

// Adds the group to the account's "allocatedGroups". The test beforehand keeps a group from being
// entered twice.
Answer allocateAccount(RequestContext& context)
{
    Allocation allocation;
    if (const Answer read = readAllocation(context, allocation); read.code != 0)
        return read;
    if (listedIn(*allocation.account, allocation.groupId))
        return refused("该主账号已在此组中");
    (*allocation.account)["allocatedGroups"].append(static_cast<Json::LargestInt>(allocation.groupId));
    logOperation(context, LogKind::kSubAccount, "分配主账号",
                 "主账号: " + textOf(*allocation.account, "account") + ", 组: " + groupName(context.data, allocation.groupId));
    return Answer::ok();
}

// Takes a group off the account's allocations, provided that no sub-account there relies on it.
// The account and its own "groupId" stay as they are.
Answer delAllocation(RequestContext& context)
{
    Allocation allocation;
    if (const Answer read = readAllocation(context, allocation); read.code != 0)
        return read;
    const long long groupId = allocation.groupId;
    Json::Value& groups = (*allocation.account)["allocatedGroups"];
    // Just the "allocatedGroups" list is searched, so the group the account was created in does
    // not count as an allocation. The id is wrapped in a Json::Value because listHas compares JSON
    // values.
    if (!listHas(groups, Json::Value(static_cast<Json::LargestInt>(groupId))))
        return refused("该主账号未分配到此组");
    // The groups below count too, since an allocation also serves sub-accounts further down. If
    // group 3 lies under group 2, a sub-account in group 3 using this account blocks its removal
    // from group 2.
    if (subAccountTradesThrough(context.data, (*allocation.account)["id"].asLargestInt(),
                                groupSubtree(context.data, groupId)))
        return refused("此组还有子账号使用该主账号，不能取消分配");
    eraseWhere(groups, [groupId](const Json::Value& group) { return group.asLargestInt() == groupId; });
    logOperation(context, LogKind::kSubAccount, "取消分配主账号",
                 "主账号: " + textOf(*allocation.account, "account") + ", 组: " + groupName(context.data, groupId));
    return Answer::ok();
}

// Returns the stored rows for the currencies unchanged. The group has to exist, but it neither
// filters the rows nor has to be one the account belongs to.
Answer queryFunds(RequestContext& context)
{
    Allocation allocation;
    if (const Answer read = readAllocation(context, allocation); read.code != 0)
        return read;
    Json::Value result(Json::objectValue);
    result["list"] = (*allocation.account)["funds"];
    return Answer::ok(result);
}

// Books a deposit or withdrawal on one currency row. Checks come in the order fields, account and
// group, amounts, balance; writing starts after the last of them.
Answer changeFunds(RequestContext& context)
{
    FieldReader in(context);
    const int direction = in.flag("direction");  // 0 deposit, 1 withdrawal
    const std::string currency = in.text("currency");
    if (!isCurrency(currency))
        in.fail("currency", "is not one of BASE, USD, HKD, EUR, JPY, GBP, CNH: \"" + currency + "\"");
    const char* const kAmounts[3] = {"allocatableFunds", "priorityFunds", "initialInvestment"};
    double amounts[3];
    bool anyAmount = false;
    for (int n = 0; n < 3; ++n) {
        bool given = false;
        amounts[n] = in.optionalNumber(kAmounts[n], given);
        // Amounts carry no sign, as the direction alone decides it; a negative deposit would
        // otherwise act as a withdrawal that skips the balance check.
        if (amounts[n] < 0)
            in.fail(kAmounts[n], "must not be negative");
        anyAmount = anyAmount || amounts[n] > 0;
    }
    if (!in.ok())
        return in.refusal();
    Allocation allocation;
    if (const Answer read = readAllocation(context, allocation); read.code != 0)
        return read;
    // Three omitted or zero amounts would book nothing, so the request is refused instead of being
    // logged as a change.
    if (!anyAmount)
        return refused("请输入出入金金额");
    // fundsOf returns a const pointer for its read-only callers. The account here is a writable
    // table row, so casting the const away is allowed.
    Json::Value* row = const_cast<Json::Value*>(fundsOf(*allocation.account, currency));
    if (!row)
        return notFound("币种不存在");
    const double sign = direction == 1 ? -1.0 : 1.0;
    // The three amounts are checked in a loop of their own before the first is booked. With 500
    // allocatable and 100 priority, withdrawing 300 and 200 is refused by the second figure, and
    // the 300 is not taken either.
    for (int n = 0; n < 3; ++n)
        if (direction == 1 && amounts[n] > (*row)[kAmounts[n]].asDouble())
            return refused("出金金额超过可出金额");
    // With 1000 allocatable, a withdrawal of 300 adds -1.0 * 300 and leaves 700. "depositFunds"
    // then moves by amounts[0], the allocatable part, and not by the other two.
    for (int n = 0; n < 3; ++n)
        (*row)[kAmounts[n]] = (*row)[kAmounts[n]].asDouble() + sign * amounts[n];
    (*row)["depositFunds"] = (*row)["depositFunds"].asDouble() + sign * amounts[0];
    logOperation(context, LogKind::kChangeFunds, direction == 1 ? "主账号出金" : "主账号入金",
                 "主账号: " + textOf(*allocation.account, "account") + ", 币种: " + currency);
    return Answer::ok();
}

}  // namespace

// Registers the account routes: path, field names and handler. The field names must match those
// the handler reads, and needsRight wraps a handler with the right key it requires.
void addAccountRoutes(Routes& routes)
{
    routes.add({"/account/query_accounts", {"groupId", "pageNum", "pageSize"},
                needsRight("primary:list:query", queryAccounts)});
    routes.add({"/account/add_account",
                {"account", "pwd", "initialFunds", "initialInvestment", "priorityFunds", "manageFees", "escrowFees",
                 "qsid", "groupId", "accountTypeId"},
                needsRight("primary:list:add", addAccount)});
    routes.add({"/account/query_account_by_id", {"id"}, needsRight("primary:list:query", queryAccountById)});
    routes.add({"/account/update_account",
                {"id", "accountTypeId", "initialFunds", "initialInvestment", "priorityFunds", "manageFees",
                 "escrowFees", "pwd", "qsid"},
                needsRight("primary:list:modify", updateAccount)});
    routes.add({"/account/modify_account",
                {"pwd", "manageFees", "escrowFees", "isRemovalFee", "isPreventAutoDeal", "id"},
                needsRight("primary:list:modify", modifyAccount)});
    routes.add({"/account/del_account", {"id"}, needsRight("primary:list:del", delAccount)});
    routes.add({"/account/query_allocatable_accounts", {"groupId", "type"}, queryAllocatableAccounts});
    routes.add({"/account/allocation_account", {"groupId", "priId"}, needsRight("primary:list:modify", allocateAccount)});
    routes.add({"/account/del_allo_account", {"groupId", "priId"}, needsRight("primary:list:modify", delAllocation)});
    routes.add({"/account/query_funds", {"groupId", "priId"}, needsRight("primary:list:query", queryFunds)});
    routes.add({"/account/change_funds",
                {"groupId", "priId", "direction", "currency", "allocatableFunds", "priorityFunds", "initialInvestment"},
                needsRight("primary:list:cash", changeFunds)});
}

}  // namespace testserver
