// share's decoders on arbitrary text: the Base64 pairs (both buffer conventions, the raw
// image form), DeCodeString, AESDecrypt and URL decoding. Each decode of an encoding must
// give the bytes back.
#include <cstring>
#include <vector>

#include "codec/CodeFile.h"
#include "fuzz_support.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Decoding with every size the header names must stay inside the buffer.
void DecodeBase64(const std::string& text)
{
    const int length = int(text.size());
    std::vector<char> out(size_t(length) / 4 * 3 + 4);
    CCodeFile::Base64Decode(out.data(), text.c_str(), length);
    Base64DecodeRaw(out.data(), text.c_str(), length);

    long needed = 0;
    CCodeFile::base64_decode(nullptr, &needed, reinterpret_cast<const unsigned char*>(text.data()), length);
    std::vector<unsigned char> exact(size_t(needed > 0 ? needed : 1));
    long capacity = needed;
    CCodeFile::base64_decode(exact.data(), &capacity, reinterpret_cast<const unsigned char*>(text.data()), length);

    long outLen = long(out.size());
    std::string in = text;  // DeCodeString takes a writable text
    CCodeFile::DeCodeString(in.data(), long(in.size()), out.data(), &outLen, CCodeFile::CODE_TYPE_BASE64);
}

void RoundTripBase64(const std::string& bytes)
{
    const int length = int(bytes.size());
    std::vector<char> encoded(size_t(length + 2) / 3 * 4 + 1);
    const int written = CCodeFile::Base64Encode(encoded.data(), bytes.data(), length);
    std::vector<char> decoded(size_t(written) / 4 * 3 + 4);
    const int back = CCodeFile::Base64Decode(decoded.data(), encoded.data(), written);
    Check(back == length && std::memcmp(decoded.data(), bytes.data(), bytes.size()) == 0);

    long outLen = long(encoded.size());
    std::string in = bytes;
    if (length > 0 &&
        CCodeFile::EnCodeString(in.data(), length, encoded.data(), &outLen, CCodeFile::CODE_TYPE_BASE64) == 1) {
        long decodedLen = long(decoded.size());
        Check(CCodeFile::DeCodeString(encoded.data(), outLen, decoded.data(), &decodedLen,
                                      CCodeFile::CODE_TYPE_BASE64) == 1);
        Check(decodedLen == length && std::memcmp(decoded.data(), bytes.data(), bytes.size()) == 0);
    }
}

void DecodeUrl(const std::string& text)
{
    std::string out;
    CCodeFile::UrlDecode(text.data(), unsigned(text.size()), out, false);
    CCodeFile::UrlDecode(text.data(), unsigned(text.size()), out, true);
    std::string encoded, back;
    CCodeFile::UrlEncode(text.data(), unsigned(text.size()), encoded);
    CCodeFile::UrlDecode(encoded.data(), unsigned(encoded.size()), back, true);
    Check(back == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string key = input.ConsumeBytesAsString(32);
    const std::string text = input.ConsumeRemainingBytesAsString();
    DecodeBase64(text);
    RoundTripBase64(text);
    DecodeUrl(text);
    CCodeFile::AESDecrypt(text.c_str(), key.c_str());
    // A text sealed under the key opens to itself up to its first zero byte, less the one
    // pad byte the wire format leaves (see AESDecrypt).
    const std::string plain(text.c_str());
    const std::string sealed = CCodeFile::AESEncrypt(plain.c_str(), key.c_str());
    if (!plain.empty()) {
        std::string opened = CCodeFile::AESDecrypt(sealed.c_str(), key.c_str());
        if (plain.size() % 16 == 15 && !opened.empty() && opened.back() == '\x01')
            opened.pop_back();
        Check(opened == plain);
    }
    return 0;
}
