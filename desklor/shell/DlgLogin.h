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
    // open until the login and the start-up fetch have answered. One login at a time: while
    // an attempt is under way 登录 is disabled and a press does nothing.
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
    // Where the one login attempt stands. A second key exchange would replace the key that the
    // first one's login is sealed with, so 登录 is taken only in Idle; and each notification
    // is taken only in the step that awaits it, so nothing of an earlier attempt acts later,
    // nor tells a session that has logged in of a failure.
    enum class LoginStep { Idle, KeyExchange, Login, LoggedIn };

    void OnNetFailed();
    void OnSaveKeyAnswer(LPARAM lParam);
    void OnLoginAnswer(LPARAM lParam);
    void BeginAttempt();
    // Back to Idle with 登录 usable again, then `message` under "提示".
    void FailAttempt(const CString& message);
    CString SelectedServerAddress() const;
    std::string ControlTextGbk(int id) const;

    CViewData* m_pViewData = nullptr;
    std::vector<ServerEntry> m_vecServers;
    CNotifyTarget m_notify{*this};
    LoginStep m_step = LoginStep::Idle;
    bool m_bLoginHadFocus = false;  // when the attempt began; a failed attempt gives it back
};
