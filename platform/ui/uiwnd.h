#pragma once
// CWnd: a window in MFC's shape that owns one Qt widget. Messages reach the window through
// WindowProc, which calls OnCommand/OnNotify and the handler virtuals; command tables set up in
// a constructor replace MFC's message maps. PostMessage works from any thread (FIFO, delivered
// inside nested modal loops); SendMessage calls WindowProc directly on the UI thread.
#include <functional>
#include <map>
#include <type_traits>
#include <typeinfo>
#include <memory>
#include <vector>

#include "cstring.h"
#include "uidefs.h"
#include "uigeometry.h"
#include "w32post.h"

class QWidget;
class QObject;
class QString;
class CWnd;
class CDC;
class CFont;
class CMenu;

// ---- Run-time class information (IsKindOf, RUNTIME_CLASS, dynamic creation) ----
class CObject;
struct CRuntimeClass {
    const char* m_lpszClassName;
    bool (*m_pfnIsInstance)(const CObject*);
    CObject* (*m_pfnCreateObject)();  // null when the class cannot be created by default
    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
};

class CObject {
public:
    virtual ~CObject() = default;
    BOOL IsKindOf(const CRuntimeClass* rc) const { return rc && rc->m_pfnIsInstance(this); }
};

namespace ui {
template <class T>
const CRuntimeClass* RuntimeClassOf() {
    static const CRuntimeClass rc{
        typeid(T).name(),
        [](const CObject* o) { return dynamic_cast<const T*>(o) != nullptr; },
        []() -> CObject* {
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) return new T;
            return nullptr;
        }};
    return &rc;
}
}  // namespace ui

#define RUNTIME_CLASS(T) (::ui::RuntimeClassOf<T>())
#define DECLARE_DYNAMIC(T)
#define DECLARE_DYNCREATE(T)
#define IMPLEMENT_DYNAMIC(T, B)
#define IMPLEMENT_DYNCREATE(T, B)

// ---- Posting: PostMessage, IsWindow and payload deleters come from w32post.h ----
LRESULT SendMessageW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) { return SendMessageW(hWnd, message, wParam, lParam); }
// The same operations on handles, for code that keeps HWNDs (UI thread).
BOOL ShowWindow(HWND hWnd, int cmdShow);
BOOL EnableWindow(HWND hWnd, BOOL enable);
BOOL IsWindowVisible(HWND hWnd);
BOOL IsWindowEnabled(HWND hWnd);
HWND GetDlgItem(HWND hDlg, int id);
HWND GetParent(HWND hWnd);
BOOL SetWindowTextW(HWND hWnd, LPCWSTR text);
void MessageBeep(UINT type);
UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapse, void* timerProc);
BOOL KillTimer(HWND hWnd, UINT_PTR id);
int GetSystemMetrics(int index);
// The screen position of the last mouse message the layer delivered (x low word, y high word,
// each a signed 16-bit value), for handlers of click notifications that carry no point.
DWORD GetMessagePos();

// Hover and leave tracking: WM_MOUSEHOVER after the mouse rests dwHoverTime ms over the window,
// WM_MOUSELEAVE when it leaves; each request is good for one message of each kind.
constexpr DWORD TME_HOVER = 0x1;
constexpr DWORD TME_LEAVE = 0x2;
constexpr DWORD TME_CANCEL = 0x80000000;
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;
struct TRACKMOUSEEVENT {
    DWORD cbSize = sizeof(TRACKMOUSEEVENT);
    DWORD dwFlags = 0;
    HWND hwndTrack = nullptr;
    DWORD dwHoverTime = HOVER_DEFAULT;
};
BOOL TrackMouseEvent(TRACKMOUSEEVENT* request);
inline BOOL _TrackMouseEvent(TRACKMOUSEEVENT* request) { return TrackMouseEvent(request); }

using HICON = void*;
using HCURSOR = void*;
using HBRUSH = void*;
// Window classes carry no meaning here: every window is a widget. Kept so creation code reads
// as it does on Windows.
LPCTSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr, HICON icon = nullptr);

struct CREATESTRUCT {
    LPVOID lpCreateParams = nullptr;
    HWND hwndParent = nullptr;
    int cy = 0, cx = 0, y = 0, x = 0;
    LONG style = 0;
    LPCWSTR lpszName = nullptr;
    LPCWSTR lpszClass = nullptr;
    DWORD dwExStyle = 0;
};
using LPCREATESTRUCT = CREATESTRUCT*;

class CWnd : public CObject {
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    QWidget* GetWidget() const { return m_widget; }
    static CWnd* FromHandle(HWND hWnd);
    static CWnd* FromHandlePermanent(HWND hWnd) { return FromHandle(hWnd); }
    static CWnd* FromWidget(const QWidget* widget);  // the window that owns widget, or null

