#pragma once

#include <string>

#include <json/value.h>

namespace testserver {

// The amount fields of a sub-account deposit or withdrawal, in body order.
extern const char* const kFundsChangeKeys[3];  // allocatableFunds, priorityFunds, initialInvestment

// One deposit or withdrawal as "/subaccount/change_funds" sends it.
struct FundsChange {
    int direction = 1;            // 1 deposit, 2 withdrawal, 3 withdraw everything in every currency
    std::string currency;         // one of the seven codes (ignored for 3)
    double amounts[3] = {0, 0, 0};  // inferior (allocatable) funds, priority funds, initial investment
    bool countInHistory = false;  // "IsHistoryTotalFunds": counts in the deposit total
    std::string remark;
};

// The seven currency rows of a new sub-account, all zero.
Json::Value emptySubAccountFunds();
// Applies the change to the sub-account's funds; false with the reason when the funds do not
// allow it (nothing to change, more than can be withdrawn). `change.amounts` become the
// amounts moved (for direction 3, what was withdrawn from the base currency).
bool applyFundsChange(Json::Value& sub, FundsChange& change, std::string& refusal);

}  // namespace testserver
