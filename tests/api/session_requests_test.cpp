// Codes 0-5: what the builders send and what the parsers store and post.
#include <gtest/gtest.h>

#include "ApiTestSupport.h"
#include "api/MacAddress.h"

namespace {

// Each test works on a RecordingViewData: what a builder sends lands in view.sent, and answers are
// handed in through Answer, OnResponse or Fail. GoogleTest constructs the fixture anew for each
// test, so a token or key stored by one test is not there in the next.
class SessionRequests : public ::testing::Test {
protected:
    SessionRequests() { view.SetSessionKey(CCodeFile::GenerateRandmd5()); }

    // Puts a token into the session without a login answer. The lock ends with this method, before
    // the caller runs a builder.
    void SetToken(const std::string& token)
    {
        auto lock = view.LockCache();
        view.m_pSession->m_token = token;
    }

    RecordingViewData view;
};

// The indexes into view.sent follow the order of the calls: 0 is the key exchange, 1 and 2 are the
// logins, 6 is the logout. A call added in the middle shifts all the checks after it.
TEST_F(SessionRequests, BuildersFormTheirBodies)
{
    // Must come before the builders: without a token the refresh is not sent, and the count would
    // be 6 instead of 7.
    SetToken("tok");
    view.RequestSaveKey("ab+/cd==");
    view.RequestLogin("", "e10adc3949ba59abbe56e057f20f883e");
    view.RequestLogin("a&b=c", "p");
    view.RequestQueryUserRights();
    view.RequestQueryEncryptKeys();
    view.RequestRefreshToken();
    view.RequestLogout();
    // The address depends on the machine that runs the test, so the expected bodies are built from
    // it and not written out.
    const std::string mac = FindLoginMacAddress();
    ASSERT_EQ(view.sent.size(), 7u);
    EXPECT_EQ(view.sent[0].body, "paramKey=ab+/cd==");  // escaped once, by the envelope
    EXPECT_EQ(view.sent[0].path, L"/gateway/param/save_key");
    EXPECT_EQ(view.sent[1].body, "loginAccount=&pwd=e10adc3949ba59abbe56e057f20f883e&macAddr=" + mac);
    // Unescaped, the account a&b=c would read as two fields, loginAccount=a and b=c.
    EXPECT_EQ(view.sent[2].body, "loginAccount=a%26b%3Dc&pwd=p&macAddr=" + mac);
    EXPECT_EQ(view.sent[3].body, "token=tok");
    EXPECT_EQ(view.sent[3].path, L"/user/query_user_rights");
    EXPECT_EQ(view.sent[4].path, L"/server/query_encrypt_keys");
    EXPECT_EQ(view.sent[5].code, REQ_USER_REFRESH_TOKEN);
    EXPECT_EQ(view.sent[6].code, REQ_USER_LOGOUT);
    EXPECT_EQ(view.sent[6].body, "token=tok");
}

TEST_F(SessionRequests, RefreshSendsNothingWithoutALoginToken)
{
    view.RequestRefreshToken();
    EXPECT_TRUE(view.sent.empty());
}

// Five answers give five notifications in the same order: two successes, one refusal with its text
// and two network failures.
TEST_F(SessionRequests, KeyExchangeAnswers)
{
    RecordingReceiver login;
    ScopedRegistration registration(view.m_pDlgLogin, login);
    // The key exchange answers in plain UTF-8 JSON.
    view.OnResponse(true, L"", u8R"({"code":0,"result":"网关令牌-1"})", REQ_GATEWAY_PARAM_SAVE_KEY);
    EXPECT_EQ(view.GatewayToken(), L"网关令牌-1");
    // A success code is enough for the window to hear 0, even though this object cannot become a
    // token.
    view.OnResponse(true, L"", u8R"({"code":0,"result":{"token":"x"}})", REQ_GATEWAY_PARAM_SAVE_KEY);
    EXPECT_EQ(view.GatewayToken(), L"网关令牌-1");  // kept: no string "result"
    view.OnResponse(true, L"", u8R"({"code":1003,"message":"密钥无效"})", REQ_GATEWAY_PARAM_SAVE_KEY);
    // A body that is not JSON is reported under the same id as an exchange that failed outright.
    view.OnResponse(true, L"", "<html>502</html>", REQ_GATEWAY_PARAM_SAVE_KEY);
    view.Fail(REQ_GATEWAY_PARAM_SAVE_KEY);

    std::vector<CNotification> notes = login.Take();
    ASSERT_EQ(notes.size(), 5u);
    EXPECT_EQ(notes[0].Id(), static_cast<WPARAM>(ID_NOTIFY_SAVE_KEY));
    EXPECT_EQ(notes[0].LParam(), 0);
    EXPECT_EQ(notes[1].LParam(), 0);
    EXPECT_EQ(notes[2].Id(), static_cast<WPARAM>(ID_NOTIFY_SAVE_KEY));
    ASSERT_EQ(notes[2].Kind(), E_NotifyPayload::Text);
    EXPECT_EQ(std::string(notes[2].Text()), Gbk(L"密钥无效"));
    EXPECT_EQ(notes[3].Id(), static_cast<WPARAM>(ID_NOTIFY_NET_FAILED));
    EXPECT_EQ(notes[4].Id(), static_cast<WPARAM>(ID_NOTIFY_NET_FAILED));
}

// Only the first of the five answers may change the session. The stored values are checked after
// all five, which also proves that the later ones left them alone.
TEST_F(SessionRequests, LoginAnswers)
{
    RecordingReceiver login;
    ScopedRegistration registration(view.m_pDlgLogin, login);
    view.Answer(REQ_USER_LOGIN, u8R"({"code":0,"result":{"loginAccount":"admin","loginName":"管理员","token":"T1"}})");
    view.Answer(REQ_USER_LOGIN, u8R"({"code":2001,"message":"账号或密码错误"})");
    // A refusal without a message has no text to show, so it is posted as a network failure and
    // not under the login id.
    view.Answer(REQ_USER_LOGIN, R"({"code":2001})");
    // The code must be a number: the string "0" is no success, and T2 must not replace T1.
    view.Answer(REQ_USER_LOGIN, R"({"code":"0","result":{"token":"T2"}})");
    view.OnResponse(true, L"", "not base64 at all", REQ_USER_LOGIN);
    {
        auto lock = view.LockCache();
        EXPECT_EQ(view.m_pSession->m_loginAccount, "admin");
        EXPECT_EQ(view.m_pSession->m_loginName, Gbk(L"管理员"));
        EXPECT_EQ(view.m_pSession->m_token, "T1");
    }
    std::vector<CNotification> notes = login.Take();
    ASSERT_EQ(notes.size(), 5u);
    EXPECT_EQ(notes[0].Id(), static_cast<WPARAM>(ID_NOTIFY_LOGIN));
    EXPECT_EQ(notes[0].LParam(), 0);
    EXPECT_EQ(notes[1].Id(), static_cast<WPARAM>(ID_NOTIFY_LOGIN));
    EXPECT_EQ(std::string(notes[1].Text()), Gbk(L"账号或密码错误"));
    for (size_t i = 2; i < notes.size(); ++i)
        EXPECT_EQ(notes[i].Id(), static_cast<WPARAM>(ID_NOTIFY_NET_FAILED)) << i;
}

// With no window in the login slot even a good answer stores nothing, so the token stays empty.
TEST_F(SessionRequests, AnswersWithoutTheirWindowAreDropped)
{
    view.Answer(REQ_USER_LOGIN, R"({"code":0,"result":{"token":"T9"}})");
    auto lock = view.LockCache();
    EXPECT_TRUE(view.m_pSession->m_token.empty());
}

TEST_F(SessionRequests, RefreshTokenPostsOnlyExpiry)
{
    RecordingReceiver top;
    ScopedRegistration registration(view.m_pTopView, top);
    view.Answer(REQ_USER_REFRESH_TOKEN, R"({"code":0,"result":"T"})");
    view.Answer(REQ_USER_REFRESH_TOKEN, R"({"code":5})");
    view.Fail(REQ_USER_REFRESH_TOKEN);
    // Checked before the expired answer is fed in, so that a stray notification can be pinned on
    // the three silent outcomes.
    EXPECT_EQ(top.Count(), 0u);
    view.Answer(REQ_USER_REFRESH_TOKEN, R"({"code":-9999,"message":"token不存在"})");
    std::vector<CNotification> notes = top.Take();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].Id(), static_cast<WPARAM>(REQ_USER_REFRESH_TOKEN));
    EXPECT_EQ(notes[0].LParam(), kTokenExpiredCode);
}

