/*
 * Turns bytes into text that can be stored or sent, and back: Base64 under several calling
 * conventions, AES and RSA with Base64 output, and URL escaping, besides file scrambling, CRC-32
 * and MD5. The file-local helpers work on pointers and byte counts; the public functions first
 * settle null input, length conventions and buffer sizes. AES encryption runs padding, cipher and
 * Base64 encoder in that order, and decryption goes the other way inside one string. The lookup
 * tables are computed at compile time and shared by the functions.
 */
#include "codec/CodeFile.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <tinyxml.h>

#include "codec/BuiltInPublicKey.h"
#include "codepage.h"

namespace {

// ---------------------------------------------------------------------------------------
// Base64

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Result of base64_encode and base64_decode when the target is missing or too small. If the caller
// passed a length pointer, the size needed has been stored there.
constexpr long kBufferTooSmall = -16;
// Lies outside the 6-bit range, so "=" can be told from data, yet its low 6 bits are 0 and add
// nothing to a group.
constexpr unsigned char kPadValue = 64;
// The low 6 bits are 63, so a foreign character decodes as "/" would.
constexpr unsigned char kNotInAlphabet = 127;

struct Base64DecodeTable {
    unsigned char value[256] = {};
    constexpr Base64DecodeTable() {
        // The whole table is filled first; the alphabet and "=" then overwrite their own entries.
        for (unsigned char& v : value) v = kNotInAlphabet;
        for (int i = 0; i < 64; ++i) value[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<unsigned char>(i);
        value[static_cast<unsigned char>('=')] = kPadValue;
    }
};
constexpr Base64DecodeTable kDecodeTable;

// Characters outside the alphabet are not rejected: their table value's low 6 bits are used.
unsigned Sextet(char c) { return kDecodeTable.value[static_cast<unsigned char>(c)] & 0x3Fu; }

// Rounds up to whole groups: 1 to 3 bytes give 4 characters, 4 bytes give 8. Callers add room for
// a terminator themselves.
size_t EncodedLength(size_t n) { return (n + 2) / 3 * 4; }

// Largest byte count a decode of n characters can give (3 per group of 4, fewer for a tail).
size_t MaxDecodedLength(size_t n) { return n / 4 * 3 + (n % 4 == 0 ? 0 : n % 4 - 1); }

// Both characters of every 12-bit value: a group of 3 bytes takes two lookups, which keeps
// the encoder as fast as OpenSSL's on multi-megabyte answers.
struct Base64PairTable {
    // Indexed by 12 bits, the upper 6 choosing the first character: 65 is 1 and 1, so its pair is
    // "BB".
    char pair[4096][2] = {};
    constexpr Base64PairTable() {
        for (int v = 0; v < 4096; ++v) {
            pair[v][0] = kBase64Alphabet[v >> 6];
            pair[v][1] = kBase64Alphabet[v & 0x3F];
        }
    }
};
constexpr Base64PairTable kPairTable;

// Writes EncodedLength(n) characters, no terminator.
void EncodeBytes(char* out, const unsigned char* in, size_t n) {
    size_t i = 0;
    for (; i + 3 <= n; i += 3, out += 4) {
        // The bytes of "Man" make 0x4D616E; its halves 0x4D6 and 0x16E look up "TW" and "Fu".
        const unsigned v = (unsigned(in[i]) << 16) | (unsigned(in[i + 1]) << 8) | in[i + 2];
        std::memcpy(out, kPairTable.pair[v >> 12], 2);
        std::memcpy(out + 2, kPairTable.pair[v & 0xFFF], 2);
    }
    if (i == n) return;
    const bool two = n - i == 2;
    // The missing bytes count as zero bits. A lone "M" gives 0x4D0000, hence "T" and "Q", and the
    // "=" signs below fill the group to "TQ==".
    const unsigned v = (unsigned(in[i]) << 16) | (two ? unsigned(in[i + 1]) << 8 : 0u);
    *out++ = kBase64Alphabet[v >> 18];
    *out++ = kBase64Alphabet[(v >> 12) & 0x3F];
    *out++ = two ? kBase64Alphabet[(v >> 6) & 0x3F] : '=';
    *out = '=';
}

// A tab is not in this set, so the decoders treat it as data.
bool IsGroupGap(char c) { return c == ' ' || c == '\r' || c == '\n'; }

// The last group may be short (truncated input) or padded: two characters give one byte,
// a third that is not "=" a second, a fourth that is not "=" a third. Missing characters
// count as "=", so a lone character gives nothing. With out null only the count is made.
size_t DecodeTail(const char* g, size_t take, unsigned char* out) {
    if (take < 2) return 0;
    const char c2 = take > 2 ? g[2] : '=';
    const char c3 = take > 3 ? g[3] : '=';
    const unsigned s0 = Sextet(g[0]), s1 = Sextet(g[1]), s2 = Sextet(c2), s3 = Sextet(c3);
    size_t w = 0;
    // Counts even when there is no target, so a measuring run and a writing run take the same path
    // and agree on the length.
    auto put = [&](unsigned v) {
        if (out) out[w] = static_cast<unsigned char>(v);
        ++w;
    };
    // For "TQ==" the values 19 and 16 give 76 + 1 = 77, the byte "M". The cast in put cuts off the
    // bits above 8.
    put((s0 << 2) | (s1 >> 4));
    // The characters are tested rather than their sextets, because "=" and "A" both yield 0.
    if (g[1] != '=' && c2 != '=') put((s1 << 4) | (s2 >> 2));
    if (c2 != '=' && c3 != '=') put((s2 << 6) | s3);
    return w;
}

// Decodes groups of 4 characters, the group that reaches the end by DecodeTail. With
// skipGaps, blanks and line breaks are skipped where a group would begin and after the last
// group; inside a group every character is data. Writes at most MaxDecodedLength(n) bytes,
// no terminator; with out null only counts.
size_t DecodeGroups(const char* in, size_t n, bool skipGaps, unsigned char* out) {
    // Trailing gaps are cut before the loop so that the last real group is seen to reach the end
    // and its "=" signs go through DecodeTail.
    size_t end = n;
    if (skipGaps) {
        while (end > 0 && IsGroupGap(in[end - 1])) --end;
    }
    size_t i = 0;
    size_t w = 0;
    while (true) {
        if (skipGaps) {
            while (i < end && IsGroupGap(in[i])) ++i;
        }
        if (i >= end) break;
        const size_t take = std::min<size_t>(4, end - i);
        const char* g = in + i;
        i += take;
        // Padding has an effect in the closing group alone. In an earlier group "=" stands for six
        // zero bits, and the group still gives three bytes.
        if (take < 4 || i >= end) {
            w += DecodeTail(g, take, out ? out + w : nullptr);
            break;
        }
        if (out) {
            const unsigned v = (Sextet(g[0]) << 18) | (Sextet(g[1]) << 12) | (Sextet(g[2]) << 6) | Sextet(g[3]);
            out[w] = static_cast<unsigned char>(v >> 16);
            out[w + 1] = static_cast<unsigned char>(v >> 8);
            out[w + 2] = static_cast<unsigned char>(v);
        }
        w += 3;
    }
    return w;
}

// Resolves the length convention of the text codecs: `measure` says the caller's length means
// "up to the terminator"; any other negative length is refused.
bool ResolveLength(const char* in, int len, bool measure, size_t& n) {
    // The caller decides which length asks for measuring: the CCodeFile functions pass len == 0,
    // the Raw functions len < 0.
    if (measure) {
        n = std::strlen(in);
        return true;
    }
    if (len < 0) return false;
    n = static_cast<size_t>(len);
    return true;
}

int EncodeText(char* out, const char* in, size_t n) {
    // Keeps the encoded length within the int result. The largest n let through, 1610612730, gives
    // 2147483640 characters, which leaves room below INT_MAX for the terminator.
    if (n > static_cast<size_t>(INT_MAX) / 4 * 3 - 3) {
        *out = '\0';
        return 0;
    }
    EncodeBytes(out, reinterpret_cast<const unsigned char*>(in), n);
    const size_t written = EncodedLength(n);
    out[written] = '\0';
    return static_cast<int>(written);
}

int DecodeText(char* out, const char* in, size_t n, bool skipGaps) {
    // The target needs one byte more than the decoded data, for the terminator set next; the
    // returned count leaves it out.
    const size_t written = DecodeGroups(in, n, skipGaps, reinterpret_cast<unsigned char*>(out));
    out[written] = '\0';
    return static_cast<int>(written);
}

// ---------------------------------------------------------------------------------------
// File scrambling

constexpr char kTrailerMarker[] = "Kelmark";
// Leaves out the literal's terminating zero, so the trailer is 7 bytes long.
constexpr size_t kTrailerSize = sizeof(kTrailerMarker) - 1;
constexpr unsigned char kScrambleMask = 0x23;

unsigned char SwapHalves(unsigned char b) { return static_cast<unsigned char>((b << 4) | (b >> 4)); }
// Mask first, then swap: "K" is 0x4B, becomes 0x68 and is stored as 0x86.
unsigned char ScrambleByte(unsigned char b) { return SwapHalves(b ^ kScrambleMask); }
// Undoes the two steps in reverse order: 0x86 swaps to 0x68, and the mask gives 0x4B again.
// Changing the order in one of the two functions breaks the round trip.
unsigned char UnscrambleByte(unsigned char b) { return SwapHalves(b) ^ kScrambleMask; }

class FileHandle {
public:
    FileHandle(const CString& path, int flags) {
        // An empty path is not opened and leaves the descriptor at -1, which IsOpen reports.
        // O_CLOEXEC keeps the descriptor out of programs started by exec.
        if (!path.IsEmpty()) m_fd = ::open(codepage::WideToUtf8(path.str()).c_str(), flags | O_CLOEXEC);
    }
    ~FileHandle() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    // Size of a regular file, -1 for anything else.
    long long Size() const {
        struct stat st {};
        if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
        return st.st_size;
    }

private:
    int m_fd = -1;
};

// Succeeds only with all n bytes. A call may deliver fewer, so the loop goes on from there; an end
// of file before n bytes counts as failure.
bool ReadAt(int fd, unsigned char* buf, size_t n, off_t offset) {
    while (n > 0) {
        const ssize_t got = ::pread(fd, buf, n, offset);
        if (got <= 0) return false;
        buf += got;
        n -= static_cast<size_t>(got);
        offset += got;
    }
    return true;
}

// Takes an explicit offset and leaves the file position alone, which lets EnCodeFile write the
// trailer before the body without seeking.
bool WriteAt(int fd, const unsigned char* buf, size_t n, off_t offset) {
    while (n > 0) {
        const ssize_t put = ::pwrite(fd, buf, n, offset);
        if (put <= 0) return false;
        buf += put;
        n -= static_cast<size_t>(put);
        offset += put;
    }
    return true;
}

// Reads the whole file into `content` and tells whether it ends with the scrambled marker.
// A file shorter than the marker counts as unmarked.
bool ReadScrambleState(const FileHandle& file, std::vector<unsigned char>& content, bool& marked) {
    const long long size = file.Size();
    if (size < 0) return false;
    content.resize(static_cast<size_t>(size));
    if (!ReadAt(file.Fd(), content.data(), content.size(), 0)) return false;
    // This length test also guards the subtraction in the loop, which would wrap around for a file
    // shorter than the trailer. The loop stops at the first byte that differs.
    marked = content.size() >= kTrailerSize;
    for (size_t i = 0; marked && i < kTrailerSize; ++i) {
        marked = UnscrambleByte(content[content.size() - kTrailerSize + i]) == static_cast<unsigned char>(kTrailerMarker[i]);
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// CRC-32, reflected polynomial 0xEDB88320

struct Crc32Table {
    unsigned long value[256] = {};
    constexpr Crc32Table() {
        for (unsigned long i = 0; i < 256; ++i) {
            unsigned long c = i;
            // Runs one byte value through eight shifts ahead of time. For 128, seven shifts leave
            // 1 and the eighth gives the polynomial itself, 0xEDB88320.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320UL ^ (c >> 1) : c >> 1;
            value[i] = c;
        }
    }
};
constexpr Crc32Table kCrcTable;

// `state` is the running register (start 0xFFFFFFFF, complement at the end).
unsigned long Crc32Update(unsigned long state, const unsigned char* p, size_t n) {
    // The low byte of the register, mixed with the data byte, picks the entry. The register is
    // carried from call to call, so data may be fed in pieces.
    for (size_t i = 0; i < n; ++i) state = kCrcTable.value[(state ^ p[i]) & 0xFF] ^ (state >> 8);
    return state;
}

// ---------------------------------------------------------------------------------------
// OpenSSL helpers

struct EvpCipherCtxFree {
    // This deleter and the three after it let unique_ptr release the OpenSSL objects on the early
    // returns of the functions below.
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
struct EvpPkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct EvpPkeyCtxFree {
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
struct BioFree {
    void operator()(BIO* b) const { BIO_free_all(b); }
};

constexpr size_t kAesBlock = 16;

// Key bytes 0-15 and IV bytes 16-31 of the key text, zero where the text is shorter.
struct AesKeyMaterial {
    unsigned char key[kAesBlock] = {};
    unsigned char iv[kAesBlock] = {};

    explicit AesKeyMaterial(const char* text) {
        if (!text) return;
        // Looks at 32 bytes at most; longer text is ignored beyond that. A text of 20 characters
        // fills the key and the first 4 IV bytes. Encryption and decryption both derive the IV
        // here, so it is not sent along with the cipher text.
        const size_t n = strnlen(text, 2 * kAesBlock);
        std::memcpy(key, text, std::min(n, kAesBlock));
        if (n > kAesBlock) std::memcpy(iv, text + kAesBlock, n - kAesBlock);
    }
};

// The most one cipher call takes: its length is an int. A whole number of blocks, so the
// chain runs on across calls exactly as in one.
constexpr size_t kAesSlice = size_t{1} << 30;

// AES-128-CBC over whole blocks without padding, in place, of any size. Same bytes as the
// classic block-level CBC call on block-aligned data.
bool AesCbc(unsigned char* data, size_t n, const char* keyText, bool encrypt) {
    // With padding switched off below, the cipher cannot finish a partial block, so such a length
    // is refused before anything is changed.
    if (n % kAesBlock != 0) return false;
    const AesKeyMaterial material(keyText);
    std::unique_ptr<EVP_CIPHER_CTX, EvpCipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return false;
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, material.key, material.iv, encrypt ? 1 : 0) != 1) return false;
    // With its default padding OpenSSL would write an extra block when encrypting, beyond the n
    // bytes of the buffer, and would hold back and check the last block when decrypting.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    for (size_t done = 0; done < n;) {
        const int part = static_cast<int>(std::min(kAesSlice, n - done));
        int outLen = 0;
        // Whole blocks without padding come out at once, so a different output length means
        // failure. The data may already be partly converted by then.
        if (EVP_CipherUpdate(ctx.get(), data + done, &outLen, data + done, part) != 1 || outLen != part) return false;
        done += static_cast<size_t>(part);
    }
    int finalLen = 0;
    return EVP_CipherFinal_ex(ctx.get(), data + n, &finalLen) == 1 && finalLen == 0;
}

std::string HexLower(const unsigned char* bytes, size_t n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex(2 * n, '\0');
    for (size_t i = 0; i < n; ++i) {
        hex[2 * i] = kDigits[bytes[i] >> 4];
        hex[2 * i + 1] = kDigits[bytes[i] & 0x0F];
    }
    return hex;
}

std::string Md5Hex(const void* data, size_t n) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLen = 0;
    if (EVP_Digest(data, n, digest, &digestLen, EVP_md5(), nullptr) != 1) return {};
    return HexLower(digest, digestLen);
}

void PrintKeyLoadError() {
    char text[512] = {};
    // Takes the oldest queued error for the message; the queue is then cleared so that leftovers
    // are not reported by a later OpenSSL call.
    ERR_error_string_n(ERR_get_error(), text, sizeof(text));
    ERR_clear_error();
    std::printf("load public key failed[%s]\n", text);
}

// ---------------------------------------------------------------------------------------
// URL escaping

bool IsUnreserved(unsigned char c) {
    // The ranges are spelled out so that the result does not depend on the locale; bytes from 0x80
    // up are escaped.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// ---------------------------------------------------------------------------------------

int CCodeFile::Base64Encode(char* out, const char* in, int len) {
    if (!out) return 0;
    size_t n = 0;
    // A length of 0 means zero-terminated input here; a negative length is refused and leaves an
    // empty text in out.
    if (!in || !ResolveLength(in, len, len == 0, n)) {
        *out = '\0';
        return 0;
    }
    return EncodeText(out, in, n);
}

int CCodeFile::Base64Decode(char* out, const char* in, int len) {
    if (!out) return 0;
    size_t n = 0;
    if (!in || !ResolveLength(in, len, len == 0, n)) {
        *out = '\0';
        return 0;
    }
    return DecodeText(out, in, n, true);
}

int Base64EncodeRaw(char* out, const char* in, int len) {
    if (!out) return 0;
    size_t n = 0;
    // Here a negative length asks for measuring, and 0 means no input, which gives an empty text.
    if (!in || !ResolveLength(in, len, len < 0, n)) {
        *out = '\0';
        return 0;
    }
    return EncodeText(out, in, n);
}

int Base64DecodeRaw(char* out, const char* in, int len) {
    size_t n = 0;
    // A refused call, which here includes length 0, returns before out is touched, so not even a
    // terminator is set.
    if (!out || !in || len == 0 || !ResolveLength(in, len, len < 0, n)) return 0;
    // Gaps are not skipped: a blank or line break would be decoded as data, so the text must come
    // unwrapped.
    return DecodeText(out, in, n, false);
}

long CCodeFile::base64_encode(unsigned char* dst, long* dlen, const unsigned char* src, long slen) {
    // An empty source returns 0 without setting dst or *dlen; EnCodeString handles that case
    // before it calls here.
    if (slen <= 0 || !src) return 0;
    if (!dlen) return kBufferTooSmall;
    const long needed = static_cast<long>(EncodedLength(static_cast<size_t>(slen)));
    // The room asked for includes the terminator, the length reported on success does not: 3 bytes
    // need *dlen of 5 and set it to 4. A null dst serves to query the size.
    if (*dlen < needed + 1 || !dst) {
        *dlen = needed + 1;
        return kBufferTooSmall;
    }
    EncodeBytes(reinterpret_cast<char*>(dst), src, static_cast<size_t>(slen));
    dst[needed] = '\0';
    *dlen = needed;
    return 0;
}

long CCodeFile::base64_decode(unsigned char* dst, long* dlen, const unsigned char* src, long slen) {
    if (slen < 1 || !src) return 0;
    if (!dlen) return kBufferTooSmall;
    // Line feeds, and the carriage return of a CR LF pair, carry no data.
    long count = 0;
    for (long i = 0; i < slen; ++i) {
        const bool lineFeed = src[i] == '\n';
        const bool pairedReturn = src[i] == '\r' && i + 1 < slen && src[i + 1] == '\n';
        if (!lineFeed && !pairedReturn) ++count;
    }
    if (count == 0) return 0;
    // Rounded up from 6 bits per character, with "=" counted too, so it can exceed the final
    // length: "TQ==" asks for 3 bytes and yields 1. No terminator is included or written.
    const long needed = (count * 6 + 7) / 8;
    if (*dlen < needed || !dst) {
        *dlen = needed;
        return kBufferTooSmall;
    }
    // Each "=" lowers the bytes emitted per group for the rest of the text.
    int perGroup = 3;
    int inGroup = 0;
    unsigned long accumulator = 0;
    long written = 0;
    for (long i = 0; i < slen; ++i) {
        const unsigned char c = src[i];
        if (c == '\r' || c == '\n') continue;
        const unsigned char value = kDecodeTable.value[c];
        // For "TQ==" the two signs lower perGroup from 3 to 1, so just the top byte, 77, is
        // emitted.
        if (value == kPadValue && perGroup > 0) --perGroup;
        accumulator = (accumulator << 6) | (value & 0x3Fu);
        // Bytes are emitted when four characters have been collected; a shorter rest at the end
        // emits none, unlike in DecodeTail.
        if (++inGroup < 4) continue;
        inGroup = 0;
        if (perGroup > 0) dst[written++] = static_cast<unsigned char>(accumulator >> 16);
        if (perGroup > 1) dst[written++] = static_cast<unsigned char>(accumulator >> 8);
        if (perGroup > 2) dst[written++] = static_cast<unsigned char>(accumulator);
        accumulator = 0;
    }
    *dlen = written;
    return 0;
}

void CCodeFile::SwitchHiLoByte(char& c) { c = static_cast<char>(SwapHalves(static_cast<unsigned char>(c))); }

unsigned long CCodeFile::EnCodeFile(const CString& path, E_CodeFileType type) {
    if (type != CODE_TYPE_FILE) return 0;
    const FileHandle file(path, O_RDWR);
    std::vector<unsigned char> content;
    bool marked = false;
    if (!file.IsOpen() || !ReadScrambleState(file, content, marked)) return 0;
    // An already marked file counts as success and stays as it is, so a second call does not
    // scramble it twice.
    if (marked) return 1;
    const size_t size = content.size();
    // The marker joins the content before the loop and is scrambled with it, which is why
    // ReadScrambleState unscrambles the bytes it compares.
    content.insert(content.end(), kTrailerMarker, kTrailerMarker + kTrailerSize);
    for (unsigned char& b : content) b = ScrambleByte(b);
    // The file grows first: on a full disk it is cut back and left as it was, instead of
    // holding scrambled content without the marker that DeCodeFile needs to restore it.
    if (!WriteAt(file.Fd(), content.data() + size, kTrailerSize, static_cast<off_t>(size))) {
        (void)::ftruncate(file.Fd(), static_cast<off_t>(size));
        return 0;
    }
    return WriteAt(file.Fd(), content.data(), size, 0) ? 1 : 0;
}

unsigned long CCodeFile::DeCodeFile(const CString& path, E_CodeFileType type) {
    if (type != CODE_TYPE_FILE) return 0;
    const FileHandle file(path, O_RDWR);
    std::vector<unsigned char> content;
    bool marked = false;
    // An unmarked file is refused and left unchanged, so plain content is not run through the
    // unscrambling.
    if (!file.IsOpen() || !ReadScrambleState(file, content, marked) || !marked) return 0;
    content.resize(content.size() - kTrailerSize);
    for (unsigned char& b : content) b = UnscrambleByte(b);
    if (!WriteAt(file.Fd(), content.data(), content.size(), 0)) return 0;
    // Cuts off the trailer, which still stands behind the restored body; success is reported once
    // the file has its former length.
    return ::ftruncate(file.Fd(), static_cast<off_t>(content.size())) == 0 ? 1 : 0;
}

unsigned long CCodeFile::EnCodeString(char* in, long inLen, char* out, long* outLen, E_CodeFileType type) {
    if (type != CODE_TYPE_BASE64 || !in || !out || !outLen || inLen < 0) return 0;
    if (inLen == 0) {
        // An empty input is the empty text, not an untouched buffer the caller would misread.
        if (*outLen < 1) {
            *outLen = 1;
            return 0;
        }
        *out = '\0';
        *outLen = 0;
        return 1;
    }
    // base64_encode returns 0 on success, so its result is turned into this function's 1 for
    // success and 0 for failure.
    return base64_encode(reinterpret_cast<unsigned char*>(out), outLen, reinterpret_cast<const unsigned char*>(in), inLen) ==
                   kBufferTooSmall
               ? 0
               : 1;
}

unsigned long CCodeFile::DeCodeString(char* in, long inLen, char* out, long* outLen, E_CodeFileType type) {
    if (type != CODE_TYPE_BASE64 || !in || !out || !outLen || inLen < 0 || inLen > INT_MAX) return 0;
    // A length of 0 means that the input ends at its terminator.
    const size_t n = inLen == 0 ? std::strlen(in) : static_cast<size_t>(inLen);
    // A dry run finds the exact size before out is touched. A buffer that is too small gets this
    // size, terminator included, in *outLen; after success *outLen holds the length without it.
    const long needed = static_cast<long>(DecodeGroups(in, n, true, nullptr)) + 1;
    if (*outLen < needed) {
        *outLen = needed;
        return 0;
    }
    *outLen = DecodeText(out, in, n, true);
    return 1;
}

char* CCodeFile::EnCodeXmlNode(TiXmlElement* node, E_CodeFileType type) {
    if (!node || type != CODE_TYPE_BASE64) return nullptr;
    std::string encoded;
    // Visits child elements; text directly inside node is left out. Children are printed and
    // encoded one by one, so the result is a chain of complete Base64 texts, and "=" may stand in
    // the middle of it.
    for (const TiXmlElement* child = node->FirstChildElement(); child; child = child->NextSiblingElement()) {
        TiXmlPrinter printer;
        child->Accept(&printer);
        const size_t printed = printer.Size();
        if (printed == 0) continue;
        const size_t at = encoded.size();
        encoded.resize(at + EncodedLength(printed));
        EncodeBytes(&encoded[at], reinterpret_cast<const unsigned char*>(printer.CStr()), printed);
    }
    if (encoded.empty()) return nullptr;
    // The caller owns the result and must release it with delete[]. Null is returned when there
    // was nothing to encode or no memory for the copy.
    char* result = new (std::nothrow) char[encoded.size() + 1];
    if (result) std::memcpy(result, encoded.c_str(), encoded.size() + 1);
    return result;
}

unsigned long CCodeFile::crc_32(const char* data, int len) {
    // Null data and empty data give different results, 0xFFFFFFFF and 0.
    if (!data) return 0xFFFFFFFFUL;
    if (len < 1) return 0;
    return Crc32Update(0xFFFFFFFFUL, reinterpret_cast<const unsigned char*>(data), static_cast<size_t>(len)) ^ 0xFFFFFFFFUL;
}

unsigned long CCodeFile::GetFileCRC32(const CString& path) {
    const FileHandle file(path, O_RDONLY);
    if (!file.IsOpen()) return 0;
    const long long size = file.Size();
    // Empty files and files of 0xFFFFFFFF bytes or more give 0, the same value as a failure to
    // open or read.
    if (size <= 0 || size >= 0xFFFFFFFFLL) return 0;
    // Streamed in chunks: the same CRC as over the whole content, without holding it.
    std::vector<unsigned char> chunk(1 << 16);
    unsigned long state = 0xFFFFFFFFUL;
    long long done = 0;
    while (done < size) {
        const size_t want = static_cast<size_t>(std::min<long long>(size - done, static_cast<long long>(chunk.size())));
        if (!ReadAt(file.Fd(), chunk.data(), want, static_cast<off_t>(done))) return 0;
        state = Crc32Update(state, chunk.data(), want);
        done += static_cast<long long>(want);
    }
    // Complemented by XOR with 32 one bits; on a platform with a 64-bit long, the ~ operator would
    // set the upper half as well.
    return state ^ 0xFFFFFFFFUL;
}

std::string CCodeFile::RSAEncrypt(const std::string& plain, const std::string& publicKeyPem) {
    const char* keyText = publicKeyPem.empty() ? desklor_codec::kBuiltInRsaPublicKeyPem : publicKeyPem.c_str();
    // The BIO reads the key text in place without copying it, so the text must outlive it; -1
    // makes OpenSSL measure up to the terminator.
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(keyText, -1));
    if (!bio) return {};
    std::unique_ptr<EVP_PKEY, EvpPkeyFree> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) {
        PrintKeyLoadError();
        return {};
    }
    // Tested after the key, so an unusable key is reported even when there is nothing to encrypt.
    if (plain.empty()) return {};
    std::unique_ptr<EVP_PKEY_CTX, EvpPkeyCtxFree> ctx(EVP_PKEY_CTX_new(key.get(), nullptr));
    // This padding takes at least 11 bytes: a 2048-bit key accepts up to 245 bytes of text. Longer
    // text makes the encryption fail and the result empty. The padding is random, so equal texts
    // give different results.
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) != 1 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1) {
        ERR_clear_error();
        return {};
    }
    const auto* in = reinterpret_cast<const unsigned char*>(plain.data());
    size_t cipherLen = 0;
    // With a null target this call just reports the largest output size. The second call sets
    // cipherLen to the bytes really written, and that count is encoded.
    if (EVP_PKEY_encrypt(ctx.get(), nullptr, &cipherLen, in, plain.size()) != 1) {
        ERR_clear_error();
        return {};
    }
    std::vector<unsigned char> cipher(cipherLen);
    if (EVP_PKEY_encrypt(ctx.get(), cipher.data(), &cipherLen, in, plain.size()) != 1) {
        ERR_clear_error();
        return {};
    }
    std::string encoded(EncodedLength(cipherLen), '\0');
    EncodeBytes(&encoded[0], cipher.data(), cipherLen);
    return encoded;
}

