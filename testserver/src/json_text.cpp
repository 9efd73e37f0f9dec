#include "json_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include <json/reader.h>

namespace testserver {
namespace {

void appendQuoted(std::string& out, const char* text, size_t length)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    size_t plainFrom = 0;
    for (size_t at = 0; at < length; ++at) {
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
    char text[40];
    const int length = std::snprintf(text, sizeof text, "%.17g", value);
    std::string number(text, static_cast<size_t>(length));
    // A locale's decimal comma is written as a point, and a whole number keeps its ".0".
    for (char& c : number)
        if (c == ',')
            c = '.';
    if (number.find('.') == std::string::npos && number.find('e') == std::string::npos)
        number += ".0";
    out += number;
}

}  // namespace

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

Json::Value readJsonText(const std::string& text)
{
    thread_local const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    Json::Value value;
    if (!reader->parse(text.data(), text.data() + text.size(), &value, nullptr))
        return Json::Value();
    return value;
}

}  // namespace testserver
