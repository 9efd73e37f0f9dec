// The variety selection dialog and the variety rule dialog driven as a person would.
#include "pages/risk/DlgRiskMerchTemplete.h"
#include "pages/risk/DlgRiskSelMerch.h"
#include "risk_test_support.h"

namespace {

using ui::test::Click;
using ui::test::ToggleListCheck;

// The cast is unchecked, so id must name a list control that already exists in dlg; the same holds
// for the tree helper below.
CListCtrl& VarietyList(CDialog& dlg, int id) { return *static_cast<CListCtrl*>(dlg.GetDlgItem(id)); }
CTreeCtrl& ExchangeTree(CDialog& dlg, int id) { return *static_cast<CTreeCtrl*>(dlg.GetDlgItem(id)); }

// Gives one entry per row in row order, so comparing with a literal vector pins the number of rows
// as well as the ticks.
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
        // The codes and the script both have to be in place before DoModal, which returns only
        // once a scripted click has closed the dialog.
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
        // The three rows are one exchange's varieties; the list holds those of the exchange picked
        // in the tree.
        EXPECT_EQ(Checks(VarietyList(d, S::IDC_VARIETY_LIST)), (std::vector<bool>{true, true, true}));
        ui::test::SavePng(d, "risk-variety-selection-dialog");
        Click(d, IDOK);
    }), IDOK);
    // A full selection goes back to the short form "0", and the names collapse to one phrase
    // instead of a list.
    EXPECT_EQ(dlg.m_strCodes, "0");
    EXPECT_EQ(dlg.m_strNames, Gbk(L"全部品种"));
}

TEST_F(RiskSelMerchTest, TicksOnTwoExchangesGiveCodesAndNames)
{
    CDlgRiskSelMerch dlg;
    EXPECT_EQ(Run(dlg, "zn,xx", [](CDialog& d) {
        CListCtrl& list = VarietyList(d, S::IDC_VARIETY_LIST);
        // The rows are cu, al, zn, so "zn" ticks row 2; "xx" matches no row.
        EXPECT_EQ(Checks(list), (std::vector<bool>{false, false, true}));
        ToggleListCheck(d, S::IDC_VARIETY_LIST, 0);
        CTreeCtrl& tree = ExchangeTree(d, S::IDC_EXCHANGE_TREE);
        // Exchanges are top-level tree items, so the second one is the root's next sibling.
        // Clicking it refills the list with its two rows.
        ui::test::ClickTreeItem(tree, tree.GetNextSiblingItem(tree.GetRootItem()));
        EXPECT_EQ(Checks(list), (std::vector<bool>{false, false}));
        ToggleListCheck(d, S::IDC_VARIETY_LIST, 1);
        ui::test::ClickTreeItem(tree, tree.GetRootItem());
        EXPECT_EQ(Checks(list), (std::vector<bool>{true, false, true}));  // ticks kept across exchanges
        Click(d, IDOK);
    }), IDOK);
    // The starting codes keep their place, the unknown "xx" among them; new ticks follow.
    EXPECT_EQ(dlg.m_strCodes, "zn,xx,cu,a");
    // The names come in list order, 铜 before 锌, although the codes have zn before cu; "xx" has no
    // name and is left out.
    EXPECT_EQ(dlg.m_strNames, Gbk(L"铜 锌 豆一"));
}

TEST_F(RiskSelMerchTest, NothingTickedIsRefusedAndTheDialogStays)
{
    CDlgRiskSelMerch dlg;
    m_script.ExpectDialog(S::IDD).Run([&](CDialog& d) {
        // Selecting everything first gives the clear real work: the refusal below appears only if
        // the clear also empties the exchange that is not shown.
        Click(d, CVarietyPicker::IDC_SELECT_ALL_EXCHANGES);
        Click(d, CVarietyPicker::IDC_CLEAR_VARIETIES);
        EXPECT_EQ(Checks(VarietyList(d, S::IDC_VARIETY_LIST)), (std::vector<bool>{false, false, false}));
        Click(d, IDOK);
        EXPECT_TRUE(d.IsWindowVisible());
        // Ticks the shown exchange alone, which is why the result is "cu,al,zn" and not "0".
        Click(d, CVarietyPicker::IDC_SELECT_EXCHANGE);
        Click(d, IDOK);
    });
    m_script.ExpectMessageBox(L"提示", L"请选择至少一个交易品种").Answer(IDOK);
    dlg.m_strCodes = "";
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strCodes, "cu,al,zn");
    // The dialog and one message box make two, so the second OK raised no further question.
    EXPECT_EQ(m_script.Asked().size(), 2u);
}

