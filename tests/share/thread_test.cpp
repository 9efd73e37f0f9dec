// The thread class and the three lock policies.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "thread/Locks.h"
#include "thread/ShareThread.h"
#include "w32sync.h"
#include "w32thread.h"
#include "w32time.h"

// Runs CThread with a target that counts its runs and can be held by an event, then sets threads
// against each other on LockNone, LockSingle and LockRW. Holding the target keeps a thread surely
// unfinished while a test looks at it; the test then releases and joins it before reading the
// final count. LockRWTimeouts shortens the waits of LockRW, so that a refused wait ends within
// milliseconds.
struct LockRWTimeouts {
    static void Set(LockRW& lock, long read, long write) { lock.SetTimeout(read, write); }
};

namespace {

using shareThread::CThread;
using shareThread::Runnable;

// A target that counts its runs and can be held at its start by an event.
class CountingTarget : public Runnable {
public:
    // Manual-reset and set from the start: runs pass freely unless Hold() comes before Start, and
    // one Release() serves later runs too.
    CountingTarget() : m_release(CreateEventW(nullptr, TRUE, TRUE, nullptr)) {}
    ~CountingTarget() override { CloseHandle(m_release); }
    void Hold() { ResetEvent(m_release); }
    void Release() { SetEvent(m_release); }
    void Run() override {
        // Counting comes after the wait, so runs stays at 0 while the target is held. The limit
        // frees the thread if a test fails before Release().
        WaitForSingleObject(m_release, 5000);
        ++runs;
    }
    std::atomic<int> runs{0};

private:
    HANDLE m_release;
};

// Polls `condition` for up to two seconds.
template <class F>
bool Eventually(F condition) {
    for (int i = 0; i < 400; ++i) {
        if (condition()) return true;
        Sleep(5);
    }
    return condition();
}

}  // namespace

TEST(ThreadTest, RunsTheTargetOnceAndCanRunItAgainAfterItEnded) {
    CountingTarget target;
    // Declared after the target and so destroyed before it; the target outlives the thread that
    // runs it.
    CThread thread("worker", &target);
    EXPECT_EQ(thread.GetThreadName(), "worker");
    ASSERT_TRUE(thread.Start(false));
    thread.Join();
    EXPECT_EQ(target.runs.load(), 1);
    // The id can still be read after the thread has ended.
    EXPECT_NE(thread.GetThreadID(), 0u);

    ASSERT_TRUE(thread.Start(false));
    thread.Join(-5);  // no limit
    EXPECT_EQ(target.runs.load(), 2);
}

TEST(ThreadTest, StartOnARunningThreadStartsNothingNew) {
    CountingTarget target;
    target.Hold();
    CThread thread(&target);
    ASSERT_TRUE(thread.Start(false));
    const unsigned id = thread.GetThreadID();
    // True here means that the thread is running, not that a new one was started; the unchanged id
    // and the single run show the difference.
    EXPECT_TRUE(thread.Start(false));
    EXPECT_EQ(thread.GetThreadID(), id);
    target.Release();
    thread.Join();
    EXPECT_EQ(target.runs.load(), 1);
}

TEST(ThreadTest, ASuspendedThreadRunsOnlyAfterResume) {
    CountingTarget target;
    CThread thread(std::string("suspended"), &target);
    ASSERT_TRUE(thread.Start(true));
    // The target's event is set, so only the suspended start can keep the count at 0 when this
    // wait runs out.
    thread.Join(50);
    EXPECT_EQ(target.runs.load(), 0);
    thread.Resume();
    thread.Join();
    EXPECT_EQ(target.runs.load(), 1);
}

TEST(ThreadTest, JoinWithATimeWaitsNoLongerThanThat) {
    CountingTarget target;
    target.Hold();
    CThread thread(&target);
    ASSERT_TRUE(thread.Start(false));
    const auto start = std::chrono::steady_clock::now();
    thread.Join(100);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The lower bound leaves 10 ms for coarse clocks; the upper one lies well below the target's
    // own five-second limit, so the end of the thread cannot pass for the time-out.
    EXPECT_GE(waited, std::chrono::milliseconds(90));
    EXPECT_LT(waited, std::chrono::milliseconds(2000));
    EXPECT_EQ(target.runs.load(), 0);
    target.Release();
    thread.Join();
}

