// Settlement statements (one day, a month or a date range; a client or a whole group), the
// trade days of a range for the batch export, and the change of positions.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "calendar.h"
#include "demo_data.h"
#include "families.h"
#include "handler_support.h"
#include "report_selection.h"
#include "report_tables.h"
#include "routes.h"

namespace testserver {
namespace {

// Rounds to two decimals: 12.346 becomes 1234.6, then 1235, then 12.35.
double cents(double value)
{
    return std::round(value * 100) / 100;
}

// The statement's period: the trade days it covers, first to last.
struct Period {
    // Must be in ascending order, since covers() searches it by bisection and front() and back()
    // serve as the first and last day. It is never empty once readPeriod() has succeeded.
    std::vector<std::string> days;
    // True for sType 1 only; a month or range that happens to hold one trade day is still titled
    // as a range.
    bool single = false;
};

// sType 1: the day "tradeDay"; 2: the month of "tradeDay"; 3: "startDate" to "endDate".
Answer readPeriod(RequestContext& context, FieldReader& in, Period& period)
{
    const long long kind = in.integer("sType", 1, 3);
    const std::string tradeDay = in.text("tradeDay");
    long first = 0;
    long last = 0;
    if (kind == 1 || kind == 2) {
        // A month comes as its six digits "YYYYMM" (the statement page's month list), as
        // "YYYY-MM" or as any day of it.
        const std::string day = kind != 2             ? tradeDay
                                 : tradeDay.size() == 6 ? tradeDay + "01"
                                 : tradeDay.size() == 7 ? tradeDay + "-01"
                                                        : tradeDay;
        if (!parseDate(day, first))
            in.fail("tradeDay", "is not a date: \"" + tradeDay + "\"");
        last = first;
        if (kind == 2) {
            // Goes back to the first of the month, then 30 days on, which reaches the month's last
            // day or runs a little into the next month. From 2024-02-15, 14 days back is 02-01, 30
            // days on is 03-02, and two steps back give 02-29.
            first -= std::stoi(formatDate(first).substr(8, 2)) - 1;
            last = first + 30;
            while (formatDate(last).substr(5, 2) != formatDate(first).substr(5, 2))
                --last;
        }
    } else if (!parseDate(in.text("startDate"), first) || !parseDate(in.text("endDate"), last) || first > last) {
        in.fail("startDate", "and \"endDate\" are not a range of dates");
    }
    // This check also answers for the fields the caller read through the same reader, so it has to
    // come before any of the values are used.
    if (!in.ok())
        return in.refusal();
    const Json::Value& seed = context.data.section("seed");
    const std::string from = formatDate(first);
    const std::string to = formatDate(last);
    // Dates written as YYYY-MM-DD sort as text in calendar order, so plain string comparison
    // bounds the range. Unsettled days are left out, as no statement exists for them.
    for (const std::string& day : seedTradeDays(seed))
        if (day >= from && day <= to && !listHas(seed["unsettledDays"], day))
            period.days.push_back(day);
    period.single = kind == 1;
    // Has to precede the check for an empty list: the loop has already dropped an unsettled day,
    // and the next answer would wrongly call it a day without trading.
    if (kind == 1 && listHas(seed["unsettledDays"], from))
        return notFound("该交易日结算单尚未生成: " + from);
    // Refusing an empty period here is what lets StatementMaker call front() and back() without a
    // check of its own.
    if (period.days.empty())
        return notFound(kind == 1 ? "该日不是交易日: " + from : "所选期间没有交易日");
    return Answer::ok();
}

// For display only: "2024-03-05" becomes "2024/03/05". Comparisons and table lookups keep the
// dashed form.
std::string slashed(const std::string& day)
{
    std::string text = day;
    std::replace(text.begin(), text.end(), '-', '/');
    return text;
}

// Builds the lists of one statement, each from a pass over one report table that keeps the rows
// covers() accepts. It holds references, not copies, so the data set, the account set and the
// period must outlive it; queryFinalData() uses it as a temporary within one statement.
class StatementMaker {
public:
    StatementMaker(DemoData& data, const std::set<std::string>& accounts, const Period& period)
        : m_data(data), m_accounts(accounts), m_period(period)
    {
    }

