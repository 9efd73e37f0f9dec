// The login dialog against the loopback server with the real gateway module: the key
// exchange, the login, the start-up fetch, the server's refusals, an unreachable server and
// the remembered user of "./config.xml".
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "api/ViewData.h"
#include "log/ExportFile.h"
#include "fixture.h"
#include "real_message_boxes.h"
#include "scoped_effective_user.h"
#include "shell/DlgGetData.h"
#include "shell/DlgLogin.h"
#include "shell_test_support.h"

namespace {

constexpr int kWatchdog = 15000;

// Types the account and password (and the box) into the open dialog and presses 登录.
void TypeLogin(CDialog& dlg, const wchar_t* account, const wchar_t* password, bool savePassword = false)
{
    ui::test::TypeText(dlg, CDlgLogin::IDC_EDIT_ACCOUNT, account);
    ui::test::TypeText(dlg, CDlgLogin::IDC_EDIT_PASSWORD, password);
    ui::test::SetChecked(dlg, CDlgLogin::IDC_CHECK_SAVE_PWD, savePassword);
    ui::test::Click(dlg, IDOK);
}

class LoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder.WriteServerList({{"本地测试服务器", m_server.baseUrl()}, {"不可达的服务器", "http://127.0.0.1:1"}});
    }
    void TearDown() override
    {
        // The logout is also the gateway worker's signal to leave its loop.
        m_shell.viewData().RequestLogout();
    }

    // Waits inside the dialog's loop for a message box, then cancels the dialog.
    void CancelAfterMessage(CDialog& dlg, ShellModalScript& script, const wchar_t* text)
    {
        EXPECT_TRUE(ui::test::PumpUntil([&] { return AskedMessage(script, L"提示", text); }, kWatchdog))
            << ui::test::Utf8(text);
        ui::test::Click(dlg, IDCANCEL);
    }

    std::vector<std::string> RoutesAfterLogin()
    {
        std::vector<std::string> routes;
        bool loggedIn = false;
        for (const auto& request : m_server.requests().all()) {
            if (loggedIn)
                routes.push_back(request.route);
            loggedIn = loggedIn || request.route == "/user/login";
        }
        return routes;
    }

    testserver::Fixture m_server;
    ConsoleFolder m_folder;
    ShellApp m_shell;
    ViewStandIns m_views{m_shell.viewData()};
};

}  // namespace

