// The URL alias table: loaded once per process, retried while the file is missing, last
// entry of a name winning. Each case runs in a fresh process, as the table is process-wide.
#include <gtest/gtest.h>

#include "config/UrlConfig.h"
#include "config_test_folder.h"

namespace {

// Checks when CUrlConfig reads CONFIG/urlconfig.xml and what it keeps. Instance() tries the file
// again for as long as no table has been loaded; the first file that parses settles the table for
// the rest of the process, even if it yields no aliases. The cases therefore write the file in
// stages and ask for the same name after each one.
class UrlConfigTest : public share_test::CurrentFolderTest {};

}  // namespace

TEST_F(UrlConfigTest, RetriesAMissingFileThenKeepsTheFirstTableLoaded) {
    InFreshProcess([] {
        EXPECT_EQ(CUrlConfig::Instance().GetUrl(L"home"), L"");
        WriteFile("CONFIG/urlconfig.xml", "<broken");
        EXPECT_EQ(CUrlConfig::Instance().GetUrl(L"home"), L"") << "unparsable: tried again later";

        // The entries cover the loading rules: the element's own name does not matter (Other works
        // like Item), an entry without Url reads as empty, one without Name does no harm, and the
        // second "home" replaces the first.
        WriteFile("CONFIG/urlconfig.xml",
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                  "<Root><UrlAlias>"
                  "<Item Name=\"home\" Url=\"http://a.example/1\"/>"
                  "<Other Name=\"行情\" Url=\"https://b.example/行情\"/>"
                  "<Item Name=\"noUrl\"/>"
                  "<Item Url=\"http://nameless\"/>"
                  "<Item Name=\"home\" Url=\"http://a.example/2\"/>"
                  "</UrlAlias></Root>");
        const CUrlConfig& table = CUrlConfig::Instance();
        EXPECT_EQ(table.GetUrl(L"home"), L"http://a.example/2") << "the later entry wins";
        EXPECT_EQ(table.GetUrl(L"行情"), L"https://b.example/行情");
        EXPECT_EQ(table.GetUrl(L"noUrl"), L"");
        EXPECT_EQ(table.GetUrl(L"Home"), L"") << "exact names";
        EXPECT_EQ(table.GetUrl(nullptr), L"");

        // The file now holds a different address, so still getting the one ending in 2 proves that
        // the loaded table is used and the disk is not consulted.
        WriteFile("CONFIG/urlconfig.xml", "<Root><UrlAlias><Item Name=\"home\" Url=\"http://changed\"/></UrlAlias></Root>");
        EXPECT_EQ(CUrlConfig::Instance().GetUrl(L"home"), L"http://a.example/2") << "never read again";

        // A copy carries the loaded entries with it.
        const CUrlConfig copy(table);
        EXPECT_EQ(copy.GetUrl(L"home"), L"http://a.example/2");
    });
}

TEST_F(UrlConfigTest, AFileWithoutAliasesLoadsAnEmptyTableForGood) {
    InFreshProcess([] {
        // The file parses, but UrlAlias comes second under Root, so its entry is ignored. That
        // still counts as loaded, unlike the broken file in the test above, and the corrected file
        // that follows comes too late.
        WriteFile("CONFIG/urlconfig.xml", "<Root><Something/><UrlAlias><Item Name=\"a\" Url=\"b\"/></UrlAlias></Root>");
        EXPECT_EQ(CUrlConfig::Instance().GetUrl(L"a"), L"") << "the first child must be UrlAlias";
        WriteFile("CONFIG/urlconfig.xml", "<Root><UrlAlias><Item Name=\"a\" Url=\"b\"/></UrlAlias></Root>");
        EXPECT_EQ(CUrlConfig::Instance().GetUrl(L"a"), L"") << "loaded, so not read again";
    });
}
