#pragma once
// CDlg_AccountSettings_Main: the "主账号" tab of the account settings. It lists the master
// accounts of the group selected in the navigation tree, one server page at a time: on a
// level-2 group the group's own accounts with all their figures, on a level-3 group the
// accounts allocated to it. Its context menu (and the top bar, through the page host) starts
// every operation on a master account; the dialogs collect the fields into the pending values
// (CMainAccountPending) and the page sends the request.
#include <json/value.h>

#include "AccountListPage.h"
#include "MainAccountPending.h"

class CDlg_AccountSettings_Main : public CAccountListPage, public CMainAccountPending {
public:
    enum {
        IDR_MENU_LEVEL2 = 32786,
        ID_ADD = 32780,
        ID_MODIFY = 32781,
        ID_DELETE = 32782,
        ID_CASH = 32783,
        ID_LOAD_RISK = 32784,
        ID_LOAD_RATE = 32785,
        IDR_MENU_LEVEL3 = 32807,
        ID_ALLOCATE = 32808,
        ID_DELETE_ALLOCATION = 32809,
        ID_CASH_LEVEL3 = 32810,
    };

    CDlg_AccountSettings_Main();

    void GotoPage(int nPage) override;
    void OnContextMenu(CWnd* pWnd, CPoint point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
private:
    // Refills the list from `list` for the level the page host holds now.
    void FillList(Json::Value list);
    void OnAccountList();

    static const T_AccountCommand<CDlg_AccountSettings_Main> kCommands[];

    void OnAdd(int);
    void OnModify(int id);
    void OnDelete(int id);
    void OnCash(int id);
    void OnLoadRisk(int id);
    void OnLoadRate(int id);
    void OnAllocate(int);
    void OnDeleteAllocation(int id);
    // Deletes after the person confirmed "删除主账号<account>?".
    bool ConfirmDelete(int row);

    void OnAccountDetail(LPARAM lParam);
    void OnAccountFunds(LPARAM lParam);

    Json::Value m_shownRows;  // the rows of the list as the server sent them, row n at index n
};

// The pages of master accounts and sub-accounts for the page host.
void RegisterAccountPages();
