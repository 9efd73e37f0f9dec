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
#include "seeded_random.h"

namespace testserver {
namespace {

double cents(double value)
{
    return std::round(value * 100) / 100;
}

std::string clock(int secondsOfDay)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", secondsOfDay / 3600, secondsOfDay / 60 % 60, secondsOfDay % 60);
    return text;
}

// The figures of one day of one sub-account that several tables share.
struct DayTotals {
    double fees = 0;
    double closeEarn = 0;
    double floatEarn = 0;
    double cashIn = 0;
    double cashOut = 0;
};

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
        const Json::ArrayIndex step = std::max<Json::ArrayIndex>(1, contracts.size() / 40);
        for (Json::ArrayIndex at = 0; at < contracts.size(); at += step)
            m_contracts.push_back(&contracts[at]);
    }

    void make()
    {
        if (m_days.empty() || m_contracts.empty())
            return;
        for (const auto& sub : m_source["subAccounts"])
            makeSubAccount(sub);
        if (wants("reportWorth"))
            for (const auto& account : m_source["accounts"])
                makeNetWorth(account);
    }

private:
    bool wants(const char* table) const { return m_out.count(table) != 0; }

    void keep(const char* table, const Json::Value& row)
    {
        auto wanted = m_out.find(table);
        if (wanted != m_out.end())
            wanted->second.append(row);
    }

    int count(const char* key, int fallback) const { return m_seed[key].isInt() ? m_seed[key].asInt() : fallback; }

    std::string masterOf(const Json::Value& sub) const
    {
        const Json::Value* master = findById(m_source["accounts"], sub["priAccountId"].asLargestInt());
        return master ? textOf(*master, "account") : std::string();
    }

    void cashRow(const Json::Value& sub, const std::string& day, const std::string& currency, double amount,
                 const char* remark, DayTotals& totals)
    {
        Json::Value row(Json::objectValue);
        row["account"] = sub["account"];
        row["tradeDate"] = day;
        row["date"] = day;
        row["time"] = clock(8 * 3600 + m_random.below(3600));
        row["currency"] = currency;
        row["changeCash"] = amount;
        row["inferiorFunds"] = amount;
        row["priorityFunds"] = 0.0;
        row["initialInvestment"] = amount > 0 ? amount : 0.0;
        row["operator"] = "admin";
        row["serialNumber"] = "CJ" + day.substr(0, 4) + day.substr(5, 2) + day.substr(8, 2)
                              + std::to_string(100000 + m_cashRows++);
        row["remark"] = remark;
        keep("reportCashs", row);
        (amount > 0 ? totals.cashIn : totals.cashOut) += std::fabs(amount);
    }

    // The deals, their orders and a few orders that were cancelled.
    void tradeDay(const Json::Value& sub, const std::string& day, const std::string& master, DayTotals& totals)
    {
        const int deals = m_random.below(2 * count("dealsPerDay", 3));
        const int orders = std::max(deals, count("ordersPerDay", 4) - 1 + m_random.below(3));
        for (int n = 0; n < orders; ++n) {
            const Json::Value& contract = *m_contracts[static_cast<size_t>(m_random.below(static_cast<int>(m_contracts.size())))];
            const bool dealt = n < deals;
            const bool buy = m_random.chance(0.5);
            const bool open = m_random.chance(0.6);
            const double price = std::round(contract["price"].asDouble() * m_random.between(0.98, 1.02));
            const int volume = 1 + m_random.below(10);
            const int seconds = 9 * 3600 + m_random.below(6 * 3600);
            const long long orderId = ++m_orderId;
            const int cancelSeconds = dealt ? 0 : seconds + 30 + m_random.below(600);
            const int ipHost = 1 + m_random.below(200);
            // A deal repeats members of its order.
            Json::Value order(Json::objectValue);
            if (wants("reportOrders") || wants("reportDeals")) {
                order["account"] = sub["account"];
                order["tradeDate"] = day;
                order["orderId"] = static_cast<Json::LargestInt>(orderId);
                order["dealId"] = dealt ? static_cast<Json::LargestInt>(m_dealId + 1) : 0;
                order["reqNum"] = static_cast<int>(orderId % 100000);
                order["exchange"] = contract["market"];
                order["contract"] = contract["code"];
                order["direction"] = buy ? "B" : "S";
                order["isOpen"] = open ? 1 : 2;
                order["insure"] = "投机";
                order["priceType"] = 1;
                order["orderPrice"] = price;
                order["orderNum"] = volume;
                order["dealNum"] = dealt ? volume : 0;
                order["stauts"] = dealt ? 2 : 4;  // 2 filled, 4 cancelled
                order["actualDate"] = day;
                order["orderTime"] = clock(seconds);
                order["cancelTime"] = dealt ? "" : clock(cancelSeconds);
                order["priAccount"] = master;
                order["systemNum"] = std::to_string(7000000 + orderId);
                order["ipAddr"] = "192.168.20." + std::to_string(ipHost);
                order["info"] = dealt ? "全部成交" : "已撤单";
                order["remark"] = "";
                order["triggerCondition"] = "";
                keep("reportOrders", order);
            }
            if (!dealt)
                continue;

            const double amount = price * volume * contract["multiplier"].asDouble();
            const double fees = cents(amount * 0.00005 + volume * 1.5);
            const double closeEarn = open ? 0.0 : cents(amount * m_random.between(-0.02, 0.025));
            const double floatEarn = cents(amount * m_random.between(-0.01, 0.012));
            ++m_dealId;
            if (wants("reportDeals")) {
                Json::Value deal(Json::objectValue);
                for (const char* key : {"account", "tradeDate", "orderId", "reqNum", "exchange", "contract",
                                        "direction", "isOpen", "insure", "actualDate", "priAccount", "systemNum"})
                    deal[key] = order[key];
                deal["dealId"] = static_cast<Json::LargestInt>(m_dealId);
                deal["dealPrice"] = price;
                deal["dealNum"] = volume;
                deal["dealAmount"] = amount;
                deal["dealDate"] = day + " " + clock(seconds + 1);
                deal["fees"] = fees;
                deal["floatEarn"] = floatEarn;
                deal["closeEarn"] = closeEarn;
                deal["baseFees"] = cents(fees * 0.8);
                deal["currency"] = contract["currency"];
                keep("reportDeals", deal);
            }
            totals.fees += fees;
            totals.closeEarn += closeEarn;
            totals.floatEarn += floatEarn;
        }
    }

    void holdRows(const Json::Value& sub, const std::string& day, const std::string& master)
    {
        const int holds = m_random.below(2 * count("holdsPerDay", 2) + 1);
        for (int n = 0; n < holds; ++n) {
            const Json::Value& contract = *m_contracts[static_cast<size_t>(m_random.below(static_cast<int>(m_contracts.size())))];
            const double open = std::round(contract["price"].asDouble() * m_random.between(0.95, 1.05));
            Json::Value hold(Json::objectValue);
            hold["account"] = sub["account"];
            hold["tradeDate"] = day;
            hold["exchange"] = contract["market"];
            hold["contract"] = contract["code"];
            hold["direction"] = m_random.chance(0.5) ? "B" : "S";
            hold["isOpen"] = 1;
            hold["insure"] = "投机";
            hold["openPrice"] = open;
            hold["settlementPrice"] = std::round(open * m_random.between(0.97, 1.03));
            hold["holdVolume"] = 1 + m_random.below(20);
            hold["priAccount"] = master;
            hold["openDate"] = day;
            hold["openTime"] = clock(9 * 3600 + m_random.below(6 * 3600));
            hold["dealId"] = static_cast<Json::LargestInt>(m_dealId - m_random.below(50));
            hold["combinationNum"] = "";
            hold["holdId"] = ++m_holdRows;
            keep("reportHolds", hold);
        }
    }

    void fundRow(const Json::Value& sub, const std::string& day, const std::string& currency, double before,
                 double rights, const DayTotals& totals, double inferior, double priority)
    {
        const double margin = cents(rights * m_random.between(0.1, 0.6));
        Json::Value row(Json::objectValue);
        row["account"] = sub["account"];
        row["currency"] = currency;
        row["tradeDate"] = day;
        row["rights"] = rights;
        row["inferiorFunds"] = inferior;
        row["priorityFunds"] = priority;
        row["beforeDayRights"] = before;
        row["allocatableFunds"] = cents(rights - margin);
        row["marginFunds"] = margin;
        row["baseFees"] = cents(totals.fees * 0.8);
        row["additionalFees"] = cents(totals.fees * 0.2);
        row["totalFees"] = cents(totals.fees);
        row["holdFloatEarn"] = totals.floatEarn;
        row["holdMarkerEarn"] = cents(totals.floatEarn * 0.9);
        row["closeFloatEarn"] = totals.closeEarn;
        row["closeMarkerEarn"] = cents(totals.closeEarn * 1.05);
        row["cashIn"] = totals.cashIn;
        row["cashOut"] = totals.cashOut;
        row["riskPer"] = rights > 0 ? std::round(margin / rights * 10000) / 100 : 0.0;
        keep("reportFunds", row);
    }

    void makeSubAccount(const Json::Value& sub)
    {
        const std::string master = masterOf(sub);
        std::map<std::string, double> rights;  // by currency, as the day closes
        for (const auto& funds : sub["funds"])
            if (funds["initialInvestment"].asDouble() > 0)
                rights[funds["currency"].asString()] = funds["initialInvestment"].asDouble();
        const double inferior = sub["funds"][0]["inferiorFunds"].asDouble();
        const double priority = sub["funds"][0]["priorityFunds"].asDouble();
        for (size_t d = 0; d < m_days.size(); ++d) {
            const std::string& day = m_days[d];
            DayTotals totals;
            if (d == 0)
                for (const auto& entry : rights)
                    cashRow(sub, day, entry.first, entry.second, "初始入金", totals);
            else if (m_random.chance(0.5))
                cashRow(sub, day, "BASE", cents(std::round(m_random.between(-5, 10)) * 10000), "出入金", totals);
            tradeDay(sub, day, master, totals);
            holdRows(sub, day, master);
            for (auto& entry : rights) {
                const bool base = entry.first == "BASE";
                const double before = d == 0 ? 0.0 : entry.second;
                const double moved = base ? totals.cashIn - totals.cashOut : 0.0;
                entry.second = cents(std::max(0.0, entry.second * (1 + m_random.between(-0.015, 0.016)) + moved));
                fundRow(sub, day, entry.first, before, entry.second, base ? totals : DayTotals(),
                        base ? inferior : 0.0, base ? priority : 0.0);
            }
        }
    }

    void makeNetWorth(const Json::Value& account)
    {
        const double investment = std::max(account["initialInvestment"].asDouble(), 1000000.0);
        double value = investment;
        for (const std::string& day : m_days) {
            value = cents(value * (1 + m_random.between(-0.012, 0.014)));
            Json::Value row(Json::objectValue);
            row["account"] = account["account"];
            row["tradeDate"] = day;
            row["accountRights"] = value;
            row["assetValue"] = cents(value * 1.002);
            row["netShare"] = std::round(value / investment * 10000) / 10000;
            row["initialInvestment"] = investment;
            row["manageFee"] = cents(value * account["manageFees"].asDouble() / 100 / 365);
            row["trusteeshipFee"] = cents(value * account["escrowFees"].asDouble() / 100 / 365);
            row["canUseFee"] = cents(value * m_random.between(0.3, 0.8));
            row["id"] = ++m_worthRows;
            row["priId"] = account["id"];
            keep("reportWorth", row);
        }
    }

    const Json::Value& m_source;
    std::map<std::string, ReportRows>& m_out;
    const Json::Value& m_seed;
    SeededRandom m_random;
    std::vector<std::string> m_days;
    std::vector<const Json::Value*> m_contracts;
    long long m_orderId = 0;
    long long m_dealId = 0;
    size_t m_cashRows = 0;
    int m_holdRows = 0;
    int m_worthRows = 0;
};

}  // namespace

void makeReportTables(DemoData& data, const std::vector<const char*>& names)
{
    std::map<std::string, ReportRows>& reports = data.reports();
    std::map<std::string, ReportRows> made;
    for (const char* name : names)
        if (!reports.count(name))
            made[name];
    if (made.empty())
        return;
    Json::Value& source = data.reportSource();
    if (source.isNull())
        for (const char* section : {"seed", "contracts", "subAccounts", "accounts"})
            source[section] = data.section(section);
    ReportMaker(source, made).make();
    for (auto& table : made)
        reports[table.first] = std::move(table.second);
}

ReportRows& reportTable(DemoData& data, const char* name)
{
    makeReportTables(data, {name});
    return data.reports()[name];
}

}  // namespace testserver
