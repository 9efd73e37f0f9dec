/*
 * Makes Qt widgets behave as Win32 windows. AttachWidget gives a window its handle, marks the
 * widget with its owner and puts an event filter on it; the filter turns Qt events into messages,
 * which run through SendMessage, WindowProc and DispatchHandler to the virtual On... methods or
 * the registered handlers. Posted messages cross threads through one queue object and are matched
 * to a window by handle when they arrive. The queue is first made when a window is attached on the
 * UI thread, and posting fails before that. DestroyWindow, the destructor and Qt's own deletion of
 * a widget each take the link apart again.
 */
#include "uiwnd.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

#include "private/paintbridge.h"
#include "private/qtconv.h"
#include "uiapp.h"
#include "uigdi.h"
#include "uimodal.h"

using ui::FromQ;
using ui::ToQ;

namespace {

// ---- Handle registry: HWND values are never reused, so a stale handle is simply unknown ----
std::mutex g_registryLock;
// Guarded by g_registryLock, because threads that post messages look handles up while the UI
// thread adds and removes windows.
std::unordered_map<HWND, CWnd*> g_windows;
// Handles grow in steps of 4 and the step comes before use, so the first window gets 0x10004.
std::uintptr_t g_nextHandle = 0x10000;

HWND RegisterWindow(CWnd* wnd) {
    std::lock_guard<std::mutex> lock(g_registryLock);
    HWND h = reinterpret_cast<HWND>(g_nextHandle += 4);
    g_windows.emplace(h, wnd);
    return h;
}

void UnregisterWindow(HWND h) {
    std::lock_guard<std::mutex> lock(g_registryLock);
    g_windows.erase(h);
}

// The lock covers the lookup only and does not keep the window alive. Another thread may rely on
// whether the handle was known, but the pointer itself is for the UI thread.
CWnd* LookupWindow(HWND h) {
    std::lock_guard<std::mutex> lock(g_registryLock);
    auto it = g_windows.find(h);
    return it == g_windows.end() ? nullptr : it->second;
}

// Name of the widget property that holds the owning CWnd. FromWidget reads it, and DetachWidget
// clears it so that a widget awaiting deletion no longer leads to its old owner.
const char* const kOwnerProperty = "_desklor_cwnd";

// ---- Posted messages: one queue object on the UI thread, Qt's posted events keep FIFO ----
// Qt's event queue hands an event from the poster's thread to the UI thread under a lock of its
// own, which ThreadSanitizer does not see where Qt is built without it: the handing over is told
// to it, so that what the poster wrote before posting (a cache, the payload) is seen as written
// before the receiver reads it, as it is.
#if defined(__SANITIZE_THREAD__)
void HandOver(const void* what) { __tsan_release(const_cast<void*>(what)); }
void TakeOver(const void* what) { __tsan_acquire(const_cast<void*>(what)); }
#else
void HandOver(const void*) {}
void TakeOver(const void*) {}
#endif

const QEvent::Type kPostedMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Carries a message and, until it is delivered, owns the payload in lParam. Qt deletes the event
// whether it was handled or dropped, so the destructor is the one place that can free a payload
// nobody received.
class PostedMessage : public QEvent {
public:
    PostedMessage(HWND h, UINT m, WPARAM w, LPARAM l, PayloadDeleter d)
        : QEvent(kPostedMessageEvent), hwnd(h), message(m), wParam(w), lParam(l), deleter(d) {}
    ~PostedMessage() override {
        if (!delivered && deleter) deleter(lParam);
    }
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    PayloadDeleter deleter;
    bool delivered = false;
};

class MessageQueue : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() != kPostedMessageEvent) return QObject::event(e);
        auto* msg = static_cast<PostedMessage*>(e);
        TakeOver(msg);
        // The handle is looked up again on arrival, since the window may have gone after the post.
        // In that case nothing is sent, and the payload is freed with the event.
        if (CWnd* wnd = LookupWindow(msg->hwnd)) {
            // Set before the call, not after: the handler may free the payload, and the event's
            // destructor must not free it a second time.
            msg->delivered = true;  // from here on the receiver owns the payload
            wnd->SendMessage(msg->message, msg->wParam, msg->lParam);
        }
        return true;
    }
};

// Atomic because posting threads read it while the UI thread may be creating the queue.
std::atomic<MessageQueue*> g_queue{nullptr};

BOOL PostToQueue(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, PayloadDeleter freeUndelivered);
BOOL IsRegisteredWindow(HWND hWnd) { return hWnd && LookupWindow(hWnd) != nullptr; }
const WindowMessaging kMessaging{&PostToQueue, &IsRegisteredWindow};

// Creates the queue on first use, and only on the UI thread, so two threads cannot both make one.
// Other threads get null until then.
MessageQueue* Queue() {
    MessageQueue* q = g_queue.load();
    if (!q && ui::IsUiThread()) {
        q = new MessageQueue;  // lives as long as the application
        // The queue is tied to the application's thread before it is published, so whoever finds
        // the pointer can already post to it.
        q->moveToThread(QCoreApplication::instance()->thread());
        g_queue.store(q);
        SetWindowMessaging(&kMessaging);
    }
    return q;
}

// Packs two signed 16-bit coordinates. For (-5, 10) x becomes 0xFFFB and y 0x000A, together
// 0x000AFFFB; UnpackPoint turns them back to -5 and 10. Negative values are normal on a screen
// left of or above the primary one.
LPARAM PackPoint(int x, int y) {
    return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(static_cast<SHORT>(x)), static_cast<WORD>(static_cast<SHORT>(y))));
}
// The cast to SHORT restores the sign; without it, -5 would come back as 65531.
CPoint UnpackPoint(LPARAM l) {
    return CPoint(static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(l))), static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(l))));
}

// Builds the wParam of a mouse message from what is held during the event: left button with Ctrl
// gives 0x1 | 0x8 = 0x9. On a release Qt no longer counts the released button, so its bit is off.
UINT MouseFlags(const QMouseEvent* e) {
    UINT flags = 0;
    if (e->buttons() & Qt::LeftButton) flags |= 0x1;
    if (e->buttons() & Qt::RightButton) flags |= 0x2;
    if (e->modifiers() & Qt::ShiftModifier) flags |= 0x4;
    if (e->modifiers() & Qt::ControlModifier) flags |= 0x8;
    return flags;
}