    // The order matters at the end: holdSums() adds up the finished hold details. The two deal
    // lists are created as arrays first, so that a period without deals sends empty lists and not
    // null.
    void fill(Json::Value& statement)
    {
        statement["fundList"] = funds();
        statement["dealList"] = Json::Value(Json::arrayValue);
        statement["closeDetailsList"] = Json::Value(Json::arrayValue);
        deals(statement["dealList"], statement["closeDetailsList"]);
        statement["holdDetailsList"] = holdDetails();
        statement["holdList"] = holdSums(statement["holdDetailsList"]);
    }

private:
    // A row belongs to the statement when its account is selected and its trade date is one of the
    // covered days. A date that lies inside the range but is unsettled therefore does not count.
    bool covers(const ReportRow& row) const
    {
        return m_accounts.count(row.account)
               && std::binary_search(m_period.days.begin(), m_period.days.end(), row.tradeDate);
    }

    // Scans the contracts for the code and returns a pointer into the data set, or null when the
    // code is not listed; both callers handle null.
    const Json::Value* contract(const std::string& code) const
    {
        for (const auto& entry : m_data.section("contracts"))
            if (textOf(entry, "code") == code)
                return &entry;
        return nullptr;
    }

    // An unlisted contract counts with a multiplier of 1, so its volume is used as it stands.
    double multiplier(const std::string& code) const
    {
        const Json::Value* found = contract(code);
        return found ? (*found)["multiplier"].asDouble() : 1.0;
    }

