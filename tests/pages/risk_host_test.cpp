// The risk page inside the real page host: created from its family registration, it fills
// from the rule-list answer the host routes to it.
#include "page_answer_support.h"
#include "pages/risk/DlgRiskMain.h"
#include "risk_test_support.h"
#include "shell/PageRegistry.h"
#include "shell/TopView.h"

namespace {

TEST(RiskHost, HostCreatesTheRiskPageAndRoutesTheRuleListToIt)
{
    RiskSession session;
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, L"frame", WS_OVERLAPPED, CRect(0, 0, 900, 500), nullptr, 0));
    CTopView host;
    ASSERT_TRUE(host.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 900, 500), &frame, 1));
    frame.ShowWindow(SW_SHOW);
    host.SendMessage(WM_COMMAND, REQ_USER_QUERY_USER_RIGHTS, 0);
    auto* page = dynamic_cast<CDlg_Risk_Main*>(host.FindPage(PageKind::Risk));
    ASSERT_NE(page, nullptr);
    host.OnSelectSection(10004);

    std::vector<RiskRuleItem> rules(3);
    for (int i = 0; i < 3; ++i) {
        rules[size_t(i)].id = 40 + i;
        rules[size_t(i)].name = Gbk(L"规则") + std::to_string(i);
        rules[size_t(i)].type = 5;
        rules[size_t(i)].totalSize = 3;
    }
    page->QueryRowsOf(5);  // as the navigation makes it for the selected category
    const RequestTicket answer = pagetest::LatestTicket(session.viewData, REQ_RISK_QUERY_LIST, 5);
    pagetest::Fill(session.viewData, answer, session.viewData.m_riskRules, rules);
    pagetest::Deliver(host, answer, 0);
    ASSERT_TRUE(ui::test::PumpUntil([&] { return page->GetPageList()->GetItemCount() == 3; }));
    EXPECT_EQ(page->GetPageList()->GetItemText(0, 0), CString(L"规则0"));
    ui::test::SavePng(frame, "risk-page-in-host");
    host.DestroyWindow();
    frame.DestroyWindow();
}

}  // namespace
