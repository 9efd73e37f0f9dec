/*
 * Turns plain text into Base64 of AES-128-CBC blocks and back. Sealing goes through SealStream,
 * which pulls a PlainText piece by piece through one cipher context, and seal() merely joins its
 * pieces. Opening works on the whole text at once: decode, decrypt with crypt(), then strip the
 * padding with unpadBlocks().
 */
#include "session_cipher.h"

#include <algorithm>
#include <memory>

#include <openssl/evp.h>

#include "base64.h"

namespace testserver {
namespace {

constexpr size_t kBlock = 16;

bool isTextControl(unsigned char c)
{
    return c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

// 20 bytes leave a rest of 4, so n is 12: eleven zero bytes and one of value 12 make 32. A text of
// 32 bytes, or an empty one, comes back as it is.
std::string padBlocks(const std::string& plain)
{
    const size_t rest = plain.size() % kBlock;
    if (rest == 0)
        return plain;
    const size_t n = kBlock - rest;
    std::string padded = plain;
    padded.append(n - 1, '\0');
    padded += static_cast<char>(n);
    return padded;
}

// Nothing marks whether padding is there, so the last byte decides: 16 or more is text, 1 to 15 is
// a padding count if the bytes before it are zero. After seven letters, eight zeros and a 9 are
// cut off; fifteen letters and a 9 stay, as that is a tab. Any zero byte left over is refused.
bool unpadBlocks(std::string& text, std::string& error)
{
    if (text.empty() || text.size() % kBlock != 0) {
        error = "cipher text is not a whole number of blocks";
        return false;
    }
    const unsigned char last = static_cast<unsigned char>(text.back());
    if (last == 0) {
        error = "padding ends in a zero byte";
        return false;
    }
    if (last < kBlock) {
        const size_t start = text.size() - last;
        const bool zeros = std::all_of(text.begin() + static_cast<std::ptrdiff_t>(start), text.end() - 1,
                                       [](char c) { return c == '\0'; });
        if (zeros)
            text.resize(start);
        // A whole-block text may legitimately end in a tab or line break of a typed remark.
        else if (!isTextControl(last)) {
            error = "padding bytes are not zero";
            return false;
        }
    }
    if (text.find('\0') != std::string::npos) {
        error = "plain text holds a zero byte";
        return false;
    }
    return true;
}

SessionCipher::SessionCipher(const std::string& keyText)
{
    for (size_t i = 0; i < kBlock && i < keyText.size(); ++i)
        m_key[i] = static_cast<unsigned char>(keyText[i]);
    for (size_t i = kBlock; i < 2 * kBlock && i < keyText.size(); ++i)
        m_iv[i - kBlock] = static_cast<unsigned char>(keyText[i]);
}

void SessionCipher::ContextFree::operator()(EVP_CIPHER_CTX* context) const
{
    EVP_CIPHER_CTX_free(context);
}

SessionCipher::Context SessionCipher::newContext(bool encrypt) const
{
    Context context(EVP_CIPHER_CTX_new());
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, m_key, m_iv, encrypt ? 1 : 0) != 1)
        return nullptr;
    // OpenSSL would otherwise add its own padding, a whole extra block on a text that already
    // fills its blocks, and sealedSize() would no longer hold.
    EVP_CIPHER_CTX_set_padding(context.get(), 0);
    return context;
}

bool SessionCipher::crypt(const std::string& in, std::string& out, bool encrypt) const
{
    const Context context = newContext(encrypt);
    if (!context)
        return false;
    // One block more than the input, the room OpenSSL may ask for; the resize below cuts it to
    // what was written.
    out.assign(in.size() + kBlock, '\0');
    int written = 0;
    int finalWritten = 0;
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(context.get(), outBytes, &written, reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) != 1
        || EVP_CipherFinal_ex(context.get(), outBytes + written, &finalWritten) != 1)
        return false;
    out.resize(static_cast<size_t>(written + finalWritten));
    return true;
}

std::string SessionCipher::seal(const std::string& plain) const
{
    SealStream stream(*this, plain);
    std::string sealed;
    sealed.reserve(stream.sealedSize());
    while (!stream.done())
        if (!stream.next(sealed))
            return {};
    return sealed;
}

void StringText::read(size_t length, std::string& out)
{
    length = std::min(length, m_text.size() - m_offset);
    out.append(m_text, m_offset, length);
    m_offset += length;
}

std::string readRest(PlainText& plain)
{
    std::string text;
    text.reserve(plain.size());
    plain.read(plain.size(), text);
    return text;
}

SealStream::SealStream(const SessionCipher& cipher, std::string plain)
    : SealStream(cipher, std::make_unique<StringText>(std::move(plain)))
{
}

SealStream::SealStream(const SessionCipher& cipher, std::unique_ptr<PlainText> plain)
    : m_context(cipher.newContext(true)), m_plain(std::move(plain))
{
}

size_t SealStream::sealedSize() const
{
    // 20 plain bytes pad to 32, and these take 11 groups of three, so 44 characters.
    const size_t padded = (m_plain->size() + kBlock - 1) / kBlock * kBlock;
    return (padded + 2) / 3 * 4;
}

bool SealStream::next(std::string& sealed)
{
    if (!m_context || m_finished)
        return false;
    // 200000 bytes go as 196608 and then 3392. A rest of exactly kPiece counts as the last piece,
    // so no empty one follows. On failure done() stays false, so a loop must test the result of
    // next() as well.
    const size_t rest = m_plain->size() - m_offset;
    const bool last = rest <= kPiece;
    m_piece.clear();
    m_plain->read(last ? rest : kPiece, m_piece);
    if (last)  // what is left, padded to whole blocks
        m_piece = padBlocks(m_piece);
    m_cipher.resize(m_piece.size());
    int written = 0;
    if (EVP_CipherUpdate(m_context.get(), reinterpret_cast<unsigned char*>(m_cipher.data()), &written,
                         reinterpret_cast<const unsigned char*>(m_piece.data()), static_cast<int>(m_piece.size())) != 1
        || static_cast<size_t>(written) != m_piece.size())
        return false;
    appendBase64(sealed, reinterpret_cast<const unsigned char*>(m_cipher.data()), m_piece.size());
    m_offset += last ? rest : kPiece;
    m_finished = last;
    return true;
}

// The plain text counts only on true: when the padding is refused, it already holds the decrypted
// bytes. Empty cipher text is refused too, although padBlocks() leaves an empty text empty.
bool SessionCipher::open(const std::string& base64, std::string& plain, std::string& error) const
{
    std::string cipher;
    if (!decodeBase64(base64, cipher)) {
        error = "not Base64";
        return false;
    }
    if (cipher.empty() || cipher.size() % kBlock != 0) {
        error = "cipher text is not a whole number of blocks";
        return false;
    }
    if (!crypt(cipher, plain, false)) {
        error = "decryption failed";
        return false;
    }
    return unpadBlocks(plain, error);
}

}  // namespace testserver
