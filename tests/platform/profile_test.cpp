// GetPrivateProfileStringW: case-insensitive names, trimming, quotes, comments, the default
// for whatever is missing, and the cut at the caller's buffer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "w32file.h"
#include "w32profile.h"

namespace {

// Each test writes exact bytes to a temporary file of its own, reads them back through
// GetPrivateProfileStringW and compares the resulting wide strings. SetUp creates the file and
// keeps its POSIX path, which is turned into a Windows path for each read, and TearDown deletes
// it. A test calls Write before Read, except where the missing file is itself the case.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/desklor-ini-XXXXXX";
        // mkstemp creates the file and overwrites the X's in place, so the pattern must be a
        // writable array. Only the name is kept, since Write reopens the file by path.
        const int fd = mkstemp(pattern);
        ASSERT_GE(fd, 0);
        close(fd);
        m_file = pattern;
    }
    void TearDown() override { std::remove(m_file.c_str()); }

    void Write(const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are flushed before
        // a Read follows. Binary mode keeps the line endings as given.
        std::ofstream(m_file, std::ios::binary) << bytes;
    }
    std::wstring Read(const wchar_t* section, const wchar_t* key, const wchar_t* fallback = L"dflt", DWORD size = 260) {
        // The filler lets the check on buffer[n] prove that the call wrote the terminator itself.
        std::wstring buffer(size, L'#');
        const DWORD n = GetPrivateProfileStringW(section, key, fallback, buffer.data(), size, Path().c_str());
        EXPECT_EQ(buffer[n], L'\0');
        return buffer.substr(0, n);
    }
    std::wstring Path() const { return w32::WindowsPath(m_file); }

    std::string m_file;
};

}  // namespace

TEST_F(ProfileTest, ReadsValuesAsWindowsDoes) {
    // CRLF and bare LF endings are mixed, and "late" stands only under the second [trace], so
    // merging sections of one name would return "hidden".
    Write("; comment line\r\n"
          "[Trace]\r\n"
          "  Level  =  3  \r\n"
          "Path=\"C:\\logs\\ \"\r\n"
          "single='x'\r\n"
          "half=\"open\r\n"
          "empty=\r\n"
          "name=\xD5\xC5\xC8\xFD\r\n"  // GBK
          "dup=first\r\n"
          "dup=second\r\n"
          "[ other ]\n"
          "Level=9\n"
          "[trace]\n"
          "late=hidden\n");
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        std::wstring value;
    };
    const Case cases[] = {
        {L"Trace", L"Level", L"3"},
        {L"TRACE", L"level", L"3"},            // names match without regard to case
        {L"Trace", L"Path", L"C:\\logs\\ "},   // quotes go, what they held stays
        {L"Trace", L"single", L"x"},
        {L"Trace", L"half", L"\"open"},        // an unmatched quote is part of the value
        {L"Trace", L"empty", L""},
        {L"Trace", L"name", L"张三"},
        {L"Trace", L"dup", L"first"},          // the first key wins
        {L"other", L"Level", L"9"},            // section names are trimmed
        {L"Trace", L"late", L"dflt"},          // the first section of a name wins
        {L"Trace", L"missing", L"dflt"},
        {L"Missing", L"Level", L"dflt"},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.section, c.key), c.value) << c.section << "/" << c.key;
}

TEST_F(ProfileTest, DefaultsForMissingFileAndKeys) {
    std::remove(m_file.c_str());
    EXPECT_EQ(Read(L"Trace", L"Level", L"fallback  "), L"fallback") << "trailing blanks of the default go";
    EXPECT_EQ(Read(L"Trace", L"Level", nullptr), L"");
}

TEST_F(ProfileTest, ValueIsCutToTheBuffer) {
    Write("[s]\nlong=" + std::string(300, 'v') + "\n");
    EXPECT_EQ(Read(L"s", L"long"), std::wstring(259, L'v')) << "260 characters hold 259 and the terminator";
    EXPECT_EQ(Read(L"s", L"long", L"", 5), L"vvvv");
}

TEST_F(ProfileTest, NullNamesListSectionsAndKeys) {
    Write("[a]\nx=1\ny=2\n[b]\nz=3\n");
    // The explicit length of 4 keeps the embedded nulls; without it the string would end after
    // "a".
    EXPECT_EQ(Read(nullptr, nullptr), std::wstring(L"a\0b\0", 4));
    EXPECT_EQ(Read(L"A", nullptr), std::wstring(L"x\0y\0", 4));
}

TEST_F(ProfileTest, Utf8FileWithMark) {
    Write("\xEF\xBB\xBF[s]\nname=\xE5\xBC\xA0\xE4\xB8\x89\n");
    EXPECT_EQ(Read(L"s", L"name"), L"张三");
}
