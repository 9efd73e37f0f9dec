/*
 * Supplies an MFC-style application skeleton on top of Qt: message loop, documents, frame window,
 * views, splitters and bars. AfxWinMain drives the current CWinApp through InitInstance and Run,
 * and the main frame's destruction ends that loop through AfxPostQuitMessage. LoadFrame builds a
 * frame and passes the creation context through WM_CREATE to OnCreateClient, which creates the
 * view that attaches itself to document and frame. Commands go to the active view, then the frame,
 * then, for the main window, the application. The application object must exist before AfxWinMain
 * is called, since its constructor sets the shared pointer and hooks that the rest relies on.
 */
#include "uiframe.h"

#include <map>

#include <QApplication>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>

#include "private/controlfactory.h"
#include "private/qtconv.h"
#include "uiapp.h"
#include "uidialog.h"
#include "uigdi.h"
#include "uimodal.h"

using ui::FromQ;
using ui::ToQ;

namespace {
// A function-local static is built on the first call, so strings can be registered from static
// initialisers in other source files, whatever order those run in.
std::map<UINT, const wchar_t*>& Strings() {
    static std::map<UINT, const wchar_t*> strings;
    return strings;
}
CWinApp* g_app = nullptr;
bool g_quitPending = false;  // a quit asked for before the message loop ran
bool g_inRun = false;        // CWinApp::Run's loop is running
CWnd* AppMainWindow() { return g_app ? g_app->m_pMainWnd : nullptr; }
BOOL AppCommand(UINT id, UINT code) { return g_app ? g_app->OnCmdMsg(id, code) : FALSE; }
}  // namespace

// Keeps the pointer and not a copy, so the text must live as long as the table is used; a string
// literal does. A second registration of the same id replaces the first. The constant result lets
// a call initialise a namespace-scope variable.
bool ui::RegisterString(UINT id, const wchar_t* text) {
    Strings()[id] = text;
    return true;
}

BOOL AfxLoadString(UINT id, CString& text) {
    auto it = Strings().find(id);
    // An unknown id leaves the caller's text untouched, so callers must test the result before
    // they use it.
    if (it == Strings().end()) return FALSE;
    text = it->second;
    return TRUE;
}

// ---- CCmdUI ----
void CCmdUI::Enable(BOOL on) {
    // The menu wins when both targets are set; with neither, only the changed flag below is
    // recorded.
    if (m_pMenu) m_pMenu->EnableMenuItem(m_nID, on ? MF_ENABLED : (MF_GRAYED | MF_DISABLED));
    else if (m_pOther) m_pOther->EnableWindow(on);
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check) {
    if (m_pMenu) m_pMenu->CheckMenuItem(m_nID, check ? MF_CHECKED : 0);
}

void CCmdUI::SetText(LPCTSTR text) {
    // ModifyMenu replaces the item's flags along with its text, so the present state is read back
    // and passed in again. MF_POPUP is masked out because with it the third argument would mean a
    // submenu and not a command id.
    if (m_pMenu) m_pMenu->ModifyMenu(m_nID, m_pMenu->GetMenuState(m_nID, MF_BYCOMMAND) & ~MF_POPUP, m_nID, text);
    else if (m_pOther) m_pOther->SetWindowText(text);
}

// ---- Application ----
CWinApp::CWinApp(LPCTSTR appName) : m_pszAppName(appName) {
    // The object constructed last becomes the current application. The two hooks give the window
    // layer the main window and the command route through functions that look at g_app on each
    // call, so later changes of m_pMainWnd are seen.
    g_app = this;
    ui::SetMainWindowSource(&AppMainWindow);
    ui::SetApplicationRoute(&AppCommand);
}

CWinApp::~CWinApp() {
    // Only the current application unhooks itself; destroying an older object must not cut off a
    // newer one.
    if (g_app == this) {
        g_app = nullptr;
        ui::SetMainWindowSource(nullptr);
        ui::SetApplicationRoute(nullptr);
    }
}

