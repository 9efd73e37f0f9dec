#pragma once
// How answers reach windows. A parser on the gateway's worker thread posts a CNotification
// (the WM_COMMAND id and its lParam) to the window registered in one of the session object's
// window slots. The notification owns its payload by kind until the window takes it with
// Detach(); a notification destroyed undelivered (its window closed, its event dropped)
// frees the payload itself. So every RequestResult and text copy reaches one window or is
// freed, exactly once.
//
// The window side implements INotifyReceiver: the UI layer's windows queue the notification
// as an event for their own thread; tests record it.
#include <memory>
#include <mutex>
#include <string>

#include "RequestLedger.h"
#include "RequestResult.h"
#include "w32types.h"

enum class E_NotifyPayload {
    Integer,  // a plain integer (also 0 and -9999); nothing to free
    Result,   // a RequestResult* made with new; the window deletes it
    Text,     // a zero-terminated char[] made with new[]; the window deletes it with delete[]
};

class CNotification {
public:
    static CNotification Integer(WPARAM id, LPARAM value);
    static CNotification Result(WPARAM id, std::unique_ptr<RequestResult> result);
    // A new[] copy of `text` (GBK), zero-terminated.
    static CNotification Text(WPARAM id, const std::string& text);

    CNotification(CNotification&& other) noexcept;
    CNotification& operator=(CNotification&& other) noexcept;
    CNotification(const CNotification&) = delete;
    CNotification& operator=(const CNotification&) = delete;
    ~CNotification();

    WPARAM Id() const { return m_id; }
    // The answer this notification tells of (AnswerInHand when it was made); none for a
    // notification made outside an answer.
    const RequestTicket& Ticket() const { return m_ticket; }
    E_NotifyPayload Kind() const { return m_kind; }
    // The lParam as the window will see it; the payload stays owned by the notification.
    LPARAM LParam() const { return m_lParam; }
    const RequestResult* Result() const;  // null unless Kind() is Result
    const char* Text() const;             // null unless Kind() is Text
    // Hands the payload to the window that handles the command: from now on the window frees
    // it (delete for a result, delete[] for a text). Returns the lParam.
    LPARAM Detach();

private:
    CNotification(WPARAM id, E_NotifyPayload kind, LPARAM lParam);
    void FreePayload();

    WPARAM m_id = 0;
    E_NotifyPayload m_kind = E_NotifyPayload::Integer;
    LPARAM m_lParam = 0;
    RequestTicket m_ticket = AnswerInHand();
};

// A window that can be told of answers. PostCommand is called on any thread, under the
// registry lock: queue the notification for the window's own thread and return at once,
// without calling back into the session object.
class INotifyReceiver {
public:
    virtual void PostCommand(CNotification note) = 0;

protected:
    ~INotifyReceiver() = default;
};

// How many notifications this thread has handed to a slot (taken by a window or, with none
// registered, dropped there); a post that failed on its way counts not. The session object
// compares it around a parser to tell whether an answer that failed midway told anybody.
unsigned long PostsOnThisThread();

// One registration place of the session object (m_pDlgLogin, m_pTopView, ...). All slots of
// one session object share one lock, under which windows register and unregister and
// parsers look up and post; once Unregister has returned, no notification reaches that
// window any more.
class CWindowSlot {
public:
    explicit CWindowSlot(std::mutex& registryLock) : m_lock(registryLock) {}
    CWindowSlot(const CWindowSlot&) = delete;
    CWindowSlot& operator=(const CWindowSlot&) = delete;

    void Register(INotifyReceiver* window);
    // Clears the slot when it still holds `window`; a newer window of the same kind keeps
    // its registration.
    void Unregister(INotifyReceiver* window);
    bool IsRegistered() const;
    INotifyReceiver* Window() const;
    // Posts to the registered window; true when one took it. Without one the notification
    // is destroyed here and its payload freed.
    bool Post(CNotification note) const;

private:
    std::mutex& m_lock;
    INotifyReceiver* m_window = nullptr;
};
