#pragma once
// The values the sub-account dialogs hand to the sub-accounts page just before they end with
// IDOK; the page builds its request from them right after.
#include "cstring.h"

struct CSubAccountPending {
    CString m_strPwd;  // enciphered
    CString m_strName;
    CString m_strMacAddr;
    CString m_strRemark;  // the add/modify dialog's remark or the change of funds' remark
    int m_nAccount = 0;
    int m_nPriAccountId = 0;
    int m_nIsShowFees = 1;
    int m_nGroupId = -1;  // the group chosen in the modify dialog
    int m_nDirection = 1;  // 1 deposit, 2 withdrawal, 3 everything out in all currencies
    int m_nIsHistoryTotalFunds = 1;
    CString m_strCurrency;
    CString m_strAllocatableFunds;
    CString m_strPriorityFunds;
    CString m_strInitialInvestment;
};
