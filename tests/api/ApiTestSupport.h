#pragma once
// Test doubles of the session object's neighbours: a window that records what it is told,
// a session object whose sending is recorded instead of going to a gateway, and the check of
// the bodies its builders make.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/Notification.h"
#include "api/ViewData.h"
#include "api/GbkText.h"
#include "codec/CodeFile.h"
#include "recording_view_data.h"

// A window: keeps every notification it is posted, owning their payloads until the test
// drops them (the sanitizers then show a payload freed twice or never).
class RecordingReceiver : public INotifyReceiver {
public:
    void PostCommand(CNotification note) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_notes.push_back(std::move(note));
        m_arrived.notify_all();
    }

    size_t Count() const
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_notes.size();
    }

    bool WaitFor(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_arrived.wait_for(lock, timeout, [&] { return m_notes.size() >= count; });
    }

    // Waits until a notification with `id` arrived; false when the time ran out. The default is
    // generous: the first change of funds makes the demo server build its whole report set,
    // which takes seconds in a sanitizer build on a loaded machine.
    bool WaitForId(WPARAM id, std::chrono::milliseconds timeout = std::chrono::seconds(30))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_arrived.wait_for(lock, timeout, [&] {
            for (const CNotification& note : m_notes)
                if (note.Id() == id)
                    return true;
            return false;
        });
    }

    std::vector<CNotification> Take()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return std::move(m_notes);
    }

    // The ids, in arrival order.
    std::vector<WPARAM> Ids() const
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        std::vector<WPARAM> ids;
        for (const CNotification& note : m_notes)
            ids.push_back(note.Id());
        return ids;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<CNotification> m_notes;
};

// Registers a receiver in a slot for the scope of a test.
class ScopedRegistration {
public:
    ScopedRegistration(CWindowSlot& slot, INotifyReceiver& window) : m_slot(slot), m_window(window)
    {
        m_slot.Register(&m_window);
    }
    ~ScopedRegistration() { m_slot.Unregister(&m_window); }

private:
    CWindowSlot& m_slot;
    INotifyReceiver& m_window;
};

// One builder call and the plain body it must produce after "token=<the session's token>".
struct WireCase {
    const char* what;
    std::function<void(CViewData&)> send;
    int code;
    const wchar_t* path;
    std::string fields;
};

// Each case alone: exactly one request, of its code and path, with its body.
inline void ExpectWire(RecordingViewData& view, const std::string& token, const std::vector<WireCase>& cases)
{
    for (const WireCase& c : cases) {
        SCOPED_TRACE(c.what);
        view.sent.clear();
        c.send(view);
        ASSERT_EQ(view.sent.size(), 1u);
        EXPECT_EQ(view.sent[0].code, c.code);
        EXPECT_EQ(view.sent[0].path, c.path);
        EXPECT_EQ(view.sent[0].body, "token=" + token + c.fields);
    }
}

inline std::string Gbk(const wchar_t* text)
{
    return GbkFromWide(text);
}