CWinApp* AfxGetApp() { return g_app; }

int CWinApp::Run() {
    // Without a live main window nothing would end the loop in the usual way, so it isn't started.
    // The same holds when InitInstance already asked to quit.
    if (!g_quitPending && m_pMainWnd && m_pMainWnd->m_hWnd) {
        g_inRun = true;
        QApplication::exec();
        g_inRun = false;
    }
    // The request is used up here, so it can't stop a later Run.
    g_quitPending = false;
    return ExitInstance();
}

HICON CWinApp::LoadIcon(UINT id) const { return ui::LoadIconResource(id); }

void CWinApp::OnCommandId(UINT id, std::function<void()> handler) { m_commands.push_back({id, std::move(handler)}); }

BOOL CWinApp::OnCmdMsg(UINT id, UINT code) {
    // Code 0 is a plain command; other notification codes aren't handled at application level.
    if (code != 0) return FALSE;
    for (const Command& c : m_commands)
        if (c.id == id) {
            // Calls a copy, because the handler may register further commands and so reallocate
            // m_commands, which would destroy the function while it runs.
            auto handler = c.handler;
            handler();
            return TRUE;
        }
    // Reached only when no registered handler took the id, so a program can replace the built-in
    // exit by registering ID_APP_EXIT.
    if (id == ID_APP_EXIT) {
        OnAppExit();
        return TRUE;
    }
    return FALSE;
}

void CWinApp::OnAppExit() {
    if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

bool CWinApp::HasCommand(UINT id) const {
    for (const Command& c : m_commands)
        if (c.id == id) return true;
    return false;
}

// Takes ownership: the template must come from new and is deleted with the application.
void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) { m_templates.emplace_back(docTemplate); }

void CWinApp::CloseAllDocuments(BOOL endSession) {
    for (auto& t : m_templates) t->CloseAllDocuments(endSession);
}

int AfxWinMain(int argc, char** argv) {
    // Qt keeps a reference to argc for the life of the application object, so the count needs
    // static storage and not this function's parameter.
    static int s_argc = argc;
    ui::EnsureApplication(&s_argc, argv);
    // The application object has to be constructed by now, for example as a global of the program;
    // otherwise the result is -1.
    CWinApp* app = AfxGetApp();
    if (!app) return -1;
    // A failed InitInstance skips the loop, yet ExitInstance still runs and supplies the exit
    // code.
    if (!app->InitInstance()) return app->ExitInstance();
    return app->Run();
}

// These start-up calls do no work here; those with a result report success so that callers which
// check it carry on.
BOOL AfxOleInit() { return TRUE; }
void AfxOleTerm(BOOL) {}
void AfxEnableControlContainer() {}
BOOL AfxInitRichEdit2() { return TRUE; }
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX*) { return TRUE; }

// Ends every running modal loop and the application's loop, as the quit message does on
// Windows. Asked for before Run, it keeps Run from starting.
void AfxPostQuitMessage(int exitCode) {
    CDialog::EndAllModalLoops();
    // The code goes to exec(), whose result Run doesn't use: the program's exit code comes from
    // ExitInstance.
    if (g_inRun) QCoreApplication::exit(exitCode);
    else g_quitPending = true;
}

// ---- Document and template ----
CDocument::~CDocument() {
    // Views can outlive their document. Clearing the pointer keeps ~CView from calling RemoveView
    // on a deleted object.
    for (CView* view : m_views) view->m_pDocument = nullptr;
}

void CDocument::OnCloseDocument() {
    // The template must forget the document before it is deleted, or its destructor would delete
    // it a second time. The document must have been made with new, and callers may not touch it
    // after this call.
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
    delete this;
}

void CDocument::SetTitle(LPCTSTR title) {
    m_strTitle = title;
    // Refreshes the main window only, and the new title shows there only if this is the document
    // of that frame's active view.
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd())) frame->OnUpdateFrameTitle(TRUE);
}

