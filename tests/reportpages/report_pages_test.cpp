// The report pages against the loopback server with the real gateway module: queries with
// the tree's node and the page, the list fill, the export file byte for byte against the
// server's own rows, the positions page's edit, and the operation-log page.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "api/Records.h"
#include "codec/CodeFile.h"
#include "ctime.h"
#include "expected_deals_file.h"
#include "file_size_limit.h"
#include "pipe_reader.h"
#include "scoped_effective_user.h"
#include "report_host_standin.h"
#include "reports/DlgModifyHold.h"
#include "reports/Dlg_Log_Manager.h"
#include "reports/Dlg_Report_Export.h"
#include "reports/ReportPages.h"
#include "report_tables.h"
#include "server.h"

namespace fs = std::filesystem;

namespace {

class ReportPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(console.LogIn());
        host.Join(console.view());
        SelectNode(3, 1);
    }
    void TearDown() override { SetTreeSelectionReader(nullptr); }

    template <class Page>
    void Open(Page& page)
    {
        ASSERT_TRUE(page.Create(page.Spec().templateId, &host));
        page.MoveWindow(0, 0, 1080, 480);
        page.ShowWindow(SW_SHOW);
        host.page = &page;
    }

    // A file name of this test's own in the temporary folder, with no file there yet.
    static fs::path FreshExportPath(const char* name)
    {
        const fs::path path =
            fs::temp_directory_path() / ("desklor-" + std::string(name) + "-" + std::to_string(::getpid()) + ".csv");
        fs::remove(path);
        return path;
    }

    // Presses 导出 on the page and fills the export dialog (2026-11-02 to 2026-11-04 into
    // `path`); the box that tells how the export ended is to say `told` (anything when null).
    static void PressExport(CWnd& page, GTestModalScript& script, const fs::path& path, const wchar_t* told)
    {
        ExpectExportDialog(script, path);
        script.ExpectMessageBox(L"提示", told).Answer(IDOK);
        ui::test::Click(page, CReportPage::IDC_BTN_SECOND);
    }

    // Asks the page for the rows of 2026-11-02 with 查询 and waits for its answer `code`.
    void QueryDay(CWnd& page, WPARAM code)
    {
        ui::test::SetPickerTime(page, CReportPage::IDC_DATE_START, CTime(2026, 11, 2, 0, 0, 0));
        ui::test::Click(page, CReportPage::IDC_BTN_QUERY);
        Await(code);
    }

    // Waits for the code to come back through the host.
    void Await(WPARAM code)
    {
        host.heard.clear();
        ASSERT_TRUE(ui::test::PumpUntil([&] { return host.Heard(code); }, 15000)) << "no answer " << code;
    }

    LoggedInConsole console;
    HostStandIn host;
};

TEST_F(ReportPagesTest, DealsPageAsksForItsNodeAndPageAndListsTheAnswer)
{
    CDlg_Report_Deals page(&host);
    Open(page);
    QueryDay(page, REQ_REPORT_QUERY_DEALS);

    const auto sent = console.Sent("/report/query_deals");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fieldNames(),
              (std::vector<std::string>{"token", "id", "type", "pageNum", "pageSize", "date"}));
    EXPECT_EQ(sent[0].field("id"), "3");
    EXPECT_EQ(sent[0].field("date"), "2026/11/02");
    EXPECT_EQ(sent[0].field("pageNum"), "1");
    EXPECT_EQ(sent[0].field("pageSize"), "100");
    ASSERT_GT(page.List().GetItemCount(), 0);
    EXPECT_EQ(page.List().GetItemCount(), page.m_nTotalCount);
    EXPECT_EQ(page.List().GetColumnCount(), 22);
    const CString direction = page.List().GetItemText(0, 7);
    EXPECT_TRUE(direction == L"买" || direction == L"卖");
    EXPECT_EQ(page.List().GetItemText(0, 1), CString(L"2026-11-02"));
    EXPECT_GE(host.labelRedraws, 1);
    ui::test::SavePng(page, "reportpages-deals-page");

    // The navigator's page 3, then "查询" again: the page stays 3.
    page.GotoPage(3);
    Await(REQ_REPORT_QUERY_DEALS);
    ui::test::Click(page, CReportPage::IDC_BTN_QUERY);
    Await(REQ_REPORT_QUERY_DEALS);
    EXPECT_EQ(console.Sent("/report/query_deals").back().field("pageNum"), "3");
}

