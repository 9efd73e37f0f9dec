#pragma once
// The application's shape in MFC's terms: the application object, a single document with its
// template, the frame window with menu bar, top band (rebar) and status bar, views, and static
// splitters. Command routing: frame -> active view -> document -> frame -> application.
#include <functional>
#include <memory>
#include <vector>

#include "uimenu.h"
#include "uiwnd.h"

class CDocument;
class CView;
class CFrameWnd;
class CDocTemplate;

// ---- String resources ----
namespace ui {
bool RegisterString(UINT id, const wchar_t* text);
}
BOOL AfxLoadString(UINT id, CString& text);

// ---- Update-UI ----
class CCmdUI {
public:
    UINT m_nID = 0;
    UINT m_nIndex = 0;
    CMenu* m_pMenu = nullptr;     // the menu holding the item, when the update is for a menu
    CWnd* m_pOther = nullptr;     // a tool bar or other window otherwise
    BOOL m_bEnableChanged = FALSE;
    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1);
    virtual void SetText(LPCTSTR text);
};

struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

// ---- Application ----
class CWinApp : public CObject {
public:
    explicit CWinApp(LPCTSTR appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }
    // Runs the message loop until the main window is gone; returns ExitInstance's value.
    virtual int Run();
    virtual BOOL OnCmdMsg(UINT id, UINT code);
    // ID_APP_EXIT: closes the main window (WM_CLOSE), as MFC's OnAppExit does.
    void OnAppExit();

    void AddDocTemplate(CDocTemplate* docTemplate);
    CDocTemplate* GetFirstDocTemplate() const { return m_templates.empty() ? nullptr : m_templates.front().get(); }
    void CloseAllDocuments(BOOL endSession);
    void SetRegistryKey(LPCTSTR) {}
    HICON LoadIcon(UINT id) const;  // the program's icon resource, null when it has none
    void EnableTaskbarInteraction(BOOL = TRUE) {}
    void OnCommandId(UINT id, std::function<void()> handler);
    bool HasCommand(UINT id) const;

    CWnd* m_pMainWnd = nullptr;
    CString m_pszAppName;

private:
    struct Command {
        UINT id;
        std::function<void()> handler;
    };
    std::vector<Command> m_commands;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
};

CWinApp* AfxGetApp();
// Program entry: creates the Qt application, runs InitInstance, then the loop when it succeeded.
int AfxWinMain(int argc, char** argv);
BOOL AfxOleInit();
void AfxOleTerm(BOOL = TRUE);
void AfxEnableControlContainer();
BOOL AfxInitRichEdit2();
struct INITCOMMONCONTROLSEX {
    DWORD dwSize = sizeof(INITCOMMONCONTROLSEX);
    DWORD dwICC = 0;
};
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX*);
void AfxPostQuitMessage(int exitCode);

// ---- Document and template ----
class CDocument : public CObject {
public:
    ~CDocument() override;  // its views forget it
    virtual BOOL OnNewDocument() { return TRUE; }
    // Closes the document; it deletes itself as MFC's does.
    virtual void OnCloseDocument();
    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR title);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& GetViews() const { return m_views; }

    CDocTemplate* m_pDocTemplate = nullptr;

protected:
    CString m_strTitle;
    std::vector<CView*> m_views;
};

class CDocTemplate : public CObject {
public:
    CDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass, const CRuntimeClass* viewClass);
    ~CDocTemplate() override;  // documents still open go with their template
    virtual CDocument* CreateNewDocument();
    virtual void CloseAllDocuments(BOOL endSession);
    UINT GetResourceId() const { return m_nIDResource; }
    const CRuntimeClass* GetViewClass() const { return m_pViewClass; }
    void RemoveDocument(CDocument* doc);

protected:
    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
    std::vector<CDocument*> m_docs;
};

class CSingleDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;
};

// ---- Frame ----
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
constexpr DWORD CBRS_TOP = 0x1000;
constexpr DWORD CBRS_BOTTOM = 0x2000;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_ALIGN_TOP = 0x1000;

class CFrameWnd : public CWnd {
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Builds the frame: menu (menu resource id), caption (string resource id), then WM_CREATE
    // (OnCreate) and OnCreateClient with the context. FALSE when OnCreate refuses.
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                           CCreateContext* context = nullptr);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    int OnCreate(LPCREATESTRUCT cs) override;
    virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);
    void OnSize(UINT type, int cx, int cy) override;
    void OnClose() override;
    void OnDestroy() override;
    BOOL OnCmdMsg(UINT id, UINT code) override;

    // Lays out menu bar, top bars, status bar and the pane (AFX_IDW_PANE_FIRST) in the client area.
    virtual void RecalcLayout(BOOL notify = TRUE);
    CView* GetActiveView() const { return m_pActiveView; }
    void SetActiveView(CView* view) { m_pActiveView = view; }
    CDocument* GetActiveDocument() const;
    CMenu* GetMenu() { return m_menu ? m_menu.get() : nullptr; }
    void DrawMenuBar();
    virtual void OnUpdateFrameTitle(BOOL addToTitle);
    // Update-UI of the items of popup, as MFC does when a menu opens: update handlers first;
    // an item with neither an update handler nor a command handler is disabled.
    void UpdateMenuPopup(CMenu* popup);
    void OnUpdateCommandUIRange(UINT firstId, UINT lastId, std::function<void(CCmdUI*)> handler);
    // Whether a command handler exists in the routing (tables of frame, view, document, app).
    bool HasCommandHandler(UINT id) const;
    // Top and bottom bars placed by RecalcLayout (rebar, status bar).
    void AddControlBar(CWnd* bar, bool top);

    BOOL m_bAutoMenuEnable = TRUE;