TEST(ThreadTest, TerminateAndSuspendCannotStopARunningThread) {
    CThread idle;
    EXPECT_TRUE(idle.Terminate(1));  // never started: nothing to stop
    idle.Join(10);                   // and nothing to wait for

    CountingTarget target;
    target.Hold();
    CThread thread(&target);
    ASSERT_TRUE(thread.Start(false));
    // Suspend has no effect on a running thread: no Resume follows, yet the Join below must see it
    // finish.
    thread.Suspend();
    EXPECT_FALSE(thread.Terminate(1));
    target.Release();
    thread.Join();  // the thread ran to its end all the same
    EXPECT_EQ(target.runs.load(), 1);
    // Terminate reports whether the thread is stopped: true before a start and after the end,
    // false while it runs.
    EXPECT_TRUE(thread.Terminate(1));
}

TEST(ThreadTest, ADerivedThreadRunsItsOwnRun) {
    // Without a target the thread calls the virtual Run. It must be joined before the object goes,
    // because the derived part is destroyed before the base destructor runs.
    struct Own : CThread {
        void Run() override { ran = true; }
        std::atomic<bool> ran{false};
    } thread;
    thread.SetThreadName(static_cast<const char*>(nullptr));
    EXPECT_EQ(thread.GetThreadName(), "");
    ASSERT_TRUE(thread.Start(false));
    thread.Join();
    EXPECT_TRUE(thread.ran.load());
}

TEST(LockTest, LockNoneGrantsNothingAndLockSingleKnowsItsOwner) {
    LockNone none;
    none.lock();
    none.unlock();
    // LockNone keeps nobody out, and its waits say so by returning false at once.
    EXPECT_FALSE(none.WaitRead());
    EXPECT_FALSE(none.WaitWrite());

    LockSingle single;
    EXPECT_EQ(single.GetOwnThread(), nullptr);
    EXPECT_TRUE(single.WaitRead());
    // Reading and writing enter the same lock, and its holder may enter again. Each entry needs
    // its own End call, so the owner is cleared only after the second one.
    EXPECT_TRUE(single.WaitWrite());  // recursive
    EXPECT_NE(single.GetOwnThread(), nullptr);
    // Starts at a value that is not the owner, so equality proves that the other thread read the
    // holder and not itself.
    void* otherSeen = reinterpret_cast<void*>(1);
    std::thread([&] { otherSeen = single.GetOwnThread(); }).join();
    EXPECT_EQ(otherSeen, single.GetOwnThread());
    single.EndWrite();
    single.EndRead();
    EXPECT_EQ(single.GetOwnThread(), nullptr);
}

// Two readers hold the lock; a writer and then a third reader arrive and wait. When both
// readers leave, the writer gets the lock first, the third reader after it.
TEST(LockTest, LockRWServesAWaitingWriterBeforeALaterReader) {
    LockRW lock;
    ASSERT_TRUE(lock.WaitRead());
    ASSERT_TRUE(lock.WaitRead());

    std::mutex orderMutex;
    std::vector<std::string> order;
    auto note = [&](const char* what) {
        std::lock_guard<std::mutex> guard(orderMutex);
        order.push_back(what);
    };
    std::atomic<int> arrived{0};
    std::thread writer([&] {
        ++arrived;
        ASSERT_TRUE(lock.WaitWrite());
        note("writer");
        Sleep(20);
        lock.EndWrite();
    });
    ASSERT_TRUE(Eventually([&] { return arrived == 1; }));
    // The arrival count rises just before WaitWrite, so it cannot show that the writer is queued;
    // the pause covers that gap.
    Sleep(20);  // the writer is queued by now
    std::thread reader([&] {
        ++arrived;
        // Only readers hold the lock, yet this one must wait: a queued writer goes first, or a
        // steady flow of readers could keep it out for good.
        ASSERT_TRUE(lock.WaitRead());
        note("reader");
        lock.EndRead();
    });
    ASSERT_TRUE(Eventually([&] { return arrived == 2; }));
    Sleep(20);
    {
        std::lock_guard<std::mutex> guard(orderMutex);
        EXPECT_TRUE(order.empty());
    }
    lock.EndRead();
    Sleep(10);
    {
        std::lock_guard<std::mutex> guard(orderMutex);
        EXPECT_TRUE(order.empty());  // one reader still holds it
    }
    lock.EndRead();
    writer.join();
    reader.join();
    EXPECT_EQ(order, (std::vector<std::string>{"writer", "reader"}));
}

