// The risk rule list page (paged on the client) and the rule loading dialog, driven as a
// person would with the session object's answers delivered as the page host delivers them.
#include "pages/risk/DlgRiskCommTemplete.h"
#include "pages/risk/DlgRiskMain.h"
#include "pages/risk/DlgRiskMerchTemplete.h"
#include "pages/risk/DlgRiskSet.h"
#include "page_answer_support.h"
#include "risk_test_support.h"
#include "shell/DesklorApp.h"

namespace {

using ui::test::Click;

// The rules of a category answer: `count` rules with ids 1..count, every third without a name.
std::vector<RiskRuleItem> RuleAnswer(int count, int type)
{
    std::vector<RiskRuleItem> rules;
    for (int id = 1; id <= count; ++id) {
        RiskRuleItem rule;
        rule.id = id;
        rule.type = type;
        rule.name = id % 3 == 0 ? std::string() : "rule-" + std::to_string(id);
        rule.remark = "remark-" + std::to_string(id);
        rule.totalSize = count;
        rules.push_back(rule);
    }
    return rules;
}

// A page whose navigation tree has category 9 selected.
class TestRiskPage : public CDlg_Risk_Main {
protected:
    bool SelectedCategory(int& category) const override
    {
        category = 9;
        return true;
    }
};

class RiskPageTest : public ::testing::Test {
protected:
    RiskPageTest()
    {
        m_host.CreateEx(0, nullptr, L"host", WS_OVERLAPPED, CRect(0, 0, 700, 400), nullptr, 0);
        m_page.Create(ListPageTemplateId(), &m_host);
        m_page.MoveWindow(0, 0, 700, 400);
    }
    ~RiskPageTest() override
    {
        m_page.DestroyWindow();
        m_host.DestroyWindow();
    }
    // The answer to the page's `back`-th latest list query: the cache filled, then (64, record)
    // to the page with that answer's ticket, as the page host forwards it.
    void AnswerList(const std::vector<RiskRuleItem>& rules, int code = 0, int back = 0)
    {
        const RequestTicket answer = pagetest::LatestTicket(m_session.viewData, REQ_RISK_QUERY_LIST, 9, back);
        pagetest::Fill(m_session.viewData, answer, m_session.viewData.m_riskRules, rules);
        pagetest::Deliver(m_page, answer, code);
    }
    CListCtrl& List() { return *m_page.GetPageList(); }
    std::pair<int, int> PageInfo()
    {
        int current = 0, count = 0;
        m_page.GetPageInfo(current, count);
        return {current, count};
    }

