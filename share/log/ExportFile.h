#pragma once
// The export writers behind the CSV and text exports: WriteLogTitle starts (or empties) a
// file, WriteLog appends to it. The text goes to disk in GBK exactly as given (no format
// string), each "\n" as CR LF; the wide path may use "\\" and is stored under its UTF-8 name.
// Both return whether the whole text was written; callers that do not care ignore it.
#include <cstdio>
#include <string>

#include "cstring.h"

bool WriteLogTitle(const CString& path, const CString& text);
bool WriteLog(const CString& path, const CString& text);

// An export file written piece by piece through one open stream: Open starts (or empties)
// it, Write appends GBK bytes as they are (each "\n" stored as CR LF, as above), Close ends
// it. Close answers whether the open, every byte and the close succeeded.
class CExportFile {
public:
    CExportFile() = default;
    ~CExportFile();
    CExportFile(const CExportFile&) = delete;
    CExportFile& operator=(const CExportFile&) = delete;

    bool Open(const CString& path);
    bool Write(const std::string& gbk);
    bool Close();

private:
    FILE* m_file = nullptr;
    bool m_ok = false;
    std::string m_translated;
};
