// The export writers: GBK bytes, CR LF line ends, text written as given, the path rules of
// the platform layer, and a result that says whether the file was written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "log/ExportFile.h"

namespace {

class ExportFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/desklor-export-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }

    // The wide path the console would build, with Windows separators.
    CString WidePath(const std::wstring& name) const {
        return CString(std::wstring(m_folder.begin(), m_folder.end()) + L"\\" + name);
    }
    std::string Bytes(const std::string& utf8Name) const {
        std::ifstream in(m_folder + "/" + utf8Name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string m_folder;
};

}  // namespace

TEST_F(ExportFileTest, WritesGbkWithCrLfUnderTheUtf8Name) {
    const CString path = WidePath(L"报表 2024.csv");
    ASSERT_TRUE(WriteLogTitle(path, CString(L"账号,名称\n")));
    ASSERT_TRUE(WriteLog(path, CString(L"8001,张三 100%d %s\n")));
    ASSERT_TRUE(WriteLog(path, CString(L"€,a\r\nb")));
    // 账号 D5CBBAC5, 名称 C3FBB3C6, 张三 D5C5C8FD; "%" stays as it is; an existing CR before
    // LF gets one more, as a Windows text-mode stream writes it.
    EXPECT_EQ(Bytes("报表 2024.csv"),
              "\xD5\xCB\xBA\xC5,\xC3\xFB\xB3\xC6\r\n"
              "8001,\xD5\xC5\xC8\xFD 100%d %s\r\n"
              "\x80,a\r\r\nb");
}

TEST_F(ExportFileTest, TitleReplacesAndLogCreates) {
    const CString path = WidePath(L"out.txt");
    ASSERT_TRUE(WriteLog(path, CString(L"first\n")));
    EXPECT_EQ(Bytes("out.txt"), "first\r\n") << "WriteLog creates a missing file";
    ASSERT_TRUE(WriteLogTitle(path, CString(L"title\n")));
    EXPECT_EQ(Bytes("out.txt"), "title\r\n") << "WriteLogTitle empties the file first";
    ASSERT_TRUE(WriteLogTitle(path, CString(L"")));
    EXPECT_EQ(Bytes("out.txt"), "");
}

TEST_F(ExportFileTest, ReportsAFileThatWasNotWritten) {
    EXPECT_FALSE(WriteLogTitle(WidePath(L"missing\\folder\\a.csv"), CString(L"x\n")));
    EXPECT_FALSE(WriteLog(WidePath(L"missing\\folder\\a.csv"), CString(L"x\n")));
    EXPECT_FALSE(WriteLog(CString(L""), CString(L"x\n")));

    // A full disk, played by /dev/full: the open succeeds, the write does not.
    struct stat st{};
    if (stat("/dev/full", &st) == 0) {
        EXPECT_FALSE(WriteLog(CString(L"/dev/full"), CString(std::wstring(10000, L'x'))));
    }
}