    // ---- Creation and destruction ----
    // A plain child or top-level window; sends WM_CREATE (OnCreate returning -1 fails).
    virtual BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                        void* context = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id, void* context = nullptr);
    virtual BOOL DestroyWindow();
    // Take over a control that a dialog built from its template (DDX_Control, SubclassDlgItem).
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    // Layer entry: make this window the owner of widget (which may already have a parent).
    void AttachWidget(QWidget* widget, UINT id, DWORD style, DWORD exStyle = 0);

    // ---- Messages ----
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, PayloadDeleter freeUndelivered = nullptr);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Command routing: this window's tables; frames extend it to the view and the application.
    virtual BOOL OnCmdMsg(UINT id, UINT code);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default();

    // ---- Message-map tables ----
    // ON_COMMAND / ON_COMMAND_RANGE: WM_COMMAND with code 0 (menu, button click, accelerator).
    void OnCommandRange(UINT firstId, UINT lastId, std::function<void(UINT id)> handler);
    void OnCommandId(UINT id, std::function<void()> handler);
    // ON_BN_CLICKED, ON_EN_CHANGE, ON_CBN_SELCHANGE, ...: WM_COMMAND with this code from control id.
    void OnControl(UINT code, UINT id, std::function<void()> handler);
    void OnControlRange(UINT code, UINT firstId, UINT lastId, std::function<void(UINT id)> handler);
    // ON_NOTIFY / ON_NOTIFY_RANGE: WM_NOTIFY with this code from control id.
    void OnNotifyCode(UINT code, UINT id, std::function<void(NMHDR*, LRESULT*)> handler);
    void OnNotifyRange(UINT code, UINT firstId, UINT lastId, std::function<void(UINT id, NMHDR*, LRESULT*)> handler);
    // ON_MESSAGE: a handler for a message of the program's own (WM_USER, WM_APP ranges); a later
    // handler for the same message replaces the earlier one.
    void OnMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler);
    // Whether this window's own table has a handler for the command (update-UI asks).
    bool HasCommandEntry(UINT id, UINT code = 0) const;

    // ---- Handler virtuals (defaults do what Windows' default handling does) ----
    virtual int OnCreate(LPCREATESTRUCT) { return 0; }
    virtual void OnDestroy() {}
    virtual void OnSize(UINT /*type*/, int /*cx*/, int /*cy*/) {}
    virtual void OnPaint() {}
    virtual BOOL OnEraseBkgnd(CDC* /*pDC*/) { return FALSE; }
    virtual void OnTimer(UINT_PTR /*id*/) {}
    virtual void OnClose();
    virtual void OnContextMenu(CWnd* pWnd, CPoint point);
    virtual void OnSetFocus(CWnd* /*pOldWnd*/) {}
    virtual void OnGetMinMaxInfo(MINMAXINFO* /*info*/) {}
    virtual void OnSysCommand(UINT /*id*/, LPARAM /*lParam*/) {}
    virtual void OnMouseMove(UINT /*flags*/, CPoint /*point*/) {}
    virtual void OnMouseHover(UINT /*flags*/, CPoint /*point*/) {}
    virtual void OnMouseLeave() {}
    virtual void OnLButtonDown(UINT /*flags*/, CPoint /*point*/) {}
    virtual void OnLButtonUp(UINT /*flags*/, CPoint /*point*/) {}
    virtual void OnLButtonDblClk(UINT /*flags*/, CPoint /*point*/) {}
    virtual void OnRButtonDown(UINT /*flags*/, CPoint /*point*/) {}
    virtual void OnRButtonUp(UINT /*flags*/, CPoint /*point*/) {}

    // ---- State and geometry ----
    BOOL ShowWindow(int cmdShow);
    // The busy cursor over this window and its children while `busy` (the sign that the window
    // waits for an answer), the ordinary one again otherwise.
    void ShowBusyCursor(bool busy);
    bool ShowsBusyCursor() const;
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable = TRUE);  // returns TRUE when it was disabled before
    BOOL IsWindowEnabled() const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void GetClientRect(LPRECT rect) const;
    void GetWindowRect(LPRECT rect) const;  // screen coordinates
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;
    void CenterWindow(CWnd* alternateOwner = nullptr);
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
    void UpdateWindow();
    void SetRedraw(BOOL redraw = TRUE);
    void BringWindowToTop();
    void SetForegroundWindow() { BringWindowToTop(); }
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    // A DC for measuring text in this window's font (GetTextExtent); give it back with ReleaseDC.
    CDC* GetDC();
    int ReleaseDC(CDC* dc);
    void SetWindowText(LPCTSTR text);
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const { return m_font; }
    CWnd* SetFocus();
    static CWnd* GetFocus();
    DWORD GetStyle() const;
    DWORD GetExStyle() const { return m_exStyle; }
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    // The window's icon (title bar, task bar); one picture serves both sizes.
    void SetIcon(HICON icon, BOOL big);

    // ---- Family ----
    int GetDlgCtrlID() const { return static_cast<int>(m_id); }
    int SetDlgCtrlID(int id);
    CWnd* GetDlgItem(int id) const;
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    CWnd* SetParent(CWnd* newParent);
    CWnd* GetTopLevelParent() const;
    BOOL IsChild(const CWnd* wnd) const;
    std::vector<CWnd*> GetChildWindows() const;  // direct CWnd children in creation order

    // ---- Dialog-item helpers (any window with child controls) ----
    void SetDlgItemText(int id, LPCTSTR text);
    int GetDlgItemText(int id, CString& text) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    void GotoDlgCtrl(CWnd* control) { if (control) control->SetFocus(); }
    int GetCheckedRadioButton(int firstId, int lastId) const;

    // ---- Timers ----
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, void* timerProc = nullptr);
    BOOL KillTimer(UINT_PTR id);

    int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = MB_OK);

    // ---- Layer internals used by derived windows ----
    // Sends a WM_COMMAND notification with code to the parent (BN_CLICKED, EN_CHANGE, ...).
    void NotifyParentCommand(UINT code);
    // Sends a WM_NOTIFY with header hdr (hwndFrom/idFrom/code filled here) to the parent.
    LRESULT NotifyParent(NMHDR& hdr, UINT code);
    // The widget that plain windows and views create; controls override to build theirs.
    virtual QWidget* CreateWidget(QWidget* parent, DWORD style);
    // Called once the widget is attached (controls connect their signals here).
    virtual void OnAttached() {}
    // A guard object that lives as long as this window: context of every Qt connection.
    QObject* Guard() const { return m_guard.get(); }
    // TrackMouseEvent for this window.
    BOOL TrackMouse(DWORD flags, DWORD hoverTime);