TEST_F(ReportPagesTest, ATreeClickFillsOrEmptiesTheAccountBox)
{
    CDlg_Report_Cashs page(&host);
    Open(page);
    page.SendMessage(WM_COMMAND, ID_NOTIFY_TREE_SELECT, 80030001);
    Await(REQ_REPORT_QUERY_CHANGE_CASHS);
    EXPECT_EQ(console.Sent("/report/query_change_cashs").back().field("account"), "80030001");
    page.SendMessage(WM_COMMAND, ID_NOTIFY_TREE_SELECT, -1);
    Await(REQ_REPORT_QUERY_CHANGE_CASHS);
    CString account;
    page.GetDlgItemText(CReportPage::IDC_EDIT_ACCOUNT, account);
    EXPECT_TRUE(account.IsEmpty());
    EXPECT_FALSE(console.Sent("/report/query_change_cashs").back().hasField("account"));
    ui::test::SavePng(page, "reportpages-cashs-page");
}

TEST_F(ReportPagesTest, OrdersPageShowsTheCodedColumnsAsText)
{
    CDlg_Report_Orders page(&host);
    Open(page);
    QueryDay(page, REQ_REPORT_QUERY_ORDERS);
    ASSERT_GT(page.List().GetItemCount(), 0);
    EXPECT_EQ(page.List().GetColumnCount(), 23);
    for (int row = 0; row < page.List().GetItemCount(); ++row) {
        const CString state = page.List().GetItemText(row, 13);
        EXPECT_TRUE(state == L"已成" || state == L"已撤") << ui::test::Utf8(state);
        const CString open = page.List().GetItemText(row, 7);
        EXPECT_TRUE(open == L"开仓" || open == L"平仓") << ui::test::Utf8(open);
    }
    ui::test::SavePng(page, "reportpages-orders-page");
}

// The rows of the node left are not shown under the node asked about: the list is emptied
// when the query goes out and a refusal leaves it empty.
TEST_F(ReportPagesTest, AFailedAnswerShowsTheServersMessageAndLeavesTheListEmpty)
{
    CDlg_Report_Funds page(&host);
    Open(page);
    // A day with rows: the page asks again when its day changes, and once more for 查询.
    ui::test::SetPickerTime(page, CReportPage::IDC_DATE_START, CTime(2026, 11, 2, 0, 0, 0));
    ui::test::Click(page, CReportPage::IDC_BTN_QUERY);
    ASSERT_TRUE(ui::test::PumpUntil(
        [&] { return page.List().GetItemCount() > 0 && console.view().Requests().Awaited(REQ_REPORT_QUERY_FUNDS) == 0; },
        15000));
    EXPECT_EQ(console.Sent("/report/query_funds").back().field("sort"), "账号");
    EXPECT_EQ(console.Sent("/report/query_funds").back().field("sortOrder"), "asc");
    SelectNode(999, 1);
    GTestModalScript script;
    script.ExpectMessageBox(L"提示", L"组不存在").Answer(IDOK);
    ui::test::Click(page, CReportPage::IDC_BTN_QUERY);
    Await(REQ_REPORT_QUERY_FUNDS);
    EXPECT_EQ(page.List().GetItemCount(), 0);
}