    RiskSession m_session;
    ui::test::GTestModalScript m_script;
    CWnd m_host;
    TestRiskPage m_page;
};

TEST_F(RiskPageTest, WholeCategoryIsAskedOnceAndPagedOnTheClient)
{
    m_page.GotoPage(0);
    EXPECT_EQ(m_session.viewData.BodiesOf(REQ_RISK_QUERY_LIST),
              std::vector<std::string>{"token=tk&type=9&pageNum=1&pageSize=1000000"});
    AnswerList(RuleAnswer(250, 9));
    const struct {
        int page;
        int rows;
        int firstId;
    } pages[] = {{1, 100, 1}, {2, 100, 101}, {3, 50, 201}, {4, 0, 0}};
    for (const auto& p : pages) {
        m_page.GotoPage(p.page);
        ASSERT_EQ(List().GetItemCount(), p.rows) << p.page;
        if (p.rows) {
            EXPECT_EQ(int(List().GetItemData(0)), p.firstId);
        }
        EXPECT_EQ(PageInfo(), std::make_pair(p.page, 3));
    }
    EXPECT_EQ(m_session.viewData.BodiesOf(REQ_RISK_QUERY_LIST).size(), 1u);

    m_page.GotoPage(1);
    EXPECT_EQ(List().GetItemText(0, 0), CString(L"rule-1"));
    EXPECT_EQ(List().GetItemText(0, 1), CString(L"remark-1"));
    EXPECT_EQ(List().GetItemText(2, 0), CString(L"remark-3"));  // no name: the remark, once
    EXPECT_EQ(List().GetItemText(2, 1), CString());
    EXPECT_EQ(List().GetItemText(2, 2), CString(L"9"));
    EXPECT_EQ(List().GetColumnWidth(2), 0);
    m_host.ShowWindow(SW_SHOW);
    m_page.ShowWindow(SW_SHOW);
    ui::test::SavePng(m_page, "risk-rule-list-page");
}

TEST_F(RiskPageTest, RefreshKeepsThePageAndAnEmptyCategoryHasOnePage)
{
    m_page.GotoPage(0);
    AnswerList(RuleAnswer(250, 9));
    m_page.GotoPage(2);
    m_page.GotoPage(-1);
    EXPECT_EQ(PageInfo(), std::make_pair(2, 3));
    EXPECT_EQ(int(List().GetItemData(0)), 101);

    // A failed answer is told and leaves the list empty: no rule of the earlier answer stays.
    m_page.QueryRowsOf(9);
    EXPECT_EQ(List().GetItemCount(), 0) << "a list that waits shows no rows";
    m_script.ExpectMessageBox(L"提示", L"请求失败(1)，请稍后再试。").Answer(IDOK);
    AnswerList(RuleAnswer(40, 9), 1);
    EXPECT_TRUE(ui::test::PumpUntil([&] { return m_script.Pending() == 0; }));
    EXPECT_EQ(List().GetItemCount(), 0);
    EXPECT_FALSE(m_page.ShowsRowsOf(9));

    m_page.GotoPage(1);
    m_page.QueryRowsOf(9);
    AnswerList({});
    EXPECT_EQ(List().GetItemCount(), 0);
    EXPECT_EQ(PageInfo(), std::make_pair(1, 1));
}

TEST_F(RiskPageTest, ModifyOpensTheDialogOfTheRulesTypeAndDeleteAsksFirst)
{
    std::vector<RiskRuleItem> rules = RuleAnswer(3, 5);
    rules[1].type = 1;
    m_page.GotoPage(0);
    AnswerList(rules);

    m_script.ExpectMessageBox(L"提示", L"请选择要修改的风控策略").Answer(IDOK);
    m_script.ExpectMessageBox(L"提示", L"请选择要删除的风控策略").Answer(IDOK);
    m_page.SendMessage(WM_COMMAND, CDlg_Risk_Main::ID_MODIFY_RULE, 0);
    m_page.SendMessage(WM_COMMAND, CDlg_Risk_Main::ID_DELETE_RULE, 0);

    List().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    m_script.ExpectDialog(CDlgRiskMerchTemplete::IDD).Run([](CDialog& dlg) { Click(dlg, IDCANCEL); });
    m_page.SendMessage(WM_COMMAND, CDlg_Risk_Main::ID_MODIFY_RULE, 0);
    List().SetItemState(1, 0, LVIS_SELECTED);
    List().SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    m_script.ExpectDialog(CDlgRiskCommTemplete::IDD).Run([](CDialog& dlg) {
        CString caption;
        dlg.GetWindowText(caption);
        EXPECT_EQ(caption, CString(L"风险度"));
        Click(dlg, IDCANCEL);
    });
    m_page.SendMessage(WM_COMMAND, CDlg_Risk_Main::ID_MODIFY_RULE, 0);
    EXPECT_EQ(m_session.viewData.BodiesOf(REQ_RISK_QUERY_RISK_BY_ID),
              (std::vector<std::string>{"token=tk&id=2", "token=tk&id=3"}));

    m_script.ExpectMessageBox(L"提示", L"确定要删除当前风控策略?").Answer(IDNO);
    m_page.SendMessage(WM_COMMAND, CDlg_Risk_Main::ID_DELETE_RULE, 0);
    EXPECT_TRUE(m_session.viewData.BodiesOf(REQ_RISK_DEL_RISK).empty());
    m_script.ExpectMessageBox(L"提示", L"确定要删除当前风控策略?").Answer(IDYES);
    m_page.SendMessage(WM_COMMAND, CDlg_Risk_Main::ID_DELETE_RULE, 0);
    EXPECT_EQ(m_session.viewData.BodiesOf(REQ_RISK_DEL_RISK), std::vector<std::string>{"token=tk&id=3"});
}

// Only the answer to the page's own latest list query fills it: an earlier query's answer, a
// notification without a ticket, and a list another window's answer put in the cache after
// the page's own (the page then asks again) never show.
TEST_F(RiskPageTest, OnlyTheAnswerToTheLatestQueryFillsTheList)
{
    m_page.GotoPage(0);
    m_page.GotoPage(0);
    AnswerList(RuleAnswer(3, 9), 0, 1);
    EXPECT_EQ(List().GetItemCount(), 0);
    m_page.SendMessage(WM_COMMAND, REQ_RISK_QUERY_LIST, LPARAM(new RequestResult{0, ""}));
    EXPECT_EQ(List().GetItemCount(), 0);

    const RequestTicket own = pagetest::LatestTicket(m_session.viewData, REQ_RISK_QUERY_LIST, 9);
    pagetest::Fill(m_session.viewData, own, m_session.viewData.m_riskRules, RuleAnswer(5, 9));
    m_session.viewData.RequestQueryRiskList(4, 1, 1000000);  // another window's, answered first
    AnswerList(RuleAnswer(2, 4), 0, 0);
    pagetest::Deliver(m_page, own, 0);
    EXPECT_EQ(List().GetItemCount(), 0);
    EXPECT_EQ(m_session.viewData.BodiesOf(REQ_RISK_QUERY_LIST).back(), "token=tk&type=9&pageNum=1&pageSize=1000000");

    AnswerList(RuleAnswer(5, 9));
    EXPECT_EQ(List().GetItemCount(), 5);
}

// A rule's dialog shows only the detail it asked for itself: the detail of the same rule that
// a dialog closed before asked for, coming after the dialog's own, never replaces it (its 确定
// would save that older state).
TEST_F(RiskPageTest, ARuleDialogShowsOnlyTheDetailItAskedFor)
{
    const struct {
        const char* what;
        int row;
        UINT dialog;
        int nameEdit;
    } cases[] = {
        {"variety rule", 1, CDlgRiskMerchTemplete::IDD, CDlgRiskMerchTemplete::IDC_NAME},
        {"common rule", 2, CDlgRiskCommTemplete::IDD, CDlgRiskCommTemplete::IDC_NAME},
    };
    std::vector<RiskRuleItem> rules = RuleAnswer(3, 5);
    rules[1].type = 1;
    m_page.GotoPage(0);
    AnswerList(rules);
    RiskRecordingViewData& view = m_session.viewData;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RiskRuleItem& rule = rules[size_t(c.row)];
        const RequestTicket closedDialogs = view.RequestQueryRiskById(rule.id);
        List().SetItemState(c.row, LVIS_SELECTED, LVIS_SELECTED);
        m_script.ExpectDialog(c.dialog).Run([&](CDialog& dlg) {
            RiskRuleDetail detail;
            detail.id = rule.id;
            detail.type = rule.type;
            detail.name = "own";
            view.Fill(REQ_RISK_QUERY_RISK_BY_ID, view.m_riskRule, detail);
            view.Notify(REQ_RISK_QUERY_RISK_BY_ID);
            CString name;
            EXPECT_TRUE(ui::test::PumpUntil([&] {
                dlg.GetDlgItemText(c.nameEdit, name);
                return name == L"own";
            }));
            detail.name = "older";
            pagetest::Fill(view, closedDialogs, view.m_riskRule, detail);
            {
                const CAnswerInHand inHand(closedDialogs);
                view.NotifyResult(REQ_RISK_QUERY_RISK_BY_ID, std::make_unique<RequestResult>());
            }
            ui::test::Pump();
            dlg.GetDlgItemText(c.nameEdit, name);
            EXPECT_EQ(name, CString(L"own"));
            ui::test::SavePng(dlg, "risk-rule-dialog-own-detail");
            Click(dlg, IDCANCEL);
        });
        m_page.SendMessage(WM_COMMAND, CDlg_Risk_Main::ID_MODIFY_RULE, 0);
        EXPECT_EQ(m_script.Pending(), 0u);
        List().SetItemState(c.row, 0, LVIS_SELECTED);
    }
}

