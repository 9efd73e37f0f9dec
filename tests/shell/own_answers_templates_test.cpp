// Rows of the template, rate and rule-loading windows: the rate page and 修改汇率, the fee
// page's rows, and 加载风控策略 on a sub-account.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "list_texts.h"
#include "own_answers.h"
#include "pages/risk/DlgRiskSet.h"
#include "pages/subaccount/Dlg_AccountSettings_Sub.h"
#include "pages/template/DlgModifyRate.h"
#include "pages/template/DlgRateMain.h"
#include "shell/LeftView.h"
#include "shell/TopView.h"
#include "w32crt.h"

namespace {

constexpr UINT kModifyFeeRow = 32786;  // 修改 in the fee page's menu
constexpr int kFeeRowEditor = 310;

// In a template section: chooses `first`, whose answer is held back, then `second` before it
// comes; the page waits for the second.
E_RequestCode SwitchTemplates(OwnAnswers& t, int section, const wchar_t* first, const wchar_t* second,
                              E_RequestCode code)
{
    t.ChooseSection(section);
    t.ClickNode(t.Tree(section), first);
    t.ClickNode(t.Tree(section), second);
    return code;
}

// The rate page shows the second template's rates only, and 修改汇率 opens on them and sends
// them under that template's id.
void ModifyTheSecondTemplatesRates(OwnAnswers& t, ShellModalScript& script)
{
    const int hongKong = int(t.Tree(3).GetItemData(t.Tree(3).GetSelectedItem()));
    CDlgCurPageNumber* page = t.Host().FindPage(PageKind::Rate);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(ui::test::PumpUntil([&] { return page->ShowsRowsOf(hongKong); }, kWatchdog));
    ui::test::SelectListRow(*page, 0, 0);
    ExpectModifyRateOnHongKong(script, "own-answers-modify-rate");
    const size_t before = t.Asked("/rate/modify_rate");
    page->SendMessage(WM_COMMAND, CDlg_Rate_Main::ID_MODIFY_RATE, 0);
    t.AwaitAsked("/rate/modify_rate", before);
    EXPECT_EQ(t.LastField("/rate/modify_rate", "id"), std::to_string(hongKong));
    EXPECT_DOUBLE_EQ(std::atof(t.LastField("/rate/modify_rate", "usdRate").c_str()), 7.8);
}

// The fee page shows the second template's rows only, and 修改 of a row sends it under that
// template.
void ModifyARowOfTheSecondTemplate(OwnAnswers& t, ShellModalScript& script)
{
    const int vip = int(t.Tree(1).GetItemData(t.Tree(1).GetSelectedItem()));
    CDlgCurPageNumber* page = t.Host().FindPage(PageKind::CommissionRate);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(ui::test::PumpUntil([&] { return page->ShowsRowsOf(vip); }, kWatchdog));
    ASSERT_GT(page->GetPageList()->GetItemCount(), 0);
    ui::test::SelectListRow(*page, 0, 0);
    script.ExpectDialog(kFeeRowEditor).Run([](CDialog& dlg) { ui::test::Click(dlg, IDOK); });
    const size_t before = t.Asked("/fee/modify_fee");
    page->SendMessage(WM_COMMAND, kModifyFeeRow, 0);
    t.AwaitAsked("/fee/modify_fee", before);
    EXPECT_EQ(t.LastField("/fee/modify_fee", "tmpId"), std::to_string(vip));
}

// The sub-account page of 上海浦东营业部 with the row of `account` selected.
CDlgCurPageNumber& SubAccountRow(OwnAnswers& t, const wchar_t* account)
{
    t.ClickNode(t.Tree(0), L"上海浦东营业部");
    CDlgCurPageNumber* page = t.Host().FindPage(PageKind::AccountSub);
    EXPECT_NE(page, nullptr);
    CListCtrl& list = *page->GetPageList();
    int row = -1;
    EXPECT_TRUE(ui::test::PumpUntil([&] { return (row = RowOf(list, account)) >= 0; }, kWatchdog))
        << "no row of the account";
    ui::test::SelectListRow(*page, 0, std::max(row, 0));
    return *page;
}

CListBox& LoadedRules(CDialog& dlg)
{
    return *static_cast<CListBox*>(dlg.GetDlgItem(CDlgRiskSet::IDC_LOADED_RULES));
}

// 加载风控策略 for 80050001 (rules loaded), closed at once.
E_RequestCode OpenRuleLoadingAndClose(OwnAnswers& t, ShellModalScript& script)
{
    CDlgCurPageNumber& page = SubAccountRow(t, L"80050001");
    script.ExpectDialog(CDlgRiskSet::IDD).Run([](CDialog& dlg) { dlg.EndDialog(IDCANCEL); });
    page.SendMessage(WM_COMMAND, CDlg_AccountSettings_Sub::ID_LOAD_RISK, 0);
    return kGoOnAtOnce;  // its answer must come while the next dialog is open
}

// 加载风控策略 for 80050004 (no rules loaded): 已选风控规则 never lists 80050001's rules, and
// 卸载 has nothing to send.
void RuleLoadingOfAnotherAccount(OwnAnswers& t, ShellModalScript& script)
{
    CDlgCurPageNumber& page = SubAccountRow(t, L"80050004");
    const size_t loadedAsked = t.Asked("/risk/query_loaded_risks");
    script.ExpectDialog(CDlgRiskSet::IDD).Run([&](CDialog& dlg) {
        EXPECT_EQ(LoadedRules(dlg).GetCount(), 0);
        t.AwaitAsked("/risk/query_loaded_risks", loadedAsked);
        // 80050001's answer is in, this dialog's own still held back.
        EXPECT_TRUE(ui::test::PumpUntil(
            [&] { return t.ViewData().Requests().Awaited(REQ_RISK_QUERY_LOADED_RISKS) <= 1; }, kWatchdog));
        ui::test::PumpUntil([] { return false; }, 200);
        EXPECT_EQ(LoadedRules(dlg).GetCount(), 0) << "80050001's rules shown";
        t.AwaitAllAnswers(REQ_RISK_QUERY_LOADED_RISKS);
        EXPECT_EQ(LoadedRules(dlg).GetCount(), 0);
        ui::test::SavePng(dlg, "own-answers-rule-loading");
        for (int row = 0; row < LoadedRules(dlg).GetCount(); ++row)
            LoadedRules(dlg).SetSel(row);
        script.ExpectMessageBox(L"提示", L"请选择要卸载的风控策略.").Answer(IDOK);
        ui::test::Click(dlg, CDlgRiskSet::IDC_UNLOAD);
        dlg.EndDialog(IDCANCEL);
    });
    page.SendMessage(WM_COMMAND, CDlg_AccountSettings_Sub::ID_LOAD_RISK, 0);
    EXPECT_EQ(t.Asked("/risk/unload_risks"), 0u);
}

const OwnAnswerRow kRows[] = {
    {"rate page and 修改汇率 after switching templates", "/rate/query_rate_by_id", 1,
     [](OwnAnswers& t, ShellModalScript&) {
         return SwitchTemplates(t, 3, L"美元基币汇率", L"港币基币汇率", REQ_RATE_QUERY_RATE_BY_ID);
     },
     ModifyTheSecondTemplatesRates},
    {"fee rows after switching templates", "/fee/query_fees", 1,
     [](OwnAnswers& t, ShellModalScript&) {
         return SwitchTemplates(t, 1, L"标准手续费模板", L"VIP客户手续费", REQ_FEE_QUERY_FEES);
     },
     ModifyARowOfTheSecondTemplate},
    {"加载风控策略 of another sub-account", "/risk/query_loaded_risks", 2, OpenRuleLoadingAndClose,
     RuleLoadingOfAnotherAccount},
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Templates, OwnAnswers, ::testing::ValuesIn(kRows));
