// The server list and the remembered-user file, in a temporary working folder.
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "codec/CodeFile.h"
#include "scoped_effective_user.h"
#include "shell/LoginFiles.h"
#include "w32error.h"
#include "w32replace.h"

namespace fs = std::filesystem;

namespace {

class LoginFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::temp_directory_path() /
                ("desklor-login-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Path(const char* name) const { return (m_dir / name).string(); }
    void Write(const char* name, const std::string& bytes) const
    {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    std::string Read(const char* name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path m_dir;
};

}  // namespace

TEST_F(LoginFilesTest, ServerListKeepsFileOrderAndSkipsIncompleteEntries)
{
    Write("server_info.xml",
          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
          "<Config>\n"
          " <ServerInfo>\n"
          "  <Server ServerName=\"\xE4\xB8\x8A\xE6\xB5\xB7\xE4\xB8\xBB\xE7\xAB\x99\" ServerIp=\"http://10.0.0.1:8080\"/>\n"
          "  <Comment>not a server</Comment>\n"
          "  <Server ServerName=\"no address\"/>\n"
          "  <Server ServerIp=\"http://no-name\"/>\n"
          "  <Server ServerName=\"Backup\" ServerIp=\"https://backup.example:443\"/>\n"
          " </ServerInfo>\n"
          " <ServerInfo><Server ServerName=\"second block\" ServerIp=\"http://ignored\"/></ServerInfo>\n"
          "</Config>\n");
    const auto servers = ReadServerList(Path("server_info.xml"));
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_EQ(servers[0].nIndex, 0);
    EXPECT_EQ(servers[0].strServerName, L"上海主站");
    EXPECT_EQ(servers[0].strServerIp, L"http://10.0.0.1:8080");
    EXPECT_EQ(servers[1].nIndex, 1);
    EXPECT_EQ(servers[1].strServerName, L"Backup");
    EXPECT_EQ(servers[1].strServerIp, L"https://backup.example:443");
}

TEST_F(LoginFilesTest, MissingOrBrokenServerListsGiveNoServers)
{
    EXPECT_TRUE(ReadServerList(Path("absent.xml")).empty());
    Write("broken.xml", "<Config><ServerInfo><Server ServerName=\"a\" ServerIp=\"b\"");
    EXPECT_TRUE(ReadServerList(Path("broken.xml")).empty());
    Write("other.xml", "<Config><Servers><Server ServerName=\"a\" ServerIp=\"b\"/></Servers></Config>");
    EXPECT_TRUE(ReadServerList(Path("other.xml")).empty());
    // The file ends inside a character: its lead byte announces a second byte it lacks.
    Write("cut.xml", "<Config><ServerInfo><Server ServerName=\"\xE4\xB8\x8A\xd5");
    EXPECT_TRUE(ReadServerList(Path("cut.xml")).empty());
    RememberedUser user;
    EXPECT_FALSE(ReadUserConfig(Path("cut.xml"), user));
}

TEST_F(LoginFilesTest, RememberedUserRoundTripsWithChineseNamesInGbk)
{
    // Names whose last GBK byte would start a multi-byte UTF-8 sequence ("管", "理") are the
    // ones a UTF-8 reading of the file would break on.
    const wchar_t* names[] = {L"admin", L"管理员", L"张三管", L"测试理", L""};
    for (const wchar_t* name : names) {
        RememberedUser user;
        user.userName = name;
        user.userPwd = "Zm9vYmFyYmF6cXV4MTIzNA==";
        user.saved = true;
        ASSERT_TRUE(WriteUserConfig(Path("config.xml"), user));
        RememberedUser back;
        ASSERT_TRUE(ReadUserConfig(Path("config.xml"), back));
        EXPECT_EQ(back.userName, CString(name));
        EXPECT_EQ(back.userPwd, user.userPwd);
        EXPECT_TRUE(back.saved);
    }
}

TEST_F(LoginFilesTest, WrittenFileHasTheStoredLayout)
{
    RememberedUser user;
    user.userName = L"管理员";
    user.saved = false;
    ASSERT_TRUE(WriteUserConfig(Path("config.xml"), user));
    EXPECT_EQ(Read("config.xml"),
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"
              "<XMLDATA>\r\n"
              "    <UserInfo UserName=\"\xB9\xDC\xC0\xED\xD4\xB1\" UserPwd=\"\" Saved=\"0\" />\r\n"
              "</XMLDATA>\r\n");
}

TEST_F(LoginFilesTest, FileWithAPasswordIsReadableByItsOwnerOnly)
{
    Write("config.xml", "<XMLDATA/>");
    ::chmod(Path("config.xml").c_str(), 0644);  // as an older version left it
    RememberedUser user;
    user.userName = L"admin";
    user.userPwd = "c2VjcmV0";
    user.saved = true;
    ASSERT_TRUE(WriteUserConfig(Path("config.xml"), user));
    struct stat st {};
    ASSERT_EQ(::stat(Path("config.xml").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1)
        << "no temporary file left beside it";
}

TEST_F(LoginFilesTest, ReadingAcceptsAnyRootAndOnlyAnExactSavedFlag)
{
    const struct {
        const char* content;
        bool read;
        bool saved;
    } cases[] = {
        {"<Other><UserInfo UserName=\"u\" UserPwd=\"\" Saved=\"1\"/></Other>", true, true},
        {"<XMLDATA><UserInfo UserName=\"u\" Saved=\"yes\"/></XMLDATA>", true, false},
        {"<XMLDATA><UserInfo UserName=\"u\" Saved=\"1 \"/></XMLDATA>", true, false},
        {"<XMLDATA><UserInfo UserName=\"u\"/></XMLDATA>", true, false},
        {"<XMLDATA><Nothing/></XMLDATA>", false, false},
        {"not xml at all", false, false},
    };
    for (const auto& c : cases) {
        Write("config.xml", c.content);
        RememberedUser back;
        back.userName = L"unchanged";
        EXPECT_EQ(ReadUserConfig(Path("config.xml"), back), c.read) << c.content;
        EXPECT_EQ(back.saved, c.saved) << c.content;
        EXPECT_EQ(back.userName, c.read ? CString(L"u") : CString(L"unchanged")) << c.content;
    }
    RememberedUser none;
    EXPECT_FALSE(ReadUserConfig(Path("absent.xml"), none));
}

TEST_F(LoginFilesTest, UnwritableFolderReportsFailure)
{
    RememberedUser user;
    EXPECT_FALSE(WriteUserConfig(Path("no-such-folder/config.xml"), user));
}

// config.xml is replaced as every file the console writes: through a symlink the file it
// names gets the new content and the link stays a link; a file with another hard link stays
// one file for both names; a name as long as the folder takes is written (no longer
// temporary name is made from it); nothing is left beside it.
TEST_F(LoginFilesTest, RememberedUserIsWrittenWhereTheFileIsAndKeepsItsLinks)
{
    RememberedUser user;
    user.userName = L"admin";
    const std::string longName(255, 'c');
    struct Case {
        const char* what;
        std::string written;  // the name WriteUserConfig is given
        std::string reached;  // the file that must hold the content
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a symlink", "config.xml", "kept/config.xml",
         [&] {
             fs::create_directories(m_dir / "kept");
             Write("kept/config.xml", "<XMLDATA/>");
             fs::create_symlink("kept/config.xml", m_dir / "config.xml");
         }},
        {"a hard link", "linked.xml", "other.xml",
         [&] {
             Write("linked.xml", "<XMLDATA/>");
             fs::create_hard_link(m_dir / "linked.xml", m_dir / "other.xml");
         }},
        {"a name as long as the folder takes", longName, longName, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const auto before = fs::symlink_status(Path(c.written.c_str())).type();
        // Each case is told on its own: one that fails does not hide the others.
        EXPECT_TRUE(WriteUserConfig(Path(c.written.c_str()), user)) << "not written";
        RememberedUser back;
        EXPECT_TRUE(ReadUserConfig(Path(c.reached.c_str()), back)) << "the file it names has no user";
        EXPECT_EQ(back.userName, CString(L"admin"));
        if (before != fs::file_type::not_found) {
            EXPECT_EQ(fs::symlink_status(Path(c.written.c_str())).type(), before);
        }
    }
    EXPECT_TRUE(fs::equivalent(m_dir / "linked.xml", m_dir / "other.xml"));
    EXPECT_EQ(fs::hard_link_count(m_dir / "other.xml"), 2u);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_dir))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"config.xml", "kept", "linked.xml", "other.xml", longName}));
}