    // Makes one row per currency, summed over the selected accounts. Opening values come from the
    // first day, balances from the last day, and flows from every covered day. With rights of 100,
    // 110 and 120 on three days the final interest is 120, while fees of 1, 2 and 3 add up to 6.
    Json::Value funds()
    {
        // Both arrays are read with the index of kCurrencies, so their entries must stay in its
        // order.
        static const char* const kNames[] = {"基币", "美元", "港元", "欧元", "日元", "英镑", "人民币"};
        static const double kRates[] = {1.0, 7.1, 0.91, 7.8, 0.048, 9.05, 1.0};
        std::map<std::string, Json::Value> byCurrency;
        const std::string& first = m_period.days.front();
        const std::string& last = m_period.days.back();
        for (const ReportRow& kept : reportTable(m_data, "reportFunds").rows()) {
            if (!covers(kept))
                continue;
            const Json::Value row = kept.value();
            // The first row of a currency creates its entry as null; the first write turns it into
            // an object, and a member not yet set reads as 0 in the additions.
            Json::Value& fund = byCurrency[row["currency"].asString()];
            const std::string day = textOf(row, "tradeDate");
            auto add = [&fund](const char* key, double value) { fund[key] = cents(fund[key].asDouble() + value); };
            // Two separate tests and no else: in a one-day statement the same row supplies both
            // the opening and the closing values.
            if (day == first)
                add("beginInterestByTrade", row["beforeDayRights"].asDouble());
            if (day == last) {
                add("finalInterestByTrade", row["rights"].asDouble());
                add("enableBalance", row["allocatableFunds"].asDouble());
                add("holdMargin", row["marginFunds"].asDouble());
                add("priorityFunds", row["priorityFunds"].asDouble());
                add("laterFunds", row["inferiorFunds"].asDouble());
                add("beginCostInput", row["inferiorFunds"].asDouble() + row["priorityFunds"].asDouble());
                add("holdEarnByTrade", row["holdFloatEarn"].asDouble());
                add("holdEarnByMarket", row["holdMarkerEarn"].asDouble());
            }
            add("moneyInOut", row["cashIn"].asDouble() - row["cashOut"].asDouble());
            add("feeBase", row["baseFees"].asDouble());
            add("feeAdditional", row["additionalFees"].asDouble());
            add("feeAll", row["totalFees"].asDouble());
            add("closeEarnByTrade", row["closeFloatEarn"].asDouble());
            add("closeEarnByMarket", row["closeMarkerEarn"].asDouble());
        }
        Json::Value list(Json::arrayValue);
        // Walking kCurrencies gives the list a fixed currency order in place of the map's
        // alphabetical one. A currency without any covered row is left out.
        for (int currency = 0; currency < 7; ++currency) {
            const auto found = byCurrency.find(kCurrencies[currency]);
            if (found == byCurrency.end())
                continue;
            Json::Value fund = found->second;
            const double final = fund["finalInterestByTrade"].asDouble();
            // How much more the market-based earnings come to than the trade-based ones, closed
            // and held together. Earnings of 105 against 100 closed and 60 against 50 held give
            // 15, so a final interest of 1000 by trade becomes 1015 by market.
            const double markDifference = fund["closeEarnByMarket"].asDouble() - fund["closeEarnByTrade"].asDouble()
                                          + fund["holdEarnByMarket"].asDouble() - fund["holdEarnByTrade"].asDouble();
            fund["currencyCode"] = kCurrencies[currency];
            fund["currencyName"] = kNames[currency];
            fund["currencyRate"] = kRates[currency];
            // Sent as text in whole units: 1234.56 becomes "1235".
            fund["balance"] = std::to_string(static_cast<long long>(std::llround(final)));
            fund["customerInterest"] = 0.0;
            fund["closeInterest"] = 0.0;
            fund["beginInterestByMarket"] = fund["beginInterestByTrade"].asDouble();
            fund["finalInterestByMarket"] = cents(final + markDifference);
            fund["moneyInOutAllTime"] = fund["moneyInOut"].asDouble();
            fund["earnAllByTrade"] = cents(fund["closeEarnByTrade"].asDouble() + fund["holdEarnByTrade"].asDouble());
            fund["earnAllByMarket"] = cents(fund["closeEarnByMarket"].asDouble() + fund["holdEarnByMarket"].asDouble());
            // Margin as a percentage of the final interest with two decimals: 2500 of 12000 gives
            // 20.83. With no positive interest it is 0, which also avoids dividing by zero.
            fund["riskDegree"] = final > 0 ? std::round(fund["holdMargin"].asDouble() / final * 10000) / 100 : 0.0;
            // A currency with rows on the first day but none on the last has no closing values.
            // Reading such a key yields null, and storing it back as a double makes sure that a
            // number is sent.
            for (const char* key : {"beginInterestByTrade", "finalInterestByTrade", "enableBalance", "holdMargin",
                                    "priorityFunds", "laterFunds", "beginCostInput", "holdEarnByTrade",
                                    "holdEarnByMarket", "moneyInOut", "feeBase", "feeAdditional", "feeAll",
                                    "closeEarnByTrade", "closeEarnByMarket"})
                fund[key] = fund[key].asDouble();
            list.append(fund);
        }
        return list;
    }

