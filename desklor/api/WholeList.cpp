#include "WholeList.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>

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

bool IsJsonSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

// ---- long arrays ----------------------------------------------------------------------------

// An array whose elements are read in windows: its "[" and "]" in the text, and the commas
// after which a new window begins.
struct LongArray {
    size_t open = 0;
    size_t close = 0;
    std::vector<size_t> commas;
    size_t elements = 0;  // as the scan counts them: its own commas and one
};

std::vector<TextSpan> WindowsOf(const LongArray& array)
{
    std::vector<TextSpan> windows;
    size_t from = array.open + 1;
    for (size_t comma : array.commas) {
        windows.emplace_back(from, comma - from);
        from = comma + 1;
    }
    windows.emplace_back(from, array.close - from);
    return windows;
}

// Containers the scan follows; a text nested deeper is read whole (and refused by ReadValue's
// own limit, far below this one).
constexpr size_t kMaxScanDepth = 1024;

// The first '"' or '\\' of `p` from `i` on (`size` or beyond when none): eight bytes at a time,
// since most of a list's text lies inside strings.
size_t NextQuoteOrEscape(const char* p, size_t i, size_t size)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHigh = 0x8080808080808080ULL;
    for (; i + 8 <= size; i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, p + i, sizeof word);
        const uint64_t quote = word ^ (kOnes * '"');
        const uint64_t escape = word ^ (kOnes * '\\');
        // The high bit of each byte that is zero, exact up to the first one (the lowest).
        const uint64_t found = (((quote - kOnes) & ~quote) | ((escape - kOnes) & ~escape)) & kHigh;
        if (found)
            return i + static_cast<size_t>(__builtin_ctzll(found) >> 3);
    }
#endif
    while (i < size && p[i] != '"' && p[i] != '\\')
        ++i;
    return i;
}

// The bytes FindLongArrays looks at outside strings.
constexpr std::array<bool, 256> kStructural = [] {
    std::array<bool, 256> marks{};
    for (unsigned char ch : {'"', '[', ']', '{', '}', ','})
        marks[ch] = true;
    return marks;
}();

// The outermost arrays of `text` whose elements run beyond `windowBytes`, with the commas
// (outside strings, between their own elements) that cut them into windows of at least
// `windowBytes`; in the order they appear. The scan judges nothing: a text that is not JSON
// gives pieces simdjson refuses. A text nested beyond kMaxScanDepth gives none.
std::vector<LongArray> FindLongArrays(std::string_view text, size_t windowBytes)
{
    struct Open {
        bool array;
        size_t at;
        size_t lastCut;
        std::vector<size_t> commas;
        size_t allCommas;
    };
    std::vector<Open> open;
    std::vector<LongArray> found;
    const char* p = text.data();
    const size_t size = text.size();
    for (size_t i = 0; i < size; ++i) {
        if (!kStructural[static_cast<unsigned char>(p[i])])
            continue;
        switch (p[i]) {
        case '"':  // to the closing quote, past escaped characters
            for (i = NextQuoteOrEscape(p, i + 1, size); i < size && p[i] == '\\';)
                i = NextQuoteOrEscape(p, i + 2, size);
            break;
        case '[':
        case '{':
            if (open.size() == kMaxScanDepth)
                return {};
            open.push_back({p[i] == '[', i, i, {}, 0});
            break;
        case ',':
            if (open.empty() || !open.back().array)
                break;
            ++open.back().allCommas;
            if (i - open.back().lastCut >= windowBytes) {
                open.back().commas.push_back(i);
                open.back().lastCut = i;
            }
            break;
        case ']':
        case '}': {
            if (open.empty())
                return found;  // not JSON: what follows is simdjson's to refuse
            Open closed = std::move(open.back());
            open.pop_back();
            if (!closed.array || closed.commas.empty() || p[i] != ']')
                break;
            while (!found.empty() && found.back().open > closed.at)
                found.pop_back();  // arrays inside this one are read in its windows
            found.push_back({closed.at, i, std::move(closed.commas), closed.allCommas + 1});
            break;
        }
        default:
            break;
        }
    }
    return found;
}

