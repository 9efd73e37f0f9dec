// The batch statement export (codes 88 and 89) driven answer by answer: the per-day requests
// sent from the trade-day answer, the files each day writes, and the end notification with
// the days that failed or were not written. The file names made from the server's texts.
#include "report_test_support.h"

namespace {

// Runs one batch export without a gateway: Start stores the settings and sends the trade-day
// query, view.Answer or view.Fail then settles the waiting requests of a code, oldest first, and
// End takes the closing notification. The order of the answers therefore decides which day each
// one belongs to.
class BatchExport : public ::testing::Test {
protected:
    BatchExport() : folder("desklor-batch-")
    {
        view.SetSessionKey(CCodeFile::GenerateRandmd5());
        // The request bodies the tests expect begin with this token.
        view.m_pSession->m_token = "T0K";
        view.m_pTopView.Register(&top);
    }
    ~BatchExport() override
    {
        // The slot refers to top, which is declared after view and so destroyed before it.
        // Unregistering here, while both still exist, keeps view from holding a dead window.
        view.m_pTopView.Unregister(&top);
    }

    // What the batch dialog does on OK.
    void Start(int format, int mode = 1)
    {
        // The settings must be in place before the query goes out, because the day requests and
        // files made from its answer depend on them: id 5 here comes back as "id=5" in each day's
        // body.
        view.m_strExportFolder = folder.Console();
        view.m_nBatchMode = mode;
        // 0 writes a .txt file and 1 a .CSV file.
        view.m_nBatchFormat = format;
        view.m_nBatchId = 5;
        view.m_nBatchType = 1;
        view.m_nBatchAccount = 0;
        view.RequestQueryTradeDays(L"2026/12/01", L"2026/12/04");
    }

    // The one end notification of the run.
    BatchExportEnd End()
    {
        // Take empties the receiver, so a test that calls Start and End in a loop sees only the
        // notifications of the current round.
        std::vector<CNotification> notes = top.Take();
        EXPECT_EQ(notes.size(), 1u);
        // EXPECT_EQ does not stop the function, so an empty list has to return before notes[0] is
        // read. The -1 counts match no count a test expects.
        if (notes.empty())
            return BatchExportEnd{-1, -1, false};
        EXPECT_EQ(notes[0].Id(), static_cast<WPARAM>(REQ_REPORT_QUERY_FINAL_DATA_EXPORT));
        EXPECT_EQ(notes[0].Kind(), E_NotifyPayload::Integer);
        return BatchExportEnd::FromLParam(notes[0].LParam());
    }

    // Builds a day's successful answer. Name and date go into the JSON unescaped, so they must
    // hold no quote or backslash. The "tradeDay" is the same for each call; the file name follows
    // "date", so 2026/12/04 gives _20261204. A client number of 8001 is expected to print a client
    // name label, 0 a group name label.
    static std::string Statement(int clientNum, const char* name, const char* date)
    {
        std::ostringstream json;
        json << R"({"code":0,"result":{"clientNum":)" << clientNum << R"(,"name":")" << name << R"(","date":")" << date
             << R"(","tradeDay":"2026-12-01","fundList":[{"currencyCode":"BASE","balance":"100.00"}],)"
             << R"("dealList":[{"contractCode":"cu2601","dealVolume":2,"dealPrice":71230}]}})";
        return json.str();
    }

    ExportFolder folder;
    RecordingViewData view;
    RecordingReceiver top;
};

