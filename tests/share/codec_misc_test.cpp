// Digests, CRC-32, file scrambling, URL escaping and XML encoding of CCodeFile.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "codec/CodeFile.h"
#include "codepage.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder per test; names are UTF-8 on disk, as the codec writes them.
class TempFolder {
public:
    // mkdtemp rewrites the X characters in place, so it needs the writable buffer of `pattern`.
    // When it fails, m_path stays empty and the destructor has nothing to remove.
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "codec_test_XXXXXX").string();
        if (mkdtemp(&pattern[0])) m_path = pattern;
    }
    ~TempFolder() {
        // The error_code overload of remove_all reports a failure instead of throwing, which
        // matters inside a destructor.
        std::error_code ignored;
        if (!m_path.empty()) fs::remove_all(m_path, ignored);
    }
    // Each object owns its folder: a copy would remove it on destruction while the other object
    // still used it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string NarrowPath(const std::string& name) const { return m_path + "/" + name; }
    CString Path(const std::string& name) const { return CString(codepage::Utf8ToWide(NarrowPath(name))); }
    // A file in the folder holding `content`; its path as the wide text the codec takes.
    CString Write(const std::string& name, const std::string& content) const {
        // The temporary stream is destroyed at the end of this statement, so the content is
        // flushed and the file closed before the codec gets the path. Opening also truncates, so
        // tests can reuse one name in a loop.
        std::ofstream(NarrowPath(name), std::ios::binary) << content;
        return Path(name);
    }
    // A file that cannot be opened reads as empty text, the same as an empty file, so existence
    // has to be checked separately.
    std::string Read(const std::string& name) const {
        std::ifstream in(NarrowPath(name), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::string m_path;
};

}  // namespace

TEST(CodeFileDigest, Md5MatchesOpensslTool) {
    // Expected digests from: printf '%s' TEXT | openssl dgst -md5
    struct Case {
        const char* text;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"\xe6\x9c\x9f\xe8\xb4\xa7", "c7814cb2c33c876573eaeabfa3bf63ef"},  // two Chinese characters in UTF-8
    };
    for (const Case& c : cases) EXPECT_EQ(CCodeFile::md5(c.text), c.digest) << c.text;
    // Null gives no digest at all, unlike the empty text, whose digest is the first case above.
    EXPECT_EQ(CCodeFile::md5(nullptr), "");
}

TEST(CodeFileDigest, RandomTokensAreHexAndNeverRepeat) {
    // Tokens made within the same second must differ: each is a session key.
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string token = CCodeFile::GenerateRandmd5();
        ASSERT_EQ(token.size(), 32u);
        ASSERT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
        // insert() returns false in `second` when the token is already in the set.
        ASSERT_TRUE(seen.insert(token).second) << "repeated " << token;
    }
}

TEST(CodeFileDigest, Crc32MatchesZlib) {
    // Expected values from: python3 -c 'import zlib; print(hex(zlib.crc32(DATA)))'
    std::string allBytes(256, '\0');
    // Covers every byte value, including those from 0x80 up, which are negative where char is
    // signed and would spoil a table index that was sign-extended.
    for (int i = 0; i < 256; ++i) allBytes[static_cast<size_t>(i)] = static_cast<char>(i);
    struct Case {
        // A std::string with its own length, because the 256-byte case starts with a zero byte
        // that would end a C string.
        std::string data;
        unsigned long crc;
    };
    const Case cases[] = {
        {"123456789", 0xCBF43926UL},
        {"a", 0xE8B7BE43UL},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339UL},
        {allBytes, 0x29058C73UL},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        EXPECT_EQ(CCodeFile::crc_32(c.data.data(), static_cast<int>(c.data.size())), c.crc);
        EXPECT_EQ(CCodeFile::GetFileCRC32(folder.Write("crc.bin", c.data)), c.crc);
    }
    // A null pointer and a length of zero or less have different results: all bits set for the
    // first, 0 for the second.
    EXPECT_EQ(CCodeFile::crc_32(nullptr, 5), 0xFFFFFFFFUL);
    EXPECT_EQ(CCodeFile::crc_32("abc", 0), 0UL);
    EXPECT_EQ(CCodeFile::crc_32("abc", -1), 0UL);
}

