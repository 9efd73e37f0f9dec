/*
 * Generates the missing tables of a JSON data set in place, drawing its varied values from one
 * random generator seeded by the data set. completeDataSet runs the steps in a fixed order:
 * contracts come before the template rows that copy them, and sub-accounts before the funds
 * attached to them. Since the steps share the generator, an added, removed or moved draw changes
 * the values generated after it. scaleSeed makes a trial completion on a copy to learn the table
 * sizes, then changes the seed settings for a later real completion.
 */
#include "data_completion.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "calendar.h"
#include "handler_support.h"
#include "json_text.h"
#include "seeded_random.h"
#include "template_family.h"

namespace testserver {
namespace {

// Presence alone decides: a section given as an empty array counts as supplied and stays empty.
bool needs(const Json::Value& root, const char* section)
{
    return !root.isMember(section);
}

// One contract per variety and month: "cu" and "2603" make "cu2603" / "铜2603".
void completeContracts(Json::Value& root, const Json::Value& seed, SeededRandom& random)
{
    if (!needs(root, "contracts") || !seed["contractMonths"].isArray())
        return;
    Json::Value& contracts = root["contracts"] = Json::Value(Json::arrayValue);
    // 10 stands twice, which gives it two of the five chances.
    const int multipliers[] = {5, 10, 10, 20, 300};
    const Json::Value& varieties = root.get("varieties", Json::Value());
    for (const auto& exchange : varieties) {
        const std::string market = textOf(exchange, "id");
        for (const auto& variety : exchange["varieties"]) {
            // Price and multiplier are drawn once per variety, so its months share the multiplier
            // and their prices stay within about 5% of a common base.
            const double price = std::round(random.between(2000, 80000));
            const int multiplier = multipliers[random.below(5)];
            for (const auto& month : seed["contractMonths"]) {
                Json::Value contract(Json::objectValue);
                contract["id"] = static_cast<int>(contracts.size()) + 1;
                contract["market"] = market;
                contract["code"] = textOf(variety, "id") + month.asString();
                contract["name"] = textOf(variety, "name") + month.asString();
                contract["currency"] = market == "HKEX" ? "HKD" : "CNY";
                contract["price"] = std::round(price * random.between(0.95, 1.05));
                contract["multiplier"] = multiplier;
                contracts.append(contract);
            }
        }
    }
}

// Builds one row for a fee or a margin template; the family supplies the key names under which the
// currency and the four rates are stored. Keys 0 and 2 take the rate by amount, keys 1 and 3 the
// rate by volume, and one of the two kinds is always zero.
Json::Value templateRow(const TemplateFamily& family, const Json::Value& contract, int id, bool margin,
                        SeededRandom& random)
{
    Json::Value row(Json::objectValue);
    row["id"] = id;
    row["market"] = contract["market"];
    row["contractId"] = contract["id"];
    row["contractCode"] = contract["code"];
    row["contractName"] = contract["name"];
    row["localCurrency"] = contract["currency"];
    row[family.currencyKey] = contract["currency"];
    // Margin rows are never charged by volume, and the short circuit spares them this draw.
    const bool byVolume = !margin && random.chance(0.3);
    // Fee rates move in quarters, so a rounded draw of 7 gives 1.75; margin rates are whole
    // numbers. The draw happens even for a row by volume, which then stores 0.
    const double amountRate = margin ? std::round(random.between(5, 15)) : std::round(random.between(1, 12)) / 4;
    const double volumeRate = byVolume ? std::round(random.between(150, 1000)) / 100 : 0.0;
    row[family.rateKeys[0]] = byVolume ? 0.0 : amountRate;
    row[family.rateKeys[1]] = volumeRate;
    row[family.rateKeys[2]] = byVolume ? 0.0 : amountRate;
    row[family.rateKeys[3]] = volumeRate;
    row["chargeType"] = random.chance(0.7) ? 2 : 1;
    return row;
}

void completeTemplateRows(Json::Value& root, SeededRandom& random)
{
    // A copy, taken after completeContracts, so it holds either the given or the generated
    // contracts.
    const Json::Value contracts = root.get("contracts", Json::Value());
    for (const TemplateFamily* family : {&kFeeFamily, &kMarginFamily}) {
        // Indexing a non-const Json::Value with a missing key would insert that key, hence the
        // test first.
        if (!root.isMember(family->section))
            continue;
        for (auto& group : root[family->section]["groups"]) {
            for (auto& item : group["templates"]) {
                if (item.isMember("rows"))
                    continue;
                Json::Value& rows = item["rows"] = Json::Value(Json::arrayValue);
                // Row ids start at the template id times 1000: template 3 gets 3000, 3001 and so
                // on. With consecutive template ids they stay distinct up to 1000 contracts per
                // template.
                for (const auto& contract : contracts)
                    rows.append(templateRow(*family, contract, item["id"].asInt() * 1000 + static_cast<int>(rows.size()),
                                            family == &kMarginFamily, random));
            }
        }
    }
}

// The ids of the templates of one nested tree.
std::vector<int> templateIds(const Json::Value& tree)
{
    // A tree that is null has no groups to walk and gives an empty list, which pick turns into 0.
    std::vector<int> ids;
    for (const auto& group : tree["groups"])
        for (const auto& item : group["templates"])
            ids.push_back(item["id"].asInt());
    return ids;
}

int pick(const std::vector<int>& ids, SeededRandom& random)
{
    // 0 stands for "no template", and in that case nothing is drawn.
    return ids.empty() ? 0 : ids[static_cast<size_t>(random.below(static_cast<int>(ids.size())))];
}

// A master account that the group may trade through: listed in the group or above it.
int masterAccountFor(const Json::Value& root, long long groupId)
{
    // The first match in the order of the ancestry wins. Without a match the first account serves,
    // and without accounts the id is 0.
    for (long long group : groupAncestry(root["groups"], groupId))
        for (const auto& account : root["accounts"])
            if (listedIn(account, group))
                return account["id"].asInt();
    return root["accounts"].empty() ? 0 : root["accounts"][0]["id"].asInt();
}

// Creates the sub-accounts of each group whose "subaccountRange" reads "first,last", numbering
// accounts upwards from first. Master accounts and templates are referred to by id, so those
// sections must already be in root.
void completeSubAccounts(Json::Value& root, const Json::Value& seed, SeededRandom& random)
{
    if (!needs(root, "subAccounts") || !seed["subAccountsPerGroup"].isInt())
        return;
    Json::Value& subAccounts = root["subAccounts"] = Json::Value(Json::arrayValue);
    const std::string families = seed["familyNames"].asString();
    const Json::Value& givenNames = seed["givenNames"];
    const std::vector<int> fees = templateIds(root["feeTemplates"]);
    const std::vector<int> margins = templateIds(root["marginTemplates"]);
    const std::vector<int> rates = templateIds(root["rateTemplates"]);
    for (const auto& group : root["groups"]) {
        const std::string range = textOf(group, "subaccountRange");
        // A group without a comma in its range gets no sub-accounts; the parsing below depends on
        // the comma.
        if (range.find(',') == std::string::npos)
            continue;
        const long long first = std::stoll(range.substr(0, range.find(',')));
        const long long last = std::stoll(range.substr(range.find(',') + 1));
        // The smallest of three limits wins: the seed's number per group, the size of the range
        // with both ends included, and the group's own "subAccountNum", raised to at least 1. With
        // 20 per group, a range of 100 and a "subAccountNum" of 8, eight are made; with a
        // "subAccountNum" of 0, one. A reversed range gives none.
        const long long count = std::min<long long>({seed["subAccountsPerGroup"].asInt(), last - first + 1,
                                                     std::max<long long>(group["subAccountNum"].asInt(), 1)});
        for (long long n = 0; n < count; ++n) {
            Json::Value sub(Json::objectValue);
            sub["id"] = static_cast<int>(subAccounts.size()) + 1;
            sub["account"] = static_cast<Json::LargestInt>(first + n);
            sub["password"] = "123456";
            // Family names are three-byte UTF-8 characters.
            const size_t family = static_cast<size_t>(random.below(static_cast<int>(families.size() / 3))) * 3;
            // The offset is a multiple of 3, so substr never cuts a character in two: nine bytes
            // hold three names, and a draw of 2 starts at byte 6.
            sub["name"] = families.substr(family, 3) + givenNames[random.below(static_cast<int>(givenNames.size()))].asString();
            sub["groupId"] = group["id"];
            sub["priAccountId"] = masterAccountFor(root, group["id"].asLargestInt());
            sub["macAddr"] = "";
            sub["remark"] = random.chance(0.2) ? "重点客户" : "";
            sub["isShowFees"] = random.chance(0.1) ? 1 : 0;
            // Day numbers from 19800 to 20499, which is 2024-03-18 to 2026-02-15.
            sub["openAccountDay"] = formatDate(19800 + random.below(700));
            sub["feeTemplateId"] = pick(fees, random);
            sub["marginTemplateId"] = pick(margins, random);
            sub["rateTemplateId"] = pick(rates, random);
            subAccounts.append(sub);
        }
    }
}

// How much of each currency an account holds: the base currency always, others now and then.
double currencyShare(int currency, SeededRandom& random)
{
    // Currency 0 takes no draw. For the others a share of 0 still leads to a row, one whose
    // amounts are all zero.
    return currency == 0 ? 1.0 : (random.chance(0.4) ? random.between(0.01, 0.2) : 0.0);
}

// Gives a master account one row per currency unless it already has "funds". The share scales the
// columns alike, so a base of 1000000, a share of 0.1 and a factor of 0.5 give 100000 deposited
// and 50000 allocatable.
void completeMasterFunds(Json::Value& account, SeededRandom& random)
{
    if (account.isMember("funds"))
        return;
    Json::Value& funds = account["funds"] = Json::Value(Json::arrayValue);
    // "initialInvestment" steps in when "initialFunds" is missing, zero or negative; a missing
    // number reads as 0.
    const double base = account["initialFunds"].asDouble() > 0 ? account["initialFunds"].asDouble()
                                                                : account["initialInvestment"].asDouble();
    for (int currency = 0; currency < 7; ++currency) {
        const double share = currencyShare(currency, random);
        Json::Value row(Json::objectValue);
        row["currency"] = kCurrencies[currency];
        row["allocatableFunds"] = std::round(base * share * random.between(0.3, 0.8));
        row["priorityFunds"] = std::round(account["priorityFunds"].asDouble() * share);
        row["initialInvestment"] = std::round(account["initialInvestment"].asDouble() * share);
        row["depositFunds"] = std::round(base * share);
        funds.append(row);
    }
}

// Draws the sub-account's own capital and, in some cases, priority capital of twice that amount,
// then spreads both over the currencies. An inferior part of 500000 with priority of 1000000 and a
// factor of 0.9 gives a base equity of 1350000.
void completeSubAccountFunds(Json::Value& sub, SeededRandom& random)
{
    if (sub.isMember("funds"))
        return;
    Json::Value& funds = sub["funds"] = Json::Value(Json::arrayValue);
    const double inferior = std::round(random.between(1, 40)) * 50000;
    const double priority = random.chance(0.3) ? inferior * 2 : 0.0;
    for (int currency = 0; currency < 7; ++currency) {
        const double share = currencyShare(currency, random);
        // Multiplying by 100 before rounding and dividing afterwards keeps two decimals.
        const double equity = std::round((inferior + priority) * share * random.between(0.85, 1.25) * 100) / 100;
        Json::Value row(Json::objectValue);
        row["currency"] = kCurrencies[currency];
        row["currentEquity"] = equity;
        row["allocatableFunds"] = std::round(equity * random.between(0.5, 0.95) * 100) / 100;
        row["inferiorFunds"] = inferior * share;
        row["priorityFunds"] = priority * share;
        row["initialInvestment"] = (inferior + priority) * share;
        funds.append(row);
    }
    // Row 0 is the base currency, whose share is always 1. The two highs below build on its
    // equity: today's is 1% above it and the historic one at least 2%, so the historic high is not
    // below today's.
    const double baseEquity = funds[0]["currentEquity"].asDouble();
    sub["depositFunds"] = inferior + priority;
    sub["todayHighestRight"] = std::round(baseEquity * 1.01 * 100) / 100;
    sub["historyHighestRight"] = std::round(baseEquity * random.between(1.02, 1.3) * 100) / 100;
}

// Older operation-log entries spread over the seed's trade days.
void completeOperateLogs(const Json::Value& root, const Json::Value& seed, SeededRandom& random, OperationLog& log)
{
    // An "operateLogs" section in the data set suppresses the generated entries; the seed's member
    // of the same name is their number.
    if (!needs(root, "operateLogs") || !seed["operateLogs"].isInt())
        return;
    struct Kind {
        const char* kind;
        const char* operate;
        const char* remark;
    };
    static const Kind kKinds[] = {
        {"group", "修改组", "组名称: "},         {"subAccount", "新增子账号", "子账号: "},
        {"subAccount", "修改子账号", "子账号: "}, {"manage", "修改管理员", "账号: "},
        {"riskRule", "修改风控规则", "规则: "},  {"fee", "修改手续费率", "模板: "},
        {"margin", "修改保证金率", "模板: "},    {"changeFunds", "子账号入金", "子账号: "},
        {"changeFunds", "子账号出金", "子账号: "}, {"risk", "加载风控规则", "子账号: "},
        {"modifyHold", "修改持仓", "持仓: "},    {"modifyRate", "修改汇率", "模板: "},
    };
    const std::vector<std::string> days = seedTradeDays(seed);
    const Json::Value& admins = root["admins"];
    // Without trade days the count becomes 0, so the divisions by the number of days in the loop
    // are never reached.
    const int count = days.empty() ? 0 : seed["operateLogs"].asInt();
    ObjectText entry;  // written without "kind", the server's own category
    for (int n = 0; n < count; ++n) {
        const Kind& kind = kKinds[random.below(static_cast<int>(std::size(kKinds)))];
        // Spreads a day's entries over 390 minutes from 09:00. With 100 entries on 10 days there
        // are 10 a day: entry 13 gives 13 * 390 / 10 = 507, modulo 390 is 117, so 10:57. The max
        // keeps the divisor at 1 when there are fewer entries than days.
        const int minute = 9 * 60 + n * 390 / std::max(count / static_cast<int>(days.size()), 1) % 390;
        char time[16];
        std::snprintf(time, sizeof time, " %02d:%02d:%02d", minute / 60, minute % 60, random.below(60));
        const Json::Value& operatorAccount = admins[random.below(static_cast<int>(admins.size()))]["account"];
        LogEntry kept;
        kept.kind = kind.kind;
        kept.operatorAccount = operatorAccount.isString() ? operatorAccount.asString() : std::string();
        kept.operate = kind.operate;
        kept.remark = std::string(kind.remark) + std::to_string(80050001 + random.below(200));
        // Scales n to a day index that stays below days.size() because n is below count: entry 13
        // of 100 falls on day 1 of 10. The casts make the product size_t instead of int.
        kept.dateTime = days[static_cast<size_t>(n) * days.size() / static_cast<size_t>(count)] + time;
        // One writer serves all entries, so the previous entry's fields must go first.
        entry.clear();
        entry.add("id", n + 1);
        entry.add("operator", operatorAccount);
        entry.add("operate", kept.operate);
        entry.add("remark", kept.remark);
        entry.add("dateTime", kept.dateTime);
        entry.add("ip", "192.168.10." + std::to_string(10 + random.below(40)));
        entry.add("macAddr", "00E04C6836" + std::to_string(10 + random.below(80)));
        // The text is taken once its fields are complete and before kept is moved into the log.
        kept.text = keepRowText(entry.text());
        log.append(std::move(kept), n + 1);
    }
}

}  // namespace

void completeDataSet(Json::Value& root, OperationLog& log)
{
    // A copy, because the steps below change root. With no seed the steps that depend on it do
    // nothing, while template rows and funds are still filled in and the generator starts from 1.
    const Json::Value seed = root["seed"];
    SeededRandom random(seed["random"].isUInt64() ? seed["random"].asUInt64() : 1);
    completeContracts(root, seed, random);
    completeTemplateRows(root, random);
    completeSubAccounts(root, seed, random);
    if (root.isMember("accounts"))
        for (auto& account : root["accounts"])
            completeMasterFunds(account, random);
    if (root.isMember("subAccounts"))
        for (auto& sub : root["subAccounts"])
            completeSubAccountFunds(sub, random);
    // Runs last, so the number of log entries has no influence on the tables drawn before it.
    completeOperateLogs(root, seed, random, log);
}

// Changes nothing in root but its "seed", so completeDataSet must still run afterwards. For
// 1000000 deals, 300 sub-accounts and 20 days, subDays is 6000 and 1150000 / 6000 rounds up to
// 192, so "dealsPerDay" is 193. That averages 192.5 * 6000 = 1155000 deals, nine tenths of which
// are 1039500.
void scaleSeed(Json::Value& root, long long deals)
{
    // The number of sub-accounts is known only after completion, so a copy is completed; its log
    // entries go to a log that is dropped.
    Json::Value completed = root;
    OperationLog unusedLog;
    completeDataSet(completed, unusedLog);
    Json::Value& seed = root["seed"];
    const double subDays = static_cast<double>(completed["subAccounts"].size() * seedTradeDays(seed).size());
    // Without sub-accounts or trade days there is nothing to divide by, and the seed's settings
    // stay as they were.
    if (subDays == 0 || deals <= 0)
        return;
    // A sub-account deals below(2 n) times a day, n - 0.5 on average; the groups below the top
    // one hold nine in ten of them.
    seed["dealsPerDay"] = static_cast<int>(std::ceil(static_cast<double>(deals) * 1.15 / subDays)) + 1;
    // completeOperateLogs accepts this number only if it fits an int; a larger one yields no
    // entries.
    seed["operateLogs"] = static_cast<Json::LargestInt>(deals);
}

}  // namespace testserver
