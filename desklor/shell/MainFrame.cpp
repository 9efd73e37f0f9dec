/*
 * Builds the main window and passes its commands on to the views inside it. During creation it
 * sets up a navigation pane on the left and, on the right, the page host above the operation log,
 * then adds the top bar, the status bar and a repeating timer that renews the login token. Section
 * menu items are shifted into section commands, and PassSection remembers the current section and
 * posts the command to the navigation view and the page host. Tool and group commands are posted
 * to one view each, and other commands take the normal frame routing. Closing stops the timer and
 * logs out before the window goes.
 */
#include "MainFrame.h"

#include <algorithm>
#include <vector>

#include "BottomView.h"
#include "DesklorApp.h"
#include "LeftView.h"
#include "TopBarWnd.h"
#include "TopView.h"
#include "api/ViewData.h"
#include "codepage.h"
#include "w32module.h"
#include "w32time.h"

namespace {

constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT ID_TOP_BAR = 4661;

// Menu commands.
constexpr UINT ID_MODIFY_MANAGER_PWD = 312;
constexpr UINT ID_MODIFY_MAIN_PWD = 313;
constexpr UINT ID_SECTION_MENU_FIRST = 314;  // 账号设置 ... 日志管理
constexpr UINT ID_SECTION_MENU_LAST = 320;
constexpr UINT ID_HELP_MANUAL = 325;
// Section, tool-bar and group commands passed on to the views.
// ID_SECTION_FIRST and ID_SECTION_LAST come with the page host (TopView.h).
constexpr UINT kSectionOfMenu = ID_SECTION_FIRST - ID_SECTION_MENU_FIRST;  // 9686
constexpr UINT ID_TOOL_FIRST = 10300;
constexpr UINT ID_TOOL_PASSED_LAST = 10304;
constexpr UINT ID_GROUP_ADD = 32771;
// The group refresh command, 32774, lies just outside this range, so OnCommand leaves it to the
// base routing.
constexpr UINT ID_GROUP_DELETE = 32773;

// The captions under 业务管理 are also lookup keys: OnUpdateSectionMenu compares them with the menu
// names in the session. Changing one here without the matching name there leaves that item
// disabled.
const MenuTemplate kMainMenu = {IDR_MAINFRAME, {
    {0, L"系统", {{ID_MODIFY_MANAGER_PWD, L"修改管理员密码"}, {ID_MODIFY_MAIN_PWD, L"修改主账号密码"},
                 {ID_APP_EXIT, L"退出"}}},
    {0, L"业务管理", {{314, L"账号设置"}, {315, L"手续费率"}, {316, L"保证金率"}, {317, L"汇率"},
                     {318, L"风险控制设置"}, {319, L"报表管理"}, {320, L"日志管理"}}},
    {0, L"操作", {{321, L"交易参数"}, {322, L"开始结算"}, {323, L"结算价设置"}, {324, L"清除结算数据"}}},
    {0, L"帮助(&H)", {{ID_HELP_MANUAL, L"使用说明"}, {ID_APP_ABOUT, L"关于..."}}},
}};
// The initializer does the registration as a side effect, before the frame needs the menu and
// title. The string is registered only if the menu registration returned true.
const bool kResourcesRegistered = ui::RegisterMenu(kMainMenu) && ui::RegisterString(IDR_MAINFRAME, L"柜台管理 1.0.4");

const wchar_t kManualName[] = L"柜台管理说明文档.pdf";

// A section menu item is enabled when the user's menus hold a top-level entry of exactly
// that name.
bool MenusHoldSection(const std::vector<MenuItem>& menus, const CString& itemText)
{
    return std::any_of(menus.begin(), menus.end(), [&](const MenuItem& menu) {
        return menu.parentId == 0 && CString(codepage::GbkToWide(menu.name)) == itemText;
    });
}

template <class T>
T* PaneOf(const CSplitterWnd& splitter, int row, int col)
{
    // The panes do not exist until OnCreateClient has run, so callers must expect null.
    if (!splitter.GetSafeHwnd())
        return nullptr;
    CWnd* pane = splitter.GetPane(row, col);
    // The runtime class check is what makes the static_cast valid; a pane of another class gives
    // null.
    return pane && pane->IsKindOf(RUNTIME_CLASS(T)) ? static_cast<T*>(pane) : nullptr;
}

}  // namespace