private:
    struct UpdateEntry {
        UINT first;
        UINT last;
        std::function<void(CCmdUI*)> handler;
    };
    std::unique_ptr<CMenu> m_menu;
    QWidget* m_menuBar = nullptr;
    std::vector<UpdateEntry> m_updates;
    std::vector<std::pair<CWnd*, bool>> m_bars;
    CView* m_pActiveView = nullptr;
    UINT m_resourceId = 0;
    bool m_addToTitle = false;
};

// ---- View ----
class CView : public CWnd {
public:
    ~CView() override;
    CDocument* GetDocument() const { return m_pDocument; }
    virtual void OnDraw(CDC* /*pDC*/) {}
    virtual void OnInitialUpdate() {}
    void OnPaint() override;
    BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                void* context = nullptr) override;
    CFrameWnd* GetParentFrame() const;

    CDocument* m_pDocument = nullptr;
};

// ---- Static splitter: one row of columns or one column of rows ----
class CSplitterWnd : public CWnd {
public:
    CSplitterWnd();
    ~CSplitterWnd() override;
    BOOL CreateStatic(CWnd* parent, int rows, int cols, DWORD style = WS_CHILD | WS_VISIBLE, UINT id = AFX_IDW_PANE_FIRST);
    // Creates a view of viewClass in pane (row, col) with an initial size.
    virtual BOOL CreateView(int row, int col, const CRuntimeClass* viewClass, SIZE initialSize, CCreateContext* context);
    CWnd* GetPane(int row, int col) const;
    int IdFromRowCol(int row, int col) const { return static_cast<int>(AFX_IDW_PANE_FIRST) + row * 16 + col; }
    void SetColumnInfo(int col, int ideal, int min);
    void SetRowInfo(int row, int ideal, int min);
    void GetColumnInfo(int col, int& current, int& min) const;
    void GetRowInfo(int row, int& current, int& min) const;
    virtual void RecalcLayout();
    int GetRowCount() const { return m_rows; }
    int GetColumnCount() const { return m_cols; }

protected:
    QWidget* CreateWidget(QWidget* parent, DWORD style) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    struct Track {
        int ideal = 0;
        int min = 0;
    };
    int PaneCount() const { return m_rows * m_cols; }
    std::vector<Track>& Tracks() { return m_rows > 1 ? m_rowInfo : m_colInfo; }
    void PlacePane(CWnd* pane, int index);
    int m_rows = 0;
    int m_cols = 0;
    std::vector<Track> m_rowInfo;
    std::vector<Track> m_colInfo;
    std::vector<std::unique_ptr<CWnd>> m_views;  // views created by CreateView
};

// ---- Bars ----
class CStatusBar : public CWnd {
public:
    using CWnd::Create;  // beside the bar's own, as in MFC
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
    BOOL SetIndicators(const UINT* ids, int count);
    BOOL SetPaneText(int index, LPCTSTR text, BOOL update = TRUE);

protected:
    QWidget* CreateWidget(QWidget* parent, DWORD style) override;
};

constexpr DWORD RBS_VARHEIGHT = 0x0200;
constexpr UINT RBBIM_STYLE = 0x1;
constexpr UINT RBBIM_COLORS = 0x2;
constexpr UINT RBBIM_CHILD = 0x10;
constexpr UINT RBBIM_CHILDSIZE = 0x20;
constexpr UINT RBBIM_HEADERSIZE = 0x800;
constexpr UINT RBBS_BREAK = 0x1;
constexpr UINT RBBS_NOGRIPPER = 0x100;
constexpr UINT RB_SETBANDINFO = WM_USER + 11;

struct REBARBANDINFO {
    UINT cbSize = sizeof(REBARBANDINFO);
    UINT fMask = 0;
    UINT fStyle = 0;
    COLORREF clrFore = 0;
    COLORREF clrBack = 0;
    LPWSTR lpText = nullptr;
    UINT cch = 0;
    int iImage = 0;
    HWND hwndChild = nullptr;
    UINT cxMinChild = 0;
    UINT cyMinChild = 0;
    UINT cx = 0;
    void* hbmBack = nullptr;
    UINT wID = 0;
    UINT cyChild = 0;
    UINT cyMaxChild = 0;
    UINT cyIntegral = 0;
    UINT cxIdeal = 0;
    LPARAM lParam = 0;
    UINT cxHeader = 0;
};

class CReBar;
class CReBarCtrl {
public:
    explicit CReBarCtrl(CReBar* bar) : m_bar(bar) {}
    BOOL SetBandInfo(UINT band, REBARBANDINFO* info);
    UINT GetBandCount() const;

private:
    CReBar* m_bar;
};

// The top band: one child window per band, stretched across the frame.
class CReBar : public CWnd {
public:
    CReBar() : m_ctrl(this) {}
    using CWnd::Create;  // beside the bar's own, as in MFC
    BOOL Create(CWnd* parent, DWORD ctrlStyle = RBS_VARHEIGHT, DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_TOP,
                UINT id = AFX_IDW_REBAR);
    BOOL AddBar(CWnd* bar, LPCTSTR text = nullptr, void* bitmap = nullptr, DWORD style = 0);
    CReBarCtrl& GetReBarCtrl() { return m_ctrl; }
    DWORD GetBarStyle() const { return m_barStyle; }
    void SetBarStyle(DWORD style) { m_barStyle = style; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int BandHeight() const;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* dc) override;  // each band in its background colour

private:
    friend class CReBarCtrl;
    struct Band {
        CWnd* child = nullptr;
        int minHeight = 0;
        COLORREF background = 0;
        bool hasBackground = false;
    };
    std::vector<Band> m_bands;
    CReBarCtrl m_ctrl;
    DWORD m_barStyle = CBRS_TOP | CBRS_BORDER_TOP;
};