// A file that cannot be made readable by its owner only (a file of another user, written in
// place: it has another hard link, or its folder takes no new file) never receives the
// account and password: the write is refused, the file keeps what it held, and the reason is
// left for the person to be told.
TEST_F(LoginFilesTest, AFileThatCannotBeMadeOwnerOnlyNeverReceivesThePassword)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file of another user";
    constexpr uid_t kOwner = kOtherUser, kWriter = 1234;
    const std::string former = "<XMLDATA><UserInfo UserName=\"old\" UserPwd=\"\" Saved=\"0\"/></XMLDATA>";
    const struct {
        const char* what;
        fs::perms folder;
        bool hardLink;
    } cases[] = {
        {"a file with another hard link", fs::perms(0777), true},
        {"a file in a folder that takes no new file", fs::perms(0755), false},
    };
    RememberedUser user;
    user.userName = L"admin";
    user.userPwd = "c2VjcmV0";
    user.saved = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_dir / "case");
        fs::create_directories(m_dir / "case");
        const std::string path = (m_dir / "case" / "config.xml").string();
        std::ofstream(path, std::ios::binary) << former;
        ASSERT_EQ(::chown(path.c_str(), kOwner, kOwner), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
        if (c.hardLink)
            fs::create_hard_link(path, m_dir / "case" / "other.xml");
        fs::permissions(m_dir / "case", c.folder);
        {
            ScopedEffectiveUser writer(kWriter);
            ASSERT_TRUE(writer.IsSet());
            SetLastError(ERROR_SUCCESS);
            EXPECT_FALSE(WriteUserConfig(path, user));
            EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
        }
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), former);
        EXPECT_TRUE(w32::TakeOverwrittenFiles().empty());
    }
}

