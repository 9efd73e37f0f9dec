#pragma once
// The login road of the end-to-end tests: the real gateway module against the loopback
// server. The login dialog's slot (WND_DLG_LOGIN) must be taken by `loginWindow`.
#include <chrono>
#include <string>

#include "ApiTestSupport.h"
#include "fixture.h"

// The value the login window was last told under `id` once it arrived: the integer, -2 for
// another payload, -1 when nothing came in time. The window's other notifications are dropped.
inline LPARAM LoginWindowValue(RecordingReceiver& loginWindow, WPARAM id)
{
    if (!loginWindow.WaitForId(id, std::chrono::seconds(20)))
        return -1;
    LPARAM value = -1;
    for (CNotification& note : loginWindow.Take())
        if (note.Id() == id)
            value = note.Kind() == E_NotifyPayload::Integer ? note.LParam() : -2;
    return value;
}

// Starts the gateway client on the server's address and exchanges a new session key; true
// when the login window heard 0.
inline bool ExchangeSessionKey(CViewData& view, const testserver::Fixture& server, RecordingReceiver& loginWindow)
{
    const std::string url = server.baseUrl();
    view.StartClient(CString(std::wstring(url.begin(), url.end()).c_str()));
    if (!view.m_pHelper)
        return false;
    view.SetSessionKey(CCodeFile::GenerateRandmd5());
    view.RequestSaveKey(CCodeFile::RSAEncrypt(view.SessionKey(), ""));
    return LoginWindowValue(loginWindow, ID_NOTIFY_SAVE_KEY) == 0;
}

// Logs in with the password's MD5; true when the login window heard 0.
inline bool LogInAs(CViewData& view, RecordingReceiver& loginWindow, const std::string& account,
                    const std::string& password)
{
    view.RequestLogin(account, CCodeFile::md5(password.c_str()));
    return LoginWindowValue(loginWindow, ID_NOTIFY_LOGIN) == 0;
}

// Key exchange and login as the demo administrator ("admin" / "123456").
inline bool LogInAsDemoAdministrator(CViewData& view, const testserver::Fixture& server,
                                     RecordingReceiver& loginWindow)
{
    return ExchangeSessionKey(view, server, loginWindow) && LogInAs(view, loginWindow, "admin", "123456");
}
