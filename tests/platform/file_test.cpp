// Files: wide paths with Windows separators stored under UTF-8 names, GBK paths widened
// before "\\" is mapped (0x5C can be a trail byte), text mode's CR LF both ways, the
// folder listing's pattern rules, and a file's content replaced where a direct write puts it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "codepage.h"
#include "file_size_limit.h"
#include "killed_writer.h"
#include "pipe_reader.h"
#include "scoped_effective_user.h"
#include "w32error.h"
#include "w32file.h"
#include "w32replace.h"
#include "w32rollback.h"
#include "w32sync.h"

namespace {

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/desklor-file-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { std::system(("chmod -R u+rwx '" + m_folder + "'; rm -rf '" + m_folder + "'").c_str()); }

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

namespace {

// An environment variable set for as long as the object lives (unset for null).
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : m_name(name) {
        if (const char* former = getenv(name)) m_former = former;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (m_former) setenv(m_name, m_former->c_str(), 1);
        else unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_former;
};

class ReplacementFileTest : public FileTest {
protected:
    // The folder of kept files of this test's writers, open to whichever user they write as,
    // beside the test folder so that it shows in none of its listings.
    void SetUp() override {
        FileTest::SetUp();
        m_state = m_folder + ".state";
        ASSERT_EQ(mkdir(m_state.c_str(), 0777), 0);
        ASSERT_EQ(chmod(m_state.c_str(), 0777), 0);
        m_kept.emplace("XDG_STATE_HOME", m_state.c_str());
    }
    void TearDown() override {
        m_kept.reset();
        std::system(("chmod -R u+rwx '" + m_state + "'; rm -rf '" + m_state + "'").c_str());
        FileTest::TearDown();
    }
    // Replaces the file at `relative` (under the test folder) with `text` as the exports do.
    bool Replace(const std::wstring& relative, const std::string& text) {
        w32::ReplacementFile file(Wide(relative), "wb");
        return file.Stream() && fwrite(text.data(), 1, text.size(), file.Stream()) == text.size() && file.Commit();
    }
    void Put(const std::string& relative, const std::string& text) const {
        std::ofstream(m_folder + "/" + relative, std::ios::binary) << text;
    }
    struct stat Stat(const std::string& relative) const {
        struct stat st{};
        lstat((m_folder + "/" + relative).c_str(), &st);
        return st;
    }
    // Whether `condition` holds within five seconds.
    static bool WaitUntil(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    // The names in `relative`, hidden ones included.
    std::set<std::string> Names(const std::string& relative = ".") const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder + "/" + relative))
            names.insert(entry.path().filename().string());
        return names;
    }

    // The folder of kept files, relative to the test folder.
    std::string KeptFolderName() const { return std::filesystem::path(m_state).filename().string() + "/desklor"; }

    std::string m_state;
    std::optional<ScopedEnvironment> m_kept;
};

}  // namespace

// A symlink is followed to the file it names, wherever it points, also through a linked
// folder; the link stays a link. A link to nothing creates the file it names.
TEST_F(ReplacementFileTest, WritesWhereALinkPoints) {
    ASSERT_EQ(mkdir((m_folder + "/real").c_str(), 0755), 0);
    ASSERT_EQ(symlink("real", (m_folder + "/linked").c_str()), 0);
    struct Case {
        const char* what;
        const wchar_t* written;  // the path the export is given
        const char* linkAt;      // a link made here (none when null)
        const char* linkTo;      // to this (the absolute path of `reached` when null)
        const char* reached;     // the file that must hold the new content
        bool reachedExists;
    };
    const Case cases[] = {
        {"relative link to a file", L"a.csv", "a.csv", "real/a-data.csv", "real/a-data.csv", true},
        {"absolute link", L"b.csv", "b.csv", nullptr, "real/b-data.csv", true},
        {"link to a link", L"c.csv", "c.csv", "a.csv", "real/a-data.csv", true},
        {"file in a linked folder", L"linked\\d.csv", nullptr, nullptr, "real/d.csv", true},
        {"relative link in a linked folder", L"linked\\e.csv", "real/e.csv", "../real/e-data.csv", "real/e-data.csv", true},
        {"link to a file not yet there", L"f.csv", "f.csv", "real/f-new.csv", "real/f-new.csv", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.reachedExists) Put(c.reached, "former");
        if (c.linkAt) {
            const std::string to = c.linkTo ? c.linkTo : m_folder + "/" + c.reached;
            ASSERT_EQ(symlink(to.c_str(), (m_folder + "/" + c.linkAt).c_str()), 0);
        }
        ASSERT_TRUE(Replace(c.written, "new"));
        EXPECT_EQ(Bytes(c.reached), "new");
        if (c.linkAt) {
            EXPECT_TRUE(S_ISLNK(Stat(c.linkAt).st_mode)) << "the link is kept";
        }
    }
    EXPECT_EQ(Names("real"), (std::set<std::string>{"a-data.csv", "b-data.csv", "d.csv", "e-data.csv", "e.csv",
                                                    "f-new.csv"}));

    ASSERT_EQ(symlink("loop", (m_folder + "/loop").c_str()), 0);
    EXPECT_FALSE(Replace(L"loop", "new")) << "a link to itself is no file";
}