size_t CCodeFile::PadData(unsigned char* buf, size_t length, size_t block) {
    // A length that already fills whole blocks gets no padding. Otherwise the buffer must have
    // room for up to block - 1 more bytes, and block must not be 0.
    if (length % block == 0) return length;
    const size_t n = block - length % block;
    std::memset(buf + length, 0, n - 1);
    // The last byte holds the padding length: 5 bytes in blocks of 16 get ten zeros and then 11.
    buf[length + n - 1] = static_cast<unsigned char>(n);
    return length + n;
}

std::string CCodeFile::AESEncrypt(const char* plain, const char* key) {
    if (!plain) return {};
    const size_t length = std::strlen(plain);
    try {
        // One spare block is enough, since PadData adds at most 15 bytes.
        std::vector<unsigned char> data(length + kAesBlock);
        std::memcpy(data.data(), plain, length);
        const size_t padded = PadData(data.data(), length, kAesBlock);
        if (!AesCbc(data.data(), padded, key, true)) return {};
        std::string encoded(EncodedLength(padded), '\0');
        EncodeBytes(&encoded[0], data.data(), padded);
        return encoded;
    } catch (const std::bad_alloc&) {
        return {};  // no room for the cipher text: the documented empty result
    }
}

std::string CCodeFile::AESDecrypt(const char* base64Cipher, const char* key) {
    std::string text;
    text.resize(AESDecryptInto(base64Cipher, key, text, 0));
    // The string was allocated for the Base64 estimate, so the surplus is given back here.
    text.shrink_to_fit();
    return text;
}

