#pragma once
// The library's encoders, ciphers and digests: Base64, file scrambling with a trailer
// marker, CRC-32, RSA public-key encryption, AES-128-CBC of text, MD5 and URL escaping.
// All functions are static, keep no state and may run on any thread. Failures are reported
// by the result alone (0, -16, null or an empty text); nothing is thrown or shown.
#include <string>

#include "cstring.h"

class TiXmlElement;

class CCodeFile {
public:
    // Selects the family a function works for; each function refuses the other value.
    enum E_CodeFileType {
        CODE_TYPE_BASE64 = 0,  // EnCodeString, DeCodeString, EnCodeXmlNode
        CODE_TYPE_FILE = 1,    // EnCodeFile, DeCodeFile
    };

    CCodeFile() = delete;

    // Base64 (RFC 4648 alphabet, "=" padding, no line breaks). len 0 measures `in` up to its
    // terminator. `out` needs 4 characters per started group of 3 bytes plus the terminator;
    // the result is the number of characters written before the terminator.
    static int Base64Encode(char* out, const char* in, int len);
    // Skips blanks and line breaks where a group of 4 would begin; characters outside the
    // alphabet are not rejected. `out` needs 3 bytes per group of 4 characters plus the
    // terminator; the result is the number of bytes written before the terminator.
    static int Base64Decode(char* out, const char* in, int len);

    // Buffer-checked pair: 0 on success with *dlen set to the count written, or -16 when
    // *dlen is too small, with *dlen set to the size needed. slen 0 returns 0 and touches nothing.
    // base64_encode zero-terminates (and counts the terminator in the size needed);
    // base64_decode skips line breaks and writes no terminator.
    static long base64_encode(unsigned char* dst, long* dlen, const unsigned char* src, long slen);
    static long base64_decode(unsigned char* dst, long* dlen, const unsigned char* src, long slen);

    // Scrambles a file in place and marks it with a trailer (type CODE_TYPE_FILE only).
    // EnCodeFile: 1 when the file is scrambled afterwards (also when it already was).
    // DeCodeFile: 1 when a scrambled file was restored; 0 leaves the file as it was.
    static unsigned long EnCodeFile(const CString& path, E_CodeFileType type);
    static unsigned long DeCodeFile(const CString& path, E_CodeFileType type);
    // Swaps the two 4-bit halves of `c`.
    static void SwitchHiLoByte(char& c);

    // Base64 of byte strings (type CODE_TYPE_BASE64 only), 1 on success. For both, *outLen is
    // the capacity of `out` on entry and the count written (terminator not counted) on success;
    // when `out` is too small the result is 0 and *outLen holds the size needed, terminator
    // included. EnCodeString: inLen 0 gives the empty text, and `out` is zero-terminated.
    static unsigned long EnCodeString(char* in, long inLen, char* out, long* outLen, E_CodeFileType type);
    // DeCodeString: inLen 0 measures `in` up to its terminator; the bytes are zero-terminated.
    static unsigned long DeCodeString(char* in, long inLen, char* out, long* outLen, E_CodeFileType type);
    // Concatenated Base64 texts of the printed child elements of `node` (type CODE_TYPE_BASE64).
    // A new array that the caller frees with delete[], or null when there is nothing to encode.
    static char* EnCodeXmlNode(TiXmlElement* node, E_CodeFileType type);

    // CRC-32 (ISO 3309 / IEEE 802.3). Null data gives 0xFFFFFFFF, len below 1 gives 0.
    static unsigned long crc_32(const char* data, int len);
    // CRC-32 of a whole file; 0 when it cannot be read, is empty or holds 4 GiB or more.
    static unsigned long GetFileCRC32(const CString& path);

    // PKCS #1 v1.5 encryption under a PEM "PUBLIC KEY"; an empty `publicKeyPem` selects the
    // key built into the library. Base64 of the cipher text, empty on failure.
    static std::string RSAEncrypt(const std::string& plain, const std::string& publicKeyPem);
    // AES-128-CBC: characters 0-15 of `key` are the key and 16-31 the initialisation vector,
    // zero bytes where the key text is shorter. The plain text is zero-padded to whole blocks
    // with the pad count in the last byte; AESEncrypt returns Base64 of the cipher text, for
    // texts of any size (empty only when memory runs out).
    static std::string AESEncrypt(const char* plain, const char* key);
    // The decrypted text up to its first zero byte. Empty on failure, including input that does
    // not decode to a whole, non-zero number of blocks. A single pad byte (value 1) is not
    // removed: texts of 15 bytes modulo 16 come back with a trailing '\x01'.
    static std::string AESDecrypt(const char* base64Cipher, const char* key);
    // The same decryption in one buffer: `out` receives the decrypted text (up to its first
    // zero byte) followed by `padding` zero bytes, for readers that look past the end; the
    // Base64 text is decoded into it and decrypted in place, so a large answer is held once.
    // Returns the text's length; 0 (and `out` empty) on failure.
    static size_t AESDecryptInto(const char* base64Cipher, const char* key, std::string& out, size_t padding);

    // 32 lower-case hexadecimal characters; empty for null.
    static std::string md5(const char* text);
    // A fresh random token: MD5 (32 lower-case hexadecimal characters) of 128 bits from the
    // system's cryptographic generator; empty only if the generator fails.
    static std::string GenerateRandmd5();

    // Appends to `out` (not cleared); A-Z a-z 0-9 - _ . ~ stay, every other byte becomes %XX.
    // Both return out.c_str().
    static const char* UrlEncode(const char* data, unsigned int len, std::string& out);
    static const char* UrlEncode(const char* text, std::string& out);
    // Appends to `out`; %XX becomes its byte, a lone "%" is copied, "+" becomes a blank unless
    // keepPlus. Both return out.c_str().
    static const char* UrlDecode(const char* data, unsigned int len, std::string& out, bool keepPlus);
    static const char* UrlDecode(const char* text, std::string& out);

private:
    // Zero-pads buf to a multiple of `block`, the last pad byte holding the pad count;
    // the caller leaves room for block - 1 more bytes. Returns the padded length.
    static size_t PadData(unsigned char* buf, size_t length, size_t block);
};

// Base64 for the image conversions. A negative len measures `in` up to its terminator;
// a null or empty input gives 0. Base64DecodeRaw takes every character as data (no
// white-space skipping) and writes nothing for an empty input.
int Base64EncodeRaw(char* out, const char* in, int len);
int Base64DecodeRaw(char* out, const char* in, int len);