// One answer is reported to three windows, and each of them must hear both outcomes.
TEST_F(SessionRequests, RightsAndMenus)
{
    RecordingReceiver getData, left, top;
    ScopedRegistration r1(view.m_pDlgGetData, getData), r2(view.m_pLeftView, left), r3(view.m_pTopView, top);
    // Menus and rights treat bad fields differently. A menu stays in the list with defaults: id
    // "2" becomes 0 and name 7 becomes empty. A right without a string value is dropped, so four
    // elements leave two rights.
    view.Answer(REQ_USER_QUERY_USER_RIGHTS, u8R"({"code":0,"result":{
        "menuList":[{"id":1,"name":"账户管理","parentId":0},{"id":"2","name":7,"parentId":1}],
        "rightList":[{"value":"manager:list:query"},{"value":5},{"name":"no value"},{"value":"报表:查询"}]}})");
    // The refusal carries a right "x" of its own; the sizes checked below show that it neither
    // replaces nor extends the stored lists.
    view.Answer(REQ_USER_QUERY_USER_RIGHTS, R"({"code":5,"result":{"menuList":[],"rightList":[{"value":"x"}]}})");
    {
        auto lock = view.LockCache();
        ASSERT_EQ(view.m_pSession->m_menus.size(), 2u);
        EXPECT_EQ(view.m_pSession->m_menus[0].name, Gbk(L"账户管理"));
        EXPECT_EQ(view.m_pSession->m_menus[1].id, 0);
        EXPECT_EQ(view.m_pSession->m_menus[1].parentId, 1);
        EXPECT_TRUE(view.m_pSession->m_menus[1].name.empty());
        ASSERT_EQ(view.m_pSession->m_rights.size(), 2u);
        EXPECT_EQ(std::wstring(view.m_pSession->m_rights[1].GetString()), L"报表:查询");
    }
    EXPECT_TRUE(view.HasRight(L"manager:list:query"));
    // Rights match as a whole; the beginning of a granted right grants nothing.
    EXPECT_FALSE(view.HasRight(L"manager:list"));
    for (RecordingReceiver* window : {&getData, &left, &top}) {
        std::vector<CNotification> notes = window->Take();
        ASSERT_EQ(notes.size(), 2u);
        EXPECT_EQ(notes[0].LParam(), 0);
        EXPECT_EQ(notes[1].LParam(), 5);
    }
}

