// A view holding a tab strip with modeless pages, as the page host does: pages placed in the
// display area, a person's tab change announced to the holder, the program's change not.
#include <QImage>

#include "ui.h"
#include "ui_test_support.h"

namespace {

// Builds a tab strip with three dialog pages and checks where they sit and which one shows. The
// pages are children of the strip, so one display rectangle in its client coordinates places them
// all. Visibility is switched in ShowCurrentPage, which runs at the end of Build and again on each
// selection notification. The host window has to exist before Build, since the strip is created as
// its child.
const DlgTemplate kTabPageTemplate = {9800, L"", 200, 80, L"MS Shell Dlg", 9, WS_CHILD, {
    {1082, DlgItemKind::Edit, L"", 10, 10, 80, 14, ES_AUTOHSCROLL},
    {1078, DlgItemKind::PushButton, L"查询", 100, 10, 50, 14},
}};
const bool kRegistered = ui::RegisterDialogTemplate(kTabPageTemplate);

class PageHost : public CWnd {
public:
    CTabCtrl tabs;
    std::vector<std::unique_ptr<CDialog>> pages;
    int tabChanges = 0;

    PageHost() {
        // The range takes in 10105, the id Build gives the strip; outside it a tab change would
        // neither be counted nor switch the page.
        OnNotifyRange(TCN_SELCHANGE, 10100, 10106, [this](UINT, NMHDR*, LRESULT*) {
            ++tabChanges;
            ShowCurrentPage();
        });
    }
    void Build() {
        tabs.Create(WS_CHILD | WS_VISIBLE | TCS_MULTILINE, CRect(0, 0, 400, 260), this, 10105);
        const wchar_t* captions[] = {L"结算单", L"账户资金", L"出入金记录"};
        for (int i = 0; i < 3; ++i) {
            auto page = std::make_unique<CDialog>();
            page->Create(9800, &tabs);
            page->SetDlgItemText(1082, captions[i]);
            tabs.InsertItem(i, captions[i]);
            pages.push_back(std::move(page));
        }
        // Comes after the last insertion, because the tabs decide how much room the strip leaves
        // for the pages.
        Layout();
        ShowCurrentPage();
    }
    void Layout() {
        CRect area;
        tabs.GetClientRect(&area);
        tabs.AdjustRect(FALSE, &area);
        for (auto& page : pages) page->MoveWindow(&area);
    }
    void ShowCurrentPage() {
        // With no selection GetCurSel gives -1, which matches no index, so every page is hidden.
        for (size_t i = 0; i < pages.size(); ++i) pages[i]->ShowWindow(static_cast<int>(i) == tabs.GetCurSel() ? SW_SHOW : SW_HIDE);
    }
};

TEST(UiTabHost, PagesSitInTheDisplayAreaAndFollowAPersonsTabChange) {
    ui::test::InitTestApplication();
    PageHost host;
    CreateTopLevel(host, 420, 280);
    host.Build();
    EXPECT_EQ(3, host.tabs.GetItemCount());
    EXPECT_EQ(0, host.tabs.GetCurSel());
    EXPECT_EQ(CString(L"账户资金"), host.tabs.GetItemText(1));
    EXPECT_TRUE(host.pages[0]->IsWindowVisible());
    EXPECT_FALSE(host.pages[1]->IsWindowVisible());
    CRect strip;
    ASSERT_TRUE(host.tabs.GetItemRect(0, &strip));
    CRect page;
    host.pages[0]->GetWindowRect(&page);
    // GetItemRect answers in the strip's client coordinates, so the page's screen rectangle is
    // converted before the two are compared.
    host.tabs.ScreenToClient(&page);
    EXPECT_GE(page.top, strip.bottom);  // below the strip, never over it

    host.tabs.SetCurSel(2);  // the program's change: no notification
    EXPECT_EQ(0, host.tabChanges);
    ui::test::SelectTab(host, 10105, 1);
    EXPECT_EQ(1, host.tabChanges);
    EXPECT_TRUE(host.pages[1]->IsWindowVisible());
    EXPECT_FALSE(host.pages[0]->IsWindowVisible());
    ui::test::SavePng(host, "tabhost-pages");
}

}  // namespace
