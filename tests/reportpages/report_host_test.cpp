// The report pages inside the real page host: the reports section holds them in its tab
// order, the end of a batch export reaches the statement page whatever section is in front,
// with what failed told, and a failed positions query is told and leaves no positions.
#include "api/Records.h"
#include "codepage.h"
#include "report_host_standin.h"
#include "report_pages_support.h"
#include "reports/Dlg_Log_Manager.h"
#include "reports/Dlg_Report_Bill.h"
#include "reports/ReportPages.h"
#include "shell/TopView.h"

namespace {

class ReportHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        {
            CViewData& viewData = *TheViewData();
            auto lock = viewData.LockCache();
            viewData.m_pSession = std::make_unique<SessionData>();
            for (const wchar_t* name : {L"主账号", L"管理员", L"子账号"}) {
                MenuItem menu;
                menu.name = codepage::WideToGbk(name);
                viewData.m_pSession->m_menus.push_back(menu);
            }
        }
        ASSERT_TRUE(m_frame.CreateEx(0, nullptr, L"frame", WS_OVERLAPPED, CRect(0, 0, 1000, 500), nullptr, 0));
        ASSERT_TRUE(m_host.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 500), &m_frame, 1));
        m_frame.ShowWindow(SW_SHOW);
        m_host.SendMessage(WM_COMMAND, REQ_USER_QUERY_USER_RIGHTS, 0);
    }

    ShellApp m_shell;
    CWnd m_frame;
    CTopView m_host;
};

TEST_F(ReportHostTest, TheReportsSectionHoldsTheReportPagesInTabOrder)
{
    EXPECT_NE(dynamic_cast<CDlg_Report_Bill*>(m_host.FindPage(PageKind::ReportBill)), nullptr);
    EXPECT_NE(dynamic_cast<CDlg_Report_Funds*>(m_host.FindPage(PageKind::ReportFunds)), nullptr);
    EXPECT_NE(dynamic_cast<CDlg_Report_Cashs*>(m_host.FindPage(PageKind::ReportCashs)), nullptr);
    EXPECT_NE(dynamic_cast<CDlg_Report_Deals*>(m_host.FindPage(PageKind::ReportDeals)), nullptr);
    EXPECT_NE(dynamic_cast<CDlg_Report_Orders*>(m_host.FindPage(PageKind::ReportOrders)), nullptr);
    EXPECT_NE(dynamic_cast<CDlg_Report_Worth*>(m_host.FindPage(PageKind::ReportWorth)), nullptr);
    EXPECT_NE(dynamic_cast<CDlg_Report_Holds*>(m_host.FindPage(PageKind::ReportHolds)), nullptr);
    EXPECT_NE(dynamic_cast<CDlg_Log_Manager*>(m_host.FindPage(PageKind::LogManager)), nullptr);
    m_host.OnSelectSection(10005);
    EXPECT_NE(dynamic_cast<CDlg_Report_Bill*>(m_host.GetCurrentPage()), nullptr);
    ui::test::SavePng(m_frame, "reportpages-host-reports-section");
}

// The tab captions show whole: every page of the account and reports sections begins below
// the strip's captions, in the console's font and in a taller one.
TEST_F(ReportHostTest, PagesBeginBelowTheTabCaptionsInAnyFont)
{
    CFont tall;
    tall.CreateFontW(32, 0, 0, 0, 400, FALSE, FALSE, 0, 0, 0, 0, 0, 32, L"微软雅黑");
    for (CFont* font : {GetUiFont(), &tall}) {
        for (UINT section : {10000u, 10005u}) {
            CTabCtrl* tabs = m_host.GetSectionTabs(section);
            ASSERT_NE(tabs, nullptr);
            tabs->SetFont(font);
            m_host.OnSelectSection(section);
            m_host.LayoutPages();
            ASSERT_GT(tabs->GetItemCount(), 1);
            for (int i = 0; i < tabs->GetItemCount(); ++i) {
                tabs->SetCurSel(i);
                m_host.OnTabSelChange();
                CRect caption;
                ASSERT_TRUE(tabs->GetItemRect(i, &caption));
                tabs->ClientToScreen(&caption);
                CRect page;
                m_host.GetCurrentPage()->GetWindowRect(&page);
                EXPECT_GE(page.top, caption.bottom) << "section " << section << ", tab " << i;
            }
        }
    }
    m_host.GetSectionTabs(10005)->SetFont(GetUiFont());
    m_host.LayoutPages();
    ui::test::SavePng(m_frame, "reportpages-host-tab-captions");
}

