#pragma once

#include <memory>
#include <string>

#include <openssl/types.h>

namespace testserver {

// AES-128-CBC under a session key text, as both ends of the envelope use it: the key is the
// text's characters 0-15 and the initialisation vector its characters 16-31, zero bytes where
// the text is shorter. Plain texts are padded to whole blocks by the protocol's own scheme:
// nothing when the length is already a multiple of 16, otherwise n bytes that are zero except
// the last, which holds n.
class SessionCipher {
public:
    explicit SessionCipher(const std::string& keyText);

    // Pads, encrypts and Base64-encodes.
    std::string seal(const std::string& plain) const;

    // Decodes, decrypts and removes the padding. Refuses (with a reason) a text that is not
    // Base64, not whole blocks, or whose padding does not follow the scheme.
    bool open(const std::string& base64, std::string& plain, std::string& error) const;

private:
    friend class SealStream;
    struct ContextFree {
        void operator()(EVP_CIPHER_CTX* context) const;
    };
    using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;
    // A context at the start of the cipher text; null when it cannot be made.
    Context newContext(bool encrypt) const;
    bool crypt(const std::string& in, std::string& out, bool encrypt) const;

    unsigned char m_key[16] {};
    unsigned char m_iv[16] {};
};

// A plain text read from its start a piece at a time, its length known before the first.
class PlainText {
public:
    virtual ~PlainText() = default;
    virtual size_t size() const = 0;
    // Appends the next `length` bytes (at most what is left) to `out`.
    virtual void read(size_t length, std::string& out) = 0;
};

// One string as a plain text.
class StringText : public PlainText {
public:
    explicit StringText(std::string text) : m_text(std::move(text)) {}
    size_t size() const override { return m_text.size(); }
    void read(size_t length, std::string& out) override;

private:
    std::string m_text;
    size_t m_offset = 0;
};

// The whole of what is left of a plain text.
std::string readRest(PlainText& plain);

// The sealed text of one plain text, made a piece at a time, so that a long answer never
// lies in memory whole a second and a third time (padded, enciphered, encoded): the cipher
// runs on across the pieces, and every piece but the last enciphers whole groups of 48 bytes
// (three blocks whose Base64 needs no "="), so the pieces joined are exactly seal().
class SealStream {
public:
    SealStream(const SessionCipher& cipher, std::string plain);
    SealStream(const SessionCipher& cipher, std::unique_ptr<PlainText> plain);

    // The length of the whole sealed text, known before any piece is made.
    size_t sealedSize() const;
    bool done() const { return m_finished; }
    // Appends the next piece (at most kPiece plain bytes' worth) to `sealed`; false, with
    // nothing appended, once the text is done or when the cipher fails.
    bool next(std::string& sealed);

    static constexpr size_t kPiece = 48 * 4096;

private:
    SessionCipher::Context m_context;
    std::unique_ptr<PlainText> m_plain;
    size_t m_offset = 0;
    bool m_finished = false;
    std::string m_piece;   // one piece's plain text, kept for the next piece
    std::string m_cipher;  // and its cipher text
};

std::string padBlocks(const std::string& plain);
bool unpadBlocks(std::string& text, std::string& error);

}  // namespace testserver