class RiskSetTest : public ::testing::Test {
protected:
    // Runs the dialog for account `id` of `kind`; `act` is what the person does in it and
    // `expect` scripts the windows it opens meanwhile.
    INT_PTR Run(int kind, int id, std::function<void(CDialog&)> act, std::function<void()> expect)
    {
        CDlgRiskSet dlg;
        dlg.m_nAccountType = kind;
        dlg.m_nAccountId = id;
        m_script.ExpectDialog(CDlgRiskSet::IDD).Run(std::move(act));
        expect();
        return dlg.DoModal();
    }
    RiskSetTest()
    {
        m_host.CreateEx(0, nullptr, L"host", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0);
    }
    ~RiskSetTest() override { m_host.DestroyWindow(); }
    // A list answer as the page host passes it on: the cache, then (64, record) to the host,
    // which sends it on to the dialog.
    void AnswerList(const std::vector<RiskRuleItem>& rules)
    {
        m_session.viewData.Fill(REQ_RISK_QUERY_LIST, m_session.viewData.m_riskRules, rules);
        pagetest::Deliver(m_host, m_session.viewData.Latest(REQ_RISK_QUERY_LIST), 0);
    }
    void AnswerLoaded(const std::vector<RiskRuleItem>& rules)
    {
        m_session.viewData.Fill(REQ_RISK_QUERY_LOADED_RISKS, m_session.viewData.m_loadedRisks, rules);
        m_session.viewData.Notify(REQ_RISK_QUERY_LOADED_RISKS);
    }
    static CListBox& ListOf(CDialog& dlg, int id) { return *static_cast<CListBox*>(dlg.GetDlgItem(id)); }
    static bool PumpRows(CDialog& dlg, int id, int rows)
    {
        return ui::test::PumpUntil([&] { return ListOf(dlg, id).GetCount() == rows; }, 1000);
    }