namespace {
const std::string kPwdKey = "Tq7VmWc2LpXe9RbN4JdK0g==";
}

TEST(RememberedPassword, RoundTripsEveryLengthIncludingFifteenModuloSixteen)
{
    // 15, 31, ... bytes are where the stored padding is a single 0x01 byte.
    std::wstring password;
    for (int len = 0; len <= 40; ++len) {
        const std::string sealed = SealRememberedPassword(CString(password), kPwdKey);
        EXPECT_EQ(OpenRememberedPassword(sealed, kPwdKey), CString(password)) << "length " << len;
        password += wchar_t(L'a' + len % 26);
    }
    const CString chinese = L"密码测试一二三四五六七";  // 22 GBK bytes
    EXPECT_EQ(OpenRememberedPassword(SealRememberedPassword(chinese, kPwdKey), kPwdKey), chinese);
}

TEST(RememberedPassword, IsStoredAsTheLibrarysAesTextOfTheGbkBytes)
{
    // Files written by earlier versions must keep opening: the stored text is exactly the
    // shared library's AES text under the dialog's key.
    EXPECT_EQ(SealRememberedPassword(L"123456", kPwdKey), CCodeFile::AESEncrypt("123456", kPwdKey.c_str()));
    EXPECT_EQ(SealRememberedPassword(L"密码", kPwdKey),
              CCodeFile::AESEncrypt("\xC3\xDC\xC2\xEB", kPwdKey.c_str()));
    EXPECT_EQ(OpenRememberedPassword("not a cipher text", kPwdKey), CString(L""));
}

TEST(RememberedPassword, SavedFlagFollowsTheBoxAndOnlyACheckedBoxKeepsThePassword)
{
    const struct {
        bool checked;
        const wchar_t* password;
        bool keepsPassword;
    } cases[] = {
        {true, L"123456", true},
        {true, L"", false},        // Saved "1" with an empty UserPwd
        {false, L"123456", false},  // Saved "0", nothing kept
        {false, L"", false},
    };
    for (const auto& c : cases) {
        const RememberedUser user = MakeRememberedUser(L"管理员", c.password, c.checked, kPwdKey);
        EXPECT_EQ(user.userName, CString(L"管理员"));
        EXPECT_EQ(user.saved, c.checked);
        EXPECT_EQ(!user.userPwd.empty(), c.keepsPassword) << c.checked << " " << c.password;
        if (c.keepsPassword) {
            EXPECT_EQ(OpenRememberedPassword(user.userPwd, kPwdKey), CString(c.password));
        }
    }
}
