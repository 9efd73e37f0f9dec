#include "routes.h"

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
        Json::Value& rows = json["result"]["list"] = Json::Value(Json::arrayValue);
        for (const Json::Value* row : list->rows)
            rows.append(*row);
        for (const std::string* text : list->texts)
            rows.append(readJsonText(*text));
    }
    return json;
}

namespace {

constexpr char kListMember[] = "list";

void appendRows(std::string& text, const RowList& list)
{
    text += '[';
    for (const Json::Value* row : list.rows) {
        if (text.back() != '[')
            text += ',';
        appendJsonText(text, *row);
    }
    for (const std::string* row : list.texts) {
        if (text.back() != '[')
            text += ',';
        text += *row;
    }
    text += ']';
}

// A text as long as the rows will need (the written ones judged from the first of them), so
// that a long text is not copied as it grows.
size_t expectedLength(const RowList& list)
{
    size_t length = 0;
    for (const std::string* text : list.texts)
        length += text->size() + 1;
    if (list.rows.empty())
        return length;
    std::string first;
    appendJsonText(first, *list.rows.front());
    return length + (first.size() + 1) * list.rows.size() / 8 * 9;
}

// "result" with the list's rows at the place of "list" among its members, in the writer's order.
void appendResultWithRows(std::string& text, const Json::Value& result, const RowList& list)
{
    text += '{';
    bool listWritten = false;
    const auto writeList = [&] {
        if (text.back() != '{')
            text += ',';
        text += "\"list\":";
        appendRows(text, list);
        listWritten = true;
    };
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
    if (!list)
        return jsonText(toJson());
    Json::Value head(Json::objectValue);
    head["code"] = code;
    head["message"] = message;
    std::string text;
    text.reserve(expectedLength(*list) + 256);
    text += jsonText(head);
    text.pop_back();  // the head's "}": "result" follows
    text += ",\"result\":";
    appendResultWithRows(text, result, *list);
    text += '}';
    return text;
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
    if (digits.empty() || (digits[0] != '-' && (digits[0] < '0' || digits[0] > '9')))
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(digits.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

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