size_t CCodeFile::AESDecryptInto(const char* base64Cipher, const char* key, std::string& out, size_t padding) {
    // The input must not point into out, which is emptied before the input is read.
    out.clear();
    if (!base64Cipher) return 0;
    const size_t n = std::strlen(base64Cipher);
    try {
        // Sized once for the largest possible decode; decoding and decryption then work in this
        // memory without a second buffer.
        out.resize(MaxDecodedLength(n) + padding);
    } catch (const std::bad_alloc&) {
        return 0;  // no room for the text: the documented failure, not an exception
    }
    auto* data = reinterpret_cast<unsigned char*>(out.data());
    const size_t decoded = DecodeGroups(base64Cipher, n, true, data);
    // Only whole blocks are a cipher text; anything else is not ours to decrypt.
    if (decoded == 0 || decoded % kAesBlock != 0 || !AesCbc(data, decoded, key, false)) {
        out.clear();
        return 0;
    }
    // The text ends at the first zero byte. For a 5-character text that is the first padding byte,
    // at index 5, and the rest of the block goes with it.
    const void* zero = std::memchr(data, '\0', decoded);
    const size_t length = zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - data) : decoded;
    // Does not exceed the size set above, so the string is not reallocated and data stays valid
    // for the memset. The result excludes the padding zeros, which do count in out.size().
    out.resize(length + padding);
    std::memset(data + length, 0, padding);
    return length;
}

