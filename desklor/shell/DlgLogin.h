#pragma once
// CDlgLogin: the modal login dialog. It lists the servers of "./server_info.xml", remembers
// the last account (and on request the password) in "./config.xml", exchanges the session key
// with the chosen server, logs the administrator in and then runs the start-up fetch.
#include <string>
#include <vector>

#include "AwaitedAnswers.h"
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
    // The login button: saves "./config.xml", starts the gateway with the chosen server and
    // starts the key exchange under a new session key; the dialog stays open until the login
    // and the start-up fetch have answered. A press while an attempt is under way starts
    // again, on the server then chosen: the earlier attempt is abandoned and its answers act
    // nowhere.
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // While an attempt is under way no key can reach 取消 (Esc, Enter or Space on it): a key
    // pressed in impatience, where the focus happens to be, must not end the program. A click
    // on 取消 still does.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The window is going: no answer is posted to it any more.
    void OnDestroy() override;

    void LoadServerList();
    void LoadUserConfig();
    void SaveUserConfig();

    // The key of the remembered password in "./config.xml".
    std::string m_strPwdKey;

private:
    void OnNetFailed();
    void OnSaveKeyAnswer(LPARAM lParam);
    void OnLoginAnswer(LPARAM lParam);
    // Ends the attempt under way: whatever of it still answers acts nowhere.
    void AbandonAttempt();
    // AbandonAttempt, then `message` under "提示".
    void FailAttempt(const CString& message);
    // Whether `key` pressed in `target` would press 取消.
    bool KeyWouldCancel(UINT key, CWnd* target) const;
    CString SelectedServerAddress() const;
    std::string ControlTextGbk(int id) const;

    CViewData* m_pViewData = nullptr;
    std::vector<ServerEntry> m_vecServers;
    CNotifyTarget m_notify{*this};
    // The attempt under way: the key exchange, then the login, each taken by its own ticket,
    // so an abandoned attempt's answers act nowhere. The cursor over the dialog is busy meanwhile.
    CAwaitedAnswers m_attempt{*this};
};
