// The window tests run in a comma-decimal locale where one is installed: the application must
// still write numbers with a point.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "cstring.h"
#include "uitestkit.h"

namespace {

class CommaLocaleEnvironment : public testing::Environment {
public:
    void SetUp() override {
        if (std::setlocale(LC_ALL, "de_DE.UTF-8")) setenv("LC_ALL", "de_DE.UTF-8", 1);
        std::setlocale(LC_ALL, "C");
        ui::test::InitTestApplication();
    }
};

const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new CommaLocaleEnvironment);

TEST(UiEnvironment, NumbersKeepThePointAfterTheApplicationSetsTheLocale) {
    char text[32];
    std::snprintf(text, sizeof text, "%f", 1.5);
    EXPECT_STREQ("1.500000", text);
    CString formatted;
    formatted.Format(L"%.2f", 2.25);
    EXPECT_EQ(CString(L"2.25"), formatted);
    EXPECT_EQ(1.5, std::atof("1.5"));
}

TEST(UiEnvironment, TheCommaLocaleIsReallyInForceForEverythingButNumbers) {
    const char* ctype = std::setlocale(LC_CTYPE, nullptr);
    if (!getenv("LC_ALL") || std::string(getenv("LC_ALL")) != "de_DE.UTF-8") GTEST_SKIP() << "no comma-decimal locale installed";
    EXPECT_STREQ("de_DE.UTF-8", ctype);
    EXPECT_STREQ("C", std::setlocale(LC_NUMERIC, nullptr));
}

}  // namespace

// Font configuration keeps caches for the life of the process that the leak checker cannot
// see being freed, and so does D-Bus, which Qt's X11 platform opens (the tests on a bare X
// server); they are not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