void CDocument::AddView(CView* view) { m_views.push_back(view); }

void CDocument::RemoveView(CView* view) { m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end()); }

CDocTemplate::~CDocTemplate() {
    // Deletes directly, without OnCloseDocument. The list stays unchanged during the loop because
    // ~CDocument doesn't call RemoveDocument.
    for (CDocument* doc : m_docs) delete doc;
}

CDocTemplate::CDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass, const CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass) {}

CDocument* CDocTemplate::CreateNewDocument() {
    CObject* object = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
    auto* doc = dynamic_cast<CDocument*>(object);
    if (!doc) {
        // The class may have produced an object that is no document; it is freed here, and
        // deleting null does nothing.
        delete object;
        return nullptr;
    }
    doc->m_pDocTemplate = this;
    m_docs.push_back(doc);
    return doc;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
    // Iterates over a copy, since OnCloseDocument takes each document out of m_docs and would
    // invalidate the iterators.
    std::vector<CDocument*> docs = m_docs;
    for (CDocument* doc : docs) doc->OnCloseDocument();
}

void CDocTemplate::RemoveDocument(CDocument* doc) { m_docs.erase(std::remove(m_docs.begin(), m_docs.end(), doc), m_docs.end()); }

// ---- Frame ----
CFrameWnd::CFrameWnd() : m_menu(std::make_unique<CMenu>()) {}
CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
    // A frame is loaded once; a second call fails and leaves the existing window as it is.
    if (GetWidget()) return FALSE;
    m_resourceId = resourceId;
    m_addToTitle = (style & FWS_ADDTOTITLE) != 0;
    CREATESTRUCT cs;
    cs.style = static_cast<LONG>(style);
    cs.cx = 800;
    cs.cy = 600;
    cs.lpCreateParams = context;
    // An override may change style and size in cs, or refuse; the widget is created only
    // afterwards, from the changed values.
    if (!PreCreateWindow(cs)) return FALSE;
    QWidget* w = CreateWidget(parent ? parent->GetWidget() : nullptr, static_cast<DWORD>(cs.style));
    // The visible bit is held back so that the frame doesn't appear half built. It is shown at the
    // end, after OnCreate has succeeded and the layout is done.
    AttachWidget(w, 0, static_cast<DWORD>(cs.style) & ~WS_VISIBLE, cs.dwExStyle);
    w->resize(cs.cx, cs.cy);
    if (m_menu->LoadMenu(resourceId)) {
        auto* bar = new QMenuBar(w);
        // The callback runs UpdateMenuPopup for a popup, which brings its items' enabled and
        // checked states up to date.
        m_menu->FillMenuBar(bar, this, [this](CMenu* popup) { UpdateMenuPopup(popup); });
        m_menuBar = bar;
    }
    CString title;
    // Title and icon of the application are set only while still empty, so the first frame to
    // supply them wins and later frames leave them alone.
    if (AfxLoadString(resourceId, title) && ui::AppTitle().IsEmpty()) ui::SetAppTitle(title);
    if (HICON icon = ui::LoadIconResource(resourceId); icon && !ui::AppIcon()) ui::SetAppIcon(icon);
    OnUpdateFrameTitle(m_addToTitle);
    MINMAXINFO minMax;
    SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&minMax));
    if (minMax.ptMinTrackSize.x > 0 || minMax.ptMinTrackSize.y > 0) w->setMinimumSize(minMax.ptMinTrackSize.x, minMax.ptMinTrackSize.y);
    // The context travels in cs.lpCreateParams and is taken out again in OnCreate. A result of -1
    // means refusal, and the half-built window is torn down.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    RecalcLayout();
    if (style & WS_VISIBLE) w->show();
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs) {
    auto* context = cs ? static_cast<CCreateContext*>(cs->lpCreateParams) : nullptr;
    return OnCreateClient(cs, context) ? 0 : -1;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
    // Without a view class the frame simply starts with no pane, which counts as success.
    if (!context || !context->m_pNewViewClass) return TRUE;
    auto* view = dynamic_cast<CView*>(context->m_pNewViewClass->CreateObject());
    if (!view) return FALSE;
    CRect client;
    GetClientRect(&client);
    // The id matters: RecalcLayout finds the pane to stretch by AFX_IDW_PANE_FIRST.
    return view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, this, AFX_IDW_PANE_FIRST, context);
}

