#pragma once

namespace testserver {

// The fee and margin template families differ only in these names; one description drives
// the routes of both (template_routes.cpp) and the rows made from the seed.
struct TemplateFamily {
    const char* prefix;        // "/fee": the paths of the template tree
    const char* section;       // "feeTemplates": the nested tree in the data set
    const char* rowsPath;      // "/fee/query_fees"
    const char* rowPath;       // "/fee/modify_fee"
    const char* loadPath;      // "/fee/load_fee"
    const char* currencyKey;   // "feeCurrency": answer key and body field
    const char* rateKeys[4];   // "openAmountRate", ... in body order
    const char* accountKey;    // "feeTemplateId": member of a sub-account
    const char* loadRight;     // "subaccount:list:fee"
    const char* logKind;       // LogKind::kFee
    const char* label;         // "手续费": operation-log texts
};

extern const TemplateFamily kFeeFamily;
extern const TemplateFamily kMarginFamily;

}  // namespace testserver