// The widget of plain windows and views: paints through the window's OnEraseBkgnd/OnPaint.
class WndWidget : public QWidget {
public:
    WndWidget(QWidget* parent, CWnd* owner) : QWidget(parent), m_owner(owner) {}
    // Called on detaching. The widget may live until the event loop deletes it, and a paint in
    // that time must not reach the CWnd.
    void Disown() { m_owner = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_owner) return;
        ui::PaintBridge::Paint(this, m_owner);
    }

private:
    CWnd* m_owner;
};

}  // namespace

// Screen position of the last mouse message delivered (UI thread only).
static DWORD g_lastMessagePos = 0;

// ---- The bridge: Qt events of the widget become the window's messages ----
class CWndBridge : public QObject {
public:
    explicit CWndBridge(CWnd* wnd) : m_wnd(wnd) {}

    bool eventFilter(QObject* watched, QEvent* e) override {
        // Scroll areas (lists, trees, text boxes) get their mouse on the viewport.
        QWidget* viewport = Viewport();
        if (watched != m_wnd->m_widget && (!viewport || watched != viewport)) return false;
        // The viewport passes on mouse and context-menu events only. Its resize and focus events
        // would otherwise repeat what the widget itself reports.
        if (watched == viewport && e->type() != QEvent::ContextMenu && !IsMouse(e->type())) return false;
        switch (e->type()) {
        case QEvent::Resize: {
            QWidget* w = m_wnd->m_widget;
            UINT type = w->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
            m_wnd->SendMessage(WM_SIZE, type, static_cast<LPARAM>(MAKELONG(w->width(), w->height())));
            return false;
        }
        case QEvent::Close:
            // The window decides: a frame destroys itself, a dialog turns it into IDCANCEL.
            if (!m_closing) {
                // Qt's close is called off and answered as handled, so the widget is hidden or
                // deleted only if the window's WM_CLOSE handling does so.
                e->ignore();
                m_wnd->SendMessage(WM_CLOSE);
                return true;
            }
            return false;
        case QEvent::ContextMenu: {
            auto* ce = static_cast<QContextMenuEvent*>(e);
            m_wnd->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_wnd->m_hWnd), PackPoint(ce->globalPos().x(), ce->globalPos().y()));
            // Stops Qt from offering the event to the parent widget. OnContextMenu already passes
            // it up, and the parent would get it twice.
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return ForwardMouse(static_cast<QMouseEvent*>(e), static_cast<QWidget*>(watched));
        case QEvent::Enter:
            m_wnd->m_mouseInside = true;
            return false;
        case QEvent::Leave:
            m_wnd->m_mouseInside = false;
            // The pointer is gone, so a hover still being timed must not be reported.
            m_wnd->m_hoverTimer.reset();
            if (m_wnd->m_trackLeave) {
                // A leave request is good for one message. It is cleared before the send so that
                // the handler can ask for the next one.
                m_wnd->m_trackLeave = false;
                m_wnd->SendMessage(WM_MOUSELEAVE);
            }
            return false;
        case QEvent::FocusIn:
            // No handle of the window losing focus is passed, so OnSetFocus receives null.
            m_wnd->SendMessage(WM_SETFOCUS);
            return false;
        default:
            return false;
        }
    }

    // Lets a close event through to Qt while DestroyWindow is taking the window apart, when asking
    // WM_CLOSE again would make no sense.
    bool m_closing = false;

    QWidget* Viewport() const {
        auto* area = qobject_cast<QAbstractScrollArea*>(m_wnd->m_widget);
        return area ? area->viewport() : nullptr;
    }

private:
    static bool IsMouse(QEvent::Type t) {
        return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick ||
               t == QEvent::MouseMove;
    }

    bool ForwardMouse(QMouseEvent* e, QWidget* from) {
        UINT message = WM_MOUSEMOVE;
        bool left = e->button() == Qt::LeftButton;
        switch (e->type()) {
        case QEvent::MouseButtonPress: message = left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN; break;
        case QEvent::MouseButtonRelease: message = left ? WM_LBUTTONUP : WM_RBUTTONUP; break;
        // A right double click is sent as another WM_RBUTTONDOWN, so the second press of a quick
        // pair still counts as a press.
        case QEvent::MouseButtonDblClick: message = left ? WM_LBUTTONDBLCLK : WM_RBUTTONDOWN; break;
        default: break;
        }
        const QPoint global = e->globalPosition().toPoint();
        // Stored before the message is sent, so a handler that calls GetMessagePos gets the place
        // of this very event.
        g_lastMessagePos = MAKELONG(static_cast<WORD>(global.x()), static_cast<WORD>(global.y()));
        // Positions on a viewport are moved to the widget's own coordinates. If the viewport
        // starts 24 pixels down, below a header, a click at (5, 3) in it is reported as (5, 27).
        QPoint p = from->mapTo(m_wnd->m_widget, e->position().toPoint());
        m_wnd->SendMessage(message, MouseFlags(e), PackPoint(p.x(), p.y()));
        // Qt still handles the event afterwards, so the control reacts in its usual way after the
        // window's handler has run.
        return false;
    }

    CWnd* m_wnd;
};

// ---- Free functions ----
namespace {
CWnd* g_mainWindow = nullptr;
CWnd* (*g_mainWindowSource)() = nullptr;
}
void ui::SetMainWindow(CWnd* wnd) { g_mainWindow = wnd; }
void ui::SetMainWindowSource(CWnd* (*source)()) { g_mainWindowSource = source; }
namespace {
BOOL (*g_applicationRoute)(UINT, UINT) = nullptr;
}
void ui::SetApplicationRoute(BOOL (*route)(UINT, UINT)) { g_applicationRoute = route; }
BOOL ui::RouteToApplication(UINT id, UINT code) { return g_applicationRoute ? g_applicationRoute(id, code) : FALSE; }
// The source, when set, is asked first and the stored window is the fallback. A window object
// without a handle, not yet created or already destroyed, counts as none.
CWnd* AfxGetMainWnd() {
    CWnd* wnd = g_mainWindowSource ? g_mainWindowSource() : nullptr;
    if (!wnd) wnd = g_mainWindow;
    return wnd && wnd->m_hWnd ? wnd : nullptr;
}

