#pragma once

#include <string>
#include <vector>

#include <json/value.h>

#include "json_text.h"

namespace testserver {

// One operation-log entry: its JSON text as the log query answers it (without "kind", the
// server's own category) and the members the queries select by ("" where one is not a text).
struct LogEntry {
    RowText text;
    std::string kind;
    std::string dateTime;
    std::string operatorAccount;
    std::string operate;
    std::string remark;

    // The entry as the query answers it, read back.
    Json::Value value() const;
};

// The operation log, oldest entry first. Entries are kept as text, not as jsoncpp trees: a
// million of them took about a gigabyte as trees.
class OperationLog {
public:
    void append(const Json::Value& entry);
    // An entry already written as text, with its whole "id".
    void append(LogEntry entry, int id);
    const std::vector<LogEntry>& entries() const { return m_entries; }
    // One above the greatest whole "id", at least 1.
    int nextId() const { return m_nextId; }

private:
    std::vector<LogEntry> m_entries;
    int m_nextId = 1;
};

}  // namespace testserver
