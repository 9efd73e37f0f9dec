#pragma once
// What the statement export tests share: a scratch export folder with its files read back as
// bytes, and the check of their line ends.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "ApiTestSupport.h"
#include "codepage.h"

// A fresh folder under the system's temporary folder, removed with its files at the end.
class ExportFolder {
public:
    explicit ExportFolder(const std::string& prefix)
        : m_path(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~ExportFolder() { std::filesystem::remove_all(m_path); }
    ExportFolder(const ExportFolder&) = delete;
    ExportFolder& operator=(const ExportFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The folder as the console names it (wide text).
    CString Console() const { return CString(codepage::Utf8ToWide(m_path.string())); }

    // The bytes of a file, by its UTF-8 name.
    std::string Read(const std::string& utf8Name) const
    {
        std::ifstream in(m_path / std::filesystem::u8path(utf8Name), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // The UTF-8 names of the files in it, sorted (folders left out).
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path))
            if (entry.is_regular_file())
                names.push_back(entry.path().filename().u8string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path m_path;
};

// Every line of `text` ends with CR LF.
inline void ExpectCrLfLines(const std::string& text)
{
    ASSERT_NE(text.find("\r\n"), std::string::npos);
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << "a line ending without CR at " << at;
}