namespace {
// Takes over the payload in either case: on failure it is freed here, on success the event looks
// after it. The caller must therefore not free it, even when FALSE comes back.
BOOL PostToQueue(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, PayloadDeleter freeUndelivered) {
    MessageQueue* q = g_queue.load();
    if (!q || !IsRegisteredWindow(hWnd)) {
        if (freeUndelivered) freeUndelivered(lParam);
        return FALSE;
    }
    auto* posted = new PostedMessage(hWnd, message, wParam, lParam, freeUndelivered);
    // Must come before postEvent. From that call on the event belongs to Qt, and the UI thread may
    // already have handled and deleted it.
    HandOver(posted);
    QCoreApplication::postEvent(q, posted);
    return TRUE;
}
}  // namespace

// On the UI thread this is a plain call. From another thread it blocks until the UI thread's event
// loop gets to it, so the UI thread must not be waiting for that caller, or both stand still.
LRESULT SendMessageW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (ui::IsUiThread()) {
        CWnd* wnd = LookupWindow(hWnd);
        return wnd ? wnd->SendMessage(message, wParam, lParam) : 0;
    }
    // From another thread the caller waits until the UI thread has handled it, as on Windows.
    MessageQueue* q = g_queue.load();
    // Before the first window exists there is no queue to run the call on, and no window to
    // receive it.
    if (!q) return 0;
    LRESULT result = 0;
    HandOver(&result);
    QMetaObject::invokeMethod(
        q,
        [&] {
            TakeOver(&result);
            // Now on the UI thread, so this second call takes the direct branch. Writing to the
            // caller's local is fine because the caller is held until the lambda ends.
            result = SendMessageW(hWnd, message, wParam, lParam);
            HandOver(&result);
        },
        Qt::BlockingQueuedConnection);
    TakeOver(&result);
    return result;
}

// This and the handle functions after it find the window and call its method. For an unknown or
// outdated handle they do nothing and return FALSE, zero or null.
BOOL ShowWindow(HWND hWnd, int cmdShow) {
    CWnd* wnd = LookupWindow(hWnd);
    return wnd ? wnd->ShowWindow(cmdShow) : FALSE;
}
BOOL EnableWindow(HWND hWnd, BOOL enable) {
    CWnd* wnd = LookupWindow(hWnd);
    return wnd ? wnd->EnableWindow(enable) : FALSE;
}
BOOL IsWindowVisible(HWND hWnd) {
    CWnd* wnd = LookupWindow(hWnd);
    return wnd ? wnd->IsWindowVisible() : FALSE;
}
BOOL IsWindowEnabled(HWND hWnd) {
    CWnd* wnd = LookupWindow(hWnd);
    return wnd ? wnd->IsWindowEnabled() : FALSE;
}
HWND GetDlgItem(HWND hDlg, int id) {
    CWnd* wnd = LookupWindow(hDlg);
    CWnd* item = wnd ? wnd->GetDlgItem(id) : nullptr;
    return item ? item->m_hWnd : nullptr;
}
HWND GetParent(HWND hWnd) {
    CWnd* wnd = LookupWindow(hWnd);
    CWnd* parent = wnd ? wnd->GetParent() : nullptr;
    return parent ? parent->m_hWnd : nullptr;
}
BOOL SetWindowTextW(HWND hWnd, LPCWSTR text) {
    CWnd* wnd = LookupWindow(hWnd);
    if (!wnd) return FALSE;
    wnd->SetWindowText(text);
    return TRUE;
}
void MessageBeep(UINT) {}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapse, void* timerProc) {
    CWnd* wnd = LookupWindow(hWnd);
    return wnd ? wnd->SetTimer(id, elapse, timerProc) : 0;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* request) {
    if (!request) return FALSE;
    CWnd* wnd = LookupWindow(request->hwndTrack);
    return wnd ? wnd->TrackMouse(request->dwFlags, request->dwHoverTime) : FALSE;
}

BOOL KillTimer(HWND hWnd, UINT_PTR id) {
    CWnd* wnd = LookupWindow(hWnd);
    return wnd ? wnd->KillTimer(id) : FALSE;
}

// One name serves all calls, because Create and CreateEx ignore the class name they are given.
LPCTSTR AfxRegisterWndClass(UINT, HCURSOR, HBRUSH, HICON) { return L"DesklorWindow"; }

// Answers the primary screen's width and height; other indexes, or having no screen, give 0.
int GetSystemMetrics(int index) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return 0;
    switch (index) {
    case SM_CXSCREEN: return screen->geometry().width();
    case SM_CYSCREEN: return screen->geometry().height();
    default: return 0;
    }
}

// ---- CWnd ----
CWnd::CWnd() : m_guard(std::make_unique<CWndBridge>(this)) {}

// Owned item objects go first, while their widgets still exist. Otherwise deleting this widget
// would delete theirs through Qt and call back into the items. This way out sends no WM_DESTROY
// and does not call PostNcDestroy.
CWnd::~CWnd() {
    m_ownedItems.clear();
    m_timers.clear();
    if (m_widget) {
        QWidget* w = m_widget;
        // Detaching before the delete cuts the signals and the filter, so Qt's teardown of the
        // widget cannot call into this half-destroyed object.
        DetachWidget();
        delete w;
    }
}

CWnd* CWnd::FromHandle(HWND hWnd) { return LookupWindow(hWnd); }

// Gives null for a widget that no window owns, such as the inner parts of a Qt control. Callers
// that want the nearest window climb the parents themselves.
CWnd* CWnd::FromWidget(const QWidget* widget) {
    if (!widget) return nullptr;
    QVariant v = widget->property(kOwnerProperty);
    return v.isValid() ? static_cast<CWnd*>(v.value<void*>()) : nullptr;
}

