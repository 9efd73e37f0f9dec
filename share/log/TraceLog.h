#pragma once
// Debug traces that exist only where a "DebugFile" folder exists in the current folder:
//   CTraceLog::Ptr()->TraceLog(...)  one time-stamped GBK line in DebugFile/Login_MM_DD.txt;
//   CTraceLog::DllLog(...)           the text posted (message 2457, a new CString the window
//                                    deletes) to the window whose handle "./trace.ini" names
//                                    under [TRACE2] HWND.
// Formats follow CString::Format; the message is never cut.
#include <atomic>
#include <cstdio>

#include "cstring.h"
#include "thread/Locks.h"
#include "w32sync.h"
#include "w32types.h"

class CTraceLog {
public:
    static constexpr UINT kTraceMessage = 2457;

    // A process-wide lock around the instance pointer.
    class CAssist {
    public:
        void Lock() { EnterCriticalSection(&m_section); }
        void Unlock() { LeaveCriticalSection(&m_section); }

    private:
        CRITICAL_SECTION m_section;
    };

    // The instance, created on first use; it opens today's file when tracing is on.
    static CTraceLog* Ptr();
    // Closes the file and destroys the instance; the next Ptr() starts afresh. No other
    // thread may be tracing through the old instance meanwhile.
    void Del();

    template <typename... Args>
    void TraceLog(const wchar_t* format, const Args&... args) {
        if (!m_bLog || !m_file || !format) return;
        CString message;
        message.Format(format, args...);
        WriteLine(message);
    }

    template <typename... Args>
    static void DllLog(const wchar_t* format, const Args&... args) {
        if (!format || !TracingEnabled()) return;
        CString message;
        message.Format(format, args...);
        PostToTraceWindow(message);
    }

private:
    CTraceLog();
    ~CTraceLog();
    CTraceLog(const CTraceLog&) = delete;
    CTraceLog& operator=(const CTraceLog&) = delete;

    void WriteLine(const CString& message);
    // Turns tracing on once a "DebugFile" folder exists; false while it does not.
    static bool TracingEnabled();
    static void PostToTraceWindow(const CString& message);

    FILE* m_file = nullptr;
    LockSingle m_lock;

    static std::atomic<CTraceLog*> m_pThis;
    static CAssist m_stLockThis;
    static std::atomic<bool> m_bLog;
    static std::atomic<HWND> m_hWndTrace;
};
