// The application shape: frame with menu bar, update-UI, top band and status bar, static nested
// splitters with views, command routing to the application, popup menus through the seam.
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QWidget>

#include "ui.h"
#include "ui_test_support.h"

namespace {

// The ids decide each item's state in the tests: 312 has a command handler in TestFrame, 314 to
// 316 fall in its update range, ID_APP_ABOUT is handled by the application, and 321 has neither
// kind of handler.
const MenuTemplate kMainMenu = {9500, {
    {0, L"系统", {{312, L"修改管理员密码"}, {0, nullptr, {}, MF_SEPARATOR}, {ID_APP_EXIT, L"退出"}}},
    {0, L"业务管理", {{314, L"账号设置"}, {315, L"手续费率"}, {316, L"保证金率"}}},
    {0, L"操作", {{321, L"交易参数"}}},
    {0, L"帮助(&H)", {{325, L"使用说明"}, {ID_APP_ABOUT, L"关于..."}}},
}};
const MenuTemplate kNodeMenu = {9501, {
    {0, L"_", {{32771, L"添加组"}, {32772, L"修改组"}, {32773, L"删除组"}}},
}};
// Runs during static initialisation, after the two templates above it in this file, so menus and
// title text are known by id before a test starts. The string shares id 9500 with the main menu,
// and LoadFrame(9500) picks up both.
const bool kMenus = ui::RegisterMenu(kMainMenu) && ui::RegisterMenu(kNodeMenu) && ui::RegisterString(9500, L"柜台管理 1.0.4");

class TestDoc : public CDocument {};

struct PaneView : CView {
    int draws = 0;
    void OnDraw(CDC* dc) override {
        ++draws;
        CRect r;
        GetClientRect(&r);
        dc->FillSolidRect(&r, RGB(240, 240, 240));
        dc->SetBkMode(TRANSPARENT);
        dc->DrawText(L"视图", &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
};
// Separate types with nothing of their own, so that IsKindOf can tell which view landed in which
// pane.
struct NavView : PaneView {};
struct HostView : PaneView {};
struct LogView : PaneView {};

class TestFrame : public CFrameWnd {
public:
    CStatusBar m_wndStatusBar;
    CSplitterWnd m_wndSplitter;
    CSplitterWnd m_wndSplitterRight;
    CReBar m_wndReBar;
    CWnd m_topBar;
    std::vector<CString> menuNames{L"账号设置", L"保证金率"};
    std::vector<UINT> commands;

    TestFrame() {
        OnCommandId(312, [this] { commands.push_back(312); });
        // Enabling goes by the item's text, not its id: 314 and 316 have their texts in menuNames
        // and are enabled, 315 is not. The list is read at each update, so a test can change it
        // after the frame exists.
        OnUpdateCommandUIRange(314, 320, [this](CCmdUI* ui) {
            CString text;
            ui->m_pMenu->GetMenuString(ui->m_nID, text, MF_BYCOMMAND);
            ui->Enable(std::find(menuNames.begin(), menuNames.end(), text) != menuNames.end());
        });
    }
    BOOL PreCreateWindow(CREATESTRUCT& cs) override {
        cs.cx = 765;
        cs.cy = 655;
        return CFrameWnd::PreCreateWindow(cs);
    }
    void OnGetMinMaxInfo(MINMAXINFO* info) override {
        info->ptMinTrackSize.x = 250;
        info->ptMinTrackSize.y = 275;
    }
    // The base class goes first because the bars are children of the frame's window. Returning -1
    // makes the creation of the frame fail.
    int OnCreate(LPCREATESTRUCT cs) override {
        if (CFrameWnd::OnCreate(cs) == -1) return -1;
        if (!m_wndReBar.Create(this)) return -1;
        m_topBar.Create(nullptr, L"tb", WS_CHILD | WS_VISIBLE, CRect(0, 0, 32, 32), this, 4661);
        m_wndReBar.AddBar(&m_topBar);
        REBARBANDINFO info;
        // The mask names the members that count; a value set below without its bit here would be
        // ignored.
        info.fMask = RBBIM_STYLE | RBBIM_COLORS | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_HEADERSIZE;
        info.fStyle = RBBS_BREAK | RBBS_NOGRIPPER;
        // A COLORREF keeps red in the lowest byte, so this is pure red, not blue.
        info.clrBack = 0x0000FF;
        info.hwndChild = m_topBar.m_hWnd;
        // The band may not get lower than its 32-pixel child, which the splitter test checks as
        // the top bar's client height.
        info.cyMinChild = 32;
        m_wndReBar.SendMessage(RB_SETBANDINFO, 0, reinterpret_cast<LPARAM>(&info));
        m_wndReBar.SetBarStyle(m_wndReBar.GetBarStyle() & ~CBRS_BORDER_TOP);
        if (!m_wndStatusBar.Create(this)) return -1;
        return 0;
    }
    // Builds one row of two columns, then puts a second splitter of two rows into the right
    // column. The context is handed to each CreateView so that the three views attach to the
    // fixture's document.
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* context) override {
        CRect client;
        GetClientRect(&client);
        if (!m_wndSplitter.CreateStatic(this, 1, 2)) return FALSE;
        m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(NavView), CSize(client.Width() / 3, client.Height()), context);
        // The nested splitter must carry the child id of cell (0, 1): the outer splitter finds its
        // panes by that id, and without it GetPane(0, 1) would not return this one.
        m_wndSplitterRight.CreateStatic(&m_wndSplitter, 2, 1, WS_CHILD | WS_VISIBLE, m_wndSplitter.IdFromRowCol(0, 1));
        m_wndSplitterRight.CreateView(0, 0, RUNTIME_CLASS(HostView), CSize(160, 200), context);
        m_wndSplitterRight.CreateView(1, 0, RUNTIME_CLASS(LogView), CSize(100, 200), context);
        return TRUE;
    }
    void OnSize(UINT type, int cx, int cy) override {
        CFrameWnd::OnSize(type, cx, cy);
        // A size message can arrive before OnCreateClient has made the splitters; there is nothing
        // to lay out then.
        if (!m_wndSplitterRight.GetSafeHwnd()) return;
        // The left column takes 15% of the width but at least 100 pixels: 600 gives 90, raised to
        // 100, and 1000 gives 150.
        int w = std::max(static_cast<int>(cx * 0.15), 100);
        m_wndSplitter.SetColumnInfo(0, w, 10);
        m_wndSplitter.SetColumnInfo(1, w, 10);
        int h = static_cast<int>(cy * 0.72);
        m_wndSplitterRight.SetRowInfo(0, h, 10);
        m_wndSplitterRight.SetRowInfo(1, h, 10);
        // SetColumnInfo and SetRowInfo only store the wanted sizes; the panes move when the layout
        // is recalculated, the outer splitter first because it sets the room the inner one has.
        m_wndSplitter.RecalcLayout();
        m_wndSplitterRight.RecalcLayout();
    }
};

class UiFrame : public testing::Test {
protected:
    // The document is made by hand and passed in the context, as no document template is involved.
    // If the ASSERT fails, the test body is skipped but TearDown still runs.
    void SetUp() override {
        ui::test::InitTestApplication();
        app.m_pMainWnd = &frame;
        app.OnCommandId(ID_APP_ABOUT, [this] { ++abouts; });
        doc = static_cast<TestDoc*>(RUNTIME_CLASS(TestDoc)->CreateObject());
        CCreateContext context;
        context.m_pCurrentDoc = doc;
        context.m_pCurrentFrame = &frame;
        ASSERT_TRUE(frame.LoadFrame(9500, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context));
        frame.ShowWindow(SW_SHOW);
    }
    // The window goes before the document, since its views point to it. Tests that exit the
    // application have closed the frame by now, so DestroyWindow is also called with no window
    // left.
    void TearDown() override {
        frame.DestroyWindow();
        delete doc;
    }
    CWinApp app;
    TestFrame frame;
    TestDoc* doc = nullptr;
    int abouts = 0;
};

TEST_F(UiFrame, MenuItemsAreEnabledByUpdateHandlersAndByHavingAHandler) {
    EXPECT_TRUE(ui::test::ChooseMenuItem(frame, 314));
    EXPECT_FALSE(ui::test::ChooseMenuItem(frame, 315));  // not in the user's menu names
    EXPECT_TRUE(ui::test::ChooseMenuItem(frame, 316));
    EXPECT_FALSE(ui::test::ChooseMenuItem(frame, 321));  // no handler anywhere: disabled
    EXPECT_TRUE(ui::test::ChooseMenuItem(frame, 312));
    EXPECT_TRUE(ui::test::ChooseMenuItem(frame, ID_APP_ABOUT));  // the application's handler
    // Choosing 314 and 316 succeeded as well, but they have only an update handler, so 312 alone
    // is recorded.
    EXPECT_EQ((std::vector<UINT>{312}), frame.commands);
    EXPECT_EQ(1, abouts);
    frame.menuNames.clear();
    EXPECT_FALSE(ui::test::ChooseMenuItem(frame, 314));
    CString text;
    frame.GetMenu()->GetMenuString(ID_APP_ABOUT, text, MF_BYCOMMAND);
    EXPECT_EQ(CString(L"关于..."), text);
}

TEST_F(UiFrame, SplitterPanesKeepTheirShareOfTheFrame) {
    EXPECT_TRUE(frame.m_wndSplitter.GetPane(0, 0)->IsKindOf(RUNTIME_CLASS(NavView)));
    EXPECT_EQ(&frame.m_wndSplitterRight, frame.m_wndSplitter.GetPane(0, 1));
    EXPECT_TRUE(frame.m_wndSplitterRight.GetPane(0, 0)->IsKindOf(RUNTIME_CLASS(HostView)));
    EXPECT_TRUE(frame.m_wndSplitterRight.GetPane(1, 0)->IsKindOf(RUNTIME_CLASS(LogView)));
    EXPECT_EQ(doc, static_cast<CView*>(frame.m_wndSplitterRight.GetPane(1, 0))->GetDocument());
    EXPECT_EQ(3u, doc->GetViews().size());
    // One width below the point where the 100-pixel minimum takes over and one above it.
    struct { int width; int column; } cases[] = {{600, 100}, {1000, 150}};
    for (const auto& c : cases) {
        frame.MoveWindow(0, 0, c.width, 500);
        int current = 0, min = 0;
        frame.m_wndSplitter.GetColumnInfo(0, current, min);
        EXPECT_EQ(c.column, current) << c.width;
    }
    CRect bar, client;
    frame.m_topBar.GetClientRect(&bar);
    EXPECT_EQ(32, bar.Height());
    EXPECT_EQ(250, frame.GetWidget()->minimumWidth());
}

TEST_F(UiFrame, TitleNamesTheDocumentAndExitClosesTheFrame) {
    doc->SetTitle(L"无标题");
    CString title;
    frame.GetWindowText(title);
    EXPECT_EQ(CString(L"无标题 - 柜台管理 1.0.4"), title);
    std::string path = ui::test::SavePng(frame, "frame-splitter-views");
    EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull());
    // The handle is kept in a local because the frame's own m_hWnd no longer names the window once
    // it is destroyed.
    HWND hwnd = frame.m_hWnd;
    frame.SendMessage(WM_COMMAND, ID_APP_EXIT);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(UiFrame, PopupMenusAnswerThroughTheSeamAndPostTheCommandToTheOwner) {
    GTestModalScript script;
    script.ExpectPopupMenu().Answer(32772);
    // Answers are used in the order the menus open; 0 stands for a menu closed without a choice.
    script.ExpectPopupMenu().Answer(0);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(9501));
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(nullptr, popup);
    popup->EnableMenuItem(32773, MF_GRAYED | MF_DISABLED);
    RecordingWnd owner;
    CreateTopLevel(owner);
    EXPECT_TRUE(popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, 10, 10, &owner));
    EXPECT_TRUE(owner.received.empty());  // posted, so it arrives after the menu call returns
    ASSERT_TRUE(ui::test::PumpUntil([&] { return !owner.received.empty(); }));
    EXPECT_EQ((std::vector<WPARAM>{32772}), owner.CommandIds());
    // With TPM_RETURNCMD the result is the chosen id itself, so the dismissed menu gives 0,
    // whereas the call above returned only success.
    EXPECT_EQ(0, popup->TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner));
    EXPECT_EQ(static_cast<UINT>(MF_GRAYED | MF_DISABLED), popup->GetMenuState(32773, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
}

TEST(UiFont, TheGlobalFontFallsBackToAnInstalledChineseFace) {
    ui::test::InitTestApplication();
    CFont font;
    ASSERT_TRUE(font.CreateFontW(18, 0, 0, 0, 100, FALSE, FALSE, 0, 0, 0, 0, 0, 32, L"微软雅黑"));
    QFontInfo info(*font.GetQFont());
    EXPECT_TRUE(info.family().contains(QStringLiteral("WenQuanYi")) || info.family().contains(QStringLiteral("Noto")) ||
                info.family().contains(QStringLiteral("YaHei")))
        << info.family().toStdString();
    QFontMetrics metrics(*font.GetQFont());
    // The family name alone would not prove that Chinese text can be drawn, so one character's
    // glyph is looked up too.
    EXPECT_TRUE(metrics.inFont(QChar(0x7BA1)));  // 管
}

}  // namespace