class RiskMerchDialogTest : public ::testing::Test {
protected:
    using M = CDlgRiskMerchTemplete;
    std::vector<std::string> Bodies(E_RequestCode code) { return m_session.viewData.BodiesOf(code); }
    RiskSession m_session;
    ui::test::GTestModalScript m_script;
};

TEST_F(RiskMerchDialogTest, EveryVarietyTickedIsSentAsZeroWithEveryNameInTheDescription)
{
    CDlgRiskMerchTemplete dlg;
    m_script.ExpectDialog(M::IDD).Run([](CDialog& d) {
        // The style bit tells whether the control itself is hidden; IsWindowVisible would also
        // depend on its parent.
        EXPECT_FALSE(d.GetDlgItem(M::IDC_MODIFY_WARNING)->GetStyle() & WS_VISIBLE);
        Click(d, CVarietyPicker::IDC_SELECT_ALL_EXCHANGES);
        ui::test::TypeText(d, M::IDC_NAME, L"全禁");
        ui::test::SetChecked(d, M::IDC_FORBID_OPEN, true);
        ui::test::SavePng(d, "risk-variety-rule-dialog");
        Click(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Comparing the whole body pins the field order and the values of untouched controls too. The
    // untouched pickers give 00:00:00, and the description drops the seconds.
    EXPECT_EQ(Bodies(REQ_RISK_ADD_RISK),
              std::vector<std::string>{Gbk(L"token=tk&name=全禁&varietys=0&startTime=00:00:00&endTime=00:00:00&type=1"
                                           L"&subType=1000&parm1=0&parm2=0&parm3=0&parm4=0&parm5=0&notifySpace=0"
                                           L"&closePercent=0&action=1&comments=[00:00-00:00]铜;铝;锌;豆粕;豆一,禁止开仓")});
}

TEST_F(RiskMerchDialogTest, MissingVarietiesAreNamedBeforeAMissingBan)
{
    CDlgRiskMerchTemplete dlg;
    m_script.ExpectDialog(M::IDD).Run([](CDialog& d) {
        // Varieties and ban are both missing here, yet just the variety message appears; the ban's
        // turn comes with the next OK, after row 2 (zn) is ticked.
        Click(d, IDOK);
        ToggleListCheck(d, M::IDC_VARIETY_LIST, 2);
        Click(d, IDOK);
        EXPECT_TRUE(d.IsWindowVisible());
        ui::test::SetChecked(d, M::IDC_FORBID_CLOSE, true);
        // The date is a filler: the request carries just the time of day.
        ui::test::SetPickerTime(d, M::IDC_START_TIME, CTime(2020, 2, 12, 21, 0, 0));
        ui::test::SetPickerTime(d, M::IDC_END_TIME, CTime(2020, 2, 12, 23, 30, 0));
        Click(d, IDOK);
    });
    m_script.ExpectMessageBox(L"提示", L"请选择至少一个交易品种").Answer(IDOK);
    m_script.ExpectMessageBox(L"提示", L"禁止开仓 和 禁止平仓 至少要勾选一个").Answer(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Index 0 is the dialog itself, so index 1 is the first message box, which has no icon.
    EXPECT_EQ(m_script.Asked()[1].flags & MB_ICONMASK, 0u);
    ASSERT_EQ(Bodies(REQ_RISK_ADD_RISK).size(), 1u);
    const std::string body = Bodies(REQ_RISK_ADD_RISK)[0];
    EXPECT_EQ(FieldOf(body, "varietys"), "zn");
    EXPECT_EQ(FieldOf(body, "startTime"), "21:00:00");
    EXPECT_EQ(FieldOf(body, "endTime"), "23:30:00");
    // The bans add up: opening is 1, closing is 2, and the stored rule below has 3 for both.
    EXPECT_EQ(FieldOf(body, "action"), "2");
    EXPECT_EQ(FieldOf(body, "comments"), Gbk(L"[21:00-23:30]锌,禁止平仓"));
}

// Rule 7 (on "铝" and "豆粕", both bans) as the server answers it, with its daily window.
RiskRuleDetail StoredVarietyRule(const char* startTime, const char* endTime)
{
    RiskRuleDetail stored;
    stored.id = 7;
    stored.type = 1;
    stored.subType = 1000;
    stored.name = Gbk(L"夜盘");
    // One code from each exchange: "al" is row 1 of the list shown first, "m" belongs to the
    // exchange not shown.
    stored.varietys = "al,m";
    stored.startTime = startTime;
    stored.endTime = endTime;
    stored.action = 3;
    return stored;
}

// Opens rule 7 for change, lets the server answer `stored`, runs `act` once the rule shows.
INT_PTR RunVarietyModify(RiskSession& session, ui::test::GTestModalScript& script, const RiskRuleDetail& stored,
                         const std::function<void(CDialog&)>& act)
{
    CDlgRiskMerchTemplete dlg;
    // These fields switch the dialog from adding to changing; the id is what it asks the server
    // for, so they must be set before DoModal.
    dlg.m_bNew = false;
    dlg.m_rule.id = 7;
    dlg.m_rule.type = 1;
    script.ExpectDialog(CDlgRiskMerchTemplete::IDD).Run([&](CDialog& d) {
        EXPECT_EQ(session.viewData.BodiesOf(REQ_RISK_QUERY_RISK_BY_ID).back(), "token=tk&id=7");
        session.AnswerRuleQuery(stored);
        CListCtrl& list = VarietyList(d, CDlgRiskMerchTemplete::IDC_VARIETY_LIST);
        // The answer is handled while messages are pumped; without this wait act could run before
        // the rule shows.
        ASSERT_TRUE(ui::test::PumpUntil([&] { return list.GetItemCount() == 3; }));
        act(d);
    });
    return dlg.DoModal();
}

TEST_F(RiskMerchDialogTest, LoadedRuleShowsItsTicksAndIsSentBackUnderItsId)
{
    EXPECT_EQ(RunVarietyModify(m_session, m_script, StoredVarietyRule("09:00:00", "10:30:00"), [](CDialog& d) {
        // Just "al" can be seen here; that "m" was loaded too is proved by the body sent back.
        EXPECT_EQ(Checks(VarietyList(d, M::IDC_VARIETY_LIST)), (std::vector<bool>{false, true, false}));
        EXPECT_TRUE(d.IsDlgButtonChecked(M::IDC_FORBID_OPEN));
        EXPECT_TRUE(d.IsDlgButtonChecked(M::IDC_FORBID_CLOSE));
        EXPECT_TRUE(d.GetDlgItem(M::IDC_MODIFY_WARNING)->GetStyle() & WS_VISIBLE);
        Click(d, IDOK);
    }), IDOK);
    EXPECT_EQ(Bodies(REQ_RISK_MODIFY_RISK),
              std::vector<std::string>{Gbk(L"token=tk&id=7&name=夜盘&varietys=al,m&startTime=09:00:00&endTime=10:30:00"
                                           L"&type=1&subType=1000&parm1=0&parm2=0&parm3=0&parm4=0&parm5=0"
                                           L"&notifySpace=0&closePercent=0&action=3&comments=[09:00-10:30]铝;豆粕,禁止开仓,禁止平仓")});
}

// A stored "24:00:00" shows as midnight but is sent back as stored while the person leaves
// its picker alone; the time the person picks goes instead.
TEST_F(RiskMerchDialogTest, AStoredTimeThePickerCannotShowIsKeptUntilChanged)
{
    RunVarietyModify(m_session, m_script, StoredVarietyRule("21:00:00", "24:00:00"), [](CDialog& d) { Click(d, IDOK); });
    RunVarietyModify(m_session, m_script, StoredVarietyRule("21:00:00", "24:00:00"), [](CDialog& d) {
        // Setting the picker counts as a change, so 23:30:00 replaces the stored 24:00:00.
        ui::test::SetPickerTime(d, M::IDC_END_TIME, CTime(2020, 2, 12, 23, 30, 0));
        Click(d, IDOK);
    });
    const std::vector<std::string> modified = Bodies(REQ_RISK_MODIFY_RISK);
    ASSERT_EQ(modified.size(), 2u);
    EXPECT_EQ(FieldOf(modified[0], "endTime"), "24:00:00");
    // The description uses the kept time as well, so it reads 24:00 and not the midnight on the
    // picker.
    EXPECT_EQ(FieldOf(modified[0], "comments"), Gbk(L"[21:00-24:00]铝;豆粕,禁止开仓,禁止平仓"));
    EXPECT_EQ(FieldOf(modified[1], "endTime"), "23:30:00");
    EXPECT_EQ(FieldOf(modified[1], "comments"), Gbk(L"[21:00-23:30]铝;豆粕,禁止开仓,禁止平仓"));
}

}  // namespace
