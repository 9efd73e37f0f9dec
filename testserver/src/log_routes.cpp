// The operation log: the paged query of the log page and the current lines of the bottom
// pane. Every modifying request of the other families appends to it (logOperation).
#include <algorithm>

#include "demo_data.h"
#include "families.h"
#include "handler_support.h"
#include "routes.h"
#include "session_store.h"

namespace testserver {
namespace {

// The log query's category flags, in the order they are sent; each names a LogKind + "Bool".
const char* const kLogFlags[] = {"groupBool", "subAccountBool", "manageBool", "riskRuleBool", "feeBool",
                                 "marginBool", "changeFundsBool", "riskBool", "modifyHoldBool", "modifyRateBool"};

// "YYYY-MM-DD HH:MM:SS" or empty.
bool isDateTime(const std::string& text)
{
    static const char kShape[] = "dddd-dd-dd dd:dd:dd";
    if (text.empty())
        return true;
    if (text.size() != sizeof kShape - 1)
        return false;
    for (size_t at = 0; at < text.size(); ++at)
        if (kShape[at] == 'd' ? !(text[at] >= '0' && text[at] <= '9') : text[at] != kShape[at])
            return false;
    return true;
}

Answer queryOperateLogs(RequestContext& context)
{
    FieldReader in(context);
    const std::string startTime = in.text("startTime");
    const std::string endTime = in.text("endTime");
    for (const char* name : {"startTime", "endTime"})
        if (!isDateTime(in.text(name)))
            in.fail(name, "is not \"YYYY-MM-DD HH:MM:SS\"");
    const std::string manager = in.text("manager");
    const std::string keyWord = in.text("keyWord");
    std::vector<std::string> kinds;
    for (const char* flag : kLogFlags)
        if (in.flag(flag))
            kinds.push_back(std::string(flag, std::string(flag).size() - 4));
    const PageRequest page = in.page();
    if (!in.ok())
        return in.refusal();

    // No category chosen means every category; the newest entry first. An entry's category
    // is the server's own: its text leaves it out.
    std::vector<const LogEntry*> rows;
    const std::vector<LogEntry>& entries = context.data.operationLog().entries();
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if ((!kinds.empty() && std::find(kinds.begin(), kinds.end(), entry->kind) == kinds.end())
            || (!startTime.empty() && entry->dateTime < startTime) || (!endTime.empty() && entry->dateTime > endTime)
            || (!manager.empty() && entry->operatorAccount.find(manager) == std::string::npos)
            || (!keyWord.empty() && entry->operate.find(keyWord) == std::string::npos
                && entry->remark.find(keyWord) == std::string::npos))
            continue;
        rows.push_back(&*entry);
    }
    return pageAnswer(rows, page);
}

// The bottom pane's lines: the logged-in administrator's latest entries, newest first.
constexpr Json::ArrayIndex kCurrentLogLines = 50;

Answer queryCurrentLogs(RequestContext& context)
{
    Json::Value result(Json::objectValue);
    Json::Value& list = result["list"] = Json::Value(Json::arrayValue);
    const std::vector<LogEntry>& entries = context.data.operationLog().entries();
    for (auto entry = entries.rbegin(); entry != entries.rend() && list.size() < kCurrentLogLines; ++entry) {
        if (entry->operatorAccount != context.login->account)
            continue;
        const Json::Value value = entry->value();
        Json::Value line(Json::objectValue);
        for (const char* key : {"operate", "remark", "dateTime"})
            line[key] = value[key];
        list.append(line);
    }
    return Answer::ok(result);
}

}  // namespace

void addLogRoutes(Routes& routes)
{
    std::vector<std::string> queryFields {"startTime", "endTime", "manager", "keyWord"};
    queryFields.insert(queryFields.end(), std::begin(kLogFlags), std::end(kLogFlags));
    queryFields.insert(queryFields.end(), {"pageNum", "pageSize"});
    routes.add({"/log/query_operate_logs", queryFields, queryOperateLogs});
    routes.add({"/log/query_current_logs", {}, queryCurrentLogs});
}

}  // namespace testserver
