// Ownership of posted payloads and the window registry: every payload reaches one window
// or is freed, exactly once (the sanitizers catch a leak or a second free).
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "ApiTestSupport.h"

namespace {

std::unique_ptr<RequestResult> MakeResult(int code, const char* message)
{
    auto result = std::make_unique<RequestResult>();
    result->code = code;
    result->message = message;
    return result;
}

TEST(Notification, DetachHandsThePayloadToTheWindow)
{
    CNotification note = CNotification::Result(8, MakeResult(5, "busy"));
    ASSERT_EQ(note.Kind(), E_NotifyPayload::Result);
    EXPECT_EQ(note.Result()->code, 5);
    auto* result = reinterpret_cast<RequestResult*>(note.Detach());
    EXPECT_EQ(note.LParam(), 0);
    EXPECT_EQ(result->message, "busy");
    delete result;  // as the window does

    CNotification text = CNotification::Text(1124, "wrong password");
    EXPECT_STREQ(text.Text(), "wrong password");
    char* copy = reinterpret_cast<char*>(text.Detach());
    EXPECT_STREQ(copy, "wrong password");
    delete[] copy;
}

TEST(Notification, UndeliveredPayloadsAreFreedOnce)
{
    // Dropped in every way a window can miss it: never delivered, moved over, replaced.
    CNotification a = CNotification::Result(10, MakeResult(1, "x"));
    CNotification b = std::move(a);
    EXPECT_EQ(a.Result(), nullptr);
    b = CNotification::Text(1126, "replaced");
    CNotification c = CNotification::Integer(2, kTokenExpiredCode);
    EXPECT_EQ(c.LParam(), kTokenExpiredCode);
    EXPECT_EQ(c.Detach(), kTokenExpiredCode);
}

TEST(WindowSlot, PostsOnlyToTheRegisteredWindow)
{
    std::mutex lock;
    CWindowSlot slot(lock);
    RecordingReceiver first;
    RecordingReceiver second;
    EXPECT_FALSE(slot.Post(CNotification::Result(43, MakeResult(0, ""))));  // freed here

    slot.Register(&first);
    EXPECT_TRUE(slot.Post(CNotification::Result(43, MakeResult(0, ""))));
    slot.Register(&second);   // a newer window of the same kind
    slot.Unregister(&first);  // the older one closing must not clear the newer one
    EXPECT_TRUE(slot.IsRegistered());
    EXPECT_TRUE(slot.Post(CNotification::Integer(64, 0)));
    slot.Unregister(&second);
    EXPECT_FALSE(slot.IsRegistered());
    EXPECT_FALSE(slot.Post(CNotification::Text(34, "gone")));

    EXPECT_EQ(first.Count(), 1u);
    EXPECT_EQ(second.Count(), 1u);
}

// A window that opens and closes while the worker posts: nothing reaches a closed window,
// nothing is lost or freed twice.
TEST(WindowSlot, RegistrationRacesWithPosting)
{
    std::mutex lock;
    CWindowSlot slot(lock);
    std::atomic<bool> stop{false};
    std::atomic<int> delivered{0};
    std::thread worker([&] {
        while (!stop)
            if (slot.Post(CNotification::Result(91, MakeResult(0, "log"))))
                ++delivered;
    });
    size_t received = 0;
    for (int i = 0; i < 200; ++i) {
        RecordingReceiver window;
        slot.Register(&window);
        std::this_thread::yield();
        slot.Unregister(&window);
        received += window.Count();  // nothing arrives after Unregister returned
    }
    stop = true;
    worker.join();
    EXPECT_EQ(received, static_cast<size_t>(delivered.load()));
}

}  // namespace
