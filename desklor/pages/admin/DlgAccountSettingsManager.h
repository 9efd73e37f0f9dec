#pragma once
// CDlg_AccountSettings_Manager: the "管理员" page of the account settings. It lists the
// administrators of the group selected in the navigation tree, one server page at a time,
// and adds, modifies and deletes them through CDlgAccountettingsManagement_Add. The page
// host forwards the answers 7 (whatever the outcome: a failure leaves the list empty) and 16
// (whatever the outcome: the page says why a failed one failed) and turns the top bar's add,
// modify and delete into the commands 32776-32778; it reloads the page after 15, 17 and 18.
// While the page waits for its rows, the list says "正在加载…"; while it waits for either
// answer, the cursor over it is busy.
#include "pages/PageBase.h"
#include "pages/admin/DlgAccountettingsManagementAdd.h"

#include <json/value.h>

class CViewData;

class CDlg_AccountSettings_Manager : public CDlgCurPageNumber, public T_AdministratorFields {
public:
    enum { ID_MENU = 32779, ID_ADD = 32776, ID_MODIFY = 32777, ID_DELETE = 32778 };

    explicit CDlg_AccountSettings_Manager(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnContextMenu(CWnd* pWnd, CPoint point) override;
    void GotoPage(int nPage) override;

    // Shows the administrators `list`, one server page of `totalCount`.
    void FillList(const Json::Value& list, int totalCount);

    CListCtrl* m_pList = nullptr;  // owned by the base (CreatePageList)
    CViewData* m_pViewData = nullptr;

private:
    void OnAdd();
    void OnAskModify();
    void OnDelete();
    BOOL OnUserAnswer(WPARAM wParam, LPARAM lParam);
    void OnListAnswer();
    void OnDetailAnswer(LPARAM lParam);
    // Asks for administrator `userId` for "修改"; his dialog opens on the answer.
    void AskDetail(int userId);
    void RunModifyDialog(int userId, Json::Value detail);
    // The selected row, or -1 after telling the user to select one.
    int SelectedRowOrAsk();
    CString GroupName(int groupId) const;
};
