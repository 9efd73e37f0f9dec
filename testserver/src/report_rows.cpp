#include "report_rows.h"

#include "json_text.h"

namespace testserver {

const char* const kReportTables[6] = {"reportFunds", "reportCashs", "reportDeals", "reportOrders", "reportWorth",
                                      "reportHolds"};

Json::Value ReportRow::value() const
{
    return readJsonText(text);
}

ReportRow ReportRows::rowOf(const Json::Value& row)
{
    ReportRow kept;
    appendJsonText(kept.text, row);
    kept.text.shrink_to_fit();
    const Json::Value& account = row["account"];
    kept.account = account.isConvertibleTo(Json::stringValue) ? account.asString() : std::string();
    kept.tradeDate = row["tradeDate"].isString() ? row["tradeDate"].asString() : std::string();
    return kept;
}

void ReportRows::append(const Json::Value& row)
{
    m_rows.push_back(rowOf(row));
}

void ReportRows::replace(size_t at, const Json::Value& row)
{
    m_rows.at(at) = rowOf(row);
}

}  // namespace testserver
