/*
 * Runs multimedia timers whose callbacks reach a listener through slots held in the timer object.
 * Starting a timer takes a free slot and a place in the process-wide count, then hands the slot's
 * address to the platform. Each tick reads owner and id back from that slot, and stopping clears
 * the slot and returns the place.
 */
#include "thread/XTimer.h"

#include <algorithm>

std::atomic<int> T_XTimerRecorder::nRes{0};

namespace {

// Takes one place in the process-wide count, unless all 50 are taken.
bool ReserveProcessTimer() {
    int running = T_XTimerRecorder::nRes.load();
    do {
        // A failed exchange reloads running, so the limit is tested again against the fresh count.
        // If two threads compete at 49, one moves it to 50 and the other then reads 50 and gets
        // false.
        if (running >= CXTimer::kMaxTimers) return false;
    } while (!T_XTimerRecorder::nRes.compare_exchange_weak(running, running + 1));
    return true;
}

}  // namespace

CXTimer::CXTimer() {
    TIMECAPS caps;
    // On failure m_resolution stays 0, which tells the destructor that there is no timeBeginPeriod
    // to undo.
    if (timeGetDevCaps(&caps, sizeof(caps)) != TIMERR_NOERROR) return;
    m_resolution = std::min(std::max(caps.wPeriodMin, 5u), caps.wPeriodMax);
    timeBeginPeriod(m_resolution);
}

CXTimer::~CXTimer() {
    stopTimer();
    if (m_resolution != 0) timeEndPeriod(m_resolution);
}

// Each running timer keeps its own slot until it is stopped, so a tick always reports the
// id its timer was started with.
int CXTimer::FreeSlot() const {
    for (int i = 0; i < kMaxTimers; ++i)
        if (!m_slots[i].owner) return i;
    return -1;
}

bool CXTimer::startTimer(unsigned delay, CXTimerListener* listener, long id, bool oneShot) {
    auto running = m_timers.find(id);
    if (running != m_timers.end()) Stop(running);
    const int slot = FreeSlot();
    // The slot is tested first so that a full object takes no process place. A running timer with
    // this id is already stopped here, so a refusal leaves the id without a timer.
    if (slot < 0 || !ReserveProcessTimer()) return false;
    // Slot and listener are filled before timeSetEvent because the first tick may arrive before
    // that call returns.
    m_slots[slot] = T_XTimerRecorder{this, id};
    m_listener = listener;
    const unsigned platformId = timeSetEvent(delay, m_resolution, &CXTimer::TimerCallback,
                                             reinterpret_cast<DWORD_PTR>(&m_slots[slot]),
                                             oneShot ? TIME_ONESHOT : TIME_PERIODIC);
    if (platformId == 0) {
        m_slots[slot] = T_XTimerRecorder{};
        --T_XTimerRecorder::nRes;
        return false;
    }
    m_timers[id] = RunningTimer{platformId, slot};
    return true;
}

bool CXTimer::Stop(TimerMap::iterator timer) {
    const bool killed = timeKillEvent(timer->second.platformId) == TIMERR_NOERROR;
    m_slots[timer->second.slot] = T_XTimerRecorder{};
    m_timers.erase(timer);
    --T_XTimerRecorder::nRes;
    return killed;
}

bool CXTimer::stopTimer(long id) {
    auto timer = m_timers.find(id);
    return timer != m_timers.end() && Stop(timer);
}

bool CXTimer::stopTimer() {
    if (m_timers.empty()) return false;
    bool killed = false;
    while (!m_timers.empty()) killed = Stop(m_timers.begin());
    return killed;
}

void CALLBACK CXTimer::TimerCallback(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    const auto* slot = reinterpret_cast<const T_XTimerRecorder*>(user);
    if (!slot->owner) return;
    if (CXTimerListener* listener = slot->owner->m_listener.load()) listener->OnTimer(slot->id);
}

bool CXTimerAgent::StartTimer(long id, long delay) {
    // The sign is tested before the cast, which would turn -1 into a huge unsigned delay.
    return delay > 0 && m_timer.startTimer(static_cast<unsigned>(delay), this, id, false);
}
