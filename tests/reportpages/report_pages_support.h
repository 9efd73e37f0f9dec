#pragma once
// Ground of the report window tests: the application object with its session object (the
// shell tests' ShellApp), logged in to the loopback server through the real gateway module
// as the demo administrator, and helpers to read what the server received.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell_test_support.h"
#include "codec/CodeFile.h"
#include "fixture.h"
#include "uitestgtest.h"

using ui::test::GTestModalScript;

// The small data set of the server's tests: five trade days, 2026-11-02 to 2026-11-06, of
// which 2026-11-05 has no statement (the batch export's failing day).
inline std::string SmallServerData()
{
    return std::string(DESKLOR_SOURCE_DIR) + "/tests/testserver/data/small.json";
}

// A window that keeps the request codes it is told of and frees their payloads.
class HearingWnd : public CWnd {
public:
    HearingWnd() { CreateEx(0, nullptr, L"hearing", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        heard.push_back({wParam, lParam});
        if (wParam < 1000)
            DiscardNotification(wParam, lParam);
        return TRUE;
    }
    bool Heard(WPARAM id) const
    {
        for (const auto& entry : heard)
            if (entry.first == id)
                return true;
        return false;
    }
    std::vector<std::pair<WPARAM, LPARAM>> heard;
};

// The console logged in; the navigation view's slot is taken by a listener, so the rights
// answer is stored. Logs out when it goes (the gateway worker's signal to end).
class LoggedInConsole {
public:
    explicit LoggedInConsole(const std::string& dataPath = SmallServerData()) : server(dataPath) {}
    explicit LoggedInConsole(testserver::ServerOptions options) : server(std::move(options)) {}
    ~LoggedInConsole()
    {
        view().RequestLogout();
        m_leftTarget.Leave();
    }

    CViewData& view() { return shell.viewData(); }

    // Key exchange, login and the rights query; true when all three answered with success.
    bool LogIn(const char* account = "admin", const char* password = "123456")
    {
        const std::string url = server.baseUrl();
        view().StartClient(CString(std::wstring(url.begin(), url.end())));
        HearingWnd login;
        CNotifyTarget loginTarget(login);
        loginTarget.Join(view().m_pDlgLogin);
        view().SetSessionKey(CCodeFile::GenerateRandmd5());
        view().RequestSaveKey(CCodeFile::RSAEncrypt(view().SessionKey(), ""));
        if (!AwaitZero(login, ID_NOTIFY_SAVE_KEY))
            return false;
        view().RequestLogin(account, CCodeFile::md5(password));
        if (!AwaitZero(login, ID_NOTIFY_LOGIN))
            return false;
        loginTarget.Leave();
        m_leftTarget.Join(view().m_pLeftView);
        view().RequestQueryUserRights();
        return AwaitZero(m_left, REQ_USER_QUERY_USER_RIGHTS);
    }

    // The requests of a route the server received so far.
    std::vector<testserver::RecordedRequest> Sent(const std::string& route) { return server.requests().forRoute(route); }

    testserver::Fixture server;
    ShellApp shell;

private:
    static bool AwaitZero(HearingWnd& wnd, WPARAM id)
    {
        if (!ui::test::PumpUntil([&] { return wnd.Heard(id); }, 15000))
            return false;
        for (const auto& entry : wnd.heard)
            if (entry.first == id)
                return entry.second == 0;
        return false;
    }

    HearingWnd m_left;
    CNotifyTarget m_leftTarget{m_left};
};

inline std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string TestOutputFolder()
{
    const char* folder = std::getenv("DESKLOR_TEST_OUTPUT");
    return folder ? folder : "test-output";
}