    // One pass fills both lists: each covered deal goes into the deal list, and one that is not an
    // opening also adds an entry to the close list.
    void deals(Json::Value& dealList, Json::Value& closeList)
    {
        for (const ReportRow& kept : reportTable(m_data, "reportDeals").rows()) {
            if (!covers(kept))
                continue;
            const Json::Value row = kept.value();
            const std::string code = textOf(row, "contract");
            const Json::Value* info = contract(code);
            const std::string dealDate = textOf(row, "dealDate");
            const std::string direction = textOf(row, "direction");
            const double closeEarn = row["closeEarn"].asDouble();
            Json::Value deal(Json::objectValue);
            deal["dealDate"] = dealDate.substr(0, 10);
            // The time starts after the ten characters of the date and a separator. The length
            // test matters because substr() throws when asked to start past the end, as it would
            // for a bare date.
            deal["dealTime"] = dealDate.size() > 11 ? dealDate.substr(11) : std::string();
            deal["exchangeName"] = row["exchange"];
            deal["contractCode"] = code;
            deal["contractName"] = info ? (*info)["name"] : Json::Value("");
            deal["direction"] = direction;
            // An isOpen of 1 gives build type 1, an opening; any other value, a missing one
            // included, gives 2 and so a close entry below.
            deal["buildType"] = row["isOpen"].asInt() == 1 ? 1 : 2;
            deal["dealPrice"] = row["dealPrice"];
            deal["dealVolume"] = row["dealNum"];
            deal["dealAmount"] = row["dealAmount"];
            deal["dealFee"] = row["fees"];
            deal["dealFeeBase"] = row["baseFees"];
            deal["additionalFees"] = cents(row["fees"].asDouble() - row["baseFees"].asDouble());
            deal["closeEarnByTrade"] = closeEarn;
            // The market-based earning is derived from the trade-based one at a fixed ratio: 200
            // gives 210.
            deal["closeEarnByMarket"] = cents(closeEarn * 1.05);
            deal["systemNo"] = row["systemNum"];
            dealList.append(deal);
            if (deal["buildType"] == 1)
                continue;
            // A close: the position it closed was opened earlier at the price its earning implies.
            const double volume = row["dealNum"].asDouble() * multiplier(code);
            // Solves the earning for the opening price. A closing sale earned (deal price - open
            // price) * volume, a closing purchase the reverse. Selling 2 lots with a multiplier of
            // 10 at 3500 for an earning of 400 means 400 / 20 = 20, so the position was opened at
            // 3480; for a purchase it would be 3520. The result is rounded to a whole number.
            const double openPrice = std::round(row["dealPrice"].asDouble() - (direction == "S" ? 1 : -1) * closeEarn / volume);
            Json::Value close(Json::objectValue);
            close["closeDate"] = deal["dealDate"];
            close["closeTime"] = deal["dealTime"];
            // Copied from the finished deal entry, so the two lists show the same close with the
            // same figures.
            for (const char* key : {"exchangeName", "contractCode", "contractName", "direction", "dealPrice", "dealVolume",
                                    "closeEarnByTrade", "closeEarnByMarket"})
                close[key] = deal[key];
            // The open date is the first covered day, so it depends on the period asked for and
            // not on the deal alone.
            close["openDate"] = m_period.days.front();
            close["openTime"] = "09:30:00";
            close["openPrice"] = openPrice;
            close["lastSettlePrice"] = openPrice;
            closeList.append(close);
        }
    }

    // Takes the holds of the last covered day only. Each trade day has its own rows, so adding
    // those of earlier days would count a position that stays open once for every day.
    Json::Value holdDetails()
    {
        Json::Value list(Json::arrayValue);
        const std::string& last = m_period.days.back();
        for (const ReportRow& kept : reportTable(m_data, "reportHolds").rows()) {
            if (!covers(kept) || kept.tradeDate != last)
                continue;
            const Json::Value row = kept.value();
            const std::string code = textOf(row, "contract");
            const double volume = row["holdVolume"].asDouble() * multiplier(code);
            // Any direction other than "B" is treated as a sale, whose earning rises as the price
            // falls. For 3 lots sold with a multiplier of 10, opened at 3500 and settled at 3480,
            // this gives -20 * 30 * -1 = 600.
            const double sign = textOf(row, "direction") == "B" ? 1.0 : -1.0;
            const double earn = cents((row["settlementPrice"].asDouble() - row["openPrice"].asDouble()) * volume * sign);
            Json::Value hold(Json::objectValue);
            hold["exchangeName"] = row["exchange"];
            hold["contractCode"] = code;
            hold["direction"] = sign > 0 ? "B" : "S";
            hold["holdVolume"] = row["holdVolume"];
            hold["openPrice"] = row["openPrice"];
            hold["openDay"] = row["openDate"];
            hold["lastSettlePrice"] = row["openPrice"];
            hold["settlePrice"] = row["settlementPrice"];
            // Both earnings are measured from the opening price, which is also what is sent as the
            // last settlement price, so they are equal.
            hold["holdEarnByTrade"] = earn;
            hold["holdEarnByMarket"] = earn;
            // A tenth of the settlement value: 3480 * 30 * 0.1 = 10440.
            hold["holdMargin"] = cents(row["settlementPrice"].asDouble() * volume * 0.1);
            list.append(hold);
        }
        return list;
    }

