/*
 * Gives request handlers their shared tools: checked field reading, lookups and changes in JSON
 * tables, paged answers, rights checks, operation logging and walks through the group tree. A
 * FieldReader remembers the first fault and lets reading go on with a placeholder, so a handler
 * reads its fields, tests ok(), and returns refusal() before it uses a value. Page answers carry
 * the rows of one page in a separate list beside the total count. Groups are linked by "parentId",
 * and walks up and down those links decide which accounts belong with a group.
 */
#include "handler_support.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "answer_codes.h"
#include "demo_data.h"
#include "session_store.h"

namespace testserver {

const char* const kCurrencies[7] = {"BASE", "USD", "HKD", "EUR", "JPY", "GBP", "CNH"};

bool isCurrency(const std::string& code)
{
    return std::find(std::begin(kCurrencies), std::end(kCurrencies), code) != std::end(kCurrencies);
}

// Takes an optional minus, digits and at most one point, with at least one digit somewhere:
// "-1.5", ".5" and "5." pass; "-", ".", "+1" and "1e3" do not.
bool isDecimalNumber(const std::string& text)
{
    size_t at = (!text.empty() && text[0] == '-') ? 1 : 0;
    size_t digits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        ++at;
        ++digits;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            ++at;
            ++digits;
        }
    }
    return digits > 0 && at == text.size();
}

bool FieldReader::has(const std::string& name) const
{
    return findField(m_context.fields, name) != nullptr;
}

std::string FieldReader::text(const std::string& name) const
{
    return m_context.text(name);
}

std::string FieldReader::required(const std::string& name)
{
    const std::string value = text(name);
    if (value.empty())
        fail(name, "must not be empty");
    return value;
}

// The 0 returned on a fault may lie outside `min` to `max`, so the value means nothing until ok()
// has been tested.
long long FieldReader::integer(const std::string& name, long long min, long long max)
{
    long long value = 0;
    if (!m_context.integer(name, value)) {
        fail(name, "is not a whole number: \"" + text(name) + "\"");
        return 0;
    }
    if (value < min || value > max) {
        fail(name, "is out of range: " + text(name));
        return 0;
    }
    return value;
}

int FieldReader::flag(const std::string& name)
{
    return static_cast<int>(integer(name, 0, 1));
}

double FieldReader::number(const std::string& name)
{
    const std::string value = text(name);
    if (!isDecimalNumber(value)) {
        fail(name, "is not a decimal number: \"" + value + "\"");
        return 0;
    }
    // The check above comes first because strtod() alone would also take "1e3", "inf" and leading
    // blanks.
    return std::strtod(value.c_str(), nullptr);
}

double FieldReader::optionalNumber(const std::string& name, bool& given)
{
    // An empty field is no fault. `given` is also true for text that number() then refuses.
    given = !text(name).empty();
    return given ? number(name) : 0;
}

std::vector<long long> FieldReader::integerList(const std::string& name)
{
    std::vector<long long> values;
    const std::string list = text(name);
    size_t start = 0;
    while (start <= list.size()) {
        // After the last comma find() gives npos, which min() cuts back to the end of the list.
        const size_t comma = std::min(list.find(',', start), list.size());
        const std::string piece = list.substr(start, comma - start);
        char* end = nullptr;
        // strtoll() sets errno on overflow but does not clear it, so an old value would look like
        // a fault here.
        errno = 0;
        const long long value = std::strtoll(piece.c_str(), &end, 10);
        // strtoll() skips leading blanks and takes a "+", so the first character is tested as
        // well. An empty field is one empty piece and is refused, as is "1,,2".
        if (piece.empty() || *end != '\0' || errno != 0 || !(piece[0] == '-' || (piece[0] >= '0' && piece[0] <= '9'))) {
            fail(name, "is not a list of whole numbers joined by \",\": \"" + list + "\"");
            return {};
        }
        values.push_back(value);
        start = comma + 1;
    }
    return values;
}

