// The batch statement export against the loopback server with the real gateway: the week of
// trade days of the small data set for one group, the per-day requests sent from the worker thread, one day failed
// by the server's fault switch, one day whose statement is not settled yet (an error code),
// one file that cannot be written, one statement name that would leave the folder; the files
// on disk and the end notification.
#include "report_server_session.h"
#include "report_test_support.h"
#include "w32file.h"

namespace {

class BatchExportServer : public ServerSession {
protected:
    BatchExportServer() : ServerSession(SmallServerData()) {}

    ExportFolder folder{"desklor-batch-e2e-"};
};

constexpr int kGroup = 3;  // a branch with two sub-accounts and deals every day

TEST_F(BatchExportServer, AWeekWithAFailedDayAnUnsettledDayAndAnUnwritableFile)
{
    ASSERT_TRUE(LogIn());

    // The statement page's query tells the name and date of the 4th; a folder then takes
    // that day's file name, so its file cannot be written.
    view.RequestQueryFinalData(kGroup, 1, 0, 1, L"2026-11-04", L"", L"");
    CNotification page = Await(WND_TOP_VIEW, REQ_REPORT_QUERY_FINAL_DATA);
    ASSERT_EQ(page.Kind(), E_NotifyPayload::Result);
    ASSERT_EQ(page.Result()->code, 0) << page.Result()->message;
    std::string groupName;
    {
        auto lock = view.LockCache();
        groupName = view.m_statement.m_name;
        ASSERT_FALSE(groupName.empty());
        EXPECT_EQ(view.m_statement.m_date, "2026/11/04");
        const CString taken = CViewData::BatchStatementPath(folder.Console(), view.m_statement, 0);
        std::filesystem::create_directory(w32::NativePath(taken.str()));
    }
    EXPECT_TRUE(folder.Files().empty());

    // The first day's exchange fails; the second day's statement carries a hostile name.
    server.faults().add(testserver::Fault::httpError(502).on("/report/query_final_data").times(1));
    server.faults().add(testserver::Fault::wrongType("result.name", Json::Value(u8"..\\浦东/1:2*"))
                            .on("/report/query_final_data")
                            .times(2));
    server.requests().clear();

    {
        auto lock = view.LockCache();  // what the batch dialog stores on OK
        view.m_strExportFolder = folder.Console();
        view.m_nBatchMode = 1;
        view.m_nBatchFormat = 0;
        view.m_nBatchId = kGroup;
        view.m_nBatchType = 1;
        view.m_nBatchAccount = 0;
    }
    view.RequestQueryTradeDays(L"2026/11/01", L"2026/11/08");
    CNotification end = Await(WND_TOP_VIEW, REQ_REPORT_QUERY_FINAL_DATA_EXPORT);
    ASSERT_EQ(end.Kind(), E_NotifyPayload::Integer);
    const BatchExportEnd outcome = BatchExportEnd::FromLParam(end.LParam());
    EXPECT_EQ(outcome.failedDays, 2);     // the 2nd (HTTP 502) and the 5th (not settled)
    EXPECT_EQ(outcome.unwrittenDays, 1);  // the 4th
    EXPECT_FALSE(outcome.tradeDaysFailed);

    // One request per trade day, in order, each a one-day statement of the stored node.
    const std::vector<testserver::RecordedRequest> days = server.requests().forRoute("/report/query_final_data");
    const std::vector<std::string> expectedDays = {"2026-11-02", "2026-11-03", "2026-11-04", "2026-11-05",
                                                   "2026-11-06"};
    ASSERT_EQ(days.size(), expectedDays.size());
    for (size_t i = 0; i < days.size(); ++i) {
        EXPECT_EQ(days[i].fieldNames(), (std::vector<std::string>{"token", "id", "type", "sType", "tradeDay"}));
        EXPECT_EQ(days[i].field("id"), std::to_string(kGroup));
        EXPECT_EQ(days[i].field("sType"), "1");
        EXPECT_EQ(days[i].field("tradeDay"), expectedDays[i]);
    }

    const std::string name = codepage::WideToUtf8(codepage::GbkToWide(groupName));
    EXPECT_EQ(folder.Files(), (std::vector<std::string>{u8"___浦东_1_2__20261103.txt", name + "_20261106.txt"}));
    const std::string text = folder.Read(name + "_20261106.txt");
    EXPECT_NE(text.find(groupName), std::string::npos) << "the group name in GBK";
    EXPECT_NE(text.find(Gbk(L"（逐笔）")), std::string::npos);
    EXPECT_NE(text.find(Gbk(L"日期范围：")), std::string::npos);
    ExpectCrLfLines(text);
    EXPECT_NE(folder.Read(u8"___浦东_1_2__20261103.txt").find(Gbk(L"浦东")), std::string::npos);
}

TEST_F(BatchExportServer, RangeWithoutTradeDaysEndsAtOnce)
{
    ASSERT_TRUE(LogIn());
    {
        auto lock = view.LockCache();
        view.m_strExportFolder = folder.Console();
        view.m_nBatchFormat = 1;
        view.m_nBatchId = kGroup;
    }
    view.RequestQueryTradeDays(L"2026/11/07", L"2026/11/08");  // a weekend
    CNotification end = Await(WND_TOP_VIEW, REQ_REPORT_QUERY_FINAL_DATA_EXPORT);
    EXPECT_EQ(end.LParam(), 0);

    server.faults().add(testserver::Fault::garbageJson().on("/report/query_trade_days").times(1));
    view.RequestQueryTradeDays(L"2026/11/02", L"2026/11/06");
    end = Await(WND_TOP_VIEW, REQ_REPORT_QUERY_FINAL_DATA_EXPORT);
    EXPECT_TRUE(BatchExportEnd::FromLParam(end.LParam()).tradeDaysFailed);
    EXPECT_TRUE(server.requests().forRoute("/report/query_final_data").empty());
    EXPECT_TRUE(folder.Files().empty());
}

}  // namespace
