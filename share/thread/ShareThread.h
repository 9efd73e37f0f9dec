#pragma once
// A small thread class: CThread runs its own Run() on a new thread, which by default runs the
// target Runnable (not owned) once. One controlling thread drives the object.
//
// On this platform a running thread can be neither suspended nor killed: Suspend does
// nothing and Terminate reports failure for a thread that is running; stop threads by
// letting Run return. A thread started suspended waits at its start until Resume.
#include <atomic>
#include <string>

#include "w32types.h"

namespace shareThread {

class Runnable {
public:
    virtual ~Runnable() = default;
    virtual void Run() = 0;
};

class CThread : public Runnable {
public:
    CThread() = default;
    explicit CThread(Runnable* target) : m_target(target) {}
    CThread(const char* name, Runnable* target) : m_target(target), m_name(name ? name : "") {}
    CThread(std::string name, Runnable* target) : m_target(target), m_name(std::move(name)) {}
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;
    // Closes the thread handle; a thread still running goes on, so destroy the object only
    // after Join.
    ~CThread() override;

    // True when the thread was started (now or before).
    bool Start(bool suspended = false);
    // Runs the target once, on the new thread.
    void Run() override;
    // Waits for the thread's end: at most `milliseconds` when positive, otherwise without limit.
    void Join(int milliseconds = 0);
    void Resume();
    void Suspend();
    // True when there is no running thread left to stop; false when the thread runs on.
    bool Terminate(unsigned long exitCode = 0);

    unsigned GetThreadID() const { return m_threadId; }
    std::string GetThreadName() const { return m_name; }
    void SetThreadName(const char* name) { m_name = name ? name : ""; }
    void SetThreadName(std::string name) { m_name = std::move(name); }

private:
    static unsigned __stdcall StaticThreadFunc(void* self);
    bool HasLiveThread() const { return m_thread && m_started.load(); }

    HANDLE m_thread = nullptr;
    Runnable* m_target = nullptr;
    unsigned m_threadId = 0;
    std::string m_name;
    std::atomic<bool> m_started{false};  // cleared by the thread itself when Run ends
};

}  // namespace shareThread
