/*
 * Runs timer callbacks on one background thread that sleeps until the earliest due time. Adding or
 * killing a timer changes the shared map under the mutex and wakes the thread, which then picks
 * the earliest entry afresh. Callbacks run with the mutex released, so they may set and kill
 * timers themselves. A kill from another thread waits until that timer's callback has returned.
 */
#include "w32mmtimer.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {

constexpr UINT kPeriodMin = 1;
constexpr UINT kPeriodMax = 1000000;

using Clock = std::chrono::steady_clock;

struct TimerEntry {
    Clock::time_point due;
    std::chrono::milliseconds period;
    bool periodic;
    LPTIMECALLBACK callback;
    DWORD_PTR user;
};

// The process's one timer thread. It is never destroyed: timers may be killed from static
// destructors at exit, after any ordinary static would be gone.
class TimerThread {
public:
    static TimerThread& Instance() {
        static TimerThread* instance = new TimerThread;
        return *instance;
    }

    UINT Add(UINT delay, LPTIMECALLBACK callback, DWORD_PTR user, bool periodic) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The new thread blocks on m_mutex until Add releases it, so m_thread is set before a
        // callback can reach the id check in Kill.
        if (!m_thread.joinable()) m_thread = std::thread([this] { Loop(); });
        const UINT id = m_nextId++;
        // Zero is skipped on wrap-around because it means failure to callers of timeSetEvent and
        // "none" in m_running.
        if (m_nextId == 0) m_nextId = 1;
        const auto period = std::chrono::milliseconds(delay);
        m_timers.emplace(id, TimerEntry{Clock::now() + period, period, periodic, callback, user});
        m_changed.notify_all();
        return id;
    }

    bool Kill(UINT id) {
        std::unique_lock<std::mutex> lock(m_mutex);
        const bool known = m_timers.erase(id) != 0;
        m_changed.notify_all();
        // A callback killing its own timer must not wait, as it would wait for itself to end.
        // Other threads wait even when the id is already gone from the map, which is the case for
        // a one-shot timer whose callback is still running.
        if (std::this_thread::get_id() != m_thread.get_id())
            m_changed.wait(lock, [&] { return m_running != id; });
        return known;
    }

private:
    TimerThread() = default;

    void Loop() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            auto next = EarliestDue();
            if (next == m_timers.end()) {
                m_changed.wait(lock);
                continue;
            }
            const Clock::time_point due = next->second.due;  // the entry may go while waiting
            if (Clock::now() < due) {
                m_changed.wait_until(lock, due);
                continue;  // the set of timers may have changed meanwhile
            }
            Fire(lock, next);
        }
    }

    std::map<UINT, TimerEntry>::iterator EarliestDue() {
        auto earliest = m_timers.end();
        // The strict comparison lets the lowest id win when two timers are due at the same moment.
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
            if (earliest == m_timers.end() || it->second.due < earliest->second.due) earliest = it;
        return earliest;
    }

    void Fire(std::unique_lock<std::mutex>& lock, std::map<UINT, TimerEntry>::iterator timer) {
        const UINT id = timer->first;
        // A copy is needed because a one-shot entry is erased below, and a periodic one may be
        // killed while its callback runs.
        const TimerEntry entry = timer->second;
        if (entry.periodic) {
            // A late tick is not repeated to catch up: the next one is a period after now at most.
            timer->second.due = std::max(entry.due + entry.period, Clock::now());
        } else {
            m_timers.erase(timer);
        }
        // Set before the mutex is released, so a Kill that gets in during the callback sees it and
        // waits.
        m_running = id;
        lock.unlock();
        entry.callback(id, 0, entry.user, 0, 0);
        lock.lock();
        m_running = 0;
        // Wakes the threads waiting in Kill, which share this condition variable with the timer
        // thread.
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<UINT, TimerEntry> m_timers;
    UINT m_nextId = 1;
    UINT m_running = 0;  // the timer whose callback runs now, 0 for none
    std::thread m_thread;
};

}  // namespace

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size) {
    if (!caps || size < sizeof(TIMECAPS)) return MMSYSERR_INVALPARAM;
    caps->wPeriodMin = kPeriodMin;
    caps->wPeriodMax = kPeriodMax;
    return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(UINT period) {
    return period >= kPeriodMin && period <= kPeriodMax ? TIMERR_NOERROR : TIMERR_NOCANDO;
}

MMRESULT timeEndPeriod(UINT period) { return timeBeginPeriod(period); }

UINT timeSetEvent(UINT delay, UINT, LPTIMECALLBACK callback, DWORD_PTR user, UINT event) {
    if (!callback || delay < kPeriodMin || delay > kPeriodMax) return 0;
    // Only the periodic bit of the event is looked at. The first tick comes one full delay after
    // this call, for one-shot and periodic timers alike.
    return TimerThread::Instance().Add(delay, callback, user, (event & TIME_PERIODIC) != 0);
}

MMRESULT timeKillEvent(UINT timerId) {
    return TimerThread::Instance().Kill(timerId) ? TIMERR_NOERROR : MMSYSERR_INVALPARAM;
}
