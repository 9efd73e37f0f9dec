#include "WholeList.h"

#include <cstring>

#include <simdjson.h>

#include "codec/CodeFile.h"

namespace wholelist {

namespace ondemand = simdjson::ondemand;
using jsonread::Scalar;
using simdjson::error_code;

CPlainText CPlainText::Open(const char* sealed, const std::string& key)
{
    CPlainText text;
    text.m_size = CCodeFile::AESDecryptInto(sealed, key.c_str(), text.m_buffer, simdjson::SIMDJSON_PADDING);
    // A text one byte short of whole blocks is sealed with a single pad byte, 1, and no NUL
    // ends it: that byte is dropped, since simdjson refuses anything after the document
    // (jsoncpp reads past it, so the answer reads as it always did).
    constexpr size_t kBlock = 16;
    if (text.m_size != 0 && text.m_size % kBlock == 0 && text.m_buffer[text.m_size - 1] == '\x01')
        text.m_buffer[--text.m_size] = '\0';
    return text;
}

CPlainText CPlainText::Copy(std::string_view plain)
{
    CPlainText text;
    text.m_buffer.reserve(plain.size() + simdjson::SIMDJSON_PADDING);
    text.m_buffer.assign(plain.data(), plain.size());
    text.m_buffer.resize(plain.size() + simdjson::SIMDJSON_PADDING, '\0');
    text.m_size = plain.size();
    return text;
}

namespace {

// Nothing follows the document's value (jsoncpp reads past trailing text; so the one-pass
// reader leaves such a text to it).
bool AtEnd(ondemand::document& document)
{
    const char* location = nullptr;
    return document.current_location().get(location) == simdjson::OUT_OF_BOUNDS;
}

simdjson::padded_string_view Padded(const CPlainText& text, size_t offset, size_t length)
{
    return simdjson::padded_string_view(text.Data() + offset, length, text.Capacity(offset));
}

// A number as jsoncpp keeps it: an integer of 64 bits, an unsigned one above, else a real
// (integers beyond 64 bits too).
error_code ReadNumber(ondemand::value& value, Scalar& out)
{
    ondemand::number number;
    if (value.get_number().get(number) != simdjson::SUCCESS) {
        out.kind = Scalar::Kind::Real;
        return value.get_double().get(out.real);
    }
    switch (number.get_number_type()) {
    case ondemand::number_type::signed_integer:
        out.kind = Scalar::Kind::Int;
        out.integer = number.get_int64();
        break;
    case ondemand::number_type::unsigned_integer:
        out.kind = Scalar::Kind::UInt;
        out.unsignedInteger = number.get_uint64();
        break;
    default:
        out.kind = Scalar::Kind::Real;
        out.real = number.get_double();
        break;
    }
    return simdjson::SUCCESS;
}

// How deep containers may nest inside a value, far beyond any answer's shape. simdjson's
// On-Demand walk sets no limit, and a deeper answer would end this recursion with the stack;
// such a text is left to jsoncpp, which has its own limit, so its outcome stays jsoncpp's.
constexpr int kMaxNesting = 64;

// Reads one value: a scalar into `out` (a text converted into `gbk` when given, else only
// checked), a container walked to its end with every value in it checked; a container nested
// deeper than kMaxNesting is a DEPTH_ERROR.
error_code ReadValue(ondemand::value value, Scalar& out, std::string* gbk, int depth = 0)
{
    ondemand::json_type type;
    if (error_code e = value.type().get(type))
        return e;
    switch (type) {
    case ondemand::json_type::array: {
        out.kind = Scalar::Kind::Container;
        if (depth >= kMaxNesting)
            return simdjson::DEPTH_ERROR;
        ondemand::array array;
        if (error_code e = value.get_array().get(array))
            return e;
        for (auto element : array) {
            ondemand::value inner;
            Scalar ignored;
            if (error_code e = element.get(inner))
                return e;
            if (error_code e = ReadValue(inner, ignored, nullptr, depth + 1))
                return e;
        }
        return simdjson::SUCCESS;
    }
    case ondemand::json_type::object: {
        out.kind = Scalar::Kind::Container;
        if (depth >= kMaxNesting)
            return simdjson::DEPTH_ERROR;
        ondemand::object object;
        if (error_code e = value.get_object().get(object))
            return e;
        for (auto field : object) {
            std::string_view key;
            Scalar ignored;
            if (error_code e = field.unescaped_key().get(key))
                return e;
            if (error_code e = ReadValue(field.value(), ignored, nullptr, depth + 1))
                return e;
        }
        return simdjson::SUCCESS;
    }
    case ondemand::json_type::number:
        return ReadNumber(value, out);
    case ondemand::json_type::string: {
        std::string_view text;
        if (error_code e = value.get_string().get(text))
            return e;
        out.kind = Scalar::Kind::Text;
        if (gbk)
            GbkOfAnswerText(text.data(), text.data() + text.size(), *gbk);
        return simdjson::SUCCESS;
    }
    case ondemand::json_type::boolean:
        out.kind = Scalar::Kind::Bool;
        return value.get_bool().get(out.boolean);
    case ondemand::json_type::null: {
        bool isNull = false;
        if (error_code e = value.is_null().get(isNull))
            return e;
        out.kind = Scalar::Kind::Null;
        return isNull ? simdjson::SUCCESS : simdjson::INCORRECT_TYPE;
    }
    }
    return simdjson::INCORRECT_TYPE;
}

void ReadTotal(const Scalar& total, ListHead& head)
{
    head.totalKind = total.kind;
    head.totalInt = 0;
    jsonread::AsInt(total, head.totalInt);
    head.totalIntegral = 0;
    head.totalIsIntegral = jsonread::AsIntegral(total, head.totalIntegral);
}

// The list's array walked: every value of every row checked and the rows counted; then
// where its text lies (from its "[" to the next token of the document).
error_code WalkList(ondemand::document& document, ondemand::value member, const CPlainText& text, ListHead& head)
{
    const char* start = nullptr;
    if (error_code e = member.current_location().get(start))
        return e;
    ondemand::array array;
    if (error_code e = member.get_array().get(array))
        return e;
    size_t rows = 0;
    for (auto element : array) {
        ondemand::value row;
        Scalar ignored;
        if (error_code e = element.get(row))
            return e;
        if (error_code e = ReadValue(row, ignored, nullptr))
            return e;
        ++rows;
    }
    const char* end = nullptr;
    if (error_code e = document.current_location().get(end))
        return e;  // a list is never the end of an answer ("result" and the root close it)
    head.rows = rows;
    head.listOffset = static_cast<size_t>(start - text.Data());
    head.listLength = static_cast<size_t>(end - start);
    return simdjson::SUCCESS;
}

// The list's array skipped (its rows are read by a CRowReader): only where its text lies.
error_code SkipList(ondemand::value member, const CPlainText& text, ListHead& head)
{
    ondemand::array array;
    std::string_view raw;
    if (error_code e = member.get_array().get(array))
        return e;
    if (error_code e = array.raw_json().get(raw))
        return e;
    head.listOffset = static_cast<size_t>(raw.data() - text.Data());
    head.listLength = raw.size();
    return simdjson::SUCCESS;
}

// "result": "totalSize", "tmpId" and where "list" lies; every other member checked.
error_code ReadResult(ondemand::document& document, ondemand::value value, const CPlainText& text, bool walkList,
                      ListHead& head)
{
    head.totalKind = Scalar::Kind::Missing;
    head.totalInt = head.totalIntegral = head.tmpId = 0;
    head.totalIsIntegral = head.hasList = head.listIsNull = head.listIsArray = false;
    head.rows = 0;
    ondemand::json_type type;
    if (error_code e = value.type().get(type))
        return e;
    if (type != ondemand::json_type::object) {
        Scalar ignored;
        return ReadValue(value, ignored, nullptr);
    }
    ondemand::object object;
    if (error_code e = value.get_object().get(object))
        return e;
    for (auto field : object) {
        std::string_view key;
        if (error_code e = field.unescaped_key().get(key))
            return e;
        ondemand::value member = field.value();
        Scalar scalar;
        if (key == "list") {
            head.hasList = true;
            head.listIsArray = false;
            head.rows = 0;
            if (error_code e = member.type().get(type))
                return e;
            head.listIsNull = type == ondemand::json_type::null;
            if (type != ondemand::json_type::array) {
                if (error_code e = ReadValue(member, scalar, nullptr))
                    return e;
                continue;
            }
            if (error_code e = walkList ? WalkList(document, member, text, head) : SkipList(member, text, head))
                return e;
            head.listIsArray = true;
            continue;
        }
        if (error_code e = ReadValue(member, scalar, nullptr))
            return e;
        if (key == "totalSize") {
            ReadTotal(scalar, head);
        } else if (key == "tmpId") {
            head.tmpId = 0;
            jsonread::AsInt(scalar, head.tmpId);
        }
    }
    return simdjson::SUCCESS;
}

error_code ReadRoot(ondemand::document& document, const CPlainText& text, bool walkList, ListHead& head)
{
    ondemand::object root;
    if (error_code e = document.get_object().get(root))
        return e;
    for (auto field : root) {
        std::string_view key;
        if (error_code e = field.unescaped_key().get(key))
            return e;
        if (key == "result") {
            if (error_code e = ReadResult(document, field.value(), text, walkList, head))
                return e;
            continue;
        }
        Scalar scalar;
        std::string gbk;
        if (error_code e = ReadValue(field.value(), scalar, &gbk))
            return e;
        if (key == "code") {
            head.code = 0;
            head.hasCode = jsonread::AsIntegral(scalar, head.code);
        } else if (key == "message") {
            head.hasMessage = scalar.kind == Scalar::Kind::Text;
            head.message = head.hasMessage ? std::move(gbk) : std::string();
        }
    }
    return AtEnd(document) ? simdjson::SUCCESS : simdjson::TRAILING_CONTENT;
}

}  // namespace

bool ReadHead(const CPlainText& text, ListHead& head, bool walkList)
{
    if (text.Empty())
        return false;
    head = ListHead();
    ondemand::parser parser;
    ondemand::document document;
    if (parser.iterate(Padded(text, 0, text.View().size())).get(document) != simdjson::SUCCESS)
        return false;
    return ReadRoot(document, text, walkList, head) == simdjson::SUCCESS;
}

bool CRowReader::Read(const CPlainText& text, const ListHead& head, const std::function<bool(const CRow&)>& row) const
{
    if (!head.hasList || !head.listIsArray)
        return true;  // nothing to read: a list of another kind has no rows
    ondemand::parser parser;
    ondemand::document document;
    if (parser.iterate(Padded(text, head.listOffset, head.listLength)).get(document) != simdjson::SUCCESS)
        return false;
    ondemand::array list;
    if (document.get_array().get(list) != simdjson::SUCCESS)
        return false;
    CRow current;
    current.m_values.resize(m_keys.size());
    current.m_textSpans.resize(m_keys.size());
    std::string gbk;
    for (auto element : list) {
        ondemand::value value;
        if (element.get(value) != simdjson::SUCCESS)
            return false;
        for (Scalar& member : current.m_values)
            member.kind = Scalar::Kind::Missing;  // the kind alone says what a value holds
        current.m_texts.clear();
        size_t hint = 0;
        ondemand::json_type type;
        if (value.type().get(type) != simdjson::SUCCESS)
            return false;
        if (type == ondemand::json_type::object) {
            ondemand::object object;
            if (value.get_object().get(object) != simdjson::SUCCESS)
                return false;
            for (auto field : object) {
                std::string_view key;
                if (field.unescaped_key().get(key) != simdjson::SUCCESS)
                    return false;
                // Rows name their members in one order as a rule: the key after the last one
                // found is tried first.
                size_t index = hint < m_keys.size() && key == m_keys[hint] ? hint : 0;
                while (index < m_keys.size() && key != m_keys[index])
                    ++index;
                hint = index + 1;
                Scalar scalar;
                if (ReadValue(field.value(), scalar, index < m_keys.size() ? &gbk : nullptr) != simdjson::SUCCESS)
                    return false;
                if (index == m_keys.size())
                    continue;
                current.m_values[index] = scalar;
                if (scalar.kind == Scalar::Kind::Text) {
                    current.m_textSpans[index] = {current.m_texts.size(), gbk.size()};
                    current.m_texts += gbk;
                }
            }
            for (size_t i = 0; i < m_keys.size(); ++i)
                if (current.m_values[i].kind == Scalar::Kind::Text)
                    current.m_values[i].text = std::string_view(current.m_texts).substr(
                        current.m_textSpans[i].first, current.m_textSpans[i].second);
        } else {
            Scalar ignored;
            if (ReadValue(value, ignored, nullptr) != simdjson::SUCCESS)
                return false;
        }
        if (!row(current))
            return true;
    }
    return AtEnd(document);
}

CRow CRow::FromTree(const Json::Value& element, const std::vector<const char*>& keys)
{
    CRow row;
    row.m_values.reserve(keys.size());
    for (const char* key : keys)
        row.m_values.push_back(jsonread::ScalarOf(jsonread::Member(element, key)));
    return row;
}

CListRows CListRows::Keep(KeptList kept, int total)
{
    CListRows rows;
    rows.m_kept = std::make_shared<const KeptList>(std::move(kept));
    rows.m_total = total;
    return rows;
}

CListRows CListRows::FromTree(Json::Value list, int total)
{
    CListRows rows;
    if (!list.isNull())
        rows.m_tree = std::make_shared<const Json::Value>(std::move(list));
    rows.m_total = total;
    return rows;
}

size_t CListRows::size() const
{
    if (m_kept)
        return m_kept->rows;
    return m_tree ? jsonread::Elements(*m_tree).size() : 0;
}

}  // namespace wholelist
