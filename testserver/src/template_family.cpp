/*
 * Fills in the two family descriptions by position. Nearly all members are plain C strings, so two
 * swapped values would still compile and show up only as wrong paths or keys. The order of the
 * four rate keys matters, because rates are paired with them by index. Both objects have static
 * storage, so route handlers can hold references to them.
 */
#include "template_family.h"

#include "handler_support.h"

namespace testserver {

const TemplateFamily kFeeFamily {"/fee", "feeTemplates", "/fee/query_fees", "/fee/modify_fee", "/fee/load_fee",
                                 "feeCurrency",
                                 {"openAmountRate", "openVolumeRate", "closeAmountRate", "closeVolumeRate"},
                                 "feeTemplateId", "subaccount:list:fee", LogKind::kFee, "手续费"};

const TemplateFamily kMarginFamily {"/margin", "marginTemplates", "/margin/query_margins", "/margin/modify_margin",
                                    "/margin/load_margin", "marginCurrency",
                                    {"buyAmountRate", "buyVolumeRate", "sellAmountRate", "sellVolumeRate"},
                                    "marginTemplateId", "subaccount:list:margin", LogKind::kMargin, "保证金"};

}  // namespace testserver
