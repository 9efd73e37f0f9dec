// System helpers: folder creation and removal, whole-file load and save, names and
// versions, the library loader, the MAC address and the ICMP echo against the loopback.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "system/FileHelpers.h"
#include "system/Ping.h"
#include "system/SystemInfo.h"
#include "w32thread.h"

namespace {

// Runs the system helpers against real resources: a fresh temporary folder, the running process
// and its threads, the network adapters and the loopback. The fixture makes the folder in SetUp,
// builds paths below it with Wide or Native, and checks results with lstat and plain streams
// rather than with the helpers under test. The MAC and ping tests skip where the machine offers no
// adapter or ICMP socket, after checking what the helper returns then.
class SystemFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/desklor-system-XXXXXX";
        // mkdtemp overwrites the X characters in place, so the pattern has to be a writable array
        // and m_root is taken from it only afterwards.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
    }
    // Write permission comes back first: a test that stops early can leave a 0555 folder, whose
    // entries rm could not unlink for an ordinary user.
    void TearDown() override { std::system(("chmod -R u+w '" + m_root + "'; rm -rf '" + m_root + "'").c_str()); }

    std::wstring Wide(const std::string& relative) const {
        // Widening char by char is right for ASCII only, which the names passed here are.
        const std::string s = m_root + "/" + relative;
        return std::wstring(s.begin(), s.end());
    }
    std::string Native(const std::string& relative) const { return m_root + "/" + relative; }
    bool Exists(const std::string& relative) const {
        // lstat looks at a link itself, so a link whose target is gone still counts as existing.
        struct stat st{};
        return lstat(Native(relative).c_str(), &st) == 0;
    }
    void Touch(const std::string& relative) const { std::ofstream(Native(relative)) << "x"; }
    // A failed ASSERT leaves only this helper, not the calling test.
    void Folder(const std::string& relative) const { ASSERT_EQ(mkdir(Native(relative).c_str(), 0755), 0); }
    std::string Read(const std::string& relative) const {
        std::ifstream in(Native(relative), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string m_root;
};

}  // namespace

TEST_F(SystemFilesTest, MkdirCreatesTheFoldersBeforeEachSeparator) {
    // The helper takes a writable buffer, hence the named string and data(). Both separators
    // count: a and a/b are made, while c is only the tail.
    std::wstring path = Wide("a\\b/c");
    EXPECT_EQ(_tcheck_if_mkdir(path.data()), 1);
    EXPECT_TRUE(Exists("a/b"));
    EXPECT_FALSE(Exists("a/b/c"));  // no separator after it

    path = Wide("a/b/c\\");
    EXPECT_EQ(_tcheck_if_mkdir(path.data()), 1);
    EXPECT_TRUE(Exists("a/b/c"));
    EXPECT_EQ(_tcheck_if_mkdir(path.data()), 1);  // exists already

    // A plain file stands where the folder "file" is needed, so nothing can be made below it and
    // the result is 0.
    Touch("file");
    path = Wide("file/x/");
    EXPECT_EQ(_tcheck_if_mkdir(path.data()), 0);
    EXPECT_EQ(_tcheck_if_mkdir(nullptr), 0);
}

// Two outcomes in one tree: sub empties from the bottom up and goes, while keep holds .hidden and
// must stay, which in turn keeps top. The second call starts at keep itself and still removes only
// the undotted file.
TEST_F(SystemFilesTest, RemoveDirKeepsDotEntriesAndWhatHoldsThem) {
    Folder("top");
    Folder("top/sub");
    Folder("top/sub/deeper");
    Folder("top/keep");
    Touch("top/a.txt");
    Touch("top/sub/b.txt");
    Touch("top/sub/deeper/c.txt");
    Touch("top/keep/.hidden");
    std::wstring path = Wide("top");
    _tremove_dir(path.data());
    EXPECT_FALSE(Exists("top/a.txt"));
    EXPECT_FALSE(Exists("top/sub"));
    EXPECT_TRUE(Exists("top/keep/.hidden"));
    EXPECT_TRUE(Exists("top"));

    Touch("top/keep/gone");
    path = Wide("top/keep");
    _tremove_dir(path.data());
    EXPECT_TRUE(Exists("top/keep/.hidden"));
    EXPECT_FALSE(Exists("top/keep/gone"));
}

