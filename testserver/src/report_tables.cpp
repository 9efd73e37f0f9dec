/*
 * Draws the demo report tables from a seeded random sequence, on first request. One walk goes
 * through each sub-account day by day, making cash changes, orders with their deals, positions and
 * then funds, and ends with the net worth of the master accounts. A day's totals carry fees,
 * results and cash movements from the earlier steps into the funds rows. Tables can be requested
 * at different times and still agree on ids and figures, because each walk repeats the same draws
 * in the same order. Any change to the number or order of draws therefore changes the data that
 * follows.
 */
#include "report_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "calendar.h"
#include "demo_data.h"
#include "handler_support.h"
#include "json_text.h"
#include "seeded_random.h"

namespace testserver {
namespace {

// Rounds to two decimals, halves away from zero: 2.346 gives 2.35 and -1.236 gives -1.24.
double cents(double value)
{
    return std::round(value * 100) / 100;
}

// Formats seconds since midnight, so 34200 becomes "09:30:00".
std::string clock(int secondsOfDay)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", secondsOfDay / 3600, secondsOfDay / 60 % 60, secondsOfDay % 60);
    return text;
}

// The figures of one day of one sub-account that several tables share.
struct DayTotals {
    double fees = 0;
    // Only closing deals add to this; an opening deal contributes 0.
    double closeEarn = 0;
    double floatEarn = 0;
    double cashIn = 0;
    // Held as a positive amount, although the cash row shows a withdrawal as negative.
    double cashOut = 0;
};

// A sub-account as its rows repeat it.
struct SubAccount {
    // A reference into the source JSON, which must outlive this struct.
    const Json::Value& account;  // "account" as the data set gives it
    std::string key;             // the same as the queries select by
    // Empty when no master account has the sub-account's "priAccountId".
    std::string master;          // the master account it trades through
};

// Good for one make() call: the random state and the id counters only move forward, and a fresh
// object is what restarts the sequence. It keeps references and pointers into the source, which
// must stay unchanged meanwhile.
class ReportMaker {
public:
    // Makes the tables `out` holds (empty) from `source`; the others' rows are drawn the same
    // way and dropped, so that every table is the same whichever are made together.
    ReportMaker(const Json::Value& source, std::map<std::string, ReportRows>& out)
        : m_source(source), m_out(out), m_seed(source["seed"]),
          m_random(m_seed["random"].isUInt64() ? m_seed["random"].asUInt64() + 1 : 2),
          m_days(seedTradeDays(m_seed))
    {
        // A spread of contracts is traded: at most forty of the list.
        const Json::Value& contracts = source["contracts"];
        // With 200 contracts the step is 5. The lower bound of 1 matters for lists under 40, where
        // the division gives 0 and the loop below would not advance.
        const Json::ArrayIndex step = std::max<Json::ArrayIndex>(1, contracts.size() / 40);
        for (Json::ArrayIndex at = 0; at < contracts.size(); at += step)
            m_contracts.push_back(&contracts[at]);
    }

    void make()
    {
        // Picking a contract needs a non-empty list; without contracts or days the requested
        // tables simply stay empty.
        if (m_days.empty() || m_contracts.empty())
            return;
        for (const auto& sub : m_source["subAccounts"])
            makeSubAccount(sub);
        // Net worth can be skipped together with its draws because it comes last and nothing after
        // it uses the sequence.
        if (wants("reportWorth"))
            for (const auto& account : m_source["accounts"])
                makeNetWorth(account);
    }

private:
    bool wants(const char* table) const { return m_out.count(table) != 0; }

    // A row is written out only for a table that is made; its members were drawn either way.
    void keep(const char* table, ObjectText& row, const std::string& account, const std::string& day)
    {
        // Looked up with find, since operator[] would add a table nobody requested. The account
        // and day passed in become the selection keys without being read from the text, so they
        // must agree with the row's members.
        auto wanted = m_out.find(table);
        if (wanted != m_out.end())
            wanted->second.append(ReportRow {keepRowText(row.text()), account, day});
    }

