// The whole login road with the real gateway module against the loopback server: key
// exchange, login, the nine start-up queries, token refresh (also expired), logout; and the
// exact wire of codes 1, 2, 3 and 5 as the server recorded it.
#include <thread>

#include <gtest/gtest.h>

#include "ApiTestSupport.h"
#include "api/MacAddress.h"
#include "fixture.h"
#include "server_login.h"
#include "text/CodeConvert.h"

namespace {

using namespace std::chrono_literals;

const std::vector<WPARAM> kStartupOrder = {3, 4, 6, 73, 19, 39, 48, 57, 71};

class LoginRoad : public ::testing::Test {
protected:
    ~LoginRoad() override
    {
        for (int slot = 0; slot < WND_SLOT_COUNT; ++slot)
            view.Slot(static_cast<E_WindowSlot>(slot)).Unregister(&windows[slot]);
    }

    RecordingReceiver& Window(E_WindowSlot slot) { return windows[slot]; }
    void Register(E_WindowSlot slot) { view.Slot(slot).Register(&windows[slot]); }

    // Starts the gateway and exchanges the session key; true when the login dialog heard 0.
    bool ExchangeKey()
    {
        Register(WND_DLG_LOGIN);
        return ExchangeSessionKey(view, server, Window(WND_DLG_LOGIN));
    }

    bool Login(const std::string& account, const std::string& password)
    {
        return LogInAs(view, Window(WND_DLG_LOGIN), account, password);
    }

    void SendStartupQueries()
    {
        view.RequestQueryUserRights();
        view.RequestQueryEncryptKeys();
        view.RequestQueryGroups();
        view.RequestQueryReportGroups();
        view.RequestQueryAccountType();
        view.RequestQueryFeeTemplates();
        view.RequestQueryMarginTemplates();
        view.RequestQueryRateTemplates();
        view.RequestQueryVarietys();
    }

    // The start-up dialog's values by code, once all nine arrived.
    std::map<WPARAM, LPARAM> StartupResults()
    {
        EXPECT_TRUE(Window(WND_DLG_GET_DATA).WaitFor(9));
        EXPECT_EQ(Window(WND_DLG_GET_DATA).Ids(), kStartupOrder);
        std::map<WPARAM, LPARAM> values;
        for (CNotification& note : Window(WND_DLG_GET_DATA).Take())
            values[note.Id()] = note.LParam();
        return values;
    }

