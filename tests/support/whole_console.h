#pragma once
// The whole console against the loopback server: the application object, not yet started, in
// a working folder of its own whose server list names the server. It ends with the test, and
// a session still open logs out (ending the gateway's worker).
#include <memory>

#include "fixture.h"
#include "shell_test_support.h"

class WholeConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder.WriteServerList({{"本地测试服务器", m_server.baseUrl()}});
        ui::test::InitTestApplication();
        m_app = std::make_unique<CDesklorApp>();
    }
    void TearDown() override
    {
        CViewData* viewData = TheViewData();
        m_app->ExitInstance();
        m_app.reset();
        if (viewData)
            viewData->RequestLogout();
    }

    testserver::Fixture m_server;
    ConsoleFolder m_folder;
    std::unique_ptr<CDesklorApp> m_app;
};