protected:
    virtual void PostNcDestroy() {}
    BOOL SendCreate(LPCTSTR windowName);
    // What window text means for this kind of widget (caption, label, edit contents, ...).
    virtual void SetTextOfWidget(const QString& text);
    virtual QString TextOfWidget() const;
    // Check state for CheckDlgButton/IsDlgButtonChecked; only buttons have one.
    virtual void SetCheckState(int) {}
    virtual int GetCheckState() const { return 0; }
    virtual void OnStyleChanged(DWORD /*oldStyle*/) {}
    // An ancestor or owner is being destroyed and takes this window with it.
    virtual void OnDestroyingFromOutside() {}

private:
    friend class CWndBridge;
    struct CommandEntry {
        UINT code;
        UINT first;
        UINT last;
        std::function<void(UINT)> handler;
    };
    struct NotifyEntry {
        UINT code;
        UINT first;
        UINT last;
        std::function<void(UINT, NMHDR*, LRESULT*)> handler;
    };
    void DetachWidget();
    void OnWidgetGone();
    LRESULT DispatchHandler(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);

    QWidget* m_widget = nullptr;
    std::unique_ptr<QObject> m_guard;
    UINT m_id = 0;
    DWORD m_style = 0;
    DWORD m_exStyle = 0;
    CFont* m_font = nullptr;
    std::vector<CommandEntry> m_commands;
    std::vector<NotifyEntry> m_notifies;
    std::map<UINT, std::function<LRESULT(WPARAM, LPARAM)>> m_messages;
    std::map<UINT_PTR, std::unique_ptr<QObject>> m_timers;
    std::vector<std::unique_ptr<CWnd>> m_ownedItems;  // controls a template built for this window
    std::unique_ptr<QObject> m_hoverTimer;
    bool m_trackLeave = false;
    bool m_mouseInside = false;
    friend class CDialog;
};

// The application's main window (CWinApp::m_pMainWnd): the owner of dialogs without a parent.
CWnd* AfxGetMainWnd();
namespace ui {
void SetMainWindow(CWnd* wnd);
// Where AfxGetMainWnd looks first (the application object's m_pMainWnd).
void SetMainWindowSource(CWnd* (*source)());
// The last stop of command routing: the application object's commands (ID_APP_EXIT, ...).
void SetApplicationRoute(BOOL (*route)(UINT id, UINT code));
BOOL RouteToApplication(UINT id, UINT code);
}