    // One line per contract: the buy and sell volumes with their average prices, and sums.
    static Json::Value holdSums(const Json::Value& details)
    {
        std::map<std::string, Json::Value> byContract;
        // The map sorts by code, so the order in which contracts first appear is remembered here
        // and used for the output.
        std::vector<std::string> order;
        for (const auto& hold : details) {
            const std::string code = textOf(hold, "contractCode");
            Json::Value& sum = byContract[code];
            // Null marks the first hold of a contract. All sums are set to zero at once, so a
            // contract held on one side only still sends figures for the other.
            if (sum.isNull()) {
                order.push_back(code);
                sum["exchangeName"] = hold["exchangeName"];
                sum["contractCode"] = code;
                for (const char* key : {"holdVolumeBuy", "holdVolumeSell"})
                    sum[key] = 0;
                for (const char* key : {"openPriceAvgBuy", "holdPriceAvgBuy", "openPriceAvgSell", "holdPriceAvgSell",
                                        "holdEarnByTrade", "holdEarnByMarket", "holdMargin"})
                    sum[key] = 0.0;
            }
            const std::string side = hold["direction"] == "B" ? "Buy" : "Sell";
            const int before = sum["holdVolume" + side].asInt();
            const int volume = hold["holdVolume"].asInt();
            // Running average weighted by volume, where `before` is the side's volume without this
            // hold. For 2 lots at 3500 followed by 3 at 3510 it is (7000 + 10530) / 5 = 3506.
            auto average = [&](const std::string& key, double price) {
                sum[key] = std::round((sum[key].asDouble() * before + price * volume) / (before + volume) * 100) / 100;
            };
            average("openPriceAvg" + side, hold["openPrice"].asDouble());
            average("holdPriceAvg" + side, hold["settlePrice"].asDouble());
            sum["holdVolume" + side] = before + volume;
            // The settlement prices are those of the contract's last hold in the list, while
            // earnings and margin are summed over both sides.
            sum["lastSettlePrice"] = hold["lastSettlePrice"];
            sum["settlePrice"] = hold["settlePrice"];
            for (const char* key : {"holdEarnByTrade", "holdEarnByMarket", "holdMargin"})
                sum[key] = cents(sum[key].asDouble() + hold[key].asDouble());
        }
        Json::Value list(Json::arrayValue);
        for (const std::string& code : order)
            list.append(byContract[code]);
        return list;
    }