    // Stands in for the page host: sends a rule list answer on to the open dialog, with its
    // record, while the answer is delivered, then frees the record.
    struct HostStandIn : CWnd {
        HostStandIn() { AcceptNotifications(*this); }
        BOOL OnCommand(WPARAM code, LPARAM lParam) override
        {
            if (CWnd* riskSet = RegisteredWindow(TheViewData()->m_pDlgRiskSet))
                riskSet->SendMessage(WM_COMMAND, code, lParam);
            DiscardNotification(code, lParam);
            return TRUE;
        }
    };

    RiskSession m_session;
    ui::test::GTestModalScript m_script;
    HostStandIn m_host;
};

TEST_F(RiskSetTest, SubAccountDialogListsRulesAndLoadsTheSelectedOnesInListOrder)
{
    Run(2, 8001, [&](CDialog& dlg) {
        CString caption;
        dlg.GetWindowText(caption);
        EXPECT_EQ(caption, CString(L"风控设置(子账号)"));
        EXPECT_EQ(m_session.viewData.BodiesOf(REQ_RISK_QUERY_LOADED_RISKS),
                  std::vector<std::string>{"token=tk&type=2&accountId=8001"});
        EXPECT_EQ(m_session.viewData.BodiesOf(REQ_RISK_QUERY_LIST),
                  std::vector<std::string>{"token=tk&type=0&pageNum=1&pageSize=1000000"});
        AnswerList(RuleAnswer(5, 3));
        AnswerLoaded(RuleAnswer(1, 3));
        ASSERT_TRUE(PumpRows(dlg, CDlgRiskSet::IDC_AVAILABLE_RULES, 5));
        ASSERT_TRUE(PumpRows(dlg, CDlgRiskSet::IDC_LOADED_RULES, 1));

        Click(dlg, CDlgRiskSet::IDC_LOAD);
        CListBox& available = ListOf(dlg, CDlgRiskSet::IDC_AVAILABLE_RULES);
        for (int row : {4, 1, 2})
            available.SetSel(row);
        Click(dlg, CDlgRiskSet::IDC_LOAD);
        EXPECT_EQ(m_session.viewData.BodiesOf(REQ_RISK_LOAD_RISKS),
                  std::vector<std::string>{"token=tk&ids=2,3,5&type=2&accountId=8001"});
        m_session.viewData.Notify(REQ_RISK_LOAD_RISKS);  // loaded: the loaded rules are asked again
        ui::test::PumpUntil([&] { return m_session.viewData.BodiesOf(REQ_RISK_QUERY_LOADED_RISKS).size() == 2; });
        EXPECT_EQ(ListOf(dlg, CDlgRiskSet::IDC_LOADED_RULES).GetCount(), 0) << "the loaded rules are on the way";
        AnswerLoaded(RuleAnswer(1, 3));
        ASSERT_TRUE(PumpRows(dlg, CDlgRiskSet::IDC_LOADED_RULES, 1));
        m_session.viewData.Notify(REQ_RISK_UNLOAD_RISKS, 2004, "");  // refused: nothing more
        ui::test::Pump();

        Click(dlg, CDlgRiskSet::IDC_UNLOAD);
        ListOf(dlg, CDlgRiskSet::IDC_LOADED_RULES).SetSel(0);
        Click(dlg, CDlgRiskSet::IDC_UNLOAD);
        ui::test::SavePng(dlg, "risk-rule-loading-dialog");
        Click(dlg, IDOK);
    }, [&] {
        m_script.ExpectMessageBox(L"提示", L"请选择要加载的风控策略.").Answer(IDOK);
        m_script.ExpectMessageBox(L"提示", L"请选择要卸载的风控策略.").Answer(IDOK);
    });
    EXPECT_EQ(m_session.viewData.BodiesOf(REQ_RISK_QUERY_LOADED_RISKS).size(), 2u);
    EXPECT_EQ(m_session.viewData.BodiesOf(REQ_RISK_UNLOAD_RISKS),
              std::vector<std::string>{"token=tk&ids=1&type=2&accountId=8001"});
    EXPECT_FALSE(m_session.viewData.m_pDlgRiskSet.IsRegistered());
}

