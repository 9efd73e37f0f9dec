/*
 * Holds one constant row per request code and answers lookups by using the code itself as an array
 * index. FindRequestRow hands out a row and RequestPath takes the path from it, while CParserTable
 * keeps two parallel arrays, parsers and one-pass readers, which the two Add methods fill and the
 * two Find methods read. Rows must stand in code order with none left out, since no lookup
 * compares a row's code field with the index. The parser table has no lock, so registration has to
 * finish before another thread looks anything up.
 */
#include "RequestTable.h"

namespace {

// code, name, path, lParam kind, delivery, receivers, integer copy to CDlgGetData, code 91 after
const T_RequestRow kRequestTable[REQ_CODE_COUNT] = {
    {REQ_USER_LOGOUT, "REQ_USER_LOGOUT", L"/user/logout", E_NotifyKind::None, E_Delivery::Each, {WND_NONE, WND_NONE, WND_NONE}, false, false},
    {REQ_USER_LOGIN, "REQ_USER_LOGIN", L"/user/login", E_NotifyKind::Text, E_Delivery::Each, {WND_DLG_LOGIN, WND_NONE, WND_NONE}, false, false},
    {REQ_USER_REFRESH_TOKEN, "REQ_USER_REFRESH_TOKEN", L"/user/refresh_token", E_NotifyKind::Expired, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_USER_QUERY_USER_RIGHTS, "REQ_USER_QUERY_USER_RIGHTS", L"/user/query_user_rights", E_NotifyKind::Integer, E_Delivery::Each, {WND_DLG_GET_DATA, WND_LEFT_VIEW, WND_TOP_VIEW}, false, false},
    {REQ_SERVER_QUERY_ENCRYPT_KEYS, "REQ_SERVER_QUERY_ENCRYPT_KEYS", L"/server/query_encrypt_keys", E_NotifyKind::Integer, E_Delivery::Each, {WND_DLG_GET_DATA, WND_NONE, WND_NONE}, false, false},
    {REQ_GATEWAY_PARAM_SAVE_KEY, "REQ_GATEWAY_PARAM_SAVE_KEY", L"/gateway/param/save_key", E_NotifyKind::Text, E_Delivery::Each, {WND_DLG_LOGIN, WND_NONE, WND_NONE}, false, false},
    {REQ_USER_QUERY_GROUPS, "REQ_USER_QUERY_GROUPS", L"/user/query_groups", E_NotifyKind::Integer, E_Delivery::Each, {WND_LEFT_VIEW, WND_DLG_GET_DATA, WND_NONE}, false, false},
    {REQ_USER_QUERY_USERS, "REQ_USER_QUERY_USERS", L"/user/query_users", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_ACCOUNT_QUERY_ACCOUNTS, "REQ_ACCOUNT_QUERY_ACCOUNTS", L"/account/query_accounts", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_SUBACCOUNT_QUERY_ACCOUNTS, "REQ_SUBACCOUNT_QUERY_ACCOUNTS", L"/subaccount/query_accounts", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_USER_ADD_GROUP, "REQ_USER_ADD_GROUP", L"/user/add_group", E_NotifyKind::Result, E_Delivery::Each, {WND_LEFT_VIEW, WND_NONE, WND_NONE}, false, true},
    {REQ_USER_DEL_GROUP, "REQ_USER_DEL_GROUP", L"/user/del_group", E_NotifyKind::Result, E_Delivery::Each, {WND_LEFT_VIEW, WND_NONE, WND_NONE}, false, true},
    {REQ_USER_MODIFY_GROUP, "REQ_USER_MODIFY_GROUP", L"/user/modify_group", E_NotifyKind::Result, E_Delivery::Each, {WND_LEFT_VIEW, WND_NONE, WND_NONE}, false, true},
    {REQ_USER_QUERY_GROUP_BY_ID, "REQ_USER_QUERY_GROUP_BY_ID", L"/user/query_group_by_id", E_NotifyKind::Result, E_Delivery::Each, {WND_LEFT_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_USER_QUERY_RIGHTS, "REQ_USER_QUERY_RIGHTS", L"/user/query_rights", E_NotifyKind::Result, E_Delivery::Each, {WND_DLG_MANAGER_ADD, WND_NONE, WND_NONE}, false, false},
    {REQ_USER_ADD_USER, "REQ_USER_ADD_USER", L"/user/add_user", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, true},
    {REQ_USER_QUERY_USER_BY_ID, "REQ_USER_QUERY_USER_BY_ID", L"/user/query_user_by_id", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_USER_MODIFY_USER, "REQ_USER_MODIFY_USER", L"/user/modify_user", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, true},
    {REQ_USER_DEL_USER, "REQ_USER_DEL_USER", L"/user/del_user", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, true},
    {REQ_ACCOUNT_QUERY_ACCOUNT_TYPE, "REQ_ACCOUNT_QUERY_ACCOUNT_TYPE", L"/account/query_account_type", E_NotifyKind::Integer, E_Delivery::Each, {WND_DLG_GET_DATA, WND_NONE, WND_NONE}, false, false},
    {REQ_ACCOUNT_ADD_ACCOUNT, "REQ_ACCOUNT_ADD_ACCOUNT", L"/account/add_account", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, true},
    {REQ_ACCOUNT_QUERY_ACCOUNT_BY_ID, "REQ_ACCOUNT_QUERY_ACCOUNT_BY_ID", L"/account/query_account_by_id", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_ACCOUNT_UPDATE_ACCOUNT, "REQ_ACCOUNT_UPDATE_ACCOUNT", L"/account/update_account", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, true},
    {REQ_ACCOUNT_MODIFY_ACCOUNT, "REQ_ACCOUNT_MODIFY_ACCOUNT", L"/account/modify_account", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, true},
    {REQ_ACCOUNT_DEL_ACCOUNT, "REQ_ACCOUNT_DEL_ACCOUNT", L"/account/del_account", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, true},
    {REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS, "REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS", L"/account/query_allocatable_accounts", E_NotifyKind::Result, E_Delivery::Each, {WND_DLG_SUB_ACCOUNT_ADD, WND_NONE, WND_NONE}, false, false},
    {REQ_ACCOUNT_ALLOCATION_ACCOUNT, "REQ_ACCOUNT_ALLOCATION_ACCOUNT", L"/account/allocation_account", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, true},
    {REQ_ACCOUNT_DEL_ALLO_ACCOUNT, "REQ_ACCOUNT_DEL_ALLO_ACCOUNT", L"/account/del_allo_account", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, true},
    {REQ_ACCOUNT_QUERY_FUNDS, "REQ_ACCOUNT_QUERY_FUNDS", L"/account/query_funds", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_ACCOUNT_CHANGE_FUNDS, "REQ_ACCOUNT_CHANGE_FUNDS", L"/account/change_funds", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, true},
    {REQ_SUBACCOUNT_ADD_ACCOUNT, "REQ_SUBACCOUNT_ADD_ACCOUNT", L"/subaccount/add_account", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, true},
    {REQ_SUBACCOUNT_QUERY_ACCOUNT_BY_ID, "REQ_SUBACCOUNT_QUERY_ACCOUNT_BY_ID", L"/subaccount/query_account_by_id", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_SUBACCOUNT_MODIFY_ACCOUNT, "REQ_SUBACCOUNT_MODIFY_ACCOUNT", L"/subaccount/modify_account", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, true},
    {REQ_SUBACCOUNT_DEL_ACCOUNT, "REQ_SUBACCOUNT_DEL_ACCOUNT", L"/subaccount/del_account", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, true},
    {REQ_SUBACCOUNT_QUERY_FUNDS, "REQ_SUBACCOUNT_QUERY_FUNDS", L"/subaccount/query_funds", E_NotifyKind::Text, E_Delivery::FirstRegistered, {WND_DLG_CASH_SUCC, WND_TOP_VIEW, WND_NONE}, false, false},
    {REQ_SUBACCOUNT_CHANGE_FUNDS, "REQ_SUBACCOUNT_CHANGE_FUNDS", L"/subaccount/change_funds", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, true},
    {REQ_SUBACCOUNT_RESET_HIGHEST, "REQ_SUBACCOUNT_RESET_HIGHEST", L"/subaccount/reset_highest", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_SUBACCOUNT_RESET_HIS_HIGHEST, "REQ_SUBACCOUNT_RESET_HIS_HIGHEST", L"/subaccount/reset_his_highest", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_FEE_QUERY_TMPS, "REQ_FEE_QUERY_TMPS", L"/fee/query_tmps", E_NotifyKind::Result, E_Delivery::Each, {WND_LEFT_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_FEE_QUERY_TEMPLATES, "REQ_FEE_QUERY_TEMPLATES", L"/fee/query_templates", E_NotifyKind::Result, E_Delivery::Each, {WND_LEFT_VIEW, WND_NONE, WND_NONE}, true, false},
    {REQ_FEE_ADD_TEMPLATE, "REQ_FEE_ADD_TEMPLATE", L"/fee/add_template", E_NotifyKind::Result, E_Delivery::Each, {WND_LEFT_VIEW, WND_NONE, WND_NONE}, false, true},
    {REQ_FEE_MODIFY_TEMPLATE, "REQ_FEE_MODIFY_TEMPLATE", L"/fee/modify_template", E_NotifyKind::Result, E_Delivery::Each, {WND_LEFT_VIEW, WND_NONE, WND_NONE}, false, true},
    {REQ_FEE_DEL_TEMPLATE, "REQ_FEE_DEL_TEMPLATE", L"/fee/del_template", E_NotifyKind::Result, E_Delivery::Each, {WND_LEFT_VIEW, WND_NONE, WND_NONE}, false, true},
    {REQ_FEE_QUERY_FEES, "REQ_FEE_QUERY_FEES", L"/fee/query_fees", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_FEE_MODIFY_FEE, "REQ_FEE_MODIFY_FEE", L"/fee/modify_fee", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_FEE_LOAD_FEE, "REQ_FEE_LOAD_FEE", L"/fee/load_fee", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, true},
    {REQ_FEE_UPLOAD_TMPS, "REQ_FEE_UPLOAD_TMPS", L"/fee/upload_tmps", E_NotifyKind::Result, E_Delivery::Each, {WND_LEFT_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_MARGIN_QUERY_TMPS, "REQ_MARGIN_QUERY_TMPS", L"/margin/query_tmps", E_NotifyKind::Result, E_Delivery::Each, {WND_LEFT_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_MARGIN_QUERY_TEMPLATES, "REQ_MARGIN_QUERY_TEMPLATES", L"/margin/query_templates", E_NotifyKind::Result, E_Delivery::Each, {WND_LEFT_VIEW, WND_NONE, WND_NONE}, true, false},
    {REQ_MARGIN_ADD_TEMPLATE, "REQ_MARGIN_ADD_TEMPLATE", L"/margin/add_template", E_NotifyKind::Result, E_Delivery::Each, {WND_LEFT_VIEW, WND_NONE, WND_NONE}, false, true},
    {REQ_MARGIN_MODIFY_TEMPLATE, "REQ_MARGIN_MODIFY_TEMPLATE", L"/margin/modify_template", E_NotifyKind::Result, E_Delivery::Each, {WND_LEFT_VIEW, WND_NONE, WND_NONE}, false, true},
    {REQ_MARGIN_DEL_TEMPLATE, "REQ_MARGIN_DEL_TEMPLATE", L"/margin/del_template", E_NotifyKind::Result, E_Delivery::Each, {WND_LEFT_VIEW, WND_NONE, WND_NONE}, false, true},
    {REQ_MARGIN_QUERY_MARGINS, "REQ_MARGIN_QUERY_MARGINS", L"/margin/query_margins", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_MARGIN_MODIFY_MARGIN, "REQ_MARGIN_MODIFY_MARGIN", L"/margin/modify_margin", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_MARGIN_LOAD_MARGIN, "REQ_MARGIN_LOAD_MARGIN", L"/margin/load_margin", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, true},
    {REQ_MARGIN_UPLOAD_TMPS, "REQ_MARGIN_UPLOAD_TMPS", L"/margin/upload_tmps", E_NotifyKind::Result, E_Delivery::Each, {WND_LEFT_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_RATE_QUERY_TMPS, "REQ_RATE_QUERY_TMPS", L"/rate/query_tmps", E_NotifyKind::Result, E_Delivery::Each, {WND_LEFT_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_RATE_QUERY_TEMPLATES, "REQ_RATE_QUERY_TEMPLATES", L"/rate/query_templates", E_NotifyKind::Result, E_Delivery::Each, {WND_LEFT_VIEW, WND_NONE, WND_NONE}, true, false},
    {REQ_RATE_QUERY_RATE_BY_ID, "REQ_RATE_QUERY_RATE_BY_ID", L"/rate/query_rate_by_id", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_RATE_ADD_RATE, "REQ_RATE_ADD_RATE", L"/rate/add_rate", E_NotifyKind::Result, E_Delivery::Each, {WND_LEFT_VIEW, WND_NONE, WND_NONE}, false, true},
    {REQ_RATE_MODIFY_RATE, "REQ_RATE_MODIFY_RATE", L"/rate/modify_rate", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, true},
    {REQ_RATE_DEL_RATE, "REQ_RATE_DEL_RATE", L"/rate/del_rate", E_NotifyKind::Result, E_Delivery::Each, {WND_LEFT_VIEW, WND_NONE, WND_NONE}, false, true},
    {REQ_RATE_LOAD_RATE, "REQ_RATE_LOAD_RATE", L"/rate/load_rate", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, true},
    {REQ_QUERY_CURRENCIES, "REQ_QUERY_CURRENCIES", nullptr, E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_RISK_QUERY_LIST, "REQ_RISK_QUERY_LIST", L"/risk/query_list", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_RISK_ADD_RISK, "REQ_RISK_ADD_RISK", L"/risk/add_risk", E_NotifyKind::Result, E_Delivery::FirstRegistered, {WND_DLG_RISK_SET, WND_TOP_VIEW, WND_NONE}, false, true},
    {REQ_RISK_QUERY_RISK_BY_ID, "REQ_RISK_QUERY_RISK_BY_ID", L"/risk/query_risk_by_id", E_NotifyKind::Result, E_Delivery::Each, {WND_DLG_RISK_TEMPLETE, WND_NONE, WND_NONE}, false, false},
    {REQ_RISK_MODIFY_RISK, "REQ_RISK_MODIFY_RISK", L"/risk/modify_risk", E_NotifyKind::Result, E_Delivery::FirstRegistered, {WND_DLG_RISK_SET, WND_TOP_VIEW, WND_NONE}, false, true},
    {REQ_RISK_DEL_RISK, "REQ_RISK_DEL_RISK", L"/risk/del_risk", E_NotifyKind::Result, E_Delivery::FirstRegistered, {WND_DLG_RISK_SET, WND_TOP_VIEW, WND_NONE}, false, true},
    {REQ_RISK_LOAD_RISKS, "REQ_RISK_LOAD_RISKS", L"/risk/load_risks", E_NotifyKind::Result, E_Delivery::Each, {WND_DLG_RISK_SET, WND_NONE, WND_NONE}, false, true},
    {REQ_RISK_UNLOAD_RISKS, "REQ_RISK_UNLOAD_RISKS", L"/risk/unload_risks", E_NotifyKind::Result, E_Delivery::Each, {WND_DLG_RISK_SET, WND_NONE, WND_NONE}, false, true},
    {REQ_RISK_QUERY_VARIETYS, "REQ_RISK_QUERY_VARIETYS", L"/risk/query_varietys", E_NotifyKind::Result, E_Delivery::Each, {WND_LEFT_VIEW, WND_NONE, WND_NONE}, true, false},
    {REQ_RISK_QUERY_LOADED_RISKS, "REQ_RISK_QUERY_LOADED_RISKS", L"/risk/query_loaded_risks", E_NotifyKind::Result, E_Delivery::Each, {WND_DLG_RISK_SET, WND_NONE, WND_NONE}, false, false},
    {REQ_REPORT_QUERY_GROUPS, "REQ_REPORT_QUERY_GROUPS", L"/report/query_groups", E_NotifyKind::Integer, E_Delivery::Each, {WND_LEFT_VIEW, WND_DLG_GET_DATA, WND_NONE}, false, false},
    {REQ_REPORT_QUERY_FUNDS, "REQ_REPORT_QUERY_FUNDS", L"/report/query_funds", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_REPORT_QUERY_CHANGE_CASHS, "REQ_REPORT_QUERY_CHANGE_CASHS", L"/report/query_change_cashs", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_REPORT_QUERY_DEALS, "REQ_REPORT_QUERY_DEALS", L"/report/query_deals", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_REPORT_QUERY_ORDERS, "REQ_REPORT_QUERY_ORDERS", L"/report/query_orders", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_REPORT_QUERY_NET_WORTH, "REQ_REPORT_QUERY_NET_WORTH", L"/report/query_net_worth", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_REPORT_QUERY_HOLDS, "REQ_REPORT_QUERY_HOLDS", L"/report/query_holds", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_REPORT_QUERY_FUNDS_EXPORT, "REQ_REPORT_QUERY_FUNDS_EXPORT", L"/report/query_funds", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_REPORT_QUERY_CHANGE_CASHS_EXPORT, "REQ_REPORT_QUERY_CHANGE_CASHS_EXPORT", L"/report/query_change_cashs", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_REPORT_QUERY_DEALS_EXPORT, "REQ_REPORT_QUERY_DEALS_EXPORT", L"/report/query_deals", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_REPORT_QUERY_ORDERS_EXPORT, "REQ_REPORT_QUERY_ORDERS_EXPORT", L"/report/query_orders", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_REPORT_QUERY_NET_WORTH_EXPORT, "REQ_REPORT_QUERY_NET_WORTH_EXPORT", L"/report/query_net_worth", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS_TYPE1, "REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS_TYPE1", L"/account/query_allocatable_accounts", E_NotifyKind::Integer, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_REPORT_MODIFY_HOLD, "REQ_REPORT_MODIFY_HOLD", L"/report/modify_hold", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, true},
    {REQ_REPORT_QUERY_FINAL_DATA, "REQ_REPORT_QUERY_FINAL_DATA", L"/report/query_final_data", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_REPORT_QUERY_TRADE_DAYS, "REQ_REPORT_QUERY_TRADE_DAYS", L"/report/query_trade_days", E_NotifyKind::Batch, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_REPORT_QUERY_FINAL_DATA_EXPORT, "REQ_REPORT_QUERY_FINAL_DATA_EXPORT", L"/report/query_final_data", E_NotifyKind::Batch, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_LOG_QUERY_OPERATE_LOGS, "REQ_LOG_QUERY_OPERATE_LOGS", L"/log/query_operate_logs", E_NotifyKind::Result, E_Delivery::Each, {WND_TOP_VIEW, WND_NONE, WND_NONE}, false, false},
    {REQ_LOG_QUERY_CURRENT_LOGS, "REQ_LOG_QUERY_CURRENT_LOGS", L"/log/query_current_logs", E_NotifyKind::Result, E_Delivery::Each, {WND_BOTTOM_VIEW, WND_NONE, WND_NONE}, false, false},
};

}  // namespace

// Returns a pointer into the constant table, so the row lives as long as the program and is not
// the caller's to free. Because the parameter is a plain int, a code worked out from a request id
// can be passed before anyone knows that it names a real request; the null result is the answer to
// that question and has to be tested. The argument is the bare code, not the id: an id also
// carries kRequestCodeSpan times its number and would not lead to its row.
const T_RequestRow* FindRequestRow(int code)
{
    // REQ_CODE_COUNT is one past the last code, so 91 passes and 92 is refused. The parameter is
    // signed, so negative values need a test of their own; without it, -1 would give an address in
    // front of the table.
    if (code < 0 || code >= REQ_CODE_COUNT)
        return nullptr;
    // Position alone picks the row: code 6 reaches the seventh one, REQ_USER_QUERY_GROUPS. A row
    // inserted without a matching enum value would shift the later codes onto their neighbours'
    // paths and receivers. The array size is explicit, so a surplus row does not compile, but a
    // forgotten one does: the last element is then zero-filled, with a null path and receivers of
    // 0, which is WND_DLG_LOGIN and not WND_NONE. For the same reason a row has to spell out its
    // WND_NONE padding.
    return &kRequestTable[code];
}

// The result is never null, so a builder can use it as a string without a check, and it points to
// constant text that must not be freed. A path does not identify its code: REQ_REPORT_QUERY_FUNDS
// and REQ_REPORT_QUERY_FUNDS_EXPORT both give /report/query_funds, and both allocatable-account
// codes share a path too. Code that has to tell such requests apart must keep the code or the
// ticket, not the path.
const wchar_t* RequestPath(E_RequestCode code)
{
    // The enum type does not guarantee a valid value, since an int cast to E_RequestCode can hold
    // a number with no enumerator. The range test in FindRequestRow covers that case, so it is not
    // repeated here.
    const T_RequestRow* row = FindRequestRow(code);
    // The && binds tighter than the ?:, so the row is tested before its path is read. Two cases
    // end in the empty string: a code outside the table, and a row with a null path, which is
    // REQ_QUERY_CURRENCIES alone. The result does not say which of the two it was; a caller that
    // needs to know has to ask FindRequestRow. For REQ_USER_LOGIN both tests pass and the result
    // is /user/login.
    return row && row->path ? row->path : L"";
}

// Stores a pointer to a CViewData member function without binding an object, so whoever runs the
// parser supplies the CViewData. Nothing is reported back: a code that is out of range or already
// taken is dropped silently. If two families register the same code, the parser that stays is
// therefore the one whose registration function ran first, and changing the order of those calls
// would change which parser handles the answer.
void CParserTable::Add(E_RequestCode code, ParserFn parser)
{
    // The range tests come first because operator[] of std::array makes no check itself. The {} on
    // the member starts each slot as a null member pointer, and that null is what marks a code as
    // free. Say code 6 is given parser A and then parser B: the first call finds null and stores
    // A, the second finds A and leaves it. Registering a null parser changes nothing, so a later
    // call can still fill the slot.
    if (code >= 0 && code < REQ_CODE_COUNT && !m_parsers[code])
        m_parsers[code] = parser;
}

// Null covers two cases, a code outside the table and a code for which no parser was registered,
// and a caller has to test for it, because calling through a null member pointer is undefined
// behaviour. Code 0 is a regular example of the second case, as its row has the kind None. Unlike
// Add, this takes an int, so a code taken from a request id needs no cast.
ParserFn CParserTable::Find(int code) const
{
    // The same bounds as in FindRequestRow, so a code that has no row cannot have a parser either.
    if (code < 0 || code >= REQ_CODE_COUNT)
        return nullptr;
    // A slot that was never filled still holds its initial null, so an unregistered code needs no
    // branch of its own.
    return m_parsers[code];
}

// Fills the second array, which is independent of the parsers: a code may have both, and the two
// can be registered in either order. A code with a reader still needs its parser, because a reader
// may return false and leave the answer to it. The reader is an ordinary function pointer that
// gets the CViewData as an argument, so a free function fits here but a CViewData member function,
// as Add takes, does not.
void CParserTable::AddWholeList(E_RequestCode code, WholeListParserFn reader)
{
    // Whether the code is free is judged by the reader array alone, so a parser already registered
    // for it does not block the reader. As with Add, the first reader stays and a later one is
    // ignored.
    if (code >= 0 && code < REQ_CODE_COUNT && !m_wholeListReaders[code])
        m_wholeListReaders[code] = reader;
}

// Null is an ordinary result here and no sign of a failure: it means that the code has no one-pass
// reader and its answer goes straight to the parser from Find. A caller therefore needs both
// lookups, this one first and Find when there is no reader or the reader returned false.
WholeListParserFn CParserTable::FindWholeList(int code) const
{
    // Refusing an unknown code here gives the same null as a code without a reader, so the caller
    // moves on to Find, which refuses it as well.
    if (code < 0 || code >= REQ_CODE_COUNT)
        return nullptr;
    // Only the pointer is returned and nothing is run or marked as used, so the same reader serves
    // each later answer of the code.
    return m_wholeListReaders[code];
}