    // The row being written; one buffer serves every row, so that making a row allocates
    // nothing but its text.
    ObjectText& newRow()
    {
        // Clearing wipes the previous row, so each row must reach keep() before the next one is
        // started.
        m_row.clear();
        return m_row;
    }

    // A missing or non-integer setting gives the fallback.
    int count(const char* key, int fallback) const { return m_seed[key].isInt() ? m_seed[key].asInt() : fallback; }

    std::string masterOf(const Json::Value& sub) const
    {
        const Json::Value* master = findById(m_source["accounts"], sub["priAccountId"].asLargestInt());
        return master ? textOf(*master, "account") : std::string();
    }

    // The sign of the amount decides the direction: a positive one counts as cash in, anything
    // else as cash out by its absolute value. The totals are updated even if the cash table is not
    // being made, as the funds rows depend on them.
    void cashRow(const SubAccount& sub, const std::string& day, const std::string& currency, double amount,
                 const char* remark, DayTotals& totals)
    {
        ObjectText& row = newRow();
        row.add("account", sub.account);
        row.add("tradeDate", day);
        row.add("date", day);
        row.add("time", clock(8 * 3600 + m_random.below(3600)));
        row.add("currency", currency);
        row.add("changeCash", amount);
        row.add("inferiorFunds", amount);
        row.add("priorityFunds", 0.0);
        row.add("initialInvestment", amount > 0 ? amount : 0.0);
        row.add("operator", "admin");
        // The first row of a walk, on 2024-03-05, gets "CJ20240305100000"; the counter runs on
        // across days and sub-accounts.
        row.add("serialNumber", "CJ" + day.substr(0, 4) + day.substr(5, 2) + day.substr(8, 2)
                                    + std::to_string(100000 + m_cashRows++));
        row.add("remark", remark);
        keep("reportCashs", row, sub.key, day);
        (amount > 0 ? totals.cashIn : totals.cashOut) += std::fabs(amount);
    }

