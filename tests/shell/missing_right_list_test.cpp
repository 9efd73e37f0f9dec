// A list the administrator has no right to see is not asked for, and the list says so instead
// of staying blank as if its rows were on the way or there were none. Through the whole console
// logged in as lina, who sees every menu but holds no right to the administrators list.
#include <string>

#include "CStringPrinter.h"
#include "pages/PageBase.h"
#include "slow_console.h"

namespace {

constexpr UINT kAccountTabs = 10100;

// The index of the tab captioned `caption` among the page host's account tabs; -1 when none.
int AccountTabIndex(CTopView& host, const wchar_t* caption)
{
    CTabCtrl* tabs = host.GetSectionTabs(10000);
    for (int i = 0; tabs && i < tabs->GetItemCount(); ++i)
        if (tabs->GetItemText(i) == caption)
            return i;
    return -1;
}

TEST_F(SlowServerConsole, AListWithoutTheRightToSeeItSaysSoAndIsNotAskedFor)
{
    ShellModalScript script(kWatchdog);
    ASSERT_TRUE(Start(script, L"lina", L"111111"));
    ASSERT_TRUE(ui::test::PumpUntil(
        [&] { return Navigation().m_pCurTree == &Tree(0) && Tree(0).GetRootItem() != nullptr; }, kWatchdog));
    ClickNode(Tree(0), L"深圳福田营业部");
    const int tab = AccountTabIndex(Host(), L"管理员");
    ASSERT_GE(tab, 0) << "no 管理员 tab";
    ui::test::SelectTab(Host(), int(kAccountTabs), tab);
    Pause();

    CDlgCurPageNumber& page = *Host().FindPage(PageKind::AccountManager);
    ASSERT_EQ(Host().GetCurrentPage(), &page);
    EXPECT_EQ(page.GetPageList()->GetItemCount(), 0);
    EXPECT_EQ(page.GetPageList()->GetEmptyText(), CString(L"没有权限查看管理员"));
    EXPECT_FALSE(page.ShowsBusyCursor());
    EXPECT_EQ(Requests("/user/query_users"), 0u);
    ui::test::SavePng(Frame(), "missing-right-administrators");
    EXPECT_EQ(script.Pending(), 0u);
}

}  // namespace
