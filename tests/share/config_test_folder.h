#pragma once
// A fresh temporary folder made the current directory for one test, for the code that works
// on "./"-relative locations; the former directory comes back and the folder goes away after.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace share_test {

class CurrentFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = std::filesystem::current_path();
        char pattern[] = "/tmp/desklor-config-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        std::filesystem::current_path(m_folder);
    }
    void TearDown() override {
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_folder);
    }

    // Relative names are UTF-8, under the current (temporary) folder; folders are created.
    static void WriteFile(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path(name);
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadFile(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static bool Exists(const std::string& name) { return std::filesystem::exists(name); }

    // Runs `body` in a fresh process (the test program run again for this test alone), for
    // the process-wide singletons whose first use a test must see. The child gets its own
    // folder from SetUp; the test fails when an expectation in `body` fails there.
    template <typename Body>
    void InFreshProcess(Body body) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(
            {
                body();
                const int code = ::testing::Test::HasFailure() ? 1 : 0;
                TearDown();
                std::exit(code);
            },
            ::testing::ExitedWithCode(0), "");
    }

    std::filesystem::path m_previous;
    std::string m_folder;
};

}  // namespace share_test