    // The deals, their orders and a few orders that were cancelled.
    void tradeDay(const SubAccount& sub, const std::string& day, DayTotals& totals)
    {
        const int deals = m_random.below(2 * count("dealsPerDay", 3));
        // Taking the larger number gives each deal an order. With the fallback settings, 1 deal
        // and a draw of 2 make max(1, 5) = 5 orders, four of them cancelled.
        const int orders = std::max(deals, count("ordersPerDay", 4) - 1 + m_random.below(3));
        for (int n = 0; n < orders; ++n) {
            const Json::Value& contract = *m_contracts[static_cast<size_t>(m_random.below(static_cast<int>(m_contracts.size())))];
            // The first `deals` orders are filled and the rest cancelled; their times are drawn
            // independently, so rows are not in time order within a day.
            const bool dealt = n < deals;
            const bool buy = m_random.chance(0.5);
            const bool open = m_random.chance(0.6);
            const double price = std::round(contract["price"].asDouble() * m_random.between(0.98, 1.02));
            const int volume = 1 + m_random.below(10);
            const int seconds = 9 * 3600 + m_random.below(6 * 3600);
            const long long orderId = ++m_orderId;
            // Whether this draw happens depends on the order's fate, not on the requested tables,
            // so the sequence stays the same.
            const int cancelSeconds = dealt ? 0 : seconds + 30 + m_random.below(600);
            // Used only by the orders table, but drawn outside its block so that leaving that
            // table out does not shift later draws.
            const int ipHost = 1 + m_random.below(200);
            // A deal repeats these members of its order.
            const auto addShared = [&](ObjectText& row) {
                row.add("account", sub.account);
                row.add("tradeDate", day);
                row.add("orderId", orderId);
                row.add("reqNum", static_cast<int>(orderId % 100000));
                row.add("exchange", contract["market"]);
                row.add("contract", contract["code"]);
                row.add("direction", buy ? "B" : "S");
                row.add("isOpen", open ? 1 : 2);
                row.add("insure", "投机");
                row.add("actualDate", day);
                row.add("priAccount", sub.master);
                row.add("systemNum", std::to_string(7000000 + orderId));
            };
            // Nothing inside this block may draw a number or advance a counter, because it is
            // skipped when orders are not requested.
            if (wants("reportOrders")) {
                ObjectText& order = newRow();
                addShared(order);
                // Announces the id that the deal receives further down, so it has to be written
                // before m_dealId is incremented; a cancelled order carries 0.
                order.add("dealId", dealt ? m_dealId + 1 : 0);
                order.add("priceType", 1);
                order.add("orderPrice", price);
                order.add("orderNum", volume);
                order.add("dealNum", dealt ? volume : 0);
                order.add("stauts", dealt ? 2 : 4);  // 2 filled, 4 cancelled
                order.add("orderTime", clock(seconds));
                order.add("cancelTime", dealt ? "" : clock(cancelSeconds));
                order.add("ipAddr", "192.168.20." + std::to_string(ipHost));
                order.add("info", dealt ? "全部成交" : "已撤单");
                order.add("remark", "");
                order.add("triggerCondition", "");
                keep("reportOrders", order, sub.key, day);
            }
            // A cancelled order ends here, without fees, results or a deal id.
            if (!dealt)
                continue;

            const double amount = price * volume * contract["multiplier"].asDouble();
            // A price of 3500, volume 2 and multiplier 10 give an amount of 70000 and fees of 3.5
            // + 3 = 6.50.
            const double fees = cents(amount * 0.00005 + volume * 1.5);
            const double closeEarn = open ? 0.0 : cents(amount * m_random.between(-0.02, 0.025));
            const double floatEarn = cents(amount * m_random.between(-0.01, 0.012));
            // Advanced even when deals are not made, since orders and positions refer to these ids
            // too.
            ++m_dealId;
            if (wants("reportDeals")) {
                ObjectText& deal = newRow();
                addShared(deal);
                deal.add("dealId", m_dealId);
                deal.add("dealPrice", price);
                deal.add("dealNum", volume);
                deal.add("dealAmount", amount);
                deal.add("dealDate", day + " " + clock(seconds + 1));
                deal.add("fees", fees);
                deal.add("floatEarn", floatEarn);
                deal.add("closeEarn", closeEarn);
                deal.add("baseFees", cents(fees * 0.8));
                deal.add("currency", contract["currency"]);
                keep("reportDeals", deal, sub.key, day);
            }
            // Summed outside the table block because the funds rows need the totals whether or not
            // deals are kept.
            totals.fees += fees;
            totals.closeEarn += closeEarn;
            totals.floatEarn += floatEarn;
        }
    }

    void holdRows(const SubAccount& sub, const std::string& day)
    {
        // The added 1 makes the upper end reachable: the fallback of 2 gives 0 to 4 positions.
        const int holds = m_random.below(2 * count("holdsPerDay", 2) + 1);
        for (int n = 0; n < holds; ++n) {
            const Json::Value& contract = *m_contracts[static_cast<size_t>(m_random.below(static_cast<int>(m_contracts.size())))];
            const double open = std::round(contract["price"].asDouble() * m_random.between(0.95, 1.05));
            // Built even when positions are not requested, because draws are mixed in with the
            // members; skipping the row would change everything drawn afterwards.
            ObjectText& hold = newRow();
            hold.add("account", sub.account);
            hold.add("tradeDate", day);
            hold.add("exchange", contract["market"]);
            hold.add("contract", contract["code"]);
            hold.add("direction", m_random.chance(0.5) ? "B" : "S");
            hold.add("isOpen", 1);
            hold.add("insure", "投机");
            hold.add("openPrice", open);
            hold.add("settlementPrice", std::round(open * m_random.between(0.97, 1.03)));
            hold.add("holdVolume", 1 + m_random.below(20));
            hold.add("priAccount", sub.master);
            hold.add("openDate", day);
            hold.add("openTime", clock(9 * 3600 + m_random.below(6 * 3600)));
            hold.add("dealId", m_dealId - m_random.below(50));
            hold.add("combinationNum", "");
            hold.add("holdId", ++m_holdRows);
            keep("reportHolds", hold, sub.key, day);
        }
    }

