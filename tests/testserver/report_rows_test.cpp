// A report table's selection by accounts and trade days gives exactly the rows a scan of the
// whole table gives, in the table's order, also after rows were appended out of day order and
// replaced by rows of another account and day; an answer of such rows read a piece at a time as
// it is sent is the answer's JSON text, and keeps the rows from changing until it is done.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <json/value.h>

#include "demo_data.h"
#include "handler_support.h"
#include "json_text.h"
#include "report_rows.h"
#include "routes.h"

namespace {

Json::Value row(const Json::Value& account, const char* day, int id)
{
    Json::Value value(Json::objectValue);
    value["account"] = account;
    if (day)
        value["tradeDate"] = day;
    value["id"] = id;
    return value;
}

// What a scan of every row chooses.
std::vector<const testserver::ReportRow*> scanned(const testserver::ReportRows& table, const std::set<std::string>& accounts,
                                                  const std::string& firstDay, const std::string& lastDay)
{
    std::vector<const testserver::ReportRow*> rows;
    for (const testserver::ReportRow& kept : table.rows())
        if (accounts.count(kept.account) && kept.tradeDate >= firstDay && (lastDay.empty() || kept.tradeDate <= lastDay))
            rows.push_back(&kept);
    return rows;
}

TEST(ReportRows, SelectionIsTheScansRowsInTableOrder)
{
    testserver::ReportRows table;
    const char* days[] = {"2026-11-03", "2026-11-02", "2026-11-04", "2026-11-02", nullptr, "2026-11-03"};
    int id = 0;
    for (int round = 0; round < 3; ++round)
        for (const char* day : days) {
            table.append(row(80010001 + id % 3, day, id));  // accounts interleaved, days out of order
            ++id;
        }
    table.append(row("80010002", "2026-11-01", id++));  // the same account given as a text
    table.append(row(Json::Value(), "2026-11-02", id++));
    table.replace(4, row(80010003, "2026-11-05", 4));   // another account and day
    table.replace(7, row(80010001, "2026-11-02", 7));   // the same account, another day
    ASSERT_EQ(table.size(), 20u);

    const std::set<std::string> all {"80010001", "80010002", "80010003", ""};
    struct Case {
        std::set<std::string> accounts;
        std::string firstDay;
        std::string lastDay;
    };
    const Case cases[] = {
        {all, "", ""},
        {all, "2026-11-02", "2026-11-02"},
        {all, "2026-11-03", ""},
        {all, "", "2026-11-03"},
        {{"80010001", "80010003"}, "2026-11-02", "2026-11-04"},
        {{"80010002"}, "2026-11-01", "2026-11-03"},
        {{"80010003"}, "2026-11-05", "2026-11-05"},
        {{""}, "", ""},
        {{"80019999"}, "", ""},
        {all, "2026-11-04", "2026-11-02"},  // an empty range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstDay + " to " + c.lastDay + ", " + std::to_string(c.accounts.size()) + " accounts");
        EXPECT_EQ(table.select(c.accounts, c.firstDay, c.lastDay), scanned(table, c.accounts, c.firstDay, c.lastDay));
    }
    EXPECT_EQ(table.select({"80010003"}, "2026-11-05", "").size(), 1u);
}

// An answer read in pieces is its whole text, and it keeps the rows it was made with while the
// table changes under it: the table grows (its rows move) and a chosen row is replaced.
TEST(ReportRows, AnAnswerReadInPiecesIsItsTextWhileTheTableChanges)
{
    testserver::ReportRows table;
    for (int id = 0; id < 5; ++id)
        table.append(row(80010001 + id, "2026-11-02", id));
    testserver::Answer answer = testserver::pageAnswer(table.select({"80010002", "80010003", "80010005"}, "", ""), {1, 2});
    answer.result["tmpId"] = 3;  // a member after "list"
    const std::string expected = testserver::jsonText(answer.toJson());
    for (size_t piece : {1, 7, 4096}) {
        SCOPED_TRACE(piece);
        testserver::AnswerText text(answer);
        EXPECT_EQ(text.size(), expected.size());
        std::string read;
        text.read(piece, read);
        table.replace(1, row(80010002, "2026-11-03", 99));
        for (int id = 0; id < 1000; ++id)
            table.append(row(80010002, "2026-11-04", 100 + id));
        while (read.size() < expected.size() + piece) {
            const size_t before = read.size();
            text.read(piece, read);
            if (read.size() == before)
                break;
        }
        EXPECT_EQ(read, expected);
    }

    const testserver::Answer empty = testserver::pageAnswer(std::vector<const testserver::ReportRow*>(), {1, 100});
    testserver::AnswerText text(empty);
    EXPECT_EQ(testserver::readRest(text), testserver::jsonText(empty.toJson()));
}

}  // namespace