    DemoData& m_data;
    const std::set<std::string>& m_accounts;
    const Period& m_period;
};

Answer queryFinalData(RequestContext& context)
{
    FieldReader in(context);
    const long long id = in.integer("id");
    const long long type = in.integer("type", 1, 2);
    // A sent account number must be at least 1, which leaves 0 free to mean that none was sent.
    const long long account = in.has("account") ? in.integer("account", 1) : 0;
    Period period;
    if (const Answer read = readPeriod(context, in, period); read.code != 0)
        return read;
    std::set<std::string> accounts;
    if (const Answer node = selectAccounts(context.data, id, type, false, accounts); node.code != 0)
        return node;
    // The client is the account sent, else the node itself when type is 2, else 0 for a statement
    // of the whole group.
    const long long client = account != 0 ? account : (type == 2 ? id : 0);
    if (client != 0) {
        // Checked against the selected node, so an account sent along with a group must belong to
        // that group.
        if (!accounts.count(std::to_string(client)))
            return notFound("子账号不在所选节点下: " + std::to_string(client));
        accounts = {std::to_string(client)};
    }

    Json::Value statement(Json::objectValue);
    statement["clientNum"] = static_cast<Json::LargestInt>(client);
    const Json::Value* sub = findById(context.data.section("subAccounts"), client, "account");
    // `sub` is read only for a client statement; for a group the client is 0 and the result of the
    // search does not matter.
    statement["name"] = client != 0 ? textOf(*sub, "name") : groupName(context.data, id);
    statement["date"] = period.single ? slashed(period.days.front())
                                      : slashed(period.days.front()) + "至" + slashed(period.days.back());
    // The last covered day, which can be earlier than the end of the range asked for.
    statement["tradeDay"] = period.days.back();
    StatementMaker(context.data, accounts, period).fill(statement);
    return Answer::ok(statement);
}

// Unlike readPeriod(), this keeps unsettled days and answers a range without trade days with an
// empty list, not a refusal.
Answer queryTradeDays(RequestContext& context)
{
    FieldReader in(context);
    long first = 0;
    long last = 0;
    if (!parseDate(in.text("startDate"), first))
        in.fail("startDate", "is not a date");
    if (!parseDate(in.text("endDate"), last) || last < first)
        in.fail("endDate", "is not a date on or after the start");
    if (!in.ok())
        return in.refusal();
    Json::Value days(Json::arrayValue);
    for (const std::string& day : seedTradeDays(context.data.section("seed")))
        if (day >= formatDate(first) && day <= formatDate(last))
            days.append(day);
    return Answer::ok(days);
}

// "holdVolume" (the new volume) and "type" (1 speculation, 2 hedge) each only when sent.
Answer modifyHold(RequestContext& context)
{
    // Indexed by the type as sent; the blank at 0 stands for "not sent" and is never written to a
    // row.
    static const char* const kInsure[] = {"", "投机", "套保"};
    FieldReader in(context);
    const std::vector<long long> ids = in.integerList("holdIds");
    // A volume of 0 is a valid new value, so -1 marks one that was not sent.
    const long long volume = in.has("holdVolume") ? in.integer("holdVolume", 0) : -1;
    const long long type = in.has("type") ? in.integer("type", 1, 2) : 0;
    if (!in.ok())
        return in.refusal();
    if (volume < 0 && type == 0)
        return refused("没有要修改的持仓内容");
    ReportRows& holds = reportTable(context.data, "reportHolds");
    // The rows are gathered here and written only after every id has been found, so one unknown id
    // leaves all holds unchanged. An id sent twice leads to the same entry and is applied once.
    std::map<long long, std::pair<size_t, Json::Value>> chosen;  // by holdId: the row and its place
    for (size_t at = 0; at < holds.size(); ++at) {
        Json::Value hold = holds.rows()[at].value();
        const Json::Value& holdId = hold["holdId"];
        // The type test comes first because converting a text holdId to an integer would throw.
        if (holdId.isIntegral() && std::count(ids.begin(), ids.end(), holdId.asLargestInt()))
            chosen.emplace(holdId.asLargestInt(), std::make_pair(at, std::move(hold)));
    }
    for (long long id : ids)
        if (!chosen.count(id))
            return notFound("持仓不存在: " + std::to_string(id));
    for (auto& [id, hold] : chosen) {
        if (volume >= 0)
            hold.second["holdVolume"] = static_cast<Json::LargestInt>(volume);
        if (type > 0)
            hold.second["insure"] = kInsure[type];
        // The changes were made on a copy, so they reach the table only through this call, at the
        // place noted while searching.
        holds.replace(hold.first, hold.second);
    }
    logOperation(context, LogKind::kModifyHold, "修改持仓", "持仓: " + in.text("holdIds"));
    return Answer::ok();
}

}  // namespace

// Field names with "?" are those a handler can do without; startDate and endDate are read for
// sType 3 only. Of the three routes, only the one that changes data is wrapped in a check of
// rights.
void addStatementRoutes(Routes& routes)
{
    routes.add({"/report/query_final_data",
                {"id", "type", "account?", "sType", "tradeDay", "startDate?", "endDate?"},
                queryFinalData});
    routes.add({"/report/query_trade_days", {"startDate", "endDate"}, queryTradeDays});
    routes.add({"/report/modify_hold", {"holdIds", "holdVolume?", "type?"},
                needsRight("report:hold:modifyhold", modifyHold)});
}

}  // namespace testserver
