/*
 * Does the money arithmetic of a sub-account on its JSON rows, one row per currency: it makes the
 * blank rows and books deposits and withdrawals on them in place. For a single currency,
 * applyFundsChange() checks the limits before move() touches the row, so a refusal leaves the
 * balances alone. Direction 3 instead sweeps all rows and reports back through the change.
 */
#include "subaccount_funds.h"

#include <cmath>

#include "handler_support.h"

namespace testserver {

// Key n fills amounts[n], so this order is fixed: what is sent as allocatableFunds is booked as
// inferior money.
const char* const kFundsChangeKeys[3] = {"allocatableFunds", "priorityFunds", "initialInvestment"};

Json::Value emptySubAccountFunds()
{
    Json::Value funds(Json::arrayValue);
    for (const char* currency : kCurrencies) {
        Json::Value row(Json::objectValue);
        row["currency"] = currency;
        for (const char* key : {"currentEquity", "allocatableFunds", "inferiorFunds", "priorityFunds", "initialInvestment"})
            row[key] = 0.0;
        funds.append(row);
    }
    return funds;
}

namespace {

double cents(double value)
{
    return std::round(value * 100) / 100;
}

void add(Json::Value& row, const char* key, double amount)
{
    row[key] = cents(row[key].asDouble() + amount);
}

// Moves `inferior` and `priority` money (negative: out) and the initial investment of one row.
void move(Json::Value& row, double inferior, double priority, double investment)
{
    // Inferior and priority money both count in equity and free funds, while the initial
    // investment is kept apart: 100 and 50 raise equity by 150.
    add(row, "currentEquity", inferior + priority);
    add(row, "allocatableFunds", inferior + priority);
    add(row, "inferiorFunds", inferior);
    add(row, "priorityFunds", priority);
    add(row, "initialInvestment", investment);
}

}  // namespace

bool applyFundsChange(Json::Value& sub, FundsChange& change, std::string& refusal)
{
    Json::Value& funds = sub["funds"];
    double moved = 0;
    if (change.direction == 3) {
        // Everything that can be withdrawn, in every currency: the free funds, priority first.
        for (auto& row : funds) {
            const double free = row["allocatableFunds"].asDouble();
            // With 300 free and 200 priority, 200 leaves as priority and 100 as inferior money.
            const double priority = std::min(free, row["priorityFunds"].asDouble());
            if (row["currency"] == "BASE") {
                change.amounts[0] = cents(free - priority);
                change.amounts[1] = cents(priority);
                change.amounts[2] = 0;
            }
            moved += free;
            move(row, -(free - priority), -priority, 0);
        }
        if (moved <= 0) {
            refusal = "没有可出金的资金";
            return false;
        }
    } else {
        Json::Value* row = nullptr;
        for (auto& candidate : funds)
            if (candidate["currency"] == change.currency)
                row = &candidate;
        const double money = change.amounts[0] + change.amounts[1];
        if (!row || (money <= 0 && change.amounts[2] <= 0)) {
            refusal = "请输入出入金金额";
            return false;
        }
        const double sign = change.direction == 1 ? 1.0 : -1.0;
        // Half a cent of tolerance keeps floating-point residue from refusing a withdrawal of the
        // full balance.
        if (sign < 0 && (money > (*row)["allocatableFunds"].asDouble() + 0.005
                         || change.amounts[1] > (*row)["priorityFunds"].asDouble() + 0.005
                         || change.amounts[2] > (*row)["initialInvestment"].asDouble() + 0.005)) {
            refusal = "出金金额超过可用资金";
            return false;
        }
        move(*row, sign * change.amounts[0], sign * change.amounts[1], sign * change.amounts[2]);
        moved = sign * money;
    }
    // `moved` is already signed for a single currency but positive for direction 3, hence the
    // negation there.
    if (change.countInHistory)
        sub["depositFunds"] = cents(sub["depositFunds"].asDouble() + (change.direction == 3 ? -moved : moved));
    return true;
}

}  // namespace testserver