TEST_F(ReportPagesTest, FundsPageAsksAgainWhenItsSortChanges)
{
    CDlg_Report_Funds page(&host);
    Open(page);
    ui::test::SelectComboItem(page, CReportPage::IDC_COMBO_FIRST, 2);
    Await(REQ_REPORT_QUERY_FUNDS);
    ui::test::SelectComboItem(page, CReportPage::IDC_COMBO_SECOND, 1);
    Await(REQ_REPORT_QUERY_FUNDS);
    const auto sent = console.Sent("/report/query_funds");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].field("sort"), "权益");
    EXPECT_EQ(sent[0].field("sortOrder"), "asc");
    EXPECT_EQ(sent[1].field("sortOrder"), "desc");
    ui::test::SavePng(page, "reportpages-funds-page");
}

// ---- export -------------------------------------------------------------------------------------

TEST_F(ReportPagesTest, DealsExportWritesTheServersRowsByteForByte)
{
    SelectNode(80030001, 2, L"80030001");
    const fs::path path = FreshExportPath("deals-export");
    CDlg_Report_Deals page(&host);
    Open(page);
    GTestModalScript script;
    PressExport(page, script, path, L"导出成交记录成功.");
    Await(REQ_REPORT_QUERY_DEALS_EXPORT);

    const auto sent = console.Sent("/report/query_deals");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("pageSize"), "1000000");
    EXPECT_EQ(sent[0].field("date"), "");
    EXPECT_EQ(sent[0].field("startDate"), "2026/11/02");
    EXPECT_EQ(sent[0].field("endDate"), "2026/11/04");
    std::vector<Json::Value> rows;
    console.server.server().withData([&](testserver::DemoData& data) {
        for (const Json::Value& row : testserver::reportTable(data, "reportDeals"))
            if (row["account"].asString() == "80030001" && row["tradeDate"].asString() >= "2026-11-02" &&
                row["tradeDate"].asString() <= "2026-11-04")
                rows.push_back(row);
        return 0;
    });
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(ReadFileBytes(path.string()), ExpectedDealsFile(rows));
    fs::remove(path);
}

// The folder chosen is gone by the time the answer comes: the file is not written, and the
// administrator is told so, with the reason.
TEST_F(ReportPagesTest, AnExportFileThatCannotBeWrittenIsNotReportedAsDone)
{
    const fs::path folder = fs::temp_directory_path() / ("desklor-worth-gone-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path path = folder / "worth.csv";
    CDlg_Report_Worth page(&host);
    Open(page);
    GTestModalScript script;
    script.ExpectDialog(CDlg_Report_Export::IDD).Run([&](CDialog& dlg) {
        ui::test::TypeText(dlg, CDlg_Report_Export::IDC_EDIT_PATH, CString(path.wstring()));
        ui::test::Click(dlg, IDOK);
        fs::remove_all(folder);  // after the choice, before the export is asked for
    });
    script.ExpectMessageBox(L"提示", L"文件未能写入，导出失败：\n" + CString(path.wstring()) + L"\n原因：文件夹不存在。")
        .Answer(IDOK);
    ui::test::Click(page, CReportPage::IDC_BTN_SECOND);
    Await(REQ_REPORT_QUERY_NET_WORTH_EXPORT);
    EXPECT_FALSE(console.Sent("/report/query_net_worth").back().hasField("priId"));
}

// A file that cannot be written (a name too long for the folder, a folder that takes no new
// file, no such folder) is refused in the export dialog, with its reason, before the export is
// asked for: the server hears nothing, the dialog stays open with the choice to correct, and
// the page can export again.
TEST_F(ReportPagesTest, AnExportTargetThatCannotBeWrittenIsRefusedBeforeAnythingIsAsked)
{
    const fs::path folder = fs::temp_directory_path() / ("desklor-refused-" + std::to_string(::getpid()));
    fs::create_directories(folder / "locked");
    fs::permissions(folder, fs::perms::all);
    fs::permissions(folder / "locked", fs::perms(0555));
    const struct {
        const char* what;
        fs::path path;
        uid_t chooser;  // whose rights the console runs with
        const wchar_t* reason;
    } cases[] = {
        {"a name too long", folder / (std::string(300, 'a') + ".csv"), ::geteuid(), L"文件名过长。"},
        {"a read-only folder", folder / "locked" / "deals.csv", UnprivilegedUser(), L"没有写入权限。"},
        {"no such folder", folder / "missing" / "deals.csv", ::geteuid(), L"文件夹不存在。"},
    };
    CDlg_Report_Deals page(&host);
    Open(page);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GTestModalScript script;
        script.ExpectDialog(CDlg_Report_Export::IDD).Run([&](CDialog& dlg) {
            ui::test::TypeText(dlg, CDlg_Report_Export::IDC_EDIT_PATH, CString(c.path.wstring()));
            {
                ScopedEffectiveUser user(c.chooser);
                ASSERT_TRUE(user.IsSet());
                ui::test::Click(dlg, IDOK);
            }
            // The path the dialog keeps is what the page exports to. Only a refused choice is
            // cancelled here: a click on 取消 after an OK taken would undo it, and hide the
            // request that OK lets go out.
            const bool taken = !static_cast<CDlg_Report_Export&>(dlg).m_strPath.IsEmpty();
            EXPECT_FALSE(taken) << "the file handed to the page to export to";
            EXPECT_TRUE(dlg.IsWindowVisible()) << "the dialog stays for another choice";
            ui::test::SavePng(dlg, std::string("reportpages-export-refused-") + (c.chooser != ::geteuid() ? "folder" : "name"));
            if (!taken)
                ui::test::Click(dlg, IDCANCEL);
        });
        script.ExpectMessageBox(L"提示", L"无法写入所选的文件，请另选：\n" + CString(c.path.wstring()) + L"\n原因：" + c.reason)
            .Answer(IDOK);
        ui::test::Click(page, CReportPage::IDC_BTN_SECOND);
        EXPECT_EQ(script.Pending(), 0u);
        ui::test::PumpUntil([] { return false; }, 200);  // a request sent would reach the server meanwhile
        EXPECT_TRUE(console.Sent("/report/query_deals").empty());
        EXPECT_TRUE(page.GetDlgItem(CReportPage::IDC_BTN_SECOND)->IsWindowEnabled()) << "no export under way";
    }
    fs::remove_all(folder);
}

