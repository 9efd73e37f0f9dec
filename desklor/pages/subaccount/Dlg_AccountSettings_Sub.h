#pragma once
// CDlg_AccountSettings_Sub: the "子账号" tab of the account settings. It lists the
// sub-accounts of the group selected in the navigation tree, one server page at a time, and
// starts every operation on a sub-account from its context menu (and the top bar, through the
// page host): add, modify, delete, deposits and withdrawals. The dialogs collect the fields
// into the pending values (CSubAccountPending) and the page sends the request.
#include "SubAccountPending.h"
#include "pages/account/AccountListPage.h"

class CDlg_AccountSettings_Sub : public CAccountListPage, public CSubAccountPending {
public:
    enum {
        IDR_MENU = 32811,
        ID_ADD = 32812,
        ID_MODIFY = 32813,
        ID_DELETE = 32814,
        ID_CASH = 32815,
        ID_LOAD_RISK = 32816,
        ID_LOAD_MARGIN = 32817,
        ID_LOAD_FEE = 32818,
        ID_LOAD_RATE = 32819,
    };

    CDlg_AccountSettings_Sub();

    BOOL OnInitDialog() override;
    void GotoPage(int nPage) override;
    void OnContextMenu(CWnd* pWnd, CPoint point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    static const T_AccountCommand<CDlg_AccountSettings_Sub> kCommands[];

    void OnAdd(int);
    void OnModify(int id);
    void OnDelete(int id);
    void OnCash(int id);
    void OnLoadRisk(int id);
    void OnLoadMargin(int id);
    void OnLoadFee(int id);
    void OnLoadRate(int id);

    void FillList();
    void OnSubAccountDetail(LPARAM lParam);
    void OnSubAccountFunds(LPARAM lParam);
    void ShowCashChangeResult();
};
