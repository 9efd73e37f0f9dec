/*
 * Implements events, semaphores, waits and critical sections on standard C++ mutexes and condition
 * variables. A create call builds a KernelObject, and RegisterHandle puts it in one process-wide
 * table whose key, the object's own address, is the HANDLE the caller gets. Later calls look the
 * handle up, take a shared reference and work under the object's own mutex, so the table's lock is
 * not held while a thread waits. Wait loops on TryAcquireLocked, which the object types override
 * to test and consume their signal. Critical sections stay outside the table and carry their own
 * lock.
 */
#include "w32sync.h"

#include <chrono>
#include <unordered_map>

#include "w32error.h"
#include "w32handle.h"
#include "w32thread.h"

namespace w32 {

namespace {

struct HandleTable {
    std::mutex mutex;
    std::unordered_map<HANDLE, std::shared_ptr<KernelObject>> objects;
};

HandleTable& Handles() {
    static HandleTable* table = new HandleTable;  // never destroyed: threads may outlive exit()
    return *table;
}

class Event final : public KernelObject {
public:
    Event(bool manualReset, bool signalled) : m_manualReset(manualReset), m_signalled(signalled) {}

    // Signals are not counted: two calls before a wait on an auto-reset event let one wait
    // through, not two.
    void Set() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_signalled = true;
        if (m_manualReset) m_changed.notify_all();
        else m_changed.notify_one();
    }

    void Reset() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_signalled = false;
    }

protected:
    bool TryAcquireLocked() override {
        if (!m_signalled) return false;
        // Wait calls this with m_mutex held, so testing and clearing are one step and two waiters
        // cannot take the same signal.
        if (!m_manualReset) m_signalled = false;
        return true;
    }

private:
    const bool m_manualReset;
    bool m_signalled;
};

class Semaphore final : public KernelObject {
public:
    Semaphore(LONG count, LONG maximum) : m_count(count), m_maximum(maximum) {}

    bool Release(LONG releaseCount, LONG* previousCount) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Compared by subtraction because m_count + releaseCount could overflow a LONG. With a
        // maximum of 5 and a count of 3, releasing 3 is refused since 3 > 2, and *previousCount is
        // left unwritten.
        if (releaseCount <= 0 || releaseCount > m_maximum - m_count) return false;
        if (previousCount) *previousCount = m_count;
        m_count += releaseCount;
        // One release may free several waiters; those that find the count at 0 again go back to
        // waiting.
        m_changed.notify_all();
        return true;
    }

protected:
    bool TryAcquireLocked() override {
        if (m_count == 0) return false;
        --m_count;
        return true;
    }

private:
    LONG m_count;
    const LONG m_maximum;
};

}  // namespace

DWORD KernelObject::Wait(DWORD milliseconds) {
    std::unique_lock<std::mutex> lock(m_mutex);
    auto signalled = [this] { return TryAcquireLocked(); };
    if (milliseconds == INFINITE) {
        m_changed.wait(lock, signalled);
        return WAIT_OBJECT_0;
    }
    // The deadline is fixed once, so wakeups that acquire nothing do not lengthen the wait. With 0
    // milliseconds the object is still tried before the timeout is reported.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    return m_changed.wait_until(lock, deadline, signalled) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object) {
    auto& table = Handles();
    // Read before the move below empties `object`.
    HANDLE handle = object.get();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.objects.emplace(handle, std::move(object));
    return handle;
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
    auto& table = Handles();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.objects.find(handle);
    if (it == table.objects.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second;
}

void SetLastErrorInvalidHandle() { SetLastError(ERROR_INVALID_HANDLE); }

}  // namespace w32

// The security argument and the name are ignored, so two events created under one name are
// separate objects.
HANDLE CreateEventW(void*, BOOL manualReset, BOOL initialState, LPCWSTR) {
    return w32::RegisterHandle(std::make_shared<w32::Event>(manualReset != FALSE, initialState != FALSE));
}

HANDLE CreateEventA(void* security, BOOL manualReset, BOOL initialState, LPCSTR) {
    return CreateEventW(security, manualReset, initialState, nullptr);
}

BOOL SetEvent(HANDLE event) {
    auto object = w32::LookupHandleAs<w32::Event>(event);
    if (!object) return FALSE;
    object->Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE event) {
    auto object = w32::LookupHandleAs<w32::Event>(event);
    if (!object) return FALSE;
    object->Reset();
    return TRUE;
}

HANDLE CreateSemaphoreW(void*, LONG initialCount, LONG maximumCount, LPCWSTR) {
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return w32::RegisterHandle(std::make_shared<w32::Semaphore>(initialCount, maximumCount));
}

HANDLE CreateSemaphoreA(void* security, LONG initialCount, LONG maximumCount, LPCSTR) {
    return CreateSemaphoreW(security, initialCount, maximumCount, nullptr);
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LONG* previousCount) {
    auto object = w32::LookupHandleAs<w32::Semaphore>(semaphore);
    if (!object) return FALSE;
    if (!object->Release(releaseCount, previousCount)) {
        // Release reports both refusals as false; the sign of the count tells them apart.
        SetLastError(releaseCount <= 0 ? ERROR_INVALID_PARAMETER : ERROR_TOO_MANY_POSTS);
        return FALSE;
    }
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    auto object = w32::LookupHandle(handle);
    if (!object) return WAIT_FAILED;
    return object->Wait(milliseconds);
}

BOOL CloseHandle(HANDLE handle) {
    std::shared_ptr<w32::KernelObject> released;  // destroyed outside the table's lock
    auto& table = w32::Handles();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.objects.find(handle);
    if (it == table.objects.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Moved out first, as erase would otherwise drop the table's reference under the lock.
    // `released` is declared before `lock`, so it is destroyed after the unlock.
    released = std::move(it->second);
    table.objects.erase(it);
    return TRUE;
}

void InitializeCriticalSection(CRITICAL_SECTION*) {}

BOOL InitializeCriticalSectionAndSpinCount(CRITICAL_SECTION*, DWORD) { return TRUE; }

void DeleteCriticalSection(CRITICAL_SECTION*) {}

namespace {
HANDLE CurrentOwnerValue() { return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(GetCurrentThreadId())); }

// Call with the mutex held, which is what protects RecursionCount. Entering twice takes it from 0
// to 1, storing the owner, and then to 2.
void TakeOwnership(CRITICAL_SECTION* section) {
    if (section->RecursionCount++ == 0) section->OwningThread.store(CurrentOwnerValue());
}
}  // namespace

void EnterCriticalSection(CRITICAL_SECTION* section) {
    section->mutex.lock();
    TakeOwnership(section);
}

BOOL TryEnterCriticalSection(CRITICAL_SECTION* section) {
    if (!section->mutex.try_lock()) return FALSE;
    TakeOwnership(section);
    return TRUE;
}

void LeaveCriticalSection(CRITICAL_SECTION* section) {
    // The owner is tested first, so a thread that does not own the section never reads
    // RecursionCount.
    if (section->OwningThread.load() != CurrentOwnerValue() || section->RecursionCount <= 0) return;
    // The owner is cleared before the unlock; afterwards the store could wipe out the id of the
    // next thread to enter.
    if (--section->RecursionCount == 0) section->OwningThread.store(nullptr);
    section->mutex.unlock();
}
