// The whole console headless: start-up with the scripted login against the loopback server
// and the real gateway module, the main window with its views and menus, the token refresh,
// the operation log and the way out.
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "api/ViewData.h"
#include "codepage.h"
#include "fixture.h"
#include "shell/BottomView.h"
#include "shell/DlgGetData.h"
#include "shell/DlgLogin.h"
#include "shell/LeftView.h"
#include "shell/MainFrame.h"
#include "shell/TopBarWnd.h"
#include "shell/TopView.h"
#include "pages/admin/DlgAddGroup.h"
#include "console_test.h"
#include "killed_writer.h"
#include "real_modal_windows.h"
#include "shell_test_support.h"

namespace {

// Each test queues the modal windows it expects in a ShellModalScript before the console starts or
// the action that opens them, because a modal call returns only once its window is answered. The
// console is then driven through menu commands, clicks and sent messages. What happened is read
// from the frame's members, the cache behind ViewData() and the requests the loopback server
// counted. Server answers arrive through the message loop, so the tests wait with PumpUntil, and
// kWatchdog limits those waits.
constexpr int kWatchdog = 15000;

}  // namespace

TEST_F(ConsoleTest, LoginOpensTheMaximisedMainWindowWithItsThreeViewsRegistered)
{
    ShellModalScript script(kWatchdog);
    ASSERT_TRUE(Start(script));
    CMainFrame& frame = Frame();
    EXPECT_TRUE(frame.GetWidget()->isMaximized());
    CString caption;
    frame.GetWindowText(caption);
    EXPECT_EQ(caption, CString(L"柜台管理 1.0.4"));
    EXPECT_NE(frame.GetNavigationView(), nullptr);
    EXPECT_NE(frame.GetPageHost(), nullptr);
    // Pane (1, 0) is the lower pane of the right splitter. The operation log test casts this pane
    // to CBottomView without a check of its own, so the class is settled here.
    EXPECT_TRUE(frame.m_wndSplitterRight.GetPane(1, 0)->IsKindOf(RUNTIME_CLASS(CBottomView)));
    EXPECT_TRUE(ViewData().m_pLeftView.IsRegistered());
    EXPECT_TRUE(ViewData().m_pTopView.IsRegistered());
    EXPECT_TRUE(ViewData().m_pBottomView.IsRegistered());
    EXPECT_EQ(Requests("/risk/query_varietys"), 1u);
    ui::test::SavePng(frame, "shell-main-window");
}

// The program's icon on the main window, in the About box and on a message box; the start-up
// fetch, whose template gives no caption, shows the program's title instead of its file name.
TEST_F(ConsoleTest, WindowsShowTheProgramsIconAndTitle)
{
    ShellModalScript script(kWatchdog);
    QString fetchTitle;
    // The callback runs while the fetch dialog is open. Its title is copied out there, since the
    // dialog is gone by the time Start returns.
    ASSERT_TRUE(Start(script, L"admin", L"123456", [&](CDialog& dlg) { fetchTitle = dlg.GetWidget()->windowTitle(); }));
    EXPECT_EQ(fetchTitle, QStringLiteral("柜台管理 1.0.4"));
    CMainFrame& frame = Frame();
    EXPECT_TRUE(ShowsProgramIcon(frame));

    QImage aboutIcon;
    script.ExpectDialog(100).Run([&](CDialog& about) {
        // The icon is copied into a QImage because the labels die with the dialog. Images of
        // different pixel formats compare as unequal in Qt, hence the conversion to one fixed
        // format.
        for (const QLabel* label : about.GetWidget()->findChildren<QLabel*>())
            if (!label->pixmap().isNull())
                aboutIcon = label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        ui::test::SavePng(about, "shell-about-box");
        ui::test::Click(about, IDOK);
    });
    EXPECT_TRUE(ui::test::ChooseMenuItem(frame, ID_APP_ABOUT));
    // Two null images compare as equal, so this check keeps the next one from passing when neither
    // side holds an icon.
    EXPECT_FALSE(aboutIcon.isNull());
    EXPECT_EQ(aboutIcon, ProgramIconImage());

    // A message box over one of the program's dialogs, which has no icon of its own.
    CDlgAddGroup dialog(&frame);
    ASSERT_TRUE(dialog.Create(CDlgAddGroup::IDD, &frame));
    dialog.ShowWindow(SW_SHOW);
    bool boxShowsProgramIcon = false;
    {
        // In this block the message box is a real QMessageBox instead of one answered by the
        // script. The handler has to be registered before MessageBox is called, as that call
        // blocks until the handler clicks Ok. If the handler never ran, the flag would stay false
        // and the check below would fail.
        ui::test::ProductionModalWindows production;
        ui::test::WhenShown<QMessageBox>([&](QMessageBox& box) {
            boxShowsProgramIcon = IsProgramIcon(box.windowIcon());
            ui::test::SavePng(&box, "shell-message-box");
            box.button(QMessageBox::Ok)->click();
        });
        EXPECT_EQ(IDOK, dialog.MessageBox(L"导出模板成功。", L"提示", MB_OK | MB_ICONINFORMATION));
    }
    EXPECT_TRUE(boxShowsProgramIcon);
    dialog.DestroyWindow();
}