PageRequest FieldReader::page()
{
    PageRequest page;
    // These limits keep page number times page size near 2.1e15 at most, well inside long long for
    // the sums in pageRows().
    page.num = integer("pageNum", 1, 2147483647LL);
    page.size = integer("pageSize", 1, 1000000);
    return page;
}

namespace {

std::string fieldFault(const std::string& name, const std::string& why)
{
    return "\"" + name + "\" " + why;
}

Answer badFields(const std::string& fault)
{
    return Answer::error(kCodeBadFields, "参数错误: " + fault);
}

}  // namespace

void FieldReader::fail(const std::string& name, const std::string& why)
{
    // Later faults are dropped, so the answer names the first field that failed in reading order.
    if (m_error.empty())
        m_error = fieldFault(name, why);
}

Answer FieldReader::refusal() const
{
    return badFields(m_error);
}

Json::Value& table(DemoData& data, const std::string& name)
{
    Json::Value& section = data.mutableSection(name);
    // A missing section, or one of another type, becomes an empty array in the data set itself, so
    // callers can append to the result directly.
    if (!section.isArray())
        section = Json::Value(Json::arrayValue);
    return section;
}

const Json::Value* findById(const Json::Value& rows, long long id, const char* key)
{
    if (!rows.isArray())
        return nullptr;
    for (const auto& row : rows)
        if (row.isObject() && row[key].isIntegral() && row[key].asLargestInt() == id)
            return &row;
    return nullptr;
}

Json::Value* findById(Json::Value& rows, long long id, const char* key)
{
    // The cast only gives back the write access the caller already had to `rows`, and both
    // overloads share one search.
    return const_cast<Json::Value*>(findById(static_cast<const Json::Value&>(rows), id, key));
}

// One more than the highest id, but at least `first`: ids 3 and 7 give 8 when `first` is 1, and
// 100 when it is 100.
int nextId(const Json::Value& rows, int first)
{
    int next = first;
    if (rows.isArray())
        for (const auto& row : rows)
            if (row["id"].isInt())
                next = std::max(next, row["id"].asInt() + 1);
    return next;
}

int eraseWhere(Json::Value& rows, const std::function<bool(const Json::Value&)>& pick)
{
    if (!rows.isArray())
        return 0;
    // Rows that stay are moved into a new array in their old order, so pointers to rows taken
    // before the call must not be used after it.
    Json::Value kept(Json::arrayValue);
    int erased = 0;
    for (auto& row : rows) {
        if (pick(row))
            ++erased;
        else
            kept.append(std::move(row));
    }
    rows = std::move(kept);
    return erased;
}

void eraseById(Json::Value& rows, long long id)
{
    eraseWhere(rows, [id](const Json::Value& row) { return row["id"].isIntegral() && row["id"].asLargestInt() == id; });
}

bool listHas(const Json::Value& list, const Json::Value& value)
{
    if (!list.isArray())
        return false;
    // Json::Value compares type as well as content, so the number 5 does not match the text "5".
    for (const auto& entry : list)
        if (entry == value)
            return true;
    return false;
}

std::string textOf(const Json::Value& object, const char* key)
{
    const Json::Value& value = object[key];
    return value.isString() ? value.asString() : std::string();
}

namespace {

// The rows of the page asked for, each as `pick` takes it.
template <class Row, class Picked>
void pageRows(const std::vector<Row>& rows, const PageRequest& page, std::vector<Picked>& picked,
              Picked (*pick)(Row))
{
    // Pages count from 1: page 3 of size 20 starts at index 40 and ends at 59. A page past the
    // last row picks nothing.
    const long long first = (page.num - 1) * page.size;
    for (long long at = first; at < static_cast<long long>(rows.size()) && at < first + page.size; ++at)
        picked.push_back(pick(rows[static_cast<size_t>(at)]));
}

Answer listAnswer(size_t totalSize, std::shared_ptr<RowList> list)
{
    Json::Value result(Json::objectValue);
    // This counts the rows of all pages, not just those in the list.
    result["totalSize"] = static_cast<Json::LargestInt>(totalSize);
    Answer answer = Answer::ok(result);
    answer.list = std::move(list);
    return answer;
}

}  // namespace

