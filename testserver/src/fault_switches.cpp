/*
 * Builds fault switches, keeps the pending ones and edits JSON answers for the two kinds that
 * change a field. Factory functions return a Fault by value, which on() and times() then narrow in
 * place. The pending list sits behind one mutex; take() hands out copies of the faults that match
 * a route and drops those used up. The two apply functions split a dotted path and share one
 * recursive walk, which changes nothing where the path does not exist.
 */
#include "fault_switches.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace testserver {
namespace {

Fault make(FaultKind kind, int value = 0)
{
    Fault fault;
    fault.kind = kind;
    fault.value = value;
    return fault;
}

// The prefix goes only when "/" follows it: "/manage/user/login" becomes "/user/login", while
// "/manager/list" and a bare "/manage" stay as they are.
std::string withoutManagePrefix(const std::string& route)
{
    static const std::string kPrefix = "/manage";
    if (route.compare(0, kPrefix.size(), kPrefix) == 0 && route.size() > kPrefix.size() && route[kPrefix.size()] == '/')
        return route.substr(kPrefix.size());
    return route;
}

// A value of another JSON type that a careless reader might still take: a number becomes its
// text, a text a number, a real an integer, containers and nulls a text.
Json::Value otherTypeFor(const Json::Value& value)
{
    switch (value.type()) {
    case Json::intValue:
    case Json::uintValue:
        return Json::Value(value.asString());
    case Json::realValue:
        return Json::Value(static_cast<Json::Int64>(value.asDouble()));
    case Json::stringValue:
        return Json::Value(12345);
    case Json::booleanValue:
        return Json::Value(value.asBool() ? "true" : "false");
    default:
        return Json::Value("wrong type");
    }
}

// Runs `change` on the value(s) at the end of `parts`, from `index` on.
void applyAt(Json::Value& node, const std::vector<std::string>& parts, size_t index,
             const std::function<void(Json::Value&)>& change)
{
    // No parts left means this node is the target. An empty list therefore changes the root
    // itself, which applyDropField() uses for a one-part path.
    if (index == parts.size()) {
        change(node);
        return;
    }
    const std::string& part = parts[index];
    if (node.isArray()) {
        if (part == "*") {
            for (Json::ArrayIndex i = 0; i < node.size(); ++i)
                applyAt(node[i], parts, index + 1, change);
            return;
        }
        char* end = nullptr;
        const unsigned long element = std::strtoul(part.c_str(), &end, 10);
        // Text after the number, as in "1x", and an index past the end are both ignored.
        if (!part.empty() && *end == '\0' && element < node.size())
            applyAt(node[static_cast<Json::ArrayIndex>(element)], parts, index + 1, change);
        return;
    }
    // The isMember() test matters because indexing would add the missing member to the answer.
    if (node.isObject() && node.isMember(part))
        applyAt(node[part], parts, index + 1, change);
}

std::vector<std::string> pathParts(const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // The loop also runs when `start` equals the size, so an empty path gives one empty part and
    // the list is never empty; applyDropField() needs that for back().
    while (start <= path.size()) {
        size_t dot = path.find('.', start);
        if (dot == std::string::npos)
            dot = path.size();
        parts.push_back(path.substr(start, dot - start));
        start = dot + 1;
    }
    return parts;
}

}  // namespace

Fault Fault::delay(int milliseconds) { return make(FaultKind::Delay, milliseconds); }
Fault Fault::httpError(int status) { return make(FaultKind::HttpError, status); }
Fault Fault::cutConnection() { return make(FaultKind::CutConnection); }
Fault Fault::badBase64() { return make(FaultKind::BadBase64); }
Fault Fault::wrongKey() { return make(FaultKind::WrongKey); }
Fault Fault::garbageJson() { return make(FaultKind::GarbageJson); }
Fault Fault::forceCode(int code) { return make(FaultKind::ForceCode, code); }

Fault Fault::dropField(const std::string& field)
{
    Fault fault = make(FaultKind::DropField);
    fault.field = field;
    return fault;
}

Fault Fault::wrongType(const std::string& field, Json::Value replacement)
{
    Fault fault = make(FaultKind::WrongType);
    fault.field = field;
    fault.replacement = std::move(replacement);
    return fault;
}

Fault& Fault::on(const std::string& route)
{
    this->route = withoutManagePrefix(route);
    return *this;
}

Fault& Fault::times(int count)
{
    // times(2) hits two requests, 0 hits none, and a negative count is never used up.
    remaining = count;
    return *this;
}

void FaultSwitches::add(const Fault& fault)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.push_back(fault);
}

void FaultSwitches::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.clear();
}

std::vector<Fault> FaultSwitches::take(const std::string& route)
{
    const std::string plainRoute = withoutManagePrefix(route);
    // The lock covers matching, counting and erasing, so two requests at once cannot both take the
    // last hit.
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Fault> hits;
    for (auto& fault : m_faults) {
        if (fault.remaining == 0 || (!fault.route.empty() && fault.route != plainRoute))
            continue;
        // The copy is made before the count goes down, so a fault with times(1) is handed out with
        // `remaining` still 1.
        hits.push_back(fault);
        if (fault.remaining > 0)
            --fault.remaining;
    }
    m_faults.erase(std::remove_if(m_faults.begin(), m_faults.end(), [](const Fault& f) { return f.remaining == 0; }),
                   m_faults.end());
    return hits;
}

void applyWrongType(Json::Value& answer, const std::string& path, const Json::Value& replacement)
{
    applyAt(answer, pathParts(path), 0,
            [&](Json::Value& value) { value = replacement.isNull() ? otherTypeFor(value) : replacement; });
}

void applyDropField(Json::Value& answer, const std::string& path)
{
    // The last part is the member to remove and the others lead to its holder: "result.token"
    // walks to "result" and removes "token" there.
    std::vector<std::string> parts = pathParts(path);
    const std::string name = parts.back();
    parts.pop_back();
    applyAt(answer, parts, 0, [&](Json::Value& holder) {
        // removeMember() needs an object, so a holder of another type is left alone.
        if (holder.isObject())
            holder.removeMember(name);
    });
}

}  // namespace testserver
