#pragma once
// Three lock policies with one set of operations (lock/unlock, WaitRead/EndRead,
// WaitWrite/EndWrite), so code can be written once against the operations and instantiated
// with the policy it needs:
//   LockNone   no locking at all (the Wait calls report false);
//   LockSingle one recursive critical section for readers and writers alike;
//   LockRW     many readers or one writer, writers first, with optional time-outs.
#include "w32sync.h"
#include "w32types.h"

class LockNone {
public:
    void lock() {}
    void unlock() {}
    bool WaitRead() { return false; }
    bool WaitWrite() { return false; }
    void EndRead() {}
    void EndWrite() {}
};

class LockSingle {
public:
    LockSingle() = default;
    LockSingle(const LockSingle&) = delete;
    LockSingle& operator=(const LockSingle&) = delete;

    void lock() { EnterCriticalSection(&m_section); }
    void unlock() { LeaveCriticalSection(&m_section); }
    bool WaitRead() { lock(); return true; }
    bool WaitWrite() { lock(); return true; }
    void EndRead() { unlock(); }
    void EndWrite() { unlock(); }
    // The owning thread's value, null while the section is free.
    void* GetOwnThread() const { return m_section.OwningThread.load(); }

private:
    CRITICAL_SECTION m_section;
};

// Readers-writer lock that prefers writers: a reader arriving while a writer waits queues
// behind it, and a release serves a waiting writer before waiting readers. Not recursive.
// A wait that times out (see SetTimeout) returns false and holds nothing; a release at the
// same moment that already counted the waiter in hands the lock to it instead.
class LockRW {
    friend struct LockRWTimeouts;  // lets tests shorten the time-outs

public:
    LockRW();
    ~LockRW();
    LockRW(const LockRW&) = delete;
    LockRW& operator=(const LockRW&) = delete;

    void lock() { WaitWrite(); }
    void unlock() { done(); }
    bool WaitRead();
    bool WaitWrite();
    void EndRead() { done(); }
    void EndWrite() { done(); }

private:
    // Milliseconds; -1 waits without limit (the default).
    void SetTimeout(long readTimeout, long writeTimeout);
    void done();
    // Under the counter lock: lets every waiting reader in beside the current readers.
    void GrantWaitingReaders();
    bool WaitGranted(HANDLE semaphore, long timeout, int& waitingCount);

    int m_waitingReaders = 0;
    int m_waitingWriters = 0;
    int m_active = 0;  // readers holding the lock when > 0, -1 while a writer holds it
    long m_readTimeout = -1;
    long m_writeTimeout = -1;
    CRITICAL_SECTION m_counters;
    HANDLE m_readers;
    HANDLE m_writers;
};