TEST_F(ConsoleTest, SectionMenuFollowsTheAdministratorsTopLevelMenus)
{
    ShellModalScript script(kWatchdog);
    ASSERT_TRUE(Start(script, L"zhangwei", L"654321"));  // menus 账号设置, 报表管理, 日志管理
    CMainFrame& frame = Frame();
    const struct {
        UINT id;
        bool enabled;
    } cases[] = {{314, true}, {315, false}, {316, false}, {317, false}, {318, false}, {319, true}, {320, true}};
    for (const auto& c : cases)
        EXPECT_EQ(ui::test::ChooseMenuItem(frame, c.id), c.enabled) << c.id;
    // Menu items 314 to 320 stand for sections 10000 to 10006 in the same order. The last enabled
    // choice was 320, and 320 - 314 = 6 gives 10006; the disabled items before it changed nothing
    // that lasts.
    EXPECT_EQ(frame.m_nCurSection, 10006);

    {
        // The lock covers only the write and is released before the next menu choice. No message
        // announces the change: the item's state has to follow the session's menus at the moment
        // it is chosen.
        auto lock = ViewData().LockCache();
        // The last field is the parent's id. A top-level menu has 0 there, so the 1 makes this
        // entry a sub-menu although its name matches a section.
        ViewData().m_pSession->m_menus = {{12, "\xD5\xCB\xBA\xC5\xC9\xE8\xD6\xC3", 1}};  // "账号设置" under another menu
    }
    EXPECT_FALSE(ui::test::ChooseMenuItem(frame, 314)) << "a sub-menu's name enables nothing";
    {
        auto lock = ViewData().LockCache();
        ViewData().m_pSession->m_menus.clear();
    }
    for (const auto& c : cases)
        EXPECT_FALSE(ui::test::ChooseMenuItem(frame, c.id)) << c.id;
}

TEST_F(ConsoleTest, ChoosingASectionTwiceKeepsTheSectionOnce)
{
    ShellModalScript script(kWatchdog);
    ASSERT_TRUE(Start(script));
    CMainFrame& frame = Frame();
    // The navigation view announces its first visible section once it has built them.
    EXPECT_EQ(frame.m_nCurSection, 10000);
    ASSERT_TRUE(ui::test::ChooseMenuItem(frame, 315));
    EXPECT_EQ(frame.m_nCurSection, 10001);
    // This sends the section's own id straight to the frame, not the menu item 315. SendMessage
    // returns after the frame has handled it, so the section can be checked without pumping.
    frame.SendMessage(WM_COMMAND, 10001, 0);
    EXPECT_EQ(frame.m_nCurSection, 10001);
}

TEST_F(ConsoleTest, NavigationColumnKeepsFifteenPercentButNeverLessThanAHundredPixels)
{
    ShellModalScript script(kWatchdog);
    ASSERT_TRUE(Start(script));
    CMainFrame& frame = Frame();
    // The frame starts maximised and has to be restored first, so that the sizes given to
    // MoveWindow below are those of a normal window.
    frame.ShowWindow(SW_RESTORE);
    const struct {
        int width;
        int column;
    } cases[] = {{600, 100}, {1000, 150}, {1400, 210}};
    for (const auto& c : cases) {
        frame.MoveWindow(0, 0, c.width, 700);
        CRect client;
        frame.GetClientRect(&client);
        int current = 0, min = 0;
        frame.m_wndSplitter.GetColumnInfo(0, current, min);
        // The share is taken from the client width, not the outer width, and the cast cuts off the
        // fraction. A client width of 600 gives 90, which is raised to 100; 1000 gives 150 and is
        // kept.
        EXPECT_EQ(current, std::max(int(client.Width() * 0.15), 100)) << c.width;
        frame.m_wndSplitterRight.GetRowInfo(0, current, min);
        // The upper row takes 72 percent of the client height, again cut to whole pixels: a height
        // of 601 gives 432.72, so 432.
        EXPECT_EQ(current, int(client.Height() * 0.72)) << c.width;
    }
}

