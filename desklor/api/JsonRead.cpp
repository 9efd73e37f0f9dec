#include "JsonRead.h"

#include <climits>
#include <cstring>
#include <cmath>
#include <memory>
#include <utility>

#include <json/reader.h>

#include "codepage.h"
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

Scalar ScalarOf(const Json::Value& value)
{
    Scalar scalar;
    switch (value.type()) {
    case Json::nullValue:
        scalar.kind = Scalar::Kind::Null;
        break;
    case Json::intValue:
        scalar.kind = Scalar::Kind::Int;
        scalar.integer = value.asInt64();
        break;
    case Json::uintValue:
        if (value.isInt64()) {
            scalar.kind = Scalar::Kind::Int;
            scalar.integer = value.asInt64();
        } else {
            scalar.kind = Scalar::Kind::UInt;
            scalar.unsignedInteger = value.asUInt64();
        }
        break;
    case Json::realValue:
        scalar.kind = Scalar::Kind::Real;
        scalar.real = value.asDouble();
        break;
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        value.getString(&begin, &end);
        scalar.kind = Scalar::Kind::Text;
        scalar.text = std::string_view(begin, static_cast<size_t>(end - begin));
        break;
    }
    case Json::booleanValue:
        scalar.kind = Scalar::Kind::Bool;
        scalar.boolean = value.asBool();
        break;
    default:
        scalar.kind = Scalar::Kind::Container;
        break;
    }
    return scalar;
}

bool AsInt(const Scalar& value, int& out)
{
    switch (value.kind) {
    case Scalar::Kind::Int:
        if (value.integer < INT_MIN || value.integer > INT_MAX)
            return false;
        out = static_cast<int>(value.integer);
        return true;
    case Scalar::Kind::Bool:
        out = value.boolean ? 1 : 0;
        return true;
    default:
        return false;  // a real, a wider number or no number
    }
}

bool AsDouble(const Scalar& value, double& out)
{
    switch (value.kind) {
    case Scalar::Kind::Int:
        out = static_cast<double>(value.integer);
        return true;
    case Scalar::Kind::UInt:
        out = static_cast<double>(value.unsignedInteger);
        return true;
    case Scalar::Kind::Real:
        out = value.real;
        return true;
    default:
        return false;
    }
}

bool AsText(const Scalar& value, std::string& out)
{
    if (value.kind != Scalar::Kind::Text)
        return false;
    out.assign(value.text.data(), value.text.size());
    return true;
}

bool AsIntegral(const Scalar& value, int& out)
{
    double number = 0;
    if (!AsDouble(value, number) || number != std::floor(number) || number < INT_MIN || number > INT_MAX)
        return false;
    out = static_cast<int>(number);
    return true;
}

bool AsInteger64(const Scalar& value, long long& out)
{
    constexpr double kTwo63 = 9223372036854775808.0;
    switch (value.kind) {
    case Scalar::Kind::Bool:
        out = value.boolean ? 1 : 0;
        return true;
    case Scalar::Kind::Int:
        out = value.integer;
        return true;
    case Scalar::Kind::Real:
        if (value.real != std::floor(value.real) || value.real < -kTwo63 || value.real >= kTwo63)
            return false;
        out = static_cast<long long>(value.real);
        return true;
    default:
        return false;
    }
}

bool AsUnsignedAbove63(const Scalar& value, uint64_t& out)
{
    constexpr double kTwo63 = 9223372036854775808.0;
    constexpr double kTwo64 = 18446744073709551616.0;
    if (value.kind == Scalar::Kind::UInt) {
        out = value.unsignedInteger;
        return true;
    }
    if (value.kind != Scalar::Kind::Real || value.real != std::floor(value.real) || value.real < kTwo63 ||
        value.real >= kTwo64)
        return false;
    out = static_cast<uint64_t>(value.real);
    return true;
}

bool AsInt(const Json::Value& value, int& out)
{
    return AsInt(ScalarOf(value), out);
}

bool AsDouble(const Json::Value& value, double& out)
{
    return AsDouble(ScalarOf(value), out);
}

bool AsText(const Json::Value& value, std::string& out)
{
    return AsText(ScalarOf(value), out);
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

}  // namespace

void GbkOfAnswerText(const char* begin, const char* end, std::string& out)
{
    if (IsAscii(begin, end)) {
        out.assign(begin, end);
        return;
    }
    // Texts of a cell's length are converted at once through one wide buffer of the thread
    // (the whole-list reader converts millions of them); longer ones in slices.
    constexpr size_t kShortText = 64 * 1024;
    if (const void* zero = std::memchr(begin, '\0', static_cast<size_t>(end - begin)))
        end = static_cast<const char*>(zero);
    if (static_cast<size_t>(end - begin) >= kShortText) {
        out = ToGbk(begin, end);
        return;
    }
    thread_local std::wstring wide;
    codepage::ToWide(CP_UTF8, begin, static_cast<size_t>(end - begin), wide);
    codepage::FromWide(936, wide.data(), wide.size(), out);
}

namespace {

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
        if (!IsAscii(begin, end)) {
            std::string gbk;
            GbkOfAnswerText(begin, end, gbk);
            value = Json::Value(gbk);
        }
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

CAnswer CAnswer::FromUtf8(std::string_view utf8Text)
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
    answer.m_hasCode = jsonread::AsIntegral(jsonread::ScalarOf(jsonread::Member(answer.m_root, "code")), answer.m_code);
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