TEST(LockTest, LockRWTimedOutWaitsHoldNothing) {
    LockRW lock;
    LockRWTimeouts::Set(lock, 30, 30);
    ASSERT_TRUE(lock.WaitRead());
    // A separate thread makes the wait meet another thread's hold.
    std::thread([&] { EXPECT_FALSE(lock.WaitWrite()); }).join();
    // The writer gave up: a new reader is not held behind it.
    std::thread([&] {
        // If the timed-out writer were still counted as waiting, this reader would queue behind it
        // and fail after 30 ms.
        EXPECT_TRUE(lock.WaitRead());
        lock.EndRead();
    }).join();
    lock.EndRead();

    ASSERT_TRUE(lock.WaitWrite());
    // A writer keeps out both kinds, and both waits must take back their place in the queue when
    // they fail.
    std::thread([&] { EXPECT_FALSE(lock.WaitRead()); }).join();
    std::thread([&] { EXPECT_FALSE(lock.WaitWrite()); }).join();
    lock.EndWrite();
    EXPECT_TRUE(lock.WaitWrite());  // nothing left counted in
    lock.EndWrite();
}

TEST(LockTest, LockRWLetsQueuedReadersInWhenTheWriterAheadGivesUp) {
    LockRW lock;
    // Reads may wait 3000 ms, writes only 40. The reader queues behind the writer after about 10
    // ms, and the writer's departure must wake it long before its own limit.
    LockRWTimeouts::Set(lock, 3000, 40);
    ASSERT_TRUE(lock.WaitRead());
    std::atomic<bool> readerIn{false};
    std::thread writer([&] { EXPECT_FALSE(lock.WaitWrite()); });
    Sleep(10);
    std::thread reader([&] {
        EXPECT_TRUE(lock.WaitRead());
        readerIn = true;
        lock.EndRead();
    });
    writer.join();
    // Polled before the first hold is released, or that release could let the reader in and hide a
    // missed wake-up. The two-second poll also ends before the reader's limit.
    EXPECT_TRUE(Eventually([&] { return readerIn.load(); }));  // while the first reader still holds
    reader.join();
    lock.EndRead();
}

TEST(LockTest, LockRWReleaseWithoutAHolderChangesNothing) {
    LockRW lock;
    LockRWTimeouts::Set(lock, 50, 50);
    // Releases without a hold must not push a count below zero, which would upset the waits that
    // follow.
    lock.unlock();
    lock.EndRead();
    EXPECT_TRUE(lock.WaitWrite());
    lock.unlock();
    EXPECT_TRUE(lock.WaitRead());
    lock.EndRead();
}

// Readers and writers with short time-outs hammer one lock; a writer must always be alone
// and the lock must end free.
TEST(LockTest, LockRWStaysExclusiveUnderContentionWithTimeouts) {
    LockRW lock;
    LockRWTimeouts::Set(lock, 2, 2);
    std::atomic<int> readers{0};
    std::atomic<int> writers{0};
    std::atomic<int> faults{0};
    auto work = [&](int seed) {
        for (int i = 0; i < 600; ++i) {
            // A third of the turns write, and the seed shifts them: thread 0 writes at i = 0, 3, 6
            // and thread 1 at 2, 5, 8, so both kinds keep meeting.
            if ((i + seed) % 3 == 0) {
                // A timed-out wait holds nothing, so the turn ends without an End call.
                if (!lock.WaitWrite()) continue;
                if (++writers != 1 || readers != 0) ++faults;
                // Giving up the processor while holding the lock gives a wrongly admitted thread
                // the chance to show up in the counters.
                std::this_thread::yield();
                // Lowered before the release; afterwards, the next holder could still see the old
                // count and report a false fault.
                --writers;
                lock.EndWrite();
            } else {
                if (!lock.WaitRead()) continue;
                ++readers;
                if (writers != 0) ++faults;
                std::this_thread::yield();
                --readers;
                lock.EndRead();
            }
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) threads.emplace_back(work, t);
    for (auto& t : threads) t.join();
    EXPECT_EQ(faults.load(), 0);
    // A longer limit for the last check: with all threads joined, only a hold or a waiter left in
    // the counts could make it fail.
    LockRWTimeouts::Set(lock, 100, 100);
    EXPECT_TRUE(lock.WaitWrite());
    lock.EndWrite();
}
