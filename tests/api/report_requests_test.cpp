// The report family: the wire of every report and log builder, the paged and export lists
// (one table of cases for the ten codes that share the shape), positions and the operation log.
#include <gtest/gtest.h>

#include "group_family_support.h"

namespace {

// Checks the report family from both ends: the builders by the route and fields they write, the
// parsers by feeding answers straight into `view`. The parser tests then read the session's caches
// under the cache lock and take the notes that `top` recorded. The eleven list codes run through
// one table and one sequence of steps, so their common rule is tested in one place, while the
// operation log, which keeps typed entries, has a test of its own.
class ReportRequests : public familytest::FamilyTest {
protected:
    RecordingReceiver& top = windows[WND_TOP_VIEW];
};

// Each case gives a name, the call, the code, the route and the fields in their order. An account
// of 0 is left out while 8001 and -7 are sent; priId differs, there -1 is left out and 0 is sent.
// The exports use the route of their page with pageNum=1 and pageSize=1000000, so the code is what
// tells the two apart.
TEST_F(ReportRequests, BuildersWriteTheirFieldsInOrder)
{
    // Manager, key word and flags stay at their defaults, and the body must still carry them, as
    // empty texts and zeros.
    LogQuery none;
    none.startTime = "2026-12-01 00:00:00";
    none.endTime = "2026-12-12 23:59:59";
    none.pageNum = 2;
    none.pageSize = 50;
    LogQuery some = none;
    some.manager = "admin";
    // A bare & or = would be taken for a separator in a form body, so they must go out as %26 and
    // %3D; the GBK bytes before them are written as they are.
    some.keyWord = Gbk(L"出金&=");
    // The first, eighth and last of the ten flags: a builder that shifts them, or takes
    // riskRuleBool for riskBool, puts a 1 in the wrong place.
    some.groupBool = some.riskBool = some.modifyRateBool = true;

    ExpectWire({
        {"groups", [](CViewData& v) { v.RequestQueryReportGroups(); },
         REQ_REPORT_QUERY_GROUPS, L"/report/query_groups", ""},
        {"funds, account 0 left out, empty sort sent",
         [](CViewData& v) { v.RequestQueryReportFunds(L"2026-12-11", L"", L"", 5, 1, 0, 1, 100); },
         REQ_REPORT_QUERY_FUNDS, L"/report/query_funds",
         "&id=5&type=1&pageNum=1&pageSize=100&date=2026-12-11&sort=&sortOrder="},
        {"funds with account and sort",
         [](CViewData& v) { v.RequestQueryReportFunds(L"", L"rights", L"desc", 5, 2, 8001, 3, 20); },
         REQ_REPORT_QUERY_FUNDS, L"/report/query_funds",
         "&id=5&type=2&account=8001&pageNum=3&pageSize=20&date=&sort=rights&sortOrder=desc"},
        {"cash changes",
         [](CViewData& v) { v.RequestQueryChangeCashs(L"2026-12-01", L"2026-12-11", 5, 1, -7, 1, 100); },
         REQ_REPORT_QUERY_CHANGE_CASHS, L"/report/query_change_cashs",
         "&id=5&type=1&account=-7&pageNum=1&pageSize=100&startDate=2026-12-01&endDate=2026-12-11"},
        {"deals", [](CViewData& v) { v.RequestQueryDeals(L"2026-12-11", 5, 1, 0, 1, 100); },
         REQ_REPORT_QUERY_DEALS, L"/report/query_deals", "&id=5&type=1&pageNum=1&pageSize=100&date=2026-12-11"},
        {"orders", [](CViewData& v) { v.RequestQueryOrders(L"2026-12-11", 5, 1, 9, 1, 100); },
         REQ_REPORT_QUERY_ORDERS, L"/report/query_orders",
         "&id=5&type=1&account=9&pageNum=1&pageSize=100&date=2026-12-11"},
        {"net worth, no master account",
         [](CViewData& v) { v.RequestQueryNetWorth(L"2026-12-01", L"2026-12-11", 5, 1, -1, 1, 100); },
         REQ_REPORT_QUERY_NET_WORTH, L"/report/query_net_worth",
         "&id=5&type=1&pageNum=1&pageSize=100&startDate=2026-12-01&endDate=2026-12-11"},
        {"net worth, master account 0 is sent",
         [](CViewData& v) { v.RequestQueryNetWorth(L"", L"", 5, 1, 0, 1, 100); },
         REQ_REPORT_QUERY_NET_WORTH, L"/report/query_net_worth",
         "&id=5&type=1&priId=0&pageNum=1&pageSize=100&startDate=&endDate="},
        {"positions", [](CViewData& v) { v.RequestQueryHolds(L"2026-12-11", 5, 2, 0, 4, 25); },
         REQ_REPORT_QUERY_HOLDS, L"/report/query_holds", "&id=5&type=2&pageNum=4&pageSize=25&date=2026-12-11"},
        {"funds export",
         [](CViewData& v) { v.RequestExportReportFunds(L"d", L"s", L"asc", 5, 1, 3, L"a", L"b"); },
         REQ_REPORT_QUERY_FUNDS_EXPORT, L"/report/query_funds",
         "&id=5&type=1&account=3&pageNum=1&pageSize=1000000&date=d&sort=s&sortOrder=asc&startDate=a&endDate=b"},
        {"cash changes export", [](CViewData& v) { v.RequestExportChangeCashs(L"a", L"b", 5, 1, 0); },
         REQ_REPORT_QUERY_CHANGE_CASHS_EXPORT, L"/report/query_change_cashs",
         "&id=5&type=1&pageNum=1&pageSize=1000000&startDate=a&endDate=b"},
        {"deals export", [](CViewData& v) { v.RequestExportDeals(L"d", 5, 1, 0, L"a", L"b"); },
         REQ_REPORT_QUERY_DEALS_EXPORT, L"/report/query_deals",
         "&id=5&type=1&pageNum=1&pageSize=1000000&date=d&startDate=a&endDate=b"},
        {"orders export", [](CViewData& v) { v.RequestExportOrders(L"d", 5, 1, 12, L"a", L"b"); },
         REQ_REPORT_QUERY_ORDERS_EXPORT, L"/report/query_orders",
         "&id=5&type=1&account=12&pageNum=1&pageSize=1000000&date=d&startDate=a&endDate=b"},
        {"net worth export (account, not priId)",
         [](CViewData& v) { v.RequestExportNetWorth(L"a", L"b", 5, 1, 0); },
         REQ_REPORT_QUERY_NET_WORTH_EXPORT, L"/report/query_net_worth",
         "&id=5&type=1&pageNum=1&pageSize=1000000&startDate=a&endDate=b"},
        {"operation log, no flag", [&](CViewData& v) { v.RequestQueryOperateLogs(none); },
         REQ_LOG_QUERY_OPERATE_LOGS, L"/log/query_operate_logs",
         "&startTime=2026-12-01 00:00:00&endTime=2026-12-12 23:59:59&manager=&keyWord=&groupBool=0"
         "&subAccountBool=0&manageBool=0&riskRuleBool=0&feeBool=0&marginBool=0&changeFundsBool=0&riskBool=0"
         "&modifyHoldBool=0&modifyRateBool=0&pageNum=2&pageSize=50"},
        {"operation log, flags and a key word with form characters",
         [&](CViewData& v) { v.RequestQueryOperateLogs(some); }, REQ_LOG_QUERY_OPERATE_LOGS,
         L"/log/query_operate_logs",
         "&startTime=2026-12-01 00:00:00&endTime=2026-12-12 23:59:59&manager=admin&keyWord=" + Gbk(L"出金") +
             "%26%3D&groupBool=1&subAccountBool=0&manageBool=0&riskRuleBool=0&feeBool=0&marginBool=0"
             "&changeFundsBool=0&riskBool=1&modifyHoldBool=0&modifyRateBool=1&pageNum=2&pageSize=50"},
    });
}

// The eleven list codes: where their rows (and, when paged, their total) land. The pages keep
// JSON values, the exports the lists the one-pass reader keeps.
struct ListCase {
    E_RequestCode code;
    // Pointers to members, so a table row can be applied to whichever session the test holds. A
    // row sets either this or exportList and leaves the other null.
    Json::Value SessionData::*list;
    wholelist::CListRows SessionData::*exportList;
    int SessionData::*total;  // null for the exports

