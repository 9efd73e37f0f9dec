// The export writers: GBK bytes, CR LF line ends, text written as given, the path rules of
// the platform layer, and a result that says whether the file was written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "file_size_limit.h"
#include "codepage.h"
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

    // The names in the folder, hidden ones included.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        return names;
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

namespace {

// The writers that replace a whole file, each writing `text` to `path`.
struct WholeFileWriter {
    const char* name;
    std::function<bool(const CString& path, const std::string& text)> write;
};

const WholeFileWriter kWholeFileWriters[] = {
    {"WriteLogTitle", [](const CString& path, const std::string& text) {
         return WriteLogTitle(path, CString(std::wstring(text.begin(), text.end())));
     }},
    {"CExportFile", [](const CString& path, const std::string& text) {
         CExportFile file;
         if (!file.Open(path))
             return false;
         for (size_t at = 0; at < text.size(); at += 1000)
             if (!file.Write(text.substr(at, 1000)))
                 return false;
         return file.Close();
     }},
};

}  // namespace

// A disk that fills up midway: the writer says so, the file of that name keeps its former
// content and no part of the new one is left beside it. A write that fits replaces it whole.
TEST_F(ExportFileTest, AWholeFileIsWrittenWholeOrNotAtAll) {
    const std::string former = "former content\r\n";
    const std::string large(100000, 'x');
    for (const WholeFileWriter& writer : kWholeFileWriters) {
        SCOPED_TRACE(writer.name);
        const CString path = WidePath(L"report.csv");
        std::ofstream(m_folder + "/report.csv", std::ios::binary) << former;
        {
            ScopedFileSizeLimit limit(8192);
            ASSERT_TRUE(limit.IsSet());
            EXPECT_FALSE(writer.write(path, large));
        }
        EXPECT_TRUE(Bytes("report.csv") == former) << Bytes("report.csv").size() << " bytes";
        EXPECT_EQ(Names(), std::vector<std::string>{"report.csv"});

        EXPECT_TRUE(writer.write(path, "a\nb"));
        EXPECT_EQ(Bytes("report.csv"), "a\r\nb");
        EXPECT_EQ(Names(), std::vector<std::string>{"report.csv"});
    }
}

// An export given up before its end (its page closed) puts nothing in place of the file.
TEST_F(ExportFileTest, AnExportFileNotClosedLeavesTheFormerFile) {
    std::ofstream(m_folder + "/report.csv", std::ios::binary) << "former";
    {
        CExportFile file;
        ASSERT_TRUE(file.Open(WidePath(L"report.csv")));
        ASSERT_TRUE(file.Write(std::string(5000, 'y')));
    }
    EXPECT_TRUE(Bytes("report.csv") == "former") << Bytes("report.csv").size() << " bytes";
    EXPECT_EQ(Names(), std::vector<std::string>{"report.csv"});
}