TEST_F(SystemFilesTest, DeleteDirectoryRemovesEverythingButNeverFollowsLinks) {
    Folder("outside");
    Touch("outside/precious");
    // Read-only on purpose: a deletion that made files writable through the link would change this
    // mode, which is compared at the end.
    ASSERT_EQ(chmod(Native("outside/precious").c_str(), 0444), 0);
    Folder("top");
    Folder("top/.git");
    Touch("top/.git/config");
    Folder("top/locked");
    Touch("top/locked/file");
    ASSERT_EQ(chmod(Native("top/locked/file").c_str(), 0444), 0);
    // For an ordinary user a 0555 folder refuses the unlinking of its entries, so the deletion has
    // to restore write permission first. The mode is set last because the file inside had to be
    // created before.
    ASSERT_EQ(chmod(Native("top/locked").c_str(), 0555), 0);
    ASSERT_EQ(symlink(Native("outside").c_str(), Native("top/link").c_str()), 0);
    ASSERT_EQ(symlink(Native("outside/precious").c_str(), Native("top/filelink").c_str()), 0);

    struct stat before{};
    ASSERT_EQ(stat(Native("outside/precious").c_str(), &before), 0);
    CString empty;
    DeleteDirectory(empty);
    CString path(Wide("top").c_str());
    DeleteDirectory(path);
    EXPECT_FALSE(Exists("top"));
    EXPECT_EQ(Read("outside/precious"), "x");
    struct stat st{};
    ASSERT_EQ(stat(Native("outside/precious").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode, before.st_mode);  // the link's target keeps its permissions

    // The dotted-name removal treats links the same way.
    Folder("top2");
    ASSERT_EQ(symlink(Native("outside").c_str(), Native("top2/link").c_str()), 0);
    std::wstring top2 = Wide("top2");
    _tremove_dir(top2.data());
    // The link was the sole entry, so top2 can go only if the link itself was removed.
    EXPECT_FALSE(Exists("top2"));
    EXPECT_TRUE(Exists("outside/precious"));
}

TEST_F(SystemFilesTest, LoadAndSaveWholeFiles) {
    const std::string path = Native("data.bin");
    ASSERT_TRUE(SaveToFile(path.c_str(), "abc\0def", 7, false));
    // The explicit length 7 carries the bytes after the embedded zero. The file holds all seven,
    // but LoadFromFile gives only the text before that zero.
    EXPECT_EQ(Read("data.bin"), std::string("abc\0def", 7));
    EXPECT_EQ(LoadFromFile(path.c_str()), "abc");
    // The last argument chooses between replacing (false) and appending (true): "xyz" replaces the
    // seven bytes, then "123" follows it.
    ASSERT_TRUE(SaveToFile(path.c_str(), "xyz", 3, false));
    ASSERT_TRUE(SaveToFile(path.c_str(), "123", 3, true));
    EXPECT_EQ(LoadFromFile(path.c_str()), "xyz123");
    ASSERT_TRUE(SaveToFile(path.c_str(), nullptr, 0, false));  // empties it
    EXPECT_EQ(Read("data.bin"), "");

    // A GBK path (报表.txt) lands under its UTF-8 name.
    const std::string gbk = Native("") + "\xB1\xA8\xB1\xED.txt";
    // Saving and loading must convert the name alike; the plain read by the UTF-8 name shows which
    // file was really made.
    ASSERT_TRUE(SaveToFile(gbk.c_str(), "gbk", 3, false));
    EXPECT_EQ(Read("报表.txt"), "gbk");
    EXPECT_EQ(LoadFromFile(gbk.c_str()), "gbk");

    // A missing file and a null path give the same empty text as an empty file, so a caller cannot
    // tell them apart by the result.
    EXPECT_EQ(LoadFromFile(Native("missing").c_str()), "");
    EXPECT_EQ(LoadFromFile(nullptr), "");
    // Missing parent folders are not created on saving.
    EXPECT_FALSE(SaveToFile(Native("no/such/folder").c_str(), "a", 1, false));
    // A full disk shows when the buffered bytes are written out at the close.
    EXPECT_FALSE(SaveToFile("/dev/full", "abc", 3, false));
}

TEST(SystemInfoTest, WindowsNamesAndVersions) {
    struct Case {
        DWORD major, minor;
        const char* name;
    } const cases[] = {{5, 0, "Windows 2000"}, {5, 1, "Windows XP"}, {5, 2, "Windows 2003"}, {6, 0, "Windows vista"},
                       {6, 1, "Windows 7"},    {6, 2, "Windows 10"}, {6, 3, "Windows"},      {10, 0, "Windows"}};
    // Only listed pairs get a specific name: 6.2 gives "Windows 10", while 6.3 and 10.0 fall back
    // to plain "Windows".
    for (const Case& c : cases) EXPECT_EQ(OsNameForVersion(c.major, c.minor), c.name);
    EXPECT_EQ(GetOsInfo(), "Windows");
    EXPECT_EQ(GetExeVersion(nullptr), L"");
    // The running test program is a readable file without a Windows version resource; it gives the
    // same empty text as a null path.
    EXPECT_EQ(GetExeVersion(L"/proc/self/exe"), L"");
    EXPECT_EQ(GetSoftExternVersion(L"/proc/self/exe"), L"");
}

TEST(SystemInfoTest, NamesOnlyTheCallingThread) {
    // A thread of its own keeps the renaming away from the thread that runs the tests.
    std::thread([] {
        // An id of -1 means the calling thread. Linux allows 16 bytes with the terminator and
        // refuses longer names outright, so the helper must cut these 19 characters to 15.
        SetThreadName(static_cast<DWORD>(-1), "export-dispatcher-1");
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        EXPECT_STREQ(name, "export-dispatch");  // 15 bytes
        SetThreadName(GetCurrentThreadId(), "mine");
        pthread_getname_np(pthread_self(), name, sizeof name);
        EXPECT_STREQ(name, "mine");
        // A foreign id and a null name are both ignored, so "mine" has to survive the two calls.
        SetThreadName(GetCurrentThreadId() + 1, "other");
        SetThreadName(GetCurrentThreadId(), nullptr);
        pthread_getname_np(pthread_self(), name, sizeof name);
        EXPECT_STREQ(name, "mine");
    }).join();
}

TEST(SystemInfoTest, LoadLibHelperFindsLibraryAndProcedure) {
    {
        // libshare.so beside the tests; C++ names are looked up in their mangled form
        CLoadLibHelper helper(L"share", "_Z9GetOsInfoB5cxx11v");
        EXPECT_NE(helper.m_hModule, nullptr);
        EXPECT_NE(helper.m_pProc, nullptr);
    }
    {
        CLoadLibHelper helper(L"share", "NoSuchProcedure");
        // The library stays loaded when only the procedure is missing, so a caller must test
        // m_pProc as well as m_hModule.
        EXPECT_NE(helper.m_hModule, nullptr);
        EXPECT_EQ(helper.m_pProc, nullptr);
    }
    CLoadLibHelper missing(L"NoSuchLibrary.dll", "Anything");
    EXPECT_EQ(missing.m_hModule, nullptr);
    EXPECT_EQ(missing.m_pProc, nullptr);
}

TEST(SystemInfoTest, MacAddressIsSixUpperCaseHexPairs) {
    std::string mac = "unchanged";
    if (GetMacByGetAdaptersAddr(mac) == 0) {
        // A return of 0 must leave the caller's string untouched.
        EXPECT_EQ(mac, "unchanged");
        GTEST_SKIP() << "no wired Ethernet adapter here";
    }
    // Six pairs and five dashes make 17 characters; the dashes sit at 2, 5, 8, 11 and 14, where i
    // % 3 is 2.
    ASSERT_EQ(mac.size(), 17u) << mac;
    for (size_t i = 0; i < mac.size(); ++i)
        EXPECT_TRUE(i % 3 == 2 ? mac[i] == '-' : std::strchr("0123456789ABCDEF", mac[i]) != nullptr) << mac;
}

TEST(PingTest, ChecksumFollowsRfc1071) {
    // RFC 1071's example words 0001 f203 f4f5 f6f7 sum to ddf2; the checksum is its complement.
    unsigned char bytes[] = {0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7};
    const unsigned short sum = CPing::in_cksum(reinterpret_cast<unsigned short*>(bytes), 8);
    // The complement of ddf2 is 220d. Looking at the bytes in memory order makes the check hold on
    // hosts of either byte order.
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&sum)[0], 0x22);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&sum)[1], 0x0d);

    // A 45-byte packet carrying its own checksum sums to 0 (odd length: last byte is a low byte).
    unsigned char packet[45];
    for (int i = 0; i < 45; ++i) packet[i] = static_cast<unsigned char>(i * 37 + 11);
    // The checksum field counts as zero while the sum is formed. Once the result is stored there,
    // the whole packet adds up to all ones, whose complement is 0.
    packet[2] = packet[3] = 0;
    const unsigned short check = CPing::in_cksum(reinterpret_cast<unsigned short*>(packet), 45);
    std::memcpy(packet + 2, &check, 2);
    EXPECT_EQ(CPing::in_cksum(reinterpret_cast<unsigned short*>(packet), 45), 0);
}