TEST(CodeFileDigest, FileCrcOfLargeFileEqualsMemoryCrc) {
    // Larger than one read chunk, so the streamed CRC must continue across chunks.
    std::string data(200000, '\0');
    // The cast keeps the low eight bits of the shifted product, so neighbouring bytes differ: i =
    // 1, 2, 3 give 16, 32, 49.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 131) >> 3);
    TempFolder folder;
    EXPECT_EQ(CCodeFile::GetFileCRC32(folder.Write("big.bin", data)), CCodeFile::crc_32(data.data(), static_cast<int>(data.size())));
}

TEST(CodeFileDigest, FileCrcFailuresGiveZero) {
    TempFolder folder;
    // An empty file has the same result as a missing one, so a caller cannot tell them apart by a
    // CRC of 0.
    EXPECT_EQ(CCodeFile::GetFileCRC32(folder.Write("empty.bin", "")), 0UL);
    EXPECT_EQ(CCodeFile::GetFileCRC32(folder.Path("missing.bin")), 0UL);
    EXPECT_EQ(CCodeFile::GetFileCRC32(CString()), 0UL);
    EXPECT_EQ(CCodeFile::GetFileCRC32(folder.Path("")), 0UL);  // the folder itself
}

TEST(CodeFileScramble, EncodeWritesScrambledContentAndMarker) {
    // Expected bytes from python3: each byte XOR 0x23, then its 4-bit halves swapped,
    // over the content followed by "Kelmark".
    const std::string content("Hello\r\n\0\377", 9);
    // For example 'H' is 0x48, XOR 0x23 gives 0x6B, and swapping the halves gives 0xB6, the first
    // byte. Nine content bytes and seven marker bytes make 16. The transform is not its own
    // inverse: decoding has to swap first and XOR afterwards.
    const std::string scrambled("\xb6\x64\xf4\xf4\xc4\xe2\x92\x32\xcd\x86\x64\xf4\xe4\x24\x15\x84", 16);
    TempFolder folder;
    const CString path = folder.Write("a.dat", content);

    EXPECT_EQ(CCodeFile::EnCodeFile(path, CCodeFile::CODE_TYPE_FILE), 1u);
    EXPECT_EQ(folder.Read("a.dat"), scrambled);

    // A second pass sees the marker and leaves the file alone.
    EXPECT_EQ(CCodeFile::EnCodeFile(path, CCodeFile::CODE_TYPE_FILE), 1u);
    EXPECT_EQ(folder.Read("a.dat"), scrambled);

    EXPECT_EQ(CCodeFile::DeCodeFile(path, CCodeFile::CODE_TYPE_FILE), 1u);
    EXPECT_EQ(folder.Read("a.dat"), content);
    EXPECT_EQ(CCodeFile::DeCodeFile(path, CCodeFile::CODE_TYPE_FILE), 0u);  // no marker any more
    EXPECT_EQ(folder.Read("a.dat"), content);
}

TEST(CodeFileScramble, RefusesWhatItCannotHandle) {
    TempFolder folder;
    const CString path = folder.Write("plain.txt", "some text");
    EXPECT_EQ(CCodeFile::EnCodeFile(path, CCodeFile::CODE_TYPE_BASE64), 0u);
    EXPECT_EQ(CCodeFile::DeCodeFile(path, CCodeFile::CODE_TYPE_BASE64), 0u);
    EXPECT_EQ(CCodeFile::EnCodeFile(CString(), CCodeFile::CODE_TYPE_FILE), 0u);
    EXPECT_EQ(CCodeFile::EnCodeFile(folder.Path("missing"), CCodeFile::CODE_TYPE_FILE), 0u);
    EXPECT_EQ(CCodeFile::DeCodeFile(folder.Path("missing"), CCodeFile::CODE_TYPE_FILE), 0u);
    // Opening a missing file for encoding or decoding must not create it.
    EXPECT_FALSE(fs::exists(folder.NarrowPath("missing")));
    EXPECT_EQ(folder.Read("plain.txt"), "some text");
}