    // Writes one currency's closing state for a day. `before` and `rights` are the values before
    // and after the day's change, and `totals` must already include the day's deals and cash.
    void fundRow(const SubAccount& sub, const std::string& day, const std::string& currency, double before,
                 double rights, const DayTotals& totals, double inferior, double priority)
    {
        // Between 10 and 60 percent of the rights are tied up as margin: rights of 100000 and a
        // draw of 0.25 give 25000, leaving 75000 allocatable.
        const double margin = cents(rights * m_random.between(0.1, 0.6));
        ObjectText& row = newRow();
        row.add("account", sub.account);
        row.add("currency", currency);
        row.add("tradeDate", day);
        row.add("rights", rights);
        row.add("inferiorFunds", inferior);
        row.add("priorityFunds", priority);
        row.add("beforeDayRights", before);
        row.add("allocatableFunds", cents(rights - margin));
        row.add("marginFunds", margin);
        // Base and additional fees split the total 80 to 20, the same base share that each deal
        // row uses.
        row.add("baseFees", cents(totals.fees * 0.8));
        row.add("additionalFees", cents(totals.fees * 0.2));
        row.add("totalFees", cents(totals.fees));
        row.add("holdFloatEarn", totals.floatEarn);
        row.add("holdMarkerEarn", cents(totals.floatEarn * 0.9));
        row.add("closeFloatEarn", totals.closeEarn);
        row.add("closeMarkerEarn", cents(totals.closeEarn * 1.05));
        row.add("cashIn", totals.cashIn);
        row.add("cashOut", totals.cashOut);
        // A percentage with two decimals: margin 12345 on rights 50000 gives 24.69. Rights can
        // fall to 0, so the division is guarded.
        row.add("riskPer", rights > 0 ? std::round(margin / rights * 10000) / 100 : 0.0);
        keep("reportFunds", row, sub.key, day);
    }

    void makeSubAccount(const Json::Value& json)
    {
        const SubAccount sub {json["account"], accountText(json["account"]), masterOf(json)};
        std::map<std::string, double> rights;  // by currency, as the day closes
        // Currencies without a positive initial investment are left out and get neither an opening
        // cash row nor funds rows.
        for (const auto& funds : json["funds"])
            if (funds["initialInvestment"].asDouble() > 0)
                rights[funds["currency"].asString()] = funds["initialInvestment"].asDouble();
        // Taken from the first funds entry and repeated on each day's BASE row; with no entries
        // the null value reads as 0.
        const double inferior = json["funds"][0]["inferiorFunds"].asDouble();
        const double priority = json["funds"][0]["priorityFunds"].asDouble();
        for (size_t d = 0; d < m_days.size(); ++d) {
            const std::string& day = m_days[d];
            DayTotals totals;
            // The first day books one opening deposit per currency; on later days a movement in
            // BASE, in steps of 10000, happens about half the time.
            if (d == 0)
                for (const auto& entry : rights)
                    cashRow(sub, day, entry.first, entry.second, "初始入金", totals);
            else if (m_random.chance(0.5))
                cashRow(sub, day, "BASE", cents(std::round(m_random.between(-5, 10)) * 10000), "出入金", totals);
            // Deals come before positions, which refer back to the latest deal id, and before the
            // funds rows, which read the finished totals.
            tradeDay(sub, day, totals);
            holdRows(sub, day);
            for (auto& entry : rights) {
                const bool base = entry.first == "BASE";
                // Must be read before the next lines overwrite the entry with the new closing
                // value.
                const double before = d == 0 ? 0.0 : entry.second;
                const double moved = base ? totals.cashIn - totals.cashOut : 0.0;
                // On a later day, 100000 with a draw of 0.01 and 30000 paid in closes at 131000. A
                // withdrawal larger than the balance stops at 0, and the result is the next day's
                // starting point.
                entry.second = cents(std::max(0.0, entry.second * (1 + m_random.between(-0.015, 0.016)) + moved));
                // Fees and results of the day are reported once, on the BASE row; other currencies
                // get zero totals.
                fundRow(sub, day, entry.first, before, entry.second, base ? totals : DayTotals(),
                        base ? inferior : 0.0, base ? priority : 0.0);
            }
        }
    }