TEST_F(ReportHostTest, EveryBatchEndReachesTheStatementPageFromAnySection)
{
    auto* bill = dynamic_cast<CDlg_Report_Bill*>(m_host.FindPage(PageKind::ReportBill));
    ASSERT_NE(bill, nullptr);
    m_host.OnSelectSection(10006);  // the log section is in front
    bill->EnableBatchExportButton(false);
    BatchExportEnd end;
    end.failedDays = 2;
    GTestModalScript script;
    script.ExpectMessageBox(L"提示", L"批量导出结束，但未全部导出：\n2 个交易日的结算单未能取得。").Answer(IDOK);
    m_host.SendMessage(WM_COMMAND, REQ_REPORT_QUERY_FINAL_DATA_EXPORT, end.ToLParam());
    EXPECT_TRUE(bill->GetDlgItem(CDlg_Report_Bill::IDC_BTN_BATCH)->IsWindowEnabled());

    bill->EnableBatchExportButton(false);
    script.ExpectMessageBox(L"提示", L"批量导出完成.").Answer(IDOK);
    m_host.SendMessage(WM_COMMAND, REQ_REPORT_QUERY_FINAL_DATA_EXPORT, 0);
    EXPECT_TRUE(bill->GetDlgItem(CDlg_Report_Bill::IDC_BTN_BATCH)->IsWindowEnabled());
}

// Logged in to the loopback server, with the real page host built from the rights and the
// report tree's node chosen.
class PositionsInHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_console.LogIn());
        ASSERT_TRUE(m_frame.CreateEx(0, nullptr, L"frame", WS_OVERLAPPED, CRect(0, 0, 1000, 500), nullptr, 0));
        ASSERT_TRUE(m_host.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 500), &m_frame, 1));
        m_frame.ShowWindow(SW_SHOW);
        m_host.SendMessage(WM_COMMAND, REQ_USER_QUERY_USER_RIGHTS, 0);
        m_host.OnSelectSection(10005);
        SelectNode(3, 1);
    }
    void TearDown() override { SetTreeSelectionReader(nullptr); }

    // Asks for the positions of one day, as a person does with the picker and "查询".
    void Query(CReportPage& page, int day)
    {
        ui::test::SetPickerTime(page, CReportPage::IDC_DATE_START, CTime(2026, 11, day, 0, 0, 0));
        ui::test::Click(page, CReportPage::IDC_BTN_QUERY);
    }

    LoggedInConsole m_console;
    CWnd m_frame;
    CTopView m_host;
};

// The previous day's positions would pass for the answer to the new day, and "修改" would
// change them: a failed query is told, and the list is emptied.
TEST_F(PositionsInHostTest, AFailedQueryIsToldAndLeavesNoPositionsToChange)
{
    auto* page = dynamic_cast<CDlg_Report_Holds*>(m_host.FindPage(PageKind::ReportHolds));
    ASSERT_NE(page, nullptr);
    page->ShowWindow(SW_SHOW);
    Query(*page, 2);
    ASSERT_TRUE(ui::test::PumpUntil([&] { return page->List().GetItemCount() >= 2; }, 15000));

    m_console.server.faults().add(testserver::Fault::forceCode(2001).on("/report/query_holds").times(1));
    GTestModalScript script(15000);
    script.ExpectMessageBox(L"提示", L"服务器返回错误").Answer(IDOK);
    Query(*page, 3);
    EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0 && page->List().GetItemCount() == 0; }, 15000))
        << "rows: " << page->List().GetItemCount();
    ui::test::SavePng(*page, "reportpages-holds-after-failed-query");
    script.ExpectMessageBox(L"提示", L"请先选中要修改 的持仓，按住 Ctrl 键可进行多选。").Answer(IDOK);
    ui::test::Click(*page, CReportPage::IDC_BTN_SECOND);
    EXPECT_TRUE(m_console.Sent("/report/modify_hold").empty());
}

}  // namespace