TEST(PingTest, EchoesFromTheLoopback) {
    CPing ping;
    T_PingResult result{};
    EXPECT_EQ(ping.Ping(1, "", nullptr, reinterpret_cast<char*>(&result)), -1);
    EXPECT_EQ(ping.Ping(1, nullptr, nullptr, nullptr), -1);

    // The probe decides which outcome to expect. The raw socket is tried only when the datagram
    // one fails, so at most one descriptor is open and needs closing.
    const int probe = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    const int rawProbe = probe >= 0 ? -1 : socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    if (probe < 0 && rawProbe < 0) {
        EXPECT_EQ(ping.Ping(1, "127.0.0.1", nullptr, reinterpret_cast<char*>(&result)), -1);
        GTEST_SKIP() << "neither ICMP datagram sockets nor CAP_NET_RAW here";
    }
    close(probe >= 0 ? probe : rawProbe);
    // A start value above the limit of 1000 makes the test fail if Ping succeeds without filling
    // in the result.
    result.roundTrip = 12345;
    ASSERT_EQ(ping.Ping(3, "127.0.0.1", nullptr, reinterpret_cast<char*>(&result)), 0);
    EXPECT_LT(result.roundTrip, 1000u);
    EXPECT_GT(result.ttl, 0);
    // The result pointer may be null; success then shows in the return value alone.
    EXPECT_EQ(ping.Ping(0, "127.0.0.1", nullptr, nullptr), 0);
}
