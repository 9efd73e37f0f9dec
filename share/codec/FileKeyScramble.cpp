#include "codec/FileKeyScramble.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "codepage.h"
#include "w32file.h"
#include "w32replace.h"

namespace {

// The deployment's file key: eight ASCII digits.
constexpr char kFileKey[] = "58316027";
constexpr size_t kKeyLength = sizeof(kFileKey) - 1;
static_assert(kKeyLength == 8, "the file key is eight digits");

const std::string& CheckText() {
    static const std::string text = codepage::WideToGbk(L"这是检验值，用来判断密码是否正确");
    return text;
}

// Exclusive-or with the key, `position` being the offset of bytes[0] in its run.
void Scramble(char* bytes, size_t count, size_t position) {
    for (size_t i = 0; i < count; ++i) bytes[i] ^= kFileKey[(position + i) % kKeyLength];
}

struct FileCloser {
    void operator()(FILE* file) const { fclose(file); }
};
using InputFile = std::unique_ptr<FILE, FileCloser>;

// Copies the rest of `in` to `out`, scrambled from key position 0; false on a read or write error.
bool ScrambleRest(FILE* in, FILE* out) {
    char chunk[64 * 1024];
    size_t position = 0;
    while (size_t n = fread(chunk, 1, sizeof chunk, in)) {
        Scramble(chunk, n, position);
        position += n;
        if (fwrite(chunk, 1, n, out) != n) return false;
    }
    return !ferror(in);
}

// Writes `header` (may be empty) and the scrambled rest of `in` over the file at `path`.
int ReplaceWithScrambled(const char* path, FILE* in, const std::string& header) {
    // Never in place: `in` is still read from the file while the new content is written.
    w32::ReplacementFile out(codepage::GbkToWide(path), "wb", w32::ReplacementFile::InPlace::Never);
    if (!out.Stream()) return -1;
    if (!header.empty() && fwrite(header.data(), 1, header.size(), out.Stream()) != header.size()) return -1;
    if (!ScrambleRest(in, out.Stream())) return -1;
    return out.Commit() ? 0 : -1;
}

}  // namespace

int Encrypt(const char* path) {
    InputFile in(path ? w32_fopenA(path, "rb") : nullptr);
    if (!in) return -1;
    std::string header = CheckText();
    Scramble(header.data(), header.size(), 0);
    return ReplaceWithScrambled(path, in.get(), header);
}

int Decrypt(const char* path) {
    InputFile in(path ? w32_fopenA(path, "rb") : nullptr);
    if (!in) return -1;
    const std::string& check = CheckText();
    std::string header(check.size(), '\0');
    const size_t n = fread(header.data(), 1, header.size(), in.get());
    if (ferror(in.get())) return -1;
    Scramble(header.data(), n, 0);
    if (n != check.size() || header != check) return 1;
    return ReplaceWithScrambled(path, in.get(), std::string());
}
