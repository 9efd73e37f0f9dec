#pragma once
// A session object as the answer targets need it: keyed with the targets' session key and
// every window slot taken by a receiver that drops what it gets (the notification frees its
// payload), so no parser returns early for want of a window.
#include "answer_input.h"
#include "api/ViewData.h"

namespace fuzz {

class DroppingReceiver : public INotifyReceiver {
public:
    void PostCommand(CNotification) override {}
};

template <typename View = CViewData>
class SessionWithWindows {
public:
    explicit SessionWithWindows(const std::string& sessionKey = kSessionKey)
    {
        view.SetSessionKey(sessionKey);
        for (int slot = 0; slot < WND_SLOT_COUNT; ++slot)
            view.Slot(E_WindowSlot(slot)).Register(&m_windows[slot]);
    }
    ~SessionWithWindows()
    {
        for (int slot = 0; slot < WND_SLOT_COUNT; ++slot)
            view.Slot(E_WindowSlot(slot)).Unregister(&m_windows[slot]);
    }
    SessionWithWindows(const SessionWithWindows&) = delete;
    SessionWithWindows& operator=(const SessionWithWindows&) = delete;

    View view;

private:
    DroppingReceiver m_windows[WND_SLOT_COUNT];
};

}  // namespace fuzz