// A named pipe that nobody reads is refused at once with its reason: the console must not
// wait for a reader that may never come (a stand-by reader ends the test's wait should it
// hang). A pipe someone reads gets the whole export, as does the null device.
TEST_F(ReportPagesTest, AnExportToAPipeNeverWaitsForAReader)
{
    SelectNode(80030001, 2, L"80030001");
    const fs::path folder = fs::temp_directory_path() / ("desklor-pipe-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path pipe = folder / "deals.csv";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto standBy = std::chrono::seconds(5);
    const struct {
        const char* what;
        fs::path path;
        std::chrono::milliseconds readerDelay;
        const wchar_t* told;
    } cases[] = {
        {"a pipe nobody reads", pipe, standBy, nullptr},
        {"a pipe someone reads", pipe, std::chrono::milliseconds(0), L"导出成交记录成功."},
        {"the null device", "/dev/null", standBy, L"导出成交记录成功."},
    };
    CDlg_Report_Deals page(&host);
    Open(page);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PipeReader reader(pipe, c.readerDelay);
        if (c.readerDelay.count() == 0) {
            ASSERT_TRUE(ui::test::PumpUntil([&] { return reader.Opened(); }, 5000));
        }
        const CString told = c.told ? CString(c.told)
                                    : L"文件未能写入，导出失败：\n" + CString(c.path.wstring()) + L"\n原因：没有程序在读取这个管道。";
        const auto start = std::chrono::steady_clock::now();
        GTestModalScript script;
        PressExport(page, script, c.path, told);
        Await(REQ_REPORT_QUERY_DEALS_EXPORT);
        EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, 10000));
        EXPECT_LT(std::chrono::steady_clock::now() - start, standBy) << "the console waited for a reader";
        const std::string read = reader.Finish();
        if (c.readerDelay.count() == 0) {
            EXPECT_NE(read.find("80030001"), std::string::npos) << read.size() << " bytes read";
        }
        EXPECT_TRUE(page.GetDlgItem(CReportPage::IDC_BTN_SECOND)->IsWindowEnabled()) << "no export under way";
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
    fs::remove_all(folder);
}

