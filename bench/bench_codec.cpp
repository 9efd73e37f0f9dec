// Codec throughput from a 1 KB request to a 16 MB answer: AESEncrypt / AESDecrypt and the
// Base64 pair, each beside the bare OpenSSL call doing the same work in the same run.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include "codec/CodeFile.h"

namespace {

// Times sealing and opening of text, and plain Base64, at sizes that grow by fours. Each benchmark
// prepares its input from SampleText before its loop, so only the codec call is timed, and the
// next benchmark does the matching work through OpenSSL's EVP functions. BareAesCbc is the cipher
// half of the two AES baselines. Rates are counted in plain bytes throughout, so encoding and
// decoding figures share one unit.
constexpr const char* kSessionKey = "5d41402abc4b2a76b9719d911017c592";

// JSON-like text without zero bytes (a zero would end the text).
std::string SampleText(size_t n) {
    // The three-byte sequences are UTF-8, written as escapes. One piece is 57 bytes without its
    // terminator, and the last copy is cut so the text has exactly n bytes: 1024 is 17 whole
    // pieces and 55 bytes of another.
    static const char kPiece[] = "{\"accountId\":10086,\"name\":\"\xe6\x9c\x9f\xe8\xb4\xa7\",\"balance\":1234567.89},";
    std::string s;
    s.reserve(n);
    while (s.size() < n) s.append(kPiece, std::min(sizeof(kPiece) - 1, n - s.size()));
    return s;
}

// Gives eight sizes: 1024, 4096, 16384 and so on up to 16777216 bytes.
void SizeRange(benchmark::internal::Benchmark* b) { b->RangeMultiplier(4)->Range(1 << 10, 16 << 20)->Unit(benchmark::kMicrosecond); }

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// The bare cipher: one context, CBC without padding over block-aligned data.
void BareAesCbc(const unsigned char* in, unsigned char* out, size_t n, bool encrypt) {
    // A new context for each call keeps its allocation and key setup inside the measured time.
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    const auto* key = reinterpret_cast<const unsigned char*>(kSessionKey);
    int len = 0;
    // The first 16 characters of the session key serve as the AES-128 key and the next 16 as the
    // IV, so the key text must hold at least 32.
    EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key, key + 16, encrypt ? 1 : 0);
    // Without padding the output is exactly n bytes, which is why callers can size it to the
    // input; n must then be a multiple of 16.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    EVP_CipherUpdate(ctx.get(), out, &len, in, static_cast<int>(n));
    EVP_CipherFinal_ex(ctx.get(), out + len, &len);
}

void BM_AESEncrypt(benchmark::State& state) {
    const std::string plain = SampleText(static_cast<size_t>(state.range(0)));
    // The text is passed without a length, so its end is the terminating zero.
    for (auto _ : state) benchmark::DoNotOptimize(CCodeFile::AESEncrypt(plain.c_str(), kSessionKey));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_AESEncrypt)->Apply(SizeRange);

// Baseline of AESEncrypt: bare CBC plus bare Base64 of the same (block-aligned) bytes.
void BM_BareEvpEncryptAndEncodeBlock(benchmark::State& state) {
    // Rounds up to whole blocks, 1030 to 1040 for instance; the sizes from SizeRange are multiples
    // of 16 already and stay as they are.
    const size_t n = (static_cast<size_t>(state.range(0)) + 15) / 16 * 16;
    const std::string plain = SampleText(n);
    std::vector<unsigned char> cipher(n);
    // Base64 writes four characters for each three bytes or part of them, and EVP_EncodeBlock adds
    // a zero: 1024 bytes need 4 * 342 + 1 = 1369.
    std::vector<unsigned char> text(4 * ((n + 2) / 3) + 1);
    for (auto _ : state) {
        BareAesCbc(reinterpret_cast<const unsigned char*>(plain.data()), cipher.data(), n, true);
        benchmark::DoNotOptimize(EVP_EncodeBlock(text.data(), cipher.data(), static_cast<int>(n)));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_BareEvpEncryptAndEncodeBlock)->Apply(SizeRange);

void BM_AESDecrypt(benchmark::State& state) {
    const std::string cipher = CCodeFile::AESEncrypt(SampleText(static_cast<size_t>(state.range(0))).c_str(), kSessionKey);
    for (auto _ : state) benchmark::DoNotOptimize(CCodeFile::AESDecrypt(cipher.c_str(), kSessionKey));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_AESDecrypt)->Apply(SizeRange);

// Baseline of AESDecrypt: bare Base64 decode plus bare CBC decryption.
void BM_BareEvpDecodeBlockAndDecrypt(benchmark::State& state) {
    const std::string cipher = CCodeFile::AESEncrypt(SampleText(static_cast<size_t>(state.range(0))).c_str(), kSessionKey);
    std::vector<unsigned char> bytes(cipher.size());
    std::vector<unsigned char> plain(cipher.size());
    for (auto _ : state) {
        const int n = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(cipher.data()), static_cast<int>(cipher.size()));
        // EVP_DecodeBlock counts the bytes that '=' stands for, at most two. 1024 cipher bytes
        // become 1368 characters and decode to 1026; rounding down to whole blocks gives 1024
        // again.
        BareAesCbc(bytes.data(), plain.data(), static_cast<size_t>(n) / 16 * 16, false);
        benchmark::DoNotOptimize(plain.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_BareEvpDecodeBlockAndDecrypt)->Apply(SizeRange);

void BM_Base64Encode(benchmark::State& state) {
    const std::string plain = SampleText(static_cast<size_t>(state.range(0)));
    std::vector<char> text(4 * ((plain.size() + 2) / 3) + 1);
    for (auto _ : state) benchmark::DoNotOptimize(CCodeFile::Base64Encode(text.data(), plain.data(), static_cast<int>(plain.size())));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Base64Encode)->Apply(SizeRange);

void BM_BareEvpEncodeBlock(benchmark::State& state) {
    const std::string plain = SampleText(static_cast<size_t>(state.range(0)));
    std::vector<unsigned char> text(4 * ((plain.size() + 2) / 3) + 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(EVP_EncodeBlock(text.data(), reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size())));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_BareEvpEncodeBlock)->Apply(SizeRange);

void BM_Base64Decode(benchmark::State& state) {
    const std::string plain = SampleText(static_cast<size_t>(state.range(0)));
    std::vector<char> text(4 * ((plain.size() + 2) / 3) + 1);
    const int len = CCodeFile::Base64Encode(text.data(), plain.data(), static_cast<int>(plain.size()));
    // As long as the Base64 text, which is more than the decoded bytes need.
    std::vector<char> bytes(text.size());
    for (auto _ : state) benchmark::DoNotOptimize(CCodeFile::Base64Decode(bytes.data(), text.data(), len));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Base64Decode)->Apply(SizeRange);

void BM_BareEvpDecodeBlock(benchmark::State& state) {
    const std::string plain = SampleText(static_cast<size_t>(state.range(0)));
    std::vector<unsigned char> text(4 * ((plain.size() + 2) / 3) + 1);
    // The returned length leaves out the terminating zero, so it is a multiple of four, as
    // EVP_DecodeBlock requires.
    const int len = EVP_EncodeBlock(text.data(), reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
    std::vector<unsigned char> bytes(text.size());
    for (auto _ : state) benchmark::DoNotOptimize(EVP_DecodeBlock(bytes.data(), text.data(), len));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_BareEvpDecodeBlock)->Apply(SizeRange);

}  // namespace

BENCHMARK_MAIN();