TEST_F(ConsoleTest, ClosingTheMainWindowSendsExactlyOneLogout)
{
    ShellModalScript script(kWatchdog);
    ASSERT_TRUE(Start(script));
    // The handle is copied while the window exists, because the frame object can't be relied on to
    // name it after the window is destroyed.
    const HWND frame = Frame().m_hWnd;
    ASSERT_TRUE(ui::test::ChooseMenuItem(Frame(), ID_APP_EXIT));
    EXPECT_FALSE(IsWindow(frame));
    // Waiting for at least one request, not exactly one, lets a double logout end the wait at once
    // and fail on the exact count below.
    EXPECT_TRUE(ui::test::PumpUntil([&] { return Requests("/user/logout") >= 1; }, kWatchdog));
    EXPECT_EQ(Requests("/user/logout"), 1u);
}

TEST_F(ConsoleTest, ExpiredTokenAtTheRefreshShowsTheMessageAndEndsTheProgram)
{
    ShellModalScript script(kWatchdog);
    ASSERT_TRUE(Start(script));
    script.ExpectMessageBox(L"提示", L"token不存在或已过期, 请重新登录软件").Answer(IDOK);
    m_server.expireLogins();
    const HWND frame = Frame().m_hWnd;
    // The timer message is sent by hand, so the test doesn't wait for the real interval. The
    // logins must have expired on the server before this, or the refresh would succeed and no
    // message would appear.
    Frame().SendMessage(WM_TIMER, CMainFrame::kRefreshTimerId, 0);
    EXPECT_TRUE(ui::test::PumpUntil([&] { return !IsWindow(frame); }, kWatchdog));
    EXPECT_EQ(Requests("/user/refresh_token"), 1u);
    EXPECT_TRUE(ui::test::PumpUntil([&] { return Requests("/user/logout") >= 1; }, kWatchdog));
    EXPECT_EQ(Requests("/user/logout"), 1u);
}

TEST_F(ConsoleTest, TheRefreshTimerRunsDuringTheLoginAndSendsNothingBeforeIt)
{
    // The login gets the loopback server's address, so a request sent too early would reach that
    // server and be counted at the end.
    m_folder.WriteServerList({{"本地测试服务器", m_server.baseUrl()}});
    ShellModalScript script(kWatchdog);
    script.ExpectDialog(CDlgLogin::IDD).Run([](CDialog& dlg) {
        AfxGetMainWnd()->SendMessage(WM_TIMER, CMainFrame::kRefreshTimerId, 0);
        // KillTimer succeeds only for a timer that exists, which proves that it was running. It
        // also stops further ticks while the login is being cancelled.
        EXPECT_TRUE(AfxGetMainWnd()->KillTimer(CMainFrame::kRefreshTimerId)) << "the timer runs during the login";
        ui::test::Click(dlg, IDCANCEL);
    });
    EXPECT_FALSE(m_app->InitInstance());
    EXPECT_EQ(m_server.requests().count(), 0u);
}

TEST_F(ConsoleTest, FailedStartupQueryEndsTheProgramWithOneLogout)
{
    m_server.faults().add(testserver::Fault::httpError(502).on("/fee/query_templates"));
    ShellModalScript script(kWatchdog);
    CString shown;
    EXPECT_FALSE(Start(script, L"admin", L"123456", [&](CDialog& dlg) {
        auto& fetch = static_cast<CDlgGetData&>(dlg);
        // The failure arrives through the message loop. Reading the text before m_bFailed is set
        // could catch the progress line of an earlier step.
        EXPECT_TRUE(ui::test::PumpUntil([&] { return fetch.m_bFailed; }, kWatchdog));
        shown = fetch.GetProgressText();
        dlg.GetWidget()->close();
    }));
    EXPECT_EQ(shown, CString(L"获取手续费模板失败(1)."));
    EXPECT_FALSE(IsWindow(Frame().m_hWnd));
    // The login itself had succeeded before the query failed, so there is a session to end. A
    // cancelled login, by contrast, sends no logout.
    EXPECT_TRUE(ui::test::PumpUntil([&] { return Requests("/user/logout") >= 1; }, kWatchdog));
    EXPECT_EQ(Requests("/user/logout"), 1u);
}