TEST_F(SessionRequests, EncryptKeys)
{
    RecordingReceiver getData;
    ScopedRegistration registration(view.m_pDlgGetData, getData);
    // The number in key2 is read as an empty key, yet the answer still counts as a success and
    // posts 0.
    view.Answer(REQ_SERVER_QUERY_ENCRYPT_KEYS, R"({"code":0,"result":{"key1":"0123456789abcdef","key2":12}})");
    // Without a code the answer fails, and its key1 must not overwrite the stored one.
    view.Answer(REQ_SERVER_QUERY_ENCRYPT_KEYS, R"({"result":{"key1":"zzz"}})");
    {
        auto lock = view.LockCache();
        EXPECT_EQ(view.m_pSession->m_key1, "0123456789abcdef");
        EXPECT_TRUE(view.m_pSession->m_key2.empty());
    }
    std::vector<CNotification> notes = getData.Take();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].LParam(), 0);
    EXPECT_EQ(notes[1].LParam(), 1);  // unreadable: not a success
}

TEST_F(SessionRequests, LogoutAnswerRunsNothing)
{
    RecordingReceiver top;
    ScopedRegistration registration(view.m_pTopView, top);
    view.Answer(REQ_USER_LOGOUT, R"({"code":0})");
    view.Answer(999, R"({"code":0})");
    view.Answer(-1, R"({"code":0})");
    EXPECT_EQ(top.Count(), 0u);
    // None of these answers may start a follow-up request either.
    EXPECT_TRUE(view.sent.empty());
}

}  // namespace
