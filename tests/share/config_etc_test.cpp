// The two-layer etcConfig store: private over public, defaults, writes that keep only the
// values differing from the public file, removals, and the once-only user name.
#include <gtest/gtest.h>

#include <string>

#include "config/EtcXmlConfig.h"
#include "config_test_folder.h"

namespace {

// The EtcConfigTest cases start in an empty temporary folder with a small public file and alice's
// empty private folder, load both layers, then read and write through the process-wide
// CEtcXmlConfig singleton. What a call returns is checked against later reads and against the raw
// bytes of the private file, so memory and disk are both covered. The singleton outlives a test,
// so the fixture loads it again before each case, and tests that replace a file by hand call
// Initialize before they read. Behaviour at first use is tested in a fresh process, where no user
// has been named yet.
constexpr char kPrivateFile[] = "private/alice/CONFIG/etcConfig.xml";

class EtcConfigTest : public share_test::CurrentFolderTest {
protected:
    // The base SetUp must come first: it makes the temporary folder current, and the relative
    // paths below would otherwise land in the directory the tests were started from.
    void SetUp() override {
        CurrentFolderTest::SetUp();
        // Only the folder is made, not the file, so the private layer starts empty. The folder has
        // to exist because a write does not create it: without it WriteEtcConfig returns 0.
        std::filesystem::create_directories("private/alice/CONFIG");
        WriteFile("CONFIG/etcConfig.xml",
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                  "<XMLDATA><EtcConfigDefault><theme v=\"dark\"/></EtcConfigDefault>"
                  "<Trade><lots v=\"1\"/><confirm v=\"yes\"/></Trade></XMLDATA>");
        // The first call in the process names the user for good; every test here uses alice.
        Config().SetUserName(L"alice");
        // Loads the files just written, dropping what an earlier test in the same process left in
        // the singleton. It must follow WriteFile, or the reads would not see this test's public
        // values.
        ASSERT_EQ(Config().Initialize(), 1u);
    }
    static CEtcXmlConfig& Config() { return CEtcXmlConfig::Instance(); }
    // Folds the result code and the output value into one string. A successful read gives the
    // plain value; a failed one gives it wrapped in "<0:...>". As the output is preset,
    // "<0:<unchanged>>" proves both that the read failed and that it left the caller's string
    // alone.
    static std::string Read(const char* section, const char* key, const char* fallback = nullptr) {
        std::string value = "<unchanged>";
        return Config().ReadEtcConfig(section, key, fallback, value) ? value : "<0:" + value + ">";
    }
    // Searches the raw bytes, so expected text must match the printer's spacing, as in `<lots
    // v="3" />`. A missing file reads as empty text, so a false result does not prove that the
    // file exists.
    static bool PrivateHas(const std::string& text) { return ReadFile(kPrivateFile).find(text) != std::string::npos; }
};

}  // namespace

TEST_F(EtcConfigTest, ReadsPrivateThenPublicThenTheDefault) {
    EXPECT_EQ(Read("", "theme"), "dark") << "an empty section is EtcConfigDefault";
    EXPECT_EQ(Read(nullptr, "theme"), "dark");
    EXPECT_EQ(Read("Trade", "lots"), "1");
    // The fallback decides how a missing key ends: "7" is returned as the value, an empty string
    // also counts as a default and succeeds with "", and only a null fallback makes the read fail.
    EXPECT_EQ(Read("Trade", "missing", "7"), "7");
    EXPECT_EQ(Read("Trade", "missing", ""), "");
    EXPECT_EQ(Read("Trade", "missing"), "<0:<unchanged>>");
    EXPECT_EQ(Read("Trade", ""), "<0:<unchanged>>");
    EXPECT_EQ(Read("trade", "lots"), "<0:<unchanged>>") << "names compare exactly";

    // The private file holds lots but not confirm. Reading 5 for the one and the public "yes" for
    // the other shows that the layers are merged key by key, not file by file.
    WriteFile(kPrivateFile, "<Any><Trade><lots v=\"5\"/></Trade></Any>");
    ASSERT_EQ(Config().Initialize(), 1u);
    EXPECT_EQ(Read("Trade", "lots"), "5") << "the private file wins, whatever its root's name";
    EXPECT_EQ(Read("Trade", "confirm"), "yes");
}

