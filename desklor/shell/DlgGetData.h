#pragma once
// CDlgGetData: the small progress window that runs after the login. It sends the nine
// start-up queries at once and ends with IDOK when all nine have answered with success;
// after the first failure it shows which query failed and waits to be closed (the program
// then ends).
#include <memory>

#include "NotifyTarget.h"
#include "uicontrols.h"
#include "uidialog.h"

class CViewData;

class CDlgGetData : public CDialog {
public:
    enum { IDD = 134 };
    explicit CDlgGetData(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The window is going: no answer is posted to it any more.
    void OnDestroy() override;
    // Enter does nothing here: the default would end the dialog with IDOK before the nine
    // answers are in, and the console would run without rights, keys or trees.
    void OnOK() override;

    // The label's text (what the user reads last).
    CString GetProgressText() const;

    int m_nTotal = 0;
    int m_nDone = 0;
    bool m_bFailed = false;

private:
    void TakeAnswer(int code, LPARAM value);

    std::unique_ptr<CStatic> m_pLabel;
    CNotifyTarget m_notify{*this};
};
