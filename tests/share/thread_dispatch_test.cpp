// The export dispatcher: two workers deliver posted items to registered processors; what is
// left at shutdown is delivered on the shutting-down thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "thread/ExportMT2DispatchThread.h"
#include "w32sync.h"
#include "w32time.h"

namespace {

// Takes the shared dispatcher through its life cycle: register processors, InitInstance, post,
// UnInit. Recorder notes the flag, param and thread of each delivery, and a negative param parks a
// worker at the recorder's gate, which lets a test fill the queue while neither worker can drain
// it. The tests use one singleton, so TearDown stops it and clears its processors, and
// InitInstance has to work again after an earlier UnInit.
struct Received {
    bool onDispatchThread;
    long param;
    std::thread::id thread;
};

// Records every item; items with a negative param hold their worker until Open().
class Recorder : public iExportMT2DispatchThreadProcessor {
public:
    // A manual-reset event, unset at first: one Open() frees both parked workers and lets later
    // negative items pass without waiting.
    Recorder() : m_gate(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Recorder() override { CloseHandle(m_gate); }
    void OnDispatchItem(bool onDispatchThread, long param) override {
        if (param < 0) {
            // The count rises before the wait, so a test can see that the worker is parked.
            // Waiting outside m_mutex lets the second worker park too and keeps Items() usable;
            // the five-second limit stops a failed test from hanging.
            ++held;
            WaitForSingleObject(m_gate, 5000);
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_items.push_back(Received{onDispatchThread, param, std::this_thread::get_id()});
    }
    void Open() { SetEvent(m_gate); }
    std::vector<Received> Items() {
        // The caller gets a copy made under the lock, so it can walk the items while workers go on
        // recording.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_items;
    }
    std::atomic<int> held{0};

private:
    HANDLE m_gate;
    std::mutex m_mutex;
    std::vector<Received> m_items;
};

// Tries 400 times, 5 ms apart, about two seconds in all, and once more after the last sleep.
template <class F>
bool Eventually(F condition) {
    for (int i = 0; i < 400; ++i) {
        if (condition()) return true;
        Sleep(5);
    }
    return condition();
}

class DispatchTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The recorders are locals of the test body and are gone by now. Tests therefore call
        // UnInit or RemoveProcessor while theirs still lives, and a second UnInit here has to be
        // harmless.
        m_dispatch.UnInit();
        m_dispatch.RemoveAllProcessor();
    }
    CExportMT2DispatchThread& m_dispatch = CExportMT2DispatchThread::Instance();
};

}  // namespace

TEST_F(DispatchTest, PostsAreRefusedBeforeInitAndAfterUnInit) {
    Recorder recorder;
    m_dispatch.AddProcessor(&recorder);
    EXPECT_FALSE(m_dispatch.Post2DispatchThread(&recorder, 1));
    ASSERT_TRUE(m_dispatch.InitInstance());
    // Starting a running dispatcher again succeeds.
    EXPECT_TRUE(m_dispatch.InitInstance());
    EXPECT_TRUE(m_dispatch.Post2DispatchThread(&recorder, 2));
    // No polling is needed: when UnInit returns, item 2 has been delivered, by a worker or by
    // UnInit itself.
    m_dispatch.UnInit();
    EXPECT_FALSE(m_dispatch.Post2DispatchThread(&recorder, 3));
    std::vector<long> params;
    for (const auto& r : recorder.Items()) params.push_back(r.param);
    EXPECT_EQ(params, std::vector<long>{2});
}

TEST_F(DispatchTest, WorkersDeliverEveryItemToItsRegisteredProcessor) {
    Recorder first, second, stranger;
    m_dispatch.AddProcessor(&first);
    m_dispatch.AddProcessor(&second);
    m_dispatch.AddProcessor(nullptr);
    ASSERT_TRUE(m_dispatch.InitInstance());
    // True means only that the item was queued; whether its processor is registered is decided at
    // delivery.
    EXPECT_TRUE(m_dispatch.Post2DispatchThread(&stranger, 99));  // taken and dropped
    EXPECT_TRUE(m_dispatch.Post2DispatchThread(nullptr, 98));
    for (long i = 0; i < 200; ++i) ASSERT_TRUE(m_dispatch.Post2DispatchThread(i % 2 ? &first : &second, i));
    ASSERT_TRUE(Eventually([&] { return first.Items().size() + second.Items().size() == 200; }));
    // The poll above counts only the 200 registered items, so the stray ones may still be in a
    // worker's hands. They must be dropped before stranger is registered, or item 99 could reach
    // it after all.
    Sleep(20);
    m_dispatch.AddProcessor(&stranger);
    m_dispatch.UnInit();
    EXPECT_TRUE(stranger.Items().empty());

    std::vector<long> params;
    for (Recorder* r : {&first, &second})
        for (const auto& item : r->Items()) {
            EXPECT_TRUE(item.onDispatchThread);
            EXPECT_NE(item.thread, std::this_thread::get_id());
            EXPECT_EQ(item.param % 2, r == &first ? 1 : 0);
            params.push_back(item.param);
        }
    // Two workers finish in any order, so the params are sorted before checking that each of 0 to
    // 199 came exactly once.
    std::sort(params.begin(), params.end());
    for (long i = 0; i < 200; ++i) EXPECT_EQ(params[i], i);
}

