#pragma once

#include <json/value.h>

#include "operation_log.h"

namespace testserver {

// Fills the tables a data set leaves out from its "seed" description, deterministically, so
// the demo data set stays small on disk: the contract list (varieties times
// "seed"."contractMonths"), the rows of every fee and margin template that has none, the
// sub-accounts of every group with a sub-account range ("seed"."subAccountsPerGroup"), the
// per-currency funds of master and sub-accounts, and older operation-log entries
// ("seed"."operateLogs", appended to `log` unless the data set gives "operateLogs"). Tables the
// data set gives are kept as they are.
void completeDataSet(Json::Value& root, OperationLog& log);

// Sets the seed of a data set so that its report tables hold at least `deals` deals under the
// top group (and as many orders), and its operation log `deals` entries: the data of scale
// runs, made on the server instead of being read from a file of hundreds of megabytes.
void scaleSeed(Json::Value& root, long long deals);

}  // namespace testserver
