// The report and statement families against the loopback server with the real gateway: the
// fields the server receives, the caches after its answers, the notification of each code,
// and the server's faults (HTML page, garbage, forced code, wrong JSON types).
#include "report_server_session.h"

namespace {

using Fault = testserver::Fault;

// Sends report requests through the gateway to the loopback server and checks both ends: the
// fields the server recorded and the caches the answers left. A test logs in, sends a request,
// waits for the notification of its code and reads the cache under the lock after that, since the
// answer arrives in its own time. Faults are added before the request they are to hit and last for
// one. Notifications taken together with the awaited one are dropped.
constexpr int kGroup = 1;  // the head office: every sub-account and master account

class ReportServer : public ServerSession {
protected:
    ReportServer() : ServerSession(SmallServerData()) {}

    // The result of `code` posted to the top view.
    std::unique_ptr<RequestResult> AwaitResult(int code)
    {
        CNotification note = Await(WND_TOP_VIEW, static_cast<WPARAM>(code));
        // On a timeout Await returns a plain integer note, which ends up here as well; the empty
        // result lets callers use -> on the return value without a null check.
        if (note.Kind() != E_NotifyPayload::Result) {
            ADD_FAILURE() << "no result for " << code;
            return std::make_unique<RequestResult>();
        }
        // Detach gives up the payload, so `note` no longer frees it and the unique_ptr is its one
        // owner.
        return std::unique_ptr<RequestResult>(reinterpret_cast<RequestResult*>(note.Detach()));
    }