TEST(CodeFileScramble, FileThatCannotGrowIsLeftAsItWas) {
    // A full disk, played by a file-size limit in a child process: the marker cannot be
    // appended, and the content must not be left scrambled without it.
    TempFolder folder;
    const std::string content(100, 'c');
    const CString path = folder.Write("full.dat", content);
    // The limit set below holds for the child process alone, so the parent can go on writing
    // files.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default SIGXFSZ kills the process. With it ignored, a write beyond the limit fails
        // with an error that the codec can handle.
        signal(SIGXFSZ, SIG_IGN);
        // The limit equals the present size of 100 bytes: rewriting the content in place still
        // fits, the seven marker bytes do not.
        const rlimit limit{content.size(), content.size()};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The result travels to the parent as the exit status. _exit ends the child here; if it
        // returned from the test, its copy of `folder` would delete the files the parent is about
        // to read.
        _exit(static_cast<int>(CCodeFile::EnCodeFile(path, CCodeFile::CODE_TYPE_FILE)));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // False if a signal ended the child, in which case there is no exit status to look at.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(folder.Read("full.dat"), content);
}

TEST(CodeFileScramble, ShortAndEmptyFilesCountAsUnmarked) {
    TempFolder folder;
    // "Kelmar" is one byte shorter than the marker, so a search for the marker at the end of the
    // file must cope with fewer than seven bytes.
    for (const std::string& content : {std::string(), std::string("abc"), std::string("Kelmar")}) {
        const CString path = folder.Write("short.dat", content);
        EXPECT_EQ(CCodeFile::DeCodeFile(path, CCodeFile::CODE_TYPE_FILE), 0u);
        EXPECT_EQ(folder.Read("short.dat"), content);
        ASSERT_EQ(CCodeFile::EnCodeFile(path, CCodeFile::CODE_TYPE_FILE), 1u);
        EXPECT_EQ(folder.Read("short.dat").size(), content.size() + 7);
        ASSERT_EQ(CCodeFile::DeCodeFile(path, CCodeFile::CODE_TYPE_FILE), 1u);
        EXPECT_EQ(folder.Read("short.dat"), content);
    }
}

TEST(CodeFileScramble, ChineseFileName) {
    TempFolder folder;
    const CString path = folder.Write("\xe6\x9c\x9f\xe8\xb4\xa7.dat", "content");
    // Two Chinese characters and ".dat" make six wide characters. This confirms the path itself
    // before the codec is blamed for a failure.
    ASSERT_EQ(path.Right(6), CString(L"\u671f\u8d27.dat"));
    EXPECT_EQ(CCodeFile::EnCodeFile(path, CCodeFile::CODE_TYPE_FILE), 1u);
    // Seven bytes of content plus the seven-byte marker.
    EXPECT_EQ(folder.Read("\xe6\x9c\x9f\xe8\xb4\xa7.dat").size(), 14u);
    EXPECT_EQ(CCodeFile::DeCodeFile(path, CCodeFile::CODE_TYPE_FILE), 1u);
    EXPECT_EQ(CCodeFile::GetFileCRC32(path), CCodeFile::crc_32("content", 7));
}

TEST(CodeFileScramble, SwitchHiLoByteSwapsHalves) {
    char c = static_cast<char>(0x1F);
    CCodeFile::SwitchHiLoByte(c);
    // Compared as unsigned char, since 0xF1 in a signed char is negative and would not equal the
    // int 0xF1.
    EXPECT_EQ(static_cast<unsigned char>(c), 0xF1);
}