// The export answer holds fewer rows than the report has ("totalSize"): the file is written,
// and the administrator is told how many of how many rows it holds.
TEST_F(ReportPagesTest, AnExportCutShortByTheServerSaysHowManyRowsItHolds)
{
    console.server.faults().add(
        testserver::Fault::wrongType("result.totalSize", Json::Value(5000000)).on("/report/query_deals").times(1));
    SelectNode(80030001, 2, L"80030001");
    const fs::path path = FreshExportPath("deals-cut");
    CDlg_Report_Deals page(&host);
    Open(page);
    GTestModalScript script;
    PressExport(page, script, path, nullptr);
    Await(REQ_REPORT_QUERY_DEALS_EXPORT);

    const std::string bytes = ReadFileBytes(path.string());
    const long rows = static_cast<long>(std::count(bytes.begin(), bytes.end(), '\n')) - 1;
    ASSERT_GT(rows, 0);
    CString told;
    told.Format(L"导出成交记录成功.\n服务器共有 5000000 行，只导出了其中的 %ld 行。", rows);
    ASSERT_FALSE(script.Asked().empty());
    EXPECT_EQ(std::wstring(script.Asked().back().text.GetString()), std::wstring(told.GetString()));
    fs::remove(path);
}

// A second export asked for while the first is on its way must not share its file and its
// answer: the button waits for the first, which alone is written and told.
TEST_F(ReportPagesTest, ASecondExportWaitsUntilTheFirstIsWritten)
{
    console.server.faults().add(testserver::Fault::delay(700).on("/report/query_deals").times(1));
    SelectNode(80030001, 2, L"80030001");
    const fs::path path = FreshExportPath("deals-twice");
    CDlg_Report_Deals page(&host);
    Open(page);
    GTestModalScript script;
    PressExport(page, script, path, L"导出成交记录成功.");
    EXPECT_FALSE(page.GetDlgItem(CReportPage::IDC_BTN_SECOND)->IsWindowEnabled());
    ui::test::Click(page, CReportPage::IDC_BTN_SECOND);  // the administrator presses again
    ui::test::SavePng(page, "reportpages-export-waiting");
    Await(REQ_REPORT_QUERY_DEALS_EXPORT);

    EXPECT_EQ(console.Sent("/report/query_deals").size(), 1u);
    EXPECT_TRUE(page.GetDlgItem(CReportPage::IDC_BTN_SECOND)->IsWindowEnabled());
    const std::string bytes = ReadFileBytes(path.string());
    EXPECT_GT(std::count(bytes.begin(), bytes.end(), '\n'), 1);
    EXPECT_EQ(script.Pending(), 0u);
    fs::remove(path);
}

// The page host's registration as a receiver whose first post of `code` fails (a queue that
// cannot take it): that answer is lost inside the session object's handling.
class FirstPostFails : public INotifyReceiver {
public:
    FirstPostFails(CWnd& host, CWindowSlot& slot, WPARAM code) : m_slot(slot), m_code(code), m_target(host)
    {
        m_target.Join(slot);
        slot.Register(this);
    }
    ~FirstPostFails() { m_slot.Unregister(this); }
    void PostCommand(CNotification note) override
    {
        if (note.Id() == m_code && !m_failed.exchange(true))
            throw std::bad_alloc();
        m_target.PostCommand(std::move(note));
    }

private:
    CWindowSlot& m_slot;
    WPARAM m_code;
    std::atomic<bool> m_failed{false};
    CNotifyTarget m_target;
};

