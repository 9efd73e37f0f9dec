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
