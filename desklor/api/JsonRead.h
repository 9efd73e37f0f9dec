#pragma once
// Typed reading of the service's JSON answers. Nothing here throws, whatever the server
// sent: every reader checks the JSON type before it converts, and a missing key, a value of
// another type or a container of the wrong kind simply leaves the target as it was.
//
// The rules, one set for every parser:
//   int    - only from a JSON integer or unsigned integer within the int range, or a
//            boolean (false 0, true 1);
//   double - from any JSON number (a rate sent as 5 reads as 5.0, not as 0);
//   text   - only from a JSON string (already GBK, see OpenAnswer);
//   code   - the answer's "code": a JSON number with an integral value within the int range.
#include <cstdint>
#include <string>
#include <string_view>

#include <json/value.h>

namespace jsonread {

// One JSON value as the readers see it, whichever parser read it: the kind and the value of
// a scalar (a text already GBK), only the kind of a container. The rules below are written
// once, on this, so the jsoncpp tree and the one-pass reader of the whole lists
// (WholeList.h) read every value alike.
struct Scalar {
    enum class Kind { Missing, Null, Bool, Int, UInt, Real, Text, Container };
    Kind kind = Kind::Missing;
    bool boolean = false;
    int64_t integer = 0;    // Int: any value of int64
    uint64_t unsignedInteger = 0;  // UInt: above the int64 range
    double real = 0;
    std::string_view text;  // Text: GBK bytes
};

Scalar ScalarOf(const Json::Value& value);
// The text of one JSON number (`token`, nothing around it) as jsoncpp's reader reads it: an
// integer within 64 bits as Int (from 2^63 up as UInt), anything else (a fraction, an
// exponent, a wider integer) as the nearest double, strtod's reading under the C locale, so a
// number too small for a double reads as 0 or a subnormal. False for a text that is no JSON
// number and for one beyond the double range (jsoncpp refuses the answer that holds it).
bool ReadNumberText(std::string_view token, Scalar& out);

bool AsInt(const Scalar& value, int& out);
bool AsDouble(const Scalar& value, double& out);
bool AsText(const Scalar& value, std::string& out);
// The answer's "code" and the lists' "totalSize": a number of integral value within the int
// range (5 and 5.0, not 5.5, "5" or true).
bool AsIntegral(const Scalar& value, int& out);
// Any integral number within the signed 64-bit range (an integral real too) or a boolean, as
// the report cells show integers; false for anything else.
bool AsInteger64(const Scalar& value, long long& out);
// An integral number from 2^63 up to 2^64 (the unsigned integers jsoncpp keeps apart, an
// integral real too); false for anything else.
bool AsUnsignedAbove63(const Scalar& value, uint64_t& out);

// The member `key` of `object`; a shared null value when `object` is not an object or has no
// such member (jsoncpp's operator[] would throw on a non-object).
const Json::Value& Member(const Json::Value& object, const char* key);
bool Has(const Json::Value& object, const char* key);

// The value itself, by the rules above; true when `out` was set.
bool AsInt(const Json::Value& value, int& out);
bool AsDouble(const Json::Value& value, double& out);
bool AsText(const Json::Value& value, std::string& out);

// A member of `object`, by the rules above; true when `out` was set.
bool ReadInt(const Json::Value& object, const char* key, int& out);
bool ReadDouble(const Json::Value& object, const char* key, double& out);
bool ReadText(const Json::Value& object, const char* key, std::string& out);

// The same with a fallback instead of an untouched target.
int IntOr(const Json::Value& object, const char* key, int fallback = 0);
double DoubleOr(const Json::Value& object, const char* key, double fallback = 0);
std::string TextOr(const Json::Value& object, const char* key, const std::string& fallback = std::string());

// Elements of an array; anything else has none. Use as:
//   for (const Json::Value& row : jsonread::Elements(list)) ...
class Elements {
public:
    explicit Elements(const Json::Value& array) : m_array(array.isArray() ? &array : nullptr) {}
    Json::Value::const_iterator begin() const;
    Json::Value::const_iterator end() const;
    Json::ArrayIndex size() const { return m_array ? m_array->size() : 0; }

private:
    const Json::Value* m_array;
};

}  // namespace jsonread

// One answer of the service, opened: the UTF-8 JSON text parsed, then every string of the
// tree (member names included) converted to GBK, so a GBK trail byte 0x5C can never break
// the JSON. Handed to the parsers, which may move parts of it into their caches.
class CAnswer {
public:
    CAnswer() = default;
    // Parses a UTF-8 JSON text; an empty or broken text gives an unparsed answer.
    static CAnswer FromUtf8(std::string_view utf8Text);

    // The text was JSON whose top level is an object.
    bool Parsed() const { return m_parsed; }
    // Parsed and "code" is readable as an integer (a number of integral value in int range).
    bool HasCode() const { return m_hasCode; }
    int Code() const { return m_code; }
    // "code" is readable and 0.
    bool Succeeded() const { return m_hasCode && m_code == 0; }
    // "message" when it is a string.
    bool ReadMessage(std::string& out) const;

    const Json::Value& Root() const { return m_root; }
    // "result", or null when absent.
    const Json::Value& Result() const;
    // Moves the member `key` of "result" out of the answer (null when absent), so a large
    // list goes into a cache without a copy.
    Json::Value TakeResultMember(const char* key);
    // Moves the whole "result" out (null when absent).
    Json::Value TakeResult();

private:
    Json::Value m_root;
    bool m_parsed = false;
    bool m_hasCode = false;
    int m_code = 0;
};

// A UTF-8 text of an answer as the console keeps it, into `out`: ASCII as it is, anything
// else converted to GBK (up to an embedded NUL).
void GbkOfAnswerText(const char* begin, const char* end, std::string& out);

// Converts every string of `value` (and every member name) from UTF-8 to GBK in place.
// ASCII strings are left as they are without a conversion.
void ConvertJsonToGbk(Json::Value& value);