// An export answer lost on its way to the page still ends the export: the page hears of a
// failure, says so, writes nothing and lets the administrator export again.
TEST_F(ReportPagesTest, AnExportAnswerLostOnItsWayEndsTheExportAsAFailure)
{
    FirstPostFails lossy(host, console.view().m_pTopView, REQ_REPORT_QUERY_NET_WORTH_EXPORT);
    const fs::path path = FreshExportPath("worth-lost");
    CDlg_Report_Worth page(&host);
    Open(page);
    GTestModalScript script;
    PressExport(page, script, path, L"无法处理服务器的应答");
    Await(REQ_REPORT_QUERY_NET_WORTH_EXPORT);

    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_TRUE(page.GetDlgItem(CReportPage::IDC_BTN_SECOND)->IsWindowEnabled());
    EXPECT_FALSE(fs::exists(path));
}

// A deals export answer of `rows` rows, sealed under the session's key as the gateway hands
// it over: an export long enough to be written on the page's worker. `tail` follows the JSON
// text (a comment makes it one only the tree reader takes).
std::string SealedDealsExport(CViewData& view, size_t rows, const std::string& tail = std::string())
{
    std::string json = "{\"code\":0,\"message\":\"\",\"result\":{\"totalSize\":" + std::to_string(rows) + ",\"list\":[";
    for (size_t i = 0; i < rows; ++i) {
        json += i ? "," : "";
        json += "{\"account\":80030001,\"tradeDate\":\"2026-11-02\",\"dealId\":" + std::to_string(i) +
                ",\"contract\":\"cu2601\",\"direction\":\"B\",\"isOpen\":1,\"dealPrice\":71230.5,\"dealNum\":2,"
                "\"remark\":\"" + std::string(200, 'r') + "\"}";
    }
    json += "]}}" + tail;
    return CCodeFile::AESEncrypt(json.c_str(), view.SessionKey().c_str());
}

// A deals page whose export is answered by hand: it sends nothing and awaits the answer to
// a request id of its own, which the test hands to the session object.
class CDealsExportAnsweredByHand : public CDlg_Report_Deals {
public:
    using CDlg_Report_Deals::CDlg_Report_Deals;
    static constexpr int kRequestId = REQ_REPORT_QUERY_DEALS_EXPORT + kRequestCodeSpan * 1000000;

protected:
    RequestTicket SendExport(const QueryScope&) override { return RequestTicket{kRequestId}; }
};

// A long export that does not reach its end, written on the page's worker: given up because
// its page is closed while the file is being written, or stopped by a disk that fills up
// midway. The file of that name keeps its former content, nothing of the new one is left
// beside it, and the administrator is told which of the two happened (and why the disk refused).
TEST_F(ReportPagesTest, ALongExportThatDoesNotReachItsEndLeavesTheFormerFileAndIsTold)
{
    const size_t rows = 4 * CReportPage::kRowsWrittenInPlace;
    const std::string answer = SealedDealsExport(console.view(), rows);
    const std::string treeAnswer = SealedDealsExport(console.view(), rows, " /* kept as a tree */");
    const struct {
        const char* name;
        const std::string& answer;
        bool closePage;
        const wchar_t* told;    // before the path
        const wchar_t* reason;  // after it
    } cases[] = {
        {"page closed", answer, true, L"页面已关闭，导出已取消，文件未写入：\n", L""},
        {"page closed, rows kept as a tree", treeAnswer, true, L"页面已关闭，导出已取消，文件未写入：\n", L""},
        {"disk full", answer, false, L"文件未能写入，导出失败：\n", L"\n原因：磁盘空间不足。"},
    };
    const fs::path folder = fs::temp_directory_path() / ("desklor-deals-unfinished-" + std::to_string(::getpid()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(folder);
        const fs::path path = folder / "deals.csv";
        auto page = std::make_unique<CDealsExportAnsweredByHand>(&host);
        Open(*page);
        GTestModalScript script;
        ExpectExportDialog(script, path);
        ui::test::Click(*page, CReportPage::IDC_BTN_SECOND);
        WriteFileBytes(path.string(), "former export\r\n");
        script.ExpectMessageBox(L"提示", CString(c.told) + CString(path.wstring()) + c.reason).Answer(IDOK);
        {
            ScopedFileSizeLimit limit(c.closePage ? RLIM_INFINITY : 256 * 1024);
            console.view().OnResponse(true, L"", c.answer.c_str(), CDealsExportAnsweredByHand::kRequestId);
            Await(REQ_REPORT_QUERY_DEALS_EXPORT);
            if (c.closePage)
                page->DestroyWindow();
            else
                EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, 30000));
        }
        host.page = nullptr;
        page.reset();

        EXPECT_EQ(script.Pending(), 0u);
        const std::string bytes = ReadFileBytes(path.string());
        EXPECT_TRUE(bytes == "former export\r\n") << bytes.size() << " bytes";
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
        fs::remove_all(folder);
    }
}