// Every name of a file with hard links sees the new content.
TEST_F(ReplacementFileTest, AFileWithHardLinksIsWrittenForAllOfThem) {
    Put("a.csv", "former");
    ASSERT_EQ(link((m_folder + "/a.csv").c_str(), (m_folder + "/b.csv").c_str()), 0);
    ASSERT_TRUE(Replace(L"a.csv", "new"));
    EXPECT_EQ(Bytes("a.csv"), "new");
    EXPECT_EQ(Bytes("b.csv"), "new");
    EXPECT_EQ(Stat("a.csv").st_ino, Stat("b.csv").st_ino);
}

// The replaced file keeps its owner, group and permissions: given to the new file where the
// writer may (root), else the file is written in place (a writer that may not give it away).
TEST_F(ReplacementFileTest, TheOwnerAndPermissionsAreKept) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user";
    ASSERT_EQ(chmod(m_folder.c_str(), 0777), 0);
    for (const uid_t writer : {uid_t{0}, kOtherUser}) {
        SCOPED_TRACE(writer);
        Put("a.csv", "former");
        ASSERT_EQ(chown((m_folder + "/a.csv").c_str(), 1234, 4321), 0);
        ASSERT_EQ(chmod((m_folder + "/a.csv").c_str(), 0646), 0);
        {
            ScopedEffectiveUser user(writer);
            ASSERT_TRUE(user.IsSet());
            ASSERT_TRUE(Replace(L"a.csv", "new"));
        }
        EXPECT_EQ(Bytes("a.csv"), "new");
        const struct stat st = Stat("a.csv");
        EXPECT_EQ(st.st_uid, 1234u);
        EXPECT_EQ(st.st_gid, 4321u);
        EXPECT_EQ(st.st_mode & 07777, 0646u);
        EXPECT_EQ(Names(), std::set<std::string>{"a.csv"});
    }
}