TEST_F(RiskSetTest, RuleMaintenanceOpensTheDialogsAndShowsRefusals)
{
    Run(1, 17, [&](CDialog& dlg) {
        CString caption;
        dlg.GetWindowText(caption);
        EXPECT_EQ(caption, CString(L"风控设置(主账号)"));
        Click(dlg, CDlgRiskSet::IDC_NEW_RULE);  // "所有规则": refused
        Click(dlg, CDlgRiskSet::IDC_MODIFY_RULE);  // nothing listed yet

        auto* tree = static_cast<CTreeCtrl*>(dlg.GetDlgItem(CDlgRiskSet::IDC_CATEGORY_TREE));
        HTREEITEM variety = tree->GetNextSiblingItem(tree->GetRootItem());
        ui::test::ClickTreeItem(*tree, variety);
        EXPECT_EQ(m_session.viewData.BodiesOf(REQ_RISK_QUERY_LIST).back(), "token=tk&type=1&pageNum=1&pageSize=1000000");
        Click(dlg, CDlgRiskSet::IDC_NEW_RULE);  // category 1: the variety rule dialog

        ui::test::ClickTreeItem(*tree, tree->GetNextSiblingItem(variety));
        AnswerList(RuleAnswer(2, 2));
        ASSERT_TRUE(PumpRows(dlg, CDlgRiskSet::IDC_AVAILABLE_RULES, 2));
        ListOf(dlg, CDlgRiskSet::IDC_AVAILABLE_RULES).SetCaretIndex(1);
        Click(dlg, CDlgRiskSet::IDC_MODIFY_RULE);  // rule 2, type 2: the common dialog
        Click(dlg, CDlgRiskSet::IDC_DELETE_RULE);

        const size_t asked = m_session.viewData.BodiesOf(REQ_RISK_QUERY_LIST).size();
        m_session.viewData.Notify(REQ_RISK_DEL_RISK);  // deleted: the category is asked again
        ui::test::PumpUntil([&] { return m_session.viewData.BodiesOf(REQ_RISK_QUERY_LIST).size() == asked + 1; });
        EXPECT_EQ(m_session.viewData.BodiesOf(REQ_RISK_QUERY_LIST).back(), "token=tk&type=2&pageNum=1&pageSize=1000000");
        // A refused add that none of its rule dialogs sent is not the dialog's to tell or act on.
        m_session.viewData.Notify(REQ_RISK_ADD_RISK, 2004, Gbk(L"名称已存在").c_str());
        ui::test::PumpUntil([] { return false; }, 200);
        EXPECT_EQ(m_session.viewData.BodiesOf(REQ_RISK_QUERY_LIST).size(), asked + 1);
        // Its own delete refused is told.
        AnswerList(RuleAnswer(2, 2));
        ASSERT_TRUE(PumpRows(dlg, CDlgRiskSet::IDC_AVAILABLE_RULES, 2));
        ListOf(dlg, CDlgRiskSet::IDC_AVAILABLE_RULES).SetCaretIndex(1);
        Click(dlg, CDlgRiskSet::IDC_DELETE_RULE);
        m_session.viewData.Notify(REQ_RISK_DEL_RISK, 2004, Gbk(L"规则已加载到账号，请先卸载").c_str());
        ui::test::PumpUntil([&] { return m_script.Pending() == 0; });
        Click(dlg, IDOK);
    }, [&] {
        m_script.ExpectMessageBox(L"提示", L"请选择要添加的风控类别").Answer(IDOK);
        m_script.ExpectMessageBox(L"提示", L"请选择要修改的风控策略").Answer(IDOK);
        m_script.ExpectDialog(CDlgRiskMerchTemplete::IDD).Run([](CDialog& d) { Click(d, IDCANCEL); });
        m_script.ExpectDialog(CDlgRiskCommTemplete::IDD).Run([](CDialog& d) { Click(d, IDCANCEL); });
        m_script.ExpectMessageBox(L"提示", L"确定要删除当前风控策略?").Answer(IDYES);
        m_script.ExpectMessageBox(L"提示", L"确定要删除当前风控策略?").Answer(IDYES);
        m_script.ExpectMessageBox(L"提示", L"规则已加载到账号，请先卸载").Answer(IDOK);
    });
    EXPECT_EQ(m_session.viewData.BodiesOf(REQ_RISK_QUERY_RISK_BY_ID), std::vector<std::string>{"token=tk&id=2"});
    EXPECT_EQ(m_session.viewData.BodiesOf(REQ_RISK_DEL_RISK), (std::vector<std::string>{"token=tk&id=2", "token=tk&id=2"}));
    EXPECT_TRUE(m_script.Asked()[1].flags & MB_ICONINFORMATION);
}

}  // namespace
