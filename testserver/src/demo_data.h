#pragma once

#include <map>
#include <string>

#include <json/value.h>

#include "operation_log.h"
#include "report_rows.h"

namespace testserver {

// The server's data set: one JSON document whose top-level members are its tables
// ("admins", "menus", "groups", "accountTypes", "feeTemplates", ...). Handlers read and change
// it under the server's handler lock; see data/demo.json for the shapes.
class DemoData {
public:
    // `scaleRows` above 0 scales the seed's report and log tables to about that many rows.
    bool loadFile(const std::string& path, std::string& error, long long scaleRows = 0);
    bool loadText(const std::string& jsonText, std::string& error, long long scaleRows = 0);

    // A member of the document; a null value when it is absent.
    const Json::Value& section(const std::string& name) const;
    Json::Value& mutableSection(const std::string& name);

    // The administrator with this account, or null.
    const Json::Value* findAdmin(const std::string& account) const;

    // The report tables (report_tables.h), kept apart from the document as rows of text;
    // those a data file gives are taken out of it as it loads.
    std::map<std::string, ReportRows>& reports() { return m_reports; }
    // The sections the report tables are made from, as they were when the first was made
    // (null until then), so that tables made later match those made before.
    Json::Value& reportSource() { return m_reportSource; }

    // The operation log ("operateLogs"), kept apart from the document as entries of text; one
    // a data file gives is taken out of it as it loads.
    OperationLog& operationLog() { return m_log; }
    const OperationLog& operationLog() const { return m_log; }

private:
    Json::Value m_root {Json::objectValue};
    std::map<std::string, ReportRows> m_reports;
    Json::Value m_reportSource;
    OperationLog m_log;
};

}  // namespace testserver