TEST_F(EtcConfigTest, PrivateFileKeepsOnlyValuesThatDifferFromPublic) {
    // The public value is 1, so 3 differs and has to be stored.
    ASSERT_EQ(Config().WriteEtcConfig("Trade", "lots", "3"), 1u);
    EXPECT_EQ(Read("Trade", "lots"), "3");
    EXPECT_TRUE(PrivateHas("<XMLDATA version=\"1.0.0.1\" app=\"korvel\" data=\"EtcConfig\" readonly=\"0\">"));
    EXPECT_TRUE(PrivateHas("<lots v=\"3\" />"));

    ASSERT_EQ(Config().WriteEtcConfig("Trade", "lots", "1"), 1u) << "back to the public value";
    EXPECT_EQ(Read("Trade", "lots"), "1");
    EXPECT_FALSE(PrivateHas("Trade")) << "the key and its emptied section leave the private file";

    // Differs from the write above in its starting point: no private entry is left to remove, so
    // this checks that an equal value is skipped rather than added.
    ASSERT_EQ(Config().WriteEtcConfig("Trade", "lots", "1"), 1u);
    EXPECT_FALSE(PrivateHas("Trade")) << "a value equal to the public one is never stored";
}

TEST_F(EtcConfigTest, RemovesKeysAndSections) {
    ASSERT_EQ(Config().WriteEtcConfig("View", "a", "1"), 1u);
    ASSERT_EQ(Config().WriteEtcConfig("View", "b", "2"), 1u);
    ASSERT_EQ(Config().WriteEtcConfig("Other", "c", "3"), 1u);

    // An empty value means removal, not an empty string to store. View still holds b, so the
    // section stays until the next removal, which passes null to the same effect.
    ASSERT_EQ(Config().WriteEtcConfig("View", "a", ""), 1u);
    EXPECT_EQ(Read("View", "a"), "<0:<unchanged>>");
    EXPECT_EQ(Read("View", "b"), "2");
    ASSERT_EQ(Config().WriteEtcConfig("View", "b", nullptr), 1u);
    EXPECT_FALSE(PrivateHas("View")) << "the last key takes its section along";

    // With an empty key the value is ignored: "x" is stored nowhere and the whole section goes.
    ASSERT_EQ(Config().WriteEtcConfig("Other", "", "x"), 1u) << "an empty key removes the section";
    EXPECT_FALSE(PrivateHas("Other"));
    // Removing a section or key that is not there counts as success, so callers need not check for
    // it first.
    EXPECT_EQ(Config().WriteEtcConfig("Nowhere", nullptr, nullptr), 1u);
    EXPECT_EQ(Config().WriteEtcConfig("Nowhere", "k", nullptr), 1u);

    // The narrow form maps an empty section to EtcConfigDefault when writing as well as when
    // reading. The wide form refuses the same write.
    ASSERT_EQ(Config().WriteEtcConfig("", "fallback", "1"), 1u);
    EXPECT_TRUE(PrivateHas("<EtcConfigDefault>"));
}

TEST_F(EtcConfigTest, WideFormsConvertUtf8AndRefuseEmptyNames) {
    ASSERT_EQ(Config().WriteEtcConfig(L"界面", L"字体", L"微软雅黑"), 1u);
    CString value;
    ASSERT_EQ(Config().ReadEtcConfig(L"界面", L"字体", nullptr, value), 1u);
    EXPECT_EQ(value, L"微软雅黑");
    // The section name is three bytes per character in UTF-8: E7 95 8C, then E9 9D A2. Finding
    // them in the file shows that names are converted as well as values.
    EXPECT_TRUE(PrivateHas("\xE7\x95\x8C\xE9\x9D\xA2")) << "界面 stored as UTF-8";

    ASSERT_EQ(Config().ReadEtcConfig(L"", L"theme", L"light", value), 1u);
    EXPECT_EQ(value, L"dark") << "the wide read falls back to the default section";
    // A known value goes in first, so that the failed read can be seen to leave the output
    // untouched.
    value = L"kept";
    EXPECT_EQ(Config().ReadEtcConfig(L"界面", L"missing", nullptr, value), 0u);
    EXPECT_EQ(value, L"kept");

    const std::string before = ReadFile(kPrivateFile);
    // Wide writes are stricter than narrow ones. An empty section does not fall back to the
    // default one, and an empty key, which in the narrow form would remove the whole section, is
    // refused. Comparing the file's bytes shows that nothing was saved.
    EXPECT_EQ(Config().WriteEtcConfig(L"", L"theme", L"x"), 0u);
    EXPECT_EQ(Config().WriteEtcConfig(L"界面", L"", L"x"), 0u);
    EXPECT_EQ(Config().WriteEtcConfig(nullptr, L"theme", L"x"), 0u);
    EXPECT_EQ(ReadFile(kPrivateFile), before);

    ASSERT_EQ(Config().WriteEtcConfig(L"界面", L"字体", L""), 1u) << "an empty wide value removes the key";
    EXPECT_FALSE(PrivateHas("\xE7\x95\x8C\xE9\x9D\xA2"));
}

