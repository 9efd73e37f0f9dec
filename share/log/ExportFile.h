#pragma once
// The export writers behind the CSV and text exports. The text goes to disk in GBK exactly as
// given (no format string), each "\n" as CR LF; the wide path may use "\\" and is stored under
// its UTF-8 name. A file written whole (WriteLogTitle, CExportFile) is a w32::ReplacementFile:
// written beside its target and synced, it takes the target's place only once every byte is
// on disk, so a failure or an export given up midway leaves a former file of that name as it
// was and no part of the new one (where the target must be written in place, a file with other
// hard links, one of another owner, one in a read-only folder, its former content is put back
// from a copy; where even that fails, WithWriteFailureReason says the file was overwritten and
// where the copy is, as w32replace.h says). Each returns whether the whole text was written; a
// failure leaves its reason as the last error (GetLastError), which WithWriteFailureReason
// tells the person.
#include <memory>
#include <string>

#include "cstring.h"
#include "w32error.h"

namespace w32 {
class ReplacementFile;
}

// Replaces (or creates) the file with `text`.
bool WriteLogTitle(const CString& path, const CString& text);
// Appends `text` to the file (created when missing).
bool WriteLog(const CString& path, const CString& text);

// An export file written piece by piece through one open stream (GBK bytes, "\n" as CR LF).
// Close puts the file in place and answers whether every step succeeded; an object dropped
// without Close (an export given up) leaves the former file as it was.
class CExportFile {
public:
    CExportFile();
    ~CExportFile();
    CExportFile(const CExportFile&) = delete;
    CExportFile& operator=(const CExportFile&) = delete;

    bool Open(const CString& path);
    bool Write(const std::string& gbk);
    bool Close();

private:
    std::unique_ptr<w32::ReplacementFile> m_file;
    bool m_ok = false;
    std::string m_translated;
};

// Why a file was not written, in the terms the person is told it.
enum class WriteFailure { None, DiskFull, NoPermission, NameTooLong, NoFolder, NoReader, Other };
// The kind of a last error (GetLastError) a failed write left.
WriteFailure WriteFailureOf(DWORD error);
// `message` and, on a line of its own, the reason of `failure` ("原因：磁盘空间不足。"; none for
// None); then each file that a failed or given-up write left overwritten since the last such
// text, with where the copy of its former content is (w32::TakeOverwrittenFiles).
CString WithWriteFailureReason(const CString& message, WriteFailure failure = WriteFailureOf(GetLastError()));

// What the person must know at a start of the console about writes in place that an earlier
// run never ended (killed, the machine down): each file, and where its former content is, or
// that it was put back (w32::TakeInterruptedWrites). Empty when there is nothing to tell.
CString InterruptedWritesText();

// For a person choosing where an export goes, before anything is fetched for it: the text
// that refuses `path` (a name too long, a read-only folder or file, no such folder) with its
// reason, or the empty text when the file can be written.
CString ExportTargetRefusal(const CString& path);
// The same for a folder that new files are to be written in.
CString ExportFolderRefusal(const CString& folder);
