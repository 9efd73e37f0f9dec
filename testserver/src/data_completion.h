#pragma once

#include <json/value.h>

namespace testserver {

// Fills the tables a data set leaves out from its "seed" description, deterministically, so
// the demo data set stays small on disk: the contract list (varieties times
// "seed"."contractMonths"), the rows of every fee and margin template that has none, the
// sub-accounts of every group with a sub-account range ("seed"."subAccountsPerGroup"), the
// per-currency funds of master and sub-accounts, and older operation-log entries
// ("seed"."operateLogs"). Tables the data set gives are kept as they are.
void completeDataSet(Json::Value& root);

}  // namespace testserver
