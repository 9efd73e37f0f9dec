#pragma once
// A UTF-8 trace file with optional time stamps, emptied once it grows past 4,000,000 bytes.
// The file is opened for appending (created when missing, never truncated on open) and
// shared with other writers. One object may be used from several threads: each call
// writes whole.
#include <mutex>

#include "cstring.h"
#include "w32types.h"

class XLTraceFile {
public:
    static const wchar_t* const c_StrFileName;  // "xltrace.txt"
    static constexpr long long kMaxLength = 4000000;

    // Opens `name` when it is not empty; `reset` empties an opened file.
    XLTraceFile(const wchar_t* name, bool reset);
    ~XLTraceFile();
    XLTraceFile(const XLTraceFile&) = delete;
    XLTraceFile& operator=(const XLTraceFile&) = delete;

    // The default trace file, "xltrace.txt" in the current folder, emptied at first use.
    static XLTraceFile& GetXLTraceFile();
    // A second shared trace file: switches to `name` (null = "xltrace.txt") when it differs
    // from the current one.
    static XLTraceFile& GetXLTraceFile(const wchar_t* name);

    // Writes the text in UTF-8 as given (no line end added).
    void Trace0(const wchar_t* text);
    template <typename... Args>
    void Trace(const wchar_t* format, const Args&... args) {
        if (!format) return;
        CString text;
        text.Format(format, args...);
        Trace0(text.GetString());
    }
    // "<text padded to 50>\t\t<yyyy-mm-dd hh:mm:ss.mmm>[  \t\t\t<+n>ms]\r\n" with the given
    // or the current local time; with `withDelta`, the milliseconds since the previous
    // time-stamped line of this object (+0 for the first).
    void TraceWithTimestamp(const wchar_t* text, int withDelta, SYSTEMTIME* time = nullptr);
    void ResetFileLength();
    void FlushXLTraceFile();
    void CloseXLTraceFile();

private:
    int InitializeXLTraceFile();
    int IsFileOK() const { return m_file >= 0; }
    void CloseLocked();

    int m_file = -1;  // descriptor, -1 while closed
    CString m_name;
    ULONGLONG m_last = 0;  // FILETIME of the previous time-stamped line
    std::recursive_mutex m_mutex;
};
