// The list page base: paging numbers, the page-filling list, the selected row, the rights
// check and the host's page label, on a small page of its own.
#include <gtest/gtest.h>

#include <QWidget>

#include "api/ViewData.h"
#include "pages/PageBase.h"
#include "shell/DesklorApp.h"
#include "uitestgtest.h"

namespace {

constexpr UINT kTestPageId = 9101;
// The registration below reads this template, and both are namespace-scope objects of one file, so
// they initialise in the order written. The template must stay above kRegistered.
const DlgTemplate kTestPage = {kTestPageId, L"", 300, 150, L"MS Shell Dlg", 9, WS_CHILD, {}};
// Registering in an initialiser puts the template in place before any test body runs;
// Create(kTestPageId, ...) in the tests relies on that.
const bool kRegistered = ui::RegisterDialogTemplate(kTestPage);

// A page paged by the server: GotoPage records what it would send.
class TestPage : public CDlgCurPageNumber {
public:
    TestPage() : CDlgCurPageNumber(kTestPageId) {}
    BOOL OnInitDialog() override
    {
        CDlgCurPageNumber::OnInitDialog();
        // CreatePageList gives null when there is no session object, so the column is added only
        // when a list was really made.
        if (CListCtrl* list = CreatePageList())
            list->InsertColumn(0, L"账号", LVCFMT_LEFT, 120);
        return TRUE;
    }
    void GotoPage(int nPage) override
    {
        // -1 means "the same page again": the number stays, yet the call is still recorded below,
        // so a refresh shows up in sentPages as a repeated page.
        if (nPage != -1)
            m_nCurPage = nPage;
        sentPages.push_back(m_nCurPage);
    }
    using CDlgCurPageNumber::CheckRight;
    using CDlgCurPageNumber::RefreshHostPageLabel;
    std::vector<int> sentPages;
};

// A window holding a page two levels down, as the page host holds pages in tab controls.
class TestHost : public CWnd, public IPageHost {
public:
    void UpdatePageNumberText() override { ++labelUpdates; }
    int labelUpdates = 0;
};

class PageBaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ui::test::InitTestApplication(); }
};

TEST_F(PageBaseTest, PageCountIsRowsOverPageSizeRoundedUpAndAtLeastOne)
{
    // Rounding up gives 250 / 100 = 3 pages. A negative total and a page size of 0 both give 1, so
    // the size must be checked before dividing. The largest int gives 21474837 and catches a sum
    // such as total + pageSize - 1, which would overflow.
    const struct {
        int total, pageSize, pages;
    } cases[] = {{0, 100, 1},   {1, 100, 1},   {100, 100, 1},         {101, 100, 2},        {200, 100, 2},
                 {250, 100, 3}, {-5, 100, 1},  {10, 0, 1},            {2147483647, 100, 21474837}};
    for (const auto& c : cases)
        EXPECT_EQ(CDlgCurPageNumber::PageCount(c.total, c.pageSize), c.pages) << c.total << "/" << c.pageSize;
}