Answer pageAnswer(const std::vector<const Json::Value*>& rows, const PageRequest& page)
{
    auto list = std::make_shared<RowList>();
    // The list holds pointers, so the rows must stay in place until the answer has been written
    // out.
    pageRows<const Json::Value*, const Json::Value*>(rows, page, list->rows, [](const Json::Value* row) { return row; });
    return listAnswer(rows.size(), std::move(list));
}

namespace {

// A page of rows kept as their text.
template <class Row>
Answer textPageAnswer(const std::vector<const Row*>& rows, const PageRequest& page)
{
    auto list = std::make_shared<RowList>();
    pageRows<const Row*, RowText>(rows, page, list->texts, [](const Row* row) { return row->text; });
    return listAnswer(rows.size(), std::move(list));
}

}  // namespace

Answer pageAnswer(const std::vector<const ReportRow*>& rows, const PageRequest& page)
{
    return textPageAnswer(rows, page);
}

Answer pageAnswer(const std::vector<const LogEntry*>& rows, const PageRequest& page)
{
    return textPageAnswer(rows, page);
}

Json::Value pageOf(const std::vector<const Json::Value*>& rows, const PageRequest& page)
{
    // Turning the answer into JSON here gives a value that no longer points at the rows;
    // groupListPage() depends on that, as its rows are local.
    return pageAnswer(rows, page).toJson()["result"];
}

Json::Value pageOf(const Json::Value& rows, const PageRequest& page)
{
    std::vector<const Json::Value*> all;
    for (const auto& row : rows)
        all.push_back(&row);
    return pageOf(all, page);
}

Answer groupListPage(RequestContext& context, const char* section, const RowInGroups& inGroups,
                     const RowAnswer& answerRow)
{
    FieldReader in(context);
    const long long groupId = in.integer("groupId");
    // Both fields are read before the one test, since a fault in the first does not stop the
    // reader.
    const PageRequest page = in.page();
    if (!in.ok())
        return in.refusal();
    const std::vector<long long> groups = groupSubtree(context.data, groupId);
    // Every matching row is gathered before paging, because the total must count them all.
    Json::Value rows(Json::arrayValue);
    for (const auto& row : context.data.section(section))
        if (inGroups(row, groups))
            rows.append(answerRow(context.data, row));
    return Answer::ok(pageOf(rows, page));
}

bool ownGroupIn(const Json::Value& row, const std::vector<long long>& groups)
{
    // A row without "groupId" reads as 0 here and so matches group 0.
    return std::count(groups.begin(), groups.end(), row["groupId"].asLargestInt()) > 0;
}

Answer notFound(const std::string& message)
{
    return Answer::error(kCodeNotFound, message);
}

// Null means `refusal` has been filled in. Otherwise the pointer leads into the data set, so
// changes through it are kept, and it holds only until the table's rows are erased or moved.
Json::Value* readRowById(RequestContext& context, const char* section, const std::string& missing, Answer& refusal)
{
    FieldReader in(context);
    const long long id = in.integer("id");
    if (!in.ok()) {
        refusal = in.refusal();
        return nullptr;
    }
    Json::Value* row = findById(table(context.data, section), id);
    if (!row)
        refusal = notFound(missing);
    return row;
}

Answer refused(const std::string& message)
{
    return Answer::error(kCodeRefused, message);
}

bool hasRight(const RequestContext& context, const std::string& key)
{
    if (!context.login)
        return false;
    // The rights are looked up on each call, so a change to the administrator counts from the next
    // check on, and one who has been removed has none.
    const Json::Value* admin = context.data.findAdmin(context.login->account);
    if (!admin)
        return false;
    const Json::Value& rights = (*admin)["rights"];
    // A plain text "*" grants every right; inside a list it is an ordinary entry.
    return (rights.isString() && rights.asString() == "*") || listHas(rights, key);
}

Handler needsRight(std::string key, Handler handler)
{
    // The returned handler keeps its own key and inner handler because it is called after this
    // function has returned. A request without the right never reaches the inner handler.
    return [key = std::move(key), handler = std::move(handler)](RequestContext& context) {
        if (!hasRight(context, key))
            return Answer::error(kCodeNoRight, "没有操作权限(" + key + ")");
        return handler(context);
    };
}