void CFrameWnd::AddControlBar(CWnd* bar, bool top) {
    // The frame stores a plain pointer and doesn't own the bar. The order of registration is the
    // stacking order, from the top edge down or from the bottom edge up.
    m_bars.emplace_back(bar, top);
    RecalcLayout();
}

void CFrameWnd::RecalcLayout(BOOL) {
    QWidget* w = GetWidget();
    if (!w) return;
    int top = 0;
    int bottom = w->height();
    if (m_menuBar) {
        int h = m_menuBar->sizeHint().height();
        m_menuBar->setGeometry(0, 0, w->width(), h);
        top = h;
    }
    // Bars eat into the space from both ends and the pane gets the rest. With a height of 600, a
    // menu bar of 20, a top bar of 30 and a status bar of 22, top ends at 50 and bottom at 578, so
    // the pane is 528 high.
    for (auto& [bar, atTop] : m_bars) {
        // A hidden bar gives its space back to the pane at the next layout.
        if (!bar->GetWidget() || bar->GetWidget()->isHidden()) continue;
        auto* rebar = dynamic_cast<CReBar*>(bar);
        int h = rebar ? rebar->BandHeight() : bar->GetWidget()->sizeHint().height();
        if (atTop) {
            bar->MoveWindow(0, top, w->width(), h);
            top += h;
        } else {
            bottom -= h;
            bar->MoveWindow(0, bottom, w->width(), h);
        }
    }
    // The height is held at 0 or more for a frame too small to fit its bars.
    if (CWnd* pane = GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST))) pane->MoveWindow(0, top, w->width(), std::max(0, bottom - top));
}

void CFrameWnd::OnSize(UINT, int, int) { RecalcLayout(); }

void CFrameWnd::OnClose() { DestroyWindow(); }

void CFrameWnd::OnDestroy() {
    // Only the main window's end quits the program; other frames just go away.
    if (AfxGetApp() && AfxGetApp()->m_pMainWnd == this) AfxPostQuitMessage(0);
}

void CFrameWnd::DrawMenuBar() {
    // Refills the existing bar after the menu has changed. A frame loaded without a menu has no
    // bar, the cast gives null and nothing happens.
    if (auto* bar = qobject_cast<QMenuBar*>(m_menuBar)) m_menu->FillMenuBar(bar, this, [this](CMenu* popup) { UpdateMenuPopup(popup); });
}

CDocument* CFrameWnd::GetActiveDocument() const { return m_pActiveView ? m_pActiveView->GetDocument() : nullptr; }

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
    if (!GetWidget()) return;
    CString title;
    if (!AfxLoadString(m_resourceId, title)) title = ui::AppTitle();
    CDocument* doc = GetActiveDocument();
    // A document titled "Plan" in a program titled "Editor" gives "Plan - Editor"; an untitled
    // document leaves the program's title alone.
    if (addToTitle && doc && !doc->GetTitle().IsEmpty()) title = doc->GetTitle() + L" - " + title;
    SetWindowText(title);
}

BOOL CFrameWnd::OnCmdMsg(UINT id, UINT code) {
    if (m_pActiveView && m_pActiveView->OnCmdMsg(id, code)) return TRUE;
    if (CWnd::OnCmdMsg(id, code)) return TRUE;
    // The application is asked last and only by the main window, so a secondary frame doesn't
    // trigger application-wide commands.
    return AfxGetApp() && AfxGetApp()->m_pMainWnd == this && ui::RouteToApplication(id, code);
}