TEST_F(LoginTest, RightPasswordRunsTheNineQueriesAndEndsWithOk)
{
    ShellModalScript script(kWatchdog);
    CDlgLogin login;
    script.ExpectDialog(CDlgLogin::IDD).Run([&](CDialog& dlg) {
        ui::test::TypeText(dlg, CDlgLogin::IDC_EDIT_ACCOUNT, L"admin");
        ui::test::TypeText(dlg, CDlgLogin::IDC_EDIT_PASSWORD, L"123456");
        EXPECT_TRUE(ShowsProgramIcon(dlg));
        ui::test::SavePng(dlg, "shell-login-dialog");
        ui::test::Click(dlg, IDOK);
    });
    script.ExpectDialog(CDlgGetData::IDD);
    EXPECT_EQ(login.DoModal(), IDOK);

    const auto saveKey = m_server.requests().forRoute("/gateway/param/save_key");
    ASSERT_EQ(saveKey.size(), 1u);
    EXPECT_TRUE(saveKey[0].error.empty()) << saveKey[0].error;
    const auto logins = m_server.requests().forRoute("/user/login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].field("loginAccount"), "admin");
    EXPECT_EQ(logins[0].field("pwd"), "e10adc3949ba59abbe56e057f20f883e");
    EXPECT_EQ(RoutesAfterLogin(),
              (std::vector<std::string>{"/user/query_user_rights", "/server/query_encrypt_keys", "/user/query_groups",
                                        "/report/query_groups", "/account/query_account_type", "/fee/query_templates",
                                        "/margin/query_templates", "/rate/query_templates", "/risk/query_varietys"}));
    CViewData& viewData = m_shell.viewData();
    auto lock = viewData.LockCache();
    EXPECT_FALSE(viewData.m_pSession->m_token.empty());
    EXPECT_FALSE(viewData.m_pSession->m_rights.empty());
    EXPECT_FALSE(viewData.m_pSession->m_menus.empty());
    EXPECT_GE(viewData.m_pSession->m_key1.size(), 16u);
    EXPECT_FALSE(viewData.m_pDlgLogin.IsRegistered());
    EXPECT_FALSE(viewData.m_pDlgGetData.IsRegistered());
}

TEST_F(LoginTest, WrongPasswordShowsTheServersMessageAndKeepsTheDialogOpen)
{
    ShellModalScript script(kWatchdog);
    CDlgLogin login;
    script.ExpectDialog(CDlgLogin::IDD).Run([&](CDialog& dlg) {
        TypeLogin(dlg, L"admin", L"654321");
        CancelAfterMessage(dlg, script, L"账号或密码错误");
    });
    script.ExpectMessageBox(L"提示", L"账号或密码错误").Answer(IDOK);
    EXPECT_EQ(login.DoModal(), IDCANCEL);
    EXPECT_TRUE(m_server.requests().forRoute("/user/query_user_rights").empty());
}

// By keyboard alone: Enter in the password box logs in; Enter that answers the refusal's box
// answers only the box (the login beneath must not take it as a second 登录).
TEST_F(LoginTest, EnterLogsInOnceAndEnterInTheRefusalAnswersOnlyTheBox)
{
    RealMessageBoxes script(kWatchdog);
    script.boxKey = VK_RETURN;
    CDlgLogin login;
    auto logins = [&] { return m_server.requests().forRoute("/user/login").size(); };
    script.ExpectDialog(CDlgLogin::IDD).Run([&](CDialog& dlg) {
        ui::test::TypeText(dlg, CDlgLogin::IDC_EDIT_ACCOUNT, L"admin");
        ui::test::TypeText(dlg, CDlgLogin::IDC_EDIT_PASSWORD, L"654321");
        ui::test::PressKey(*dlg.GetDlgItem(CDlgLogin::IDC_EDIT_PASSWORD), VK_RETURN);
        EXPECT_TRUE(ui::test::PumpUntil([&] { return script.shown == 1 && !qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }, kWatchdog));
        ui::test::PumpUntil([] { return false; }, 300);  // room for a second login to show itself
        EXPECT_EQ(logins(), 1u);
        EXPECT_EQ(script.shown, 1);

        ui::test::TypeText(dlg, CDlgLogin::IDC_EDIT_PASSWORD, L"123456");
        ui::test::PressKey(*dlg.GetDlgItem(CDlgLogin::IDC_EDIT_PASSWORD), VK_RETURN);
    });
    script.ExpectDialog(CDlgGetData::IDD);
    EXPECT_EQ(login.DoModal(), IDOK);
    EXPECT_EQ(logins(), 2u);
}

TEST_F(LoginTest, UnreachableServerShowsTheConnectionFailure)
{
    ShellModalScript script(kWatchdog);
    CDlgLogin login;
    script.ExpectDialog(CDlgLogin::IDD).Run([&](CDialog& dlg) {
        ui::test::SelectListBoxItem(dlg, CDlgLogin::IDC_LIST_SERVER, 1);
        TypeLogin(dlg, L"admin", L"123456");
        CancelAfterMessage(dlg, script, L"连接服务器失败！");
    });
    script.ExpectMessageBox(L"提示", L"连接服务器失败！").Answer(IDOK);
    EXPECT_EQ(login.DoModal(), IDCANCEL);
    EXPECT_EQ(m_server.requests().count(), 0u);
}

TEST_F(LoginTest, FailedStartupQueryShowsItsLineAndClosingEndsTheLogin)
{
    m_server.faults().add(testserver::Fault::forceCode(2003).on("/user/query_groups"));
    ShellModalScript script(kWatchdog);
    CDlgLogin login;
    script.ExpectDialog(CDlgLogin::IDD).Run([&](CDialog& dlg) { TypeLogin(dlg, L"admin", L"123456"); });
    CString shown;
    script.ExpectDialog(CDlgGetData::IDD).Run([&](CDialog& dlg) {
        auto& fetch = static_cast<CDlgGetData&>(dlg);
        EXPECT_TRUE(ui::test::PumpUntil([&] { return fetch.m_bFailed; }, kWatchdog));
        shown = fetch.GetProgressText();
        ui::test::SavePng(dlg, "shell-startup-fetch-failed");
        ui::test::PressKey(*dlg.GetDlgItem(0), VK_ESCAPE);
    });
    EXPECT_NE(login.DoModal(), IDOK);
    EXPECT_EQ(shown, CString(L"获取用户组失败(2003)."));
}

TEST_F(LoginTest, RememberedUserRoundTripsThroughConfigXmlWithChineseText)
{
    {
        ShellModalScript script(kWatchdog);
        CDlgLogin login;
        script.ExpectDialog(CDlgLogin::IDD).Run([&](CDialog& dlg) {
            TypeLogin(dlg, L"管理员甲", L"密码pass12345", true);
            CancelAfterMessage(dlg, script, L"账号或密码错误");
        });
        script.ExpectMessageBox(L"提示", L"账号或密码错误").Answer(IDOK);
        login.DoModal();
    }
    std::ifstream in(m_folder.Path("config.xml"), std::ios::binary);
    const std::string stored((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(stored.find("UserName=\"\xB9\xDC\xC0\xED\xD4\xB1\xBC\xD7\""), std::string::npos) << "GBK account";
    EXPECT_NE(stored.find("Saved=\"1\""), std::string::npos);
    EXPECT_EQ(stored.find("pass12345"), std::string::npos) << "the password is stored enciphered";
    struct stat st {};
    ASSERT_EQ(::stat(m_folder.Path("config.xml").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ShellModalScript script(kWatchdog);
    CDlgLogin login;
    CString account, password;
    UINT saved = 0;
    script.ExpectDialog(CDlgLogin::IDD).Run([&](CDialog& dlg) {
        dlg.GetDlgItemText(CDlgLogin::IDC_EDIT_ACCOUNT, account);
        dlg.GetDlgItemText(CDlgLogin::IDC_EDIT_PASSWORD, password);
        saved = dlg.IsDlgButtonChecked(CDlgLogin::IDC_CHECK_SAVE_PWD);
        ui::test::Click(dlg, IDCANCEL);
    });
    login.DoModal();
    EXPECT_EQ(account, CString(L"管理员甲"));
    EXPECT_EQ(password, CString(L"密码pass12345"));
    EXPECT_EQ(saved, UINT(BST_CHECKED));
}

namespace {

// A script that gives the test's own rights back once the first message box opens: what the
// dialog did before it, with another user's rights, is what the box tells of.
class ScriptEndingAUser : public ShellModalScript {
public:
    ScriptEndingAUser(int watchdog, uid_t user) : ShellModalScript(watchdog) { m_user.emplace(user); }
    bool UserIsSet() const { return m_user && m_user->IsSet(); }
    ui::ModalAnswer Ask(const ui::ModalRequest& request) override
    {
        if (request.kind == ui::ModalKind::MessageBox)
            m_user.reset();
        return ShellModalScript::Ask(request);
    }

private:
    std::optional<ScopedEffectiveUser> m_user;
};

}  // namespace

// config.xml of another user, which the person may write but not make readable by himself
// only (it has a second name, so it is written in place): the password never goes into it, the
// dialog says so in a box over itself, and the login goes on. Nothing of it is left for the
// next export's failure to tell.
TEST_F(LoginTest, ARememberedPasswordNeverGoesIntoAFileOthersCanRead)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file of another user";
    const std::string former = "<XMLDATA><UserInfo UserName=\"old\" UserPwd=\"\" Saved=\"0\"/></XMLDATA>";
    const std::string config = m_folder.Path("config.xml").string();
    std::ofstream(config, std::ios::binary) << former;
    ASSERT_EQ(::chown(config.c_str(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(::chmod(config.c_str(), 0666), 0);
    ASSERT_EQ(::link(config.c_str(), m_folder.Path("shared.xml").c_str()), 0);
    ASSERT_EQ(::chmod(m_folder.Path("").c_str(), 0777), 0);

    ScriptEndingAUser script(kWatchdog, 1234);  // neither root nor the file's owner
    ASSERT_TRUE(script.UserIsSet());
    CDlgLogin login;
    const CString told = L"账号和密码未能保存：\n" + CString(m_folder.Path("config.xml").wstring()) + L"\n原因：没有写入权限。";
    script.ExpectDialog(CDlgLogin::IDD).Run([&](CDialog& dlg) {
        TypeLogin(dlg, L"管理员甲", L"密码pass12345", true);
        ui::test::SavePng(dlg, "login-config-not-saved");
        CancelAfterMessage(dlg, script, L"账号或密码错误");
    });
    script.ExpectMessageBox(L"提示", told).Answer(IDOK);
    script.ExpectMessageBox(L"提示", L"账号或密码错误").Answer(IDOK);
    login.DoModal();
    EXPECT_FALSE(script.UserIsSet());

    std::ifstream in(config, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), former);
    EXPECT_EQ(WithWriteFailureReason(L"导出失败"), CString(L"导出失败")) << "nothing left for an export to tell";
}

TEST_F(LoginTest, NoServerListIsToldAndLoginSendsNothing)
{
    std::filesystem::remove(m_folder.Path("server_info.xml"));
    ShellModalScript script(kWatchdog);
    CDlgLogin login;
    script.ExpectMessageBox(L"提示", L"没有配置服务器.").Answer(IDOK);  // during OnInitDialog
    script.ExpectDialog(CDlgLogin::IDD).Run([&](CDialog& dlg) { ui::test::Click(dlg, IDCANCEL); });
    EXPECT_EQ(login.DoModal(), IDCANCEL);
}

TEST_F(LoginTest, ASecondPressUsesTheNewlyChosenServerAndANewSessionKey)
{
    ShellModalScript script(kWatchdog);
    CDlgLogin login;
    std::string firstKey;
    script.ExpectDialog(CDlgLogin::IDD).Run([&](CDialog& dlg) {
        ui::test::SelectListBoxItem(dlg, CDlgLogin::IDC_LIST_SERVER, 1);
        TypeLogin(dlg, L"admin", L"123456");
        firstKey = m_shell.viewData().SessionKey();
        EXPECT_TRUE(ui::test::PumpUntil([&] { return AskedMessage(script, L"提示", L"连接服务器失败！"); }, kWatchdog));
        ui::test::SelectListBoxItem(dlg, CDlgLogin::IDC_LIST_SERVER, 0);
        ui::test::Click(dlg, IDOK);
    });
    script.ExpectMessageBox(L"提示", L"连接服务器失败！").Answer(IDOK);
    script.ExpectDialog(CDlgGetData::IDD);
    EXPECT_EQ(login.DoModal(), IDOK);
    EXPECT_EQ(firstKey.size(), 32u);
    EXPECT_NE(m_shell.viewData().SessionKey(), firstKey);
    EXPECT_EQ(m_server.requests().forRoute("/gateway/param/save_key").size(), 1u);
}

TEST_F(LoginTest, AccountAndPasswordAreReadWhenTheKeyExchangeAnswers)
{
    m_server.faults().add(testserver::Fault::delay(300).on("/gateway/param/save_key"));
    ShellModalScript script(kWatchdog);
    CDlgLogin login;
    script.ExpectDialog(CDlgLogin::IDD).Run([&](CDialog& dlg) {
        TypeLogin(dlg, L"admin", L"wrong");
        ui::test::TypeText(dlg, CDlgLogin::IDC_EDIT_PASSWORD, L"123456");  // before the answer
    });
    script.ExpectDialog(CDlgGetData::IDD);
    EXPECT_EQ(login.DoModal(), IDOK);
}

namespace {

constexpr int kSlowAnswer = 400;

// A new[] GBK text, as the session object hands a refusal to the dialog.
LPARAM HeapText(const char* text)
{
    char* copy = new char[std::strlen(text) + 1];
    std::strcpy(copy, text);
    return reinterpret_cast<LPARAM>(copy);
}

// Gives `id` the focus, as a click or Tab gives it once the window is active.
void FocusControl(CDialog& dlg, int id)
{
    dlg.GetDlgItem(id)->SetFocus();
    EXPECT_TRUE(ui::test::PumpUntil([&] { return CWnd::GetFocus() == dlg.GetDlgItem(id); }, kWatchdog));
}

struct ActDuringAttempt {
    const char* name;
    int focus;       // the control the person moves the focus to; 0: where the click left it
    UINT key;        // pressed where the focus is; 0: a click on 取消
    INT_PTR result;  // how the login dialog ends
};

void PrintTo(const ActDuringAttempt& row, std::ostream* out)
{
    *out << row.name;
}

class ActDuringAttemptTest : public LoginTest, public ::testing::WithParamInterface<ActDuringAttempt> {};

}  // namespace

// While the key exchange is under way no key ends the program, wherever the focus is (Enter
// on 登录, where the click left the focus, or in a box presses 登录 again, which starts the
// attempt anew; Esc, and Enter or Space on 取消, do nothing); a click on 取消 does.
TEST_P(ActDuringAttemptTest, OnlyAClickOnCancelEndsTheLogin)
{
    const ActDuringAttempt& row = GetParam();
    m_server.faults().add(testserver::Fault::delay(kSlowAnswer).on("/gateway/param/save_key"));
    ShellModalScript script(kWatchdog);
    CDlgLogin login;
    script.ExpectDialog(CDlgLogin::IDD).Run([&](CDialog& dlg) {
        ui::test::TypeText(dlg, CDlgLogin::IDC_EDIT_ACCOUNT, L"admin");
        ui::test::TypeText(dlg, CDlgLogin::IDC_EDIT_PASSWORD, L"123456");
        FocusControl(dlg, IDOK);  // as the mouse press on 登录 gives it
        ui::test::Click(dlg, IDOK);
        EXPECT_TRUE(dlg.ShowsBusyCursor());
        if (row.focus)
            FocusControl(dlg, row.focus);
        CWnd* focus = CWnd::GetFocus();
        ASSERT_NE(focus, nullptr);
        if (row.key)
            ui::test::PressKey(*focus, row.key);
        else
            ui::test::Click(dlg, IDCANCEL);
    });
    if (row.result == IDOK)
        script.ExpectDialog(CDlgGetData::IDD);
    EXPECT_EQ(login.DoModal(), row.result);
}

const ActDuringAttempt kActsDuringAttempt[] = {
    {"EnterAfterTheClick", 0, VK_RETURN, IDOK},
    {"EnterOnCancel", IDCANCEL, VK_RETURN, IDOK},
    {"EnterInThePassword", CDlgLogin::IDC_EDIT_PASSWORD, VK_RETURN, IDOK},
    {"EscapeInThePassword", CDlgLogin::IDC_EDIT_PASSWORD, VK_ESCAPE, IDOK},
    {"EscapeOnCancel", IDCANCEL, VK_ESCAPE, IDOK},
    {"SpaceOnCancel", IDCANCEL, VK_SPACE, IDOK},
    {"ClickOnCancel", 0, 0, IDCANCEL},
};

INSTANTIATE_TEST_SUITE_P(Acts, ActDuringAttemptTest, ::testing::ValuesIn(kActsDuringAttempt),
                         [](const auto& info) { return std::string(info.param.name); });

// A person who chose a server that does not answer (it takes the key exchange and holds it)
// chooses another and presses 登录 again: the attempt starts anew there at once, the first
// server hears nothing more, and when the held answer fails no box tells of it.
TEST_F(LoginTest, ASecondPressStartsAgainOnTheNewlyChosenServer)
{
    constexpr auto kHeld = std::chrono::milliseconds(8000);
    testserver::Fixture held;
    held.faults().add(testserver::Fault::delay(int(kHeld.count())).on("/gateway/param/save_key"));
    held.faults().add(testserver::Fault::httpError(502).on("/gateway/param/save_key"));
    m_folder.WriteServerList({{"本地测试服务器", m_server.baseUrl()}, {"不应答的服务器", held.baseUrl()}});
    ShellModalScript script(kWatchdog);
    CDlgLogin login;
    std::chrono::steady_clock::time_point secondPress;
    std::string firstKey;
    script.ExpectDialog(CDlgLogin::IDD).Run([&](CDialog& dlg) {
        ui::test::SelectListBoxItem(dlg, CDlgLogin::IDC_LIST_SERVER, 1);
        TypeLogin(dlg, L"admin", L"123456");
        EXPECT_TRUE(ui::test::PumpUntil([&] { return held.requests().count() == 1; }, kWatchdog));
        firstKey = m_shell.viewData().SessionKey();
        EXPECT_TRUE(dlg.ShowsBusyCursor());
        ui::test::SavePng(dlg, "shell-login-under-way");
        ui::test::SelectListBoxItem(dlg, CDlgLogin::IDC_LIST_SERVER, 0);
        secondPress = std::chrono::steady_clock::now();
        ui::test::Click(dlg, IDOK);
    });
    script.ExpectDialog(CDlgGetData::IDD).Run([&](CDialog&) {
        EXPECT_LT(std::chrono::steady_clock::now() - secondPress, kHeld) << "the new attempt waited for the old one";
    });
    EXPECT_EQ(login.DoModal(), IDOK);

    EXPECT_EQ(held.requests().count(), 1u);
    EXPECT_EQ(m_server.requests().forRoute("/gateway/param/save_key").size(), 1u);
    const auto logins = m_server.requests().forRoute("/user/login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].error, "");
    EXPECT_EQ(firstKey.size(), 32u);
    EXPECT_NE(m_shell.viewData().SessionKey(), firstKey);
}

// Once logged in, a failure that comes late (an earlier request's) tells nothing: the start-up
// fetch runs over a session that works. Its text is freed all the same.
TEST_F(LoginTest, AFailureAfterTheLoginShowsNothing)
{
    ShellModalScript script(kWatchdog);
    CDlgLogin login;
    script.ExpectDialog(CDlgLogin::IDD).Run([&](CDialog& dlg) { TypeLogin(dlg, L"admin", L"123456"); });
    script.ExpectDialog(CDlgGetData::IDD).Run([&](CDialog&) {
        login.PostMessage(WM_COMMAND, ID_NOTIFY_NET_FAILED, 0);
        // Refusals of the key exchange and of the login (GBK texts).
        login.PostMessage(WM_COMMAND, ID_NOTIFY_SAVE_KEY, HeapText("\xC3\xDC\xD4\xBF\xBD\xBB\xBB\xBB\xCA\xA7\xB0\xDC"));
        login.PostMessage(WM_COMMAND, ID_NOTIFY_LOGIN, HeapText("\xB5\xC7\xC2\xBC\xCA\xA7\xB0\xDC"));
        ui::test::PumpUntil([] { return false; }, 200);  // room for a box, were one coming
    });
    EXPECT_EQ(login.DoModal(), IDOK);
}

namespace {

struct FailedAttempt {
    const char* name;
    const char* route;  // where the fault is, or null
    testserver::Fault fault;
    const wchar_t* password;
    const wchar_t* message;
};

void PrintTo(const FailedAttempt& row, std::ostream* out)
{
    *out << row.name;
}

class LoginAfterAFailureTest : public LoginTest, public ::testing::WithParamInterface<FailedAttempt> {};

}  // namespace

// An attempt that fails in any step ends there (the busy cursor goes), the focus stays where
// a click gave it (so Enter presses 登录, not 取消), and the next press logs in.
TEST_P(LoginAfterAFailureTest, TheNextPressLogsIn)
{
    const FailedAttempt& row = GetParam();
    if (row.route)
        m_server.faults().add(testserver::Fault(row.fault).on(row.route).times(1));
    ShellModalScript script(kWatchdog);
    CDlgLogin login;
    script.ExpectDialog(CDlgLogin::IDD).Run([&](CDialog& dlg) {
        ui::test::TypeText(dlg, CDlgLogin::IDC_EDIT_ACCOUNT, L"admin");
        ui::test::TypeText(dlg, CDlgLogin::IDC_EDIT_PASSWORD, row.password);
        FocusControl(dlg, IDOK);  // as the mouse press gives it
        ui::test::Click(dlg, IDOK);
        EXPECT_TRUE(dlg.ShowsBusyCursor());
        EXPECT_TRUE(ui::test::PumpUntil([&] { return AskedMessage(script, L"提示", row.message); }, kWatchdog));
        EXPECT_FALSE(dlg.ShowsBusyCursor());
        EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(IDOK));
        ui::test::TypeText(dlg, CDlgLogin::IDC_EDIT_PASSWORD, L"123456");
        if (CWnd* focus = CWnd::GetFocus())
            ui::test::PressKey(*focus, VK_RETURN);
    });
    script.ExpectMessageBox(L"提示", row.message).Answer(IDOK);
    script.ExpectDialog(CDlgGetData::IDD);
    EXPECT_EQ(login.DoModal(), IDOK);
    EXPECT_EQ(m_server.requests().forRoute("/user/login").back().error, "");
}

const FailedAttempt kFailedAttempts[] = {
    {"RefusedPassword", nullptr, testserver::Fault::delay(0), L"654321", L"账号或密码错误"},
    {"KeyExchangeHttpError", "/gateway/param/save_key", testserver::Fault::httpError(502), L"123456", L"连接服务器失败！"},
    {"LoginHttpError", "/user/login", testserver::Fault::httpError(502), L"123456", L"连接服务器失败！"},
};

INSTANTIATE_TEST_SUITE_P(Steps, LoginAfterAFailureTest, ::testing::ValuesIn(kFailedAttempts),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// A session object whose gateway module does not load.
class UnloadableGatewaySession : public CViewData {
protected:
    std::unique_ptr<CWardelHelper> CreateGatewayLoader() override
    {
        return std::make_unique<CWardelHelper>(L"NoSuchGateway.dll");
    }
};

}  // namespace

// Without its gateway module the login says why, once: the key exchange that could only fail
// is not started, so no second box says the server could not be reached.
TEST(LoginWithoutTheGateway, SaysOnceThatTheModuleDidNotLoad)
{
    ConsoleFolder folder;
    folder.WriteServerList({{"本地测试服务器", "http://127.0.0.1:1"}});
    ShellAppWith<UnloadableGatewaySession> shell;
    const std::wstring loadError =
        L"NoSuchGateway.dll 加载失败, 错误代码:" + std::to_wstring(ERROR_MOD_NOT_FOUND) + L"!";
    ShellModalScript script(kWatchdog);
    CDlgLogin login;
    script.ExpectDialog(CDlgLogin::IDD).Run([&](CDialog& dlg) {
        TypeLogin(dlg, L"admin", L"123456");
        EXPECT_TRUE(ui::test::PumpUntil([&] { return AskedMessage(script, L"提示", loadError.c_str()); }, kWatchdog));
        ui::test::PumpUntil([] { return false; }, 200);  // room for a second box, were one coming
        ui::test::SavePng(dlg, "shell-login-without-gateway");
        // That ended the attempt: the next press tries the module again.
        EXPECT_FALSE(dlg.ShowsBusyCursor());
        ui::test::Click(dlg, IDOK);
        EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, kWatchdog)) << "the second box";
        ui::test::Click(dlg, IDCANCEL);
    });
    script.ExpectMessageBox(L"提示", loadError.c_str()).Answer(IDOK);
    script.ExpectMessageBox(L"提示", loadError.c_str()).Answer(IDOK);
    EXPECT_EQ(login.DoModal(), IDCANCEL);
}

namespace {

// The ids the key exchanges went out under, in order.
std::vector<int> KeyExchangeIds(const RecordingViewData& session)
{
    std::vector<int> ids;
    for (const SentRequest& request : session.sent)
        if (request.code == REQ_GATEWAY_PARAM_SAVE_KEY)
            ids.push_back(request.requestId);
    return ids;
}

// The key exchange's answer: plain JSON, as the server sends it.
void AnswerKeyExchange(RecordingViewData& session, int requestId, const char* utf8Json)
{
    session.OnResponse(true, L"", utf8Json, requestId);
}

}  // namespace

// Answers of an attempt abandoned by a second press, whenever they come, act nowhere: its
// success starts no login and leaves the gateway token of the new exchange in place, its
// failure shows no box; the new attempt's answers go on as usual.
TEST(LoginAbandonedAttempt, ItsAnswersActNowhere)
{
    ConsoleFolder folder;
    folder.WriteServerList({{"甲服务器", "http://127.0.0.1:1"}, {"乙服务器", "http://127.0.0.1:2"}});
    RecordingShellApp shell;
    RecordingViewData& session = shell.session;
    auto quiet = [] { ui::test::PumpUntil([] { return false; }, 200); };  // room for a box, were one coming
    ShellModalScript script(kWatchdog);
    CDlgLogin login;
    script.ExpectDialog(CDlgLogin::IDD).Run([&](CDialog& dlg) {
        TypeLogin(dlg, L"admin", L"123456");
        ui::test::SelectListBoxItem(dlg, CDlgLogin::IDC_LIST_SERVER, 1);
        ui::test::Click(dlg, IDOK);
        const std::vector<int> exchanges = KeyExchangeIds(session);
        ASSERT_EQ(exchanges.size(), 2u);

        AnswerKeyExchange(session, exchanges[1], u8R"({"code":0,"result":"乙的令牌"})");
        EXPECT_TRUE(ui::test::PumpUntil([&] { return session.SentCount(REQ_USER_LOGIN) == 1; }, kWatchdog));
        AnswerKeyExchange(session, exchanges[0], u8R"({"code":0,"result":"甲的令牌"})");
        session.FailRequestId(exchanges[0]);
        quiet();
        EXPECT_EQ(session.SentCount(REQ_USER_LOGIN), 1u);
        EXPECT_EQ(session.GatewayToken(), L"乙的令牌");
        EXPECT_EQ(script.Pending(), 1u) << "a box of the abandoned attempt";

        session.Answer(REQ_USER_LOGIN, u8R"({"code":1001,"message":"账号或密码错误"})");
        EXPECT_TRUE(ui::test::PumpUntil([&] { return AskedMessage(script, L"提示", L"账号或密码错误"); }, kWatchdog));
        ui::test::Click(dlg, IDCANCEL);
    });
    script.ExpectMessageBox(L"提示", L"账号或密码错误").Answer(IDOK);
    EXPECT_EQ(login.DoModal(), IDCANCEL);
}