CMainFrame::CMainFrame()
{
    OnCommandRange(ID_MODIFY_MANAGER_PWD, ID_MODIFY_MAIN_PWD, [this](UINT) { OnNotImplemented(); });
    OnCommandRange(ID_SECTION_MENU_FIRST, ID_SECTION_MENU_LAST, [this](UINT id) { OnSectionMenu(id); });
    OnUpdateCommandUIRange(ID_SECTION_MENU_FIRST, ID_SECTION_MENU_LAST, [this](CCmdUI* cmdUI) { OnUpdateSectionMenu(cmdUI); });
    OnCommandId(ID_HELP_MANUAL, [this] { OnHelpManual(); });
}

CMainFrame::~CMainFrame()
{
    // A zero token means that GDI+ was not started, so there is nothing to shut down.
    if (m_gdiplusToken)
        Gdiplus::GdiplusShutdown(m_gdiplusToken);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // Cleared after the base call because MFC's version adds this style itself.
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    cs.cx = 765;
    cs.cy = 655;
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    // The base call runs OnCreateClient, so the splitters and their views already exist when the
    // bars below are created.
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    SetProgramIcon(*this);
    if (!m_wndReBar.Create(this, RBS_VARHEIGHT, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_TOP))
        return -1;
    auto topBar = std::make_unique<CTopBarWnd>();
    // Set before Create, so the bar knows its frame from its first window message.
    topBar->m_pFrame = this;
    m_pTopBar = std::move(topBar);
    m_pTopBar->Create(nullptr, L"tb", WS_CHILD | WS_VISIBLE, CRect(0, 0, 32, 32), this, ID_TOP_BAR);
    m_wndReBar.AddBar(m_pTopBar.get());
    REBARBANDINFO band;
    band.fMask = RBBIM_STYLE | RBBIM_COLORS | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_HEADERSIZE;
    band.fStyle = RBBS_BREAK | RBBS_NOGRIPPER;
    band.clrFore = 0;
    band.clrBack = 0x0000FF;
    band.hwndChild = m_pTopBar->m_hWnd;
    band.cxMinChild = 0;
    band.cyMinChild = 32;
    band.cxHeader = UINT(-2);
    m_wndReBar.SendMessage(RB_SETBANDINFO, 0, reinterpret_cast<LPARAM>(&band));
    m_wndReBar.SetBarStyle(m_wndReBar.GetBarStyle() & ~CBRS_BORDER_TOP);
    m_wndReBar.ShowWindow(SW_SHOW);
    if (!m_wndStatusBar.Create(this))
        return -1;
    // Ticks from now on, also while the login dialog is open; before a login token exists a
    // tick sends nothing.
    SetTimer(kRefreshTimerId, kRefreshPeriodMs);
    return 0;
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context)
{
    // Started before the views are created, so GDI+ is available to them from the start; the
    // destructor ends it.
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &m_gdiplusStartupInput, nullptr);
    CRect client;
    GetClientRect(&client);
    if (!m_wndSplitter.CreateStatic(this, 1, 2))
        return CFrameWnd::OnCreateClient(cs, context);
    // The pane sizes given here are provisional, as OnSize computes new ones from the client area.
    m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CLeftView), CSize(client.Width() / 3, client.Height()), context);
    // The inner splitter is itself the right pane of the outer one. It needs the id of cell (0,
    // 1), by which the outer splitter finds its pane.
    if (!m_wndSplitterRight.CreateStatic(&m_wndSplitter, 2, 1, WS_CHILD | WS_VISIBLE, m_wndSplitter.IdFromRowCol(0, 1)))
        return CFrameWnd::OnCreateClient(cs, context);
    m_wndSplitterRight.CreateView(0, 0, RUNTIME_CLASS(CTopView), CSize(160, 200), context);
    m_wndSplitterRight.CreateView(1, 0, RUNTIME_CLASS(CBottomView), CSize(100, 200), context);
    return TRUE;
}

void CMainFrame::OnSize(UINT type, int cx, int cy)
{
    CFrameWnd::OnSize(type, cx, cy);
    // A size message can arrive before the splitters are created, when there are no columns or
    // rows to set.
    if (!m_wndSplitter.GetSafeHwnd() || !m_wndSplitterRight.GetSafeHwnd())
        return;
    // The navigation column keeps 15 % of the width, never under 100 pixels; the page host
    // 72 % of the height, the operation log the rest.
    const int width = std::max(int(cx * 0.15), 100);
    // A width of 1010 gives 151; a width of 500 gives 75, which is raised to 100.
    m_wndSplitter.SetColumnInfo(0, width, 10);
    m_wndSplitter.SetColumnInfo(1, width, 10);
    const int height = int(cy * 0.72);
    m_wndSplitterRight.SetRowInfo(0, height, 10);
    m_wndSplitterRight.SetRowInfo(1, height, 10);
    // The calls above only store the sizes. The outer layout runs first because it decides the
    // rectangle that the inner splitter divides.
    m_wndSplitter.RecalcLayout();
    m_wndSplitterRight.RecalcLayout();
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* info)
{
    info->ptMinTrackSize.x = 250;
    info->ptMinTrackSize.y = 275;
}

