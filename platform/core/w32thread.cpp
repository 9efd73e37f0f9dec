/*
 * Runs each started routine on a detached std::thread, paired with a Thread object that holds its
 * id, suspend count and exit code. The new thread and the handle table share that object, and its
 * mutex and condition variable serve both the start gate and the waits for the end. Thread ids
 * come from one counter, also used for threads that were not started here.
 */
#include "w32thread.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <system_error>
#include <thread>

#include "w32error.h"
#include "w32handle.h"

namespace {

std::atomic<DWORD> g_nextThreadId{1};
// 0 means no id yet; the counter starts at 1.
thread_local DWORD t_threadId = 0;

class Thread final : public w32::KernelObject {
public:
    Thread(DWORD id, bool suspended) : m_id(id), m_suspendCount(suspended ? 1 : 0) {}

    DWORD Id() const { return m_id; }

    // Runs on the new thread: waits at the start gate, runs the routine, signals the end.
    void Run(ThreadStartRoutine start, void* argument) {
        // Set before the routine runs, so GetCurrentThreadId inside it gives the id that
        // _beginthreadex reported.
        t_threadId = m_id;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_suspendCount == 0; });
        }
        // Called with the mutex free, so Resume, ExitCode and waits from other threads are not
        // held up while the routine runs.
        const unsigned exitCode = start(argument);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_exitCode = exitCode;
        m_finished = true;
        m_changed.notify_all();
    }

    DWORD Resume() {
        std::lock_guard<std::mutex> lock(m_mutex);
        const DWORD previous = m_suspendCount;
        // A thread created suspended returns 1 from the first call, which opens the gate, and 0
        // from later ones.
        if (m_suspendCount > 0 && --m_suspendCount == 0) m_changed.notify_all();
        return previous;
    }

    DWORD ExitCode() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_finished ? m_exitCode : STILL_ACTIVE;
    }

protected:
    bool TryAcquireLocked() override { return m_finished; }  // a finished thread stays signalled

private:
    const DWORD m_id;
    DWORD m_suspendCount;
    DWORD m_exitCode = 0;
    bool m_finished = false;
};

}  // namespace

std::uintptr_t _beginthreadex(void*, unsigned, ThreadStartRoutine start, void* argument, unsigned initFlags,
                              unsigned* threadId) {
    if (!start) {
        errno = EINVAL;
        return 0;
    }
    // An id is used up even when the thread then fails to start.
    auto thread = std::make_shared<Thread>(g_nextThreadId++, (initFlags & CREATE_SUSPENDED) != 0);
    try {
        // The running thread keeps its own reference, so closing the handle early is safe.
        std::thread([thread, start, argument] { thread->Run(start, argument); }).detach();
    } catch (const std::system_error&) {
        errno = EAGAIN;
        return 0;
    }
    if (threadId) *threadId = thread->Id();
    return reinterpret_cast<std::uintptr_t>(w32::RegisterHandle(thread));
}

DWORD ResumeThread(HANDLE thread) {
    auto object = w32::LookupHandleAs<Thread>(thread);
    return object ? object->Resume() : static_cast<DWORD>(-1);
}

DWORD SuspendThread(HANDLE thread) {
    // The lookup serves only to choose the error; the thread itself is left alone.
    SetLastError(w32::LookupHandleAs<Thread>(thread) ? ERROR_NOT_SUPPORTED : ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
}

BOOL TerminateThread(HANDLE thread, DWORD) {
    SetLastError(w32::LookupHandleAs<Thread>(thread) ? ERROR_NOT_SUPPORTED : ERROR_INVALID_HANDLE);
    return FALSE;
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
    auto object = w32::LookupHandleAs<Thread>(thread);
    if (!object || !exitCode) return FALSE;
    *exitCode = object->ExitCode();
    return TRUE;
}

DWORD GetCurrentThreadId() {
    // Reached with 0 by threads not started through _beginthreadex, such as the main one; they get
    // their number at the first call and keep it.
    if (t_threadId == 0) t_threadId = g_nextThreadId++;
    return t_threadId;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }
