/*
 * Rows come in as JSON and are stored as text beside the two keys that queries compare. Appending
 * or replacing a row also updates its account's list of row positions, which stays sorted by trade
 * day. A selection binary-searches the list of each requested account, then sorts the gathered
 * positions back into table order. No row text is parsed until value() is called.
 */
#include "report_rows.h"

#include <algorithm>
#include <tuple>

#include "json_text.h"

namespace testserver {

const char* const kReportTables[6] = {"reportFunds", "reportCashs", "reportDeals", "reportOrders", "reportWorth",
                                      "reportHolds"};

Json::Value ReportRow::value() const
{
    return readJsonText(*text);
}

std::string accountText(const Json::Value& account)
{
    // Numbers become their decimal text, so 1001 matches "1001"; the test keeps asString from
    // throwing on an array or object.
    return account.isConvertibleTo(Json::stringValue) ? account.asString() : std::string();
}

ReportRow ReportRows::rowOf(const Json::Value& row)
{
    ReportRow kept;
    std::string text;
    appendJsonText(text, row);
    kept.text = keepRowText(std::move(text));
    kept.account = accountText(row["account"]);
    kept.tradeDate = row["tradeDate"].isString() ? row["tradeDate"].asString() : std::string();
    return kept;
}

void ReportRows::append(const Json::Value& row)
{
    append(rowOf(row));
}

void ReportRows::append(ReportRow row)
{
    m_rows.push_back(std::move(row));
    index(m_rows.size() - 1);
}

void ReportRows::replace(size_t at, const Json::Value& row)
{
    ReportRow kept = rowOf(row);
    ReportRow& place = m_rows.at(at);
    // The old account and day locate the index entry, so it must go before the row is overwritten
    // and indexed again.
    unindex(at);
    place = std::move(kept);
    index(at);
}

bool ReportRows::indexedBefore(size_t a, size_t b) const
{
    // Equal days are ordered by position, so no two entries tie and unindex finds exactly its own.
    return std::tie(m_rows[a].tradeDate, a) < std::tie(m_rows[b].tradeDate, b);
}

void ReportRows::index(size_t at)
{
    std::vector<size_t>& positions = m_byAccount[m_rows[at].account];
    const auto before = [this](size_t a, size_t b) { return indexedBefore(a, b); };
    positions.insert(std::upper_bound(positions.begin(), positions.end(), at, before), at);
}

void ReportRows::unindex(size_t at)
{
    std::vector<size_t>& positions = m_byAccount[m_rows[at].account];
    const auto before = [this](size_t a, size_t b) { return indexedBefore(a, b); };
    positions.erase(std::lower_bound(positions.begin(), positions.end(), at, before));
}

std::vector<const ReportRow*> ReportRows::select(const std::set<std::string>& accounts, const std::string& firstDay,
                                                 const std::string& lastDay) const
{
    std::vector<size_t> chosen;
    for (const std::string& account : accounts) {
        const auto found = m_byAccount.find(account);
        if (found == m_byAccount.end())
            continue;
        const std::vector<size_t>& positions = found->second;
        const auto from = std::lower_bound(positions.begin(), positions.end(), firstDay,
                                           [this](size_t at, const std::string& day) { return m_rows[at].tradeDate < day; });
        // Searching onward from `from` makes a reversed range empty. With days 1, 2, 2, 3 and both
        // bounds 2, positions 1 and 2 are taken.
        const auto to = lastDay.empty() ? positions.end()
                                        : std::upper_bound(from, positions.end(), lastDay, [this](const std::string& day, size_t at) {
                                              return day < m_rows[at].tradeDate;
                                          });
        chosen.insert(chosen.end(), from, to);
    }
    std::sort(chosen.begin(), chosen.end());  // the table's order across the accounts
    std::vector<const ReportRow*> rows;
    rows.reserve(chosen.size());
    // These pointers go into m_rows, so an append that reallocates it invalidates them.
    for (size_t at : chosen)
        rows.push_back(&m_rows[at]);
    return rows;
}

}  // namespace testserver
