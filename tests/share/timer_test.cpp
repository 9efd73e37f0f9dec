// The multimedia timer service: one-shot and periodic ticks, the process-wide limit of 50,
// and the bookkeeping that keeps ids and counts right when timers come and go.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "thread/XTimer.h"
#include "w32time.h"

namespace {

class TickCounter : public CXTimerListener {
public:
    void OnTimer(long id) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_ticks[id];
    }
    int Ticks(long id) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_ticks[id];
    }
    std::map<long, int> All() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_ticks;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ticks.clear();
    }

private:
    std::mutex m_mutex;
    std::map<long, int> m_ticks;
};

template <class F>
bool Eventually(F condition) {
    for (int i = 0; i < 400; ++i) {
        if (condition()) return true;
        Sleep(5);
    }
    return condition();
}

constexpr unsigned kNever = 1000000;  // the longest delay: never fires during a test

}  // namespace

TEST(TimerTest, PeriodicTicksUntilStoppedOneShotTicksOnce) {
    TickCounter listener;
    CXTimer timer;
    EXPECT_EQ(timer.getTimerRes(), 5u);
    ASSERT_TRUE(timer.startTimer(5, &listener, 11, false));
    ASSERT_TRUE(timer.startTimer(5, &listener, 12, true));
    ASSERT_TRUE(Eventually([&] { return listener.Ticks(11) >= 3; }));
    EXPECT_TRUE(timer.stopTimer(11));
    const int afterStop = listener.Ticks(11);
    Sleep(30);
    EXPECT_EQ(listener.Ticks(11), afterStop);
    EXPECT_EQ(listener.Ticks(12), 1);
    // The one-shot timer is gone on the platform's side; stopping it answers false but
    // still gives its place back.
    const int running = T_XTimerRecorder::nRes.load();
    EXPECT_FALSE(timer.stopTimer(12));
    EXPECT_EQ(T_XTimerRecorder::nRes.load(), running - 1);
}

TEST(TimerTest, StoppingWhatIsNotRunningAnswersFalse) {
    TickCounter listener;
    CXTimer timer;
    EXPECT_FALSE(timer.stopTimer(7));
    EXPECT_FALSE(timer.stopTimer());
    ASSERT_TRUE(timer.startTimer(kNever, &listener, 1, false));
    ASSERT_TRUE(timer.startTimer(kNever, &listener, 2, false));
    EXPECT_TRUE(timer.stopTimer());
    EXPECT_FALSE(timer.stopTimer());
}

TEST(TimerTest, TheFiftyFirstTimerOfTheProcessIsRefused) {
    TickCounter listener;
    const int base = T_XTimerRecorder::nRes.load();
    std::vector<std::unique_ptr<CXTimer>> timers(3);
    for (auto& t : timers) t = std::make_unique<CXTimer>();
    int started = 0;
    for (long id = 0; base + started < CXTimer::kMaxTimers; ++id, ++started)
        ASSERT_TRUE(timers[id % 3]->startTimer(kNever, &listener, id, false));
    EXPECT_EQ(T_XTimerRecorder::nRes.load(), CXTimer::kMaxTimers);
    EXPECT_FALSE(timers[0]->startTimer(kNever, &listener, 1000, false));
    EXPECT_TRUE(timers[1]->stopTimer(1));
    EXPECT_TRUE(timers[0]->startTimer(kNever, &listener, 1000, false));
    timers.clear();
    EXPECT_EQ(T_XTimerRecorder::nRes.load(), base);
}

TEST(TimerTest, RefusedAndRepeatedStartsKeepTheCount) {
    TickCounter listener;
    CXTimer timer;
    const int base = T_XTimerRecorder::nRes.load();
    EXPECT_FALSE(timer.startTimer(0, &listener, 1, false));        // the platform refuses it
    EXPECT_FALSE(timer.startTimer(kNever + 1, &listener, 1, false));
    EXPECT_EQ(T_XTimerRecorder::nRes.load(), base);
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(timer.startTimer(kNever, &listener, 5, false));
        ASSERT_TRUE(timer.stopTimer(5));
    }
    // A second start under a running id replaces that timer instead of leaking it.
    ASSERT_TRUE(timer.startTimer(kNever, &listener, 5, false));
    ASSERT_TRUE(timer.startTimer(5, &listener, 5, false));
    EXPECT_EQ(T_XTimerRecorder::nRes.load(), base + 1);
    ASSERT_TRUE(Eventually([&] { return listener.Ticks(5) >= 2; }));
    EXPECT_TRUE(timer.stopTimer(5));
    EXPECT_FALSE(timer.stopTimer(5));
    EXPECT_EQ(T_XTimerRecorder::nRes.load(), base);
}

// After a timer in the middle stops, a new one must not take over a slot still in use:
// every tick reports the id its own timer was started with.
TEST(TimerTest, TicksKeepTheirIdsWhenTimersComeAndGo) {
    TickCounter listener;
    CXTimer timer;
    for (long id : {1, 2, 3}) ASSERT_TRUE(timer.startTimer(5, &listener, id, false));
    ASSERT_TRUE(timer.stopTimer(1));
    ASSERT_TRUE(timer.startTimer(5, &listener, 4, false));
    listener.Clear();
    ASSERT_TRUE(Eventually([&] {
        auto ticks = listener.All();
        return ticks[2] >= 2 && ticks[3] >= 2 && ticks[4] >= 2;
    }));
    EXPECT_EQ(listener.Ticks(1), 0);
}

TEST(TimerTest, DestroyingTheTimerEndsItsTicks) {
    TickCounter listener;
    auto timer = std::make_unique<CXTimer>();
    ASSERT_TRUE(timer->startTimer(1, &listener, 9, false));
    ASSERT_TRUE(Eventually([&] { return listener.Ticks(9) >= 1; }));
    timer.reset();
    const int ticks = listener.Ticks(9);
    Sleep(20);
    EXPECT_EQ(listener.Ticks(9), ticks);
}

TEST(TimerTest, AnAgentReceivesItsOwnTicks) {
    struct Agent : CXTimerAgent {
        ~Agent() override { StopTimer(3); }
        void OnTimer(long id) override { ticks += id == 3; }
        std::atomic<int> ticks{0};
    } agent;
    EXPECT_FALSE(agent.StartTimer(3, 0));
    ASSERT_TRUE(agent.StartTimer(3, 5));
    EXPECT_TRUE(Eventually([&] { return agent.ticks >= 2; }));
    EXPECT_TRUE(agent.StopTimer(3));
    EXPECT_FALSE(agent.StopTimer(3));
}

namespace {
std::atomic<int> g_inCallback{0};
std::atomic<int> g_calls{0};
void CALLBACK SlowCallback(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
    ++g_inCallback;
    ++g_calls;
    Sleep(30);
    --g_inCallback;
}
}  // namespace

// Killing a timer while its callback runs returns only after the callback ended.
TEST(TimerTest, KillingATimerWaitsForItsRunningCallback) {
    const UINT id = timeSetEvent(1, 5, &SlowCallback, 0, TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(Eventually([] { return g_inCallback.load() == 1; }));
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
    EXPECT_EQ(g_inCallback.load(), 0);
    const int calls = g_calls.load();
    Sleep(20);
    EXPECT_EQ(g_calls.load(), calls);
    EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
}
