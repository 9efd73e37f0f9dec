// LoadLibraryW over dlopen: the Windows module name maps to a shared object, a bare name is
// taken from the program's folder before the loader's own search path, and failures report
// Windows' error codes.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "w32error.h"
#include "w32file.h"
#include "w32module.h"

namespace {

// The test builds libModuleProbe.so twice: beside the programs answering 1, and in a folder
// on LD_LIBRARY_PATH answering 2.
int ProbeValue(HMODULE module) {
    FARPROC proc = GetProcAddress(module, "ProbeValue");
    return proc ? reinterpret_cast<int (*)()>(reinterpret_cast<void (*)()>(proc))() : -1;
}

std::wstring LoaderPathFolder() {
    const char* path = std::getenv("LD_LIBRARY_PATH");
    return path ? w32::WindowsPath(path) : std::wstring();
}

}  // namespace

TEST(ModuleLoading, BareNameComesFromTheProgramFolderFirst) {
    HMODULE module = LoadLibraryW(L"ModuleProbe.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(ProbeValue(module), 1);

    wchar_t file[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(module, file, MAX_PATH), 0u);
    EXPECT_EQ(std::wstring(file), w32::WindowsPath(w32::ProgramFolder()) + L"\\libModuleProbe.so");
    EXPECT_TRUE(FreeLibrary(module));

    const std::wstring loaderFolder = LoaderPathFolder();
    if (loaderFolder.empty()) GTEST_SKIP() << "run through ctest, which puts the other copy on LD_LIBRARY_PATH";
    // What a plain dlopen of the bare name would have found instead.
    void* plain = dlopen("libModuleProbe.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(ProbeValue(plain), 2);
    dlclose(plain);

    // A name with a folder is taken from that folder only.
    HMODULE other = LoadLibraryW((loaderFolder + L"\\ModuleProbe.dll").c_str());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(ProbeValue(other), 2);
    FreeLibrary(other);
}

TEST(ModuleLoading, FailuresSetTheLastError) {
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(L"NoSuchModule.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(LoadLibraryW(L""), nullptr);

    HMODULE module = LoadLibraryW(L"ModuleProbe");
    ASSERT_NE(module, nullptr);
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(module, "NoSuchExport"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_FALSE(FreeLibrary(nullptr));
}

TEST(ModuleLoading, WindowsNamesMapToSharedObjects) {
    struct Case {
        const wchar_t* windowsName;
        const char* file;
    };
    const Case cases[] = {
        {L"Wardel.dll", "libWardel.so"},
        {L"Wardel.DLL", "libWardel.so"},
        {L"Wardel", "libWardel.so"},
        {L"libWardel.so", "libWardel.so"},
        {L"plugins\\Wardel.dll", "plugins/libWardel.so"},
        {L"/opt/app/Wardel.dll", "/opt/app/libWardel.so"},
    };
    for (const Case& c : cases) EXPECT_EQ(w32::ModuleFileName(c.windowsName), c.file);
}

TEST(ModuleLoading, ProgramPathUsesWindowsSeparators) {
    wchar_t file[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, file, MAX_PATH);
    ASSERT_GT(length, 0u);
    const std::wstring path(file, length);
    EXPECT_EQ(path.find(L'/'), std::wstring::npos);
    EXPECT_EQ(path.substr(path.rfind(L'\\') + 1), L"test_platform");

    wchar_t small[4] = {};
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 4), 4u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(small[3], L'\0');
}