// Another export answer of the page's code (another page's, or one that no page awaits any
// more) coming while the page's export is under way neither goes into its file nor ends it:
// only the answer to the page's own export does.
TEST_F(ReportPagesTest, AnExportWritesOnlyTheAnswerToItsOwnRequest)
{
    CViewData& view = console.view();
    const std::string own = SealedDealsExport(view, 3);
    const struct {
        const char* name;
        std::string answer;
    } others[] = {
        {"another export's rows", SealedDealsExport(view, 5)},
        {"another export's failure",
         CCodeFile::AESEncrypt(R"({"code":9,"message":"busy","result":{}})", view.SessionKey().c_str())},
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        const fs::path path = FreshExportPath("deals-own");
        CDealsExportAnsweredByHand page(&host);
        Open(page);
        GTestModalScript script;
        PressExport(page, script, path, L"导出成交记录成功.");
        view.OnResponse(true, L"", other.answer.c_str(), CDealsExportAnsweredByHand::kRequestId + kRequestCodeSpan);
        Await(REQ_REPORT_QUERY_DEALS_EXPORT);
        EXPECT_FALSE(fs::exists(path));
        EXPECT_FALSE(page.GetDlgItem(CReportPage::IDC_BTN_SECOND)->IsWindowEnabled()) << "the export ended";

        view.OnResponse(true, L"", own.c_str(), CDealsExportAnsweredByHand::kRequestId);
        Await(REQ_REPORT_QUERY_DEALS_EXPORT);
        EXPECT_EQ(script.Pending(), 0u);
        const std::string bytes = ReadFileBytes(path.string());
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 1 + 3);  // the header and the own rows
        host.page = nullptr;
        fs::remove(path);
    }
}

// ---- net worth's master accounts ------------------------------------------------------------------

TEST_F(ReportPagesTest, NetWorthListsTheGroupsMasterAccountsAndAsksForTheFirst)
{
    CDlg_Report_Worth page(&host);
    Open(page);
    page.QueryMasterAccounts(3);
    Await(REQ_REPORT_QUERY_NET_WORTH);
    CComboBox* masters = static_cast<CComboBox*>(page.GetDlgItem(CReportPage::IDC_COMBO_FIRST));
    ASSERT_GT(masters->GetCount(), 0);
    EXPECT_EQ(masters->GetCurSel(), 0);
    EXPECT_EQ(console.Sent("/report/query_net_worth").back().field("priId"),
              std::to_string(masters->GetItemData(0)));
    ui::test::SavePng(page, "reportpages-worth-page");
}

// ---- positions ----------------------------------------------------------------------------------

