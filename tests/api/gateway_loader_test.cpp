// Loading the gateway module: the real module, a module without the factory, a missing file
// and a refused interface version.
#include <cwchar>

#include <gtest/gtest.h>

#include "ApiTestSupport.h"
#include "api/GatewayLoader.h"

namespace {

using Loader = CTempldateHelperCheck<auth::iWardel>;

std::wstring Formatted(const wchar_t* format, const wchar_t* library, const char* factory, long code = 0)
{
    wchar_t text[256];
    std::swprintf(text, 256, format, library, factory, code);
    return text;
}

TEST(GatewayLoader, LoadsTheRealModuleAndReloads)
{
    CWardelHelper helper;
    EXPECT_STREQ(helper.Message(), L"");
    ASSERT_TRUE(helper.Load()) << std::wstring(helper.Message()).size();
    EXPECT_NE(helper.Interface(), nullptr);
    EXPECT_NE(helper.Module(), nullptr);
    ASSERT_TRUE(helper.Load());  // a second load starts from nothing
    EXPECT_NE(helper.Interface(), nullptr);
    EXPECT_TRUE(helper.Unload());
    EXPECT_EQ(helper.Interface(), nullptr);
    EXPECT_EQ(helper.Module(), nullptr);
}

TEST(GatewayLoader, FailuresNameWhatFailed)
{
    Loader missing("GetWardelObj", L"NoSuchGateway.dll", auth::WARDEL_INTERFACE_VERSION);
    EXPECT_FALSE(missing.Load());
    EXPECT_EQ(std::wstring(missing.Message()),
              L"NoSuchGateway.dll 加载失败, 错误代码:" + std::to_wstring(ERROR_MOD_NOT_FOUND) + L"!");
    EXPECT_EQ(missing.Module(), nullptr);

    // The utility library lies beside the program but has no gateway factory.
    Loader noFactory("GetWardelObj", L"share.dll", auth::WARDEL_INTERFACE_VERSION);
    EXPECT_FALSE(noFactory.Load());
    EXPECT_EQ(std::wstring(noFactory.Message()),
              Formatted(L"%ls 组件创建函数 %s 不存在, 错误代码:%ld!", L"share.dll", "GetWardelObj", ERROR_PROC_NOT_FOUND));
    EXPECT_NE(noFactory.Module(), nullptr);  // stays loaded until unloaded
    EXPECT_EQ(noFactory.Interface(), nullptr);

    Loader refused("GetWardelObj", L"Wardel.dll", auth::WARDEL_INTERFACE_VERSION - 1);
    EXPECT_FALSE(refused.Load());
    EXPECT_EQ(std::wstring(refused.Message()),
              Formatted(L"%ls 组件创建函数 %s 创建组件失败!", L"Wardel.dll", "GetWardelObj"));
}

}  // namespace