// Both workers are held inside a delivery while more items are posted: UnInit waits for
// the workers, then delivers the pending items itself, in posting order, flagged false.
TEST_F(DispatchTest, UnInitDeliversWhatIsLeftOnTheCallingThreadInOrder) {
    Recorder recorder;
    m_dispatch.AddProcessor(&recorder);
    ASSERT_TRUE(m_dispatch.InitInstance());
    // One negative item for each of the two workers; held == 2 then proves that nobody is left to
    // take items 1 to 5.
    ASSERT_TRUE(m_dispatch.Post2DispatchThread(&recorder, -1));
    ASSERT_TRUE(m_dispatch.Post2DispatchThread(&recorder, -2));
    ASSERT_TRUE(Eventually([&] { return recorder.held == 2; }));
    for (long i = 1; i <= 5; ++i) ASSERT_TRUE(m_dispatch.Post2DispatchThread(&recorder, i));
    // UnInit blocks until the workers finish, so another thread has to open the gate. The 30 ms
    // give UnInit time to begin; opened earlier, the workers could take the pending items
    // themselves.
    std::thread opener([&] {
        Sleep(30);
        recorder.Open();
    });
    m_dispatch.UnInit();
    opener.join();

    const auto items = recorder.Items();
    ASSERT_EQ(items.size(), 7u);
    for (long i = 1; i <= 5; ++i) {
        // The two held items are recorded first, in either order, at 0 and 1. Item i therefore
        // sits at i + 1: item 1 at index 2, item 5 at index 6.
        const Received& r = items[static_cast<size_t>(i + 1)];
        EXPECT_EQ(r.param, i);
        EXPECT_FALSE(r.onDispatchThread);
        EXPECT_EQ(r.thread, std::this_thread::get_id());
    }
}

TEST_F(DispatchTest, TenThousandPendingItemsAreTheLimit) {
    Recorder recorder;
    m_dispatch.AddProcessor(&recorder);
    ASSERT_TRUE(m_dispatch.InitInstance());
    ASSERT_TRUE(m_dispatch.Post2DispatchThread(&recorder, -1));
    ASSERT_TRUE(m_dispatch.Post2DispatchThread(&recorder, -2));
    ASSERT_TRUE(Eventually([&] { return recorder.held == 2; }));
    // The two held items have already left the queue and do not count, so exactly kMaxPending more
    // fit and the next is refused.
    for (long i = 0; i < CExportMT2DispatchThread::kMaxPending; ++i)
        ASSERT_TRUE(m_dispatch.Post2DispatchThread(&recorder, i));
    EXPECT_FALSE(m_dispatch.Post2DispatchThread(&recorder, 10000));
    recorder.Open();
    m_dispatch.UnInit();
    // The refused item is absent, while the two held ones and the full queue all arrive. Workers
    // and UnInit may share this work, so only the number is checked.
    EXPECT_EQ(recorder.Items().size(), 2u + CExportMT2DispatchThread::kMaxPending);
}

TEST_F(DispatchTest, AProcessorIsRegisteredOnceAndRemovedOnce) {
    Recorder recorder;
    m_dispatch.AddProcessor(&recorder);
    // The second registration adds nothing. If it counted, one removal would leave an entry behind
    // and the item below would be delivered.
    m_dispatch.AddProcessor(&recorder);
    m_dispatch.RemoveProcessor(&recorder);
    ASSERT_TRUE(m_dispatch.InitInstance());
    ASSERT_TRUE(m_dispatch.Post2DispatchThread(&recorder, 1));
    m_dispatch.UnInit();
    EXPECT_TRUE(recorder.Items().empty());
}

// Once RemoveProcessor returns, no delivery to the processor is still running, so the
// caller may destroy it.
TEST_F(DispatchTest, RemoveProcessorWaitsForARunningDelivery) {
    auto recorder = std::make_unique<Recorder>();
    m_dispatch.AddProcessor(recorder.get());
    ASSERT_TRUE(m_dispatch.InitInstance());
    ASSERT_TRUE(m_dispatch.Post2DispatchThread(recorder.get(), -1));
    // The delivery is now in progress and waits at the gate, before anything is recorded.
    ASSERT_TRUE(Eventually([&] { return recorder->held == 1; }));
    std::thread opener([&] {
        Sleep(30);
        recorder->Open();
    });
    m_dispatch.RemoveProcessor(recorder.get());
    // Had RemoveProcessor returned early, the gate would still be shut and the list empty.
    EXPECT_EQ(recorder->Items().size(), 1u);
    // The opener uses the recorder, so it must end before the recorder is destroyed.
    opener.join();
    recorder.reset();
}

TEST_F(DispatchTest, AProcessorMayRemoveItselfWhileItIsBeingServed) {
    struct SelfRemover : iExportMT2DispatchThreadProcessor {
        void OnDispatchItem(bool, long) override {
            // RemoveProcessor waits for running deliveries, but here the caller is that delivery;
            // waiting for itself would never end.
            CExportMT2DispatchThread::Instance().RemoveProcessor(this);
            // Counted after the removal, so calls == 1 tells the test that the processor is
            // already unregistered when item 2 is posted.
            ++calls;
        }
        std::atomic<int> calls{0};
    } remover;
    m_dispatch.AddProcessor(&remover);
    ASSERT_TRUE(m_dispatch.InitInstance());
    ASSERT_TRUE(m_dispatch.Post2DispatchThread(&remover, 1));
    ASSERT_TRUE(Eventually([&] { return remover.calls == 1; }));
    ASSERT_TRUE(m_dispatch.Post2DispatchThread(&remover, 2));
    m_dispatch.UnInit();
    EXPECT_EQ(remover.calls.load(), 1);
}
