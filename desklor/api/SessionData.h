#pragma once
// The login session record: who is logged in, the tokens and keys of the session and the
// answers kept as JSON values. Written by the parsers on the gateway's worker thread and read
// by the windows, both under CViewData::LockCache().
#include <string>
#include <vector>

#include <json/value.h>

#include "Records.h"
#include "WholeList.h"
#include "cstring.h"

struct SessionData {
    std::string m_loginAccount;
    std::string m_loginName;
    std::string m_token;            // sent as "token=" by every request but codes 1 and 5
    std::string m_key1;             // the password cipher's key text (code 4)
    std::string m_key2;             // the password cipher's initialisation-vector text
    std::vector<CString> m_rights;  // right keys of the administrator (code 3)
    std::vector<MenuItem> m_menus;  // menus of the administrator (code 3)
    Json::Value m_groups;           // group tree (code 6)
    Json::Value m_userList;         // administrators page (code 7)
    int m_userTotal = 0;
    Json::Value m_accountList;      // master accounts page (code 8)
    int m_accountTotal = 0;
    Json::Value m_subAccountList;   // sub-accounts page (code 9)
    int m_subAccountTotal = 0;
    Json::Value m_userRights;       // rights of one administrator (code 14)
    Json::Value m_userDetail;       // one administrator (code 16)
    Json::Value m_groupDetail;      // one group (code 13)
    Json::Value m_accountDetail;    // one master account (code 21)
    Json::Value m_allocatableAccounts;   // code 25, answer "type" 0
    Json::Value m_allocatableAccounts1;  // code 25, answer "type" 1
    Json::Value m_accountFunds;     // code 28
    Json::Value m_subAccountDetail; // code 31
    Json::Value m_subAccountFunds;  // code 34
    Json::Value m_reportGroups;     // code 73
    Json::Value m_reportFunds;      // code 74
    int m_reportFundsTotal = 0;
    Json::Value m_reportCashs;      // code 75
    int m_reportCashsTotal = 0;
    Json::Value m_reportDeals;      // code 76
    int m_reportDealsTotal = 0;
    Json::Value m_reportOrders;     // code 77
    int m_reportOrdersTotal = 0;
    Json::Value m_reportWorth;      // code 78
    int m_reportWorthTotal = 0;
    Json::Value m_reportHolds;      // code 79
    int m_reportHoldsTotal = 0;
    // The whole-list exports, kept as WholeList.h reads them (the answer's text, not a tree).
    wholelist::CListRows m_exportFunds;   // code 80
    wholelist::CListRows m_exportCashs;   // code 81
    wholelist::CListRows m_exportDeals;   // code 82
    wholelist::CListRows m_exportOrders;  // code 83
    wholelist::CListRows m_exportWorth;   // code 84
    Json::Value m_allocatableAccountsOfGroup;  // code 85
};