// A console killed in the middle of an export written in place (a file with a second name):
// the next start says, over the main frame and before the login, which file was left cut and
// where its former content is, which lasts beside it.
TEST_F(ConsoleTest, TheStartTellsWhereTheFormerContentOfAFileLeftCutIs)
{
    const std::filesystem::path folder = m_folder.Path("exports");
    std::filesystem::create_directories(folder);
    // The value is copied before setenv runs, since the pointer from getenv may not stay valid
    // after it. Later the pointer is only tested for null, to tell a variable that was unset from
    // one to be restored.
    const char* formerState = std::getenv("XDG_STATE_HOME");
    const std::string restoredState = formerState ? formerState : "";
    const std::string state = m_folder.Path("state").string();
    ASSERT_EQ(::setenv("XDG_STATE_HOME", state.c_str(), 1), 0);  // this test's own, not a parallel one's
    std::ofstream(folder / "成交.csv", std::ios::binary) << "former";
    // The second name is what calls for writing in place: putting a new file under one name would
    // leave the other name on the old content.
    std::filesystem::create_hard_link(folder / "成交.csv", folder / "shared.csv");
    const auto wide = [](const std::filesystem::path& path) {
        return codepage::Utf8ToWide(std::filesystem::absolute(path).string());
    };
    ASSERT_TRUE(KillWriterMidWrite(wide(folder / "成交.csv"), 3 << 20, ::geteuid()));

    std::filesystem::path copy;
    // Only the start of the copy's name is known, so the folder is searched for it. A match of
    // rfind at position 0 means the name begins with that text, which leaves out both the export
    // and shared.csv.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("成交.csv.former-", 0) == 0)
            copy = entry.path();
    ASSERT_FALSE(copy.empty()) << "the former content beside the file, named after it";
    std::ifstream kept(copy, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "former");

    ShellModalScript script(kWatchdog);
    script.ExpectMessageBox(L"提示", L"上次运行时，程序在写入以下文件的途中结束，文件可能不完整：\n\n文件：" +
                                        CString(wide(folder / "成交.csv")) + L"\n原内容的副本保存在：" +
                                        CString(wide(copy)))
        .Answer(IDOK);
    script.ExpectDialog(CDlgLogin::IDD).Run([](CDialog& dlg) { ui::test::Click(dlg, IDCANCEL); });
    EXPECT_FALSE(m_app->InitInstance());
    if (formerState)
        ::setenv("XDG_STATE_HOME", restoredState.c_str(), 1);
    else
        ::unsetenv("XDG_STATE_HOME");
    EXPECT_TRUE(std::filesystem::exists(copy)) << "the copy stays for the person";
}

TEST_F(ConsoleTest, CancelledLoginEndsWithoutALogout)
{
    ShellModalScript script(kWatchdog);
    script.ExpectDialog(CDlgLogin::IDD).Run([](CDialog& dlg) { ui::test::Click(dlg, IDCANCEL); });
    EXPECT_FALSE(m_app->InitInstance());
    // No message loop ran that would lead to ExitInstance, so the test calls it to cover the way
    // out as well.
    m_app->ExitInstance();
    EXPECT_EQ(Requests("/user/logout"), 0u);
}