// Four days with four outcomes: written, failed exchange, error code and unwritable file. The
// first three are answered before the end may be posted, and failed days are counted apart from
// unwritten ones.
TEST_F(BatchExport, EachDayIsRequestedAndWrittenAndFailuresAreCounted)
{
    Start(0);
    ASSERT_EQ(view.sent.size(), 1u);
    EXPECT_EQ(view.sent[0].body, "token=T0K&startDate=2026/12/01&endDate=2026/12/04");
    // Drops the trade-day query, so that index 0 below is the first day's request.
    view.sent.clear();
    view.Answer(REQ_REPORT_QUERY_TRADE_DAYS,
                R"({"code":0,"message":"ok","result":["2026-12-01","2026-12-02",20261203,{"x":1},"2026-12-04"]})");
    // Five entries give four requests: the number 20261203 is taken as text, while the object is
    // skipped.
    ASSERT_EQ(view.sent.size(), 4u);
    const char* days[] = {"2026-12-01", "2026-12-02", "20261203", "2026-12-04"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(view.sent[i].code, REQ_REPORT_QUERY_FINAL_DATA_EXPORT);
        EXPECT_EQ(view.sent[i].body, std::string("token=T0K&id=5&type=1&sType=1&tradeDay=") + days[i]);
    }
    EXPECT_EQ(top.Count(), 0u);

    // Day 4's file cannot be opened: a folder stands at its path.
    std::filesystem::create_directory(folder.Path() / std::filesystem::u8path("李四_20261204.txt"));
    // The slash, the two dots and the second slash each become one underscore, so 张三/../x turns
    // into 张三____x in the file name, while the text inside keeps the name as sent.
    view.Answer(REQ_REPORT_QUERY_FINAL_DATA_EXPORT, Statement(8001, u8"张三/../x", "2026/12/01"));
    view.Fail(REQ_REPORT_QUERY_FINAL_DATA_EXPORT);
    view.Answer(REQ_REPORT_QUERY_FINAL_DATA_EXPORT, u8R"({"code":1005,"message":"结算单尚未生成"})");
    EXPECT_EQ(top.Count(), 0u);  // not before the last day
    view.Answer(REQ_REPORT_QUERY_FINAL_DATA_EXPORT, Statement(8002, u8"李四", "2026/12/04"));

    const BatchExportEnd end = End();
    EXPECT_EQ(end.failedDays, 2);
    EXPECT_EQ(end.unwrittenDays, 1);
    // A folder standing at the file's path is reported as missing permission, not as a missing
    // folder.
    EXPECT_EQ(end.writeFailure, WriteFailure::NoPermission);
    EXPECT_FALSE(end.tradeDaysFailed);
    // Failed and unwritten days leave the awaited list too; otherwise the run could not end.
    EXPECT_TRUE(view.m_batchDaysAwaited.empty());

    // The folder created above is not in this list, which names files only.
    EXPECT_EQ(folder.Files(), (std::vector<std::string>{u8"张三____x_20261201.txt"}));
    const std::string text = folder.Read(u8"张三____x_20261201.txt");
    EXPECT_NE(text.find(Gbk(L"客户名称：") + Gbk(L"张三/../x")), std::string::npos) << "GBK, name as sent";
    EXPECT_NE(text.find(Gbk(L"（逐笔）")), std::string::npos);
    ExpectCrLfLines(text);
}

TEST_F(BatchExport, CompleteRunEndsWithZeroAndWritesCsv)
{
    Start(1, 0);
    view.Answer(REQ_REPORT_QUERY_TRADE_DAYS, R"({"code":0,"result":["2026-12-01","2026-12-02"]})");
    view.Answer(REQ_REPORT_QUERY_FINAL_DATA_EXPORT, Statement(0, u8"一组", "2026/12/01"));
    // The same name and date again: the later answer replaces the file.
    view.Answer(REQ_REPORT_QUERY_FINAL_DATA_EXPORT, Statement(0, u8"一组", "2026/12/01"));
    // Zero stands for a run with nothing failed and nothing unwritten. Replacing an existing file
    // does not count as a failure.
    EXPECT_EQ(End().ToLParam(), 0);
    EXPECT_EQ(folder.Files(), (std::vector<std::string>{u8"一组_20261201.CSV"}));
    const std::string csv = folder.Read(u8"一组_20261201.CSV");
    EXPECT_NE(csv.find(Gbk(L"（盯市）")), std::string::npos);
    EXPECT_NE(csv.find(Gbk(L"组名称")), std::string::npos);
}

