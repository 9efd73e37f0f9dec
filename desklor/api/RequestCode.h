#pragma once
// The request codes of the back-office service. A code names one server operation, travels
// with the request through the gateway, comes back with its answer and is the command id
// (wParam) of the notification its parser posts to a window.

enum E_RequestCode {
    REQ_USER_LOGOUT = 0,
    REQ_USER_LOGIN = 1,
    REQ_USER_REFRESH_TOKEN = 2,
    REQ_USER_QUERY_USER_RIGHTS = 3,
    REQ_SERVER_QUERY_ENCRYPT_KEYS = 4,
    REQ_GATEWAY_PARAM_SAVE_KEY = 5,
    REQ_USER_QUERY_GROUPS = 6,
    REQ_USER_QUERY_USERS = 7,
    REQ_ACCOUNT_QUERY_ACCOUNTS = 8,
    REQ_SUBACCOUNT_QUERY_ACCOUNTS = 9,
    REQ_USER_ADD_GROUP = 10,
    REQ_USER_DEL_GROUP = 11,
    REQ_USER_MODIFY_GROUP = 12,
    REQ_USER_QUERY_GROUP_BY_ID = 13,
    REQ_USER_QUERY_RIGHTS = 14,
    REQ_USER_ADD_USER = 15,
    REQ_USER_QUERY_USER_BY_ID = 16,
    REQ_USER_MODIFY_USER = 17,
    REQ_USER_DEL_USER = 18,
    REQ_ACCOUNT_QUERY_ACCOUNT_TYPE = 19,
    REQ_ACCOUNT_ADD_ACCOUNT = 20,
    REQ_ACCOUNT_QUERY_ACCOUNT_BY_ID = 21,
    REQ_ACCOUNT_UPDATE_ACCOUNT = 22,
    REQ_ACCOUNT_MODIFY_ACCOUNT = 23,
    REQ_ACCOUNT_DEL_ACCOUNT = 24,
    REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS = 25,
    REQ_ACCOUNT_ALLOCATION_ACCOUNT = 26,
    REQ_ACCOUNT_DEL_ALLO_ACCOUNT = 27,
    REQ_ACCOUNT_QUERY_FUNDS = 28,
    REQ_ACCOUNT_CHANGE_FUNDS = 29,
    REQ_SUBACCOUNT_ADD_ACCOUNT = 30,
    REQ_SUBACCOUNT_QUERY_ACCOUNT_BY_ID = 31,
    REQ_SUBACCOUNT_MODIFY_ACCOUNT = 32,
    REQ_SUBACCOUNT_DEL_ACCOUNT = 33,
    REQ_SUBACCOUNT_QUERY_FUNDS = 34,
    REQ_SUBACCOUNT_CHANGE_FUNDS = 35,
    REQ_SUBACCOUNT_RESET_HIGHEST = 36,
    REQ_SUBACCOUNT_RESET_HIS_HIGHEST = 37,
    REQ_FEE_QUERY_TMPS = 38,
    REQ_FEE_QUERY_TEMPLATES = 39,
    REQ_FEE_ADD_TEMPLATE = 40,
    REQ_FEE_MODIFY_TEMPLATE = 41,
    REQ_FEE_DEL_TEMPLATE = 42,
    REQ_FEE_QUERY_FEES = 43,
    REQ_FEE_MODIFY_FEE = 44,
    REQ_FEE_LOAD_FEE = 45,
    REQ_FEE_UPLOAD_TMPS = 46,
    REQ_MARGIN_QUERY_TMPS = 47,
    REQ_MARGIN_QUERY_TEMPLATES = 48,
    REQ_MARGIN_ADD_TEMPLATE = 49,
    REQ_MARGIN_MODIFY_TEMPLATE = 50,
    REQ_MARGIN_DEL_TEMPLATE = 51,
    REQ_MARGIN_QUERY_MARGINS = 52,
    REQ_MARGIN_MODIFY_MARGIN = 53,
    REQ_MARGIN_LOAD_MARGIN = 54,
    REQ_MARGIN_UPLOAD_TMPS = 55,
    REQ_RATE_QUERY_TMPS = 56,
    REQ_RATE_QUERY_TEMPLATES = 57,
    REQ_RATE_QUERY_RATE_BY_ID = 58,
    REQ_RATE_ADD_RATE = 59,
    REQ_RATE_MODIFY_RATE = 60,
    REQ_RATE_DEL_RATE = 61,
    REQ_RATE_LOAD_RATE = 62,
    REQ_QUERY_CURRENCIES = 63,
    REQ_RISK_QUERY_LIST = 64,
    REQ_RISK_ADD_RISK = 65,
    REQ_RISK_QUERY_RISK_BY_ID = 66,
    REQ_RISK_MODIFY_RISK = 67,
    REQ_RISK_DEL_RISK = 68,
    REQ_RISK_LOAD_RISKS = 69,
    REQ_RISK_UNLOAD_RISKS = 70,
    REQ_RISK_QUERY_VARIETYS = 71,
    REQ_RISK_QUERY_LOADED_RISKS = 72,
    REQ_REPORT_QUERY_GROUPS = 73,
    REQ_REPORT_QUERY_FUNDS = 74,
    REQ_REPORT_QUERY_CHANGE_CASHS = 75,
    REQ_REPORT_QUERY_DEALS = 76,
    REQ_REPORT_QUERY_ORDERS = 77,
    REQ_REPORT_QUERY_NET_WORTH = 78,
    REQ_REPORT_QUERY_HOLDS = 79,
    REQ_REPORT_QUERY_FUNDS_EXPORT = 80,
    REQ_REPORT_QUERY_CHANGE_CASHS_EXPORT = 81,
    REQ_REPORT_QUERY_DEALS_EXPORT = 82,
    REQ_REPORT_QUERY_ORDERS_EXPORT = 83,
    REQ_REPORT_QUERY_NET_WORTH_EXPORT = 84,
    REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS_TYPE1 = 85,
    REQ_REPORT_MODIFY_HOLD = 86,
    REQ_REPORT_QUERY_FINAL_DATA = 87,
    REQ_REPORT_QUERY_TRADE_DAYS = 88,
    REQ_REPORT_QUERY_FINAL_DATA_EXPORT = 89,
    REQ_LOG_QUERY_OPERATE_LOGS = 90,
    REQ_LOG_QUERY_CURRENT_LOGS = 91,
    REQ_CODE_COUNT = 92
};

// The id a request travels under through the gateway: its code, plus, for a request sent by
// CViewData::Send, a multiple of kRequestCodeSpan numbering that one request, so its answer is
// matched to exactly the request it answers, whatever was answered before it or not at all.
constexpr int kRequestCodeSpan = 128;
static_assert(REQ_CODE_COUNT <= kRequestCodeSpan, "a request code must fit below the request number");
constexpr int RequestCodeOf(int requestId)
{
    return requestId >= 0 ? requestId % kRequestCodeSpan : requestId;
}

// Command ids of the login dialog's notifications, used instead of the request code.
constexpr int ID_NOTIFY_LOGIN = 1124;       // answer of code 1
constexpr int ID_NOTIFY_NET_FAILED = 1125;  // code 1 or 5 failed on the way
constexpr int ID_NOTIFY_SAVE_KEY = 1126;    // answer of code 5

// The refresh-token answer that ends the session.
constexpr int kTokenExpiredCode = -9999;