TEST_F(ConsoleTest, OperationLogShowsTheLatestLinesAndKeepsThemWhenAnAnswerFails)
{
    ShellModalScript script(kWatchdog);
    ASSERT_TRUE(Start(script));
    auto* bottom = static_cast<CBottomView*>(Frame().m_wndSplitterRight.GetPane(1, 0));
    CListCtrl& list = *bottom->GetList();
    EXPECT_EQ(list.GetColumnCount(), 3);
    EXPECT_EQ(list.GetItemCount(), 0);

    // A modifying request is followed by the current-log query; its answer fills the view.
    ViewData().RequestAddGroup(0, "\xB2\xE2\xCA\xD4\xD7\xE9", "", 10, "");  // "测试组"
    ASSERT_TRUE(ui::test::PumpUntil([&] { return list.GetItemCount() > 0; }, kWatchdog));
    std::vector<CurrentLogEntry> logs;
    {
        // The log is copied under the lock, so the comparisons below work on a fixed list without
        // holding the cache.
        auto lock = ViewData().LockCache();
        logs = ViewData().m_currentLogs;
    }
    ASSERT_EQ(list.GetItemCount(), int(logs.size()));
    // The cache keeps its texts in GBK while the list holds wide text, so each field is converted
    // before it is compared.
    EXPECT_EQ(list.GetItemText(0, 0), CString(codepage::GbkToWide(logs[0].dateTime)));
    EXPECT_EQ(list.GetItemText(0, 1), CString(codepage::GbkToWide(logs[0].operate)));
    EXPECT_EQ(list.GetItemText(0, 2), CString(codepage::GbkToWide(logs[0].remark)));
    ui::test::Pump();  // the filled list lays out its rows and scroll bar on the next turn
    ui::test::SavePng(Frame(), "shell-main-window-operation-log");
    CRect pane, shown;
    bottom->GetClientRect(&pane);
    list.GetWindowRect(&shown);
    // The two rectangles have different origins, client against screen coordinates, so only their
    // sizes are compared.
    EXPECT_EQ(shown.Width(), pane.Width()) << "the list fills its pane";
    EXPECT_EQ(shown.Height(), pane.Height());

    // The next answer replaces the whole list: the new line first, nothing kept twice.
    const size_t shownBefore = logs.size();
    ViewData().RequestAddGroup(0, "\xB2\xE2\xCA\xD4\xD7\xE9\x32", "", 10, "");  // "测试组2"
    // The list already has rows, so a row count can't show that the second answer has come. The
    // new group's name in the first row's remark does.
    ASSERT_TRUE(ui::test::PumpUntil([&] { return list.GetItemText(0, 2).Find(L"测试组2") >= 0; }, kWatchdog));
    // With 3 rows before, a replacing answer leaves at most 4, while an appending one would leave
    // 3 + 4 = 7.
    EXPECT_LE(list.GetItemCount(), int(shownBefore) + 1);
    {
        auto lock = ViewData().LockCache();
        EXPECT_EQ(list.GetItemCount(), int(ViewData().m_currentLogs.size()));
    }

    const int rows = list.GetItemCount();
    m_server.faults().add(testserver::Fault::forceCode(500).on("/log/query_current_logs").times(1));
    const size_t before = Requests("/log/query_current_logs");
    ViewData().RequestQueryCurrentLogs();
    // This shows only that the request reached the server. The next wait has a condition that is
    // never true, so it pumps messages for the full 200 ms and gives the failed answer time to be
    // handled.
    ASSERT_TRUE(ui::test::PumpUntil([&] { return Requests("/log/query_current_logs") > before; }, kWatchdog));
    ui::test::PumpUntil([] { return false; }, 200);
    EXPECT_EQ(list.GetItemCount(), rows) << "a failed answer keeps the rows";
}

TEST_F(ConsoleTest, SystemAndHelpMenusDoWhatTheirItemsSay)
{
    ShellModalScript script(kWatchdog);
    ASSERT_TRUE(Start(script));
    CMenu* system = Frame().GetMenu()->GetSubMenu(0);
    ASSERT_NE(system, nullptr);
    std::vector<UINT> systemItems;  // a separator would show as 0
    for (int i = 0; i < system->GetMenuItemCount(); ++i)
        systemItems.push_back(system->GetMenuItemID(i));
    EXPECT_EQ(systemItems, (std::vector<UINT>{312, 313, ID_APP_EXIT}));

    // ShellExecute reports failure with values up to 32, and SE_ERR_FNF is one of them, so the
    // program has to show its own message next.
    script.ExpectShellExecute().Answer(SE_ERR_FNF);
    script.ExpectMessageBox(L"提示", L"使用说明打开失败！").Answer(IDOK);
    ASSERT_TRUE(ui::test::ChooseMenuItem(Frame(), 325));
    ASSERT_FALSE(script.Asked().empty());
    // Counting from the end, the message box is the last request and the attempt to open the
    // document is the one before it, whatever was asked earlier.
    const ui::ModalRequest& opened = script.Asked()[script.Asked().size() - 2];
    // The file name has 8 Chinese characters and 4 for ".pdf", 12 in all, so the folder in front
    // of it doesn't matter.
    EXPECT_TRUE(opened.text.Right(12) == CString(L"柜台管理说明文档.pdf").Right(12)) << ui::test::Utf8(opened.text);
    script.ExpectDialog(100).Run([](CDialog& dlg) { ui::test::Click(dlg, IDOK); });
    EXPECT_TRUE(ui::test::ChooseMenuItem(Frame(), ID_APP_ABOUT));
    script.ExpectMessageBox(L"提示", L"暂时未实现.").Answer(IDOK);
    EXPECT_TRUE(ui::test::ChooseMenuItem(Frame(), 312));
}

