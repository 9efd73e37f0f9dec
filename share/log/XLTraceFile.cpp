/*
 * Appends UTF-8 text to a trace file through a bare descriptor, with no buffering in the process.
 * Trace and TraceWithTimestamp end in Trace0, which opens the file when needed, empties it when
 * too long and writes. The mutex is recursive because these methods lock it and then call one
 * another.
 */
#include "log/XLTraceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "codepage.h"
#include "w32file.h"
#include "w32time.h"

const wchar_t* const XLTraceFile::c_StrFileName = L"xltrace.txt";

namespace {

constexpr int kTextField = 50;

// write may take just part of the bytes, so the loop goes on from where it stopped; an error or a
// count of 0 ends it.
bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool ToTicks(const SYSTEMTIME& time, ULONGLONG& ticks) {
    FILETIME file;
    if (!SystemTimeToFileTime(&time, &file)) return false;
    // Joins the two halves into one count of 100-nanosecond steps, so that times can be
    // subtracted.
    ticks = (static_cast<ULONGLONG>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
    return true;
}

}  // namespace

XLTraceFile::XLTraceFile(const wchar_t* name, bool reset) : m_name(name ? name : L"") {
    if (!m_name.IsEmpty()) InitializeXLTraceFile();
    if (reset) ResetFileLength();
}

XLTraceFile::~XLTraceFile() { CloseLocked(); }

XLTraceFile& XLTraceFile::GetXLTraceFile() {
    static XLTraceFile file(c_StrFileName, true);
    std::lock_guard<std::recursive_mutex> lock(file.m_mutex);
    // Reopens the file if an earlier open failed. After CloseXLTraceFile the name is empty, and
    // this shared object then stays closed.
    if (!file.IsFileOK() && !file.m_name.IsEmpty()) file.InitializeXLTraceFile();
    return file;
}

XLTraceFile& XLTraceFile::GetXLTraceFile(const wchar_t* name) {
    static XLTraceFile file(nullptr, false);
    const CString wanted(name ? name : c_StrFileName);
    std::lock_guard<std::recursive_mutex> lock(file.m_mutex);
    if (wanted != file.m_name) {
        // The old descriptor must be closed first: InitializeXLTraceFile returns at once while a
        // file is open and would leave the new name unused.
        file.CloseLocked();
        file.m_name = wanted;
    }
    if (!file.m_name.IsEmpty() && !file.IsFileOK()) file.InitializeXLTraceFile();
    return file;
}

int XLTraceFile::InitializeXLTraceFile() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (IsFileOK()) return 1;
    if (m_name.IsEmpty()) return 0;
    // O_APPEND puts each write at the current end, even after another writer has added text or the
    // file was emptied.
    m_file = open(w32::NativePath(m_name.GetString()).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    return IsFileOK() ? 1 : 0;
}

void XLTraceFile::Trace0(const wchar_t* text) {
    if (!text) return;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!IsFileOK() && !InitializeXLTraceFile()) return;
    struct stat st{};
    // The size is checked before writing, so the file can pass the limit by one text and is
    // emptied at the next.
    if (fstat(m_file, &st) == 0 && st.st_size > kMaxLength) ResetFileLength();
    WriteAll(m_file, codepage::WideToUtf8(text));
}

void XLTraceFile::TraceWithTimestamp(const wchar_t* text, int withDelta, SYSTEMTIME* time) {
    SYSTEMTIME stamp;
    if (time)
        stamp = *time;
    else
        GetLocalTime(&stamp);
    std::wstring line(text ? text : L"");
    // Shorter texts are padded so that the stamps line up; longer ones are kept whole.
    if (line.size() < kTextField) line.resize(kTextField, L' ');
    CString tail;
    tail.Format(L"\t\t%04d-%02d-%02d %02d:%02d:%02d.%03d", stamp.wYear, stamp.wMonth, stamp.wDay, stamp.wHour,
                stamp.wMinute, stamp.wSecond, stamp.wMilliseconds);
    line += tail.GetString();
    // Held from the delta to the write, so that the lines of several threads appear in the order
    // their deltas were taken.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (withDelta) {
        ULONGLONG now = 0;
        int delta = 0;
        if (ToTicks(stamp, now)) {
            // 10,000 steps make a millisecond: a difference of 12,500,000 prints as "+1250ms". The
            // signed subtraction gives a negative delta when the given time is earlier than the
            // last. Only calls with `withDelta` read or move m_last.
            if (m_last != 0) delta = static_cast<int>((static_cast<LONGLONG>(now) - static_cast<LONGLONG>(m_last)) / 10000);
            m_last = now;
        }
        CString deltaText;
        deltaText.Format(L"  \t\t\t%+dms", delta);
        line += deltaText.GetString();
    }
    line += L"\r\n";
    Trace0(line.c_str());
}

void XLTraceFile::ResetFileLength() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (IsFileOK()) ftruncate(m_file, 0);  // appends then start again at 0
}

// Every line goes to the system as it is written; nothing waits in a buffer here.
void XLTraceFile::FlushXLTraceFile() {}

void XLTraceFile::CloseXLTraceFile() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    CloseLocked();
    m_name.Empty();
}

// Callers hold the mutex, except the destructor. Setting -1 keeps the descriptor from being closed
// twice.
void XLTraceFile::CloseLocked() {
    if (!IsFileOK()) return;
    close(m_file);
    m_file = -1;
}