TEST_F(ReportPagesTest, PositionsEditNeedsARightAndASelectionAndSendsTheSelectedIds)
{
    CDlg_Report_Holds page(&host);
    Open(page);
    CString second;
    page.GetDlgItemText(CReportPage::IDC_BTN_SECOND, second);
    EXPECT_EQ(second, CString(L"修改"));
    QueryDay(page, REQ_REPORT_QUERY_HOLDS);
    ASSERT_GE(page.List().GetItemCount(), 2);

    GTestModalScript script;
    script.ExpectMessageBox(L"提示", L"请先选中要修改 的持仓，按住 Ctrl 键可进行多选。").Answer(IDOK);
    ui::test::Click(page, CReportPage::IDC_BTN_SECOND);

    page.List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    page.List().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    const std::string ids = std::to_string(page.List().GetItemData(0)) + "," + std::to_string(page.List().GetItemData(1));
    script.ExpectDialog(CDlgModifyHold::IDD).Run([](CDialog& dlg) {
        ui::test::SetChecked(dlg, CDlgModifyHold::IDC_CHECK_VOLUME, true);
        ui::test::TypeText(dlg, CDlgModifyHold::IDC_EDIT_VOLUME, L"1");
        ui::test::Click(dlg, IDOK);
    });
    ui::test::Click(page, CReportPage::IDC_BTN_SECOND);
    Await(REQ_REPORT_MODIFY_HOLD);
    EXPECT_EQ(console.Sent("/report/modify_hold").back().field("holdIds"), ids);
    ui::test::SavePng(page, "reportpages-holds-page");
}

TEST(ReportPagesRights, PositionsEditWithoutTheRightIsRefused)
{
    LoggedInConsole console;
    ASSERT_TRUE(console.LogIn("clerk", "654321"));
    ASSERT_FALSE(console.view().HasRight(L"report:hold:modifyhold")) << "the test needs a user without the right";
    HostStandIn host;
    CDlg_Report_Holds page(&host);
    ASSERT_TRUE(page.Create(page.Spec().templateId, &host));
    GTestModalScript script;
    script.ExpectMessageBox(L"提示", L"没有权限修改持仓记录").Answer(IDOK);
    ui::test::Click(page, CReportPage::IDC_BTN_SECOND);
}

// ---- operation log ------------------------------------------------------------------------------

TEST_F(ReportPagesTest, OperationLogSearchesWithItsFiltersAndPagesWithTheSame)
{
    CDlg_Log_Manager page(&host);
    ASSERT_TRUE(page.Create(CDlg_Log_Manager::IDD, &host));
    page.MoveWindow(0, 0, 1080, 480);
    page.ShowWindow(SW_SHOW);
    host.page = &page;
    EXPECT_EQ(page.List().GetColumnCount(), 6);

    ui::test::SetPickerTime(page, CDlg_Log_Manager::IDC_DATE_START, CTime(2026, 1, 1, 0, 0, 0));
    ui::test::SetChecked(page, 1081, true);
    ui::test::TypeText(page, CDlg_Log_Manager::IDC_EDIT_KEYWORD, L"子账号");
    ui::test::PressKey(*page.GetDlgItem(CDlg_Log_Manager::IDC_EDIT_KEYWORD), VK_RETURN);
    Await(REQ_LOG_QUERY_OPERATE_LOGS);
    const auto sent = console.Sent("/log/query_operate_logs");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("startTime"), "2026-01-01 00:00:00");
    const CTime tomorrow = CTime::GetCurrentTime() + CTimeSpan(86400);
    EXPECT_EQ(sent[0].field("endTime"), ui::test::Utf8(tomorrow.Format(L"%Y-%m-%d")) + " 00:00:00");
    EXPECT_EQ(sent[0].field("keyWord"), "子账号");
    EXPECT_EQ(sent[0].field("subAccountBool"), "1");
    EXPECT_EQ(sent[0].field("groupBool"), "0");
    ui::test::SavePng(page, "reportpages-log-page");

    page.GotoPage(2);
    Await(REQ_LOG_QUERY_OPERATE_LOGS);
    const auto paged = console.Sent("/log/query_operate_logs").back();
    EXPECT_EQ(paged.field("pageNum"), "2");
    EXPECT_EQ(paged.field("keyWord"), "子账号");
    EXPECT_EQ(page.m_nCurPage, 2);

    // Enter elsewhere on the page searches nothing.
    ui::test::PressKey(*page.GetDlgItem(CDlg_Log_Manager::IDC_BTN_QUERY), VK_RETURN);
    ui::test::Pump();
    EXPECT_EQ(console.Sent("/log/query_operate_logs").size(), 2u);
}

}  // namespace