// Each choice of the top bar's group menu opens one dialog and sends one request, as the
// tree's own context menu does; a second run would show a second dialog (the script fails
// it) or a second delete whose "组不存在" would make the first look failed.
TEST_F(ConsoleTest, TopBarGroupMenuRunsEachChoiceOnce)
{
    ShellModalScript script(kWatchdog);
    ASSERT_TRUE(Start(script));
    CLeftView& navigation = *Frame().GetNavigationView();
    ASSERT_TRUE(ui::test::PumpUntil([&] { return navigation.m_pCurTree == &GroupTree() && GroupTree().GetRootItem(); }, kWatchdog));
    ui::test::ClickTreeItem(GroupTree(), GroupTree().GetRootItem());
    ASSERT_EQ(GroupTree().GetSelectedItem(), GroupTree().GetRootItem());

    ChooseGroupMenu(script, 32771, [](CDialog& dlg) {
        ui::test::TypeText(dlg, CDlgAddGroup::IDC_EDIT_NAME, L"键盘组");
        ui::test::Click(dlg, IDOK);
    });
    ASSERT_TRUE(ui::test::PumpUntil([&] { return FindGroup(L"键盘组") != nullptr; }, kWatchdog));

    // The handle is kept to recognise the rebuilt tree. Only the remark is modified, so the
    // group's text stays the same and a different handle is the sign that the answer has arrived.
    HTREEITEM added = FindGroup(L"键盘组");
    ui::test::ClickTreeItem(GroupTree(), added);
    ChooseGroupMenu(script, 32772, [](CDialog& dlg) {
        ui::test::TypeText(dlg, CDlgAddGroup::IDC_EDIT_REMARK, L"改过");
        ui::test::Click(dlg, IDOK);
    });
    // The modify's answer rebuilds the tree, which loses the selection.
    ASSERT_TRUE(ui::test::PumpUntil([&] { return FindGroup(L"键盘组") && FindGroup(L"键盘组") != added; }, kWatchdog));

    // The group is looked up and selected again because the old handle belongs to the tree before
    // the rebuild, and the delete needs a selected group.
    ui::test::ClickTreeItem(GroupTree(), FindGroup(L"键盘组"));
    ChooseGroupMenu(script, 32773);
    ASSERT_TRUE(ui::test::PumpUntil([&] { return FindGroup(L"键盘组") == nullptr; }, kWatchdog));
    ui::test::PumpUntil([] { return false; }, 300);  // room for a second run to show itself
    EXPECT_EQ(Requests("/user/add_group"), 1u);
    EXPECT_EQ(Requests("/user/query_group_by_id"), 1u);
    EXPECT_EQ(Requests("/user/modify_group"), 1u);
    EXPECT_EQ(Requests("/user/del_group"), 1u);
    EXPECT_EQ(script.Pending(), 0u);

    // 刷新, 收缩/展开 and 搜索 of the top bar do nothing: no request, nothing opened.
    const size_t before = m_server.requests().count();
    // The total over all routes is compared, so a request of any kind would show. The pause after
    // the clicks gives a late one time to arrive.
    for (int id : {ID_TOPBAR_REFRESH, ID_TOPBAR_SHRINK, ID_TOPBAR_SEARCH})
        ui::test::Click(*Frame().m_pTopBar, id);
    ui::test::PumpUntil([] { return false; }, 300);
    EXPECT_EQ(m_server.requests().count(), before);
}