// Ties this object to a widget, which may be new or taken over from another control object.
// OnAttached comes last, so an override finds the handle, the styles and the widget in place.
void CWnd::AttachWidget(QWidget* widget, UINT id, DWORD style, DWORD exStyle) {
    Queue();
    m_widget = widget;
    m_id = id;
    m_style = style;
    m_exStyle = exStyle;
    m_hWnd = RegisterWindow(this);
    widget->setProperty(kOwnerProperty, QVariant::fromValue<void*>(this));
    widget->installEventFilter(m_guard.get());
    if (QWidget* viewport = static_cast<CWndBridge*>(m_guard.get())->Viewport()) viewport->installEventFilter(m_guard.get());
    widget->setMouseTracking(true);  // WM_MOUSEMOVE without a button held, as on Windows
    // Qt deletes child widgets along with their parent. This signal is how the window learns that
    // its widget went without DestroyWindow being called on it.
    QObject::connect(widget, &QObject::destroyed, m_guard.get(), [this] { OnWidgetGone(); });
    if (style & WS_DISABLED) widget->setEnabled(false);
    OnAttached();
}

// Undoes AttachWidget but leaves the widget alive; the caller then deletes it or hands it to
// another object. Timers stop here, and messages already posted to the handle find no window.
void CWnd::DetachWidget() {
    if (!m_widget) return;
    m_widget->removeEventFilter(m_guard.get());
    if (QWidget* viewport = static_cast<CWndBridge*>(m_guard.get())->Viewport()) viewport->removeEventFilter(m_guard.get());
    // Drops every connection from the widget to the guard, including those a control made in
    // OnAttached with the guard as receiver.
    QObject::disconnect(m_widget, nullptr, m_guard.get(), nullptr);
    m_widget->setProperty(kOwnerProperty, QVariant());
    if (auto* plain = dynamic_cast<WndWidget*>(m_widget)) plain->Disown();
    m_widget = nullptr;
    m_timers.clear();
    UnregisterWindow(m_hWnd);
    m_hWnd = nullptr;
}

void CWnd::OnWidgetGone() {
    m_widget = nullptr;  // already being destroyed by Qt: only forget it
    m_timers.clear();
    UnregisterWindow(m_hWnd);
    m_hWnd = nullptr;
    // Comes last because an override may delete this object, and no member may be touched after
    // that.
    PostNcDestroy();
}

QWidget* CWnd::CreateWidget(QWidget* parent, DWORD) { return new WndWidget(parent, this); }

BOOL CWnd::Create(LPCTSTR, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, void*) {
    return CreateEx(0, nullptr, windowName, style, rect, parent, id);
}

// An object holds one window at a time, so a second create fails until the first is destroyed. The
// widget becomes visible only after WM_CREATE, when the handler has had its chance to build the
// children.
BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, void*) {
    if (m_widget) return FALSE;
    QWidget* parentWidget = parent ? parent->GetWidget() : nullptr;
    QWidget* w = CreateWidget(parentWidget, style);
    if (!w) return FALSE;
    AttachWidget(w, id, style, exStyle);
    w->setGeometry(ToQ(rect));
    if (windowName) w->setWindowTitle(ToQ(windowName));
    if (!SendCreate(windowName)) return FALSE;
    if (style & WS_VISIBLE) w->show();
    return TRUE;
}

// Sends WM_CREATE with the present geometry. The structure lives on the stack, so a handler must
// copy what it wants to keep. A result of -1 refuses the window, which is then destroyed.
BOOL CWnd::SendCreate(LPCTSTR windowName) {
    CREATESTRUCT cs;
    QRect g = m_widget->geometry();
    cs.x = g.x();
    cs.y = g.y();
    cs.cx = g.width();
    cs.cy = g.height();
    cs.style = static_cast<LONG>(m_style);
    cs.dwExStyle = m_exStyle;
    cs.lpszName = windowName;
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    if (!m_widget) return FALSE;
    QWidget* w = m_widget;
    // Every window below learns of it and loses its handle now, as on Windows; the widgets
    // themselves go once control is back in the event loop (we may be inside one of their events).
    std::vector<CWnd*> family;
    // The search goes through all levels, so controls inside nested pages are included. The list
    // holds plain pointers, so these objects must live until the loops below are done.
    for (QWidget* child : w->findChildren<QWidget*>())
        if (CWnd* c = FromWidget(child)) family.push_back(c);
    for (CWnd* c : family) c->OnDestroyingFromOutside();
    // The window hears of it before its children do, and all of them still have their handles, so
    // an OnDestroy can read its controls one last time.
    SendMessage(WM_DESTROY);
    for (CWnd* c : family) c->SendMessage(WM_DESTROY);
    for (CWnd* c : family) c->DetachWidget();
    static_cast<CWndBridge*>(m_guard.get())->m_closing = true;
    DetachWidget();
    static_cast<CWndBridge*>(m_guard.get())->m_closing = false;
    w->hide();
    w->deleteLater();
    // The items were detached above, so this frees the objects without touching widgets that are
    // waiting for deletion.
    m_ownedItems.clear();
    PostNcDestroy();
    return TRUE;
}

// Replaces a control's object with this one while keeping the widget, and with it text, position
// and contents. The new owner gets a new handle, so one fetched earlier with GetDlgItem no longer
// works.
BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!parent || m_widget) return FALSE;
    CWnd* item = parent->GetDlgItem(static_cast<int>(id));
    if (!item || !item->m_widget) return FALSE;
    QWidget* w = item->m_widget;
    // Style and font are copied out first, because the old object may be deleted a few lines down.
    DWORD style = item->m_style;
    DWORD exStyle = item->m_exStyle;
    CFont* font = item->m_font;
    // The template's control object steps aside; this object takes over widget and handle.
    item->DetachWidget();
    auto& items = parent->m_ownedItems;
    for (auto it = items.begin(); it != items.end(); ++it)
        if (it->get() == item) {
            items.erase(it);  // detached above, so this deletes the object only
            break;
        }
    AttachWidget(w, id, style, exStyle);
    m_font = font;
    return TRUE;
}

// ---- Messages ----
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) { return WindowProc(message, wParam, lParam); }

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam, PayloadDeleter freeUndelivered) {
    return PostMessageW(m_hWnd, message, wParam, lParam, freeUndelivered);
}

