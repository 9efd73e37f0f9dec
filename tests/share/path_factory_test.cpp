// The path factory: the locations of the public and private areas, the 8-bit getters, and
// the operations that look at the file system (absolute paths, finding, copying, seeding).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "codepage.h"
#include "config/PathFactory.h"
#include "config_test_folder.h"

using P = CPathFactory;

TEST(PathFactory, BuildsEveryKindOfLocation) {
    // An empty user drops its folder level, giving "./private/CONFIG/" without a doubled slash.
    // GetUserPrivateConfig differs: with no user it goes to the public "./CONFIG/".
    const CString alice(L"alice"), none;
    const struct {
        CString actual;
        const wchar_t* expected;
    } cases[] = {
        {P::GetRootPath(), L"./"},
        {P::GetPublicConfigPath(), L"./CONFIG/"},
        {P::GetPublicWorkspacePath(), L"./workspace/"},
        {P::GetImagePath(), L"./image/"},
        {P::GetFontPath(), L"./font/"},
        {P::GetTemplatePath(), L"./template/"},
        {P::GetOfflineDataPath(), L"./offlinedata/"},
        {P::GetDumpPathName(), L"./dump"},
        {P::GetMarketDataDir(), L"marketdata"},
        {P::GetPrivateRootPath(alice), L"./private/alice/"},
        {P::GetPrivateRootPath(none), L"./private/"},
        {P::GetPrivateConfigPath(none), L"./private/CONFIG/"},
        {P::GetPrivateConfigPath(L"张 三"), L"./private/张 三/CONFIG/"},
        {P::GetPrivateWorkspacePath(alice), L"./private/alice/workspace/"},
        {P::GetPrivateTradePath(alice), L"./private/alice/trade/"},
        {P::GetPrivateExcelPath(alice), L"./private/alice/excel/"},
        {P::GetPrivateKLinePath(alice), L"./private/alice/chart/"},
        {P::GetEssenceHttpInfoPath(), L"essence_httpinfo.txt"},
        {P::GetIndexFileName(), L"sys_index.xml"},
        {P::GetMarketDataFlagName(0), L"dataflag.xml"},
        {P::GetMarketDataFlagName(3), L"historyflag.xml"},
        {P::GetServerInfoPath(), L"./CONFIG/server_info.xml"},
        {P::GetDumpSettingFileName(), L"./CONFIG/DumpSetting.ini"},
        {P::GetProxyInfoPath(alice), L"./private/alice/CONFIG/proxy_info.xml"},
        {P::GetProfitLossFilePath(none), L"./private/CONFIG/TradeLoacate.plf"},
        {P::GetUserTradeCfgFileFullName(alice), L"./private/alice/trade/tradeCfg.xml"},
        {P::GetUserNoteInfoFilePath(alice), L"./private/alice/note/"},
        {P::GetUserPrivateConfig(none), L"./CONFIG/userConfig.json"},
        {P::GetUserPrivateConfig(alice), L"./private/alice/CONFIG/userConfig.json"},
        {P::GetFundHoldFileFullName(), L"./offlinedata/FundHold.dat"},
        {P::GetImageLogoFilePath(), L"./image/logo.png"},
        {P::GetImageLoginLogoPath(), L"./image/logo.png"},
        {P::GetImageQRCodeImgPath(), L"./image/二维码.png"},
        {P::GetImageMainFrameTitlePath(true), L"./image/mainframeA.png"},
        {P::GetImageMainFrameTitlePath(false), L"./image/mainframeD.png"},
        {P::GetSaveConfigFileName(L"a.xml", none), L"./CONFIG/a.xml"},
        {P::GetSaveConfigFileName(L"a.xml", alice), L"./private/alice/CONFIG/a.xml"},
        {P::GetSaveConfigFileName(L"", alice), L""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual.str(), std::wstring(c.expected));
}

TEST(PathFactory, EightBitGettersKeepTheirOwnBuffers) {
    // The raw pointer is kept across the next getter's call on purpose, to show that the two do
    // not share storage.
    const char* flag = P::GetMarketDataFlagPath(0);
    const char* strategy = P::GetOptStrategyInfoFileName(L"alice", L"s1");
    EXPECT_STREQ(flag, "marketdata\\dataflag.xml") << "another getter leaves this buffer alone";
    EXPECT_STREQ(strategy, "./private/alice/CONFIG/opt_strategy/s1.dat");
    // This call overwrites the text that flag points to, so a caller who needs a path longer must
    // copy it before calling the same getter again. Nonzero arguments, 3 above and 7 here, select
    // the history name.
    EXPECT_STREQ(P::GetMarketDataFlagPath(7), "marketdata\\historyflag.xml");
    // EXPECT_EQ on two char pointers compares addresses, not text.
    EXPECT_EQ(flag, P::GetMarketDataFlagPath(0)) << "one buffer per getter, reused";
    EXPECT_STREQ(P::GetSysDefaultColorFileName(), "./CONFIG/ClrSysDefault.xml");
    EXPECT_STREQ(P::GetCondAlarmRetFileName(L""), "./private/CONFIG/CondAlarmRet.dat");
    // GBK, the ANSI code page: 张 D5C5, 三 C8FD.
    EXPECT_STREQ(P::GetSelectStockPrivatePath(L"张三"), "./private/\xD5\xC5\xC8\xFD/CONFIG/sel_stock.xml");
}

TEST(PathFactory, EightBitBuffersOutliveTheThreadThatFilledThem) {
    const char* fromThread = nullptr;
    // The join comes first, so the buffer is read after its thread has ended; storage local to
    // that thread would be gone by then.
    std::thread([&] { fromThread = P::GetSelectStockPrivatePath(L"alice"); }).join();
    EXPECT_STREQ(fromThread, "./private/alice/CONFIG/sel_stock.xml");
    // This call refills the same buffer with bob's path, which is why alice's text is checked
    // before it.
    EXPECT_EQ(P::GetSelectStockPrivatePath(L"bob"), fromThread) << "one buffer per getter for the process";
}

TEST(PathFactory, UserNamesThatLeadOutOfThePrivateAreaHaveNone) {
    // Either kind of slash refuses a name, and so do two dots in a row anywhere, even in "a..b",
    // which is no step to a parent folder.
    for (const wchar_t* user : {L"..", L"../alice", L"a/b", L"a\\b", L"a..b", L"/etc", L"x/.."}) {
        const CString name(user);
        SCOPED_TRACE(name.GetString());
        // The refusal must reach every getter built on the private root; one that only appended to
        // an empty root would return a path such as "CONFIG/".
        for (const CString& path : {P::GetPrivateRootPath(name), P::GetPrivateConfigPath(name),
                                    P::GetPrivateTradePath(name), P::GetUserTradeCfgFileFullName(name),
                                    P::GetUserNoteInfoFilePath(name), P::GetUserPrivateConfig(name),
                                    P::GetAlarmMerchPath(name), P::GetSaveConfigFileName(L"a.xml", name)})
            EXPECT_EQ(path, L"");
        // The 8-bit getters answer with an empty string rather than null, so the result can be
        // read without a null check.
        EXPECT_STREQ(P::GetSelectStockPrivatePath(name), "");
        EXPECT_STREQ(P::GetOptStrategyInfoFileName(name, L"s1"), "");
    }
    EXPECT_EQ(P::GetPrivateRootPath(L"a.b"), L"./private/a.b/") << "a single dot is a plain name";
}

TEST(PathFactory, EightBitPathThatDoesNotFitIsEmptyNotCut) {
    // "./private/" + user + "/CONFIG/opt_strategy/" + name + ".dat": 35 bytes around the parts.
    const CString name(std::wstring(259 - 35 - 1, L'n'));
    // The name has 223 letters; with one for the user and 35 fixed bytes that makes 259, the
    // longest path that fits.
    EXPECT_EQ(std::string(P::GetOptStrategyInfoFileName(L"a", name)).size(), 259u);
    // One more letter in the user name makes 260, and the whole path is dropped, since a cut one
    // would name a different file.
    EXPECT_STREQ(P::GetOptStrategyInfoFileName(L"ab", name), "");
    // Counted in characters this would fit, 200 + 1 + 35 = 236, but in GBK the name alone takes
    // 400 bytes.
    EXPECT_STREQ(P::GetOptStrategyInfoFileName(L"a", CString(std::wstring(200, L'中'))), "")
        << "two GBK bytes a character";
}

namespace {

// The getters return paths relative to the current folder, so these tests work on files below the
// fixture's folder.
class PathFactoryFiles : public share_test::CurrentFolderTest {
protected:
    // m_folder is UTF-8 and is widened here for comparison with the factory's wide paths.
    CString Cwd() const { return CString(codepage::Utf8ToWide(m_folder)); }
    // Takes the path by value and edits that copy. Absolute paths come back with backslashes, so
    // the expected base needs them too.
    static std::wstring Backslashed(std::wstring path) {
        for (auto& c : path)
            if (c == L'/') c = L'\\';
        return path;
    }
};

}  // namespace

TEST_F(PathFactoryFiles, AbsolutePathOfMissingAndExistingEntries) {
    // A path has to start with "./" written with a forward slash; the bare, backslashed and empty
    // forms give an empty result.
    EXPECT_EQ(P::ComPathToAbsPath(L"CONFIG/a.xml"), L"");
    EXPECT_EQ(P::ComPathToAbsPath(L".\\CONFIG\\a.xml"), L"");
    EXPECT_EQ(P::ComPathToAbsPath(L""), L"");
    const std::wstring base = Backslashed(Cwd().str());
    // The entry need not exist: with nothing found, the absolute path is built from the name as
    // given.
    EXPECT_EQ(P::ComPathToAbsPath(L"./CONFIG/missing\u4E2F.xml").str(), base + L"\\CONFIG\\missing\u4E2F.xml");

    // From here on an entry exists, so the result takes its name from the disk instead of from the
    // argument.
    WriteFile("CONFIG/Found.xml", "x");
    EXPECT_EQ(P::ComPathToAbsPath(L"./CONFIG/F*.xml").str(), base + L"\\CONFIG\\Found.xml") << "a wildcard finds the entry";
    EXPECT_EQ(P::ComPathToAbsPath(L"./CONFIG/../CONFIG/found.XML").str(), base + L"\\CONFIG\\Found.xml")
        << "the entry's name as on disk, its folder in full form";
}

TEST_F(PathFactoryFiles, ExistingConfigFilePrivateBeforePublic) {
    CString found(L"untouched");
    // An empty file name returns before the output is touched, whereas the failed search below
    // clears it.
    EXPECT_FALSE(P::GetExistConfigFileName(found, L"", L"alice"));
    EXPECT_EQ(found, L"untouched");

    EXPECT_FALSE(P::GetExistConfigFileName(found, L"a.xml", L"alice"));
    EXPECT_EQ(found, L"");

    WriteFile("CONFIG/a.xml", "public");
    ASSERT_TRUE(P::GetExistConfigFileName(found, L"a.xml", L"alice"));
    EXPECT_EQ(found, L"./CONFIG/a.xml");

    // The public copy is still there, so this result shows that the private one takes precedence.
    WriteFile("private/alice/CONFIG/a.xml", "private");
    ASSERT_TRUE(P::GetExistConfigFileName(found, L"a.xml", L"alice"));
    EXPECT_EQ(found, L"./private/alice/CONFIG/a.xml");

    // With no user only the public folder counts, not ./private/CONFIG/.
    WriteFile("private/CONFIG/b.xml", "shared private");
    // The file exists in ./private/CONFIG/, so a search that simply dropped the empty user level
    // would find it.
    EXPECT_FALSE(P::GetExistConfigFileName(found, L"b.xml", L""));
    ASSERT_TRUE(P::GetExistConfigFileName(found, L"a.xml", L""));
    EXPECT_EQ(found, L"./CONFIG/a.xml");

    // Only a name that opens as written counts.
    EXPECT_FALSE(P::GetExistConfigFileName(found, L"A.XML", L"bob"));

    // A user name that would leave ./private/ finds only the public copy.
    WriteFile("private/CONFIG/c.xml", "outside alice's area");
    // Followed literally, "alice/.." would lead to the c.xml just written, so the failure comes
    // from refusing the name, not from a missing file.
    EXPECT_FALSE(P::GetExistConfigFileName(found, L"c.xml", L"alice/.."));
    // This name would resolve to alice's private copy; getting the public path shows that it was
    // not followed.
    ASSERT_TRUE(P::GetExistConfigFileName(found, L"a.xml", L"../private/alice"));
    EXPECT_EQ(found, L"./CONFIG/a.xml");
}

TEST_F(PathFactoryFiles, CopiesMatchingEntriesOfOneFolder) {
    WriteFile("from/a.xml", "a");
    // The capital extension is matched by "*.xml", so the pattern ignores case, and the copy keeps
    // the name's spelling.
    WriteFile("from/b.XML", "b");
    WriteFile("from/c.txt", "c");
    // The folder's own name matches the pattern, which tests that a match alone does not get a
    // folder copied.
    WriteFile("from/sub.xml/inner.xml", "inner");
    WriteFile("to/a.xml", "old a");
    std::filesystem::create_directories("to");

    // The last argument is fail-if-exists: 1 keeps an existing target, 0 further down replaces it.
    // The source folder works with or without a trailing slash.
    P::FileCopyTo(L"./from/", L"./to", L"*.xml", 1);
    EXPECT_EQ(ReadFile("to/a.xml"), "old a") << "fail-if-exists keeps the target";
    EXPECT_EQ(ReadFile("to/b.XML"), "b");
    EXPECT_FALSE(Exists("to/c.txt"));
    EXPECT_FALSE(Exists("to/sub.xml/inner.xml")) << "sub-folders are not entered";

    P::FileCopyTo(L"./from", L"./to", L"a.xml", 0);
    EXPECT_EQ(ReadFile("to/a.xml"), "a");

    P::FileCopyTo(L"./nowhere", L"./to", L"*", 0);  // silent
    // A missing target folder is not created, so callers must make it beforehand.
    P::FileCopyTo(L"./from", L"./nowhere", L"*", 0);
    EXPECT_FALSE(Exists("nowhere"));
}

TEST_F(PathFactoryFiles, ProfitLossDatabaseIsSeededFromThePublicCopy) {
    // The steps build on one another: no copy at all, a public one, a private folder to receive
    // it, then a private copy with its own content.
    EXPECT_EQ(P::GetProfitLossDbPath(L"alice"), L"") << "neither copy";

    WriteFile("CONFIG/TradeLoacate.mdb", "public db");
    EXPECT_EQ(P::GetProfitLossDbPath(L"alice"), L"") << "no private folder to copy into";

    std::filesystem::create_directories("private/alice/CONFIG");
    // This getter also writes: when the private database is missing it copies the public one
    // first, and it returns the path once the file is there.
    EXPECT_EQ(P::GetProfitLossDbPath(L"alice"), L"./private/alice/CONFIG/TradeLoacate.mdb");
    EXPECT_EQ(ReadFile("private/alice/CONFIG/TradeLoacate.mdb"), "public db");

    // Different content makes an unwanted second copy visible, since it would bring back "public
    // db".
    WriteFile("private/alice/CONFIG/TradeLoacate.mdb", "mine");
    EXPECT_EQ(P::GetProfitLossDbPath(L"alice"), L"./private/alice/CONFIG/TradeLoacate.mdb");
    EXPECT_EQ(ReadFile("private/alice/CONFIG/TradeLoacate.mdb"), "mine") << "an existing copy is kept";

    // A user name that leads out of ./private/ gets no database, and nothing is copied there.
    std::filesystem::create_directories("elsewhere/CONFIG");
    // The folder was created and the public database still exists, so a copy could succeed if the
    // name were followed; the empty result has to come from the name itself.
    EXPECT_EQ(P::GetProfitLossDbPath(L"../elsewhere"), L"");
    EXPECT_FALSE(Exists("elsewhere/CONFIG/TradeLoacate.mdb"));
}