// A file that was not written is told with its reason, after the message the console gives.
TEST_F(ExportFileTest, AFailedWriteIsToldWithItsReason) {
    // A full device of the test's own (a writer that replaced it would not harm /dev/full).
    const bool haveFullDevice = mknod((m_folder + "/full").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    struct Case {
        const char* what;
        CString path;
        size_t sizeLimit;  // a full disk, played by a file-size limit (0: none)
        const wchar_t* told;
    };
    const Case cases[] = {
        {"disk full", WidePath(L"full.csv"), 4096, L"导出失败\n原因：磁盘空间不足。"},
        {"device full", WidePath(L"full"), 0, L"导出失败\n原因：磁盘空间不足。"},
        {"name too long", WidePath(std::wstring(86, L'报') + L".csv"), 0, L"导出失败\n原因：文件名过长。"},
        {"no folder", WidePath(L"missing\\a.csv"), 0, L"导出失败\n原因：文件夹不存在。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.path == WidePath(L"full") && !haveFullDevice)
            continue;
        for (const WholeFileWriter& writer : kWholeFileWriters) {
            SCOPED_TRACE(writer.name);
            ScopedFileSizeLimit limit(c.sizeLimit ? c.sizeLimit : RLIM_INFINITY);
            SetLastError(ERROR_SUCCESS);
            EXPECT_FALSE(writer.write(c.path, std::string(100000, 'x')));
            EXPECT_EQ(WithWriteFailureReason(CString(L"导出失败")), CString(c.told));
        }
    }
    EXPECT_EQ(WithWriteFailureReason(CString(L"导出失败"), WriteFailure::None), CString(L"导出失败"));
}

// A name that a direct write could make (80 Chinese characters and ".csv", 244 bytes of
// UTF-8) is written and replaced by every whole-file writer.
TEST_F(ExportFileTest, ALongNameIsWritten) {
    const std::wstring name = std::wstring(80, L'报') + L".csv";
    for (const WholeFileWriter& writer : kWholeFileWriters) {
        SCOPED_TRACE(writer.name);
        EXPECT_TRUE(writer.write(WidePath(name), "a\nb"));
        EXPECT_EQ(Bytes(codepage::WideToUtf8(name)), "a\r\nb");
    }
    EXPECT_EQ(Names().size(), 1u);
}

// A file written in place (it has another hard link) whose write fails while the disk stays
// full cannot get its former content back: the text that tells the failure says so, and where
// the copy of the former content is; once.
TEST_F(ExportFileTest, AFileLeftOverwrittenIsToldWithWhereItsFormerContentIs) {
    const std::string former(8192, 'f');
    std::ofstream(m_folder + "/report.csv", std::ios::binary) << former;
    ASSERT_EQ(link((m_folder + "/report.csv").c_str(), (m_folder + "/linked.csv").c_str()), 0);
    {
        CExportFile file;
        ASSERT_TRUE(file.Open(WidePath(L"report.csv")));
        ScopedFileSizeLimit limit(4096);
        ASSERT_TRUE(limit.IsSet());
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(file.Write(std::string(100000, 'x')));
        EXPECT_FALSE(file.Close());
    }
    std::string copy;
    for (const std::string& name : Names())
        if (name != "report.csv" && name != "linked.csv")
            copy = name;
    ASSERT_FALSE(copy.empty()) << "the copy is kept beside the file";
    EXPECT_EQ(Bytes(copy), former);
    const CString folder(codepage::Utf8ToWide(m_folder));
    EXPECT_EQ(WithWriteFailureReason(CString(L"导出失败")),
              L"导出失败\n原因：磁盘空间不足。\n原文件已被覆盖：" + folder + L"/report.csv\n原内容的副本保存在：" + folder + L"/" +
                  CString(codepage::Utf8ToWide(copy)));
    EXPECT_EQ(WithWriteFailureReason(CString(L"导出失败"), WriteFailure::None), CString(L"导出失败")) << "told once";
}

// The target a person chooses is refused with the reason a write would meet, before anything
// is fetched for it; one that can be written is not.
TEST_F(ExportFileTest, AChosenTargetThatCannotBeWrittenIsRefusedWithItsReason) {
    const CString tooLong = WidePath(std::wstring(86, L'报') + L".csv");
    EXPECT_EQ(ExportTargetRefusal(tooLong), L"无法写入所选的文件，请另选：\n" + tooLong + L"\n原因：文件名过长。");
    const CString missing = WidePath(L"missing\\a.csv");
    EXPECT_EQ(ExportTargetRefusal(missing), L"无法写入所选的文件，请另选：\n" + missing + L"\n原因：文件夹不存在。");
    EXPECT_EQ(ExportTargetRefusal(WidePath(L"a.csv")), CString());
    EXPECT_EQ(ExportFolderRefusal(WidePath(L"missing")),
              L"无法在所选的文件夹中写入文件，请另选：\n" + WidePath(L"missing") + L"\n原因：文件夹不存在。");
    EXPECT_EQ(ExportFolderRefusal(CString(codepage::Utf8ToWide(m_folder))), CString());
}