    void makeNetWorth(const Json::Value& account)
    {
        // The minimum also keeps the divisor of "netShare" above zero.
        const double investment = std::max(account["initialInvestment"].asDouble(), 1000000.0);
        const std::string key = accountText(account["account"]);
        double value = investment;
        for (const std::string& day : m_days) {
            // Each day's change applies to the previous day's value, so gains and losses compound.
            value = cents(value * (1 + m_random.between(-0.012, 0.014)));
            ObjectText& row = newRow();
            row.add("account", account["account"]);
            row.add("tradeDate", day);
            row.add("accountRights", value);
            row.add("assetValue", cents(value * 1.002));
            // Value relative to the investment, to four decimals: 1012345 on 1000000 gives 1.0123.
            row.add("netShare", std::round(value / investment * 10000) / 10000);
            row.add("initialInvestment", investment);
            // The rate is a yearly percentage charged per day: 1.5 on 1000000 is 15000 a year, or
            // 41.10 a day.
            row.add("manageFee", cents(value * account["manageFees"].asDouble() / 100 / 365));
            row.add("trusteeshipFee", cents(value * account["escrowFees"].asDouble() / 100 / 365));
            row.add("canUseFee", cents(value * m_random.between(0.3, 0.8)));
            row.add("id", ++m_worthRows);
            // The master's "id", which the net worth query compares with its "priId" field; the
            // row itself is keyed by account number.
            row.add("priId", account["id"]);
            keep("reportWorth", row, key, day);
        }
    }

    const Json::Value& m_source;
    // The keys present here are the requested tables.
    std::map<std::string, ReportRows>& m_out;
    // Declared before m_random and m_days because members are initialised in declaration order and
    // both read it.
    const Json::Value& m_seed;
    SeededRandom m_random;
    std::vector<std::string> m_days;
    std::vector<const Json::Value*> m_contracts;
    // Runs on across all sub-accounts and days, which makes order ids unique within a walk.
    long long m_orderId = 0;
    long long m_dealId = 0;
    size_t m_cashRows = 0;
    int m_holdRows = 0;
    int m_worthRows = 0;
    ObjectText m_row;
};

}  // namespace

void makeReportTables(DemoData& data, const std::vector<const char*>& names)
{
    std::map<std::string, ReportRows>& reports = data.reports();
    // Only missing tables are collected here, so one that already exists keeps its rows and any
    // changes made to them.
    std::map<std::string, ReportRows> made;
    for (const char* name : names)
        if (!reports.count(name))
            made[name];
    if (made.empty())
        return;
    // The sections are copied once, on first use. A table made later is drawn from that same copy,
    // even if the live sections have changed since, and so still fits the earlier ones.
    Json::Value& source = data.reportSource();
    if (source.isNull())
        for (const char* section : {"seed", "contracts", "subAccounts", "accounts"})
            source[section] = data.section(section);
    // Every call repeats the full walk from the seed, so requesting several tables together costs
    // one walk instead of one each.
    ReportMaker(source, made).make();
    for (auto& table : made)
        reports[table.first] = std::move(table.second);
}

// The first request for a name builds its table; later ones find it present and return at once.
// The reference stays valid when other tables are added, as std::map does not move its elements.
ReportRows& reportTable(DemoData& data, const char* name)
{
    makeReportTables(data, {name});
    return data.reports()[name];
}

}  // namespace testserver
