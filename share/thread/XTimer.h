#pragma once
// A timer service over the multimedia timers: CXTimer starts periodic or one-shot timers
// under ids of the caller's choosing and calls the listener's OnTimer(id) on the timer
// thread (not on the thread that started them). The whole process runs at most 50 such
// timers at once. Start and stop the timers of one CXTimer from one thread.
#include <atomic>
#include <unordered_map>

#include "w32mmtimer.h"

class CXTimer;

class CXTimerListener {
public:
    virtual ~CXTimerListener() = default;
    virtual void OnTimer(long id) = 0;
};

// A timer slot: which object's timer fired and under which id.
struct T_XTimerRecorder {
    CXTimer* owner = nullptr;
    long id = 0;
    // Timers running in the process, over all CXTimer objects.
    static std::atomic<int> nRes;
};

class CXTimer {
public:
    static constexpr int kMaxTimers = 50;

    CXTimer();
    // Stops every timer of this object; no callback runs once it returns.
    virtual ~CXTimer();
    CXTimer(const CXTimer&) = delete;
    CXTimer& operator=(const CXTimer&) = delete;

    // The listener becomes this object's listener for all its timers. Starting an id that
    // is already running replaces that timer. False when 50 timers run in the process or
    // the platform refuses the timer (a delay of 0, or above 1,000,000 ms).
    bool startTimer(unsigned delay, CXTimerListener* listener, long id, bool oneShot);
    // Stops every timer of this object; false when there was none, else the platform's
    // answer for the last one (a one-shot timer that already fired answers false).
    bool stopTimer();
    // False for an id that is not running here.
    bool stopTimer(long id);
    unsigned getTimerRes() const { return m_resolution; }
    void timerProc() {}

private:
    struct RunningTimer {
        unsigned platformId;
        int slot;
    };
    using TimerMap = std::unordered_map<long, RunningTimer>;

    static void CALLBACK TimerCallback(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR, DWORD_PTR);
    int FreeSlot() const;
    // Kills the platform timer, frees its slot and its place in the process count.
    bool Stop(TimerMap::iterator timer);

    std::atomic<CXTimerListener*> m_listener{nullptr};
    unsigned m_resolution = 0;
    T_XTimerRecorder m_slots[kMaxTimers];
    TimerMap m_timers{17};
};

// A listener with a timer of its own. Derived classes stop their timers in their own
// destructor: a tick arriving after that would find the object half destroyed.
class CXTimerAgent : public CXTimerListener {
public:
    // A periodic timer that calls this object's OnTimer(id) every `delay` milliseconds.
    bool StartTimer(long id, long delay);
    bool StopTimer(long id) { return m_timer.stopTimer(id); }

private:
    CXTimer m_timer;
};
