#pragma once
// Debugging aids: a debug dump on the user's desktop, a high-resolution stopwatch with 999
// slots, and a scope timer that reports to the debug output (standard error here).
#include "cstring.h"
#include "w32types.h"

// Appends the text in UTF-8 and CR LF to "Debug.txt" on the desktop of the user running the
// program ($HOME/Desktop); nothing when that folder is missing. Returns 0.
int WriteDebugInfo(CString text);

// Slots run from 0 to 998; others are ignored and measure 0.
void _StartTime(long slot);
// Milliseconds since the slot's _StartTime; 0 for a slot never started.
double _EndTime(long slot, CString text, CString file, unsigned long line);
void FileLog(CString text, unsigned long value, CString file, unsigned long line);
void LogTime(CString text, unsigned long line);

// Reports "<name> : 耗时====> <n> ms" once, at Trace() or at the end of its scope.
class CLogFunctionTime {
public:
    explicit CLogFunctionTime(const CString& name);
    CLogFunctionTime(const CLogFunctionTime&) = default;
    CLogFunctionTime& operator=(const CLogFunctionTime&) = default;
    ~CLogFunctionTime();
    void Trace();

private:
    int m_traced = 0;
    CString m_name;
    DWORD m_start;
    DWORD m_end;
};
