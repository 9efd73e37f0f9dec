#include "JsonRead.h"

#include <climits>
#include <memory>
#include <utility>

#include <json/reader.h>

#include "text/CodeConvert.h"

namespace jsonread {

namespace {
const Json::Value& NullValue()
{
    static const Json::Value kNull;
    return kNull;
}
}  // namespace

const Json::Value& Member(const Json::Value& object, const char* key)
{
    if (!object.isObject())
        return NullValue();
    const Json::Value* found = object.find(key, key + std::char_traits<char>::length(key));
    return found ? *found : NullValue();
}

bool Has(const Json::Value& object, const char* key)
{
    return object.isObject() && object.find(key, key + std::char_traits<char>::length(key)) != nullptr;
}

bool AsInt(const Json::Value& value, int& out)
{
    switch (value.type()) {
    case Json::intValue:
    case Json::uintValue:
        if (!value.isInt())
            return false;  // out of the int range
        out = value.asInt();
        return true;
    case Json::booleanValue:
        out = value.asBool() ? 1 : 0;
        return true;
    default:
        return false;
    }
}

bool AsDouble(const Json::Value& value, double& out)
{
    switch (value.type()) {
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
        out = value.asDouble();
        return true;
    default:
        return false;
    }
}

bool AsText(const Json::Value& value, std::string& out)
{
    if (!value.isString())
        return false;
    out = value.asString();
    return true;
}

bool ReadInt(const Json::Value& object, const char* key, int& out)
{
    return AsInt(Member(object, key), out);
}

bool ReadDouble(const Json::Value& object, const char* key, double& out)
{
    return AsDouble(Member(object, key), out);
}

bool ReadText(const Json::Value& object, const char* key, std::string& out)
{
    return AsText(Member(object, key), out);
}

int IntOr(const Json::Value& object, const char* key, int fallback)
{
    ReadInt(object, key, fallback);
    return fallback;
}

double DoubleOr(const Json::Value& object, const char* key, double fallback)
{
    ReadDouble(object, key, fallback);
    return fallback;
}

std::string TextOr(const Json::Value& object, const char* key, const std::string& fallback)
{
    std::string text = fallback;
    ReadText(object, key, text);
    return text;
}

Json::Value::const_iterator Elements::begin() const
{
    return m_array ? m_array->begin() : Json::Value::const_iterator();
}

Json::Value::const_iterator Elements::end() const
{
    return m_array ? m_array->end() : Json::Value::const_iterator();
}

}  // namespace jsonread

namespace {

bool IsAscii(const char* begin, const char* end)
{
    for (const char* p = begin; p != end; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
    return true;
}

std::string ToGbk(const char* begin, const char* end)
{
    std::string gbk;
    Utf8ToGbk32(std::string(begin, end).c_str(), gbk);
    return gbk;
}

bool ObjectHasNonAsciiName(const Json::Value& object)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        const char* end = nullptr;
        const char* begin = it.memberName(&end);
        if (!IsAscii(begin, end))
            return true;
    }
    return false;
}

// Rebuilds an object whose member names need converting (rare: names are ASCII as a rule).
void ConvertObjectNames(Json::Value& object)
{
    Json::Value converted(Json::objectValue);
    for (auto it = object.begin(); it != object.end(); ++it) {
        const char* end = nullptr;
        const char* begin = it.memberName(&end);
        std::string name = IsAscii(begin, end) ? std::string(begin, end) : ToGbk(begin, end);
        converted[name] = std::move(*it);
    }
    object.swap(converted);
}

}  // namespace

void ConvertJsonToGbk(Json::Value& value)
{
    switch (value.type()) {
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        value.getString(&begin, &end);
        if (!IsAscii(begin, end))
            value = Json::Value(ToGbk(begin, end));
        break;
    }
    case Json::arrayValue:
    case Json::objectValue:
        for (Json::Value& child : value)
            ConvertJsonToGbk(child);
        if (value.isObject() && ObjectHasNonAsciiName(value))
            ConvertObjectNames(value);
        break;
    default:
        break;
    }
}

CAnswer CAnswer::FromUtf8(const std::string& utf8Text)
{
    CAnswer answer;
    if (utf8Text.empty())
        return answer;
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    try {
        if (!reader->parse(utf8Text.data(), utf8Text.data() + utf8Text.size(), &root, nullptr))
            return answer;
    } catch (...) {
        return answer;  // too deep or otherwise refused: unreadable
    }
    if (!root.isObject())
        return answer;
    ConvertJsonToGbk(root);
    answer.m_root = std::move(root);
    answer.m_parsed = true;
    const Json::Value& code = jsonread::Member(answer.m_root, "code");
    if (code.isInt()) {  // an integer, or a real of integral value, within the int range
        answer.m_hasCode = true;
        answer.m_code = code.asInt();
    }
    return answer;
}

bool CAnswer::ReadMessage(std::string& out) const
{
    return jsonread::ReadText(m_root, "message", out);
}

const Json::Value& CAnswer::Result() const
{
    return jsonread::Member(m_root, "result");
}

Json::Value CAnswer::TakeResultMember(const char* key)
{
    if (!jsonread::Has(Result(), key))
        return Json::Value();
    Json::Value taken;
    taken.swap(m_root["result"][key]);
    return taken;
}

Json::Value CAnswer::TakeResult()
{
    if (!jsonread::Has(m_root, "result"))
        return Json::Value();
    Json::Value taken;
    taken.swap(m_root["result"]);
    return taken;
}
