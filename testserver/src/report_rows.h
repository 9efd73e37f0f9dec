#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <json/value.h>

#include "json_text.h"

namespace testserver {

// The report tables a data set holds, by name.
extern const char* const kReportTables[6];

// One report row: its compact JSON text as it is answered, and the two members the queries
// select by, so that a row is read back only when it is chosen.
struct ReportRow {
    RowText text;
    std::string account;    // "account" as a text (accountText)
    std::string tradeDate;  // "tradeDate", empty when it is not a text

    Json::Value value() const;
};

// A row's "account" as the queries select by it: its text, empty where it has none.
std::string accountText(const Json::Value& account);

// A report table. Rows are kept as their text, not as jsoncpp trees: a tree of a deal takes
// some 2.5 KB, its text a sixth of that, and a million-row export is answered by copying texts.
// Each account's rows are indexed by trade day, so that a query visits only the rows it chooses.
class ReportRows {
public:
    // Iterates the rows read back as JSON, for the readers of a few rows' members.
    class Iterator {
    public:
        Iterator(const std::vector<ReportRow>* rows, size_t at) : m_rows(rows), m_at(at) {}
        Json::Value operator*() const { return (*m_rows)[m_at].value(); }
        Iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return m_at != other.m_at; }

    private:
        const std::vector<ReportRow>* m_rows;
        size_t m_at;
    };

    size_t size() const { return m_rows.size(); }
    const std::vector<ReportRow>& rows() const { return m_rows; }
    Iterator begin() const { return Iterator(&m_rows, 0); }
    Iterator end() const { return Iterator(&m_rows, m_rows.size()); }

    void append(const Json::Value& row);
    void append(ReportRow row);
    void replace(size_t at, const Json::Value& row);

    // The rows of these accounts whose trade day lies from `firstDay` to `lastDay` (texts
    // compared as texts; an empty `firstDay` bounds nothing, nor does an empty `lastDay`), in
    // the table's order.
    std::vector<const ReportRow*> select(const std::set<std::string>& accounts, const std::string& firstDay,
                                         const std::string& lastDay) const;

private:
    static ReportRow rowOf(const Json::Value& row);
    // Whether the row at `a` comes before the one at `b` in its account's index.
    bool indexedBefore(size_t a, size_t b) const;
    void index(size_t at);
    void unindex(size_t at);

    std::vector<ReportRow> m_rows;
    // Each account's row positions, by trade day and then position.
    std::unordered_map<std::string, std::vector<size_t>> m_byAccount;
};

}  // namespace testserver