// The text with the elements of its long arrays left out (each "[...]" read as "[]"): what
// simdjson indexes for the top level. Without long arrays it is the text itself.
class CSkeleton {
public:
    CSkeleton(const CPlainText& text, std::vector<LongArray> arrays) : m_arrays(std::move(arrays))
    {
        if (m_arrays.empty()) {
            m_view = simdjson::padded_string_view(text.Data(), text.View().size(), text.Capacity(0));
            return;
        }
        const std::string_view whole = text.View();
        size_t from = 0;
        size_t removed = 0;
        for (const LongArray& array : m_arrays) {
            m_own.append(whole.substr(from, array.open + 1 - from));
            removed += array.close - array.open - 1;
            m_cuts.push_back({m_own.size() - 1, removed});
            from = array.close;
        }
        m_own.append(whole.substr(from));
        const size_t size = m_own.size();
        m_own.resize(size + simdjson::SIMDJSON_PADDING, '\0');
        m_view = simdjson::padded_string_view(m_own.data(), size, m_own.size());
    }

    CSkeleton(const CSkeleton&) = delete;  // the view points into the object itself
    CSkeleton& operator=(const CSkeleton&) = delete;

    simdjson::padded_string_view View() const { return m_view; }

    // The long array whose "[" lies at `at` of the skeleton, or null.
    const LongArray* ArrayAt(const char* at) const
    {
        const size_t offset = static_cast<size_t>(at - m_view.data());
        const auto cut = std::lower_bound(m_cuts.begin(), m_cuts.end(), offset,
                                          [](const Cut& c, size_t o) { return c.open < o; });
        return cut != m_cuts.end() && cut->open == offset ? &m_arrays[static_cast<size_t>(cut - m_cuts.begin())]
                                                          : nullptr;
    }

    // Where `at` of the skeleton lies in the text.
    size_t TextOffset(const char* at) const
    {
        const size_t offset = static_cast<size_t>(at - m_view.data());
        const auto after = std::lower_bound(m_cuts.begin(), m_cuts.end(), offset,
                                            [](const Cut& c, size_t o) { return c.open < o; });
        return after == m_cuts.begin() ? offset : offset + std::prev(after)->removedThrough;
    }

    // The elements of the array whose "[" is at `open` and whose value ends before `end` (the
    // next token) in the skeleton, as spans of the text.
    std::vector<TextSpan> ElementsOf(const char* open, const char* end) const
    {
        if (const LongArray* array = ArrayAt(open))
            return WindowsOf(*array);
        while (end > open + 1 && IsJsonSpace(end[-1]))
            --end;
        const size_t first = TextOffset(open + 1);
        return {{first, TextOffset(end - 1) - first}};  // up to its "]"
    }

private:
    struct Cut {
        size_t open;            // the long array's "[" in the skeleton
        size_t removedThrough;  // the bytes left out up to this array's "]"
    };
    std::vector<LongArray> m_arrays;
    std::vector<Cut> m_cuts;
    std::string m_own;
    simdjson::padded_string_view m_view;
};

// What an element reader tells the window reader.
enum class Next { Go, Stop, Fail };

// Reads an array's elements window by window, each window copied as "[" + its elements + "]"
// into a buffer of its own and read as a document, so the index never grows beyond a window.
class CWindowReader {
public:
    explicit CWindowReader(const CPlainText& text) : m_text(text) {}

    // `element(value)` for every element in order. Several windows are the pieces of one
    // array: none may be empty (a trailing comma would otherwise pass).
    template <class Element>
    Next Read(const std::vector<TextSpan>& windows, Element element)
    {
        for (const TextSpan& window : windows) {
            m_scratch.assign(1, '[');
            m_scratch.append(m_text.Data() + window.first, window.second);
            m_scratch += ']';
            const size_t size = m_scratch.size();
            m_scratch.resize(size + simdjson::SIMDJSON_PADDING, '\0');
            ondemand::document document;
            ondemand::array array;
            if (m_parser.iterate(simdjson::padded_string_view(m_scratch.data(), size, m_scratch.size())).get(document) ||
                document.get_array().get(array))
                return Next::Fail;
            size_t elements = 0;
            for (auto item : array) {
                ondemand::value value;
                if (item.get(value))
                    return Next::Fail;
                ++elements;
                const Next next = element(value);
                if (next != Next::Go)
                    return next;
            }
            if (!AtEnd(document) || (elements == 0 && windows.size() > 1))
                return Next::Fail;
        }
        return Next::Go;
    }

private:
    const CPlainText& m_text;
    ondemand::parser m_parser;
    std::string m_scratch;
};