    // Goes by `list` first; when that is null, exportList must be set, since applying a null
    // member pointer is undefined.
    bool IsNull(const SessionData& session) const
    {
        return list ? (session.*list).isNull() : (session.*exportList).isNull();
    }
    // An empty list and no list at all both give 0 here, so the test asks IsNull as well to tell
    // them apart.
    size_t Size(const SessionData& session) const
    {
        return list ? (session.*list).size() : (session.*exportList).size();
    }
};

// Six paged codes with a total, then five exports without. The test below uses the table twice, to
// run a code and to look for writes into foreign caches, so a new row gets both checks.
const ListCase kListCases[] = {
    {REQ_REPORT_QUERY_FUNDS, &SessionData::m_reportFunds, nullptr, &SessionData::m_reportFundsTotal},
    {REQ_REPORT_QUERY_CHANGE_CASHS, &SessionData::m_reportCashs, nullptr, &SessionData::m_reportCashsTotal},
    {REQ_REPORT_QUERY_DEALS, &SessionData::m_reportDeals, nullptr, &SessionData::m_reportDealsTotal},
    {REQ_REPORT_QUERY_ORDERS, &SessionData::m_reportOrders, nullptr, &SessionData::m_reportOrdersTotal},
    {REQ_REPORT_QUERY_NET_WORTH, &SessionData::m_reportWorth, nullptr, &SessionData::m_reportWorthTotal},
    {REQ_REPORT_QUERY_HOLDS, &SessionData::m_reportHolds, nullptr, &SessionData::m_reportHoldsTotal},
    {REQ_REPORT_QUERY_FUNDS_EXPORT, nullptr, &SessionData::m_exportFunds, nullptr},
    {REQ_REPORT_QUERY_CHANGE_CASHS_EXPORT, nullptr, &SessionData::m_exportCashs, nullptr},
    {REQ_REPORT_QUERY_DEALS_EXPORT, nullptr, &SessionData::m_exportDeals, nullptr},
    {REQ_REPORT_QUERY_ORDERS_EXPORT, nullptr, &SessionData::m_exportOrders, nullptr},
    {REQ_REPORT_QUERY_NET_WORTH_EXPORT, nullptr, &SessionData::m_exportWorth, nullptr},
};

// Every answer empties the cache first; only a good one fills it; the page always hears.
TEST_F(ReportRequests, ListCodesEmptyThenFillAndAlwaysPostAResult)
{
    struct Step {
        const char* answer;  // null: a failed exchange
        int code;
        const std::string message;
        Json::ArrayIndex rows;  // 0 with listNull: no list in the cache
        bool listNull;
        int total;              // for the paged codes
    };
    // The steps run in this order on one session, each starting from what the one before left. The
    // answer without a list must turn the empty list before it into null. The 1002 answer follows
    // a total of 3 and itself carries totalSize 3 and a row, yet 0 and null are expected: the old
    // total was cleared and nothing was read from the refused answer.
    const Step steps[] = {
        {u8R"({"code":0,"result":{"totalSize":1234,"list":[{"account":8001,"currency":"人民币"},{"account":8002}]}})",
         0, "", 2, false, 1234},
        {R"({"code":0,"result":{"list":[{"account":1}]}})", 0, "", 1, false, 0},     // no total: 0
        {R"({"code":0,"result":{"totalSize":"9","list":[]}})", 0, "", 0, false, 0},  // text total: 0
        {R"({"code":0,"result":{"totalSize":12.0,"list":[]}})", 0, "", 0, false, 12},  // integral real
        {R"({"code":0,"result":{"totalSize":3}})", 0, "", 0, true, 3},               // no list: null
        {u8R"({"code":1002,"message":"无权限","result":{"totalSize":3,"list":[1]}})", 1002, Gbk(L"无权限"), 0, true, 0},
        {"<html>500</html>", 1, UnreadableAnswerText(), 0, true, 0},
        {R"({"message":"no code","result":{"list":[1]}})", 1, UnreadableAnswerText(), 0, true, 0},
        {nullptr, 1, Gbk(L"连接超时"), 0, true, 0},
    };
    for (const ListCase& c : kListCases) {
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message() << "code " << c.code << " answer "
                                            << (step.answer ? step.answer : "failed"));
            // Encrypted with the session's own key, the answer takes the path of a received one,
            // decryption included. The temporary string behind c_str() lives until OnResponse
            // returns.
            if (step.answer)
                view.OnResponse(true, L"", CCodeFile::AESEncrypt(step.answer, view.SessionKey().c_str()).c_str(),
                                c.code);
            else
                view.Fail(c.code);
            {
                auto lock = view.LockCache();
                EXPECT_EQ(c.IsNull(*view.m_pSession), step.listNull);
                EXPECT_EQ(c.Size(*view.m_pSession), step.rows);
                if (c.total) {
                    EXPECT_EQ((*view.m_pSession).*c.total, step.total);
                }
            }
            std::vector<CNotification> notes = top.Take();
            // Take also empties the receiver, so the count is that of this step alone.
            ASSERT_EQ(notes.size(), 1u);
            EXPECT_EQ(notes[0].Id(), static_cast<WPARAM>(c.code));
            ASSERT_EQ(notes[0].Kind(), E_NotifyPayload::Result);
            EXPECT_EQ(notes[0].Result()->code, step.code);
            EXPECT_EQ(notes[0].Result()->message, step.message);
        }
        auto lock = view.LockCache();  // no code wrote into another's cache
        // The last step failed, so the cache of `c` is null again, like those of the codes already
        // run and those still to come; the loop therefore needs no exception for `c`.
        for (const ListCase& other : kListCases)
            EXPECT_TRUE(other.IsNull(*view.m_pSession)) << other.code;
    }
}