TEST_F(EtcConfigTest, RefusesNamesThatWouldBreakTheFileAndReportsFailedSaves) {
    // The value holds each character that needs escaping inside a quoted attribute, so reading it
    // back after the reload below tests escaping in both directions.
    ASSERT_EQ(Config().WriteEtcConfig("Good", "k", "<&\"value\">"), 1u);
    const std::string before = ReadFile(kPrivateFile);
    // Section and key become XML element names, so a space, a leading digit or a "<" would give a
    // file that does not parse. Values have no such limit, as they are escaped.
    EXPECT_EQ(Config().WriteEtcConfig("two words", "k", "v"), 0u);
    EXPECT_EQ(Config().WriteEtcConfig("Good", "1st", "v"), 0u);
    EXPECT_EQ(Config().WriteEtcConfig("Good", "a<b", "v"), 0u);
    for (const char* skipped : {"\xEF\xBB\xBFk", "\xEF\xBF\xBEk", "\xEF\xBF\xBFk"})  // U+FEFF, U+FFFE, U+FFFF first
        EXPECT_EQ(Config().WriteEtcConfig("Good", skipped, "v"), 0u) << "read back without its first character";
    EXPECT_EQ(ReadFile(kPrivateFile), before);
    // Reloads from disk, so the next read checks the saved file and not the copy in memory.
    ASSERT_EQ(Config().Initialize(), 1u);
    EXPECT_EQ(Read("Good", "k"), "<&\"value\">") << "the file still reads back whole";

    std::filesystem::remove_all("private");
    EXPECT_EQ(Config().WriteEtcConfig("Good", "k", "new"), 0u) << "no private folder: the value was not saved";
}

TEST_F(EtcConfigTest, ASaveThatWouldNotReadBackLeavesTheFormerFile) {
    // An unquoted value holding broken UTF-8 characters loads leniently; written back quoted, the
    // lead byte at its end would swallow the closing quote and the file would no longer load.
    const std::string stored = "<XMLDATA><Login><Server v=\xde\x1bGu\x19JH\xe4 /></Login></XMLDATA>";
    WriteFile(kPrivateFile, stored);
    ASSERT_EQ(Config().Initialize(), 1u);
    // The key being written is harmless, but a save covers the whole document, so the Server value
    // that cannot be written back makes it fail.
    EXPECT_EQ(Config().WriteEtcConfig("Trade", "lots", "3"), 0u) << "reported as not saved";
    EXPECT_EQ(ReadFile(kPrivateFile), stored) << "the former file stays as it was";
    ASSERT_EQ(Config().Initialize(), 1u);
    // A file that does not parse is renamed to ".damaged" on loading; the absence of that name
    // shows that this one was accepted.
    EXPECT_FALSE(std::filesystem::exists(std::string(kPrivateFile) + ".damaged")) << "and still loads";
}

TEST_F(EtcConfigTest, NarrowGbkTextIsStoredAsUtf8AndTheFileStaysReadable) {
    // 甬 in GBK: its lead byte announces a four-byte UTF-8 character, which would swallow the
    // value's closing quote when the file is read back.
    const char yongGbk[] = "\xF0\xAE";
    const char yongUtf8[] = "\xE7\x94\xAC";
    const char sectionGbk[] = "\xBD\xE7\xC3\xE6";  // 界面
    ASSERT_EQ(Config().WriteEtcConfig("Trade", "city", yongGbk), 1u);
    ASSERT_EQ(Config().WriteEtcConfig(sectionGbk, "font", yongGbk), 1u);
    // Written after the GBK values on purpose: had one of them swallowed its closing quote, this
    // key would be lost on reload.
    ASSERT_EQ(Config().WriteEtcConfig("Trade", "after", "x"), 1u);
    ASSERT_EQ(Config().Initialize(), 1u);
    EXPECT_EQ(Read("Trade", "city"), yongUtf8);
    EXPECT_EQ(Read("Trade", "after"), "x") << "later keys survive the reload";
    // The section name is converted on reading just as on writing, so the GBK bytes and the wide
    // name below reach the same entry.
    EXPECT_EQ(Read(sectionGbk, "font"), yongUtf8) << "a GBK name finds what it wrote";
    CString wide;
    ASSERT_EQ(Config().ReadEtcConfig(L"界面", L"font", nullptr, wide), 1u);
    EXPECT_EQ(wide, L"甬");

    ASSERT_EQ(Config().WriteEtcConfig("Trade", "city", yongUtf8), 1u) << "UTF-8 is stored as it is";
    EXPECT_TRUE(PrivateHas(std::string("<city v=\"") + yongUtf8 + "\" />"));
}

