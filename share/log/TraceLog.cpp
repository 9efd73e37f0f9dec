/*
 * Writes time-stamped lines to a daily file and posts texts to a trace window, both only once the
 * trace folder has been found. TraceLog goes through the single instance from Ptr() and its file;
 * DllLog is static and needs no instance. Both share m_bLog, which the constructor or
 * TracingEnabled turns on.
 */
#include "log/TraceLog.h"

#include <ctime>
#include <string>

#include "codepage.h"
#include "system/FileHelpers.h"
#include "w32crt.h"
#include "w32file.h"
#include "w32post.h"
#include "w32profile.h"

std::atomic<CTraceLog*> CTraceLog::m_pThis{nullptr};
CTraceLog::CAssist CTraceLog::m_stLockThis;
std::atomic<bool> CTraceLog::m_bLog{false};
std::atomic<HWND> CTraceLog::m_hWndTrace{nullptr};

namespace {

constexpr wchar_t kTraceFolder[] = L"DebugFile";
constexpr wchar_t kModuleWord[] = L"Login";

bool TraceFolderExists() {
    const DWORD attributes = GetFileAttributesW(kTraceFolder);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// localtime_r fills the caller's own structure, so threads tracing at once do not share a buffer.
// When it fails, `found` is false and callers print substitute values.
std::tm LocalNow(bool& found) {
    const std::time_t now = std::time(nullptr);
    std::tm fields{};
    found = localtime_r(&now, &fields) != nullptr;
    return fields;
}

}  // namespace

CTraceLog* CTraceLog::Ptr() {
    if (CTraceLog* instance = m_pThis.load()) return instance;
    m_stLockThis.Lock();
    // The second check under the lock keeps two threads that both saw null from creating two
    // instances.
    if (!m_pThis.load()) m_pThis = new CTraceLog;
    CTraceLog* instance = m_pThis.load();
    m_stLockThis.Unlock();
    return instance;
}

void CTraceLog::Del() {
    m_stLockThis.Lock();
    if (m_pThis.load() == this) {
        m_pThis = nullptr;
        delete this;
    }
    // The lock is static, so it can still be released after `this` is gone.
    m_stLockThis.Unlock();
}

CTraceLog::CTraceLog() {
    // Without the folder m_file stays null and TraceLog writes nothing. If DllLog turns tracing on
    // later, this instance still has no file; only a new one, after Del(), opens it.
    if (!TraceFolderExists()) return;
    m_bLog = true;
    bool found = false;
    const std::tm today = LocalNow(found);
    CString path;
    // On 7 March this gives "DebugFile//Login_03_07.txt". The name is fixed at construction, so
    // lines written after midnight stay in the same file.
    path.Format(L"%s//%s_%02d_%02d%s", kTraceFolder, kModuleWord, found ? today.tm_mon + 1 : 0,
                found ? today.tm_mday : 0, L".txt");
    _tcheck_if_mkdir(path.GetBuffer());
    path.ReleaseBuffer();
    m_file = w32_fopen(path.GetString(), "a+b");
}

CTraceLog::~CTraceLog() {
    if (m_file) fclose(m_file);
}

// One line per call, whole, under the instance's lock, so lines of several threads never
// mix. CR LF is written as such (the file is opened in binary).
void CTraceLog::WriteLine(const CString& message) {
    bool found = false;
    const std::tm now = LocalNow(found);
    CString line;
    line.Format(L"%04d-%02d-%02d %02d:%02d:%02d: %s\r\n", found ? now.tm_year + 1900 : 0,
                found ? now.tm_mon + 1 : 0, found ? now.tm_mday : 0, found ? now.tm_hour : -1,
                found ? now.tm_min : -1, found ? now.tm_sec : -1, message);
    // Formatting and conversion are done before the lock, which is held just for the write and the
    // flush. m_file must not be null; TraceLog checks that.
    const std::string bytes = codepage::WideToGbk(line.GetString());
    m_lock.lock();
    fwrite(bytes.data(), 1, bytes.size(), m_file);
    fflush(m_file);
    m_lock.unlock();
}

bool CTraceLog::TracingEnabled() {
    // Once on, tracing stays on without another look at the disk, even if the folder is removed.
    if (m_bLog) return true;
    if (!TraceFolderExists()) return false;
    m_bLog = true;
    return true;
}

void CTraceLog::PostToTraceWindow(const CString& message) {
    wchar_t handleText[260] = {};
    // The handle is read anew for each message, so a changed trace.ini takes effect at once. A
    // missing entry gives "0", and no message is then allocated or posted.
    GetPrivateProfileStringW(L"TRACE2", L"HWND", L"0", handleText, 260, L"./trace.ini");
    const HWND window = reinterpret_cast<HWND>(static_cast<std::intptr_t>(_wtoi(handleText)));
    m_hWndTrace = window;
    if (!window) return;
    // The window owns the text once delivered; an undelivered one is freed by the poster.
    ::PostMessageW(window, kTraceMessage, 0, reinterpret_cast<LPARAM>(new CString(message)), DeletePayload<CString>);
}
