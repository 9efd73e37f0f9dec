#pragma once
// CDlg_Report_Bill: the settlement statement page. It asks the server for the statement of
// the client or group selected in the navigation tree (one day, one month or a date range,
// by trade or mark-to-market), shows it as text or CSV, saves it to a file, prints it and
// starts the batch export of daily statements.
#include <optional>

#include "pages/PageBase.h"
#include "reports/core/SettlementStatement.h"
#include "uicontrols.h"
#include "uigdi.h"

class CViewData;

class CDlg_Report_Bill : public CDlgCurPageNumber {
public:
    enum {
        IDD = 147,
        IDC_EDIT_CLIENT = 1007,
        IDC_COMBO_KIND = 1093,
        IDC_COMBO_MODE = 1094,
        IDC_COMBO_MONTH = 1095,
        IDC_DATE_FIRST = 1078,
        IDC_DATE_LAST = 1079,
        IDC_CHECK_CSV = 1001,
        IDC_BTN_QUERY = 1073,
        IDC_BTN_SAVE = 1074,
        IDC_BTN_PRINT = 1075,
        IDC_BTN_BATCH = 1076,
        IDC_RICHEDIT = 1008,
    };
    explicit CDlg_Report_Bill(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;
    void GotoPage(int) override {}
    // The page host frees the statement's answer while its section is not in front: a
    // statement still awaited is asked again when the page is shown.
    void OnShownInFront() override;

    void OnModeChange();
    void OnKindChange();
    void QueryStatement();
    void ShowStatement();
    void SaveStatement();
    void OnPrint();
    // Prints the text box; true when the document was printed.
    bool PrintStatement(const CString& documentName);
    void OnBatchExport();
    void EnableBatchExportButton(bool enable);
    // The end of a batch export (notification 89, lParam a BatchExportEnd): the button comes
    // back and the person learns whether every day was written or which part failed.
    void OnBatchExportEnd(LPARAM lParam);

    CRichEditCtrl& TextBox() { return m_text; }

private:
    int ReadClientNumber() const;
    void TakeStatement(LPARAM lParam);

    CViewData* m_pViewData = nullptr;
    std::optional<SettlementStatement> m_shownStatement;  // the statement of the page's own latest answer
    CRichEditCtrl m_text;
    CFont m_textFont;
};
