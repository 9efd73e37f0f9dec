#include "ExportFile.h"

#include <cstdio>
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

bool CExportFile::Open(const CString& path) {
    Close();
    m_file = w32_fopen(path.GetString(), "wt");
    m_ok = m_file != nullptr;
    return m_ok;
}

bool CExportFile::Write(const std::string& gbk) {
    if (!m_file) return false;
    m_ok = m_ok && fwrite(gbk.data(), 1, gbk.size(), m_file) == gbk.size();
    return m_ok;
}

bool CExportFile::Close() {
    if (!m_file) return false;
    m_ok = fclose(m_file) == 0 && m_ok;
    m_file = nullptr;
    return m_ok;
}