// A message counts as handled when a built-in case or a registered handler took it. WM_COMMAND and
// WM_NOTIFY without a matching entry go on to DefWindowProc.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    bool handled = true;
    LRESULT result = DispatchHandler(message, wParam, lParam, handled);
    return handled ? result : DefWindowProc(message, wParam, lParam);
}

// Built-in messages go to their virtual methods. Handlers registered with OnMessage are looked up
// only for the rest, so registering one for WM_SIZE, for example, has no effect.
LRESULT CWnd::DispatchHandler(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    switch (message) {
    case WM_COMMAND:
        handled = OnCommand(wParam, lParam) != FALSE;
        return 0;
    case WM_NOTIFY: {
        LRESULT r = 0;
        handled = OnNotify(wParam, lParam, &r) != FALSE;
        return r;
    }
    case WM_CREATE: return OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_SIZE: OnSize(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam))); return 0;
    case WM_PAINT: OnPaint(); return 0;
    // wParam is a pointer to the CDC object itself, not a device-context handle.
    case WM_ERASEBKGND: return OnEraseBkgnd(reinterpret_cast<CDC*>(wParam));
    case WM_TIMER: OnTimer(static_cast<UINT_PTR>(wParam)); return 0;
    case WM_CLOSE: OnClose(); return 0;
    case WM_CONTEXTMENU: OnContextMenu(FromHandle(reinterpret_cast<HWND>(wParam)), UnpackPoint(lParam)); return 0;
    case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return 0;
    case WM_GETMINMAXINFO: OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)); return 0;
    case WM_SYSCOMMAND: OnSysCommand(static_cast<UINT>(wParam), lParam); return 0;
    case WM_SETFONT: SetFont(CFont::FromHandle(reinterpret_cast<HFONT>(wParam)), static_cast<BOOL>(lParam)); return 0;
    case WM_MOUSEMOVE: OnMouseMove(static_cast<UINT>(wParam), UnpackPoint(lParam)); return 0;
    case WM_MOUSEHOVER: OnMouseHover(static_cast<UINT>(wParam), UnpackPoint(lParam)); return 0;
    case WM_MOUSELEAVE: OnMouseLeave(); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(static_cast<UINT>(wParam), UnpackPoint(lParam)); return 0;
    case WM_LBUTTONUP: OnLButtonUp(static_cast<UINT>(wParam), UnpackPoint(lParam)); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(static_cast<UINT>(wParam), UnpackPoint(lParam)); return 0;
    case WM_RBUTTONDOWN: OnRButtonDown(static_cast<UINT>(wParam), UnpackPoint(lParam)); return 0;
    case WM_RBUTTONUP: OnRButtonUp(static_cast<UINT>(wParam), UnpackPoint(lParam)); return 0;
    default: {
        const auto own = m_messages.find(message);
        if (own == m_messages.end()) {
            handled = false;
            return 0;
        }
        auto handler = own->second;  // the handler may replace itself
        return handler(wParam, lParam);
    }
    }
}

LRESULT CWnd::DefWindowProc(UINT, WPARAM, LPARAM) { return 0; }
LRESULT CWnd::Default() { return 0; }
BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) { return OnCmdMsg(LOWORD(wParam), HIWORD(wParam)); }

// The first matching entry in order of registration wins, and a later one for the same id and code
// is not reached. Ranges include both ends.
BOOL CWnd::OnCmdMsg(UINT id, UINT code) {
    for (const CommandEntry& e : m_commands)
        if (e.code == code && id >= e.first && id <= e.last) {
            auto handler = e.handler;  // the handler may add entries
            handler(id);
            // Returning straight away matters: the handler may have grown the list, and the loop's
            // iterators would then be invalid.
            return TRUE;
        }
    return FALSE;
}

// Matches the sender's id and the notification code the way OnCmdMsg does. The handler always gets
// a result to write to, even when the caller passed none.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr) return FALSE;
    for (const NotifyEntry& e : m_notifies)
        if (e.code == hdr->code && hdr->idFrom >= e.first && hdr->idFrom <= e.last) {
            auto handler = e.handler;
            LRESULT dummy = 0;
            handler(static_cast<UINT>(hdr->idFrom), hdr, pResult ? pResult : &dummy);
            return TRUE;
        }
    return FALSE;
}

// Tells whether a command would find a handler, without running it.
bool CWnd::HasCommandEntry(UINT id, UINT code) const {
    for (const CommandEntry& e : m_commands)
        if (e.code == code && id >= e.first && id <= e.last) return true;
    return false;
}

// Registers under code 0, the code that menu choices and button clicks both carry on Windows.
void CWnd::OnCommandRange(UINT firstId, UINT lastId, std::function<void(UINT)> handler) {
    m_commands.push_back({0, firstId, lastId, std::move(handler)});
}
void CWnd::OnMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler) {
    // One handler per message: a later registration replaces the earlier one, unlike the command
    // and notify lists.
    m_messages[message] = std::move(handler);
}
void CWnd::OnCommandId(UINT id, std::function<void()> handler) {
    m_commands.push_back({0, id, id, [h = std::move(handler)](UINT) { h(); }});
}
void CWnd::OnControl(UINT code, UINT id, std::function<void()> handler) {
    m_commands.push_back({code, id, id, [h = std::move(handler)](UINT) { h(); }});
}
void CWnd::OnControlRange(UINT code, UINT firstId, UINT lastId, std::function<void(UINT)> handler) {
    m_commands.push_back({code, firstId, lastId, std::move(handler)});
}
void CWnd::OnNotifyCode(UINT code, UINT id, std::function<void(NMHDR*, LRESULT*)> handler) {
    m_notifies.push_back({code, id, id, [h = std::move(handler)](UINT, NMHDR* n, LRESULT* r) { h(n, r); }});
}
void CWnd::OnNotifyRange(UINT code, UINT firstId, UINT lastId, std::function<void(UINT, NMHDR*, LRESULT*)> handler) {
    m_notifies.push_back({code, firstId, lastId, std::move(handler)});
}

void CWnd::OnClose() { DestroyWindow(); }