namespace {

const DlgTemplate kLoginTemplate = {9502, L"登录", 150, 60, L"MS Shell Dlg", 9, DS_MODALFRAME, {
    {1002, DlgItemKind::Label, L"正在登录…", 10, 10, 130, 10},
}};
const bool kLoginRegistered = ui::RegisterDialogTemplate(kLoginTemplate);

// The login dialog's script opens a second dialog, whose script sends it the exit command. That
// has to close the frame and unwind both modal loops, each DoModal returning -1. As nested starts
// at 0, the -1 also shows that the inner call returned.
TEST_F(UiFrame, ExitSentByANestedDialogToItselfClosesTheFrameAndEndsEveryLoop) {
    GTestModalScript script;
    INT_PTR nested = 0;
    script.ExpectDialog(9502).Run([&](CDialog&) {
        CDialog fetch(9502);
        nested = fetch.DoModal();
    });
    script.ExpectDialog(9502).Run([&](CDialog& fetch) { fetch.SendMessage(WM_COMMAND, ID_APP_EXIT); });
    CDialog login(9502);  // no parent: owned by the main window
    HWND frameHandle = frame.m_hWnd;
    EXPECT_EQ(-1, login.DoModal());
    EXPECT_EQ(-1, nested);
    EXPECT_FALSE(IsWindow(frameHandle));
    // A request code that collides with nothing is not routed on (no IDOK/IDCANCEL either).
    EXPECT_FALSE(RecordingWnd().OnCommand(14, 0));
}

}  // namespace

