#pragma once
// What the export benchmarks share: the deal export's answer as the server sends it, and the
// bare floor of turning the sealed answer into the CSV file: OpenSSL's Base64 and AES, one
// simdjson On-Demand pass over every field of every row, the same cells (numbers as text,
// texts in GBK through iconv) written with fwrite.
#include <iconv.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include <openssl/evp.h>
#include <simdjson.h>

#include "answer_pipeline.h"

namespace answerbench {

// One row of the deal report (codes 76 and 82), with its 22 keys in the order the page reads
// them and Chinese texts where the server sends them.
inline void AppendDealRow(std::string& json, int64_t i)
{
    const std::string n = std::to_string(i);
    json += R"({"account":)" + std::to_string(80000 + i % 500) + R"(,"tradeDate":"2026-12-11","orderId":)" + n +
            R"(,"dealId":)" + n + R"(,"reqNum":)" + std::to_string(i % 1000) +
            R"(,"exchange":"上期所","contract":"cu2601","direction":"买","isOpen":1,"insure":"投机","dealPrice":71230.5,)"
            R"("dealNum":2,"dealAmount":712305.0,"actualDate":"2026-12-11 09:30:01","dealDate":"2026-12-11 09:30:01",)"
            R"("priAccount":"9001","systemNum":"S)" + n +
            R"(","fees":12.5,"floatEarn":-350.25,"closeEarn":0,"baseFees":10.0,"currency":"人民币"})";
}

inline std::string DealAnswer(int64_t rows)
{
    return ListAnswer(rows, 460, AppendDealRow);
}

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// OpenSSL's Base64 and AES-128-CBC into one padded buffer; the plain text's length.
inline size_t BareOpen(const std::string& sealed, std::string& buffer)
{
    buffer.resize(sealed.size() / 4 * 3 + simdjson::SIMDJSON_PADDING);
    auto* out = reinterpret_cast<unsigned char*>(buffer.data());
    int decoded = EVP_DecodeBlock(out, reinterpret_cast<const unsigned char*>(sealed.data()),
                                  static_cast<int>(sealed.size()));
    // The decoded length counts the "=" padding as bytes; the cipher text is its whole blocks.
    size_t size = static_cast<size_t>(decoded) / 16 * 16;
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    const auto* key = reinterpret_cast<const unsigned char*>(kSessionKey);
    int len = 0;
    EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key, key + 16);
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    EVP_DecryptUpdate(ctx.get(), out, &len, out, static_cast<int>(size));
    const void* zero = std::memchr(out, 0, size);
    size = zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - out) : size;
    // A text one byte short of whole blocks ends in the single pad byte 1, which no NUL ends
    // and which simdjson would take for text after the document.
    if (!zero && size != 0 && out[size - 1] == 1)
        --size;
    std::memset(out + size, 0, simdjson::SIMDJSON_PADDING);
    return size;
}

// UTF-8 to GBK through iconv, ASCII as it is.
class BareGbk {
public:
    BareGbk() : m_cd(iconv_open("GBK", "UTF-8")) {}
    ~BareGbk() { iconv_close(m_cd); }
    BareGbk(const BareGbk&) = delete;
    BareGbk& operator=(const BareGbk&) = delete;
    void Append(std::string& out, std::string_view text)
    {
        bool ascii = true;
        for (unsigned char ch : text)
            ascii = ascii && ch < 0x80;
        if (ascii) {
            out.append(text.data(), text.size());
            return;
        }
        char buffer[1024];
        char* in = const_cast<char*>(text.data());
        size_t inLeft = text.size();
        char* to = buffer;
        size_t toLeft = sizeof buffer;
        iconv(m_cd, &in, &inLeft, &to, &toLeft);
        out.append(buffer, to);
    }

private:
    iconv_t m_cd;
};

// Calls `row` with every element (an On-Demand object) of the answer's "result"."list".
// One pass: simdjson indexes a window of about a mebibyte of whole rows at a time, made a
// document of its own in place (the comma before it becomes "[", the one after it "]"),
// instead of one index over the whole text, which at a million rows outgrows every cache.
// The rows these benchmarks send hold no "},{" inside a text, so that marks a row boundary.
// `text` holds `size` bytes and SIMDJSON_PADDING more. Returns the number of rows.
template <typename Row>
size_t ForEachListRow(char* text, size_t size, Row row)
{
    constexpr std::string_view kListKey = R"("list":[)";
    constexpr size_t kWindow = 1 << 20;
    const void* key = memmem(text, std::min<size_t>(size, 4096), kListKey.data(), kListKey.size());
    const void* close = memrchr(text, ']', size);
    if (!key || !close)
        return 0;
    size_t start = static_cast<size_t>(static_cast<const char*>(key) - text) + kListKey.size();
    const size_t end = static_cast<size_t>(static_cast<const char*>(close) - text);
    simdjson::ondemand::parser parser;
    size_t rows = 0;
    while (start < end) {
        size_t stop = end;
        if (end - start > kWindow) {
            if (const void* cut = memmem(text + start + kWindow, end - start - kWindow, "},{", 3))
                stop = static_cast<size_t>(static_cast<const char*>(cut) - text) + 1;
        }
        text[start - 1] = '[';
        text[stop] = ']';
        const size_t length = stop - start + 2;
        simdjson::ondemand::document window =
            parser.iterate(simdjson::padded_string_view(text + start - 1, length, length + simdjson::SIMDJSON_PADDING));
        for (auto element : window.get_array()) {
            row(element.get_object().value());
            ++rows;
        }
        start = stop + 1;
    }
    return rows;
}

// Every field of every row of the opened answer; with `file`, each row written as its CSV
// line (numbers as text, texts in GBK), in blocks with fwrite. Returns the number of rows.
inline size_t BareRows(char* text, size_t size, FILE* file)
{
    BareGbk gbk;
    std::string block;
    char number[64];
    size_t fields = 0;
    const size_t rows = ForEachListRow(text, size, [&](simdjson::ondemand::object object) {
        for (auto field : object) {
            simdjson::ondemand::value value = field.value();
            ++fields;
            switch (value.type()) {
            case simdjson::ondemand::json_type::number: {
                simdjson::ondemand::number n = value.get_number();
                const auto end = n.is_double()
                                     ? std::to_chars(number, number + sizeof number, n.get_double(),
                                                     std::chars_format::fixed, 6)
                                     : std::to_chars(number, number + sizeof number, n.get_int64());
                if (file)
                    block.append(number, end.ptr);
                break;
            }
            case simdjson::ondemand::json_type::string: {
                std::string_view text = value.get_string();
                if (file)
                    gbk.Append(block, text);
                break;
            }
            default:
                break;
            }
            if (file)
                block += ',';
        }
        if (file) {
            block += "\r\n";
            if (block.size() >= (1 << 20)) {
                std::fwrite(block.data(), 1, block.size(), file);
                block.clear();
            }
        }
    });
    if (file)
        std::fwrite(block.data(), 1, block.size(), file);
    benchmark::DoNotOptimize(fields);
    return rows;
}

// The floor from the sealed answer in memory: opened, then every row read (and written).
inline bool BareFloor(const std::string& sealed, FILE* file)
{
    std::string buffer;
    const size_t size = BareOpen(sealed, buffer);
    return BareRows(buffer.data(), size, file) > 0;
}

}  // namespace answerbench
