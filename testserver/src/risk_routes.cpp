// Risk rules: the rule list by category, one rule in full, adding, changing and deleting a
// rule, and loading rules onto (and off) master and sub-accounts.
#include <algorithm>

#include "answer_codes.h"
#include "demo_data.h"
#include "families.h"
#include "handler_support.h"
#include "routes.h"

namespace testserver {
namespace {

// How many rule kinds each category 1 to 10 has; rule ids are the category times 1000 plus a
// running number from 1, except the single rule of category 1 (1000).
const int kRulesPerCategory[11] = {0, 1, 15, 5, 5, 6, 8, 4, 7, 26, 21};

// Whether the sub-type belongs to the category and its running number is within the category's
// count. Category 3 has 5 rules: 3005 gives 3005 / 1000 = 3 and 3005 % 1000 = 5 and passes, while
// 3006 and 3000 fail.
bool isRuleKind(long long type, long long subType)
{
    if (type == 1)
        return subType == 1000;
    // The range test on the type comes first because the type also indexes kRulesPerCategory,
    // which ends at 10.
    return type >= 2 && type <= 10 && subType / 1000 == type && subType % 1000 >= 1
           && subType % 1000 <= kRulesPerCategory[type];
}

// "HH:MM:SS" with a time of day that exists.
bool isTimeOfDay(const std::string& text)
{
    if (text.size() != 8 || text[2] != ':' || text[5] != ':')
        return false;
    // With six digits proven here, std::stoi below cannot throw on the two-character parts.
    for (size_t at : {0, 1, 3, 4, 6, 7})
        if (text[at] < '0' || text[at] > '9')
            return false;
    // "23:59:59" passes; "24:00:00" and "12:60:00" fail.
    return std::stoi(text.substr(0, 2)) < 24 && std::stoi(text.substr(3, 2)) < 60 && std::stoi(text.substr(6, 2)) < 60;
}

// "0" (every variety) or variety codes of the variety tree joined by ",".
bool isVarietyList(const DemoData& data, const std::string& list)
{
    if (list == "0")
        return true;
    // Walks the codes between commas. For "ab,cd" (size 5) the first code ends at 2 and start
    // becomes 3; the second ends at 5 and start becomes 6, which ends the loop. Since start may
    // equal the size, an empty list or a trailing comma yields an empty code that must be known
    // like any other.
    size_t start = 0;
    while (start <= list.size()) {
        // Without a further comma find() gives npos, which min() turns into the end of the list.
        const size_t comma = std::min(list.find(',', start), list.size());
        const std::string code = list.substr(start, comma - start);
        bool known = false;
        for (const auto& exchange : data.section("varieties"))
            for (const auto& variety : exchange["varieties"])
                known = known || textOf(variety, "id") == code;
        if (!known)
            return false;
        start = comma + 1;
    }
    return true;
}

// The rule's fields after "id", in body order, with their kind.
struct RuleField {
    const char* name;
    bool isText;
};
// Both readRule() and addRiskRoutes() walk this table, so a row added, removed or moved here
// changes what is read and also the field order the add and modify routes demand.
const RuleField kRuleFields[] = {
    {"name", true},     {"varietys", true}, {"startTime", true},   {"endTime", true},      {"type", false},
    {"subType", false}, {"parm1", false},   {"parm2", false},      {"parm3", false},       {"parm4", false},
    {"parm5", false},   {"notifySpace", false}, {"closePercent", false}, {"action", false}, {"comments", true},
};

// Reads and checks a rule's fields into `rule`.
void readRule(FieldReader& in, const DemoData& data, Json::Value& rule)
{
    // Problems are reported through `in` and reading goes on, so the rule may be incomplete on
    // return. Callers must test in.ok() before they store it or compare its name.
    for (const RuleField& field : kRuleFields) {
        if (field.isText)
            rule[field.name] = in.text(field.name);
        else
            rule[field.name] = static_cast<Json::LargestInt>(in.integer(field.name));
    }
    if (textOf(rule, "name").empty())
        in.fail("name", "must not be empty");
    if (!isVarietyList(data, textOf(rule, "varietys")))
        in.fail("varietys", "is neither \"0\" nor known variety codes joined by \",\"");
    for (const char* name : {"startTime", "endTime"})
        if (!isTimeOfDay(textOf(rule, name)))
            in.fail(name, "is not \"HH:MM:SS\"");
    // The category and the kind are judged as a pair, so a wrong category is also reported under
    // "subType". The parameters and "action" get no range check here.
    if (!isRuleKind(rule["type"].asLargestInt(), rule["subType"].asLargestInt()))
        in.fail("subType", "is not a rule of category " + rule["type"].asString());
    if (rule["notifySpace"].asLargestInt() < 0)
        in.fail("notifySpace", "must not be negative");
    if (rule["closePercent"].asLargestInt() < 0 || rule["closePercent"].asLargestInt() > 100)
        in.fail("closePercent", "must be 0 to 100");
}

// Whether a rule other than the one with id `except` has this name. modifyRisk() passes the rule's
// own id, so that saving it under its unchanged name is no clash; addRisk() passes 0.
bool nameTaken(const Json::Value& rules, const std::string& name, long long except)
{
    for (const auto& rule : rules)
        if (textOf(rule, "name") == name && rule["id"].asLargestInt() != except)
            return true;
    return false;
}

// The short form shared by the rule list and the loaded-rules list. The stored "comments" goes out
// under the key "remark".
Json::Value listItem(const Json::Value& rule)
{
    Json::Value item(Json::objectValue);
    item["id"] = rule["id"];
    item["name"] = rule["name"];
    item["remark"] = rule["comments"];
    item["type"] = rule["type"];
    return item;
}

Answer queryList(RequestContext& context)
{
    FieldReader in(context);
    const long long type = in.integer("type", 0, 10);
    const PageRequest page = in.page();
    if (!in.ok())
        return in.refusal();
    Json::Value rows(Json::arrayValue);
    // Category 0 lets every rule through. Filtering comes before pageOf(), so pages are cut from
    // the matching rules and not from the whole table.
    for (const auto& rule : context.data.section("riskRules"))
        if (type == 0 || rule["type"].asLargestInt() == type)
            rows.append(listItem(rule));
    return Answer::ok(pageOf(rows, page));
}

Answer queryRiskById(RequestContext& context)
{
    Answer refusal;
    const Json::Value* rule = readRowById(context, "riskRules", "风控规则不存在", refusal);
    return rule ? Answer::ok(*rule) : refusal;
}

// The id is taken from the table before the fields are read, but nothing is appended until the
// fields and the name have passed, so a refused request leaves the table as it was.
Answer addRisk(RequestContext& context)
{
    FieldReader in(context);
    Json::Value& rules = table(context.data, "riskRules");
    Json::Value rule(Json::objectValue);
    rule["id"] = nextId(rules);
    readRule(in, context.data, rule);
    if (!in.ok())
        return in.refusal();
    if (nameTaken(rules, textOf(rule, "name"), 0))
        return refused("已有同名的风控规则: " + textOf(rule, "name"));
    rules.append(rule);
    logOperation(context, LogKind::kRiskRule, "新增风控规则", "规则: " + textOf(rule, "name"));
    return Answer::ok();
}

// Replaces the whole stored row by one built from the request: a member that is neither "id" nor
// in kRuleFields does not survive a change. Loaded entries refer to the rule by id, which stays
// the same, so they remain valid.
Answer modifyRisk(RequestContext& context)
{
    FieldReader in(context);
    const long long id = in.integer("id");
    Json::Value rule(Json::objectValue);
    rule["id"] = static_cast<Json::LargestInt>(id);
    readRule(in, context.data, rule);
    if (!in.ok())
        return in.refusal();
    // The fields are judged before the lookup, so a request with bad fields for an unknown id gets
    // the field refusal, not "not found".
    Json::Value& rules = table(context.data, "riskRules");
    Json::Value* existing = findById(rules, id);
    if (!existing)
        return notFound("风控规则不存在");
    if (nameTaken(rules, textOf(rule, "name"), id))
        return refused("已有同名的风控规则: " + textOf(rule, "name"));
    *existing = rule;
    logOperation(context, LogKind::kRiskRule, "修改风控规则", "规则: " + textOf(rule, "name"));
    return Answer::ok();
}

Answer delRisk(RequestContext& context)
{
    Answer refusal;
    const Json::Value* rule = readRowById(context, "riskRules", "风控规则不存在", refusal);
    if (!rule)
        return refusal;
    const long long id = (*rule)["id"].asLargestInt();
    Json::Value& rules = table(context.data, "riskRules");
    // Entries of "loadedRisks" hold the id of their rule in "ruleId". Refusing while one exists,
    // for either kind of account, keeps them from pointing at a deleted rule.
    if (findById(context.data.section("loadedRisks"), id, "ruleId"))
        return refused("规则已加载到账号，请先卸载");
    // Copied before the erase, because `rule` refers to the row about to go and the log entry
    // still needs its name.
    const std::string name = textOf(*rule, "name");
    eraseById(rules, id);
    logOperation(context, LogKind::kRiskRule, "删除风控规则", "规则: " + name);
    return Answer::ok();
}

// The account that "type" (1 master, 2 sub-account) and "accountId" name, after the right of
// that kind is checked; an answer other than 0 when either fails.
Answer readRiskAccount(RequestContext& context, FieldReader& in, long long& type, std::string& number)
{
    // Reads through the caller's reader, so the in.ok() test below also covers what the caller
    // read before, such as the "ids" of a load.
    type = in.integer("type", 1, 2);
    const long long accountId = in.integer("accountId");
    if (!in.ok())
        return in.refusal();
    // The right is tested before the lookup, so a user without it gets the same answer whether or
    // not the account exists. Which right and which table apply both follow from the type.
    if (!hasRight(context, type == 1 ? "primary:list:risk" : "subaccount:list:risk"))
        return Answer::error(kCodeNoRight, "没有操作权限");
    const Json::Value* account = findById(context.data.section(type == 1 ? "accounts" : "subAccounts"), accountId);
    if (!account)
        return notFound("账号不存在");
    number = (*account)["account"].asString();
    return Answer::ok();
}

// An entry is identified by all three values: the type is needed because master and sub-accounts
// are looked up in separate tables, where the same id may occur.
bool isLoaded(const Json::Value& entry, long long type, long long accountId, long long ruleId)
{
    return entry["type"].asLargestInt() == type && entry["accountId"].asLargestInt() == accountId
           && entry["ruleId"].asLargestInt() == ruleId;
}

bool hasLoaded(const Json::Value& loaded, long long type, long long accountId, long long ruleId)
{
    for (const auto& entry : loaded)
        if (isLoaded(entry, type, accountId, ruleId))
            return true;
    return false;
}

// Load (true) or unload the rules "ids" on the account; an unload only of rules it has loaded.
Handler changeLoadedRules(bool load)
{
    return [load](RequestContext& context) {
        FieldReader in(context);
        // Must be read before readRiskAccount(), whose in.ok() test is the one that stops the
        // request when the list is bad.
        const std::vector<long long> ids = in.integerList("ids");
        long long type = 0;
        std::string number;
        if (const Answer read = readRiskAccount(context, in, type, number); read.code != 0)
            return read;
        const long long accountId = in.integer("accountId");
        // Every id is checked before anything is changed, here and in the unload check below, so a
        // refusal never leaves part of the list applied.
        for (long long id : ids)
            if (!findById(context.data.section("riskRules"), id))
                return notFound("风控规则不存在: " + std::to_string(id));
        Json::Value& loaded = table(context.data, "loadedRisks");
        // The rule's name can be read without a null test, since the loop above found a row for
        // each id.
        if (!load)
            for (long long id : ids)
                if (!hasLoaded(loaded, type, accountId, id))
                    return refused("账号" + number + "未加载风控规则: "
                                   + textOf(*findById(context.data.section("riskRules"), id), "name"));
        for (long long id : ids) {
            // Removing first makes a load repeatable: ids 5 and 5, or a rule already loaded, leave
            // a single entry for the account, placed at the end. For an unload this removal is the
            // whole work.
            eraseWhere(loaded, [&](const Json::Value& entry) { return isLoaded(entry, type, accountId, id); });
            if (load) {
                Json::Value entry(Json::objectValue);
                entry["type"] = static_cast<Json::LargestInt>(type);
                entry["accountId"] = static_cast<Json::LargestInt>(accountId);
                entry["ruleId"] = static_cast<Json::LargestInt>(id);
                loaded.append(entry);
            }
        }
        logOperation(context, LogKind::kRisk, load ? "加载风控规则" : "卸载风控规则",
                     "账号: " + number + ", 规则: " + in.text("ids"));
        return Answer::ok();
    };
}

// Walks the rule table and keeps the rules loaded on the account, so the answer is in rule order,
// not in the order of loading. An account with none gets an empty list.
Answer queryLoadedRisks(RequestContext& context)
{
    FieldReader in(context);
    long long type = 0;
    std::string number;
    if (const Answer read = readRiskAccount(context, in, type, number); read.code != 0)
        return read;
    const long long accountId = in.integer("accountId");
    Json::Value result(Json::objectValue);
    Json::Value& list = result["list"] = Json::Value(Json::arrayValue);
    for (const auto& rule : context.data.section("riskRules"))
        if (hasLoaded(context.data.section("loadedRisks"), type, accountId, rule["id"].asLargestInt()))
            list.append(listItem(rule));
    return Answer::ok(result);
}

}  // namespace

// Registers the paths with their body fields in the order checkFieldOrder() demands. Modifying
// takes the fields of adding with "id" in front, so both lists are built from kRuleFields.
void addRiskRoutes(Routes& routes)
{
    std::vector<std::string> ruleFields;
    for (const RuleField& field : kRuleFields)
        ruleFields.push_back(field.name);
    std::vector<std::string> modifyFields {"id"};
    modifyFields.insert(modifyFields.end(), ruleFields.begin(), ruleFields.end());
    routes.add({"/risk/query_list", {"type", "pageNum", "pageSize"}, queryList});
    routes.add({"/risk/add_risk", ruleFields, addRisk});
    routes.add({"/risk/query_risk_by_id", {"id"}, queryRiskById});
    routes.add({"/risk/modify_risk", modifyFields, modifyRisk});
    routes.add({"/risk/del_risk", {"id"}, delRisk});
    routes.add({"/risk/load_risks", {"ids", "type", "accountId"}, changeLoadedRules(true)});
    routes.add({"/risk/unload_risks", {"ids", "type", "accountId"}, changeLoadedRules(false)});
    routes.add({"/risk/query_loaded_risks", {"type", "accountId"}, queryLoadedRisks});
}

}  // namespace testserver
