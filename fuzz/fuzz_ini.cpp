// The INI reader: a file in any encoding (GBK, or UTF-8/UTF-16 by its mark) read for one
// value, the key list of a section and the section list, into a small and a full buffer.
#include <vector>

#include "config/XmlConfig.h"
#include "cstring.h"
#include "fuzz_support.h"
#include "w32profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::wstring section = CString(input.ConsumeRandomLengthString(16).c_str()).GetString();
    const std::wstring key = CString(input.ConsumeRandomLengthString(16).c_str()).GetString();
    const DWORD small = input.ConsumeIntegralInRange<DWORD>(1, 8);
    const std::wstring path = fuzz::WriteFile("fuzz.ini", input.ConsumeRemainingBytesAsString()).wstring();

    std::vector<wchar_t> buffer(1024);
    for (DWORD bufferSize : {small, DWORD(buffer.size())}) {
        GetPrivateProfileStringW(section.c_str(), key.c_str(), L"default ", buffer.data(), bufferSize, path.c_str());
        GetPrivateProfileStringW(section.c_str(), nullptr, nullptr, buffer.data(), bufferSize, path.c_str());
        GetPrivateProfileStringW(nullptr, nullptr, nullptr, buffer.data(), bufferSize, path.c_str());
    }
    CString value;
    GetPrivateProfileStringKorvel(section.c_str(), key.c_str(), L"", value, path.c_str());
    return 0;
}