void CFrameWnd::OnUpdateCommandUIRange(UINT firstId, UINT lastId, std::function<void(CCmdUI*)> handler) {
    // UpdateMenuPopup stops at the first range that holds the id, so a narrow range must be
    // registered before a wider one that overlaps it.
    m_updates.push_back({firstId, lastId, std::move(handler)});
}

// Follows the same route as OnCmdMsg but without running anything. The two must stay in step, or
// menu items would be greyed although their command works, or the reverse.
bool CFrameWnd::HasCommandHandler(UINT id) const {
    if (HasCommandEntry(id)) return true;
    if (m_pActiveView && m_pActiveView->HasCommandEntry(id)) return true;
    CWinApp* app = AfxGetApp();
    if (!app || app->m_pMainWnd != this) return false;
    return id == ID_APP_EXIT || app->HasCommand(id);
}

void CFrameWnd::UpdateMenuPopup(CMenu* popup) {
    if (!popup) return;
    // The count is read again on each pass because an update handler may add or remove items.
    for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
        UINT id = popup->GetMenuItemID(i);
        // Separators report id 0 and submenus report -1; neither is a command to update.
        if (id == 0 || id == static_cast<UINT>(-1)) continue;
        CCmdUI cmdUI;
        cmdUI.m_nID = id;
        cmdUI.m_nIndex = static_cast<UINT>(i);
        cmdUI.m_pMenu = popup;
        bool updated = false;
        for (const UpdateEntry& e : m_updates)
            if (id >= e.first && id <= e.last) {
                // Copied for the same reason as in CWinApp::OnCmdMsg: the handler may register
                // further ranges and move m_updates.
                auto handler = e.handler;
                handler(&cmdUI);
                updated = true;
                break;
            }
        // Automatic enabling applies only to items that no update handler claimed, so a handler
        // that sets just a check mark leaves the enabled state as it was.
        if (!updated && m_bAutoMenuEnable) cmdUI.Enable(HasCommandHandler(id));
    }
}

// ---- View ----
CView::~CView() {
    if (m_pDocument) m_pDocument->RemoveView(this);
}

