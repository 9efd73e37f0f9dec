#include "thread/ShareThread.h"

#include "w32sync.h"
#include "w32thread.h"

namespace shareThread {

CThread::~CThread() {
    if (m_thread) CloseHandle(m_thread);
}

bool CThread::Start(bool suspended) {
    if (m_started.load()) return true;
    // Marked started before the thread exists: the new thread may reach Run before
    // _beginthreadex returns, and Run does its work only for a started thread.
    m_started = true;
    if (m_thread) CloseHandle(m_thread);  // the handle of an earlier, finished run
    const std::uintptr_t handle =
        _beginthreadex(nullptr, 0, &CThread::StaticThreadFunc, this, suspended ? CREATE_SUSPENDED : 0, &m_threadId);
    m_thread = reinterpret_cast<HANDLE>(handle);
    if (!m_thread) m_started = false;
    // Not m_started: a short target may have run and cleared it already.
    return m_thread != nullptr;
}

void CThread::Run() {
    if (!m_started.load()) return;
    if (m_target) m_target->Run();
    m_started = false;
}

void CThread::Join(int milliseconds) {
    if (!HasLiveThread()) return;
    WaitForSingleObject(m_thread, milliseconds > 0 ? static_cast<DWORD>(milliseconds) : INFINITE);
}

void CThread::Resume() {
    if (!HasLiveThread()) return;
    if (ResumeThread(m_thread) != static_cast<DWORD>(-1)) ResumeThread(m_thread);
}

void CThread::Suspend() {
    if (HasLiveThread()) SuspendThread(m_thread);
}

bool CThread::Terminate(unsigned long exitCode) {
    if (!HasLiveThread()) return true;
    if (!TerminateThread(m_thread, static_cast<DWORD>(exitCode))) return false;
    CloseHandle(m_thread);
    m_thread = nullptr;
    return true;
}

unsigned __stdcall CThread::StaticThreadFunc(void* self) {
    static_cast<CThread*>(self)->Run();
    return 0;
}

}  // namespace shareThread
