// Text conversions on 10 MB of mixed Chinese and ASCII text (the shape of a large statement
// or answer): GBK <-> UTF-8 <-> wide through share's functions, each beside bare iconv doing
// the same conversion of the same bytes in the same run. iconv stops at the first bad
// character while share's converters replace it; iconv also writes into one buffer reused
// across iterations, while share returns a fresh string each call (its page faults are part
// of what a caller pays).
#include <iconv.h>

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "codepage.h"
#include "text/CodeConvert.h"

namespace {

constexpr size_t kTextChars = 10u << 20;  // wide characters; about 10 MB in each encoding

// Statement-like lines: Chinese names and exchange names between ASCII numbers and codes.
const std::wstring& MixedText() {
    static const std::wstring text = [] {
        const std::wstring line = L"8001,张三,上期所,cu2405,买,70120.50,12,开仓,T100001,结算单 2024/03/31\n";
        std::wstring s;
        s.reserve(kTextChars + line.size());
        while (s.size() < kTextChars) s += line;
        return s;
    }();
    return text;
}
const std::string& MixedGbk() {
    static const std::string text = codepage::WideToGbk(MixedText());
    return text;
}
const std::string& MixedUtf8() {
    static const std::string text = codepage::WideToUtf8(MixedText());
    return text;
}

// Bare iconv of a whole buffer into a buffer sized for the worst case.
class IconvPath {
public:
    IconvPath(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~IconvPath() { iconv_close(m_cd); }
    IconvPath(const IconvPath&) = delete;
    IconvPath& operator=(const IconvPath&) = delete;

    size_t Convert(const void* in, size_t inBytes, std::vector<char>& out) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(static_cast<const char*>(in));
        char* dst = out.data();
        size_t srcLeft = inBytes, dstLeft = out.size();
        iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
        return out.size() - dstLeft;
    }

private:
    iconv_t m_cd;
};

void CountBytes(benchmark::State& state, size_t inputBytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(inputBytes));
}

// ---- share ------------------------------------------------------------------------

void BM_Gbk32ToUtf8(benchmark::State& state) {
    std::string out;
    for (auto _ : state) benchmark::DoNotOptimize(Gbk32ToUtf8(MixedGbk().c_str(), out));
    CountBytes(state, MixedGbk().size());
}
void BM_Utf8ToGbk32(benchmark::State& state) {
    std::string out;
    for (auto _ : state) benchmark::DoNotOptimize(Utf8ToGbk32(MixedUtf8().c_str(), out));
    CountBytes(state, MixedUtf8().size());
}
void BM_Gbk32ToUnicode(benchmark::State& state) {
    std::wstring out;
    for (auto _ : state) benchmark::DoNotOptimize(Gbk32ToUnicode(MixedGbk().c_str(), out));
    CountBytes(state, MixedGbk().size());
}
void BM_UnicodeToGbk32(benchmark::State& state) {
    std::string out;
    for (auto _ : state) benchmark::DoNotOptimize(UnicodeToGbk32(MixedText().c_str(), out));
    CountBytes(state, MixedText().size() * sizeof(wchar_t));
}
void BM_Utf8ToUnicode(benchmark::State& state) {
    std::wstring out;
    for (auto _ : state) benchmark::DoNotOptimize(Utf8ToUnicode(MixedUtf8().c_str(), out));
    CountBytes(state, MixedUtf8().size());
}
void BM_UnicodeToUtf8(benchmark::State& state) {
    std::string out;
    for (auto _ : state) benchmark::DoNotOptimize(UnicodeToUtf8(MixedText().c_str(), out));
    CountBytes(state, MixedText().size() * sizeof(wchar_t));
}

// ---- bare iconv -------------------------------------------------------------------

void BareIconv(benchmark::State& state, const char* to, const char* from, const void* in, size_t inBytes) {
    IconvPath path(to, from);
    std::vector<char> out(inBytes * 4 + 16);
    for (auto _ : state) benchmark::DoNotOptimize(path.Convert(in, inBytes, out));
    CountBytes(state, inBytes);
}

void BM_BareIconv_GbkToUtf8(benchmark::State& state) {
    BareIconv(state, "UTF-8", "GBK", MixedGbk().data(), MixedGbk().size());
}
void BM_BareIconv_Utf8ToGbk(benchmark::State& state) {
    BareIconv(state, "GBK", "UTF-8", MixedUtf8().data(), MixedUtf8().size());
}
void BM_BareIconv_GbkToWide(benchmark::State& state) {
    BareIconv(state, "WCHAR_T", "GBK", MixedGbk().data(), MixedGbk().size());
}
void BM_BareIconv_WideToGbk(benchmark::State& state) {
    BareIconv(state, "GBK", "WCHAR_T", MixedText().data(), MixedText().size() * sizeof(wchar_t));
}
void BM_BareIconv_Utf8ToWide(benchmark::State& state) {
    BareIconv(state, "WCHAR_T", "UTF-8", MixedUtf8().data(), MixedUtf8().size());
}
void BM_BareIconv_WideToUtf8(benchmark::State& state) {
    BareIconv(state, "UTF-8", "WCHAR_T", MixedText().data(), MixedText().size() * sizeof(wchar_t));
}

}  // namespace

// Each share conversion directly followed by its iconv baseline.
BENCHMARK(BM_Gbk32ToUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareIconv_GbkToUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf8ToGbk32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareIconv_Utf8ToGbk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gbk32ToUnicode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareIconv_GbkToWide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnicodeToGbk32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareIconv_WideToGbk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf8ToUnicode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareIconv_Utf8ToWide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnicodeToUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareIconv_WideToUtf8)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