// Deliberately empty body: MFC's version would hand the focus to the active view.
void CMainFrame::OnSetFocus(CWnd*) {}

void CMainFrame::OnTimer(UINT_PTR id)
{
    if (id == kRefreshTimerId) {
        if (CViewData* viewData = TheViewData())
            viewData->RequestRefreshToken();
    }
    CFrameWnd::OnTimer(id);
}

void CMainFrame::StopRefreshTimer()
{
    KillTimer(kRefreshTimerId);
}

void CMainFrame::OnClose()
{
    // Stopped before the logout, so the timer starts no further token renewal after it.
    KillTimer(kRefreshTimerId);
    if (CViewData* viewData = TheViewData()) {
        viewData->RequestLogout();
        Sleep(100);  // lets the gateway's worker send it
    }
    CFrameWnd::OnClose();
}

CLeftView* CMainFrame::GetNavigationView() const
{
    return PaneOf<CLeftView>(m_wndSplitter, 0, 0);
}

CTopView* CMainFrame::GetPageHost() const
{
    return PaneOf<CTopView>(m_wndSplitterRight, 0, 0);
}

void CMainFrame::PassSection(UINT section)
{
    // Choosing the current section again does nothing, so the views are not told twice.
    if (int(section) == m_nCurSection)
        return;
    m_nCurSection = int(section);
    // Posted rather than sent: both views act after the current command has returned, the
    // navigation view first.
    if (CLeftView* navigation = GetNavigationView())
        navigation->PostMessage(WM_COMMAND, section, 0);
    if (CTopView* host = GetPageHost())
        host->PostMessage(WM_COMMAND, section, 0);
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The whole wParam is compared, not just its low word. A nonzero notification code in the high
    // word puts the value outside these ranges and leaves it to the base class.
    const UINT id = UINT(wParam);
    if (id >= ID_SECTION_FIRST && id <= ID_SECTION_LAST) {
        PassSection(id);
        return TRUE;
    }
    if (id >= ID_TOOL_FIRST && id <= ID_TOOL_PASSED_LAST) {
        if (CTopView* host = GetPageHost()) {
            host->PostMessage(WM_COMMAND, id, 0);
            return TRUE;
        }
    } else if (id >= ID_GROUP_ADD && id <= ID_GROUP_DELETE) {
        // Handed over and done: the base routing would reach the navigation view (the active
        // view) a second time and open the dialog or send the delete twice.
        if (CLeftView* navigation = GetNavigationView()) {
            navigation->PostMessage(WM_COMMAND, id, 0);
            return TRUE;
        }
    }
    return CFrameWnd::OnCommand(wParam, lParam);
}

void CMainFrame::OnNotImplemented()
{
    MessageBox(L"暂时未实现.", L"提示");
}

void CMainFrame::OnSectionMenu(UINT id)
{
    // With the offset 9686, item 314 becomes section 10000 and item 320 becomes 10006. The menu
    // ids must therefore stay in the same order as the sections.
    PassSection(id + kSectionOfMenu);
}

void CMainFrame::OnUpdateSectionMenu(CCmdUI* cmdUI)
{
    CViewData* viewData = TheViewData();
    // Without a menu there is no caption to compare.
    if (!viewData || !cmdUI->m_pMenu)
        return;
    std::vector<MenuItem> menus;
    {
        // The list is copied inside this block so that the cache lock is released before the text
        // conversion and the menu calls.
        auto lock = viewData->LockCache();
        if (!viewData->m_pSession)
            return;
        menus = viewData->m_pSession->m_menus;
    }
    CString text;
    cmdUI->m_pMenu->GetMenuString(cmdUI->m_nID, text, MF_BYCOMMAND);
    cmdUI->Enable(MenusHoldSection(menus, text));
}

void CMainFrame::OnHelpManual()
{
    wchar_t path[1000] = {};
    GetModuleFileNameW(nullptr, path, 1000);
    CString manual(path);
    // Keeps the program's folder with its trailing backslash and appends the manual's name.
    // Without a backslash, ReverseFind gives -1, so Left(0) leaves just the file name.
    manual = manual.Left(manual.ReverseFind(L'\\') + 1) + kManualName;
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(m_hWnd, L"open", manual, nullptr, nullptr, SW_SHOWNORMAL));
    if (result < 32)
        MessageBox(L"使用说明打开失败！", L"提示");
}