// What reading the skeleton needs for the elements left out of it.
struct LongArrays {
    const CSkeleton& skeleton;
    CWindowReader& windows;
};

// ---- values ---------------------------------------------------------------------------------

// A number read from its own text, exactly as jsoncpp's reader reads it (simdjson's own
// reading of a number with more than 19 digits and a fraction or an exponent is wrong in the
// release we build with). A number jsoncpp refuses is a NUMBER_ERROR: the text goes to it.
error_code ReadNumber(ondemand::value& value, Scalar& out)
{
    std::string_view token = value.raw_json_token();  // with the spaces after it
    while (!token.empty() && IsJsonSpace(token.back()))
        token.remove_suffix(1);
    return jsonread::ReadNumberText(token, out) ? simdjson::SUCCESS : simdjson::NUMBER_ERROR;
}

// `member(key, value)` for every member of `object`, in order, until one fails.
template <class Member>
error_code ForEachMember(ondemand::object& object, Member member)
{
    for (auto field : object) {
        std::string_view key;
        if (error_code e = field.unescaped_key().get(key))
            return e;
        if (error_code e = member(key, field.value()))
            return e;
    }
    return simdjson::SUCCESS;
}

// How deep containers may nest inside a value, far beyond any answer's shape. simdjson's
// On-Demand walk sets no limit, and a deeper answer would end this recursion with the stack;
// such a text is left to jsoncpp, which has its own limit, so its outcome stays jsoncpp's.
constexpr int kMaxNesting = 64;