namespace {

// An application that opens its frame and then, by the login flag, either runs until the posted
// exit command or reports a failed start. ExitInstance counts its calls and returns 7, a result
// the tests can recognise as coming from it.
struct ExitingApp : CWinApp {
    bool login = true;
    int exits = 0;
    CFrameWnd* frame = nullptr;
    BOOL InitInstance() override {
        frame = new CFrameWnd;
        m_pMainWnd = frame;
        frame->LoadFrame(9500, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        // Posted, not sent, so the frame is still open when InitInstance returns and the message
        // loop is what handles the exit.
        if (login) frame->PostMessage(WM_COMMAND, ID_APP_EXIT);  // the person closes the program
        return login;
    }
    int ExitInstance() override {
        ++exits;
        // After a normal exit the window is already gone; after a failed start it is still open
        // and is destroyed here, before the object is deleted.
        if (frame && frame->m_hWnd) frame->DestroyWindow();
        delete frame;
        frame = nullptr;
        return 7;
    }
};

TEST(UiApplication, RunEndsWhenTheMainWindowCloses) {
    ui::test::InitTestApplication();
    ExitingApp app;
    char name[] = "desklor";
    char* argv[] = {name, nullptr};
    // AfxWinMain is not given the application: it works on the CWinApp object constructed above,
    // which must therefore exist before the call.
    EXPECT_EQ(7, AfxWinMain(1, argv));
    EXPECT_EQ(1, app.exits);
}

TEST(UiApplication, AFailedStartEndsWithoutTheLoop) {
    ui::test::InitTestApplication();
    ExitingApp app;
    // InitInstance returns FALSE after creating the frame and posts no exit command, so a loop
    // started by mistake would have nothing to end it. ExitInstance must still run once and supply
    // the result.
    app.login = false;
    char name[] = "desklor";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(7, AfxWinMain(1, argv));
    EXPECT_EQ(1, app.exits);
}

}  // namespace
