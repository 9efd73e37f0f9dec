/*
 * Decodes form bodies strictly into name and value fields, keeping their order and any repeated
 * names. Each pair is split first, then both halves are decoded and checked as UTF-8. On failure
 * `error` holds the reason, and `fields` may still hold the pairs read before the bad one.
 */
#include "form_body.h"

namespace testserver {
namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool decodeComponent(const std::string& text, std::string& out, std::string& error)
{
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // The length is tested first so that a "%" near the end, as in "%4", reads nothing
            // past the text.
            const bool twoDigits = text.size() - i >= 3 && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0;
            if (!twoDigits) {
                error = "\"%\" without two hexadecimal digits in \"" + text + "\"";
                return false;
            }
            // "%2B" gives 2 * 16 + 11 = 43, a "+" that is not turned into a blank afterwards.
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

}  // namespace

// The lead byte tells how many bytes follow and the lowest code that needs that length; each
// following byte adds six bits. E2 82 AC gives 2, then 0x82, then 0x20AC.
bool isValidUtf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        unsigned minimum = 0;
        unsigned code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            minimum = 0x80;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            minimum = 0x800;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            minimum = 0x10000;
            code = c & 0x07;
        } else {
            return false;
        }
        if (text.size() - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = code << 6 | (next & 0x3F);
        }
        // Refuses codes written longer than needed (C0 80 gives 0, below 0x80), codes past the
        // Unicode range and surrogate halves.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

const FormField* findField(const FormFields& fields, const std::string& name)
{
    for (const auto& field : fields)
        if (field.name == name)
            return &field;
    return nullptr;
}

bool parseFormBody(const std::string& body, FormFields& fields, std::string& error)
{
    fields.clear();
    // Without this an empty body would reach the loop as one empty pair and be refused.
    if (body.empty())
        return true;
    size_t start = 0;
    // Running once more at the very end makes a trailing "&" show up as an empty pair.
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string pair = body.substr(start, end - start);
        const size_t equals = pair.find('=');
        if (pair.empty() || equals == std::string::npos) {
            error = "form pair without \"=\": \"" + pair + "\"";
            return false;
        }
        FormField field;
        // Decoding after the split keeps an escaped "&" or "=" inside its name or value.
        if (!decodeComponent(pair.substr(0, equals), field.name, error)
            || !decodeComponent(pair.substr(equals + 1), field.value, error))
            return false;
        if (!isValidUtf8(field.name) || !isValidUtf8(field.value)) {
            error = "field \"" + field.name + "\" is not UTF-8";
            return false;
        }
        fields.push_back(std::move(field));
        start = end + 1;
    }
    return true;
}

}  // namespace testserver