// The window first clicked stays in wParam all the way up, so a parent can tell which control it
// was. The climb ends at a window without WS_CHILD.
void CWnd::OnContextMenu(CWnd* pWnd, CPoint point) {
    // Default handling passes the request to the parent, so a page sees its list's right click.
    if (!(GetStyle() & WS_CHILD)) return;
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(pWnd ? pWnd->m_hWnd : m_hWnd), PackPoint(point.x, point.y));
}

// Id and code share wParam, 16 bits each: id 1001 with code 3 makes 0x000303E9, and the parent's
// OnCommand splits it again.
void CWnd::NotifyParentCommand(UINT code) {
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(m_id), static_cast<WORD>(code)), reinterpret_cast<LPARAM>(m_hWnd));
}

// Fills in the header and passes its address. A larger notification struct must begin with this
// header, so that the handler can cast back to it. The send is synchronous, so the struct may live
// on the sender's stack.
LRESULT CWnd::NotifyParent(NMHDR& hdr, UINT code) {
    hdr.hwndFrom = m_hWnd;
    hdr.idFrom = m_id;
    hdr.code = code;
    CWnd* parent = GetParent();
    return parent ? parent->SendMessage(WM_NOTIFY, m_id, reinterpret_cast<LPARAM>(&hdr)) : 0;
}

// ---- State and geometry ----
namespace {
// How long a window manager may take to maximise a window before we do it ourselves.
constexpr int kWindowManagerGraceMs = 500;

// A window manager maximises a window on request; without one the window keeps the size it
// had. Once the manager had its time, a window still at that size gets the screen's
// available area from us.
void ShowMaximised(QWidget* w) {
    const QSize before = w->size();
    w->showMaximized();
    // A widget inside another one is no concern of a window manager, so there is nothing to wait
    // for.
    if (!w->isWindow()) return;
    // The widget is the timer's context: if it is deleted within the wait, the lambda does not
    // run.
    QTimer::singleShot(kWindowManagerGraceMs, w, [w, before] {
        // Steps in only if the window is still shown, still marked as maximised and exactly as
        // large as before; a manager that did its work has changed the size.
        if (w->isVisible() && w->isMaximized() && w->size() == before && w->screen())
            w->setGeometry(w->screen()->availableGeometry());
    });
}
}  // namespace