    // Names, in order, of the fields in the last request the server recorded for `route`. A page
    // and its export share a route, so call this before the other one is sent. When nothing was
    // recorded, the empty list fails the caller's comparison.
    std::vector<std::string> FieldsSent(const char* route)
    {
        const std::vector<testserver::RecordedRequest> sent = server.requests().forRoute(route);
        if (sent.empty())
            return {};
        EXPECT_TRUE(sent.back().error.empty()) << sent.back().error;
        return sent.back().fieldNames();
    }
};

TEST_F(ReportServer, PagesAndWholeListsOfANode)
{
    ASSERT_TRUE(LogIn());

    view.RequestQueryReportGroups();
    // This answer goes to the left view and carries no result payload, so AwaitResult, which
    // expects one on the top view, would not do.
    EXPECT_EQ(Await(WND_LEFT_VIEW, REQ_REPORT_QUERY_GROUPS).LParam(), 0);

    view.RequestQueryReportFunds(L"", L"", L"", kGroup, 1, 0, 1, 5);
    EXPECT_EQ(AwaitResult(REQ_REPORT_QUERY_FUNDS)->code, 0);
    EXPECT_EQ(FieldsSent("/report/query_funds"),
              (std::vector<std::string>{"token", "id", "type", "pageNum", "pageSize", "date", "sort", "sortOrder"}));
    // The page asks for 5 rows while the total counts the whole list, so it must be larger; it is
    // kept outside the block to be compared with the export's row count.
    int total = 0;
    {
        auto lock = view.LockCache();
        const SessionData& session = *view.m_pSession;
        ASSERT_EQ(session.m_reportFunds.size(), 5u);
        total = session.m_reportFundsTotal;
        EXPECT_GT(total, 5);
        const Json::Value& row = session.m_reportFunds[0];
        // The readers return whether the member is there with a fitting type; the values depend on
        // the data set and are not compared.
        int account = 0;
        double rights = -1;
        std::string currency;
        EXPECT_TRUE(jsonread::ReadInt(row, "account", account));
        EXPECT_TRUE(jsonread::ReadText(row, "currency", currency));
        EXPECT_TRUE(jsonread::ReadDouble(row, "rights", rights));
    }

    // The export asks for the whole list in one page and gets every row the pages count.
    view.RequestExportReportFunds(L"", L"", L"", kGroup, 1, 0, L"", L"");
    EXPECT_EQ(AwaitResult(REQ_REPORT_QUERY_FUNDS_EXPORT)->code, 0);
    {
        auto lock = view.LockCache();
        EXPECT_EQ(static_cast<int>(view.m_pSession->m_exportFunds.size()), total);
    }
    // Page and export both went to this route; the export is the last one.
    const std::vector<testserver::RecordedRequest> exports = server.requests().forRoute("/report/query_funds");
    EXPECT_EQ(exports.back().field("pageSize"), "1000000");

    // Master account -1 leaves priId out; 0 would be sent.
    view.RequestQueryNetWorth(L"", L"", kGroup, 1, -1, 1, 10);
    EXPECT_EQ(AwaitResult(REQ_REPORT_QUERY_NET_WORTH)->code, 0);
    EXPECT_EQ(FieldsSent("/report/query_net_worth"),
              (std::vector<std::string>{"token", "id", "type", "pageNum", "pageSize", "startDate", "endDate"}));

    view.RequestQueryHolds(L"", kGroup, 1, 0, 1, 50);
    EXPECT_EQ(AwaitResult(REQ_REPORT_QUERY_HOLDS)->code, 0);
    {
        auto lock = view.LockCache();
        EXPECT_GT(view.m_pSession->m_reportHoldsTotal, 0);
        EXPECT_GT(view.m_pSession->m_reportHolds.size(), 0u);
    }

    LogQuery query;
    query.pageNum = 1;
    query.pageSize = 30;
    view.RequestQueryOperateLogs(query);
    EXPECT_EQ(AwaitResult(REQ_LOG_QUERY_OPERATE_LOGS)->code, 0);
    auto lock = view.LockCache();
    ASSERT_FALSE(view.m_operateLogs.empty());
    EXPECT_GT(view.m_operateLogs[0].totalSize, 0);
    EXPECT_FALSE(view.m_operateLogs[0].operate.empty());
}

TEST_F(ReportServer, FaultsOfTheServerReachThePageAsFailures)
{
    ASSERT_TRUE(LogIn());
    // A good answer first, so that there are rows for the 502 below to clear away.
    view.RequestQueryDeals(L"", kGroup, 1, 0, 1, 10);
    EXPECT_EQ(AwaitResult(REQ_REPORT_QUERY_DEALS)->code, 0);

    server.faults().add(Fault::httpError(502).on("/report/query_deals").times(1));
    // The HTTP status is not passed on: 502 reaches the page as code 1, unlike the 1002 that a
    // readable answer carries further down.
    view.RequestQueryDeals(L"", kGroup, 1, 0, 1, 10);
    EXPECT_EQ(AwaitResult(REQ_REPORT_QUERY_DEALS)->code, 1);
    {
        auto lock = view.LockCache();
        EXPECT_TRUE(view.m_pSession->m_reportDeals.isNull());  // the failure left no stale rows
    }

    server.faults().add(Fault::garbageJson().on("/report/query_orders").times(1));
    view.RequestExportOrders(L"", kGroup, 1, 0, L"", L"");
    std::unique_ptr<RequestResult> garbage = AwaitResult(REQ_REPORT_QUERY_ORDERS_EXPORT);
    EXPECT_EQ(garbage->code, 1);
    EXPECT_EQ(garbage->message, UnreadableAnswerText());

    server.faults().add(Fault::forceCode(1002).on("/report/query_change_cashs").times(1));
    view.RequestQueryChangeCashs(L"", L"", kGroup, 1, 0, 1, 10);
    EXPECT_EQ(AwaitResult(REQ_REPORT_QUERY_CHANGE_CASHS)->code, 1002);

    // Wrong JSON types: a text total reads as 0, the rows still arrive.
    server.faults().add(Fault::wrongType("result.totalSize", Json::Value("many")).on("/report/query_deals").times(1));
    view.RequestQueryDeals(L"", kGroup, 1, 0, 1, 10);
    EXPECT_EQ(AwaitResult(REQ_REPORT_QUERY_DEALS)->code, 0);
    {
        auto lock = view.LockCache();
        EXPECT_EQ(view.m_pSession->m_reportDealsTotal, 0);
        EXPECT_EQ(view.m_pSession->m_reportDeals.size(), 10u);
    }

    // Positions are silent on failure: the next answer the top view hears is the log's.
    server.faults().add(Fault::httpError(500).on("/report/query_holds").times(1));
    view.RequestQueryHolds(L"", kGroup, 1, 0, 1, 10);
    view.RequestQueryOperateLogs(LogQuery());
    EXPECT_EQ(AwaitResult(REQ_LOG_QUERY_OPERATE_LOGS)->code, 0);
    for (WPARAM id : Window(WND_TOP_VIEW).Ids())
        EXPECT_NE(id, static_cast<WPARAM>(REQ_REPORT_QUERY_HOLDS));
}

TEST_F(ReportServer, AccountsOfAGroupPositionChangeAndTheCurrentLog)
{
    ASSERT_TRUE(LogIn());

    // The second master account loses its "id": it is left out, not listed with the first's.
    view.RequestQueryAllocatableAccountsType1(kGroup);
    EXPECT_EQ(Await(WND_TOP_VIEW, REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS_TYPE1).LParam(), 0);
    Json::ArrayIndex listed = 0;
    {
        auto lock = view.LockCache();
        listed = view.m_pSession->m_allocatableAccountsOfGroup.size();
    }
    // The fault below breaks list.1, counted from 0, so the list needs a second element. The count
    // is taken beforehand, as the list after the fault must be one shorter.
    ASSERT_GE(listed, 2u);
    server.faults().add(
        Fault::wrongType("result.list.1.id", Json::Value("x")).on("/account/query_allocatable_accounts").times(1));
    view.RequestQueryAllocatableAccountsType1(kGroup);
    EXPECT_EQ(Await(WND_TOP_VIEW, REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS_TYPE1).LParam(), 0);
    {
        auto lock = view.LockCache();
        const Json::Value& list = view.m_pSession->m_allocatableAccountsOfGroup;
        EXPECT_EQ(list.size(), listed - 1);
        for (const Json::Value& element : jsonread::Elements(list))
            EXPECT_NE(jsonread::IntOr(element, "id"), 0);
    }

    view.RequestQueryHolds(L"", kGroup, 1, 0, 1, 5);
    Await(WND_TOP_VIEW, REQ_REPORT_QUERY_HOLDS);
    // The change needs a position that exists, so its id is read from the first row of the list
    // just fetched and copied out before the lock ends.
    int holdId = 0;
    {
        auto lock = view.LockCache();
        ASSERT_TRUE(jsonread::ReadInt(view.m_pSession->m_reportHolds[0], "holdId", holdId));
    }
    // Of the two numbers one goes out, as holdVolume; the field list below shows that the other is
    // left out.
    view.RequestModifyHold(std::to_string(holdId), 0, -1);
    EXPECT_EQ(AwaitResult(REQ_REPORT_MODIFY_HOLD)->code, 0);
    EXPECT_EQ(FieldsSent("/report/modify_hold"), (std::vector<std::string>{"token", "holdIds", "holdVolume"}));

    // The change is followed by the current log, which shows it.
    CNotification logs = Await(WND_BOTTOM_VIEW, REQ_LOG_QUERY_CURRENT_LOGS);
    // The test sends no request for this log; it follows the change by itself and is announced to
    // the bottom view. The kind is checked before Result() is used, as a timeout gives an integer
    // note.
    ASSERT_EQ(logs.Kind(), E_NotifyPayload::Result);
    EXPECT_EQ(logs.Result()->code, 0);
    auto lock = view.LockCache();
    bool shown = false;
    for (const CurrentLogEntry& entry : view.m_currentLogs)
        shown = shown || entry.operate == Gbk(L"修改持仓");
    EXPECT_TRUE(shown);
}

}  // namespace
