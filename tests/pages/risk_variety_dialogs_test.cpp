// The variety selection dialog and the variety rule dialog driven as a person would.
#include "pages/risk/DlgRiskMerchTemplete.h"
#include "pages/risk/DlgRiskSelMerch.h"
#include "risk_test_support.h"

namespace {

using ui::test::Click;
using ui::test::ToggleListCheck;

CListCtrl& VarietyList(CDialog& dlg, int id) { return *static_cast<CListCtrl*>(dlg.GetDlgItem(id)); }
CTreeCtrl& ExchangeTree(CDialog& dlg, int id) { return *static_cast<CTreeCtrl*>(dlg.GetDlgItem(id)); }

std::vector<bool> Checks(CListCtrl& list)
{
    std::vector<bool> checks;
    for (int row = 0; row < list.GetItemCount(); ++row)
        checks.push_back(list.GetCheck(row) != FALSE);
    return checks;
}

class RiskSelMerchTest : public ::testing::Test {
protected:
    using S = CDlgRiskSelMerch;
    // Runs the dialog started from `codes`; returns the result and leaves the outputs in dlg.
    INT_PTR Run(CDlgRiskSelMerch& dlg, const char* codes, std::function<void(CDialog&)> act)
    {
        dlg.m_strCodes = codes;
        m_script.ExpectDialog(S::IDD).Run(std::move(act));
        return dlg.DoModal();
    }
    RiskSession m_session;
    ui::test::GTestModalScript m_script;
};

TEST_F(RiskSelMerchTest, StartedWithEveryVarietyConfirmsEveryVariety)
{
    CDlgRiskSelMerch dlg;
    EXPECT_EQ(Run(dlg, "0", [](CDialog& d) {
        EXPECT_EQ(Checks(VarietyList(d, S::IDC_VARIETY_LIST)), (std::vector<bool>{true, true, true}));
        ui::test::SavePng(d, "risk-variety-selection-dialog");
        Click(d, IDOK);
    }), IDOK);
    EXPECT_EQ(dlg.m_strCodes, "0");
    EXPECT_EQ(dlg.m_strNames, Gbk(L"全部品种"));
}

TEST_F(RiskSelMerchTest, TicksOnTwoExchangesGiveCodesAndNames)
{
    CDlgRiskSelMerch dlg;
    EXPECT_EQ(Run(dlg, "zn,xx", [](CDialog& d) {
        CListCtrl& list = VarietyList(d, S::IDC_VARIETY_LIST);
        EXPECT_EQ(Checks(list), (std::vector<bool>{false, false, true}));
        ToggleListCheck(d, S::IDC_VARIETY_LIST, 0);
        CTreeCtrl& tree = ExchangeTree(d, S::IDC_EXCHANGE_TREE);
        ui::test::ClickTreeItem(tree, tree.GetNextSiblingItem(tree.GetRootItem()));
        EXPECT_EQ(Checks(list), (std::vector<bool>{false, false}));
        ToggleListCheck(d, S::IDC_VARIETY_LIST, 1);
        ui::test::ClickTreeItem(tree, tree.GetRootItem());
        EXPECT_EQ(Checks(list), (std::vector<bool>{true, false, true}));  // ticks kept across exchanges
        Click(d, IDOK);
    }), IDOK);
    EXPECT_EQ(dlg.m_strCodes, "cu,zn,a");
    EXPECT_EQ(dlg.m_strNames, Gbk(L"铜 锌 豆一"));
}

TEST_F(RiskSelMerchTest, NothingTickedIsRefusedAndTheDialogStays)
{
    CDlgRiskSelMerch dlg;
    m_script.ExpectDialog(S::IDD).Run([&](CDialog& d) {
        Click(d, CVarietyPicker::IDC_SELECT_ALL_EXCHANGES);
        Click(d, CVarietyPicker::IDC_CLEAR_VARIETIES);
        EXPECT_EQ(Checks(VarietyList(d, S::IDC_VARIETY_LIST)), (std::vector<bool>{false, false, false}));
        Click(d, IDOK);
        EXPECT_TRUE(d.IsWindowVisible());
        Click(d, CVarietyPicker::IDC_SELECT_EXCHANGE);
        Click(d, IDOK);
    });
    m_script.ExpectMessageBox(L"提示", L"请选择至少一个交易品种").Answer(IDOK);
    dlg.m_strCodes = "";
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strCodes, "cu,al,zn");
    EXPECT_EQ(m_script.Asked().size(), 2u);
}

}  // namespace
