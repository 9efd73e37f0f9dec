/*
 * Reads a server answer's JSON under strict type rules and keeps its texts in GBK. FromUtf8 parses
 * the UTF-8 text with jsoncpp, converts strings and member names in the tree, and then looks up
 * "code". ScalarOf (from a parsed value) and ReadNumberText (from a number's own text) both yield
 * a Scalar, and the As... functions decide which kinds and ranges a target type accepts. They
 * return false and leave the output alone when they refuse, and the ...Or helpers build their
 * fallbacks on that.
 */
#include "JsonRead.h"

#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include <json/reader.h>

#include "codepage.h"
#include "text/CodeConvert.h"

namespace jsonread {

namespace {
const Json::Value& NullValue()
{
    // Static, because Member hands out references to it that must outlive the call.
    static const Json::Value kNull;
    return kNull;
}
}  // namespace

// A missing member, an explicit null and a non-object all read as null here; Has tells a present
// null from a missing member. The reference points into `object`, so it lasts only as long as that
// tree stays unchanged.
const Json::Value& Member(const Json::Value& object, const char* key)
{
    // jsoncpp's find refuses an array or a plain value, so the type is tested first.
    if (!object.isObject())
        return NullValue();
    const Json::Value* found = object.find(key, key + std::char_traits<char>::length(key));
    return found ? *found : NullValue();
}

bool Has(const Json::Value& object, const char* key)
{
    return object.isObject() && object.find(key, key + std::char_traits<char>::length(key)) != nullptr;
}

// Sorts a jsoncpp value into the kinds the As... functions switch on. A Text scalar is a view into
// `value`, not a copy, so it must not outlive or survive a change of that value.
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
        // An unsigned value that fits 63 bits becomes Int, so UInt holds only values from 2^63 up.
        // An unsigned 5 is Int 5; AsUnsignedAbove63 takes UInt without a range test because of
        // this.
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

namespace {

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// Returns `at` itself when no digit stands there, which is how the callers detect an empty digit
// run.
size_t DigitsEnd(std::string_view text, size_t at)
{
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    return at;
}

// JSON's grammar of a number, -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?; `integral` when
// it has neither a fraction nor an exponent.
bool IsJsonNumber(std::string_view text, bool& integral)
{
    // For "-0.5e+3" the digits end at 2, the fraction at 4 and the exponent at 7, the text's size,
    // so it is a number but not integral. "007", "1." and "1e" are refused on the way.
    size_t at = !text.empty() && text[0] == '-' ? 1 : 0;
    const size_t digitsEnd = DigitsEnd(text, at);
    if (digitsEnd == at || (text[at] == '0' && digitsEnd > at + 1))
        return false;
    at = digitsEnd;
    integral = true;
    if (at < text.size() && text[at] == '.') {
        const size_t fractionEnd = DigitsEnd(text, at + 1);
        if (fractionEnd == at + 1)
            return false;
        at = fractionEnd;
        integral = false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        const size_t sign = at + 1 < text.size() && (text[at + 1] == '+' || text[at + 1] == '-') ? 1 : 0;
        const size_t exponentEnd = DigitsEnd(text, at + 1 + sign);
        if (exponentEnd == at + 1 + sign)
            return false;
        at = exponentEnd;
        integral = false;
    }
    // Anything left over, as in "12abc", refuses the whole text; from_chars alone would accept the
    // leading 12.
    return at == text.size();
}

// An integer's digits (after an optional "-") as jsoncpp keeps them; false when the value
// lies beyond 64 bits (jsoncpp reads it as a real then).
bool ReadInteger(std::string_view text, Scalar& out)
{
    // Expects text that passed IsJsonNumber, so it is not empty and has a digit after any "-".
    constexpr uint64_t kTwo63 = uint64_t(1) << 63;
    const bool negative = text[0] == '-';
    uint64_t magnitude = 0;
    if (std::from_chars(text.data() + (negative ? 1 : 0), text.data() + text.size(), magnitude).ec != std::errc())
        return false;
    // A negative magnitude may be 2^63 itself, the lowest int64; one more goes to the caller as
    // false and is read as a real.
    if (negative && magnitude > kTwo63)
        return false;
    if (negative || magnitude < kTwo63) {
        out.kind = Scalar::Kind::Int;
        // Negated while still unsigned, since 2^63 has no positive int64 to negate: 0 - 2^63 wraps
        // to 2^63, which casts to the lowest int64.
        out.integer = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    } else {
        out.kind = Scalar::Kind::UInt;
        out.unsignedInteger = magnitude;
    }
    return true;
}

// The nearest double, as strtod reads it under the C locale (jsoncpp reads reals through a
// stream, which uses that strtod). from_chars rounds exactly alike and is faster; only what it
// finds out of range is handed to strtod, whose reading of it (0, a subnormal, infinity) counts.
bool ReadReal(std::string_view text, double& out)
{
    if (std::from_chars(text.data(), text.data() + text.size(), out).ec == std::errc())
        return true;
    // Created once and kept, so a program locale with a decimal comma cannot change the reading.
    // 1e-400 comes back as 0 and is accepted; 1e400 comes back infinite and is refused.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    out = strtod_l(std::string(text).c_str(), nullptr, cLocale);
    return !std::isinf(out);
}

}  // namespace

// The grammar check comes first because the readers below rely on it. 9223372036854775807 gives
// Int, 9223372036854775808 gives UInt, and 18446744073709551616 no longer fits 64 bits and falls
// through to Real. On false, `out` may already be marked Real, so its content does not count.
bool ReadNumberText(std::string_view token, Scalar& out)
{
    bool integral = false;
    if (!IsJsonNumber(token, integral))
        return false;
    if (integral && ReadInteger(token, out))
        return true;
    out.kind = Scalar::Kind::Real;
    return ReadReal(token, out.real);
}

// Goes by kind, not by value: 3.0 is a Real and is refused, while true reads as 1. AsIntegral does
// the reverse on both.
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
        // Beyond 2^53 this rounds to the nearest double: 9007199254740993 becomes
        // 9007199254740992.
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
    // Not-a-number fails the floor comparison and infinity fails the range. Int values pass
    // through double without harm, as whatever lies within int's range is exact there.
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
        // The upper bound is exclusive because 2^63 is a double but not an int64, and the cast
        // would be undefined for it. The lower bound -2^63 is itself a valid int64.
        if (value.real != std::floor(value.real) || value.real < -kTwo63 || value.real >= kTwo63)
            return false;
        out = static_cast<long long>(value.real);
        return true;
    default:
        return false;
    }
}

