/*
 * Three independent debugging aids: a text dump appended to a file, a stopwatch kept in two arrays
 * of atomic slots, and a scope timer. A stopwatch reading needs _StartTime before _EndTime on the
 * same slot; the atomics let several threads use slots without a lock.
 */
#include "log/DebugTrace.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "codepage.h"
#include "w32module.h"
#include "w32time.h"

int WriteDebugInfo(CString text) {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return 0;
    // Binary append mode keeps the CR LF as written, and closing in each call flushes the text
    // before returning.
    FILE* file = std::fopen((std::string(home) + "/Desktop/Debug.txt").c_str(), "ab");
    if (!file) return 0;
    const std::string bytes = codepage::WideToUtf8(text.GetString()) + "\r\n";
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return 0;
}

namespace {

constexpr long kSlots = 999;
std::atomic<LONGLONG> g_starts[kSlots];
std::atomic<LONGLONG> g_ends[kSlots];

LONGLONG Now() {
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}

LONGLONG Frequency() {
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f;
        // The fallback of 1 keeps _EndTime from dividing by zero when no frequency is available.
        return QueryPerformanceFrequency(&f) && f.QuadPart > 0 ? f.QuadPart : 1;
    }();
    return frequency;
}

bool ValidSlot(long slot) { return slot >= 0 && slot < kSlots; }

}  // namespace

void _StartTime(long slot) {
    if (ValidSlot(slot)) g_starts[slot] = Now();
}

double _EndTime(long slot, CString, CString, unsigned long) {
    if (!ValidSlot(slot)) return 0.0;
    const LONGLONG end = Now();
    g_ends[slot] = end;
    const LONGLONG start = g_starts[slot];
    // Static storage starts out as 0, so 0 serves as the mark of a slot without a start.
    if (start == 0) return 0.0;
    return static_cast<double>(end - start) / static_cast<double>(Frequency()) * 1000.0;
}

void FileLog(CString, unsigned long, CString, unsigned long) {}
void LogTime(CString, unsigned long) {}

CLogFunctionTime::CLogFunctionTime(const CString& name) : m_name(name), m_start(timeGetTime()), m_end(m_start) {}

CLogFunctionTime::~CLogFunctionTime() { Trace(); }

void CLogFunctionTime::Trace() {
    // The flag lets an explicit Trace() silence the later call from the destructor.
    if (m_traced) return;
    m_traced = 1;
    m_end = timeGetTime();
    CString text;
    text.Format(L"%s : 耗时====> %d ms \n", m_name, static_cast<int>(m_end - m_start));
    OutputDebugStringW(text.GetString());
}
