#pragma once
// CDlg_Report_Export_Bill: the modal dialog that starts the batch export of daily
// statements. It collects the date range, the target folder, the statement kind and the
// file format, stores them with the statement page's node and client number in the session
// object and asks the server for the trade days of the range; the session object then
// writes one file per trade day and reports the end with notification 89.
#include "uidialog.h"

// The export settings, in the order the session object keeps them.
struct ExportSettings {
    CString folder;
    int kind = 0;       // 0 mark-to-market, 1 by trade
    int csv = 0;        // 1: CSV files, 0: text files
    int nodeId = 0;
    int nodeType = 0;
    int clientNumber = 0;
};

class CDlg_Report_Export_Bill : public CDialog {
public:
    enum {
        IDD = 349,
        IDC_DATE_FIRST = 1103,
        IDC_DATE_LAST = 1104,
        IDC_EDIT_FOLDER = 1102,
        IDC_BTN_BROWSE = 1105,
        IDC_COMBO_KIND = 1093,
        IDC_CHECK_CSV = 1101,
    };
    CDlg_Report_Export_Bill(int nodeId, int nodeType, int clientNumber, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnBrowseFolder();

    ExportSettings m_settings;
};