BOOL CView::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, void* context) {
    auto* cc = static_cast<CCreateContext*>(context);
    if (cc && cc->m_pCurrentDoc) {
        // Attached before the window exists, so that code running during creation can already use
        // GetDocument. If creation fails, the destructor undoes the registration.
        m_pDocument = cc->m_pCurrentDoc;
        m_pDocument->AddView(this);
    }
    if (!CWnd::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
    CFrameWnd* frame = cc && cc->m_pCurrentFrame ? cc->m_pCurrentFrame : GetParentFrame();
    // The first view created becomes the active one; further views, such as those in a splitter,
    // don't displace it.
    if (frame && !frame->GetActiveView()) frame->SetActiveView(this);
    return TRUE;
}

void CView::OnPaint() {
    CPaintDC dc(this);
    OnDraw(&dc);
}

CFrameWnd* CView::GetParentFrame() const {
    for (CWnd* p = GetParent(); p; p = p->GetParent())
        if (auto* frame = dynamic_cast<CFrameWnd*>(p)) return frame;
    return nullptr;
}

// ---- Splitter ----
namespace {
// The unchecked cast holds because CSplitterWnd::CreateWidget makes a QSplitter; null stays null,
// so callers can test for a missing widget.
QSplitter* SplitterOf(QWidget* w) { return static_cast<QSplitter*>(w); }
}

CSplitterWnd::CSplitterWnd() = default;

CSplitterWnd::~CSplitterWnd() {
    // The views go first, while their splitter widget still exists to hold them.
    m_views.clear();
}

QWidget* CSplitterWnd::CreateWidget(QWidget* parent, DWORD) {
    auto* splitter = new QSplitter(m_rows > 1 ? Qt::Vertical : Qt::Horizontal, parent);
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(5);
    // Guard() is the connection's context object: Qt drops the connection when that object is
    // destroyed, so the lambda can't run on this afterwards.
    QObject::connect(splitter, &QSplitter::splitterMoved, Guard(), [this] {
        // A person dragged the bar: the new sizes become the ideal ones, as on Windows.
        QList<int> sizes = SplitterOf(GetWidget())->sizes();
        for (int i = 0; i < sizes.size() && i < static_cast<int>(Tracks().size()); ++i) Tracks()[static_cast<size_t>(i)].ideal = sizes[i];
    });
    return splitter;
}

BOOL CSplitterWnd::CreateStatic(CWnd* parent, int rows, int cols, DWORD style, UINT id) {
    if (!parent || rows < 1 || cols < 1 || (rows > 1 && cols > 1)) return FALSE;  // one row or one column
    // Set before CreateEx, because CreateWidget picks the splitter's orientation from m_rows.
    m_rows = rows;
    m_cols = cols;
    m_rowInfo.assign(static_cast<size_t>(rows), Track{});
    m_colInfo.assign(static_cast<size_t>(cols), Track{});
    if (!CreateEx(0, nullptr, nullptr, style | WS_CHILD, CRect(0, 0, 0, 0), parent, id)) return FALSE;
    if (auto* outer = dynamic_cast<CSplitterWnd*>(parent)) {
        // Reverses IdFromRowCol, where a row counts 16. In an outer splitter of three rows and one
        // column, an offset of 32 gives 2 * 1 + 0, pane 2.
        int index = static_cast<int>(id) - static_cast<int>(AFX_IDW_PANE_FIRST);
        outer->PlacePane(this, (index / 16) * outer->m_cols + index % 16);
    } else if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) {
        // In a frame the splitter itself is the pane, so the frame has to give it its size.
        frame->RecalcLayout();
    }
    return TRUE;
}

void CSplitterWnd::PlacePane(CWnd* pane, int index) {
    QSplitter* splitter = SplitterOf(GetWidget());
    int at = 0;
    // Keep pane order whatever the order of creation.
    for (int i = 0; i < splitter->count(); ++i) {
        CWnd* other = CWnd::FromWidget(splitter->widget(i));
        int otherIndex = other ? other->GetDlgCtrlID() - static_cast<int>(AFX_IDW_PANE_FIRST) : 0;
        otherIndex = (otherIndex / 16) * m_cols + otherIndex % 16;
        // Ends up just behind the last pane with a lower index. With panes 0 and 2 present, pane 1
        // is inserted at position 1.
        if (otherIndex < index) at = i + 1;
    }
    splitter->insertWidget(at, pane->GetWidget());
    pane->GetWidget()->show();
}

BOOL CSplitterWnd::CreateView(int row, int col, const CRuntimeClass* viewClass, SIZE initialSize, CCreateContext* context) {
    if (row < 0 || col < 0 || row >= m_rows || col >= m_cols || !viewClass) return FALSE;
    CObject* object = viewClass->CreateObject();
    auto* wnd = dynamic_cast<CWnd*>(object);
    if (!wnd) {
        delete object;
        return FALSE;
    }
    // Holds the view until it is handed to m_views, so a failed Create deletes it on return.
    std::unique_ptr<CWnd> owned(wnd);
    if (!wnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, initialSize.cx, initialSize.cy), this,
                     static_cast<UINT>(IdFromRowCol(row, col)), context))
        return FALSE;
    // Only the size along the splitter's direction is kept; the other follows from the splitter.
    // The value takes effect at the next RecalcLayout.
    if (m_rows > 1) m_rowInfo[static_cast<size_t>(row)].ideal = initialSize.cy;
    else m_colInfo[static_cast<size_t>(col)].ideal = initialSize.cx;
    PlacePane(wnd, row * m_cols + col);
    m_views.push_back(std::move(owned));
    return TRUE;
}

