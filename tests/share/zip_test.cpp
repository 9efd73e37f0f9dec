// Zip packing and the archive layer: round trips, stored names, unsafe entry names, damaged
// archives, progress messages and the layer's argument checks. Each test works in a fresh
// temporary folder.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "codepage.h"
#include "w32post.h"
#include "zip/MyZip.h"
#include "zip/ZipArchive.h"

namespace fs = std::filesystem;

namespace {

// Exercises the share layer's zip code end to end: files are written below a fresh temporary root,
// packed into an archive, then read back through the reader calls, through an unpack into another
// folder, or as raw bytes. Relative names are UTF-8 and are turned into a native path for the
// test's own file access and into a wide string for the code under test. Writers and readers are
// separate handles, and a writer is closed before its archive is opened for reading. Progress
// messages are caught by a recorder that stands in for the window layer while it lives.
class ZipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string. m_root is set only once the folder exists.
        std::string pattern = (fs::temp_directory_path() / "zip_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        m_root = pattern;
    }
    void TearDown() override
    {
        // Tests take rights away from files, and unpacking can leave read-only ones, so owner
        // rights are given back before anything is deleted. A folder without write permission
        // would keep its contents from being removed. The calls that take the error code report
        // into it instead of throwing, so a failed cleanup step does not hide the test's result.
        std::error_code ignored;
        fs::permissions(m_root, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (auto& entry : fs::recursive_directory_iterator(m_root, ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_root, ignored);
    }

    // u8path reads the bytes as UTF-8, which lets tests name files with Chinese characters or
    // emoji directly in their literals.
    fs::path Native(const std::string& relative) const { return fs::u8path(m_root.string() + "/" + relative); }
    CString Wide(const std::string& relative) const
    {
        // Names the same file as Native does, in the wide form the zip functions take. The two
        // must keep building the path alike, or a test would check a different file from the one
        // it packed.
        return CString(codepage::Utf8ToWide(m_root.string() + "/" + relative));
    }
    void WriteFile(const std::string& relative, const std::string& content) const
    {
        // An ofstream does not create missing folders, so the parents come first. The stream is a
        // temporary and closes at the end of its statement, so the content is complete when the
        // method returns.
        fs::create_directories(Native(relative).parent_path());
        std::ofstream(Native(relative), std::ios::binary) << content;
    }
    std::string ReadFile(const std::string& relative) const
    {
        // A file that is missing gives an empty string rather than an error, so comparing with
        // non-empty content also proves that the file exists.
        std::ifstream in(Native(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<unsigned char> ReadBytes(const std::string& relative) const
    {
        const std::string text = ReadFile(relative);
        return std::vector<unsigned char>(text.begin(), text.end());
    }
    // Every file and folder below `relative`, as "/"-separated UTF-8 paths.
    std::set<std::string> Tree(const std::string& relative) const
    {
        // Folders carry a trailing "/", so a comparison with an expected set tells an empty folder
        // from a file and also catches entries that should not be there.
        std::set<std::string> names;
        const fs::path base = Native(relative);
        for (auto& entry : fs::recursive_directory_iterator(base))
            names.insert(fs::relative(entry.path(), base).u8string() + (entry.is_directory() ? "/" : ""));
        return names;
    }

    // The stored names of an archive, in order.
    static std::vector<std::wstring> StoredNames(const CString& archive)
    {
        std::vector<std::wstring> names;
        ZipArchiveHandle* handle = ZipOpenArchive(archive.GetString(), 0, ZIP_FILENAME, nullptr);
        if (!handle) return names;
        ZipItemInfo info;
        // Index -1 asks about the archive as a whole: info.index then holds the number of entries.
        // The same info object is reused for the entries, so the count is copied out before the
        // loop.
        ZipGetItemInfo(handle, -1, info);
        const int count = info.index;
        for (int i = 0; i < count; ++i) {
            // An entry whose information cannot be read is left out, which shows up as a missing
            // name in the caller's comparison.
            if (ZipGetItemInfo(handle, i, info) == ZR_OK) names.push_back(info.name);
        }
        ZipCloseReader(handle);
        return names;
    }

    std::string BinaryContent() const
    {
        // The fixed seed gives the same bytes on every run. Random bytes hardly shrink under
        // deflate, so archives holding them stay close to 100000 bytes or more, which the damage
        // and ratio tests rely on.
        std::mt19937 random(7);
        std::string data(100000, '\0');
        for (char& ch : data) ch = static_cast<char>(random());
        return data;
    }

    fs::path m_root;
};

// Records the progress messages share posts, as a window layer would receive them.
struct PostedMessages {
    // An invented handle value that is only compared, never used as a real window.
    static HWND Window() { return reinterpret_cast<HWND>(0x1234); }
    // The callbacks are plain captureless lambdas and cannot reach an object, so the log is static
    // and shared by every instance. Each new recorder empties it.
    static std::vector<std::pair<WPARAM, LPARAM>>& Log()
    {
        static std::vector<std::pair<WPARAM, LPARAM>> log;
        return log;
    }
    PostedMessages()
    {
        Log().clear();
        // The registered table is passed by address and is used after this constructor returns, so
        // it is static. Its first callback records a post, the second accepts only the invented
        // window.
        static const WindowMessaging recording{
            [](HWND h, UINT message, WPARAM w, LPARAM l, PayloadDeleter) -> BOOL {
                // Posts to another window, or with another message, are turned down and leave no
                // trace in the log.
                if (h != Window() || message != WM_ZIP_UNPACK_PROGRESS) return FALSE;
                Log().emplace_back(w, l);
                return TRUE;
            },
            [](HWND h) -> BOOL { return h == Window(); }};
        SetWindowMessaging(&recording);
    }
    // Taking the table out again keeps later tests from posting into this log.
    ~PostedMessages() { SetWindowMessaging(nullptr); }
};

TEST_F(ZipTest, PackAndUnpackRoundTrip)
{
    const std::string binary = BinaryContent();
    // The set covers a long run that compresses well, random bytes, a nested folder, names outside
    // ASCII, an extension that is stored uncompressed, and a folder with nothing in it.
    WriteFile("data/logs/a.txt", std::string(5000, 'a'));
    WriteFile("data/logs/sub/b.bin", binary);
    WriteFile("data/logs/数据.txt", "行情");
    WriteFile("data/logs/\U0001F600.txt", "no GBK for this name");
    WriteFile("data/logs/report.ZIP", std::string(3000, 'z'));
    fs::create_directories(Native("data/logs/empty"));

    CMyZip zip;
    CString source = Wide("data/logs");
    CString archive = Wide("out/deeper/logs.zip");  // the archive's folder is created
    ASSERT_EQ(zip.Zip_PackFiles(source, archive), 1);

    // The order in which a folder walk meets its entries is not fixed, so the names are sorted
    // before comparing. The packed folder's own name is the prefix of each entry, but "logs/" is
    // not an entry itself.
    std::vector<std::wstring> names = StoredNames(archive);
    std::sort(names.begin(), names.end());
    const std::vector<std::wstring> expected = {L"logs/a.txt",     L"logs/empty/",  L"logs/report.ZIP", L"logs/sub/",
                                                L"logs/sub/b.bin", L"logs/数据.txt", L"logs/\U0001F600.txt"};
    EXPECT_EQ(names, expected);

    PostedMessages posted;
    CString destination = Wide("unpacked/here");
    ASSERT_EQ(zip.Zip_UnPackFiles(archive, destination, PostedMessages::Window()), 1);
    EXPECT_EQ(ReadFile("unpacked/here/logs/a.txt"), std::string(5000, 'a'));
    EXPECT_EQ(ReadFile("unpacked/here/logs/sub/b.bin"), binary);
    EXPECT_EQ(ReadFile("unpacked/here/logs/数据.txt"), "行情");
    EXPECT_EQ(ReadFile("unpacked/here/logs/\U0001F600.txt"), "no GBK for this name");
    EXPECT_TRUE(fs::is_directory(Native("unpacked/here/logs/empty")));

    // One message arrives for each entry, folders included: five files and two folders make 7. The
    // first value counts from 0 to 6 and the second is the total each time.
    ASSERT_EQ(PostedMessages::Log().size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(PostedMessages::Log()[i].first, i);
        EXPECT_EQ(PostedMessages::Log()[i].second, 7);
    }
}

TEST_F(ZipTest, TrailingSeparatorGivesTheSameNames)
{
    WriteFile("data/logs/a.txt", "x");
    WriteFile("data/logs/sub/b.txt", "y");
    CMyZip zip;
    // Three spellings of one folder. A trailing separator must not turn the last path part into an
    // empty name, which would lose the "logs/" prefix.
    CString plain = Wide("data/logs"), trailing = Wide("data/logs/"), backslash = Wide("data/logs") + L"\\";
    CString first = Wide("one.zip"), second = Wide("two.zip"), third = Wide("three.zip");
    ASSERT_EQ(zip.Zip_PackFiles(plain, first), 1);
    ASSERT_EQ(zip.Zip_PackFiles(trailing, second), 1);
    ASSERT_EQ(zip.Zip_PackFiles(backslash, third), 1);
    auto sorted = [](std::vector<std::wstring> v) { std::sort(v.begin(), v.end()); return v; };
    const auto names = sorted(StoredNames(first));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"logs/a.txt", L"logs/sub/", L"logs/sub/b.txt"}));
    EXPECT_EQ(sorted(StoredNames(second)), names);
    EXPECT_EQ(sorted(StoredNames(third)), names);
}

TEST_F(ZipTest, CompressedExtensionsAreStored)
{
    // A run of 20000 equal characters shrinks greatly when deflated, so equal compressed and
    // uncompressed sizes can only mean that the entry was stored.
    const std::string text(20000, 'q');
    for (const char* name : {"report.ZIP", "data.tgz", "report.txt", "noextension"}) WriteFile(std::string("f/") + name, text);
    ZipArchiveHandle* writer = ZipCreateArchive(Wide("m.zip"));
    ASSERT_NE(writer, nullptr);
    for (const char* name : {"report.ZIP", "data.tgz", "report.txt", "noextension"})
        ASSERT_EQ(ZipAddItem(writer, codepage::Utf8ToWide(name), Wide(std::string("f/") + name), ZIP_FILENAME), ZR_OK);
    ASSERT_EQ(ZipCloseWriter(writer), ZR_OK);

    ZipArchiveHandle* reader = ZipOpenArchive(Wide("m.zip").GetString(), 0, ZIP_FILENAME, nullptr);
    ASSERT_NE(reader, nullptr);
    std::map<std::wstring, bool> stored;
    for (int i = 0; i < 4; ++i) {
        ZipItemInfo info;
        ASSERT_EQ(ZipGetItemInfo(reader, i, info), ZR_OK);
        EXPECT_EQ(info.uncompressedSize, 20000);
        stored[info.name] = info.compressedSize == info.uncompressedSize;
    }
    ZipCloseReader(reader);
    EXPECT_TRUE(stored[L"report.ZIP"]);
    EXPECT_TRUE(stored[L"data.tgz"]);
    EXPECT_FALSE(stored[L"report.txt"]);
    EXPECT_FALSE(stored[L"noextension"]);

    // The headers as written: general-purpose flags 0 on stored entries, 2 (maximum
    // compression, level 8) on deflated ones, in the local and the central header alike.
    const std::string bytes = ReadFile("m.zip");
    // Zip headers hold their numbers low byte first, so the bytes 02 00 read as 2. The casts to
    // unsigned char stop bytes of 0x80 and above from being sign-extended.
    auto word = [&](size_t at) { return unsigned(static_cast<unsigned char>(bytes[at])) | unsigned(static_cast<unsigned char>(bytes[at + 1])) << 8; };
    std::map<std::string, std::vector<unsigned>> flags;  // name -> {local, central}
    // Finds headers by their four-byte signatures instead of following offsets. A central header
    // has 46 fixed bytes, so the bound keeps each field read inside the file. Local headers have
    // 30 fixed bytes with the name length at 26 and the flags at 6; central ones keep these at 28
    // and 8, and the name follows the fixed part.
    for (size_t at = 0; at + 46 <= bytes.size(); ++at) {
        if (bytes.compare(at, 4, "PK\x03\x04") == 0)
            flags[bytes.substr(at + 30, word(at + 26))].push_back(word(at + 6));
        else if (bytes.compare(at, 4, "PK\x01\x02") == 0)
            flags[bytes.substr(at + 46, word(at + 28))].push_back(word(at + 8));
    }
    // Local headers lie before the central directory, so each name collects its local value first.
    // Comparing the whole map also proves that there are exactly four names, each with exactly two
    // headers.
    const std::map<std::string, std::vector<unsigned>> expected = {
        {"report.ZIP", {0, 0}}, {"data.tgz", {0, 0}}, {"report.txt", {2, 2}}, {"noextension", {2, 2}}};
    EXPECT_EQ(flags, expected);
    // The extension is matched without regard to case but as a whole: "gz" does not cover "gzip".
    EXPECT_TRUE(ZipIsStoredExtension(L"a.Gz"));
    EXPECT_FALSE(ZipIsStoredExtension(L"a.gzip"));
}

TEST(ZipNames, CleaningRemovesEveryWayOut)
{
    // Each pair is a stored name and its cleaned form. Drive letters, leading separators and
    // parent steps go, together with the folders those steps cancel, while the remaining
    // separators keep their style: "..\\..\\windows\\x.txt" becomes "windows\\x.txt". The name
    // "..file" stays, because only a part that is exactly two dots is a parent step.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"C:\\x.txt", L"x.txt"},
        {L"/x.txt", L"x.txt"},
        {L"a\\..\\b.txt", L"b.txt"},
        {L"..\\..\\windows\\x.txt", L"windows\\x.txt"},
        {L"../../etc/passwd", L"etc/passwd"},
        {L"a/b/../../../c.txt", L"c.txt"},
        {L"//server/share/x", L"server/share/x"},
        {L"dir/file.txt", L"dir/file.txt"},
        {L"..file", L"..file"},
    };
    for (const auto& c : cases) EXPECT_EQ(ZipCleanItemName(c.first), c.second) << c.first;
}

TEST_F(ZipTest, UnsafeEntryNamesStayInsideTheDestination)
{
    WriteFile("payload.txt", "evil");
    ZipArchiveHandle* writer = ZipCreateArchive(Wide("evil.zip"));
    ASSERT_NE(writer, nullptr);
    // The writer takes these names without complaint, so the unpacking side is what has to keep
    // them inside the destination.
    for (const wchar_t* name : {L"../../escaped.txt", L"C:\\drive.txt", L"/absolute.txt", L"a\\..\\b.txt",
                                L"x/../../../up.txt"})
        ASSERT_EQ(ZipAddItem(writer, name, Wide("payload.txt"), ZIP_FILENAME), ZR_OK);
    ASSERT_EQ(ZipCloseWriter(writer), ZR_OK);

    CMyZip zip;
    CString archive = Wide("evil.zip"), destination = Wide("a/b/out");
    ASSERT_EQ(zip.Zip_UnPackFiles(archive, destination, nullptr), 1);
    // The exact tree shows that every entry landed directly in the destination and that no folder
    // such as "a/" or "x/" was made on the way.
    EXPECT_EQ(Tree("a/b/out"),
              (std::set<std::string>{"escaped.txt", "drive.txt", "absolute.txt", "b.txt", "up.txt"}));
    // Two steps up from a/b/out is a, so this is where the first name would have ended had its
    // parent steps been followed.
    EXPECT_FALSE(fs::exists(Native("a/escaped.txt")));
    EXPECT_FALSE(fs::exists(Native("up.txt")));

    // A caller's own relative target may not climb out either.
    ZipArchiveHandle* reader = ZipOpenArchive(archive.GetString(), 0, ZIP_FILENAME, nullptr);
    ASSERT_NE(reader, nullptr);
    ZipSetBaseDirectory(reader, destination.str());
    // A stored name is cleaned, but a target given by the caller is refused outright. Entry 0
    // exists, so the error comes from the target. Both targets would resolve to a/b/outside.txt;
    // the second does so by entering "sub" and climbing twice.
    EXPECT_EQ(ZipExtractItem(reader, 0, L"../outside.txt"), ZR_ARGS);
    EXPECT_EQ(ZipExtractItem(reader, 0, L"sub\\..\\..\\outside.txt"), ZR_ARGS);
    EXPECT_EQ(ZipLastReaderResult(), ZR_ARGS);
    ZipCloseReader(reader);
    EXPECT_FALSE(fs::exists(Native("a/b/outside.txt")));
}

TEST_F(ZipTest, DamagedArchivesFailWithoutLeavingBrokenFiles)
{
    // The random tail keeps the compressed data above 100000 bytes, so the bytes altered below and
    // the cut at half the length both fall well inside it.
    WriteFile("data/logs/big.txt", std::string(200000, 'b') + BinaryContent());
    CMyZip zip;
    CString source = Wide("data/logs"), archive = Wide("good.zip");
    ASSERT_EQ(zip.Zip_PackFiles(source, archive), 1);
    const std::vector<unsigned char> good = ReadBytes("good.zip");

    // Compressed data altered in the middle: the entry fails its check and is not left behind.
    std::vector<unsigned char> flipped = good;
    // XOR with a non-zero mask changes each of the 60 bytes. The range starts beyond the short
    // local header, so the archive still opens and the failure comes from unpacking the entry.
    for (size_t i = 200; i < 260; ++i) flipped[i] ^= 0x5A;
    WriteFile("flipped.zip", std::string(flipped.begin(), flipped.end()));
    CString flippedPath = Wide("flipped.zip"), out1 = Wide("out1");
    EXPECT_EQ(zip.Zip_UnPackFiles(flippedPath, out1, nullptr), 0);
    EXPECT_EQ(zip.LastResult(), ZR_FLATE);
    EXPECT_FALSE(fs::exists(Native("out1/logs/big.txt")));

    // Cut short (no central directory): not an archive at all.
    WriteFile("cut.zip", std::string(good.begin(), good.begin() + good.size() / 2));
    CString cutPath = Wide("cut.zip"), out2 = Wide("out2");
    EXPECT_EQ(zip.Zip_UnPackFiles(cutPath, out2, nullptr), 0);
    EXPECT_EQ(ZipLastReaderResult(), ZR_NOFILE);

    // Plain garbage and an empty file.
    WriteFile("garbage.zip", "PK\x05\x06 this is not an archive");
    WriteFile("empty.zip", "");
    for (const char* name : {"garbage.zip", "empty.zip"}) {
        CString path = Wide(name), out = Wide("out3");
        EXPECT_EQ(zip.Zip_UnPackFiles(path, out, nullptr), 0) << name;
    }
    // A missing archive and empty arguments.
    CString missing = Wide("missing.zip"), empty, out4 = Wide("out4");
    EXPECT_EQ(zip.Zip_UnPackFiles(missing, out4, nullptr), 0);
    EXPECT_EQ(zip.Zip_UnPackFiles(empty, out4, nullptr), 0);
    EXPECT_EQ(zip.Zip_UnPackFiles(archive, empty, nullptr), 0);
}

TEST_F(ZipTest, EntriesThatInflateBeyondASaneRatioAreRefused)
{
    // Zeros deflate about a thousandfold: 64 KiB of archive would unpack to 64 MiB.
    WriteFile("bomb/zeros.bin", std::string(64 << 20, '\0'));
    // These zeros compress about as strongly as the large file's, yet they must unpack, so the
    // ratio alone cannot decide: the unpacked size counts too.
    WriteFile("fine/zeros.bin", std::string(1 << 20, '\0'));  // small enough to be plain data
    const std::string random = BinaryContent();
    // The random bytes replace the first 100000 characters, so the length stays 3 MiB. The packed
    // size is then a little over 100000 bytes, a ratio of about 30, which is ordinary even for a
    // file above 1 MiB.
    WriteFile("fine/text.txt", std::string(3 << 20, 'x').replace(0, random.size(), random));
    CMyZip zip;
    for (const char* folder : {"bomb", "fine"}) {
        CString source = Wide(folder), archive = Wide(std::string(folder) + ".zip");
        ASSERT_EQ(zip.Zip_PackFiles(source, archive), 1) << folder;
        // The sources go once they are packed, so what is found later can only have come out of
        // the archives.
        fs::remove_all(Native(folder));
    }

    CString bomb = Wide("bomb.zip"), out1 = Wide("out1");
    EXPECT_EQ(zip.Zip_UnPackFiles(bomb, out1, nullptr), 0);
    EXPECT_EQ(zip.LastResult(), ZR_FLATE);
    // The refusal must not leave a partly written file behind.
    EXPECT_FALSE(fs::exists(Native("out1/bomb/zeros.bin")));

    CString fine = Wide("fine.zip"), out2 = Wide("out2");
    ASSERT_EQ(zip.Zip_UnPackFiles(fine, out2, nullptr), 1);
    EXPECT_EQ(fs::file_size(Native("out2/fine/zeros.bin")), 1u << 20);
    EXPECT_EQ(fs::file_size(Native("out2/fine/text.txt")), 3u << 20);
}

TEST_F(ZipTest, EmptyArchiveUnpacksWithoutMessages)
{
    fs::create_directories(Native("data/nothing"));
    CMyZip zip;
    CString source = Wide("data/nothing"), archive = Wide("nothing.zip"), out = Wide("out");
    // Packing a folder without contents succeeds, and as the folder itself is no entry, there is
    // nothing to report progress on.
    ASSERT_EQ(zip.Zip_PackFiles(source, archive), 1);
    PostedMessages posted;
    EXPECT_EQ(zip.Zip_UnPackFiles(archive, out, PostedMessages::Window()), 1);
    EXPECT_TRUE(PostedMessages::Log().empty());

    // A window that is gone only suppresses the messages.
    WriteFile("data/one/a.txt", "1");
    CString one = Wide("data/one"), oneArchive = Wide("one.zip");
    ASSERT_EQ(zip.Zip_PackFiles(one, oneArchive), 1);
    // The recorder does not know this handle, so nothing is logged, but the unpacking still runs
    // and returns 1.
    EXPECT_EQ(zip.Zip_UnPackFiles(oneArchive, out, reinterpret_cast<HWND>(0x9999)), 1);
    EXPECT_TRUE(PostedMessages::Log().empty());
    EXPECT_EQ(ReadFile("out/one/a.txt"), "1");
}

TEST_F(ZipTest, PackingReportsWhatItCouldNotAdd)
{
    CMyZip zip;
    CString missing = Wide("nowhere"), archive = Wide("x.zip"), empty;
    EXPECT_EQ(zip.Zip_PackFiles(missing, archive), 0);
    EXPECT_EQ(zip.Zip_PackFiles(empty, archive), 0);

    // The archive written inside the folder being packed is not packed into itself, and a
    // linked folder pointing back up the tree is not followed.
    WriteFile("data/logs/a.txt", "a");
    // The link leads from data/logs/loop back to data, which contains logs again, so a walk that
    // followed it would go round without end.
    fs::create_directory_symlink(Native("data"), Native("data/logs/loop"));
    CString source = Wide("data/logs"), inside = Wide("data/logs/self.zip");
    ASSERT_EQ(zip.Zip_PackFiles(source, inside), 1);
    EXPECT_EQ(StoredNames(inside), (std::vector<std::wstring>{L"logs/a.txt"}));
    // For the next pack, which writes elsewhere, this archive would be an ordinary file of the
    // folder and would appear in the expected names.
    fs::remove(Native("data/logs/self.zip"));

    // A named pipe cannot be packed (and must not block the walk); the rest still is.
    ASSERT_EQ(mkfifo(Native("data/logs/pipe").c_str(), 0600), 0);
    CString withPipe = Wide("pipe.zip");
    // A result of 0 means that something could not be added, not that no archive was written: the
    // file that could be read is in it.
    EXPECT_EQ(zip.Zip_PackFiles(source, withPipe), 0);
    EXPECT_EQ(StoredNames(withPipe), (std::vector<std::wstring>{L"logs/a.txt"}));
    // With the pipe gone, the next failure can only come from the unreadable file.
    fs::remove(Native("data/logs/pipe"));

    // An unreadable file likewise (root reads any file, so only for other users).
    if (geteuid() != 0) {
        WriteFile("data/logs/secret.txt", "s");
        fs::permissions(Native("data/logs/secret.txt"), fs::perms::none);
        CString partial = Wide("partial.zip");
        EXPECT_EQ(zip.Zip_PackFiles(source, partial), 0);
        const auto names = StoredNames(partial);  // the rest is still packed
        EXPECT_NE(std::find(names.begin(), names.end(), L"logs/a.txt"), names.end());
        EXPECT_EQ(std::find(names.begin(), names.end(), L"logs/secret.txt"), names.end());
    }
}

TEST_F(ZipTest, TimesAndDosStamp)
{
    WriteFile("t/stamped.txt", "time");
    // 2021-03-04 12:34:57 UTC
    const timespec times[2] = {{1614861297, 0}, {1614861297, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Native("t/stamped.txt").c_str(), times, 0), 0);
    ZipArchiveHandle* writer = ZipCreateArchive(Wide("t.zip"));
    ASSERT_NE(writer, nullptr);
    ASSERT_EQ(ZipAddItem(writer, L"stamped.txt", Wide("t/stamped.txt"), ZIP_FILENAME), ZR_OK);
    ASSERT_EQ(ZipCloseWriter(writer), ZR_OK);

    const std::vector<unsigned char> bytes = ReadBytes("t.zip");
    ASSERT_GT(bytes.size(), 14u);
    // The local header keeps the DOS time at offset 10, low byte first: seconds in bits 0 to 4 in
    // two-second units, minutes in bits 5 to 10, hours above. For 12:34:57 this is 12 * 2048 + 34
    // * 32 + 28 = 25692.
    const unsigned dosTime = bytes[10] | (bytes[11] << 8);
    EXPECT_EQ(dosTime & 0x1F, 28u);         // 57 seconds in two-second units
    EXPECT_EQ((dosTime >> 5) & 0x3F, 34u);  // minutes
    EXPECT_EQ(dosTime >> 11, 12u);          // hours, UTC

    ZipArchiveHandle* reader = ZipOpenArchive(Wide("t.zip").GetString(), 0, ZIP_FILENAME, nullptr);
    ASSERT_NE(reader, nullptr);
    ZipItemInfo info;
    ASSERT_EQ(ZipGetItemInfo(reader, 0, info), ZR_OK);
    const long long ticks = (static_cast<long long>(info.modificationTime.dwHighDateTime) << 32) |
                            info.modificationTime.dwLowDateTime;
    // A file time counts 100-nanosecond ticks from 1601, so the Unix seconds are scaled by ten
    // million and moved by the distance from 1601 to 1970. The odd second 57 survives, which the
    // two-second stamp could not hold.
    EXPECT_EQ(ticks, 1614861297LL * 10000000LL + 116444736000000000LL);
    ZipSetBaseDirectory(reader, Wide("x").str());
    ASSERT_EQ(ZipExtractItem(reader, 0, info.name), ZR_OK);
    ZipCloseReader(reader);
    struct stat st{};
    ASSERT_EQ(stat(Native("x/stamped.txt").c_str(), &st), 0);
    // The extracted file gets the stored time to the exact second, not the time of extraction.
    EXPECT_EQ(st.st_mtim.tv_sec, 1614861297);
}

// An archive from another tool (Unix host attributes, a UTF-8 name, a climbing name).
TEST_F(ZipTest, ForeignArchive)
{
    CString archive(codepage::Utf8ToWide(DESKLOR_SOURCE_DIR "/tests/share/data/zip_foreign.zip"));
    ZipArchiveHandle* reader = ZipOpenArchive(archive.GetString(), 0, ZIP_FILENAME, nullptr);
    ASSERT_NE(reader, nullptr);
    std::map<std::wstring, DWORD> attributes;
    ZipItemInfo info;
    // The entry count has to be read before the loop, which then reuses info for each entry.
    ASSERT_EQ(ZipGetItemInfo(reader, -1, info), ZR_OK);
    for (int i = info.index - 1; i >= 0; --i) {  // backwards: every step goes back to the first entry
        ASSERT_EQ(ZipGetItemInfo(reader, i, info), ZR_OK);
        attributes[info.name] = info.attributes;
    }
    ZipCloseReader(reader);
    EXPECT_EQ(attributes[L"unix/"], FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(attributes[L"unix/readonly.txt"], FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(attributes[L"unix/writable.txt"], FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(attributes.count(L"unix/\u00fcber-\U0001F600.txt"), 1u);
    // The name is already cleaned when the entry's information is read, not only when it is
    // extracted.
    EXPECT_EQ(attributes.count(L"climb.txt"), 1u);

    CMyZip zip;
    CString destination = Wide("out");
    ASSERT_EQ(zip.Zip_UnPackFiles(archive, destination, nullptr), 1);
    // The UTF-8 literal is split after \xbc because the "b" that follows is a hex digit and would
    // otherwise be taken into the escape.
    EXPECT_EQ(Tree("out"), (std::set<std::string>{"unix/", "unix/readonly.txt", "unix/writable.txt",
                                                   "unix/\xc3\xbc" "ber-\xf0\x9f\x98\x80.txt", "climb.txt"}));
    EXPECT_EQ(ReadFile("out/unix/readonly.txt"), "read only");
    // The read-only attribute becomes a missing owner write permission on disk, while the writable
    // file keeps it.
    EXPECT_EQ(fs::status(Native("out/unix/readonly.txt")).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_NE(fs::status(Native("out/unix/writable.txt")).permissions() & fs::perms::owner_write, fs::perms::none);
    struct stat st{};
    ASSERT_EQ(stat(Native("out/climb.txt").c_str(), &st), 0);
}

TEST_F(ZipTest, HandleAndIndexChecks)
{
    ZipItemInfo info;
    EXPECT_EQ(ZipGetItemInfo(nullptr, 0, info), ZR_ARGS);
    EXPECT_EQ(ZipLastReaderResult(), ZR_ARGS);
    EXPECT_EQ(ZipAddItem(nullptr, L"a", nullptr, ZIP_FOLDER), ZR_ARGS);
    EXPECT_EQ(ZipOpenArchive(nullptr, 0, 9, nullptr), nullptr);
    EXPECT_EQ(ZipOpenArchive(Wide("none.zip").GetString(), 0, ZIP_FILENAME, nullptr), nullptr);
    EXPECT_EQ(ZipLastReaderResult(), ZR_NOFILE);
    EXPECT_EQ(ZipCreateArchive(Wide("no/such/folder/x.zip")), nullptr);
    EXPECT_EQ(ZipLastWriterResult(), ZR_NOFILE);

    // A reader call on a writer, or the reverse, returns ZR_WRONGKIND and leaves the handle
    // usable: after the mistaken close below, the proper close still succeeds.
    ZipArchiveHandle* writer = ZipCreateArchive(Wide("k.zip"));
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(ZipGetItemInfo(writer, 0, info), ZR_WRONGKIND);
    EXPECT_EQ(ZipAddItem(writer, L"f", nullptr, ZIP_MEMORY), ZR_ARGS);
    EXPECT_EQ(ZipAddItem(writer, L"missing", Wide("missing.txt"), ZIP_FILENAME), ZR_NOFILE);
    EXPECT_EQ(ZipAddItem(writer, L"folder\\inner", nullptr, ZIP_FOLDER), ZR_OK);  // a failed source does not stop the writer
    EXPECT_EQ(ZipCloseReader(writer), ZR_WRONGKIND);
    ASSERT_EQ(ZipCloseWriter(writer), ZR_OK);

    ZipArchiveHandle* reader = ZipOpenArchive(Wide("k.zip").GetString(), 0, ZIP_FILENAME, nullptr);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(ZipGetItemInfo(reader, -1, info), ZR_OK);
    // Only the folder was counted. The two adds that failed, one for its arguments and one for a
    // missing source, left no entry behind.
    EXPECT_EQ(info.index, 1);
    EXPECT_EQ(ZipGetItemInfo(reader, -2, info), ZR_ARGS);
    // With one entry the valid index is 0; -1 is the special request for the count, and anything
    // else is an argument error.
    EXPECT_EQ(ZipGetItemInfo(reader, 1, info), ZR_ARGS);
    ASSERT_EQ(ZipGetItemInfo(reader, 0, info), ZR_OK);
    // The backslash was turned into "/" and a closing "/" was added, which marks the entry as a
    // folder.
    EXPECT_EQ(info.name, L"folder/inner/");
    EXPECT_TRUE(info.attributes & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(ZipAddItem(reader, L"x", nullptr, ZIP_FOLDER), ZR_WRONGKIND);
    EXPECT_EQ(ZipCloseWriter(reader), ZR_WRONGKIND);
    EXPECT_EQ(ZipCloseReader(reader), ZR_OK);
}

TEST_F(ZipTest, ArchiveInMemoryAndOpenStream)
{
    WriteFile("data/mem/a.txt", "memory");
    CMyZip zip;
    CString source = Wide("data/mem"), archive = Wide("mem.zip");
    ASSERT_EQ(zip.Zip_PackFiles(source, archive), 1);
    std::vector<unsigned char> bytes = ReadBytes("mem.zip");

    EXPECT_EQ(UnZipStreamToFile(Wide("frommemory"), bytes.data(), static_cast<int>(bytes.size())), 1);
    EXPECT_EQ(ReadFile("frommemory/mem/a.txt"), "memory");
    // A null buffer, a zero length and an empty destination are each refused with 0.
    EXPECT_EQ(UnZipStreamToFile(Wide("x"), nullptr, 10), 0);
    EXPECT_EQ(UnZipStreamToFile(Wide("x"), bytes.data(), 0), 0);
    EXPECT_EQ(UnZipStreamToFile(CString(), bytes.data(), static_cast<int>(bytes.size())), 0);
    // The central directory lies at the end of an archive, so the first half alone cannot be
    // opened.
    std::vector<unsigned char> half(bytes.begin(), bytes.begin() + bytes.size() / 2);
    EXPECT_EQ(UnZipStreamToFile(Wide("y"), half.data(), static_cast<int>(half.size())), 0);

    FILE* stream = std::fopen(Native("mem.zip").c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    // The reader works on the caller's stream without taking ownership, so the reader is closed
    // first and the stream afterwards by the caller.
    ZipArchiveHandle* reader = ZipOpenArchive(stream, 0, ZIP_HANDLE, nullptr);
    ASSERT_NE(reader, nullptr);
    ZipItemInfo info;
    EXPECT_EQ(ZipGetItemInfo(reader, 0, info), ZR_OK);
    EXPECT_EQ(info.name, L"mem/a.txt");
    ZipCloseReader(reader);
    EXPECT_EQ(std::fclose(stream), 0);  // the caller's stream stays open
}

}  // namespace
