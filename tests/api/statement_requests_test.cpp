// The statement family without the batch export: the wire of codes 85-89 and 91, the
// allocatable accounts of a group (85), the position change (86), the statement page's
// statement (87) and the current log lines (91).
#include <gtest/gtest.h>

#include "group_family_support.h"

namespace {

// The tests feed answers to the view and then compare two things: the cached data, read under the
// cache lock, and the notifications taken from the receivers. The base fixture has the receivers
// registered when a test starts, so a test that needs a closed window unregisters it first.
class StatementRequests : public familytest::FamilyTest {
protected:

    // The lParam values posted to the top view under `code`, in order.
    std::vector<LPARAM> TopIntegers(int code)
    {
        // Take empties the receiver, so a second call returns only what was posted since the
        // first.
        std::vector<LPARAM> values;
        for (CNotification& note : top.Take()) {
            // EXPECT and not ASSERT, because a fatal GoogleTest assertion can only stand in a
            // function that returns void.
            EXPECT_EQ(note.Id(), static_cast<WPARAM>(code));
            EXPECT_EQ(note.Kind(), E_NotifyPayload::Integer);
            values.push_back(note.LParam());
        }
        return values;
    }

    // References, so that Take and Unregister act on the registered receivers themselves. The base
    // class is constructed first, so windows exists by the time they are bound.
    RecordingReceiver& top = windows[WND_TOP_VIEW];
    RecordingReceiver& bottom = windows[WND_BOTTOM_VIEW];
};

// Each row pairs a builder call with its request code, path and exact field text, so a changed
// field order fails too. For the position change, volume 0 is a real value and is sent, while -1
// leaves the field out; for the type it is 0 that leaves it out. The page statement and the
// one-day export share a path, and only the request code tells their answers apart. Dates go out
// in the form the caller gave them.
TEST_F(StatementRequests, BuildersWriteTheirFieldsInOrder)
{
    ExpectWire({
        {"accounts of a group", [](CViewData& v) { v.RequestQueryAllocatableAccountsType1(12); },
         REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS_TYPE1, L"/account/query_allocatable_accounts", "&groupId=12&type=1"},
        {"volume 0 is sent, type 0 is not", [](CViewData& v) { v.RequestModifyHold("3,4,5", 0, 0); },
         REQ_REPORT_MODIFY_HOLD, L"/report/modify_hold", "&holdIds=3,4,5&holdVolume=0"},
        {"volume -1 is not sent, type 2 is", [](CViewData& v) { v.RequestModifyHold("3", -1, 2); },
         REQ_REPORT_MODIFY_HOLD, L"/report/modify_hold", "&holdIds=3&type=2"},
        {"both", [](CViewData& v) { v.RequestModifyHold("", 15, 1); }, REQ_REPORT_MODIFY_HOLD,
         L"/report/modify_hold", "&holdIds=&holdVolume=15&type=1"},
        {"statement of a group",
         [](CViewData& v) { v.RequestQueryFinalData(5, 1, 0, 3, L"", L"2026-12-01", L"2026-12-11"); },
         REQ_REPORT_QUERY_FINAL_DATA, L"/report/query_final_data",
         "&id=5&type=1&sType=3&tradeDay=&startDate=2026-12-01&endDate=2026-12-11"},
        {"statement of an account",
         [](CViewData& v) { v.RequestQueryFinalData(5, 2, 8001, 1, L"2026-12-11", L"", L""); },
         REQ_REPORT_QUERY_FINAL_DATA, L"/report/query_final_data",
         "&id=5&type=2&account=8001&sType=1&tradeDay=2026-12-11&startDate=&endDate="},
        {"trade days", [](CViewData& v) { v.RequestQueryTradeDays(L"2026/12/01", L"2026/12/11"); },
         REQ_REPORT_QUERY_TRADE_DAYS, L"/report/query_trade_days", "&startDate=2026/12/01&endDate=2026/12/11"},
        {"one day of the batch", [](CViewData& v) { v.RequestExportFinalData(5, 1, 0, "2026-12-11"); },
         REQ_REPORT_QUERY_FINAL_DATA_EXPORT, L"/report/query_final_data", "&id=5&type=1&sType=1&tradeDay=2026-12-11"},
        {"one day of the batch, one account", [](CViewData& v) { v.RequestExportFinalData(5, 2, 77, "20261211"); },
         REQ_REPORT_QUERY_FINAL_DATA_EXPORT, L"/report/query_final_data",
         "&id=5&type=2&account=77&sType=1&tradeDay=20261211"},
        {"current logs", [](CViewData& v) { v.RequestQueryCurrentLogs(); }, REQ_LOG_QUERY_CURRENT_LOGS,
         L"/log/query_current_logs", ""},
    });
}

// An element without a readable "id" or "account" is left out instead of being listed with
// the values of the element before it; a failure keeps the previous list and posts 1.
TEST_F(StatementRequests, AllocatableAccountsOfAGroup)
{
    // Seven elements leave two. Dropped are the one without an id, the one without an account, the
    // string id "4", the numeric account 8005 and the bare 7.
    view.Answer(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS_TYPE1, u8R"({"code":0,"result":{"list":[
        {"id":1,"account":"8001"},{"account":"8002"},{"id":3},{"id":"4","account":"8004"},{"id":5,"account":8005},
        7,{"id":6,"account":"主账号6"}]}})");
    {
        auto lock = view.LockCache();
        const Json::Value& list = view.m_pSession->m_allocatableAccountsOfGroup;
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(jsonread::IntOr(list[0], "id"), 1);
        EXPECT_EQ(jsonread::TextOr(list[0], "account"), "8001");
        // Id 6 sits right behind id 1: dropped elements leave no gaps in the list.
        EXPECT_EQ(jsonread::IntOr(list[1], "id"), 6);
        EXPECT_EQ(jsonread::TextOr(list[1], "account"), Gbk(L"主账号6"));
    }
    view.Answer(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS_TYPE1, R"({"code":0,"result":{}})");  // no list
    // The refusal's own code 9 is not passed on; the window hears 1, as for the other failures.
    view.Answer(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS_TYPE1, R"({"code":9,"result":{"list":[]}})");
    view.Answer(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS_TYPE1, R"({"result":{"list":[]}})");
    view.Fail(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS_TYPE1);
    {
        auto lock = view.LockCache();
        EXPECT_EQ(view.m_pSession->m_allocatableAccountsOfGroup.size(), 2u);
    }
    // An empty list in a good answer is a success and does replace the old entries, unlike an
    // answer with no list.
    view.Answer(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS_TYPE1, R"({"code":0,"result":{"list":[]}})");
    {
        auto lock = view.LockCache();
        // A null Json::Value also has size 0, so the size alone would not show that an empty list
        // was stored.
        EXPECT_TRUE(view.m_pSession->m_allocatableAccountsOfGroup.isArray());
        EXPECT_EQ(view.m_pSession->m_allocatableAccountsOfGroup.size(), 0u);
    }
    EXPECT_EQ(TopIntegers(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS_TYPE1), (std::vector<LPARAM>{0, 1, 1, 1, 1, 0}));
}