// What a writer's rights allow a direct write: a writable file in a folder it may not add
// to is written; a new file there, or a file made read-only (by another user or by the
// writer itself, whose folder would take a new file), is refused as denied.
TEST_F(ReplacementFileTest, ARightsLimitedWriterWritesWhatADirectWriteCould) {
    ASSERT_EQ(chmod(m_folder.c_str(), 0777), 0);
    ASSERT_EQ(mkdir((m_folder + "/locked").c_str(), 0755), 0);
    Put("locked/open.csv", "former");
    ASSERT_EQ(chmod((m_folder + "/locked/open.csv").c_str(), 0666), 0);
    ASSERT_EQ(chmod((m_folder + "/locked").c_str(), 0555), 0);
    Put("readonly.csv", "former");
    ASSERT_EQ(chmod((m_folder + "/readonly.csv").c_str(), 0444), 0);
    Put("own-readonly.csv", "former");
    // The writer's own file, in its group: a new file could take both, and the folder's place.
    ASSERT_EQ(chown((m_folder + "/own-readonly.csv").c_str(), UnprivilegedUser(), getegid()), 0);
    ASSERT_EQ(chmod((m_folder + "/own-readonly.csv").c_str(), 0444), 0);

    ScopedEffectiveUser user(UnprivilegedUser());
    ASSERT_TRUE(user.IsSet());
    EXPECT_TRUE(Replace(L"locked\\open.csv", "new"));
    EXPECT_EQ(Bytes("locked/open.csv"), "new");
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(Replace(L"locked\\new.csv", "new"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(Replace(L"readonly.csv", "new"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(Bytes("readonly.csv"), "former");
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(Replace(L"own-readonly.csv", "new"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(Bytes("own-readonly.csv"), "former");
    EXPECT_EQ(Stat("own-readonly.csv").st_mode & 07777, 0444u);
}

// A folder that takes files but cannot be read (mode -wx) cannot be synced after the rename:
// the file is in place all the same, new or replaced, and is told as written.
TEST_F(ReplacementFileTest, AFileInAFolderThatCannotBeReadCountsAsWritten) {
    const uid_t writer = UnprivilegedUser();  // root would read any folder
    ASSERT_EQ(chmod(m_folder.c_str(), 0777), 0);
    ASSERT_EQ(mkdir((m_folder + "/wx").c_str(), 0700), 0);
    Put("wx/former.csv", "former");
    ASSERT_EQ(chown((m_folder + "/wx").c_str(), writer, getegid()), 0);
    ASSERT_EQ(chown((m_folder + "/wx/former.csv").c_str(), writer, getegid()), 0);
    ASSERT_EQ(chmod((m_folder + "/wx").c_str(), 0300), 0);
    {
        ScopedEffectiveUser user(writer);
        ASSERT_TRUE(user.IsSet());
        for (const wchar_t* name : {L"wx\\new.csv", L"wx\\former.csv"}) {
            SetLastError(ERROR_SUCCESS);
            EXPECT_TRUE(Replace(name, "new")) << GetLastError();
        }
    }
    ASSERT_EQ(chmod((m_folder + "/wx").c_str(), 0700), 0);
    EXPECT_EQ(Bytes("wx/new.csv"), "new");
    EXPECT_EQ(Bytes("wx/former.csv"), "new");
    EXPECT_EQ(Names("wx"), (std::set<std::string>{"former.csv", "new.csv"}));
}

// A name as long as the folder takes (80 Chinese characters and ".csv": 244 bytes) is
// written and replaced; one past the limit fails as too long.
TEST_F(ReplacementFileTest, ANameAsLongAsTheFolderTakesIsWritten) {
    std::wstring name;
    for (int i = 0; i < 80; ++i) name += L'报';
    name += L".csv";
    ASSERT_EQ(codepage::WideToUtf8(name).size(), 244u);
    ASSERT_TRUE(Replace(name, "first"));
    ASSERT_TRUE(Replace(name, "second"));
    EXPECT_EQ(Bytes(codepage::WideToUtf8(name)), "second");
    EXPECT_EQ(Names().size(), 1u);

    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(Replace(std::wstring(256, L'a'), "x"));
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
}

// A writer that ends midway (the program killed) leaves the former file and nothing else.
TEST_F(ReplacementFileTest, AKilledWriterLeavesNothingBehind) {
    Put("a.csv", "former");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        w32::ReplacementFile file(Wide(L"a.csv"), "wb");
        const std::string block(1 << 20, 'x');
        if (file.Stream() && fwrite(block.data(), 1, block.size(), file.Stream()) == block.size()) fflush(file.Stream());
        raise(SIGKILL);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Bytes("a.csv"), "former");
    EXPECT_EQ(Names(), std::set<std::string>{"a.csv"});
}

// A write that fails tells why: a file-size limit (a full disk) and a full device.
TEST_F(ReplacementFileTest, AFailedWriteLeavesItsReason) {
    Put("a.csv", "former");
    {
        ScopedFileSizeLimit limit(4096);
        ASSERT_TRUE(limit.IsSet());
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(Replace(L"a.csv", std::string(100000, 'x')));
        EXPECT_EQ(GetLastError(), ERROR_FILE_TOO_LARGE);
    }
    EXPECT_EQ(Bytes("a.csv"), "former");

    // A full device of the test's own (a writer that replaced it would not harm /dev/full).
    if (mknod((m_folder + "/full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) return;
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(Replace(L"full", "x"));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_TRUE(S_ISCHR(Stat("full").st_mode)) << "a device is written to, not replaced";
}

namespace {


// A file that is written in place, in a folder of its own under the test folder, and who
// writes it. Only the file of another owner needs root to be made; the others are written by
// a user without root's rights whoever runs the tests.
struct InPlaceTarget {
    const char* what;
    bool needsRoot;
    std::function<void(const std::string& folder)> make;  // makes folder/a.csv holding "former"
    const char* copyFolder;  // where its former content is kept: "beside" or "kept"
};

void PutFormer(const std::string& path) { std::ofstream(path, std::ios::binary) << "former"; }

const InPlaceTarget kInPlaceTargets[] = {
    {"a file with another hard link", false,
     [](const std::string& folder) {
         PutFormer(folder + "/a.csv");
         ASSERT_EQ(link((folder + "/a.csv").c_str(), (folder + "/b.csv").c_str()), 0);
         ASSERT_EQ(chown(folder.c_str(), UnprivilegedUser(), getegid()), 0);
         ASSERT_EQ(chown((folder + "/a.csv").c_str(), UnprivilegedUser(), getegid()), 0);
     },
     "beside"},
    {"a writable file in a read-only folder", false,
     [](const std::string& folder) {
         PutFormer(folder + "/a.csv");
         ASSERT_EQ(chmod((folder + "/a.csv").c_str(), 0666), 0);
         ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
     },
     "kept"},
    {"a file of another owner", true,
     [](const std::string& folder) {
         PutFormer(folder + "/a.csv");
         ASSERT_EQ(chown((folder + "/a.csv").c_str(), 1234, 4321), 0);
         ASSERT_EQ(chmod((folder + "/a.csv").c_str(), 0646), 0);
         ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
     },
     "beside"},
};

bool CanBeMade(const InPlaceTarget& target) { return !target.needsRoot || geteuid() == 0; }

// The next folder of a case (case0, case1, ... under `root`) with `target` made in it; its name.
std::string MakeInPlaceCase(const std::string& root, const InPlaceTarget& target, int& cases) {
    const std::string folder = "case" + std::to_string(cases++);
    EXPECT_EQ(mkdir((root + "/" + folder).c_str(), 0777), 0);
    target.make(root + "/" + folder);
    return folder;
}

}  // namespace

// A file written in place (one a new file cannot stand for) whose write fails part-way or is
// given up (the object dropped without Commit, as an export given up drops it) holds its
// former content again, for all its names, and the copy kept meanwhile (beside it, or in
// the temporary folder where its folder takes no file) is gone.
TEST_F(ReplacementFileTest, AWriteInPlaceThatEndsShortLeavesTheFormerContent) {
    ASSERT_EQ(chmod(m_folder.c_str(), 0777), 0);
    const std::string block(100000, 'x');
    const struct End {
        const char* what;
        bool givenUp;
    } ends[] = {{"fails part-way", false}, {"given up", true}};
    int n = 0;
    for (const InPlaceTarget& target : kInPlaceTargets) {
        if (!CanBeMade(target)) continue;
        for (const End& end : ends) {
            SCOPED_TRACE(std::string(target.what) + ", " + end.what);
            const std::string folder = MakeInPlaceCase(m_folder, target, n);
            const std::set<std::string> names = Names(folder);
            const ino_t inode = Stat(folder + "/a.csv").st_ino;
            {
                ScopedEffectiveUser user(UnprivilegedUser());
                ASSERT_TRUE(user.IsSet());
                w32::ReplacementFile file(Wide(w32::WindowsPath(folder) + L"\\a.csv"), "wb");
                ASSERT_NE(file.Stream(), nullptr);
                if (end.givenUp) {
                    ASSERT_EQ(fwrite(block.data(), 1, block.size(), file.Stream()), block.size());
                    ASSERT_EQ(fflush(file.Stream()), 0);
                    EXPECT_EQ(Stat(folder + "/a.csv").st_size, off_t(block.size())) << "written in place";
                } else {
                    ScopedFileSizeLimit limit(4096);
                    ASSERT_TRUE(limit.IsSet());
                    SetLastError(ERROR_SUCCESS);
                    EXPECT_FALSE(fwrite(block.data(), 1, block.size(), file.Stream()) == block.size() && file.Commit());
                    EXPECT_EQ(GetLastError(), ERROR_FILE_TOO_LARGE);
                }
            }
            EXPECT_EQ(Bytes(folder + "/a.csv"), "former");
            EXPECT_EQ(Stat(folder + "/a.csv").st_ino, inode) << "the file itself, not a new one";
            if (names.count("b.csv")) {
                EXPECT_EQ(Bytes(folder + "/b.csv"), "former");
            }
            EXPECT_EQ(Names(folder), names);
            EXPECT_EQ(Names("../" + KeptFolderName()), std::set<std::string>{"writes-in-progress"});
            EXPECT_TRUE(Names("../" + KeptFolderName() + "/writes-in-progress").empty());
            EXPECT_TRUE(w32::TakeOverwrittenFiles().empty());
        }
    }
}

// A writer killed in the middle of a write in place leaves the former content in a copy that
// lasts (beside the file, or in the user's folder of kept files, never a runtime or temporary
// folder), named after the file; the next start finds it, once, and only then: a live
// writer's note is left alone. A file killed before its first byte (empty) gets its former
// content back; one that holds anything is never overwritten.
TEST_F(ReplacementFileTest, AWriteInPlaceKilledMidwayIsFoundAtTheNextStart) {
    ASSERT_EQ(chmod(m_folder.c_str(), 0777), 0);
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", (m_folder + "/runtime").c_str());
    const struct Kill {
        const char* what;
        size_t written;
        bool putBack;
    } kills[] = {{"after 3 MB", 3 << 20, false}, {"before its first byte", 0, true}};
    int n = 0;
    for (const InPlaceTarget& target : kInPlaceTargets) {
        if (!CanBeMade(target)) continue;
        for (const Kill& kill : kills) {
            SCOPED_TRACE(std::string(target.what) + ", killed " + kill.what);
            const std::string folder = MakeInPlaceCase(m_folder, target, n);
            ASSERT_TRUE(KillWriterMidWrite(Wide(w32::WindowsPath(folder) + L"\\a.csv"), kill.written, UnprivilegedUser()));
            EXPECT_EQ(Stat(folder + "/a.csv").st_size, off_t(kill.written)) << "cut by the write";

            const std::vector<w32::InterruptedWrite> found = w32::TakeInterruptedWrites();
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].target, m_folder + "/" + folder + "/a.csv");
            EXPECT_EQ(found[0].putBack, kill.putBack);
            const std::string keptIn = std::string(target.copyFolder) == "beside" ? m_folder + "/" + folder
                                                                                   : m_state + "/desklor";
            EXPECT_EQ(found[0].copy.rfind(keptIn + "/a.csv.former-", 0), 0u) << found[0].copy;
            if (kill.putBack) {
                EXPECT_EQ(Bytes(folder + "/a.csv"), "former");
                EXPECT_FALSE(std::filesystem::exists(found[0].copy)) << "the copy is gone once put back";
            } else {
                std::ifstream copy(found[0].copy, std::ios::binary);
                EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), "former");
                EXPECT_EQ(Stat(folder + "/a.csv").st_size, off_t(kill.written)) << "never overwritten";
                std::filesystem::remove(found[0].copy);
            }
            EXPECT_TRUE(w32::TakeInterruptedWrites().empty()) << "told once";
            EXPECT_FALSE(std::filesystem::exists(m_folder + "/runtime"));
        }
    }

    // A write under way (this process's own) is no interrupted one.
    Put("live.csv", "former");
    ASSERT_EQ(link((m_folder + "/live.csv").c_str(), (m_folder + "/live2.csv").c_str()), 0);
    w32::ReplacementFile live(Wide(L"live.csv"), "wb");
    ASSERT_NE(live.Stream(), nullptr);
    EXPECT_TRUE(w32::TakeInterruptedWrites().empty());
}

// Where the former content cannot be put back either (the disk fills up meanwhile), the file
// stays cut, and its copy stays where it was kept, named for the person to be told.
TEST_F(ReplacementFileTest, AFormerContentThatCannotBePutBackIsKeptAndNamed) {
    const std::string former(8192, 'f');
    Put("a.csv", former);
    ASSERT_EQ(link((m_folder + "/a.csv").c_str(), (m_folder + "/b.csv").c_str()), 0);
    {
        w32::ReplacementFile file(Wide(L"a.csv"), "wb");
        ASSERT_NE(file.Stream(), nullptr);
        ScopedFileSizeLimit limit(4096);
        ASSERT_TRUE(limit.IsSet());
        const std::string block(100000, 'x');
        fwrite(block.data(), 1, block.size(), file.Stream());
        EXPECT_FALSE(file.Commit());  // while the disk is still full
    }
    const std::vector<w32::OverwrittenFile> overwritten = w32::TakeOverwrittenFiles();
    ASSERT_EQ(overwritten.size(), 1u);
    EXPECT_EQ(overwritten[0].target, m_folder + "/a.csv");
    EXPECT_EQ(overwritten[0].copy.rfind(m_folder + "/a.csv.former-", 0), 0u) << overwritten[0].copy;
    std::ifstream in(overwritten[0].copy, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), former);
    EXPECT_NE(Bytes("a.csv"), former);
    EXPECT_TRUE(w32::TakeOverwrittenFiles().empty()) << "told once";
}

// A pipe and a device take every byte; that they cannot be synced is no failure. A pipe that
// nobody reads fails at once instead of waiting for a reader (a stand-by reader ends the
// wait should it hang).
TEST_F(ReplacementFileTest, APipeOrADeviceIsWrittenWithoutAFalseFailure) {
    const std::string text(300000, 'p');
    ASSERT_EQ(mkfifo((m_folder + "/pipe").c_str(), 0666), 0);
    {
        PipeReader reader(m_folder + "/pipe", std::chrono::milliseconds(0));
        ASSERT_TRUE(WaitUntil([&] { return reader.Opened(); }));
        SetLastError(ERROR_SUCCESS);
        EXPECT_TRUE(Replace(L"pipe", text)) << GetLastError();
        EXPECT_EQ(reader.Finish().size(), text.size());
    }
    {
        const auto standBy = std::chrono::seconds(5);
        PipeReader rescuer(m_folder + "/pipe", standBy);
        const auto start = std::chrono::steady_clock::now();
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(Replace(L"pipe", text)) << "nobody reads it";
        EXPECT_EQ(GetLastError(), ERROR_PIPE_NOT_CONNECTED);
        EXPECT_LT(std::chrono::steady_clock::now() - start, standBy) << "waited for a reader";
    }
    EXPECT_TRUE(S_ISFIFO(Stat("pipe").st_mode));

    // The null device of the test's own (a writer that replaced it would not harm /dev/null).
    if (mknod((m_folder + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) return;
    SetLastError(ERROR_SUCCESS);
    EXPECT_TRUE(Replace(L"null", text)) << GetLastError();
    EXPECT_TRUE(S_ISCHR(Stat("null").st_mode));
}

// Whether a target can be replaced is told before anything is written, with the reason a
// write would fail for.
TEST_F(ReplacementFileTest, ATargetThatCannotBeReplacedIsToldBeforeAnyWrite) {
    ASSERT_EQ(chmod(m_folder.c_str(), 0777), 0);
    ASSERT_EQ(mkdir((m_folder + "/locked").c_str(), 0755), 0);
    Put("locked/open.csv", "former");
    ASSERT_EQ(chmod((m_folder + "/locked/open.csv").c_str(), 0666), 0);
    ASSERT_EQ(chmod((m_folder + "/locked").c_str(), 0555), 0);
    Put("readonly.csv", "former");
    ASSERT_EQ(chown((m_folder + "/readonly.csv").c_str(), UnprivilegedUser(), getegid()), 0);
    ASSERT_EQ(chmod((m_folder + "/readonly.csv").c_str(), 0444), 0);
    const struct Case {
        const char* what;
        std::wstring target;
        DWORD refusal;
    } cases[] = {
        {"a new file", L"new.csv", ERROR_SUCCESS},
        {"a name too long", std::wstring(256, L'a') + L".csv", ERROR_FILENAME_EXCED_RANGE},
        {"no such folder", L"missing\\new.csv", ERROR_FILE_NOT_FOUND},
        {"a folder", L"locked", ERROR_ACCESS_DENIED},
        {"a new file in a read-only folder", L"locked\\new.csv", ERROR_ACCESS_DENIED},
        {"a writable file in a read-only folder", L"locked\\open.csv", ERROR_SUCCESS},
        {"a file its owner made read-only", L"readonly.csv", ERROR_ACCESS_DENIED},
    };
    ScopedEffectiveUser user(UnprivilegedUser());
    ASSERT_TRUE(user.IsSet());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(w32::ReplacementFile::Refusal(Wide(c.target)), c.refusal);
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(Replace(c.target, "new"), c.refusal == ERROR_SUCCESS);
        EXPECT_EQ(GetLastError(), c.refusal) << "as the write itself says";
    }
    EXPECT_EQ(w32::ReplacementFile::FolderRefusal(Wide(L"locked")), ERROR_ACCESS_DENIED);
    EXPECT_EQ(w32::ReplacementFile::FolderRefusal(w32::WindowsPath(m_folder)), ERROR_SUCCESS);
}
