/*
 * Builds answers and turns them into JSON text, reads request fields, and keeps the table of
 * paths. An answer without a row list is written whole; one with a list is cut at the place of its
 * text rows into a head and a tail, and AnswerText hands out head, rows and tail in turn. Its
 * position only moves forward, so one object serves one reading. checkFieldOrder() compares a body
 * with its route's field list before the two are used together.
 */
#include "routes.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "json_text.h"

namespace testserver {

Answer Answer::ok(Json::Value result)
{
    Answer answer;
    answer.message = "操作成功";
    answer.result = std::move(result);
    return answer;
}

Answer Answer::error(int code, std::string message)
{
    Answer answer;
    answer.code = code;
    answer.message = std::move(message);
    return answer;
}

Json::Value Answer::toJson() const
{
    Json::Value json(Json::objectValue);
    json["code"] = code;
    json["message"] = message;
    json["result"] = result;
    if (list) {
        // Indexing a null "result" turns it into an object, so an answer with no other result
        // members works too. A "list" already in the result is replaced.
        Json::Value& rows = json["result"]["list"] = Json::Value(Json::arrayValue);
        for (const Json::Value* row : list->rows)
            rows.append(*row);
        for (const RowText& text : list->texts)
            rows.append(readJsonText(*text));
    }
    return json;
}

namespace {

constexpr char kListMember[] = "list";

// The list's rows written as JSON, then the place of the rows kept as text: the text rows
// follow at `rowsAt` when written out (after a comma when written rows came before them).
void appendRows(std::string& text, const RowList& list, size_t& rowsAt)
{
    text += '[';
    for (const Json::Value* row : list.rows) {
        if (text.back() != '[')
            text += ',';
        appendJsonText(text, *row);
    }
    if (!list.rows.empty() && !list.texts.empty())
        text += ',';
    // Marks the spot just before "]". With one tree row and some text rows the text is now
    // [{"a":1}, and the text rows go between that comma and the bracket.
    rowsAt = text.size();
    text += ']';
}

// "result" with the list at the place of "list" among its members, in the writer's order.
void appendResultWithRows(std::string& text, const Json::Value& result, const RowList& list, size_t& rowsAt)
{
    text += '{';
    bool listWritten = false;
    const auto writeList = [&] {
        if (text.back() != '{')
            text += ',';
        text += "\"list\":";
        appendRows(text, list, rowsAt);
        listWritten = true;
    };
    // Json::Value iterates its members sorted by name, so "list" is written before the first
    // greater name: between "count" and "total", for example. This keeps the member order the same
    // as when the tree is written. A "list" member of the result itself is skipped, and a null
    // result gives just the list.
    for (auto member = result.begin(); member != result.end(); ++member) {
        const std::string name = member.name();
        if (name == kListMember)
            continue;
        if (!listWritten && std::string(kListMember) < name)
            writeList();
        if (text.back() != '{')
            text += ',';
        appendJsonText(text, Json::Value(name));
        text += ':';
        appendJsonText(text, *member);
    }
    if (!listWritten)
        writeList();
    text += '}';
}

}  // namespace

std::string Answer::text() const
{
    AnswerText text(*this);
    return readRest(text);
}

// The tree rows are written into the head here and not touched again; the text rows are only
// measured, and the shared pointer keeps them alive until reading ends.
AnswerText::AnswerText(const Answer& answer) : m_list(answer.list)
{
    if (!m_list) {
        m_head = jsonText(answer.toJson());
        m_pieces = 1;
        m_size = m_head.size();
        return;
    }
    Json::Value head(Json::objectValue);
    head["code"] = answer.code;
    head["message"] = answer.message;
    m_head = jsonText(head);
    m_head.pop_back();  // the head's "}": "result" follows
    m_head += ",\"result\":";
    size_t rowsAt = 0;
    appendResultWithRows(m_head, answer.result, *m_list, rowsAt);
    m_head += '}';
    // The tail is copied out before the head is cut at the same position; it starts with the
    // list's "]".
    m_tail = m_head.substr(rowsAt);
    m_head.resize(rowsAt);
    const size_t rows = m_list->texts.size();
    // With n text rows there are n rows, n - 1 commas, a head and a tail, so 2n + 1 pieces: 7 for
    // three rows. Without text rows only head and tail remain.
    m_pieces = rows == 0 ? 2 : 2 * rows + 1;
    m_size = m_head.size() + m_tail.size() + (rows == 0 ? 0 : rows - 1);
    for (const RowText& row : m_list->texts)
        m_size += row->size();
}

const std::string& AnswerText::piece(size_t at) const
{
    static const std::string kComma = ",";
    if (at == 0)
        return m_head;
    if (at + 1 == m_pieces)
        return m_tail;
    // Between head and tail, odd places are rows and even ones commas: with three rows, piece 3 is
    // texts[1] and piece 4 a comma.
    return at % 2 == 1 ? *m_list->texts[at / 2] : kComma;
}

// Appends up to `length` bytes and remembers where it stopped. With a head of 40 bytes and a first
// row of 10, reading 45 takes the head and 5 bytes of the row, leaving m_at 1 and m_offset 5. At
// the end of the text it appends less, or nothing.
void AnswerText::read(size_t length, std::string& out)
{
    while (length > 0 && m_at < m_pieces) {
        const std::string& current = piece(m_at);
        const size_t taken = std::min(length, current.size() - m_offset);
        out.append(current, m_offset, taken);
        length -= taken;
        m_offset += taken;
        if (m_offset == current.size()) {
            ++m_at;
            m_offset = 0;
        }
    }
}

std::string RequestContext::text(const std::string& name) const
{
    const FormField* found = findField(fields, name);
    return found ? found->value : std::string();
}

bool RequestContext::integer(const std::string& name, long long& value) const
{
    const FormField* found = findField(fields, name);
    if (!found)
        return false;
    const std::string& digits = found->value;
    // std::strtoll would skip leading blanks and accept a "+", so the first character is tested
    // here. A lone "-" passes this test but fails below, where `end` still points at it.
    if (digits.empty() || (digits[0] != '-' && (digits[0] < '0' || digits[0] > '9')))
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not reset it, so an older error would otherwise look
    // like one. On failure `value` may already be overwritten.
    errno = 0;
    value = std::strtoll(digits.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

// A later route with the same path replaces the earlier one.
void Routes::add(Route route)
{
    const std::string path = route.path;
    m_routes[path] = std::move(route);
}

const Route* Routes::find(const std::string& path) const
{
    const auto it = m_routes.find(path);
    return it == m_routes.end() ? nullptr : &it->second;
}

std::vector<std::string> Routes::paths() const
{
    std::vector<std::string> all;
    for (const auto& entry : m_routes)
        all.push_back(entry.first);
    return all;
}

bool checkFieldOrder(const Route& route, const FormFields& fields, std::string& error)
{
    std::vector<std::string> expected;
    if (route.needsLogin)
        expected.push_back("token");
    expected.insert(expected.end(), route.fields.begin(), route.fields.end());

    // `next` advances only on a match. For the list a, b?, c the body a, c passes: b is skipped
    // while `next` stays on c. A repeated or misplaced field stops the match or is left over at
    // the end. Positions in the messages count from 1 and include the token.
    size_t next = 0;
    for (const std::string& entry : expected) {
        const bool optional = !entry.empty() && entry.back() == '?';
        const std::string name = optional ? entry.substr(0, entry.size() - 1) : entry;
        if (next < fields.size() && fields[next].name == name) {
            ++next;
            continue;
        }
        if (optional)
            continue;
        error = "expected field \"" + name + "\" at position " + std::to_string(next + 1)
                + (next < fields.size() ? ", got \"" + fields[next].name + "\"" : ", body ended");
        return false;
    }
    if (next < fields.size()) {
        error = "unexpected field \"" + fields[next].name + "\" at position " + std::to_string(next + 1);
        return false;
    }
    return true;
}

}  // namespace testserver