    testserver::Fixture server;
    CViewData view;
    RecordingReceiver windows[WND_SLOT_COUNT];
};

TEST_F(LoginRoad, FromKeyExchangeToLogout)
{
    ASSERT_TRUE(ExchangeKey());
    EXPECT_FALSE(view.GatewayToken().empty());
    ASSERT_TRUE(Login("admin", "123456"));

    Register(WND_DLG_GET_DATA);
    Register(WND_LEFT_VIEW);
    Register(WND_TOP_VIEW);
    SendStartupQueries();
    for (const auto& [code, value] : StartupResults())
        EXPECT_EQ(value, 0) << "start-up query " << code;
    {
        auto lock = view.LockCache();
        const SessionData& session = *view.m_pSession;
        EXPECT_EQ(session.m_loginAccount, "admin");
        EXPECT_FALSE(session.m_token.empty());
        EXPECT_FALSE(session.m_rights.empty());
        EXPECT_FALSE(session.m_menus.empty());
        EXPECT_FALSE(session.m_key1.empty());
        EXPECT_TRUE(session.m_groups.isArray() && session.m_groups.size() > 0);
        EXPECT_TRUE(session.m_reportGroups.isArray() && session.m_reportGroups.size() > 0);
        EXPECT_FALSE(view.m_accountTypes.empty());
        EXPECT_FALSE(view.m_feeTemplates.empty());
        EXPECT_FALSE(view.m_marginTemplates.empty());
        EXPECT_FALSE(view.m_rateTemplates.empty());
        EXPECT_FALSE(view.m_varieties.empty());
    }
    EXPECT_TRUE(view.HasRight(L"manager:list:query"));

    // A live token: the refresh posts nothing. An expired one: -9999 to the page host.
    const size_t before = server.requests().count();
    view.RequestRefreshToken();
    ASSERT_TRUE(server.requests().waitForCount(before + 1, 10s));
    server.expireLogins();
    view.RequestRefreshToken();
    ASSERT_TRUE(Window(WND_TOP_VIEW).WaitForId(REQ_USER_REFRESH_TOKEN));
    std::vector<CNotification> topNotes = Window(WND_TOP_VIEW).Take();
    size_t refreshes = 0;
    for (CNotification& note : topNotes)
        if (note.Id() == REQ_USER_REFRESH_TOKEN) {
            ++refreshes;
            EXPECT_EQ(note.LParam(), kTokenExpiredCode);
        }
    EXPECT_EQ(refreshes, 1u);

    view.RequestLogout();
    ASSERT_TRUE(server.requests().waitForCount(before + 3, 10s));
    EXPECT_EQ(server.requests().all().back().route, "/user/logout");
}

TEST_F(LoginRoad, WireOfTheSessionCodes)
{
    ASSERT_TRUE(ExchangeKey());
    ASSERT_TRUE(Login("admin", "123456"));
    view.RequestQueryUserRights();
    view.RequestRefreshToken();
    ASSERT_TRUE(server.requests().waitForCount(4, 10s));

    const std::vector<testserver::RecordedRequest> sent = server.requests().all();
    const std::wstring wideToken = view.GatewayToken();
    const std::string gatewayToken(wideToken.begin(), wideToken.end());
    std::string loginToken;
    {
        auto lock = view.LockCache();
        loginToken = view.m_pSession->m_token;
    }
    const testserver::RecordedRequest& saveKey = sent.at(0);
    EXPECT_EQ(saveKey.path, "/gateway/param/save_key");
    EXPECT_FALSE(saveKey.hasHeader("eToken"));
    EXPECT_EQ(saveKey.body.rfind("paramKey=", 0), 0u);
    EXPECT_EQ(saveKey.body.find('+'), std::string::npos);  // each "+" of the Base64 key is "%2B"
    EXPECT_TRUE(saveKey.error.empty()) << saveKey.error;

    const testserver::RecordedRequest& login = sent.at(1);
    EXPECT_EQ(login.path, "/manage/user/login");
    EXPECT_EQ(login.header("eToken"), gatewayToken);
    EXPECT_EQ(login.fieldNames(), (std::vector<std::string>{"loginAccount", "pwd", "macAddr"}));
    EXPECT_EQ(login.field("pwd"), CCodeFile::md5("123456"));
    EXPECT_EQ(login.field("macAddr"), FindLoginMacAddress());
    EXPECT_EQ(login.body.rfind("d=", 0), 0u);
    EXPECT_EQ(login.body.find('+'), std::string::npos);

    for (size_t i : {2u, 3u}) {
        EXPECT_EQ(sent.at(i).plainBody, "token=" + loginToken);
        EXPECT_EQ(sent.at(i).header("eToken"), gatewayToken);
        EXPECT_TRUE(sent.at(i).error.empty()) << sent.at(i).error;
    }
    EXPECT_EQ(sent.at(2).path, "/manage/user/query_user_rights");
    EXPECT_EQ(sent.at(3).path, "/manage/user/refresh_token");
}

// Text values reach the server as typed: "&", "=", "%", "+" and Chinese text included.
TEST_F(LoginRoad, TextValuesArriveIntact)
{
    ASSERT_TRUE(ExchangeKey());
    const std::wstring account = L"管理&员=1+2%3";
    std::string gbk;
    UnicodeToGbk32(account.c_str(), gbk);
    view.RequestLogin(gbk, "pwd&x=y");
    ASSERT_TRUE(server.requests().waitForCount(2, 10s));
    const testserver::RecordedRequest login = server.requests().all().at(1);
    EXPECT_EQ(login.fieldNames(), (std::vector<std::string>{"loginAccount", "pwd", "macAddr"}));
    EXPECT_EQ(login.field("loginAccount"), u8"管理&员=1+2%3");
    EXPECT_EQ(login.field("pwd"), "pwd&x=y");
}

TEST_F(LoginRoad, RefusedLoginReachesTheDialogAsText)
{
    ASSERT_TRUE(ExchangeKey());
    view.RequestLogin("admin", CCodeFile::md5("wrong"));
    ASSERT_TRUE(Window(WND_DLG_LOGIN).WaitForId(ID_NOTIFY_LOGIN));
    std::vector<CNotification> notes = Window(WND_DLG_LOGIN).Take();
    ASSERT_EQ(notes.size(), 1u);
    ASSERT_EQ(notes[0].Kind(), E_NotifyPayload::Text);
    EXPECT_EQ(std::string(notes[0].Text()), Gbk(L"账号或密码错误"));
}

// Broken answers in the middle of the start-up fetch: each is reported as a failure, the
// others as successes, and the worker goes on.
TEST_F(LoginRoad, HostileAnswersAtStartUp)
{
    using testserver::Fault;
    ASSERT_TRUE(ExchangeKey());
    ASSERT_TRUE(Login("admin", "123456"));
    server.faults().add(Fault::httpError(502).on("/user/query_groups").times(1));
    server.faults().add(Fault::wrongKey().on("/report/query_groups").times(1));
    server.faults().add(Fault::garbageJson().on("/fee/query_templates").times(1));
    server.faults().add(Fault::wrongType("code").on("/margin/query_templates").times(1));
    server.faults().add(Fault::wrongType("result.list").on("/risk/query_varietys").times(1));
    server.faults().add(Fault::cutConnection().on("/account/query_account_type").times(1));
    Register(WND_DLG_GET_DATA);
    Register(WND_LEFT_VIEW);
    SendStartupQueries();
    std::map<WPARAM, LPARAM> values = StartupResults();
    EXPECT_EQ(values[REQ_USER_QUERY_USER_RIGHTS], 0);
    EXPECT_EQ(values[REQ_SERVER_QUERY_ENCRYPT_KEYS], 0);
    EXPECT_EQ(values[REQ_RATE_QUERY_TEMPLATES], 0);
    EXPECT_EQ(values[REQ_RISK_QUERY_VARIETYS], 0);  // a list of the wrong type is an empty tree
    for (WPARAM code : {6, 73, 19, 39, 48})
        EXPECT_NE(values[code], 0) << "code " << code;
    auto lock = view.LockCache();
    EXPECT_TRUE(view.m_varieties.empty());
    EXPECT_TRUE(view.m_feeTemplates.empty());
}

// A second login press starts the loaded gateway again, with the address then chosen.
TEST_F(LoginRoad, SecondLoginPressRestartsTheSameGateway)
{
    view.StartClient(CString(L"http://127.0.0.1:9"));
    const CWardelHelper* first = view.m_pHelper.get();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(ExchangeKey());
    EXPECT_EQ(view.m_pHelper.get(), first);
}

// A second login press while requests wait in the gateway (the key exchange held by the
// server, two queries queued behind it): the restart drops them unanswered, and they are
// awaited no more; the new key exchange is answered as usual.
TEST_F(LoginRoad, ARestartAwaitsNoneOfTheRequestsItDropped)
{
    server.faults().add(testserver::Fault::delay(3000).on("/gateway/param/save_key").times(1));
    const std::string url = server.baseUrl();
    ASSERT_TRUE(view.StartClient(CString(std::wstring(url.begin(), url.end()).c_str())));
    view.SetSessionKey(CCodeFile::GenerateRandmd5());
    view.RequestSaveKey(CCodeFile::RSAEncrypt(view.SessionKey(), ""));
    view.RequestQueryGroups();
    view.RequestQueryGroups();
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (server.requests().count() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(server.requests().count(), 1u) << "the key exchange is under way";
    EXPECT_EQ(view.Requests().Awaited(REQ_GATEWAY_PARAM_SAVE_KEY), 1u);
    EXPECT_EQ(view.Requests().Awaited(REQ_USER_QUERY_GROUPS), 2u);

    ASSERT_TRUE(ExchangeKey());  // the second press
    EXPECT_EQ(view.Requests().Awaited(REQ_GATEWAY_PARAM_SAVE_KEY), 0u);
    EXPECT_EQ(view.Requests().Awaited(REQ_USER_QUERY_GROUPS), 0u);
    EXPECT_EQ(server.requests().forRoute("/user/query_groups").size(), 0u);
}

class UnloadableGatewayView : public CViewData {
protected:
    std::unique_ptr<CWardelHelper> CreateGatewayLoader() override
    {
        return std::make_unique<CWardelHelper>(L"NoSuchGateway.dll");
    }
};

// A gateway that does not load leaves no loader behind and keeps why, for the login dialog.
TEST(StartClient, LoadFailureLeavesNoLoaderAndKeepsWhy)
{
    UnloadableGatewayView view;
    EXPECT_FALSE(view.StartClient(CString(L"http://127.0.0.1:9")));
    EXPECT_EQ(view.m_pHelper, nullptr);
    const std::wstring expected = L"NoSuchGateway.dll 加载失败, 错误代码:" + std::to_wstring(ERROR_MOD_NOT_FOUND) + L"!";
    EXPECT_EQ(view.GatewayLoadError(), expected);
    EXPECT_FALSE(view.StartClient(CString(L"http://127.0.0.1:9")));  // the next press tries again
    EXPECT_EQ(view.GatewayLoadError(), expected);
}

}  // namespace
