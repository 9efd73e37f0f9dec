#pragma once
// CDlg_Report_Export: the modal dialog of a report's CSV export. The person picks the date
// range and the file; on OK the dialog keeps the path and the two dates ("%Y/%m/%d") for
// the page, after asking before it lets an existing file be overwritten.
#include "uidialog.h"

class CDlg_Report_Export : public CDialog {
public:
    enum { IDD = 343, IDC_DATE_START = 1078, IDC_DATE_END = 1079, IDC_EDIT_PATH = 1007, IDC_BTN_BROWSE = 1073 };
    explicit CDlg_Report_Export(CWnd* parent = nullptr);

    void OnOK() override;

    CString m_strPath;
    CString m_strStartDate;
    CString m_strEndDate;

private:
    void OnBrowse();
};
