#pragma once
// CNotifyTarget: how a window of the console receives the session object's notifications.
// A window joins one of the session object's slots (m_pDlgLogin, m_pBottomView, ...); the
// session object's parsers then post through it from the gateway's worker thread, and the
// notification reaches the window's OnCommand as WM_COMMAND(id, lParam) on the user-interface
// thread, with its answer's ticket in hand (DeliveredTicket). Once delivered, the payload (a
// RequestResult or a new[] text) belongs to the window, which frees it; one whose window is
// gone by then is freed by the message layer.
#include "api/Notification.h"
#include "api/RequestTable.h"
#include "uiwnd.h"

// The ticket of the notification the window is handling in its OnCommand; none outside one
// (a command of the person's, or a notification sent without a ticket).
const RequestTicket& DeliveredTicket();

// Lets `window` take notifications: each reaches its OnCommand as WM_COMMAND(code, lParam)
// with the notification's ticket in hand.
void AcceptNotifications(CWnd& window);
// Posts notification `code` with `lParam` (freed by `deleter` if it is not delivered) and
// `ticket` to a window that accepts notifications.
BOOL PostNotification(HWND window, WPARAM code, LPARAM lParam, PayloadDeleter deleter, const RequestTicket& ticket);
// Posts the notification being handled (request code `code`, its `lParam` and its ticket) on to
// `window`, which then owns the payload; it is freed if it cannot be delivered.
BOOL PostNotificationOn(HWND window, WPARAM code, LPARAM lParam);
// A window that is the first receiver of a code hands an answer that is not its own on to the
// window that joined `next` (the code's next receiver), so that it reaches the window that
// asked; freed when no window has joined `next`.
void HandOnNotification(const CWindowSlot& next, WPARAM code, LPARAM lParam);

class CNotifyTarget : public INotifyReceiver {
public:
    explicit CNotifyTarget(CWnd& window) : m_window(window) { AcceptNotifications(window); }
    // Leaves the slot, so that nothing is posted to the window any more.
    ~CNotifyTarget();
    CNotifyTarget(const CNotifyTarget&) = delete;
    CNotifyTarget& operator=(const CNotifyTarget&) = delete;

    // Registers the window (which must exist) in `slot`; one slot at a time.
    void Join(CWindowSlot& slot);
    // Clears the registration; harmless when there is none.
    void Leave();

    void PostCommand(CNotification note) override;
    CWnd& Window() const { return m_window; }

private:
    CWnd& m_window;
    HWND m_hWnd = nullptr;  // copied at Join: the worker never reads the window object
    CWindowSlot* m_pSlot = nullptr;
};

// The window that joined `slot`, for a message sent to it at once on the user-interface
// thread; null when none has.
CWnd* RegisteredWindow(const CWindowSlot& slot);

// Frees what a notification of request code `code` carries, for a window that receives the
// code but has no use for it (it handles it last, so it frees it): a RequestResult, or a
// new[] text (0 and 1 are plain values there, never texts).
void DiscardNotification(WPARAM code, LPARAM lParam);

// Whether `code` is a request code whose answers the session object posts to `slot`.
bool IsNotificationFor(E_WindowSlot slot, WPARAM code);
