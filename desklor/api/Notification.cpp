/*
 * Carries a command id and an lParam, which may be a heap pointer, to a window, with a kind tag
 * saying whether and how the payload must be freed. Moving a notification passes the payload on
 * and leaves the source a plain integer, and Detach ends ownership in the same way. A slot looks
 * up its window and delivers under one hold of the shared lock, then counts the post for the
 * calling thread.
 */
#include "Notification.h"

#include <cstring>
#include <utility>

CNotification::CNotification(WPARAM id, E_NotifyPayload kind, LPARAM lParam)
    : m_id(id), m_kind(kind), m_lParam(lParam)
{
}

CNotification CNotification::Integer(WPARAM id, LPARAM value)
{
    return CNotification(id, E_NotifyPayload::Integer, value);
}

CNotification CNotification::Result(WPARAM id, std::unique_ptr<RequestResult> result)
{
    return CNotification(id, E_NotifyPayload::Result, reinterpret_cast<LPARAM>(result.release()));
}

CNotification CNotification::Text(WPARAM id, const std::string& text)
{
    char* copy = new char[text.size() + 1];
    // The extra byte copies the terminator that c_str() guarantees.
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return CNotification(id, E_NotifyPayload::Text, reinterpret_cast<LPARAM>(copy));
}

CNotification::CNotification(CNotification&& other) noexcept
    : m_id(other.m_id), m_kind(other.m_kind), m_lParam(std::exchange(other.m_lParam, 0)), m_ticket(other.m_ticket)
{
    // With the kind back to Integer, the source's destructor frees nothing.
    other.m_kind = E_NotifyPayload::Integer;
}

CNotification& CNotification::operator=(CNotification&& other) noexcept
{
    // Without this test a self-move would free the payload it is meant to keep.
    if (this != &other) {
        FreePayload();
        m_id = other.m_id;
        m_kind = std::exchange(other.m_kind, E_NotifyPayload::Integer);
        m_lParam = std::exchange(other.m_lParam, 0);
        m_ticket = other.m_ticket;
    }
    return *this;
}

CNotification::~CNotification()
{
    FreePayload();
}

const RequestResult* CNotification::Result() const
{
    return m_kind == E_NotifyPayload::Result ? reinterpret_cast<const RequestResult*>(m_lParam) : nullptr;
}

const char* CNotification::Text() const
{
    return m_kind == E_NotifyPayload::Text ? reinterpret_cast<const char*>(m_lParam) : nullptr;
}

LPARAM CNotification::Detach()
{
    const LPARAM lParam = m_lParam;
    // An integer keeps its value after detaching; a pointer is cleared, so a second call returns
    // 0.
    if (m_kind != E_NotifyPayload::Integer)
        m_lParam = 0;
    m_kind = E_NotifyPayload::Integer;
    return lParam;
}

void CNotification::FreePayload()
{
    if (m_kind == E_NotifyPayload::Result)
        delete reinterpret_cast<RequestResult*>(m_lParam);
    else if (m_kind == E_NotifyPayload::Text)
        delete[] reinterpret_cast<char*>(m_lParam);
    // Resetting both fields keeps a later call from freeing the same payload twice.
    m_kind = E_NotifyPayload::Integer;
    m_lParam = 0;
}

void CWindowSlot::Register(INotifyReceiver* window)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_window = window;
}

void CWindowSlot::Unregister(INotifyReceiver* window)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_window == window)
        m_window = nullptr;
}

bool CWindowSlot::IsRegistered() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_window != nullptr;
}

INotifyReceiver* CWindowSlot::Window() const
{
    // The lock covers only this read, whereas Post holds it through delivery.
    std::lock_guard<std::mutex> guard(m_lock);
    return m_window;
}

namespace {
// One counter per thread needs no lock and ignores posts made elsewhere.
thread_local unsigned long t_postsOnThisThread = 0;
}

unsigned long PostsOnThisThread()
{
    return t_postsOnThisThread;
}

bool CWindowSlot::Post(CNotification note) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_window) {
        ++t_postsOnThisThread;
        return false;  // `note` frees its payload on the way out
    }
    // Unregister waits for this call to return. The mutex is not recursive, so a receiver must not
    // use a slot sharing it from here.
    m_window->PostCommand(std::move(note));
    ++t_postsOnThisThread;
    return true;
}
