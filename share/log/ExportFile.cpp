#include "ExportFile.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "codepage.h"
#include "w32file.h"
#include "w32replace.h"

namespace {

bool WriteAll(FILE* file, const std::string& bytes) {
    return file && fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

}  // namespace

bool WriteLogTitle(const CString& path, const CString& text) {
    w32::ReplacementFile file(path.str(), "wt");
    return WriteAll(file.Stream(), codepage::WideToGbk(text.str())) && file.Commit();
}

bool WriteLog(const CString& path, const CString& text) {
    FILE* file = w32_fopen(path.GetString(), "at");
    const bool written = WriteAll(file, codepage::WideToGbk(text.str()));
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
    m_translated.reserve(gbk.size() + gbk.size() / 16);
    for (size_t start = 0; start < gbk.size();) {
        const void* found = std::memchr(gbk.data() + start, '\n', gbk.size() - start);
        const size_t end = found ? static_cast<size_t>(static_cast<const char*>(found) - gbk.data()) : gbk.size();
        m_translated.append(gbk, start, end - start);
        if (found)
            m_translated += "\r\n";
        start = end + (found ? 1 : 0);
    }
    m_ok = m_ok && WriteAll(m_file->Stream(), m_translated);
    return m_ok;
}

bool CExportFile::Close() {
    if (!m_file)
        return false;
    m_ok = m_ok && m_file->Commit();
    m_file.reset();
    return m_ok;
}
