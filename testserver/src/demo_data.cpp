/*
 * Parses the JSON seed text and splits it up: report tables become rows of their own, log entries
 * go into the operation log, and the rest stays as the document in which sections are looked up.
 * Loading a file means reading it whole and passing the text on. The members are replaced only
 * once the text has parsed as an object, so a failed parse leaves the earlier data in place.
 */
#include "demo_data.h"

#include <fstream>
#include <memory>
#include <sstream>

#include <json/reader.h>

#include "data_completion.h"

namespace testserver {

bool DemoData::loadFile(const std::string& path, std::string& error, long long scaleRows)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open data file " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!loadText(text.str(), error, scaleRows)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool DemoData::loadText(const std::string& jsonText, std::string& error, long long scaleRows)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    if (!reader->parse(jsonText.data(), jsonText.data() + jsonText.size(), &root, &error))
        return false;
    if (!root.isObject()) {
        error = "the data set must be a JSON object";
        return false;
    }
    // Scaling works on the whole document, so it has to come before the log and the report tables
    // are taken out below.
    if (scaleRows > 0)
        scaleSeed(root, scaleRows);
    // A fresh log keeps a second load from adding to the entries of the first.
    m_log = OperationLog();
    completeDataSet(root, m_log);
    if (root["operateLogs"].isArray())
        for (const auto& entry : root["operateLogs"])
            if (entry.isObject())
                m_log.append(entry);
    root.removeMember("operateLogs");
    m_reports.clear();
    for (const char* name : kReportTables) {
        if (!root[name].isArray())
            continue;
        // Indexing creates the entry, so a table given as an empty array still counts as given.
        ReportRows& rows = m_reports[name];
        for (const auto& row : root[name])
            rows.append(row);
        root.removeMember(name);
    }
    // A data set that gives the funds gives the report tables it wants; the others stay empty.
    if (m_reports.count("reportFunds"))
        for (const char* name : kReportTables)
            m_reports[name];
    m_reportSource = Json::Value();
    m_root = std::move(root);
    return true;
}

const Json::Value& DemoData::section(const std::string& name) const
{
    static const Json::Value kNull;
    // find() adds nothing to the document, and the static null keeps the returned reference valid
    // when the member is absent.
    const Json::Value* value = m_root.find(name.data(), name.data() + name.size());
    return value ? *value : kNull;
}

Json::Value& DemoData::mutableSection(const std::string& name)
{
    // Unlike section(), this adds a null member when the name is absent.
    return m_root[name];
}

const Json::Value* DemoData::findAdmin(const std::string& account) const
{
    const Json::Value& admins = section("admins");
    if (!admins.isArray())
        return nullptr;
    for (const auto& admin : admins)
        if (admin.isObject() && admin["account"].isString() && admin["account"].asString() == account)
            return &admin;
    return nullptr;
}

}  // namespace testserver
