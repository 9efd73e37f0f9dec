#pragma once
// A session object logged in to the loopback server through the real gateway module, with
// every window slot taken by a recording window: the ground of the end-to-end family tests.
#include <chrono>

#include <gtest/gtest.h>

#include "ApiTestSupport.h"
#include "fixture.h"
#include "server_login.h"

// The small data set of the server's own tests: five trade days, 2026-11-02 to 2026-11-06, of
// which 2026-11-05 is not settled; groups 3 and 4 hold three sub-accounts.
inline std::string SmallServerData()
{
    return std::string(DESKLOR_SOURCE_DIR) + "/tests/testserver/data/small.json";
}

class ServerSession : public ::testing::Test {
protected:
    explicit ServerSession(const std::string& dataPath = testserver::defaultDataPath()) : server(dataPath) {}
    ~ServerSession() override
    {
        for (int slot = 0; slot < WND_SLOT_COUNT; ++slot)
            view.Slot(static_cast<E_WindowSlot>(slot)).Unregister(&windows[slot]);
    }

    // Key exchange and login as the demo administrator; the other windows are registered
    // afterwards, so they hear only what the test asks.
    bool LogIn()
    {
        view.Slot(WND_DLG_LOGIN).Register(&windows[WND_DLG_LOGIN]);
        if (!LogInAsDemoAdministrator(view, server, windows[WND_DLG_LOGIN]))
            return false;
        for (int slot = 0; slot < WND_SLOT_COUNT; ++slot)
            if (slot != WND_DLG_LOGIN)
                view.Slot(static_cast<E_WindowSlot>(slot)).Register(&windows[slot]);
        return true;
    }

    RecordingReceiver& Window(E_WindowSlot slot) { return windows[slot]; }

    // Waits for the notification `id` on `slot` and returns it (the others are dropped).
    CNotification Await(E_WindowSlot slot, WPARAM id)
    {
        EXPECT_TRUE(Window(slot).WaitForId(id, std::chrono::seconds(20))) << "no notification " << id;
        for (CNotification& note : Window(slot).Take())
            if (note.Id() == id)
                return std::move(note);
        return CNotification::Integer(0, -1);
    }

    testserver::Fixture server;
    CViewData view;

private:
    RecordingReceiver windows[WND_SLOT_COUNT];
};
