// Files: wide paths with Windows separators stored under UTF-8 names, GBK paths widened
// before "\\" is mapped (0x5C can be a trail byte), text mode's CR LF both ways, and the
// folder listing's pattern rules.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "codepage.h"
#include "w32file.h"
#include "w32sync.h"

namespace {

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/desklor-file-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }

    std::wstring Wide(const std::wstring& relative) const { return w32::WindowsPath(m_folder) + L"\\" + relative; }
    bool ExistsOnDisk(const std::string& utf8Relative) const {
        struct stat st{};
        return stat((m_folder + "/" + utf8Relative).c_str(), &st) == 0;
    }
    std::string Bytes(const std::string& utf8Relative) const {
        std::ifstream in(m_folder + "/" + utf8Relative, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string m_folder;
};

}  // namespace

TEST_F(FileTest, PathsBecomeUtf8NamesWithSlashes) {
    ASSERT_TRUE(CreateDirectoryW(Wide(L"导出").c_str(), nullptr));
    FILE* f = w32_fopen(Wide(L"导出\\结算单.txt").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_TRUE(ExistsOnDisk("导出/结算单.txt"));

    // 乗 is 0x81 0x5C in GBK: cutting the GBK bytes at 0x5C would make a folder "\x81".
    const std::string gbkPath = codepage::WideToGbk(Wide(L"乗.txt"));
    ASSERT_NE(gbkPath.find("\x81\x5C"), std::string::npos);
    f = w32_fopenA(gbkPath.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_TRUE(ExistsOnDisk("乗.txt"));

    EXPECT_NE(GetFileAttributesW(Wide(L"导出").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_TRUE(PathFileExistsW(Wide(L"乗.txt").c_str()));
    EXPECT_TRUE(DeleteFileW(Wide(L"乗.txt").c_str()));
    EXPECT_FALSE(PathFileExistsW(Wide(L"乗.txt").c_str()));
    EXPECT_EQ(GetFileAttributesW(Wide(L"乗.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileTest, TextModeWritesCrLfAndReadsItBack) {
    const std::wstring path = Wide(L"t.txt");
    FILE* f = w32_fopen(path.c_str(), "wt");
    ASSERT_NE(f, nullptr);
    fputs("a\nb\r\n", f);
    fprintf(f, "%d\n", 3);
    fclose(f);
    EXPECT_EQ(Bytes("t.txt"), "a\r\nb\r\r\n3\r\n");

    f = w32_fopen(path.c_str(), "at");
    ASSERT_NE(f, nullptr);
    fputs("tail\n\x1A" "after", f);
    fclose(f);

    f = w32_fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::string read;
    char line[64];
    while (fgets(line, sizeof line, f)) read += line;
    fclose(f);
    EXPECT_EQ(read, "a\nb\r\n3\ntail\n") << "CR LF reads as LF, a lone CR stays, Ctrl-Z ends the text";

    f = w32_fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("raw\n", f);
    fclose(f);
    EXPECT_EQ(Bytes("t.txt"), "raw\n") << "binary mode passes bytes unchanged";
}

TEST_F(FileTest, FindMatchesPatternsAsWindowsDoes) {
    for (const wchar_t* name : {L"README", L"a.TXT", L"b.txt", L"c.csv"}) {
        FILE* f = w32_fopen(Wide(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fclose(f);
    }
    auto list = [this](const wchar_t* pattern) {
        std::set<std::wstring> names;
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW(Wide(pattern).c_str(), &data);
        if (find == INVALID_HANDLE_VALUE) return names;
        do names.insert(data.cFileName);
        while (FindNextFileW(find, &data));
        FindClose(find);
        return names;
    };
    EXPECT_EQ(list(L"*.*"), (std::set<std::wstring>{L".", L"..", L"README", L"a.TXT", L"b.txt", L"c.csv"}));
    EXPECT_EQ(list(L"*.txt"), (std::set<std::wstring>{L"a.TXT", L"b.txt"}));
    EXPECT_EQ(list(L"?.csv"), (std::set<std::wstring>{L"c.csv"}));
    EXPECT_TRUE(list(L"*.xml").empty());
}

TEST_F(FileTest, CurrentDirectoryIsReportedWithWindowsSeparators) {
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, buffer);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(std::wstring(buffer).find(L'/'), std::wstring::npos);
    EXPECT_EQ(GetCurrentDirectoryW(1, buffer), length + 1) << "a short buffer gets the size needed";
}
