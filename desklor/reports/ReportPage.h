#pragma once
// CReportPage: what the six report pages (account funds, cash changes, deals, orders, net
// worth, positions) share. Each is a paged list of one server report: the page sends its
// query with the current page, fills its list from the session object's cache when the
// answer arrives, follows the navigation tree's selection, and (all but the positions page)
// exports the whole report as a CSV file. A page differs only in its table row
// (ReportPageSpec), its query and its export request.
#include <atomic>
#include <memory>
#include <thread>

#include <json/value.h>

#include "ReportColumns.h"
#include "ReportHost.h"
#include "api/RequestCode.h"
#include "api/SessionData.h"
#include "log/ExportFile.h"
#include "pages/PageBase.h"
#include "uicontrols.h"

class CViewData;

struct ReportPageSpec {
    UINT templateId;
    const wchar_t* tabTitle;
    E_RequestCode listCode;
    int exportCode;                       // 0: the page has no export
    Json::Value SessionData::*list;       // the page's cached list
    int SessionData::*total;              // and its "totalSize"
    wholelist::CListRows SessionData::*exportList; // the cached export (null without export)
    const ReportColumns& (*columns)();
    const wchar_t* doneMessage;           // shown after the export file was written
    const char* itemDataKey;              // each row's item data (null: none)
};

// Dialog templates of the report pages (shared: the deals, orders and positions pages use
// one template).
enum {
    IDD_REPORT_FUNDS = 143,
    IDD_REPORT_CASHS = 144,
    IDD_REPORT_DAY = 145,
    IDD_REPORT_WORTH = 146,
};

class CReportPage : public CDlgCurPageNumber {
public:
    enum {
        IDC_LIST = 1000,
        IDC_DATE_START = 1078,
        IDC_DATE_END = 1079,
        IDC_EDIT_ACCOUNT = 1007,
        IDC_BTN_QUERY = 1073,
        IDC_BTN_SECOND = 1074,  // 导出, or 修改 on the positions page
        IDC_COMBO_FIRST = 1027,
        IDC_COMBO_SECOND = 1028,
    };

    CReportPage(const ReportPageSpec& spec, CWnd* parent);
    ~CReportPage() override;

    // Commands the export's writer posts to the page (wParam; lParam as told).
    enum {
        ID_EXPORT_PROGRESS = 0x7A10,  // lParam: lines written so far
        ID_EXPORT_WRITTEN = 0x7A11,   // lParam: 1 when the file was written whole
    };
    // An export of this many rows or more is written on a worker thread.
    static constexpr size_t kRowsWrittenInPlace = 20000;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnContextMenu(CWnd* pWnd, CPoint point) override;
    void OnDestroy() override;
    void GotoPage(int nPage) override;

    // Reads the query controls and sends the page's list query for m_nCurPage; the list
    // shows only the answer to the latest one. Until it comes the list is empty and says it
    // is loading, and the cursor over the page is busy. With no node of the tree selected
    // nothing is sent: the list is empty and says to choose one (NoNodeText).
    void SendQuery();
    // A page brought in front that last asked about another node than the one now selected
    // (the navigation tells only the page in front) asks about the selected one.
    void OnShownInFront() override;

    const ReportPageSpec& Spec() const { return m_spec; }
    CListCtrl& List() { return m_list; }

    // Export settings of the last export: the file and the range of the export dialog.
    CString m_strExportPath;
    CString m_strExportStartDate;
    CString m_strExportEndDate;

protected:
    // The shared parts of a query.
    struct QueryScope {
        int id = 0;
        int type = 0;
        int account = 0;
    };
    // The account box (0 when empty or not a number) and the selected tree node (0, 0 when
    // none is selected).
    QueryScope ReadScope() const;
    // The date of picker `id` as the report requests want it ("%Y/%m/%d").
    CString PickerDate(int id) const;

    // The second button: the CSV export (the positions page edits positions instead).
    virtual void OnSecondButton();
    // Sends the page's export request for the range of the export dialog; its ticket.
    virtual RequestTicket SendExport(const QueryScope& scope) = 0;
    // Sends the page's list query for m_nCurPage as its controls read.
    virtual RequestTicket QueryList() = 0;
    // A tree node was selected (lParam: its number, -1 for none).
    virtual void OnTreeSelect(LPARAM node);
    // Asks about `node`, the navigation's selection, as when the person selected it.
    virtual void AskAbout(const TreeSelection& node);
    // The page's own commands (net worth: the master-account list); false when not handled.
    virtual bool OnPageCommand(WPARAM, LPARAM) { return false; }

    CViewData* m_pViewData = nullptr;

private:
    void ExportToCsv();
    // Sends the export under way and awaits its answer; an export that could not be sent ends.
    void SendAwaitedExport();
    // One page of the report, copied out of the cache with the answer that filled it.
    struct ReportRows {
        Json::Value list;
        int total = 0;
    };
    void FillList(LPARAM lParam);
    void ShowRows(const ReportRows& rows);
    void WriteExport(LPARAM lParam);
    void InsertColumns();
    // An export is under way from the request until its file is written or refused: the
    // export button is disabled and shows the progress, and no second export starts.
    void BeginExport();
    void ShowExportProgress(size_t written);
    void EndExport();
    // Tells the administrator how the export ended (`failure`: why a file was not written), in a
    // box over `owner` (null: over no window).
    void ReportExportWritten(bool written, WriteFailure failure, HWND owner);
    void JoinExportWriter();
    // Gives up a writer still running (the page is closing): it stops at its next block and
    // leaves the file as it was; the administrator is told, since the page can no longer say so.
    void CancelExportWriter();

    // The export under way: the rows being written (for the closing message) and the writer,
    // which it tells to stop (cancel) and which tells it whether the file was written whole.
    struct WriterState {
        std::atomic<bool> cancel{false};
        std::atomic<bool> written{false};
        std::atomic<WriteFailure> failure{WriteFailure::None};  // why, when not written
    };
    bool m_exporting = false;
    QueryScope m_exportScope;  // the node and account of the export under way
    size_t m_exportRows = 0;
    int m_exportTotal = -1;
    std::thread m_exportWriter;
    std::shared_ptr<WriterState> m_writerState;

    const ReportPageSpec& m_spec;
    CListCtrl m_list;
    // The navigation node of the page's latest list query (type 0: none asked yet).
    QueryScope m_nodeAsked;
};