BOOL CWnd::ShowWindow(int cmdShow) {
    if (!m_widget) return FALSE;
    // Looks at the window's own state, not its parents': a control shown inside a hidden dialog
    // counts as visible here, while IsWindowVisible says it is not.
    BOOL wasVisible = !m_widget->isHidden();
    switch (cmdShow) {
    case SW_HIDE: m_widget->hide(); break;
    case SW_SHOWMAXIMIZED: ShowMaximised(m_widget); break;
    case SW_MINIMIZE: m_widget->showMinimized(); break;
    case SW_RESTORE: m_widget->showNormal(); break;
    default: m_widget->show(); break;
    }
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const { return m_widget && m_widget->isVisible(); }

void CWnd::ShowBusyCursor(bool busy) {
    if (!m_widget) return;
    if (busy)
        m_widget->setCursor(Qt::BusyCursor);
    else
        m_widget->unsetCursor();
}

bool CWnd::ShowsBusyCursor() const {
    // A widget without a cursor of its own reports its parent's, so the attribute is checked too;
    // otherwise a child of a busy window would seem busy itself.
    return m_widget && m_widget->testAttribute(Qt::WA_SetCursor) && m_widget->cursor().shape() == Qt::BusyCursor;
}

BOOL CWnd::EnableWindow(BOOL enable) {
    if (!m_widget) return FALSE;
    // This attribute marks a window disabled by its own call. Qt also greys the children of a
    // disabled parent, but those still count as enabled, here and in IsWindowEnabled. The result
    // is the earlier state: TRUE if it was disabled.
    BOOL wasDisabled = m_widget->testAttribute(Qt::WA_ForceDisabled);
    m_widget->setEnabled(enable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_widget && !m_widget->testAttribute(Qt::WA_ForceDisabled); }

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL) {
    if (m_widget) m_widget->setGeometry(x, y, width < 0 ? 0 : width, height < 0 ? 0 : height);
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
    if (rect) MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

// The flags leave parts of the old geometry alone: with SWP_NOSIZE only the corner moves, with
// SWP_NOMOVE only the size changes. The window to place this one behind is ignored, so the
// stacking order stays as it is.
BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT flags) {
    if (!m_widget) return FALSE;
    QRect g = m_widget->geometry();
    if (!(flags & SWP_NOMOVE)) g.moveTo(x, y);
    if (!(flags & SWP_NOSIZE)) g.setSize(QSize(cx < 0 ? 0 : cx, cy < 0 ? 0 : cy));
    m_widget->setGeometry(g);
    if (flags & SWP_SHOWWINDOW) m_widget->show();
    if (flags & SWP_HIDEWINDOW) m_widget->hide();
    return TRUE;
}

void CWnd::GetClientRect(LPRECT rect) const {
    if (!rect) return;
    *rect = m_widget ? CRect(0, 0, m_widget->width(), m_widget->height()) : CRect();
}

void CWnd::GetWindowRect(LPRECT rect) const {
    if (!rect) return;
    if (!m_widget) {
        *rect = CRect();
        return;
    }
    QPoint topLeft = m_widget->isWindow() ? m_widget->pos() : m_widget->mapToGlobal(QPoint(0, 0));
    *rect = CRect(topLeft.x(), topLeft.y(), topLeft.x() + m_widget->width(), topLeft.y() + m_widget->height());
}

void CWnd::ClientToScreen(LPPOINT point) const {
    // Without a widget the point is left as it was, so the caller gets its own coordinates back.
    if (!point || !m_widget) return;
    QPoint p = m_widget->mapToGlobal(QPoint(point->x, point->y));
    point->x = p.x();
    point->y = p.y();
}

void CWnd::ClientToScreen(LPRECT rect) const {
    if (!rect) return;
    POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
    ClientToScreen(&a);
    ClientToScreen(&b);
    *rect = CRect(a.x, a.y, b.x, b.y);
}

void CWnd::ScreenToClient(LPPOINT point) const {
    if (!point || !m_widget) return;
    QPoint p = m_widget->mapFromGlobal(QPoint(point->x, point->y));
    point->x = p.x();
    point->y = p.y();
}

void CWnd::ScreenToClient(LPRECT rect) const {
    if (!rect) return;
    POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
    ScreenToClient(&a);
    ScreenToClient(&b);
    *rect = CRect(a.x, a.y, b.x, b.y);
}

// Centres over a visible owner, otherwise on the primary screen's free area. On a free area of
// 1920 by 1040 from (0, 0), a 400 by 300 window lands at (760, 370).
void CWnd::CenterWindow(CWnd* alternateOwner) {
    if (!m_widget) return;
    QRect area;
    CWnd* owner = alternateOwner ? alternateOwner : GetParent();
    if (owner && owner->m_widget && owner->m_widget->isVisible())
        area = QRect(owner->m_widget->mapToGlobal(QPoint(0, 0)), owner->m_widget->size());
    else if (QScreen* s = QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    QRect g = m_widget->geometry();
    g.moveCenter(area.center());
    m_widget->move(g.topLeft());
}

void CWnd::Invalidate(BOOL) {
    if (m_widget) m_widget->update();
}

void CWnd::InvalidateRect(LPCRECT rect, BOOL) {
    if (!m_widget) return;
    if (rect) m_widget->update(ToQ(*rect));
    else m_widget->update();
}

// A scrolled control (a list, a tree, a text box) stops drawing its contents only: turned back
// on, its rows are drawn again, while its header and scroll bars redraw themselves only
// when they change, as the platform's controls do.
void CWnd::SetRedraw(BOOL redraw) {
    if (!m_widget) return;
    auto* scrolled = qobject_cast<QAbstractScrollArea*>(m_widget);
    (scrolled ? scrolled->viewport() : m_widget)->setUpdatesEnabled(redraw != FALSE);
}

void CWnd::BringWindowToTop() {
    if (!m_widget) return;
    m_widget->raise();
    if (m_widget->isWindow()) m_widget->activateWindow();
}

BOOL CWnd::IsIconic() const { return m_widget && m_widget->isMinimized(); }
BOOL CWnd::IsZoomed() const { return m_widget && m_widget->isMaximized(); }

// The device context is a new object that is given the window's font for measuring text. The
// caller must hand it to ReleaseDC, which deletes it.
CDC* CWnd::GetDC() {
    auto* dc = new CDC;
    dc->SetMeasureFont(m_widget ? m_widget->font() : QApplication::font());
    return dc;
}

int CWnd::ReleaseDC(CDC* dc) {
    delete dc;
    return 1;
}

void CWnd::SetIcon(HICON icon, BOOL) {
    if (m_widget && icon) m_widget->setWindowIcon(*static_cast<const QIcon*>(icon));
}

void CWnd::UpdateWindow() {
    // Paints before returning, whereas Invalidate only asks for a paint from the event loop.
    if (m_widget) m_widget->repaint();
}

void CWnd::SetWindowText(LPCTSTR text) {
    if (!m_widget) return;
    SetTextOfWidget(ToQ(text));
}

void CWnd::GetWindowText(CString& text) const { text = m_widget ? FromQ(TextOfWidget()) : CString(); }

int CWnd::GetWindowTextLength() const {
    CString text;
    GetWindowText(text);
    return text.GetLength();
}

// Needs a widget; SetWindowText and GetWindowText check for one before they call this pair.
void CWnd::SetTextOfWidget(const QString& text) { m_widget->setWindowTitle(text); }
QString CWnd::TextOfWidget() const { return m_widget->windowTitle(); }

// Keeps only the pointer, so the font object must outlive its use here. A null font is remembered,
// but the widget goes on with the font it has.
void CWnd::SetFont(CFont* font, BOOL) {
    m_font = font;
    if (m_widget && font && font->GetQFont()) m_widget->setFont(*font->GetQFont());
}

CWnd* CWnd::SetFocus() {
    CWnd* old = GetFocus();
    if (m_widget) m_widget->setFocus(Qt::OtherFocusReason);
    return old;
}

// The focus often sits on an inner part of a Qt control that has no owner, so the search climbs to
// the nearest widget that does.
CWnd* CWnd::GetFocus() {
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (CWnd* c = FromWidget(w)) return c;
    return nullptr;
}

// The visible and disabled bits in m_style may be out of date, as showing and enabling do not
// write them. They are masked out and read from the widget instead.
DWORD CWnd::GetStyle() const {
    DWORD style = m_style & ~(WS_VISIBLE | WS_DISABLED);
    if (m_widget && !m_widget->isHidden()) style |= WS_VISIBLE;
    if (m_widget && m_widget->testAttribute(Qt::WA_ForceDisabled)) style |= WS_DISABLED;
    return style;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
    DWORD before = m_style;
    // Adding comes after removing, so a bit named in both ends up set: 0x5 with remove 0x1 and add
    // 0x2 gives 0x6.
    m_style = (m_style & ~remove) | add;
    if (m_widget) {
        if (remove & WS_VISIBLE) m_widget->hide();
        if (add & WS_VISIBLE) m_widget->show();
        if (remove & WS_DISABLED) m_widget->setEnabled(true);
        if (add & WS_DISABLED) m_widget->setEnabled(false);
    }
    OnStyleChanged(before);
    return before != m_style;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT) {
    DWORD before = m_exStyle;
    m_exStyle = (m_exStyle & ~remove) | add;
    OnStyleChanged(m_style);
    return before != m_exStyle;
}

// ---- Family ----
int CWnd::SetDlgCtrlID(int id) {
    int old = static_cast<int>(m_id);
    m_id = static_cast<UINT>(id);
    return old;
}

// Skips Qt widgets without an owner, such as a layout container or a viewport, and returns the
// nearest real window above.
CWnd* CWnd::GetParent() const {
    if (!m_widget) return nullptr;
    for (QWidget* w = m_widget->parentWidget(); w; w = w->parentWidget())
        if (CWnd* c = FromWidget(w)) return c;
    return nullptr;
}

CWnd* CWnd::GetOwner() const { return GetParent(); }

CWnd* CWnd::SetParent(CWnd* newParent) {
    CWnd* old = GetParent();
    if (!m_widget || !newParent || !newParent->m_widget) return old;
    // Qt hides a widget when its parent changes and may move it, so both states are saved here and
    // put back afterwards.
    bool visible = !m_widget->isHidden();
    QPoint pos = m_widget->pos();
    m_widget->setParent(newParent->m_widget, m_widget->isWindow() && !(m_style & WS_CHILD) ? m_widget->windowFlags() : Qt::Widget);
    m_widget->move(pos);
    if (visible) m_widget->show();
    m_style |= WS_CHILD;
    return old;
}

CWnd* CWnd::GetTopLevelParent() const {
    const CWnd* top = this;
    while (top->m_widget && !top->m_widget->isWindow()) {
        CWnd* p = top->GetParent();
        if (!p) break;
        top = p;
    }
    return const_cast<CWnd*>(top);
}

BOOL CWnd::IsChild(const CWnd* wnd) const {
    for (CWnd* p = wnd ? wnd->GetParent() : nullptr; p; p = p->GetParent())
        if (p == this) return TRUE;
    return FALSE;
}

std::vector<CWnd*> CWnd::GetChildWindows() const {
    std::vector<CWnd*> children;
    if (!m_widget) return children;
    // The search returns descendants of every depth. The parent test keeps those whose nearest
    // window is this one, even if plain Qt widgets lie between.
    for (QWidget* w : m_widget->findChildren<QWidget*>()) {
        CWnd* c = FromWidget(w);
        if (c && c->GetParent() == this) children.push_back(c);
    }
    return children;
}

// Looks at direct child windows only; with a duplicate id the first one found wins.
CWnd* CWnd::GetDlgItem(int id) const {
    if (!m_widget) return nullptr;
    for (CWnd* c : GetChildWindows())
        if (c->GetDlgCtrlID() == id) return c;
    return nullptr;
}

void CWnd::SetDlgItemText(int id, LPCTSTR text) {
    if (CWnd* item = GetDlgItem(id)) item->SetWindowText(text);
}

int CWnd::GetDlgItemText(int id, CString& text) const {
    // Emptied first, so a missing control gives an empty text and length 0 rather than what the
    // caller had in it.
    text.Empty();
    if (CWnd* item = GetDlgItem(id)) item->GetWindowText(text);
    return text.GetLength();
}

// The same bits read two ways: 0xFFFFFFFF is written as -1 when signed and as 4294967295 when not.
void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
    CString text;
    if (isSigned)
        text.Format(L"%d", static_cast<int>(value));
    else
        text.Format(L"%u", value);
    SetDlgItemText(id, text);
}

// A result of 0 can be a real zero or a failure, and only translated tells them apart. "-5" read
// as signed gives 0xFFFFFFFB with TRUE; read as unsigned, like "12a" either way, it gives 0 with
// FALSE.
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
    CString text;
    GetDlgItemText(id, text);
    text.Trim();
    bool ok = false;
    long long v = ToQ(text).toLongLong(&ok);
    if (ok && !isSigned && v < 0) ok = false;
    if (translated) *translated = ok;
    return ok ? static_cast<UINT>(v) : 0;
}