std::string CCodeFile::md5(const char* text) {
    if (!text) return {};
    return Md5Hex(text, std::strlen(text));
}

std::string CCodeFile::GenerateRandmd5() {
    unsigned char random[16];
    if (RAND_bytes(random, sizeof(random)) != 1) {
        ERR_clear_error();
        return {};
    }
    // The 16 random bytes are hashed into 32 lowercase hex digits.
    return Md5Hex(random, sizeof(random));
}

const char* CCodeFile::UrlEncode(const char* data, unsigned int len, std::string& out) {
    if (!data) return out.c_str();
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Output is appended to what out already holds, so a caller who wants the escaped text alone
    // passes an empty string.
    out.reserve(out.size() + len * 3);
    for (unsigned int i = 0; i < len; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (IsUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            // Three characters per byte: a blank becomes "%20", not "+", and the UTF-8 bytes C3 A9
            // become "%C3%A9".
            const char escaped[3] = {'%', kDigits[c >> 4], kDigits[c & 0x0F]};
            out.append(escaped, 3);
        }
    }
    return out.c_str();
}

const char* CCodeFile::UrlEncode(const char* text, std::string& out) {
    if (!text) return out.c_str();
    const size_t n = std::strlen(text);
    return UrlEncode(text, static_cast<unsigned int>(std::min<size_t>(n, UINT_MAX)), out);
}

const char* CCodeFile::UrlDecode(const char* data, unsigned int len, std::string& out, bool keepPlus) {
    if (!data) return out.c_str();
    out.reserve(out.size() + len);
    for (unsigned int i = 0; i < len; ++i) {
        const char c = data[i];
        // Both digits must lie within len; an incomplete or invalid escape such as "%4" or "%zz"
        // is copied unchanged.
        if (c == '%' && i + 2 < len) {
            const int high = HexValue(data[i + 1]);
            const int low = HexValue(data[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                // Together with the loop's own step this passes the three characters: "%41" gives
                // 4 * 16 + 1 = 65, "A". The continue keeps a decoded "%2B" from being turned into
                // a blank below.
                i += 2;
                continue;
            }
        }
        out += (c == '+' && !keepPlus) ? ' ' : c;
    }
    return out.c_str();
}

const char* CCodeFile::UrlDecode(const char* text, std::string& out) {
    if (!text) return out.c_str();
    const size_t n = std::strlen(text);
    // This overload turns "+" into a blank, as form data expects; text whose plus signs are
    // literal needs the other one with keepPlus set.
    return UrlDecode(text, static_cast<unsigned int>(std::min<size_t>(n, UINT_MAX)), out, false);
}