// A run started while days of an earlier run are on their way: those days write nothing
// into the new run's folder, and neither count for it nor end it.
TEST_F(BatchExport, DaysOfAnEarlierRunCountNowhere)
{
    Start(0);
    view.Answer(REQ_REPORT_QUERY_TRADE_DAYS, R"({"code":0,"result":["2026-12-01","2026-12-02"]})");
    view.Answer(REQ_REPORT_QUERY_FINAL_DATA_EXPORT, Statement(8001, u8"早", "2026/12/01"));
    Start(0);
    view.Answer(REQ_REPORT_QUERY_TRADE_DAYS, R"({"code":0,"result":["2026-12-03"]})");
    // Had this day been written, 早_20261202.txt would appear in the list at the end.
    view.Answer(REQ_REPORT_QUERY_FINAL_DATA_EXPORT, Statement(8001, u8"早", "2026/12/02"));  // the earlier run's
    EXPECT_EQ(top.Count(), 0u) << "a day of the earlier run ended the new one";
    view.Answer(REQ_REPORT_QUERY_FINAL_DATA_EXPORT, Statement(8002, u8"晚", "2026/12/03"));
    EXPECT_EQ(End().ToLParam(), 0);
    EXPECT_EQ(folder.Files(), (std::vector<std::string>{u8"早_20261201.txt", u8"晚_20261203.txt"}));
}

TEST_F(BatchExport, EmptyStatementIsStillWritten)
{
    Start(0);
    view.Answer(REQ_REPORT_QUERY_TRADE_DAYS, R"({"code":0,"result":["2026-12-01"]})");
    view.Answer(REQ_REPORT_QUERY_FINAL_DATA_EXPORT, R"({"code":0,"result":{}})");
    EXPECT_EQ(End().ToLParam(), 0);
    // With name and date both empty, only the joining underscore and the extension are left of the
    // file name. The content is exactly this one message, without the usual statement lines.
    EXPECT_EQ(folder.Read("_.txt"), Gbk(L"指定的结算单不存在"));
}

// No trade day ends the run at once; a failed trade-day query says so.
TEST_F(BatchExport, RunWithoutDaysEndsAtOnce)
{
    struct Case {
        const char* answer;  // null: a failed exchange
        bool failed;
    };
    // A result that is no array counts as no days, not as a failure. A missing code or one other
    // than 0 is a failure even when days come with it, and those days are not requested.
    const Case cases[] = {
        {R"({"code":0,"result":[]})", false},
        {R"({"code":0,"result":{"days":["2026-12-01"]}})", false},
        {R"({"code":3,"message":"range too long","result":["2026-12-01"]})", true},
        {R"({"result":["2026-12-01"]})", true},
        {nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "failed exchange");
        Start(0);
        // Start has just sent the trade-day query; clearing it lets the check below speak of day
        // requests alone.
        view.sent.clear();
        if (c.answer)
            view.Answer(REQ_REPORT_QUERY_TRADE_DAYS, c.answer);
        else
            view.Fail(REQ_REPORT_QUERY_TRADE_DAYS);
        EXPECT_TRUE(view.sent.empty());
        const BatchExportEnd end = End();
        EXPECT_EQ(end.tradeDaysFailed, c.failed);
        EXPECT_EQ(end.failedDays, 0);
        EXPECT_TRUE(view.m_tradeDays.empty());
    }
    EXPECT_TRUE(folder.Files().empty());
}

