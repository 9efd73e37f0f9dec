/*
 * Builds a form body by appending to one string and turns each kind of value into text for it. The
 * constructor writes the first pair without a separator; later pairs go through Key, which puts
 * "&" in front, so they stand in call order. Texts are escaped on the way in, while numbers and
 * flags need no escaping.
 */
#include "RequestBody.h"

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <locale.h>

#include "text/CodeConvert.h"

namespace {

// Appends `text` with every byte listed in `escapes` as its "%XX" form.
std::string Escape(const std::string& text, const char* escapes)
{
    std::string out;
    out.reserve(text.size() + 8);
    // One pass over the source means the "%" added by an escape is not escaped again: "a+b%"
    // becomes "a%2Bb%25".
    for (char c : text) {
        bool escaped = false;
        for (const char* e = escapes; *e; ++e) {
            if (c == *e) {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
                out += hex;
                escaped = true;
                break;
            }
        }
        if (!escaped)
            out += c;
    }
    return out;
}

locale_t CLocale()
{
    // Created on first use and kept from then on; C++ runs this initialisation once even when
    // threads arrive together.
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    return c;
}

}  // namespace

std::string EscapeFormValue(const std::string& text)
{
    return Escape(text, "%+&=");
}

std::string EscapeEnvelope(const std::string& text)
{
    // "&" and "=" stay, so the pairs of a whole body survive: "a=1+2" becomes "a=1%2B2".
    return Escape(text, "%+");
}

std::string FormatFixed(double value)
{
    // snprintf follows the thread's locale: switch this thread to "C" for the call.
    const locale_t previous = uselocale(CLocale());
    // The largest double has 309 digits before the point, so sign, point, six decimals and
    // terminator fit easily.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    // Without this the thread would keep the "C" locale after the call.
    uselocale(previous);
    return buffer;
}

std::string FormatExact(double value)
{
    const std::string fixed = FormatFixed(value);
    double readBack = 0;
    const auto parsed = std::from_chars(fixed.data(), fixed.data() + fixed.size(), readBack);
    // 0.5 reads back from "0.500000" and stays so; 12.3456789 becomes "12.345679", which differs,
    // and goes on to the longer form. NaN and infinities keep their "%f" text.
    if (!std::isfinite(value) || (parsed.ec == std::errc() && readBack == value))
        return fixed;
    char buffer[400];  // the longest fixed form of a double (5e-324) takes about 330
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    // to_chars writes no terminator, so the end pointer sets the length.
    return written.ec == std::errc() ? std::string(buffer, written.ptr) : fixed;
}

CRequestBody::CRequestBody(const char* firstKey, const std::string& firstValue)
{
    m_body = firstKey;
    m_body += '=';
    m_body += EscapeFormValue(firstValue);
}

void CRequestBody::Key(const char* key)
{
    m_body += '&';
    m_body += key;
    m_body += '=';
}

CRequestBody& CRequestBody::Int(const char* key, long long value)
{
    Key(key);
    m_body += std::to_string(value);
    return *this;
}

CRequestBody& CRequestBody::Double(const char* key, double value)
{
    Key(key);
    m_body += FormatFixed(value);
    return *this;
}

CRequestBody& CRequestBody::ExactDouble(const char* key, double value)
{
    Key(key);
    m_body += FormatExact(value);
    return *this;
}

CRequestBody& CRequestBody::Flag(const char* key, bool value)
{
    Key(key);
    m_body += value ? '1' : '0';
    return *this;
}

CRequestBody& CRequestBody::Text(const char* key, const std::string& gbkValue)
{
    Key(key);
    m_body += EscapeFormValue(gbkValue);
    return *this;
}

CRequestBody& CRequestBody::Text(const char* key, const CString& value)
{
    std::string gbk;
    // Conversion comes first because the escaping works on GBK bytes.
    UnicodeToGbk32(static_cast<const wchar_t*>(value), gbk);
    return Text(key, gbk);
}