TEST_F(ReportRequests, ListRowsKeepTheirTextsInGbk)
{
    // The raw string keeps both backslashes, which JSON reads as one escaped backslash: the cached
    // remark has a single one, as does the C++ literal it is compared with. The price comes as an
    // integer and must still read as a double.
    view.Answer(REQ_REPORT_QUERY_DEALS, u8R"({"code":0,"result":{"totalSize":1,"list":[
        {"account":8001,"exchange":"上期所","contract":"cu2601","dealPrice":71230,"remark":"a\\b"}]}})");
    // Held to the end, because `row` refers into the cached list.
    auto lock = view.LockCache();
    const Json::Value& row = view.m_pSession->m_reportDeals[0];
    EXPECT_EQ(jsonread::TextOr(row, "exchange"), Gbk(L"上期所"));
    EXPECT_EQ(jsonread::DoubleOr(row, "dealPrice"), 71230.0);
    EXPECT_EQ(jsonread::TextOr(row, "remark"), "a\\b");
}

TEST_F(ReportRequests, ListCodesWithoutTheTopViewTouchNothing)
{
    view.m_pTopView.Unregister(&top);
    // One row and a total of 7 are put in by hand, so that an emptying by the failed exchange
    // below would show.
    view.m_pSession->m_reportFunds = Json::Value(Json::arrayValue);
    view.m_pSession->m_reportFunds.append(1);
    view.m_pSession->m_reportFundsTotal = 7;
    view.Fail(REQ_REPORT_QUERY_FUNDS);
    // Good answers this time, for caches that start empty: with no top view registered they must
    // not be filled either.
    view.Answer(REQ_REPORT_QUERY_HOLDS, R"({"code":0,"result":{"totalSize":1,"list":[{}]}})");
    view.Answer(REQ_LOG_QUERY_OPERATE_LOGS, R"({"code":0,"result":{"list":[{}]}})");
    EXPECT_EQ(view.m_pSession->m_reportFunds.size(), 1u);
    EXPECT_EQ(view.m_pSession->m_reportFundsTotal, 7);
    EXPECT_TRUE(view.m_pSession->m_reportHolds.isNull());
    EXPECT_TRUE(view.m_operateLogs.empty());
}

