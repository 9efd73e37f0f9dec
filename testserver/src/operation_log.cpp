/*
 * Keeps each log entry as text beside copies of the fields queries filter on, so a tree is rebuilt
 * only when value() is called.
 */
#include "operation_log.h"

#include <algorithm>

#include "handler_support.h"
#include "json_text.h"

namespace testserver {

Json::Value LogEntry::value() const
{
    return readJsonText(*text);
}

void OperationLog::append(const Json::Value& entry)
{
    LogEntry kept;
    std::string text;
    appendJsonText(text, entry, "kind");
    kept.text = keepRowText(std::move(text));
    kept.kind = textOf(entry, "kind");
    kept.dateTime = textOf(entry, "dateTime");
    kept.operatorAccount = textOf(entry, "operator");
    kept.operate = textOf(entry, "operate");
    kept.remark = textOf(entry, "remark");
    append(std::move(kept), entry["id"].isInt() ? entry["id"].asInt() : 0);
}

void OperationLog::append(LogEntry entry, int id)
{
    m_entries.push_back(std::move(entry));
    // Ids may arrive in any order: 7 and then 3 still leaves 8.
    m_nextId = std::max(m_nextId, id + 1);
}

}  // namespace testserver