TEST_F(PageBaseTest, NewPageReportsPageOneOfOneAndGotoMinusOneKeepsThePage)
{
    TestPage page;
    int current = 0, count = 0;
    page.GetPageInfo(current, count);
    EXPECT_EQ(current, 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(page.m_nPageSize, 100);

    // 200 rows at the default page size of 100 make two pages, so page 2 is the last one.
    page.m_nTotalCount = 200;
    page.GotoPage(2);
    page.GotoPage(-1);
    page.GetPageInfo(current, count);
    EXPECT_EQ(current, 2);
    EXPECT_EQ(count, 2);
    // GotoPage(-1) is the second 2: it asked again for the page already shown.
    EXPECT_EQ(page.sentPages, (std::vector<int>{2, 2}));
}

TEST_F(PageBaseTest, WithoutSessionObjectThePageHasNoListAndSizingLeavesItAlone)
{
    // The rest of the test only means something without a session object, so one left behind by
    // another test stops it here.
    ASSERT_EQ(TheViewData(), nullptr);
    TestPage page;
    ASSERT_TRUE(page.Create(kTestPageId, nullptr));
    EXPECT_EQ(page.GetPageList(), nullptr);
    page.MoveWindow(0, 0, 400, 200);
    EXPECT_EQ(page.GetPageList(), nullptr);
    page.DestroyWindow();
}

class PageBaseSessionTest : public PageBaseTest {
protected:
    PageBaseSessionTest()
    {
        // TheViewData() finds the session through the application's document, so from here on
        // pages get a list. The members are already built when this body runs.
        m_app.m_pDocument = &m_document;
        m_document.OnNewDocument();
    }
    // m_document is destroyed before m_app, being declared after it; clearing the pointer first
    // keeps the application from holding a dead document. It also restores the state that the test
    // without a session asserts.
    ~PageBaseSessionTest() override { m_app.m_pDocument = nullptr; }
    CViewData& viewData() { return *TheViewData(); }
    CDesklorApp m_app;
    CDesklorDoc m_document;
};

TEST_F(PageBaseSessionTest, ListFillsThePageAndCommandsUseTheFirstSelectedRow)
{
    TestHost host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"host", WS_OVERLAPPED, CRect(0, 0, 420, 260), nullptr, 0));
    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 420, 260), &host, 10100));
    TestPage page;
    ASSERT_TRUE(page.Create(kTestPageId, &tabs));
    CListCtrl* list = page.GetPageList();
    ASSERT_NE(list, nullptr);
    // Masking with both flags makes the check fail if either is missing, while other extended
    // styles may be set.
    EXPECT_EQ(list->GetExtendedStyle() & (LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT),
              DWORD(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT));
    EXPECT_EQ(list->GetDlgCtrlID(), 0);

    host.ShowWindow(SW_SHOW);
    page.ShowWindow(SW_SHOW);
    page.MoveWindow(0, 20, 400, 220);
    CRect client, listRect;
    page.GetClientRect(&client);
    list->GetWindowRect(&listRect);
    // GetWindowRect answers in screen coordinates; they must be turned into the page's own before
    // comparing with its client area.
    page.ScreenToClient(&listRect);
    EXPECT_EQ(listRect, client);

    EXPECT_EQ(CDlgCurPageNumber::SelectedRow(*list), -1);
    for (const wchar_t* account : {L"8001", L"8002", L"8003", L"8004"})
        list->InsertItem(list->GetItemCount(), account);
    // Row 3 is selected before row 1, so the expected 1 shows that the lowest index wins and not
    // the order of selecting.
    list->SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(CDlgCurPageNumber::SelectedRow(*list), 1);

    // The page's parent is the tab control, not the host, so the update has to climb past a window
    // that is no IPageHost to be counted.
    page.RefreshHostPageLabel();
    EXPECT_EQ(host.labelUpdates, 1);

    // In Qt isWindow() is true for a top-level widget; false shows that the page is embedded in
    // the tab control.
    EXPECT_FALSE(page.GetWidget()->isWindow());
    ui::test::SavePng(host, "pages-pagebase-list");
    page.DestroyWindow();
}

TEST_F(PageBaseSessionTest, RightsCheckNeedsTheExactKey)
{
    viewData().m_pSession = std::make_unique<SessionData>();
    // The second key differs from the one asked for below only in its capital P, so the delete
    // check must fail on case alone.
    viewData().m_pSession->m_rights = {L"primary:list:add", L"Primary:list:delete"};
    TestPage page;
    ASSERT_TRUE(page.Create(kTestPageId, nullptr));
    ui::test::GTestModalScript script;
    EXPECT_TRUE(page.CheckRight(L"primary:list:add", L"没有权限添加主账号"));
    // The box is modal and opens inside CheckRight, so its answer has to be queued before the
    // call.
    script.ExpectMessageBox(L"提示", L"没有权限删除主账号").Answer(IDOK);
    EXPECT_FALSE(page.CheckRight(L"primary:list:delete", L"没有权限删除主账号"));
    script.ExpectMessageBox(L"提示", L"没有权限").Answer(IDOK);
    // "primary:list:ad" is the beginning of a key that is held; a prefix match would wrongly grant
    // it.
    EXPECT_FALSE(page.CheckRight(L"primary:list:ad", L"没有权限"));
    EXPECT_EQ(script.Pending(), 0u);
    page.DestroyWindow();
}

}  // namespace