// A position change posts its result and is followed by the current-log refresh.
TEST_F(StatementRequests, PositionChangeReportsItsOutcomeAndRefreshesTheLog)
{
    // The refused change comes first: it must refresh the log just as the accepted one does, hence
    // two log requests for two answers.
    view.Answer(REQ_REPORT_MODIFY_HOLD, u8R"({"code":2001,"message":"持仓不足"})");
    view.Answer(REQ_REPORT_MODIFY_HOLD, R"({"code":0})");
    std::vector<CNotification> notes = top.Take();
    ASSERT_EQ(notes.size(), 2u);
    // The kind is asserted before the Result pointer is followed, so a wrong payload ends the test
    // instead of crashing it.
    ASSERT_EQ(notes[0].Kind(), E_NotifyPayload::Result);
    EXPECT_EQ(notes[0].Result()->code, 2001);
    EXPECT_EQ(notes[0].Result()->message, Gbk(L"持仓不足"));
    EXPECT_EQ(notes[1].Result()->code, 0);
    ASSERT_EQ(view.sent.size(), 2u);
    for (const SentRequest& sent : view.sent)
        EXPECT_EQ(sent.code, REQ_LOG_QUERY_CURRENT_LOGS);
}

// Five answers run through one statement object. Unlike the account list above, a refusal or a
// failed exchange empties the statement instead of keeping the old one.
TEST_F(StatementRequests, StatementOfThePageIsReplacedByEveryAnswer)
{
    view.Answer(REQ_REPORT_QUERY_FINAL_DATA, u8R"({"code":0,"result":{"clientNum":8001,"name":"张三",
        "date":"2026/12/11","tradeDay":"2026-12-11","fundList":[{"currencyCode":"USD","currencyRate":7.1}],
        "dealList":[{"contractCode":"cu2601","dealVolume":2},{"contractCode":"al2601"}]}})");
    {
        auto lock = view.LockCache();
        EXPECT_EQ(view.m_statement.m_clientNum, 8001);
        EXPECT_EQ(view.m_statement.m_name, Gbk(L"张三"));
        // Funds are found by currency and not by their position in the answer: USD is the first
        // entry sent but is read from its own slot.
        EXPECT_EQ(view.m_statement.m_funds.at(STATEMENT_CURRENCY_USD).currencyRate, 7.1);
        ASSERT_EQ(view.m_statement.m_deals.size(), 2u);
        EXPECT_EQ(view.m_statement.m_deals[0].dealVolume, 2);
    }
    // This answer leaves out clientNum, so a leftover 8001 would show that the old statement was
    // only patched. The empty deal object still counts as one deal.
    view.Answer(REQ_REPORT_QUERY_FINAL_DATA, R"({"code":0,"result":{"name":"g","dealList":[{}]}})");
    {
        auto lock = view.LockCache();
        EXPECT_EQ(view.m_statement.m_clientNum, 0);  // nothing kept from the previous statement
        EXPECT_EQ(view.m_statement.m_deals.size(), 1u);
    }
    // The refusal brings a result with a name, which must not be stored.
    view.Answer(REQ_REPORT_QUERY_FINAL_DATA, R"({"code":4,"message":"none","result":{"name":"x"}})");
    {
        auto lock = view.LockCache();
        EXPECT_EQ(view.m_statement.m_name, "");
        EXPECT_TRUE(view.m_statement.m_deals.empty());
        // An emptied statement keeps one funds entry per currency, so a lookup by currency index
        // stays in range after a failure.
        EXPECT_EQ(view.m_statement.m_funds.size(), static_cast<size_t>(STATEMENT_CURRENCY_COUNT));
    }
    // Fills the statement again first; otherwise the empty name after the failed exchange would
    // prove nothing.
    view.Answer(REQ_REPORT_QUERY_FINAL_DATA, R"({"code":0,"result":{"name":"y"}})");
    view.Fail(REQ_REPORT_QUERY_FINAL_DATA);
    EXPECT_EQ(view.m_statement.m_name, "");

    std::vector<CNotification> notes = top.Take();
    ASSERT_EQ(notes.size(), 5u);
    // One code per answer, in order. The refusal keeps its own code 4, and the failed exchange is
    // reported as 1.
    const int codes[] = {0, 0, 4, 0, 1};
    for (size_t i = 0; i < notes.size(); ++i) {
        ASSERT_EQ(notes[i].Kind(), E_NotifyPayload::Result);
        EXPECT_EQ(notes[i].Result()->code, codes[i]) << i;
    }
}

