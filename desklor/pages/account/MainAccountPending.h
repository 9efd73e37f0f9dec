#pragma once
// The values the master-account dialogs hand to the master accounts page just before they
// end with IDOK; the page builds its request from them right after.
#include "cstring.h"

struct CMainAccountPending {
    CString m_strAccount;
    CString m_strPwd;  // enciphered; empty when none was typed
    CString m_strInitialFunds;
    CString m_strInitialInvestment;
    CString m_strPriorityFunds;
    CString m_strManageFees;
    CString m_strEscrowFees;
    CString m_strQsid;
    int m_nAccountTypeId = 0;  // also the master account chosen for an allocation
    int m_nIsRemovalFee = 0;
    int m_nIsPreventAutoDeal = 0;
    int m_nDirection = 0;      // 0 deposit, 1 withdrawal
    CString m_strCurrency;
    CString m_strAllocatableFunds;

    void SetAccountFields(CString account, CString pwd, CString initialFunds, CString initialInvestment,
                          CString priorityFunds, CString manageFees, CString escrowFees, CString qsid,
                          int accountTypeId)
    {
        m_strAccount = account;
        m_strPwd = pwd;
        m_strInitialFunds = initialFunds;
        m_strInitialInvestment = initialInvestment;
        m_strPriorityFunds = priorityFunds;
        m_strManageFees = manageFees;
        m_strEscrowFees = escrowFees;
        m_strQsid = qsid;
        m_nAccountTypeId = accountTypeId;
    }
};
