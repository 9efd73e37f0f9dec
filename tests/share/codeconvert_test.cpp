#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "text/CodeConvert.h"

namespace {

const char kGbkZhong[] = "\xD6\xD0";             // 中
const char kUtf8Zhong[] = "\xE4\xB8\xAD";        // 中

}  // namespace

TEST(CodeConvert, RoundTripsBetweenTheThreeEncodings) {
    const std::wstring wide = L"中文 ASCII 混合 €";
    std::string gbk, utf8, back;
    ASSERT_TRUE(UnicodeToGbk32(wide.c_str(), gbk));
    ASSERT_TRUE(UnicodeToUtf8(wide.c_str(), utf8));
    EXPECT_EQ(gbk.substr(0, 2), kGbkZhong);
    EXPECT_EQ(utf8.substr(0, 3), kUtf8Zhong);
    EXPECT_EQ(static_cast<unsigned char>(gbk.back()), 0x80u) << "CP936 holds the euro sign at 0x80";
    ASSERT_TRUE(Gbk32ToUtf8(gbk.c_str(), back));
    EXPECT_EQ(back, utf8);
    ASSERT_TRUE(Utf8ToGbk32(utf8.c_str(), back));
    EXPECT_EQ(back, gbk);
    std::wstring again;
    ASSERT_TRUE(Gbk32ToUnicode(gbk.c_str(), again));
    EXPECT_EQ(again, wide);
}