// Log lines are kept even when their fields are unreadable: three elements give three lines, and
// the numeric operate becomes an empty text.
TEST_F(StatementRequests, CurrentLogLinesGoToTheBottomPane)
{
    view.Answer(REQ_LOG_QUERY_CURRENT_LOGS, u8R"({"code":0,"result":{"list":[
        {"operate":"修改持仓","remark":"持仓 3","dateTime":"2026-12-11 10:00:00"},{"operate":5},{}]}})");
    {
        auto lock = view.LockCache();
        ASSERT_EQ(view.m_currentLogs.size(), 3u);
        EXPECT_EQ(view.m_currentLogs[0].operate, Gbk(L"修改持仓"));
        EXPECT_EQ(view.m_currentLogs[0].remark, Gbk(L"持仓 3"));
        EXPECT_EQ(view.m_currentLogs[0].dateTime, "2026-12-11 10:00:00");
        EXPECT_EQ(view.m_currentLogs[1].operate, "");
    }
    // A list of the wrong type clears the lines, as does the failed exchange below. The good
    // answer between them refills the cache so that the second clearing can be seen.
    view.Answer(REQ_LOG_QUERY_CURRENT_LOGS, R"({"code":0,"result":{"list":"none"}})");
    EXPECT_TRUE(view.m_currentLogs.empty());
    view.Answer(REQ_LOG_QUERY_CURRENT_LOGS, R"({"code":0,"result":{"list":[{}]}})");
    view.Fail(REQ_LOG_QUERY_CURRENT_LOGS);
    EXPECT_TRUE(view.m_currentLogs.empty());
    EXPECT_EQ(top.Count(), 0u);
    std::vector<CNotification> notes = bottom.Take();
    // Each of the four answers posts one result, including the one whose list could not be read.
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[3].Result()->code, 1);
    EXPECT_EQ(notes[3].Id(), static_cast<WPARAM>(REQ_LOG_QUERY_CURRENT_LOGS));
}

// With both panes closed, answers that would otherwise succeed must leave the cached data as it
// was.
TEST_F(StatementRequests, ParsersWithoutTheirWindowTouchNothing)
{
    view.m_pTopView.Unregister(&top);
    view.m_pBottomView.Unregister(&bottom);
    // A marker set by hand: the statement must still hold it after the answer named "new".
    view.m_statement.m_name = "kept";
    view.Answer(REQ_REPORT_QUERY_FINAL_DATA, R"({"code":0,"result":{"name":"new"}})");
    view.Answer(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS_TYPE1, R"({"code":0,"result":{"list":[]}})");
    view.Answer(REQ_LOG_QUERY_CURRENT_LOGS, R"({"code":0,"result":{"list":[{}]}})");
    EXPECT_EQ(view.m_statement.m_name, "kept");
    // Still null and not an empty array, which is what a handled answer with an empty list would
    // have left.
    EXPECT_TRUE(view.m_pSession->m_allocatableAccountsOfGroup.isNull());
    EXPECT_TRUE(view.m_currentLogs.empty());
}

}  // namespace