// Covers the whole numbers AsInteger64 refuses for size, from 2^63 up to but not including 2^64,
// whether they arrive as UInt or as a Real such as 1e19.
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
    // Going through ScalarOf keeps the rules for parsed values the same as for scalars.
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
    // `fallback` is this function's own copy and doubles as the output: a failed read leaves it
    // untouched, so the result can be ignored.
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
    // With no array, both ends are default iterators, which compare equal, so a loop runs zero
    // times.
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

// Plain ASCII is copied whole, zero characters included; other text is cut at its first zero
// before conversion.
void GbkOfAnswerText(const char* begin, const char* end, std::string& out)
{
    if (IsAscii(begin, end)) {
        out.assign(begin, end);
        return;
    }
    // Texts of a cell's length are converted at once through one wide buffer of the thread
    // (the whole-list reader converts millions of them); longer ones in slices.
    constexpr size_t kShortText = 64 * 1024;
    // Cut before the length test, so the short or long path is chosen by the part that is kept.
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

// A member name in GBK over its whole length: a zero character in it is part of the name, so
// "code\u0000x" never becomes "code".
std::string GbkOfName(const char* begin, const char* end)
{
    std::wstring wide;
    codepage::ToWide(CP_UTF8, begin, static_cast<size_t>(end - begin), wide);
    std::string gbk;
    codepage::FromWide(936, wide.data(), wide.size(), gbk);
    return gbk;
}

// Rebuilds an object whose member names need converting (rare: names are ASCII as a rule).
void ConvertObjectNames(Json::Value& object)
{
    Json::Value converted(Json::objectValue);
    for (auto it = object.begin(); it != object.end(); ++it) {
        const char* end = nullptr;
        const char* begin = it.memberName(&end);
        std::string name = IsAscii(begin, end) ? std::string(begin, end) : GbkOfName(begin, end);
        // Names that turn into the same GBK text share one member, and the later one replaces the
        // earlier. Values are moved, not copied, which is fine as the old object is dropped after
        // the swap.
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
            // `begin` and `end` point into `value`, so the conversion goes to a separate string
            // before `value` is replaced.
            GbkOfAnswerText(begin, end, gbk);
            value = Json::Value(gbk);
        }
        break;
    }
    case Json::arrayValue:
    case Json::objectValue:
        for (Json::Value& child : value)
            ConvertJsonToGbk(child);
        // Done after the children, and only if a name needs it, so an object with ASCII names is
        // not rebuilt.
        if (value.isObject() && ObjectHasNonAsciiName(value))
            ConvertObjectNames(value);
        break;
    default:
        break;
    }
}

// Empty text, a parse failure or a root that is not an object gives an answer with m_parsed unset
// and a null root, on which the other methods find nothing.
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
    // AsIntegral lets a code sent as 200.0 count as 200, while "200" in quotes or true leaves
    // m_hasCode false.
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
    // Tested first because the non-const [] below would add a missing member, or fail on a result
    // that is not an object.
    if (!jsonread::Has(Result(), key))
        return Json::Value();
    Json::Value taken;
    // Swapping moves a large list out without copying it and leaves null in its place, so a second
    // call for the same key returns null.
    taken.swap(m_root["result"][key]);
    return taken;
}

Json::Value CAnswer::TakeResult()
{
    if (!jsonread::Has(m_root, "result"))
        return Json::Value();
    Json::Value taken;
    // Empties "result" in the same way, so Result and TakeResultMember find nothing in it
    // afterwards; take single members before this.
    taken.swap(m_root["result"]);
    return taken;
}