TEST(CodeFileUrl, EncodeAndDecode) {
    struct Case {
        std::string plain;
        const char* encoded;
    };
    const Case cases[] = {
        {" ", "%20"},
        {"AZaz09-_.~", "AZaz09-_.~"},
        {"a+b=c&d/e", "a%2Bb%3Dc%26d%2Fe"},
        {"\xe6\x9c\x9f", "%E6%9C%9F"},
        {std::string("\0\xff", 2), "%00%FF"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_STREQ(CCodeFile::UrlEncode(c.plain.data(), static_cast<unsigned>(c.plain.size()), out), c.encoded);
        std::string back;
        // Decoding with keepPlus set still restores everything, because the encoder writes a space
        // as %20 and a plus as %2B.
        CCodeFile::UrlDecode(c.encoded, static_cast<unsigned>(std::strlen(c.encoded)), back, true);
        EXPECT_EQ(back, c.plain);
    }

    std::string out = "x=";
    EXPECT_STREQ(CCodeFile::UrlEncode("a b", out), "x=a%20b");  // appends
    // A length of 0 adds nothing, and the returned text is still the whole of `out`, including
    // what earlier calls left there.
    EXPECT_STREQ(CCodeFile::UrlEncode("abc", 0, out), "x=a%20b");
}

TEST(CodeFileUrl, DecodeEdges) {
    struct Case {
        const char* text;
        bool keepPlus;
        const char* plain;
    };
    // A malformed escape is copied as it stands and decoding goes on behind it: "%zz%41" gives
    // "%zzA". Hex digits may be in either case.
    const Case cases[] = {
        {"a+b", false, "a b"},
        {"a+b", true, "a+b"},
        {"%4", false, "%4"},
        {"%", false, "%"},
        {"%zz%41", false, "%zzA"},
        {"%e6%9C%9f", false, "\xe6\x9c\x9f"},
        {"100%", false, "100%"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_STREQ(CCodeFile::UrlDecode(c.text, static_cast<unsigned>(std::strlen(c.text)), out, c.keepPlus), c.plain) << c.text;
    }
    // The length bounds the escape: "%41" cut to "%4" is not decoded.
    std::string cut;
    EXPECT_STREQ(CCodeFile::UrlDecode("%41", 2, cut, false), "%4");
    std::string twoArgs = ">";
    // The form without a length turns a plus into a space and, like the encoder, appends to what
    // `twoArgs` already holds.
    EXPECT_STREQ(CCodeFile::UrlDecode("a+%41", twoArgs), ">a A");
}

TEST(CodeFileXml, EncodesEachChildElementPrinted) {
    TiXmlDocument doc;
    // The root has four children, but the text and the comment are not elements, so only <a> and
    // <b> appear in the result.
    doc.Parse("<root>text<!-- note --><a x=\"1\"/><b>\xe6\x9c\x9f</b></root>");
    TiXmlElement* root = doc.RootElement();
    ASSERT_NE(root, nullptr);

    // TinyXML's default printer writes "<a x=\"1\" />\n" and "<b>...</b>\n"; their Base64
    // from coreutils' base64, concatenated.
    char* encoded = CCodeFile::EnCodeXmlNode(root, CCodeFile::CODE_TYPE_BASE64);
    ASSERT_NE(encoded, nullptr);
    // The first printed element is 12 bytes, a multiple of three, so its 16 Base64 characters need
    // no "=" before the second piece starts. The second is 11 bytes and ends with one "=".
    EXPECT_STREQ(encoded, "PGEgeD0iMSIgLz4KPGI+5pyfPC9iPgo=");
    // The caller owns the returned array and must release it with delete[].
    delete[] encoded;

    // Null comes back for an unsupported type, for a null node and for an element without child
    // elements, so callers must check before using the text.
    EXPECT_EQ(CCodeFile::EnCodeXmlNode(root, CCodeFile::CODE_TYPE_FILE), nullptr);
    EXPECT_EQ(CCodeFile::EnCodeXmlNode(nullptr, CCodeFile::CODE_TYPE_BASE64), nullptr);
    TiXmlElement empty("empty");
    EXPECT_EQ(CCodeFile::EnCodeXmlNode(&empty, CCodeFile::CODE_TYPE_BASE64), nullptr);
}
