/*
 * Carries a notification from the thread that posts it to the window's OnCommand, together with
 * its payload and ticket. PostCommand and PostNotificationOn pick a deleter and wrap everything in
 * a heap-allocated PostedNotification, whose pointer travels as the LPARAM of a private message.
 * DeliverNotification unwraps it on the window's thread, publishes the ticket and sends
 * WM_COMMAND. Until that hand-over the wrapper owns the payload; afterwards the window does, and
 * must free it or post it on.
 */
#include "NotifyTarget.h"

#include <memory>
#include <utility>

#include "api/RequestResult.h"

namespace {

PayloadDeleter DeleterOf(E_NotifyPayload kind)
{
    switch (kind) {
    case E_NotifyPayload::Result:
        return &DeletePayload<RequestResult>;
    case E_NotifyPayload::Text:
        return &DeleteArrayPayload<char>;
    case E_NotifyPayload::Integer:
        break;
    }
    return nullptr;
}

void FreeResultPayload(LPARAM lParam) { delete reinterpret_cast<RequestResult*>(lParam); }

void FreeTextPayload(LPARAM lParam)
{
    if (lParam != 1)  // 0 and 1 are plain values of a text code, never texts
        delete[] reinterpret_cast<char*>(lParam);
}

// How the payload of a notification of request code `code` is freed when it is posted on and
// never delivered.
PayloadDeleter DeleterOfCode(WPARAM code)
{
    // The range check comes before the cast: on a 64-bit build a code of 0x100000001 would
    // otherwise narrow to 1 and pick another request's deleter.
    const T_RequestRow* row = code < WPARAM(REQ_CODE_COUNT) ? FindRequestRow(int(code)) : nullptr;
    if (!row)
        return nullptr;
    if (row->kind == E_NotifyKind::Result)
        return &FreeResultPayload;
    if (row->kind == E_NotifyKind::Text)
        return &FreeTextPayload;
    return nullptr;
}

constexpr UINT WM_SESSION_NOTIFICATION = WM_APP + 1;

// Per thread, so a ticket published during delivery is not seen by a worker thread.
thread_local RequestTicket t_deliveredTicket;

// A notification on its way to a window: its command, payload and ticket.
struct PostedNotification {
    WPARAM code = 0;
    LPARAM lParam = 0;
    PayloadDeleter deleter = nullptr;
    RequestTicket ticket;

    PostedNotification(WPARAM c, LPARAM l, PayloadDeleter d, const RequestTicket& t) : code(c), lParam(l), deleter(d), ticket(t) {}
    PostedNotification(const PostedNotification&) = delete;
    PostedNotification& operator=(const PostedNotification&) = delete;
    ~PostedNotification()
    {
        if (deleter && lParam)
            deleter(lParam);
    }
};

LRESULT DeliverNotification(CWnd& window, LPARAM posted)
{
    std::unique_ptr<PostedNotification> note(reinterpret_cast<PostedNotification*>(posted));
    if (!note)
        return 0;
    // The previous ticket is put back after SendMessage, because the handler may run a nested
    // message loop, such as a modal dialog's, in which another notification is delivered.
    const RequestTicket outer = std::exchange(t_deliveredTicket, note->ticket);
    // From here the window owns the payload.
    const LPARAM lParam = std::exchange(note->lParam, 0);
    window.SendMessage(WM_COMMAND, note->code, lParam);
    t_deliveredTicket = outer;
    return 0;
}

}  // namespace

const RequestTicket& DeliveredTicket()
{
    return t_deliveredTicket;
}

void AcceptNotifications(CWnd& window)
{
    window.OnMessage(WM_SESSION_NOTIFICATION, [&window](WPARAM, LPARAM posted) { return DeliverNotification(window, posted); });
}

BOOL PostNotification(HWND window, WPARAM code, LPARAM lParam, PayloadDeleter deleter, const RequestTicket& ticket)
{
    auto note = std::make_unique<PostedNotification>(code, lParam, deleter, ticket);
    // The message layer frees what it cannot deliver, and with it the payload.
    return ::PostMessage(window, WM_SESSION_NOTIFICATION, 0, reinterpret_cast<LPARAM>(note.release()),
                         &DeletePayload<PostedNotification>);
}

BOOL PostNotificationOn(HWND window, WPARAM code, LPARAM lParam)
{
    // Copies the ticket in hand, so this must be called while the notification is still being
    // handled; later it would be a different ticket or none.
    return PostNotification(window, code, lParam, DeleterOfCode(code), DeliveredTicket());
}

void HandOnNotification(const CWindowSlot& next, WPARAM code, LPARAM lParam)
{
    const CWnd* window = RegisteredWindow(next);
    if (window && window->GetSafeHwnd())
        PostNotificationOn(window->GetSafeHwnd(), code, lParam);
    else
        DiscardNotification(code, lParam);
}

CNotifyTarget::~CNotifyTarget()
{
    Leave();
}

void CNotifyTarget::Join(CWindowSlot& slot)
{
    Leave();
    // The handle is stored before Register, since the worker may post through this object as soon
    // as the slot holds it.
    m_hWnd = m_window.GetSafeHwnd();
    m_pSlot = &slot;
    slot.Register(this);
}

void CNotifyTarget::Leave()
{
    if (m_pSlot)
        m_pSlot->Unregister(this);
    m_pSlot = nullptr;
}

void CNotifyTarget::PostCommand(CNotification note)
{
    // Kind, id and ticket are read before Detach because the order in which call arguments are
    // evaluated is unspecified.
    const PayloadDeleter deleter = DeleterOf(note.Kind());
    const WPARAM id = note.Id();
    const RequestTicket ticket = note.Ticket();
    // From here the message layer owns the payload: it reaches the window or is freed.
    PostNotification(m_hWnd, id, note.Detach(), deleter, ticket);
}

CWnd* RegisteredWindow(const CWindowSlot& slot)
{
    // The cast gives null for an empty slot and for a receiver of another class.
    auto* target = dynamic_cast<CNotifyTarget*>(slot.Window());
    return target ? &target->Window() : nullptr;
}

void DiscardNotification(WPARAM code, LPARAM lParam)
{
    const PayloadDeleter free = DeleterOfCode(code);
    if (free && lParam != 0)
        free(lParam);
}

bool IsNotificationFor(E_WindowSlot slot, WPARAM code)
{
    const T_RequestRow* row = code < WPARAM(REQ_CODE_COUNT) ? FindRequestRow(int(code)) : nullptr;
    if (!row)
        return false;
    for (E_WindowSlot receiver : row->receivers)
        if (receiver == slot)
            return true;
    return false;
}
