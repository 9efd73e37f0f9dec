// Whole-file scrambling under the file key: layout, round trips, refusals, and files left
// whole when the scrambled copy cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "codec/FileKeyScramble.h"
#include "codepage.h"
#include "config_test_folder.h"

namespace fs = std::filesystem;

namespace {

const std::string kCheckGbk = codepage::WideToGbk(L"这是检验值，用来判断密码是否正确");

class ScrambleTest : public share_test::CurrentFolderTest {
protected:
    // The GBK path of a file in the current (temporary) folder, its name given as wide text.
    static std::string Path(const std::wstring& name) { return codepage::WideToGbk(name); }
    static void Write(const std::wstring& name, const std::string& bytes) { WriteFile(codepage::WideToUtf8(name), bytes); }
    static std::string Read(const std::wstring& name) { return ReadFile(codepage::WideToUtf8(name)); }
    static size_t EntriesInFolder() {
        return static_cast<size_t>(std::distance(fs::directory_iterator("."), fs::directory_iterator()));
    }
};

// The key, read back from a scrambled header: header byte i = check byte i ^ key byte i % 8.
std::string KeyOf(const std::string& scrambled) {
    std::string key(8, '\0');
    for (size_t i = 0; i < 8; ++i) key[i] = static_cast<char>(scrambled[i] ^ kCheckGbk[i]);
    return key;
}

}  // namespace

TEST_F(ScrambleTest, EmptyFileBecomesTheHeaderAloneAndComesBack) {
    ASSERT_EQ(kCheckGbk.size(), 32u);
    Write(L"empty", "");
    ASSERT_EQ(Encrypt(Path(L"empty").c_str()), 0);
    const std::string scrambled = Read(L"empty");
    ASSERT_EQ(scrambled.size(), 32u);
    const std::string key = KeyOf(scrambled);
    for (char c : key) EXPECT_TRUE(c >= '0' && c <= '9') << "the key is eight ASCII digits";
    for (size_t i = 0; i < 32; ++i) EXPECT_EQ(scrambled[i], static_cast<char>(kCheckGbk[i] ^ key[i % 8])) << i;

    ASSERT_EQ(Decrypt(Path(L"empty").c_str()), 0);
    EXPECT_EQ(Read(L"empty"), "");
    EXPECT_EQ(EntriesInFolder(), 1u) << "no temporary file stays behind";
}

TEST_F(ScrambleTest, ContentKeyRestartsAfterTheHeaderAndRepeatsEveryEightBytes) {
    const std::string plain = "ABCDEFGHI";  // the ninth byte meets key byte 0 again
    Write(L"nine", plain);
    ASSERT_EQ(Encrypt(Path(L"nine").c_str()), 0);
    const std::string scrambled = Read(L"nine");
    ASSERT_EQ(scrambled.size(), 41u);
    const std::string key = KeyOf(scrambled);
    for (size_t j = 0; j < plain.size(); ++j)
        EXPECT_EQ(scrambled[32 + j], static_cast<char>(plain[j] ^ key[j % 8])) << j;
}

TEST_F(ScrambleTest, RoundTripsEveryByteValueUnderAChineseName) {
    std::string plain;
    for (int i = 0; i < 200003; ++i) plain += static_cast<char>((i * 7 + i / 256) & 0xFF);
    Write(L"报表 数据.bin", plain);
    ASSERT_EQ(Encrypt(Path(L"报表 数据.bin").c_str()), 0);
    EXPECT_NE(Read(L"报表 数据.bin").substr(32), plain);
    ASSERT_EQ(Decrypt(Path(L"报表 数据.bin").c_str()), 0);
    EXPECT_EQ(Read(L"报表 数据.bin"), plain);
}

TEST_F(ScrambleTest, TwiceScrambledNeedsTwoRestores) {
    Write(L"twice", "payload");
    ASSERT_EQ(Encrypt(Path(L"twice").c_str()), 0);
    ASSERT_EQ(Encrypt(Path(L"twice").c_str()), 0);
    EXPECT_EQ(Read(L"twice").size(), 64u + 7u);
    ASSERT_EQ(Decrypt(Path(L"twice").c_str()), 0);
    ASSERT_EQ(Decrypt(Path(L"twice").c_str()), 0);
    EXPECT_EQ(Read(L"twice"), "payload");
    EXPECT_EQ(Decrypt(Path(L"twice").c_str()), 1);
}

TEST_F(ScrambleTest, RefusesFilesWithoutTheHeaderAndLeavesThemAlone) {
    const std::string plain = std::string(40, 'x');
    const std::string shortFile = "short";
    Write(L"plain", plain);
    Write(L"short", shortFile);
    EXPECT_EQ(Decrypt(Path(L"plain").c_str()), 1);
    EXPECT_EQ(Decrypt(Path(L"short").c_str()), 1);
    EXPECT_EQ(Read(L"plain"), plain);
    EXPECT_EQ(Read(L"short"), shortFile);

    // The header with one byte changed, as a file from another key would start.
    Write(L"other", "abc");
    ASSERT_EQ(Encrypt(Path(L"other").c_str()), 0);
    std::string scrambled = Read(L"other");
    scrambled[5] ^= 1;
    Write(L"other", scrambled);
    EXPECT_EQ(Decrypt(Path(L"other").c_str()), 1);
    EXPECT_EQ(Read(L"other"), scrambled);
}

TEST_F(ScrambleTest, MissingFilesAndUnwritableFoldersGiveMinusOne) {
    EXPECT_EQ(Encrypt(Path(L"missing").c_str()), -1);
    EXPECT_EQ(Decrypt(Path(L"missing").c_str()), -1);
    EXPECT_EQ(Encrypt(nullptr), -1);
    EXPECT_EQ(Decrypt(nullptr), -1);
    // Readable, but no file can be created beside it (even by root): the scrambled copy cannot
    // be written, so the call fails instead of reporting a file it never changed.
    EXPECT_EQ(Encrypt("/proc/self/status"), -1);
    EXPECT_EQ(EntriesInFolder(), 0u);
}
