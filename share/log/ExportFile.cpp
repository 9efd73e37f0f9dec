#include "ExportFile.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "codepage.h"
#include "w32file.h"

namespace {

bool WriteText(const CString& path, const CString& text, const char* mode) {
    FILE* file = w32_fopen(path.GetString(), mode);
    if (!file) return false;
    const std::string bytes = codepage::WideToGbk(text.str());
    const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && written;
}

}  // namespace

bool WriteLogTitle(const CString& path, const CString& text) { return WriteText(path, text, "wt"); }

bool WriteLog(const CString& path, const CString& text) { return WriteText(path, text, "at"); }

CExportFile::~CExportFile() { Close(); }

// Binary, with the text mode's "\n" to CR LF done here on whole pieces (0x0A is never part
// of a GBK character), so a large export is not translated byte by byte.
bool CExportFile::Open(const CString& path) {
    Close();
    m_file = w32_fopen(path.GetString(), "wb");
    m_ok = m_file != nullptr;
    return m_ok;
}

bool CExportFile::Write(const std::string& gbk) {
    if (!m_file) return false;
    m_translated.clear();
    m_translated.reserve(gbk.size() + gbk.size() / 16);
    for (size_t start = 0; start < gbk.size();) {
        const void* found = std::memchr(gbk.data() + start, '\n', gbk.size() - start);
        const size_t end = found ? static_cast<size_t>(static_cast<const char*>(found) - gbk.data()) : gbk.size();
        m_translated.append(gbk, start, end - start);
        if (found) m_translated += "\r\n";
        start = end + (found ? 1 : 0);
    }
    m_ok = m_ok && fwrite(m_translated.data(), 1, m_translated.size(), m_file) == m_translated.size();
    return m_ok;
}

bool CExportFile::Close() {
    if (!m_file) return false;
    m_ok = fclose(m_file) == 0 && m_ok;
    m_file = nullptr;
    return m_ok;
}