void CWnd::CheckDlgButton(int id, UINT check) {
    if (CWnd* item = GetDlgItem(id)) item->SetCheckState(static_cast<int>(check));
}

UINT CWnd::IsDlgButtonChecked(int id) const {
    CWnd* item = GetDlgItem(id);
    return item ? static_cast<UINT>(item->GetCheckState()) : 0;
}

// Sets each button in the range, so an earlier choice is cleared. A checkId outside the range
// leaves them all unchecked.
void CWnd::CheckRadioButton(int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; ++id) CheckDlgButton(id, id == checkId ? BST_CHECKED : BST_UNCHECKED);
}

int CWnd::GetCheckedRadioButton(int firstId, int lastId) const {
    for (int id = firstId; id <= lastId; ++id)
        if (IsDlgButtonChecked(id)) return id;
    return 0;
}

// A request holds for one event: after a hover or a leave has been reported, the window must ask
// again. A new hover request replaces the running one and starts the time afresh.
BOOL CWnd::TrackMouse(DWORD flags, DWORD hoverTime) {
    if (!m_widget) return FALSE;
    if (flags & TME_CANCEL) {
        if (flags & TME_HOVER) m_hoverTimer.reset();
        if (flags & TME_LEAVE) m_trackLeave = false;
        return TRUE;
    }
    if (flags & TME_LEAVE) m_trackLeave = true;
    if (flags & TME_HOVER) {
        auto timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        timer->setInterval(hoverTime == HOVER_DEFAULT ? 400 : static_cast<int>(hoverTime));
        QObject::connect(timer.get(), &QTimer::timeout, m_guard.get(), [this] {
            // The pointer may never have entered this window when the request was made, and then
            // no hover is reported.
            if (!m_mouseInside || !m_widget) return;
            QPoint p = m_widget->mapFromGlobal(QCursor::pos());
            SendMessage(WM_MOUSEHOVER, 0, PackPoint(p.x(), p.y()));
        });
        timer->start();
        m_hoverTimer = std::move(timer);
    }
    return TRUE;
}

// ---- Timers ----
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, void*) {
    if (!m_widget) return 0;
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(static_cast<int>(elapse));
    QObject::connect(timer.get(), &QTimer::timeout, m_guard.get(), [this, id] { SendMessage(WM_TIMER, id, 0); });
    timer->start();
    m_timers[id] = std::move(timer);  // a second SetTimer with the same id replaces the first
    return id;
}

// Erasing the entry destroys the QTimer, which stops it. FALSE means no timer had this id.
BOOL CWnd::KillTimer(UINT_PTR id) { return m_timers.erase(id) ? TRUE : FALSE; }

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) { return ui::ShowMessageBox(this, text, caption, type); }

// Screen position with x in the low word and y in the high one, as left by the last mouse message.
// Read both as signed, since they can be negative.
DWORD GetMessagePos() { return g_lastMessagePos; }
