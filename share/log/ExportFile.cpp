/*
 * Writes exported text to disk as GBK and words the reasons when that fails. Whole files go
 * through a w32::ReplacementFile, which takes its target's place only at Commit, while WriteLog
 * appends to the target directly. CExportFile must be used in the order Open, Write, Close, and
 * one failed step makes the later ones fail too. The text functions turn an error code into a
 * WriteFailure, look up its sentence and add what is known of overwritten files.
 */
#include "ExportFile.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "codepage.h"
#include "w32file.h"
#include "w32replace.h"
#include "w32rollback.h"

namespace {

struct FailureText {
    WriteFailure failure;
    const wchar_t* reason;
};

const FailureText kFailureTexts[] = {
    {WriteFailure::DiskFull, L"磁盘空间不足。"},
    {WriteFailure::NoPermission, L"没有写入权限。"},
    {WriteFailure::NameTooLong, L"文件名过长。"},
    {WriteFailure::NoFolder, L"文件夹不存在。"},
    {WriteFailure::NoReader, L"没有程序在读取这个管道。"},
    {WriteFailure::Other, L"写入时出错。"},
};

// A short count from fwrite means failure, and so does a null stream, which lets callers pass the
// result of an open unchecked. Empty text counts as written.
bool WriteAll(FILE* file, const std::string& bytes) {
    return file && fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

}  // namespace

WriteFailure WriteFailureOf(DWORD error) {
    switch (error) {
        case ERROR_SUCCESS: return WriteFailure::None;
        case ERROR_DISK_FULL: case ERROR_FILE_TOO_LARGE: return WriteFailure::DiskFull;
        case ERROR_ACCESS_DENIED: return WriteFailure::NoPermission;
        case ERROR_FILENAME_EXCED_RANGE: return WriteFailure::NameTooLong;
        // The writers create a missing file themselves, so a "not found" error points to the
        // folder.
        case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: return WriteFailure::NoFolder;
        case ERROR_PIPE_NOT_CONNECTED: return WriteFailure::NoReader;
        default: return WriteFailure::Other;
    }
}

namespace {

CString Widened(const std::string& nativePath) { return CString(codepage::Utf8ToWide(nativePath)); }

// What the person must know of files a failed write could not put back as they were.
CString OverwrittenFilesText() {
    CString text;
    for (const w32::OverwrittenFile& file : w32::TakeOverwrittenFiles())
        text += L"\n原文件已被覆盖：" + Widened(file.target) + L"\n原内容的副本保存在：" + Widened(file.copy);
    return text;
}

}  // namespace

CString WithWriteFailureReason(const CString& message, WriteFailure failure) {
    CString text = message;
    // None has no row in the table, so it adds no reason; the overwritten files are still listed
    // below.
    for (const FailureText& reason : kFailureTexts)
        if (reason.failure == failure)
            text += CString(L"\n原因：") + reason.reason;
    return text + OverwrittenFilesText();
}

CString InterruptedWritesText() {
    CString text;
    for (const w32::InterruptedWrite& write : w32::TakeInterruptedWrites()) {
        text += L"\n\n文件：" + Widened(write.target);
        // A write that was put back has no copy to point to, so the copy's path is given only in
        // the other case.
        text += write.putBack ? CString(L"\n原内容已恢复。") : L"\n原内容的副本保存在：" + Widened(write.copy);
    }
    if (text.IsEmpty())
        return text;
    return L"上次运行时，程序在写入以下文件的途中结束，文件可能不完整：" + text;
}

CString ExportTargetRefusal(const CString& path) {
    const DWORD refusal = w32::ReplacementFile::Refusal(path.str());
    if (refusal == ERROR_SUCCESS)
        return CString();
    // The refusal's own code is passed on, so the last error, the default argument, plays no part
    // here.
    return WithWriteFailureReason(L"无法写入所选的文件，请另选：\n" + path, WriteFailureOf(refusal));
}

CString ExportFolderRefusal(const CString& folder) {
    const DWORD refusal = w32::ReplacementFile::FolderRefusal(folder.str());
    if (refusal == ERROR_SUCCESS)
        return CString();
    return WithWriteFailureReason(L"无法在所选的文件夹中写入文件，请另选：\n" + folder, WriteFailureOf(refusal));
}

bool WriteLogTitle(const CString& path, const CString& text) {
    w32::ReplacementFile file(path.str(), "wt");
    // Commit is reached only after a complete write; otherwise the file object goes out of scope
    // uncommitted and the target keeps its former content.
    return WriteAll(file.Stream(), codepage::WideToGbk(text.str())) && file.Commit();
}

bool WriteLog(const CString& path, const CString& text) {
    FILE* file = w32_fopen(path.GetString(), "at");
    const bool written = WriteAll(file, codepage::WideToGbk(text.str()));
    // fclose comes before the test of `written` so that the stream is closed even after a failed
    // write. Its result counts too, because buffered bytes may reach the disk only then.
    return file && fclose(file) == 0 && written;
}

CExportFile::CExportFile() = default;
CExportFile::~CExportFile() = default;

// Binary, with the text mode's "\n" to CR LF done here on whole pieces (0x0A is never part
// of a GBK character), so a large export is not translated byte by byte.
bool CExportFile::Open(const CString& path) {
    m_file = std::make_unique<w32::ReplacementFile>(path.str(), "wb");
    m_ok = m_file->Stream() != nullptr;
    return m_ok;
}

bool CExportFile::Write(const std::string& gbk) {
    if (!m_file)
        return false;
    m_translated.clear();
    // Room for one added CR per 16 bytes: 1600 bytes reserve 1700, so up to 100 line ends need no
    // second allocation.
    m_translated.reserve(gbk.size() + gbk.size() / 16);
    // Copies the stretch before each "\n", then adds CR LF and steps over the "\n". "a\nb" is
    // copied as "a", CR LF, "b"; without a further "\n", `end` is the size and the loop stops.
    for (size_t start = 0; start < gbk.size();) {
        const void* found = std::memchr(gbk.data() + start, '\n', gbk.size() - start);
        const size_t end = found ? static_cast<size_t>(static_cast<const char*>(found) - gbk.data()) : gbk.size();
        m_translated.append(gbk, start, end - start);
        if (found)
            m_translated += "\r\n";
        start = end + (found ? 1 : 0);
    }
    // m_ok stays false once a piece has failed, so later pieces are not written and Close does not
    // commit a file with a gap.
    m_ok = m_ok && WriteAll(m_file->Stream(), m_translated);
    return m_ok;
}

bool CExportFile::Close() {
    if (!m_file)
        return false;
    m_ok = m_ok && m_file->Commit();
    // Releasing the file drops an uncommitted export, and makes a later Write or a second Close
    // return false.
    m_file.reset();
    return m_ok;
}