// Reads one value: a scalar into `out` (a text converted into `gbk` when given, else only
// checked), a container walked to its end with every value in it checked (a long array's
// elements from its windows, when the value is read from a skeleton); a container nested
// deeper than kMaxNesting is a DEPTH_ERROR.
error_code ReadValue(ondemand::value value, Scalar& out, std::string* gbk, int depth = 0,
                     const LongArrays* longArrays = nullptr)
{
    ondemand::json_type type;
    if (error_code e = value.type().get(type))
        return e;
    switch (type) {
    case ondemand::json_type::array: {
        out.kind = Scalar::Kind::Container;
        if (depth >= kMaxNesting)
            return simdjson::DEPTH_ERROR;
        const char* open = nullptr;
        if (longArrays && value.current_location().get(open))
            return simdjson::INCORRECT_TYPE;
        if (const LongArray* cut = longArrays ? longArrays->skeleton.ArrayAt(open) : nullptr) {
            const Next read = longArrays->windows.Read(WindowsOf(*cut), [depth](ondemand::value inner) {
                Scalar ignored;
                return ReadValue(inner, ignored, nullptr, depth + 1) ? Next::Fail : Next::Go;
            });
            if (read != Next::Go)
                return simdjson::TAPE_ERROR;
        }
        ondemand::array array;
        if (error_code e = value.get_array().get(array))
            return e;
        for (auto element : array) {
            ondemand::value inner;
            Scalar ignored;
            if (error_code e = element.get(inner))
                return e;
            if (error_code e = ReadValue(inner, ignored, nullptr, depth + 1, longArrays))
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
        return ForEachMember(object, [&](std::string_view, ondemand::value member) {
            Scalar ignored;
            return ReadValue(member, ignored, nullptr, depth + 1, longArrays);
        });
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

// The elements of a list checked one by one (rows at depth 0, as a row reader reads them),
// counted into `rows`.
Next CheckRows(CWindowReader& windows, const std::vector<TextSpan>& elements, size_t& rows)
{
    return windows.Read(elements, [&rows](ondemand::value row) {
        Scalar ignored;
        if (ReadValue(row, ignored, nullptr))
            return Next::Fail;
        ++rows;
        return Next::Go;
    });
}

// ---- the top level --------------------------------------------------------------------------

void ReadTotal(const Scalar& total, ListHead& head)
{
    head.totalKind = total.kind;
    head.totalInt = 0;
    jsonread::AsInt(total, head.totalInt);
    head.totalIntegral = 0;
    head.totalIsIntegral = jsonread::AsIntegral(total, head.totalIntegral);
}

// Reads the top level of one answer from its skeleton.
class CHeadReader {
public:
    CHeadReader(const CSkeleton& skeleton, CWindowReader& windows, bool walkList, ListHead& head)
        : m_longArrays{skeleton, windows}, m_walkList(walkList), m_head(head)
    {
    }

    error_code Root(ondemand::document& document)
    {
        ondemand::object root;
        if (error_code e = document.get_object().get(root))
            return e;
        if (error_code e = ForEachMember(root, [&](std::string_view key, ondemand::value member) {
                if (key == "result")
                    return Result(document, member);
                Scalar scalar;
                std::string gbk;
                if (error_code e = ReadValue(member, scalar, &gbk, 0, &m_longArrays))
                    return e;
                if (key == "code") {
                    m_head.code = 0;
                    m_head.hasCode = jsonread::AsIntegral(scalar, m_head.code);
                } else if (key == "message") {
                    m_head.hasMessage = scalar.kind == Scalar::Kind::Text;
                    m_head.message = m_head.hasMessage ? std::move(gbk) : std::string();
                }
                return simdjson::SUCCESS;
            }))
            return e;
        if (CheckReplacedLists() != Next::Go)
            return simdjson::TAPE_ERROR;
        return AtEnd(document) ? simdjson::SUCCESS : simdjson::TRAILING_CONTENT;
    }

private:
    // "result": "totalSize", "tmpId" and where "list" lies; every other member checked.
    error_code Result(ondemand::document& document, ondemand::value value)
    {
        m_head.totalKind = Scalar::Kind::Missing;
        m_head.totalInt = m_head.totalIntegral = m_head.tmpId = 0;
        m_head.totalIsIntegral = m_head.hasList = m_head.listIsNull = m_head.listIsArray = false;
        m_head.windows.clear();
        m_head.rows = m_head.scannedRows = 0;
        ondemand::json_type type;
        if (error_code e = value.type().get(type))
            return e;
        if (type != ondemand::json_type::object) {
            Scalar ignored;
            return ReadValue(value, ignored, nullptr, 0, &m_longArrays);
        }
        ondemand::object object;
        if (error_code e = value.get_object().get(object))
            return e;
        return ForEachMember(object, [&](std::string_view key, ondemand::value member) {
            if (key == "list")
                return List(document, member);
            Scalar scalar;
            if (error_code e = ReadValue(member, scalar, nullptr, 0, &m_longArrays))
                return e;
            if (key == "totalSize") {
                ReadTotal(scalar, m_head);
            } else if (key == "tmpId") {
                m_head.tmpId = 0;
                jsonread::AsInt(scalar, m_head.tmpId);
            }
            return simdjson::SUCCESS;
        });
    }

    error_code List(ondemand::document& document, ondemand::value member)
    {
        m_head.hasList = true;
        m_head.listIsArray = false;
        m_head.windows.clear();
        m_head.rows = m_head.scannedRows = 0;
        ondemand::json_type type;
        if (error_code e = member.type().get(type))
            return e;
        m_head.listIsNull = type == ondemand::json_type::null;
        if (type != ondemand::json_type::array) {
            Scalar ignored;
            return ReadValue(member, ignored, nullptr, 0, &m_longArrays);
        }
        m_head.listIsArray = true;
        return m_walkList ? WalkList(document, member) : SkipList(member);
    }

    // The list's array walked: every value of every row checked and the rows counted.
    error_code WalkList(ondemand::document& document, ondemand::value member)
    {
        const char* open = nullptr;
        if (error_code e = member.current_location().get(open))
            return e;
        ondemand::array array;
        if (error_code e = member.get_array().get(array))
            return e;
        if (const LongArray* cut = m_longArrays.skeleton.ArrayAt(open)) {
            m_head.windows = WindowsOf(*cut);
            return CheckRows(m_longArrays.windows, m_head.windows, m_head.rows) == Next::Go ? simdjson::SUCCESS
                                                                                            : simdjson::TAPE_ERROR;
        }
        size_t rows = 0;
        for (auto element : array) {
            ondemand::value row;
            Scalar ignored;
            if (error_code e = element.get(row))
                return e;
            if (error_code e = ReadValue(row, ignored, nullptr, 0, &m_longArrays))
                return e;
            ++rows;
        }
        const char* end = nullptr;
        if (error_code e = document.current_location().get(end))
            return e;  // a list is never the end of an answer ("result" and the root close it)
        m_head.rows = rows;
        m_head.windows = m_longArrays.skeleton.ElementsOf(open, end);
        return simdjson::SUCCESS;
    }

    // The list's array skipped (its rows are read by a CRowReader): only where it lies.
    error_code SkipList(ondemand::value member)
    {
        ondemand::array array;
        std::string_view raw;
        if (error_code e = member.get_array().get(array))
            return e;
        if (error_code e = array.raw_json().get(raw))
            return e;
        // simdjson skips an array by counting brackets of either kind, so "[{...}}" would pass
        // as an array closed by a brace; its rows are checked by their reader, its end here.
        std::string_view closed = raw;
        while (!closed.empty() && IsJsonSpace(closed.back()))
            closed.remove_suffix(1);
        if (closed.empty() || closed.back() != ']')
            return simdjson::TAPE_ERROR;
        m_head.windows = m_longArrays.skeleton.ElementsOf(raw.data(), raw.data() + raw.size());
        const LongArray* cut = m_longArrays.skeleton.ArrayAt(raw.data());
        m_head.scannedRows = cut ? cut->elements : 0;
        m_skipped.push_back(m_head.windows);
        return simdjson::SUCCESS;
    }

    // Skipped lists that a later "list" or "result" replaced: no row reader reads them, so
    // they are checked here (the last one skipped is the head's list when that is an array).
    Next CheckReplacedLists()
    {
        const size_t replaced = m_skipped.size() - (m_head.listIsArray && !m_skipped.empty() ? 1 : 0);
        size_t rows = 0;
        for (size_t i = 0; i < replaced; ++i)
            if (CheckRows(m_longArrays.windows, m_skipped[i], rows) != Next::Go)
                return Next::Fail;
        return Next::Go;
    }

    LongArrays m_longArrays;
    bool m_walkList;
    ListHead& m_head;
    std::vector<std::vector<TextSpan>> m_skipped;
};

}  // namespace

bool ReadHead(const CPlainText& text, ListHead& head, bool walkList, size_t windowBytes)
{
    if (text.Empty())
        return false;
    head = ListHead();
    const CSkeleton skeleton(text, FindLongArrays(text.View(), windowBytes));
    CWindowReader windows(text);
    ondemand::parser parser;
    ondemand::document document;
    if (parser.iterate(skeleton.View()).get(document) != simdjson::SUCCESS)
        return false;
    return CHeadReader(skeleton, windows, walkList, head).Root(document) == simdjson::SUCCESS;
}

bool CRowReader::Read(const CPlainText& text, const ListHead& head, const std::function<bool(const CRow&)>& row) const
{
    if (!head.hasList || !head.listIsArray)
        return true;  // nothing to read: a list of another kind has no rows
    CRow current;
    current.m_values.resize(m_keys.size());
    current.m_textSpans.resize(m_keys.size());
    std::string gbk;
    // The wanted members of one element into `current` (an element that is no object has none).
    const auto readRow = [&](ondemand::value value) -> error_code {
        for (Scalar& member : current.m_values)
            member.kind = Scalar::Kind::Missing;  // the kind alone says what a value holds
        current.m_texts.clear();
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
        size_t hint = 0;
        if (error_code e = ForEachMember(object, [&](std::string_view key, ondemand::value member) {
                // Rows name their members in one order as a rule: the key after the last one
                // found is tried first.
                size_t index = hint < m_keys.size() && key == m_keys[hint] ? hint : 0;
                while (index < m_keys.size() && key != m_keys[index])
                    ++index;
                hint = index + 1;
                Scalar scalar;
                if (error_code e = ReadValue(member, scalar, index < m_keys.size() ? &gbk : nullptr))
                    return e;
                if (index < m_keys.size()) {
                    current.m_values[index] = scalar;
                    if (scalar.kind == Scalar::Kind::Text) {
                        current.m_textSpans[index] = {current.m_texts.size(), gbk.size()};
                        current.m_texts += gbk;
                    }
                }
                return simdjson::SUCCESS;
            }))
            return e;
        for (size_t i = 0; i < m_keys.size(); ++i)
            if (current.m_values[i].kind == Scalar::Kind::Text)
                current.m_values[i].text =
                    std::string_view(current.m_texts).substr(current.m_textSpans[i].first, current.m_textSpans[i].second);
        return simdjson::SUCCESS;
    };
    CWindowReader windows(text);
    return windows.Read(head.windows, [&](ondemand::value value) {
        if (readRow(value) != simdjson::SUCCESS)
            return Next::Fail;
        return row(current) ? Next::Go : Next::Stop;
    }) != Next::Fail;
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
