// The code-page conversions on arbitrary bytes: GBK, Big5 and UTF-8 to wide text and back,
// the Windows-shaped calls with measured, exact and short buffers, share's helpers on top
// (the thread buffer of _W2A, the new[] forms, XML references, pinyin initials). Wide text
// decoded from UTF-8 must survive a trip through UTF-8 unchanged.
#include <algorithm>
#include <vector>

#include "codepage.h"
#include "cstring.h"
#include "fuzz_support.h"
#include "text/CodeConvert.h"
#include "text/Pinyin.h"

namespace {

void WindowsShaped(UINT codePage, const std::string& bytes, int shortBy)
{
    const int needed = MultiByteToWideChar(codePage, 0, bytes.c_str(), -1, nullptr, 0);
    if (needed <= 0)
        return;
    std::vector<wchar_t> wide(static_cast<size_t>(needed));
    MultiByteToWideChar(codePage, 0, bytes.c_str(), -1, wide.data(), needed);
    MultiByteToWideChar(codePage, 0, bytes.c_str(), -1, wide.data(), std::max(1, needed - shortBy));
    const int back = WideCharToMultiByte(codePage, 0, wide.data(), -1, nullptr, 0);
    if (back <= 0)
        return;
    std::vector<char> narrow(static_cast<size_t>(back));
    WideCharToMultiByte(codePage, 0, wide.data(), -1, narrow.data(), back);
    WideCharToMultiByte(codePage, 0, wide.data(), -1, narrow.data(), std::max(1, back - shortBy));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const int shortBy = input.ConsumeIntegralInRange<int>(1, 4);
    const std::string bytes = input.ConsumeRemainingBytesAsString();

    for (UINT codePage : {936u, 950u, 65001u}) {
        std::wstring wide;
        codepage::ToWide(codePage, bytes.data(), bytes.size(), wide);
        std::string narrow;
        codepage::FromWide(codePage, wide.data(), wide.size(), narrow);
        WindowsShaped(codePage, bytes, shortBy);
    }
    const std::wstring fromUtf8 = codepage::Utf8ToWide(bytes);
    if (codepage::Utf8ToWide(codepage::WideToUtf8(fromUtf8)) != fromUtf8)
        __builtin_trap();

    std::string out;
    Gbk32ToUtf8(bytes.c_str(), out);
    Utf8ToGbk32(bytes.c_str(), out);
    delete[] UTF8_TO_ANSI(bytes.c_str());
    delete[] ANSI_TO_UTF8(bytes.c_str());
    const CString gbk(bytes.c_str());
    _W2A(gbk, 936);
    _W2A(gbk, 65001);
    UnicodeToChinesA(gbk.GetString(), 1);
    XmlStringToString(gbk);
    ConvertHZToPY(gbk);
    return 0;
}
