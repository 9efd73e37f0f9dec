#include "thread/Locks.h"


namespace {

class CounterGuard {
public:
    explicit CounterGuard(CRITICAL_SECTION& section) : m_section(section) { EnterCriticalSection(&m_section); }
    ~CounterGuard() { LeaveCriticalSection(&m_section); }
    CounterGuard(const CounterGuard&) = delete;
    CounterGuard& operator=(const CounterGuard&) = delete;

private:
    CRITICAL_SECTION& m_section;
};

constexpr LONG kMaxCount = 0x7FFFFFFF;

DWORD WaitTime(long timeout) { return timeout < 0 ? INFINITE : static_cast<DWORD>(timeout); }

}  // namespace

LockRW::LockRW()
    : m_readers(CreateSemaphoreW(nullptr, 0, kMaxCount, nullptr)),
      m_writers(CreateSemaphoreW(nullptr, 0, kMaxCount, nullptr)) {}

LockRW::~LockRW() {
    CloseHandle(m_readers);
    CloseHandle(m_writers);
}

void LockRW::SetTimeout(long readTimeout, long writeTimeout) {
    CounterGuard guard(m_counters);
    m_readTimeout = readTimeout;
    m_writeTimeout = writeTimeout;
}

bool LockRW::WaitRead() {
    long timeout;
    {
        CounterGuard guard(m_counters);
        if (m_waitingWriters == 0 && m_active >= 0) {
            ++m_active;
            return true;
        }
        ++m_waitingReaders;
        timeout = m_readTimeout;
    }
    return WaitGranted(m_readers, timeout, m_waitingReaders);
}

bool LockRW::WaitWrite() {
    long timeout;
    {
        CounterGuard guard(m_counters);
        if (m_active == 0) {
            m_active = -1;
            return true;
        }
        ++m_waitingWriters;
        timeout = m_writeTimeout;
    }
    if (WaitGranted(m_writers, timeout, m_waitingWriters)) return true;
    // Readers that queued only behind this writer need not wait for the holders to leave.
    CounterGuard guard(m_counters);
    if (m_waitingWriters == 0 && m_active >= 0) GrantWaitingReaders();
    return false;
}

// Waiters of one kind are interchangeable: each release of the semaphore (made under the
// counter lock, together with the counters) grants the lock to whichever of them takes it.
// A waiter whose time runs out looks once more under the counter lock: a grant left in the
// semaphore is its own to take; without one it was never counted in and leaves the queue.
bool LockRW::WaitGranted(HANDLE semaphore, long timeout, int& waitingCount) {
    if (WaitForSingleObject(semaphore, WaitTime(timeout)) == WAIT_OBJECT_0) return true;
    CounterGuard guard(m_counters);
    if (WaitForSingleObject(semaphore, 0) == WAIT_OBJECT_0) return true;
    --waitingCount;
    return false;
}

void LockRW::done() {
    CounterGuard guard(m_counters);
    if (m_active == 0) return;  // a release without a holder must not invent one
    m_active += m_active > 0 ? -1 : 1;
    if (m_active != 0) return;
    if (m_waitingWriters > 0) {
        --m_waitingWriters;
        m_active = -1;
        ReleaseSemaphore(m_writers, 1, nullptr);
    } else {
        GrantWaitingReaders();
    }
}

void LockRW::GrantWaitingReaders() {
    if (m_waitingReaders == 0) return;
    m_active += m_waitingReaders;
    ReleaseSemaphore(m_readers, m_waitingReaders, nullptr);
    m_waitingReaders = 0;
}