namespace {

std::string formatLocal(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    // localtime_r() fills the caller's own struct, whereas localtime() would share one buffer
    // between threads.
    localtime_r(&now, &local);
    // The longer of the two formats gives 19 characters, which fit with the closing null.
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

}  // namespace

std::string nowText()
{
    return formatLocal("%Y-%m-%d %H:%M:%S");
}

std::string todayText()
{
    return formatLocal("%Y-%m-%d");
}

void logOperation(RequestContext& context, const char* kind, const std::string& operate, const std::string& remark)
{
    OperationLog& log = context.data.operationLog();
    Json::Value entry(Json::objectValue);
    entry["id"] = log.nextId();
    // Without a login the entry is still written, with an empty operator and MAC address.
    entry["operator"] = context.login ? context.login->account : std::string();
    entry["operate"] = operate;
    entry["remark"] = remark;
    entry["dateTime"] = nowText();
    entry["ip"] = "127.0.0.1";
    entry["macAddr"] = context.login ? context.login->macAddr : std::string();
    entry["kind"] = kind;
    log.append(entry);
}

std::string groupName(const DemoData& data, long long groupId)
{
    const Json::Value* group = findById(data.section("groups"), groupId);
    return group && (*group)["name"].isString() ? (*group)["name"].asString() : std::string();
}

std::vector<long long> groupSubtree(const DemoData& data, long long groupId)
{
    // The group itself comes first, even when the data has no such group.
    std::vector<long long> subtree {groupId};
    const Json::Value& groups = data.section("groups");
    // The list grows while it is walked, so an index is used where an iterator could become
    // invalid. With 2 under 1 and 3 under 2, group 1 gives {1}, {1, 2}, then {1, 2, 3}. Skipping
    // ids already listed ends the walk when parents form a circle.
    for (size_t at = 0; at < subtree.size(); ++at)
        for (const auto& group : groups)
            if (group["parentId"].isIntegral() && group["parentId"].asLargestInt() == subtree[at]
                && std::find(subtree.begin(), subtree.end(), group["id"].asLargestInt()) == subtree.end())
                subtree.push_back(group["id"].asLargestInt());
    return subtree;
}

std::vector<long long> groupAncestry(const Json::Value& groups, long long groupId)
{
    std::vector<long long> chain;
    // Climbs from the group to its parent until no parent is found or an id comes up again: in the
    // same tree, 3 gives {3, 2, 1}. An unknown group gives an empty chain.
    for (const Json::Value* group = findById(groups, groupId);
         group && std::find(chain.begin(), chain.end(), (*group)["id"].asLargestInt()) == chain.end();
         group = findById(groups, (*group)["parentId"].asLargestInt()))
        chain.push_back((*group)["id"].asLargestInt());
    return chain;
}

std::vector<long long> groupLineage(const DemoData& data, long long groupId)
{
    std::vector<long long> groups = groupAncestry(data.section("groups"), groupId);
    const std::vector<long long> below = groupSubtree(data, groupId);
    // Both walks include the group, so its id appears twice: for group 2 the result is {2, 1, 2,
    // 3}. Tests for membership are not affected.
    groups.insert(groups.end(), below.begin(), below.end());
    return groups;
}

bool listedIn(const Json::Value& account, long long groupId)
{
    return account["groupId"].asLargestInt() == groupId
           || listHas(account["allocatedGroups"], Json::Value(static_cast<Json::LargestInt>(groupId)));
}

bool listedInAny(const Json::Value& account, const std::vector<long long>& groups)
{
    return std::any_of(groups.begin(), groups.end(), [&](long long group) { return listedIn(account, group); });
}

bool tradableInGroup(const DemoData& data, const Json::Value& account, long long groupId)
{
    // An account listed in the group, above it or below it counts; one listed only in a sibling
    // group does not.
    return listedInAny(account, groupLineage(data, groupId));
}

}  // namespace testserver