TEST_F(ReportRequests, OperationLogEntriesInOrderWithTheirTotal)
{
    view.Answer(REQ_LOG_QUERY_OPERATE_LOGS, u8R"({"code":0,"result":{"totalSize":315,"list":[
        {"id":7,"operator":"admin","operate":"出金","remark":"子账号8001","dateTime":"2026-12-11 09:30:00",
         "ip":"10.0.0.5","macAddr":"00-1A-2B-3C-4D-5E"},
        {"id":"8","operator":12,"operate":"登录"},
        42]}})");
    {
        auto lock = view.LockCache();
        // The element 42 is no object and still takes a place: three elements, three entries.
        ASSERT_EQ(view.m_operateLogs.size(), 3u);
        const OperateLogEntry& first = view.m_operateLogs[0];
        EXPECT_EQ(first.id, 7);
        EXPECT_EQ(first.operatorName, "admin");
        EXPECT_EQ(first.operate, Gbk(L"出金"));
        EXPECT_EQ(first.remark, Gbk(L"子账号8001"));
        EXPECT_EQ(first.dateTime, "2026-12-11 09:30:00");
        EXPECT_EQ(first.ip, "10.0.0.5");
        EXPECT_EQ(first.macAddr, "00-1A-2B-3C-4D-5E");
        const OperateLogEntry& second = view.m_operateLogs[1];  // wrong types read as empty
        EXPECT_EQ(second.id, 0);
        EXPECT_EQ(second.operatorName, "");
        EXPECT_EQ(second.operate, Gbk(L"登录"));
        for (const OperateLogEntry& entry : view.m_operateLogs)
            EXPECT_EQ(entry.totalSize, 315);
    }
    view.Answer(REQ_LOG_QUERY_OPERATE_LOGS, R"({"code":0,"result":{"totalSize":1}})");  // no list
    EXPECT_TRUE(view.m_operateLogs.empty());
    view.Answer(REQ_LOG_QUERY_OPERATE_LOGS, R"({"code":0,"result":{"list":[{"id":1}]}})");
    EXPECT_EQ(view.m_operateLogs.at(0).totalSize, 0);
    // The cache holds one entry at this point and the answer brings another; code 5 must remove
    // the first and not take the second.
    view.Answer(REQ_LOG_QUERY_OPERATE_LOGS, R"({"code":5,"message":"m","result":{"list":[{"id":1}]}})");
    EXPECT_TRUE(view.m_operateLogs.empty());

    std::vector<CNotification> notes = top.Take();
    ASSERT_EQ(notes.size(), 4u);
    // One result for each of the four answers, and 0 for the one without a list: a missing list is
    // no failure.
    const int codes[] = {0, 0, 0, 5};
    for (size_t i = 0; i < notes.size(); ++i) {
        ASSERT_EQ(notes[i].Kind(), E_NotifyPayload::Result);
        EXPECT_EQ(notes[i].Id(), static_cast<WPARAM>(REQ_LOG_QUERY_OPERATE_LOGS));
        EXPECT_EQ(notes[i].Result()->code, codes[i]);
    }
}

}  // namespace