// The last case sets both counts to 1073741823, which takes 30 bits each, together with the flag
// and a write failure, so a field spilling into its neighbour would show.
TEST_F(BatchExport, EndValuesSurviveTheirLParam)
{
    for (const BatchExportEnd& end : {BatchExportEnd{0, 0, false}, BatchExportEnd{3, 0, false},
                                      BatchExportEnd{0, 250, false}, BatchExportEnd{1, 2, true},
                                      BatchExportEnd{0, 1, false, WriteFailure::Other},
                                      BatchExportEnd{(1 << 30) - 1, (1 << 30) - 1, true, WriteFailure::NoFolder}}) {
        const BatchExportEnd back = BatchExportEnd::FromLParam(end.ToLParam());
        EXPECT_EQ(back.failedDays, end.failedDays);
        EXPECT_EQ(back.unwrittenDays, end.unwrittenDays);
        EXPECT_EQ(back.tradeDaysFailed, end.tradeDaysFailed);
        EXPECT_EQ(back.writeFailure, end.writeFailure);
        // The value is zero exactly when the run was complete, so a caller can compare it with 0
        // before unpacking it.
        EXPECT_EQ(end.ToLParam() == 0, end.failedDays == 0 && end.unwrittenDays == 0 && !end.tradeDaysFailed);
    }
}

// Slashes are dropped from the date first, then each remaining unsafe character in name or date
// becomes one underscore, as does each dot of a pair. For "a/b" with "../.." the date shrinks to
// four dots, then four underscores, and the joining underscore makes five after the b.
TEST(BatchStatementPath, ServerTextsCannotLeaveTheFolderOrBreakTheName)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* date;
        int format;
        const wchar_t* path;
    };
    const Case cases[] = {
        {L"张三", L"2026/12/11", 0, L"D:\\out\\张三_20261211.txt"},
        {L"组A", L"2026/12/01至2026/12/31", 1, L"D:\\out\\组A_20261201至20261231.CSV"},
        {L"x", L"2026-12-11", 2, L"D:\\out\\x_2026-12-11.txt"},  // other separators stay; unknown format: .txt
        {L"..\\..\\Windows\\system", L"2026/12/11", 0, L"D:\\out\\______Windows_system_20261211.txt"},
        {L"a/b", L"../..", 0, L"D:\\out\\a_b_____.txt"},  // "/" is removed from the date first
        {L"a.b", L"v1.2", 0, L"D:\\out\\a.b_v1.2.txt"},  // single dots are fine
        {L"C:x", L"", 0, L"D:\\out\\C_x_.txt"},
        {L"a*b?c\"d<e>f|g", L"", 0, L"D:\\out\\a_b_c_d_e_f_g_.txt"},
        {L"tab\there\r\n", L"\x7F", 0, L"D:\\out\\tab_here____.txt"},
        {L"", L"", 0, L"D:\\out\\_.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << codepage::WideToUtf8(c.name));
        SettlementStatement statement;
        // A statement holds its texts in GBK, so the wide literals are converted before the path
        // is built from them.
        statement.m_name = codepage::WideToGbk(c.name);
        statement.m_date = codepage::WideToGbk(c.date);
        EXPECT_EQ(codepage::WideToUtf8(CViewData::BatchStatementPath(L"D:\\out", statement, c.format).str()),
                  codepage::WideToUtf8(c.path));
    }
}

// Without the top view a day's answer is dropped whole: no file is written and the day stays in
// the awaited list.
TEST_F(BatchExport, AnswersWithoutTheTopViewAreNotCounted)
{
    Start(0);
    view.Answer(REQ_REPORT_QUERY_TRADE_DAYS, R"({"code":0,"result":["2026-12-01"]})");
    view.m_pTopView.Unregister(&top);
    view.Answer(REQ_REPORT_QUERY_FINAL_DATA_EXPORT, Statement(1, "a", "2026/12/01"));
    EXPECT_EQ(view.m_batchDaysAwaited.size(), 1u);
    EXPECT_TRUE(folder.Files().empty());
    // Registered again so that the fixture's destructor finds the window in its slot.
    view.m_pTopView.Register(&top);
}

}  // namespace
