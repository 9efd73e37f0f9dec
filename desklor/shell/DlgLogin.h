#pragma once
// CDlgLogin: the modal login dialog. It lists the servers of "./server_info.xml", remembers
// the last account (and on request the password) in "./config.xml", exchanges the session key
// with the chosen server, logs the administrator in and then runs the start-up fetch.
#include <string>
#include <vector>

#include "LoginFiles.h"
#include "NotifyTarget.h"
#include "uidialog.h"

class CViewData;

class CDlgLogin : public CDialog {
public:
    enum { IDD = 132 };
    enum {
        IDC_LIST_SERVER = 1000,
        IDC_CHECK_SAVE_PWD = 1001,
        IDC_EDIT_ACCOUNT = 1010,
        IDC_EDIT_PASSWORD = 1011,
    };

    explicit CDlgLogin(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // The login button: saves "./config.xml" and starts the key exchange; the dialog stays
    // open until the login and the start-up fetch have answered.
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The window is going: no answer is posted to it any more.
    void OnDestroy() override;

    void LoadServerList();
    void LoadUserConfig();
    void SaveUserConfig();

    // The key of the remembered password in "./config.xml".
    std::string m_strPwdKey;

private:
    void OnSaveKeyAnswer(LPARAM lParam);
    void OnLoginAnswer(LPARAM lParam);
    // Shows the service's message (a new[] GBK text) under "提示" and frees it.
    void ShowServiceText(LPARAM lParam);
    CString SelectedServerAddress() const;
    std::string ControlTextGbk(int id) const;

    CViewData* m_pViewData = nullptr;
    std::vector<ServerEntry> m_vecServers;
    CNotifyTarget m_notify{*this};
};
