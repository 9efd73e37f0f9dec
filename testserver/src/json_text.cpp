/*
 * Writes JSON text straight into a string, either from a jsoncpp tree or member by member through
 * ObjectText. Both ways end in the same helpers for strings and reals, which is what keeps their
 * bytes equal. ObjectText appends written values to one buffer in the order they come and notes
 * each one's span; text() then sorts the spans by key and joins them, and clear() must come before
 * the next object. readJsonText is the way back from text to tree.
 */
#include "json_text.h"

#include <charconv>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <memory>

#include <json/reader.h>

namespace testserver {
namespace {

// Copies plain stretches whole instead of byte by byte: plainFrom is the first byte not yet
// written. For a"b the quote at index 1 flushes the a, writes its escape and sets plainFrom to 2;
// the b follows after the loop. Bytes from 0x80 up count as plain, so UTF-8 sequences pass
// unchanged.
void appendQuoted(std::string& out, const char* text, size_t length)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    size_t plainFrom = 0;
    for (size_t at = 0; at < length; ++at) {
        // Where char is signed, a UTF-8 byte would be negative without this cast and be taken for
        // a control character below 0x20.
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(text + plainFrom, at - plainFrom);
        plainFrom = at + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    out.append(text + plainFrom, length - plainFrom);
    out += '"';
}

void appendReal(std::string& out, double value)
{
    // Without its "useSpecialFloats" the writer gives these, so that a reader sees a number.
    if (std::isnan(value)) {
        out += "null";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-1e+9999" : "1e+9999";
        return;
    }
    // "%.17g" as the C locale writes it (the writer turns a locale's decimal comma into a
    // point), without printf's multi-precision arithmetic; a whole number keeps its ".0".
    char text[40];
    // The longest result has 24 characters (sign, 17 digits, point, e-308), so the buffer cannot
    // run out and the error code is not looked at. 0.1 comes out as 0.10000000000000001.
    char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17).ptr;
    out.append(text, static_cast<size_t>(end - text));
    // 5.0 is written as 5 and needs the suffix to be read back as a real; 1e+20 already shows it
    // by its exponent.
    if (std::find_if(text, end, [](char c) { return c == '.' || c == 'e'; }) == end)
        out += ".0";
}

}  // namespace

// The hidden member is left out of the outermost object only: the recursive calls do not pass the
// name on, so a nested member of that name is still written.
void appendJsonText(std::string& out, const Json::Value& value, const char* hiddenMember)
{
    switch (value.type()) {
    case Json::nullValue: out += "null"; return;
    case Json::intValue: out += std::to_string(value.asLargestInt()); return;
    case Json::uintValue: out += std::to_string(value.asLargestUInt()); return;
    case Json::realValue: appendReal(out, value.asDouble()); return;
    case Json::booleanValue: out += value.asBool() ? "true" : "false"; return;
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        // Both ends are taken because a JSON string may hold a NUL, where a C string would stop
        // short.
        value.getString(&begin, &end);
        appendQuoted(out, begin, static_cast<size_t>(end - begin));
        return;
    }
    case Json::arrayValue: {
        out += '[';
        for (auto element = value.begin(); element != value.end(); ++element) {
            if (element != value.begin())
                out += ',';
            appendJsonText(out, *element);
        }
        out += ']';
        return;
    }
    case Json::objectValue: {
        out += '{';
        bool first = true;
        for (auto member = value.begin(); member != value.end(); ++member) {
            const char* end = nullptr;
            const char* name = member.memberName(&end);
            const size_t length = static_cast<size_t>(end - name);
            if (hiddenMember && std::strlen(hiddenMember) == length && std::memcmp(name, hiddenMember, length) == 0)
                continue;
            // The comma depends on what was written, not on the position, so hiding the first
            // member leaves no stray comma.
            if (!first)
                out += ',';
            first = false;
            appendQuoted(out, name, length);
            out += ':';
            appendJsonText(out, *member);
        }
        out += '}';
        return;
    }
    }
}

std::string jsonText(const Json::Value& value)
{
    std::string text;
    appendJsonText(text, value);
    return text;
}

void ObjectText::added(const char* key, size_t from)
{
    // Called after the value is written, so the buffer's size is the value's end. Spans are
    // offsets because the buffer may move as it grows. The key is kept as a pointer and must
    // outlive the call to text().
    m_members.push_back({key, from, m_values.size()});
}

void ObjectText::add(const char* key, const Json::Value& value)
{
    const size_t from = m_values.size();
    appendJsonText(m_values, value);
    added(key, from);
}

void ObjectText::add(const char* key, const std::string& text)
{
    const size_t from = m_values.size();
    appendQuoted(m_values, text.data(), text.size());
    added(key, from);
}

void ObjectText::add(const char* key, const char* text)
{
    const size_t from = m_values.size();
    appendQuoted(m_values, text, std::strlen(text));
    added(key, from);
}

void ObjectText::add(const char* key, double value)
{
    const size_t from = m_values.size();
    appendReal(m_values, value);
    added(key, from);
}

void ObjectText::add(const char* key, long long value)
{
    const size_t from = m_values.size();
    m_values += std::to_string(value);
    added(key, from);
}

std::string ObjectText::text()
{
    // jsoncpp orders members by their bytes, the shorter first where one begins the other:
    // strcmp's order for keys without NUL.
    std::sort(m_members.begin(), m_members.end(),
              [](const Member& a, const Member& b) { return std::strcmp(a.key, b.key) < 0; });
    size_t length = 2 + (m_members.empty() ? 0 : m_members.size() - 1);  // braces and commas
    // The 3 is two quotes and a colon. {"a":1,"bc":20} gives 3 for braces and comma, then 5 and 7,
    // together 15.
    for (const Member& member : m_members)
        length += std::strlen(member.key) + 3 + (member.to - member.from);
    std::string text;
    text.reserve(length);
    text += '{';
    for (const Member& member : m_members) {
        if (text.size() > 1)
            text += ',';
        appendQuoted(text, member.key, std::strlen(member.key));
        text += ':';
        text.append(m_values, member.from, member.to - member.from);
    }
    text += '}';
    return text;
}

void ObjectText::clear()
{
    m_members.clear();
    m_values.clear();
}

RowText keepRowText(std::string text)
{
    // Trimmed before the move, since the shared string is const afterwards.
    text.shrink_to_fit();
    return std::make_shared<const std::string>(std::move(text));
}

Json::Value readJsonText(const std::string& text)
{
    // One reader per thread: building it is costly for a single row, and parsing changes its
    // state, so threads cannot share it.
    thread_local const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    Json::Value value;
    // A failed parse may leave a half-filled value, so a fresh null is returned instead. The text
    // null gives the same result.
    if (!reader->parse(text.data(), text.data() + text.size(), &value, nullptr))
        return Json::Value();
    return value;
}

}  // namespace testserver