// Looks up by child id, so a nested splitter created with a pane's id is found as well as a view.
CWnd* CSplitterWnd::GetPane(int row, int col) const { return GetDlgItem(IdFromRowCol(row, col)); }

void CSplitterWnd::SetColumnInfo(int col, int ideal, int min) {
    if (col < 0 || col >= m_cols) return;
    // Negative sizes are raised to 0. This only stores the values; call RecalcLayout to apply
    // them.
    m_colInfo[static_cast<size_t>(col)] = {std::max(ideal, 0), std::max(min, 0)};
}

void CSplitterWnd::SetRowInfo(int row, int ideal, int min) {
    if (row < 0 || row >= m_rows) return;
    m_rowInfo[static_cast<size_t>(row)] = {std::max(ideal, 0), std::max(min, 0)};
}

void CSplitterWnd::GetColumnInfo(int col, int& current, int& min) const {
    current = min = 0;
    if (col < 0 || col >= m_cols) return;
    min = m_colInfo[static_cast<size_t>(col)].min;
    QSplitter* splitter = SplitterOf(GetWidget());
    // A column has a measurable width only in a one-row splitter with that pane present; otherwise
    // the current size is reported as 0.
    current = splitter && m_rows == 1 && col < splitter->count() ? splitter->sizes()[col] : 0;
}

void CSplitterWnd::GetRowInfo(int row, int& current, int& min) const {
    current = min = 0;
    if (row < 0 || row >= m_rows) return;
    min = m_rowInfo[static_cast<size_t>(row)].min;
    QSplitter* splitter = SplitterOf(GetWidget());
    current = splitter && m_rows > 1 && row < splitter->count() ? splitter->sizes()[row] : 0;
}

// Every pane but the last gets its ideal size (not below its minimum); the last takes the rest.
void CSplitterWnd::RecalcLayout() {
    QSplitter* splitter = SplitterOf(GetWidget());
    if (!splitter || splitter->count() == 0) return;
    std::vector<Track>& tracks = Tracks();
    // Handles take space between panes. A width of 405 with two panes and a handle of 5 leaves
    // 400; with an ideal of 120 and a minimum of 50 the first pane gets 120 and the last 280.
    int total = (splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height()) -
                splitter->handleWidth() * (splitter->count() - 1);
    QList<int> sizes;
    int used = 0;
    for (int i = 0; i < splitter->count(); ++i) {
        // The index is clamped, so a widget beyond the known tracks uses the last one's sizes and
        // doesn't read past the end.
        const Track& t = tracks[static_cast<size_t>(std::min<int>(i, static_cast<int>(tracks.size()) - 1))];
        int size = i + 1 < splitter->count() ? std::max(t.ideal, t.min) : std::max(total - used, 0);
        sizes << size;
        used += size;
        QWidget* pane = splitter->widget(i);
        // Passing the minimum on to Qt makes it hold while the bar is dragged, and not just in
        // this calculation.
        if (splitter->orientation() == Qt::Horizontal) pane->setMinimumWidth(t.min);
        else pane->setMinimumHeight(t.min);
    }
    splitter->setSizes(sizes);
}

void CSplitterWnd::OnSize(UINT, int, int) { RecalcLayout(); }

// ---- Bars ----
QWidget* CStatusBar::CreateWidget(QWidget* parent, DWORD) {
    auto* bar = new QStatusBar(parent);
    bar->setSizeGripEnabled(false);
    return bar;
}

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
    if (!CreateEx(0, nullptr, nullptr, style | WS_CHILD, CRect(0, 0, 0, 0), parent, id)) return FALSE;
    // Registered after creation because AddControlBar lays out the frame at once and skips bars
    // that have no widget.
    if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) frame->AddControlBar(this, false);
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT*, int) { return TRUE; }

