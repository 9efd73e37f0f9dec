// The report dialogs driven as a person would: the CSV export dialog, the batch statement
// export dialog (against the loopback server, with its failing trade day) and the position
// edit dialog.
#include <filesystem>

#include "api/Records.h"
#include "ctime.h"
#include "reports/DlgModifyHold.h"
#include "reports/Dlg_Report_Export.h"
#include "reports/Dlg_Report_Export_Bill.h"
#include "report_pages_support.h"

namespace fs = std::filesystem;

namespace {

// Gives an empty folder that exists. The process id keeps parallel runs apart, and clearing first
// drops what an earlier run with the same id left behind. The caller removes the folder when done.
fs::path FreshFolder(const std::string& name)
{
    const fs::path folder = fs::temp_directory_path() / ("desklor-reportpages-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

CString Wide(const fs::path& path)
{
    return CString(path.wstring());
}

// The first request of this kind the script was asked.
const ui::ModalRequest& Asked(const ui::test::ModalScript& script, ui::ModalKind kind)
{
    for (const ui::ModalRequest& request : script.Asked())
        if (request.kind == kind)
            return request;
    // A reference has to be returned even when nothing matched, so a static blank stands in.
    // ADD_FAILURE records the failure without stopping, and the caller's checks then run against
    // the blank request.
    static const ui::ModalRequest none;
    ADD_FAILURE() << "not asked: " << ui::ModalKindName(kind);
    return none;
}

}  // namespace

TEST(ReportExportDialog, BrowsedPathAndRangeAreKeptAndAnExistingFileIsOverwrittenOnlyAfterYes)
{
    ShellApp shell;
    const fs::path folder = FreshFolder("export-dialog");
    const fs::path existing = folder / "deals.csv";
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // dialog looks for it.
    std::ofstream(existing) << "old";
    GTestModalScript script;
    CDlg_Report_Export dialog;
    script.ExpectDialog(CDlg_Report_Export::IDD).Run([&](CDialog& dlg) {
        ui::test::SetPickerTime(dlg, CDlg_Report_Export::IDC_DATE_START, CTime(2026, 11, 2, 0, 0, 0));
        ui::test::SetPickerTime(dlg, CDlg_Report_Export::IDC_DATE_END, CTime(2026, 11, 6, 0, 0, 0));
        // Each answer is queued before the click that raises its question, because the click does
        // not come back until the question has been answered.
        script.ExpectSaveFile().AnswerPath(Wide(existing));
        ui::test::Click(dlg, CDlg_Report_Export::IDC_BTN_BROWSE);
        ui::test::SavePng(dlg, "reportpages-export-dialog");
        // The first OK is answered with No, so the dialog has to stay open for the path to be read
        // back. The second OK asks again and needs an answer of its own.
        script.ExpectMessageBox(nullptr, L"该文件已经存在，是否覆盖保存？").Answer(IDNO);
        ui::test::Click(dlg, IDOK);
        CString kept;
        dlg.GetDlgItemText(CDlg_Report_Export::IDC_EDIT_PATH, kept);
        EXPECT_EQ(kept, Wide(existing)) << "No keeps the dialog open with its path";
        script.ExpectMessageBox(nullptr, L"该文件已经存在，是否覆盖保存？").Answer(IDYES);
        ui::test::Click(dlg, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    const ui::ModalRequest& saveAs = Asked(script, ui::ModalKind::SaveFile);
    EXPECT_EQ(saveAs.defaultExt, CString(L"csv"));
    EXPECT_EQ(saveAs.filter, CString(L"CSV文件(*.csv)|*.csv||"));
    // With this flag the file dialog leaves the process's current directory alone, so relative
    // paths used elsewhere keep their meaning.
    EXPECT_TRUE(saveAs.flags & OFN_NOCHANGEDIR);
    EXPECT_EQ(dialog.m_strPath, Wide(existing));
    // The dates are kept as text with slashes, the form the server requests carry too.
    EXPECT_EQ(dialog.m_strStartDate, CString(L"2026/11/02"));
    EXPECT_EQ(dialog.m_strEndDate, CString(L"2026/11/06"));
    fs::remove_all(folder);
}

TEST(ReportExportDialog, CancelledBrowsingKeepsTheTypedPath)
{
    ShellApp shell;
    GTestModalScript script;
    CDlg_Report_Export dialog;
    // A file not there yet, in a folder that takes one.
    const CString typed = Wide(fs::temp_directory_path() / ("cancelled-browse-" + std::to_string(getpid()) + ".csv"));
    script.ExpectDialog(CDlg_Report_Export::IDD).Run([&](CDialog& dlg) {
        ui::test::TypeText(dlg, CDlg_Report_Export::IDC_EDIT_PATH, typed);
        // A cancelled browse must not clear or replace the edit. The path checked after the dialog
        // closes is the typed one.
        script.ExpectSaveFile().Cancel();
        ui::test::Click(dlg, CDlg_Report_Export::IDC_BTN_BROWSE);
        ui::test::Click(dlg, IDOK);  // no file there: no question
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strPath, typed);
}

// ---- batch statement export -----------------------------------------------------------------

class BatchExportDialog : public ::testing::Test {
protected:
    // Logs in first, then joins the listener to the view so that it hears the results meant for
    // the top window. If the login fails, the assertion leaves SetUp and the test body does not
    // run.
    void SetUp() override
    {
        ASSERT_TRUE(console.LogIn());
        m_topTarget.Join(console.view().m_pTopView);
    }
    // Takes the listener off while the console and its view still exist. This runs after a failed
    // SetUp as well, when Join was never reached.
    void TearDown() override { m_topTarget.Leave(); }

    LoggedInConsole console;
    HearingWnd top;

private:
    // Declared after the console and the listener it refers to, so it is built last and destroyed
    // first.
    CNotifyTarget m_topTarget{top};
};

TEST_F(BatchExportDialog, EmptyFolderIsRefusedAndACancelledBrowserKeepsTheFolder)
{
    GTestModalScript script;
    // The 3 is the group, sent as the request's id; the closing 0 is the client number, which
    // stands for no single client.
    CDlg_Report_Export_Bill dialog(3, 1, 0);
    script.ExpectDialog(CDlg_Report_Export_Bill::IDD).Run([&](CDialog& dlg) {
        script.ExpectMessageBox(L"提示", L"请先选择保存路径.").Answer(IDOK);
        ui::test::Click(dlg, IDOK);
        script.ExpectFolder().AnswerPath(L"/tmp");
        ui::test::Click(dlg, CDlg_Report_Export_Bill::IDC_BTN_BROWSE);
        script.ExpectFolder().Cancel();
        ui::test::Click(dlg, CDlg_Report_Export_Bill::IDC_BTN_BROWSE);
        CString folder;
        dlg.GetDlgItemText(CDlg_Report_Export_Bill::IDC_EDIT_FOLDER, folder);
        EXPECT_EQ(folder, CString(L"/tmp"));
        // Leaves by Cancel because the folder is now filled in, and OK would go on to the export.
        ui::test::Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(Asked(script, ui::ModalKind::Folder).caption, CString(L"浏览文件夹"));
    // Shows that the refused OK stopped before the trade days were asked for.
    EXPECT_TRUE(console.Sent("/report/query_trade_days").empty());
}

// The small data set's five trade days of group 3 as CSV by trade: four files, and the end
// notice names the one day whose statement the server refused.
TEST_F(BatchExportDialog, WritesOneFilePerTradeDayAndTheEndNoticeTellsTheFailedDay)
{
    const fs::path folder = FreshFolder("batch");
    GTestModalScript script;
    CDlg_Report_Export_Bill dialog(3, 1, 0);
    script.ExpectDialog(CDlg_Report_Export_Bill::IDD).Run([&](CDialog& dlg) {
        ui::test::SetPickerTime(dlg, CDlg_Report_Export_Bill::IDC_DATE_FIRST, CTime(2026, 11, 2, 0, 0, 0));
        ui::test::SetPickerTime(dlg, CDlg_Report_Export_Bill::IDC_DATE_LAST, CTime(2026, 11, 6, 0, 0, 0));
        script.ExpectFolder().AnswerPath(Wide(folder));
        ui::test::Click(dlg, CDlg_Report_Export_Bill::IDC_BTN_BROWSE);
        // The item is chosen by its index from 0, so this takes the second kind of statement, by
        // trade, whose title the files are checked for below.
        ui::test::SelectComboItem(dlg, CDlg_Report_Export_Bill::IDC_COMBO_KIND, 1);
        ui::test::SetChecked(dlg, CDlg_Report_Export_Bill::IDC_CHECK_CSV, true);
        ui::test::SavePng(dlg, "reportpages-batch-export-dialog");
        ui::test::Click(dlg, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The dialog closes before the export is done: the answers arrive while messages are pumped.
    // The checks below rely on the end notice having come, and the 20 seconds only bound the wait.
    ASSERT_TRUE(ui::test::PumpUntil([&] { return top.Heard(REQ_REPORT_QUERY_FINAL_DATA_EXPORT); }, 20000));

    const auto days = console.Sent("/report/query_trade_days");
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0].field("startDate"), "2026/11/02");
    EXPECT_EQ(days[0].field("endDate"), "2026/11/06");
    const auto statements = console.Sent("/report/query_final_data");
    // One request for the range, then one for each of its five trade days. The refused day is
    // asked for like the others, so it counts here though it yields no file.
    ASSERT_EQ(statements.size(), 5u);
    for (const auto& request : statements) {
        EXPECT_EQ(request.field("id"), "3");
        EXPECT_EQ(request.field("type"), "1");
        EXPECT_FALSE(request.hasField("account")) << "client number 0 is not sent";
        EXPECT_EQ(request.field("sType"), "1");
    }
    LPARAM end = 0;
    // The listener keeps pairs of request code and LPARAM. The loop runs to the end, so the last
    // matching notice is the one used.
    for (const auto& entry : top.heard)
        if (entry.first == REQ_REPORT_QUERY_FINAL_DATA_EXPORT)
            end = entry.second;
    // Three outcomes are told apart: a day whose statement the server refused, a day whose file
    // could not be written, and a list of trade days that never came. Only the first occurs here,
    // once.
    const BatchExportEnd outcome = BatchExportEnd::FromLParam(end);
    EXPECT_EQ(outcome.failedDays, 1);
    EXPECT_EQ(outcome.unwrittenDays, 0);
    EXPECT_FALSE(outcome.tradeDaysFailed);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().extension(), ".CSV");
        const std::string bytes = ReadFileBytes(entry.path().string());
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix without scanning the file.
        EXPECT_EQ(bytes.rfind("\xBD\xBB\xD2\xD7\xBD\xE1\xCB\xE3\xB5\xA5\xA3\xA8\xD6\xF0\xB1\xCA\xA3\xA9\r\n", 0), 0u)
            << "GBK title 交易结算单（逐笔） and CR LF";
        ++files;
    }
    // Five days less the refused one; a refused day must not leave an empty file behind.
    EXPECT_EQ(files, 4);
    fs::remove_all(folder);
}

// ---- position edit ----------------------------------------------------------------------------

class ModifyHoldDialog : public ::testing::Test {
protected:
    // Same order as in the batch export fixture: log in, then listen.
    void SetUp() override
    {
        ASSERT_TRUE(console.LogIn());
        m_topTarget.Join(console.view().m_pTopView);
    }
    void TearDown() override { m_topTarget.Leave(); }

    // Runs the dialog for `ids` with what the person does, and returns the request sent.
    testserver::RecordedRequest Run(const std::string& ids, const std::function<void(CDialog&, GTestModalScript&)>& act,
                                    INT_PTR expected = IDOK)
    {
        // The dialog is modal, so everything done to it has to be queued before DoModal. This
        // method returns a value, which rules out the ASSERT macros; its checks use EXPECT and
        // carry on after a failure.
        GTestModalScript script;
        CDlgModifyHold dialog;
        dialog.holdIds = ids;
        script.ExpectDialog(CDlgModifyHold::IDD).Run([&](CDialog& dlg) {
            act(dlg, script);
            ui::test::Click(dlg, IDOK);
            // When the caller expects a refusal, OK must have left the dialog open, and Cancel is
            // then what closes it. Had OK been accepted, DoModal would return IDOK and fail the
            // check below.
            if (expected != IDOK)
                ui::test::Click(dlg, IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), expected);
        // Nothing was sent after a cancel, so waiting for an answer would only run out the 15
        // seconds.
        if (expected != IDOK)
            return {};
        EXPECT_TRUE(ui::test::PumpUntil([&] { return top.Heard(REQ_REPORT_MODIFY_HOLD); }, 15000));
        // One test may call this several times. Without the clearing, the next call would find
        // this answer and stop waiting before its own had come.
        top.heard.clear();
        const auto sent = console.Sent("/report/modify_hold");
        // Requests from earlier calls in the same test are recorded as well, so the newest is this
        // call's. An empty record comes back if none was sent, and the caller's field checks then
        // fail.
        return sent.empty() ? testserver::RecordedRequest() : sent.back();
    }

    LoggedInConsole console;
    HearingWnd top;

private:
    CNotifyTarget m_topTarget{top};
};

TEST_F(ModifyHoldDialog, FieldsStartClosedAndOnlyTickedBoxesCount)
{
    // Both boxes clear: nothing but the ids (volume -1 and type 0 mean "unchanged").
    testserver::RecordedRequest sent = Run("7,9,12", [](CDialog& dlg, GTestModalScript&) {
        // These checks run before OK is clicked, so they see the dialog as it first opens.
        EXPECT_FALSE(dlg.GetDlgItem(CDlgModifyHold::IDC_EDIT_VOLUME)->IsWindowEnabled());
        EXPECT_FALSE(dlg.GetDlgItem(CDlgModifyHold::IDC_COMBO_TYPE)->IsWindowEnabled());
        CString volume;
        dlg.GetDlgItemText(CDlgModifyHold::IDC_EDIT_VOLUME, volume);
        EXPECT_EQ(volume, CString(L"0"));
        ui::test::SavePng(dlg, "reportpages-modify-hold-dialog");
    });
    EXPECT_EQ(sent.field("holdIds"), "7,9,12");
    // Compares the whole list of names and not single fields, so any extra field sent for an
    // unticked box fails here.
    EXPECT_EQ(sent.fieldNames(), (std::vector<std::string>{"token", "holdIds"}));

    // Volume ticked, then cleared: the edit stays open but the volume is not sent.
    sent = Run("7", [](CDialog& dlg, GTestModalScript&) {
        ui::test::SetChecked(dlg, CDlgModifyHold::IDC_CHECK_VOLUME, true);
        ui::test::TypeText(dlg, CDlgModifyHold::IDC_EDIT_VOLUME, L"5");
        ui::test::SetChecked(dlg, CDlgModifyHold::IDC_CHECK_VOLUME, false);
        EXPECT_TRUE(dlg.GetDlgItem(CDlgModifyHold::IDC_EDIT_VOLUME)->IsWindowEnabled());
    });
    EXPECT_FALSE(sent.hasField("holdVolume"));

    // Both ticked: the typed volume and 投保 (type 2).
    sent = Run("3,4", [](CDialog& dlg, GTestModalScript&) {
        ui::test::SetChecked(dlg, CDlgModifyHold::IDC_CHECK_VOLUME, true);
        ui::test::TypeText(dlg, CDlgModifyHold::IDC_EDIT_VOLUME, L"12");
        ui::test::SetChecked(dlg, CDlgModifyHold::IDC_CHECK_TYPE, true);
        // Index 1 is the second item and is sent as type 2; type 0 stays free to mean unchanged.
        ui::test::SelectComboItem(dlg, CDlgModifyHold::IDC_COMBO_TYPE, 1);
    });
    EXPECT_EQ(sent.field("holdVolume"), "12");
    EXPECT_EQ(sent.field("type"), "2");

    // An emptied volume edit sends 0.
    sent = Run("3", [](CDialog& dlg, GTestModalScript&) {
        ui::test::SetChecked(dlg, CDlgModifyHold::IDC_CHECK_VOLUME, true);
        ui::test::TypeText(dlg, CDlgModifyHold::IDC_EDIT_VOLUME, L"");
    });
    EXPECT_EQ(sent.field("holdVolume"), "0");
}

TEST_F(ModifyHoldDialog, AVolumeTheRequestCannotCarryIsRefusedNotCut)
{
    Run("3", [](CDialog& dlg, GTestModalScript& script) {
        ui::test::SetChecked(dlg, CDlgModifyHold::IDC_CHECK_VOLUME, true);
        // 4294967297 is 2^32 + 1. Cut to 32 bits it would become 1, a volume that looks valid and
        // would be stored for the position.
        ui::test::TypeText(dlg, CDlgModifyHold::IDC_EDIT_VOLUME, L"4294967297");
        script.ExpectMessageBox(L"提示", L"持仓数量无效。").Answer(IDOK);
    }, IDCANCEL);
    // The message box alone would not prove the refusal; this shows that no request left the
    // console.
    EXPECT_TRUE(console.Sent("/report/modify_hold").empty());
}
