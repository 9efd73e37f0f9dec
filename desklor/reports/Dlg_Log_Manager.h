#pragma once
// CDlg_Log_Manager: the operation-log page. It searches the server's log of administrator
// operations by time range, administrator, keyword and category, one page at a time; paging
// keeps the filters of the last "查询".
#include <vector>

#include "api/Records.h"
#include "pages/PageBase.h"
#include "uicontrols.h"

class CViewData;

class CDlg_Log_Manager : public CDlgCurPageNumber {
public:
    enum {
        IDD = 339,
        IDC_DATE_START = 1032,
        IDC_TIME_START = 1085,
        IDC_DATE_END = 1033,
        IDC_TIME_END = 1087,
        IDC_EDIT_MANAGER = 1082,
        IDC_EDIT_KEYWORD = 1083,
        IDC_BTN_QUERY = 1078,
        IDC_LIST = 1079,
    };
    explicit CDlg_Log_Manager(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnSize(UINT type, int cx, int cy) override;
    void GotoPage(int nPage) override;
    void OnShownInFront() override;

    // 查询: reads the filters and asks for their first page.
    void StartQuery();

    CListCtrl& List() { return m_list; }
    // The filters of the last query.
    LogQuery m_query;

private:
    CString PickerDateTime(int dateId, int timeId) const;
    void SendQuery();
    void FillList(LPARAM lParam);
    void ShowEntries(const std::vector<OperateLogEntry>& entries);

    CViewData* m_pViewData = nullptr;
    CListCtrl m_list;
};