BOOL CStatusBar::SetPaneText(int, LPCTSTR text, BOOL) {
    // There is a single message area, so the pane index is ignored and each text replaces the one
    // before. Without a timeout it stays until then.
    ui::WidgetOrStandIn<QStatusBar>(GetWidget())->showMessage(ToQ(text));
    return TRUE;
}

BOOL CReBar::Create(CWnd* parent, DWORD, DWORD style, UINT id) {
    if (!CreateEx(0, nullptr, nullptr, style | WS_CHILD, CRect(0, 0, 0, 0), parent, id)) return FALSE;
    if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) frame->AddControlBar(this, true);
    return TRUE;
}

BOOL CReBar::AddBar(CWnd* bar, LPCTSTR, void*, DWORD) {
    // The child window must already be created, as its height decides the band's.
    if (!bar || !bar->GetWidget()) return FALSE;
    bar->SetParent(this);
    Band band;
    band.child = bar;
    m_bands.push_back(band);
    // Called directly because the rebar's own size hasn't changed, so no size event can be counted
    // on to place the new child.
    OnSize(0, GetWidget()->width(), GetWidget()->height());
    return TRUE;
}

int CReBar::BandHeight() const {
    int height = 0;
    // A band is as high as the larger of its minimum and its child. A minimum of 30 with a child
    // of 24 counts 30; a second band of 26 brings the sum to 56. OnSize and OnEraseBkgnd use the
    // same rule, and must keep to it for children and colours to line up.
    for (const Band& b : m_bands) height += std::max(b.minHeight, b.child && b.child->GetWidget() ? b.child->GetWidget()->height() : 0);
    return height;
}

void CReBar::OnSize(UINT, int cx, int) {
    int y = 0;
    for (const Band& b : m_bands) {
        if (!b.child || !b.child->GetWidget()) continue;
        int h = std::max(b.minHeight, b.child->GetWidget()->height());
        b.child->MoveWindow(0, y, cx, h);
        y += h;
    }
}

BOOL CReBar::OnEraseBkgnd(CDC* dc) {
    if (!dc) return FALSE;
    CRect client;
    GetClientRect(&client);
    // The whole area is painted first, so bands without a colour of their own show the standard
    // button face.
    dc->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    int y = 0;
    for (const Band& b : m_bands) {
        int h = std::max(b.minHeight, b.child && b.child->GetWidget() ? b.child->GetWidget()->height() : 0);
        if (b.hasBackground) dc->FillSolidRect(0, y, client.Width(), h, b.background);
        y += h;
    }
    return TRUE;
}

LRESULT CReBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Code that sends the raw message and code that uses GetReBarCtrl both end in SetBandInfo.
    if (message == RB_SETBANDINFO) return m_ctrl.SetBandInfo(static_cast<UINT>(wParam), reinterpret_cast<REBARBANDINFO*>(lParam));
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CReBarCtrl::SetBandInfo(UINT band, REBARBANDINFO* info) {
    if (!info || band >= m_bar->m_bands.size()) return FALSE;
    CReBar::Band& b = m_bar->m_bands[band];
    // Only fields named in fMask are applied; the others keep their values. An unknown window
    // handle leaves the present child in place.
    if (info->fMask & RBBIM_CHILD) {
        if (CWnd* child = CWnd::FromHandle(info->hwndChild)) b.child = child;
    }
    if (info->fMask & RBBIM_CHILDSIZE) b.minHeight = static_cast<int>(info->cyMinChild);
    if (info->fMask & RBBIM_COLORS) {
        b.background = info->clrBack;
        b.hasBackground = true;
    }
    // A new child or minimum height can change BandHeight, so the frame moves the pane below to
    // match.
    if (auto* frame = dynamic_cast<CFrameWnd*>(m_bar->GetParent())) frame->RecalcLayout();
    return TRUE;
}

UINT CReBarCtrl::GetBandCount() const { return static_cast<UINT>(m_bar->m_bands.size()); }