TEST_F(EtcConfigTest, ADamagedPrivateFileIsSetAsideAndActsAsEmpty) {
    // The text breaks off inside an attribute, after two complete keys. A parser could have kept
    // those, so reading the public 1 instead of 5 shows that the file is dropped as a whole.
    const std::string damaged = "<XMLDATA><Trade><lots v=\"5\"/><more v=\"6\"/></Trade><Broken a=";
    WriteFile(kPrivateFile, damaged);
    ASSERT_EQ(Config().Initialize(), 1u);
    EXPECT_EQ(Read("Trade", "lots"), "1") << "nothing of the damaged file is used";
    EXPECT_EQ(Read("Trade", "more"), "<0:<unchanged>>");
    EXPECT_EQ(ReadFile(std::string(kPrivateFile) + ".damaged"), damaged) << "kept aside whole";

    ASSERT_EQ(Config().WriteEtcConfig("Trade", "lots", "3"), 1u);
    ASSERT_EQ(Config().Initialize(), 1u);
    EXPECT_EQ(Read("Trade", "lots"), "3") << "what a write reports saved reads back";

    // The ".damaged" name is already taken, so the second bad file gets the next free one,
    // ".damaged1".
    WriteFile(kPrivateFile, "not xml");
    ASSERT_EQ(Config().Initialize(), 1u);
    EXPECT_EQ(ReadFile(std::string(kPrivateFile) + ".damaged"), damaged) << "an earlier copy is not replaced";
    EXPECT_EQ(ReadFile(std::string(kPrivateFile) + ".damaged1"), "not xml");

    // The private file has just been set aside, so neither layer can supply lots: the 9 in the
    // broken public file is not used.
    WriteFile("CONFIG/etcConfig.xml", "<XMLDATA><Trade><lots v=\"9\"/></Trade><Broken");
    ASSERT_EQ(Config().Initialize(), 1u);
    EXPECT_EQ(Read("Trade", "lots"), "<0:<unchanged>>") << "a damaged public file acts as empty";
    EXPECT_TRUE(Exists("CONFIG/etcConfig.xml")) << "the installation's file is left where it is";
}

TEST_F(EtcConfigTest, SecondUserNameChangesNothing) {
    // Returns alice's result, so a 1 here does not mean that bob was accepted.
    EXPECT_EQ(Config().SetUserName(L"bob"), 1u) << "answers for the first name";
    ASSERT_EQ(Config().WriteEtcConfig("S", "k", "v"), 1u);
    EXPECT_TRUE(PrivateHas("<k v=\"v\" />")) << "still alice's file";
    EXPECT_FALSE(Exists("private/bob"));
}

namespace {
// Has no SetUp of its own because EtcConfigTest's would name alice and load the store, in the
// child process too, before the body ran.
class EtcConfigFirstUse : public share_test::CurrentFolderTest {};
}  // namespace

TEST_F(EtcConfigFirstUse, NothingWorksBeforeInitialisationAndAnEmptyFirstNameSticks) {
    InFreshProcess([this] {
        CEtcXmlConfig& config = CEtcXmlConfig::Instance();
        std::string value;
        CString wide;
        // Before initialisation even a supplied default is not handed out; the read simply fails.
        EXPECT_EQ(config.ReadEtcConfig("S", "k", "default", value), 0u);
        EXPECT_EQ(config.ReadEtcConfig(L"S", L"k", L"default", wide), 0u);
        EXPECT_EQ(config.WriteEtcConfig("S", "k", "v"), 0u);
        EXPECT_EQ(config.WriteEtcConfig(L"S", L"k", L"v"), 0u);

        // With an empty user name the path has no user part. The folder is made beforehand because
        // the later write needs it.
        std::filesystem::create_directories("private/CONFIG");
        EXPECT_EQ(config.SetUserName(L""), 0u) << "an empty name, yet the store is initialised";
        EXPECT_EQ(config.SetUserName(L"alice"), 0u) << "the first call decided";
        EXPECT_EQ(config.WriteEtcConfig("S", "k", "v"), 1u);
        EXPECT_TRUE(Exists("private/CONFIG/etcConfig.xml")) << "the shared private folder of an empty user";
        EXPECT_EQ(config.ReadEtcConfig("S", "k", nullptr, value), 1u);
        EXPECT_EQ(value, "v");
    });
}
