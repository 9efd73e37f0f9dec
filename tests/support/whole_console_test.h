#pragma once
// The whole console headless against the loopback server and the real gateway module: the
// server list names the server, the start-up runs through the scripted login dialog and the
// start-up fetch, and the main frame with its views is the program's own. A test may prepare
// the server's data before the console starts (PrepareServerData), or give the server options
// of its own (a scaled data set) to the constructor.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "fixture.h"
#include "shell/DlgGetData.h"
#include "shell/DlgLogin.h"
#include "shell/LeftView.h"
#include "shell/MainFrame.h"
#include "shell_test_support.h"
#include "wardel/Wardel.h"

// How long a whole-console test waits for something the server's answers bring about (a
// sanitizer build on a loaded machine).
constexpr int kConsoleWait = 20000;

class WholeConsoleTest : public ::testing::Test {
protected:
    WholeConsoleTest() = default;
    explicit WholeConsoleTest(testserver::ServerOptions options) : m_server(std::move(options)) {}

    void SetUp() override
    {
        m_server.server().withData([&](testserver::DemoData& data) { PrepareServerData(data); });
        m_folder.WriteServerList({{"本地测试服务器", m_server.baseUrl()}});
        ui::test::InitTestApplication();
        m_app = std::make_unique<CDesklorApp>();
    }
    void TearDown() override
    {
        if (!m_app)
            return;  // skipped before the console started
        CViewData* viewData = TheViewData();
        m_app->ExitInstance();
        m_app.reset();
        if (viewData)
            viewData->RequestLogout();  // ends the gateway's worker of a session still open
        AwaitGatewayWorkersEnded();
    }

    // The session object lives as long as the process, so nothing joins the gateway's worker:
    // a worker still ending when the program ends (its last answer held back by the server)
    // would end after OpenSSL's exit handler has deleted its thread-local keys, leaving its
    // error state unfreed for the leak checker to report at random. The test waits, bounded,
    // until no worker is left.
    static void AwaitGatewayWorkersEnded()
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConsoleWait);
        while (AnyThreadNamed(auth::WORKER_THREAD_NAME) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    static bool AnyThreadNamed(const char* name)
    {
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
            std::ifstream comm(task.path() / "comm");
            std::string threadName;
            if (std::getline(comm, threadName) && threadName == name)
                return true;
        }
        return false;
    }

    virtual void PrepareServerData(testserver::DemoData&) {}

    // Runs the start-up; the login dialog logs in with account and password, the start-up
    // fetch runs by itself unless fetchAction says otherwise.
    BOOL Start(ShellModalScript& script, const wchar_t* account = L"admin", const wchar_t* password = L"123456",
               std::function<void(CDialog&)> fetchAction = nullptr)
    {
        script.ExpectDialog(CDlgLogin::IDD).Run([=](CDialog& dlg) {
            ui::test::TypeText(dlg, CDlgLogin::IDC_EDIT_ACCOUNT, account);
            ui::test::TypeText(dlg, CDlgLogin::IDC_EDIT_PASSWORD, password);
            ui::test::Click(dlg, IDOK);
        });
        auto& fetch = script.ExpectDialog(CDlgGetData::IDD);
        if (fetchAction)
            fetch.Run(fetchAction);
        return m_app->InitInstance();
    }

    CMainFrame& Frame() { return *static_cast<CMainFrame*>(m_app->m_pMainWnd); }
    CTreeCtrl& GroupTree() { return *Frame().GetNavigationView()->GetTree(0); }

    // The first node below `parent` in `tree`, depth first, that `matches`; null when none does.
    static HTREEITEM FindTreeNode(CTreeCtrl& tree, const std::function<bool(HTREEITEM)>& matches,
                                  HTREEITEM parent = TVI_ROOT)
    {
        for (HTREEITEM item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item)) {
            if (matches(item))
                return item;
            if (HTREEITEM found = FindTreeNode(tree, matches, item))
                return found;
        }
        return nullptr;
    }

    testserver::Fixture m_server;
    ConsoleFolder m_folder;
    std::unique_ptr<CDesklorApp> m_app;
};
