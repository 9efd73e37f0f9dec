// The common risk-rule dialog driven as a person would: a rule chosen, its parameters typed,
// the exact request sent; every input check refused under "错误"; a rule loaded for change.
#include "pages/risk/DlgRiskCommTemplete.h"
#include "pages/risk/DlgRiskSelMerch.h"
#include "risk_test_support.h"

namespace {

using ui::test::Click;
using ui::test::SelectListBoxItem;
using ui::test::SetChecked;
using ui::test::TypeText;
using D = CDlgRiskCommTemplete;

// Drives the dialog through a scripted modal loop: a test queues what to do in each window, then
// calls DoModal, which returns once the script has closed the dialog. m_session collects the
// requests sent meanwhile, and the tests read them back by request code. Both members live for one
// test, so nothing carries over to the next.
class RiskCommDialogTest : public ::testing::Test {
protected:
    // Runs the dialog for `category` in new mode; `act` is what the person does in it.
    INT_PTR RunNew(int category, std::function<void(CDialog&)> act)
    {
        CDlgRiskCommTemplete dlg;
        dlg.m_category.id = category;
        // The script must be queued before DoModal, which does not return until the dialog closes.
        // `act` therefore has to end with a click that closes it.
        m_script.ExpectDialog(D::IDD).Run(std::move(act));
        return dlg.DoModal();
    }
    // Holds the bodies of every add request of the test so far, in sending order; a test that runs
    // the dialog twice finds the second at index 1.
    std::vector<std::string> Added() { return m_session.viewData.BodiesOf(REQ_RISK_ADD_RISK); }
    static CString RowText(CDialog& dlg, int row)
    {
        CString text;
        static_cast<CListBox*>(dlg.GetDlgItem(D::IDC_RULE_LIST))->GetText(row, text);
        return text;
    }
    // Reads the control's own WS_VISIBLE bit, which does not depend on whether the dialog around
    // it is showing, as IsWindowVisible would.
    static bool Shown(CDialog& dlg, int id) { return (dlg.GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0; }

    RiskSession m_session;
    ui::test::GTestModalScript m_script;
};

TEST_F(RiskCommDialogTest, ChosenRuleWithParameterAndBanIsSentAsOneAddRequest)
{
    const INT_PTR result = RunNew(2, [](CDialog& dlg) {
        CString caption;
        dlg.GetWindowText(caption);
        EXPECT_EQ(caption, CString(L"交易方向"));
        EXPECT_FALSE(Shown(dlg, D::IDC_MODIFY_WARNING));
        SelectListBoxItem(dlg, D::IDC_RULE_LIST, 4);  // 2005
        EXPECT_TRUE(Shown(dlg, D::IDC_PARAM1));
        EXPECT_FALSE(Shown(dlg, D::IDC_PARAM2));
        TypeText(dlg, D::IDC_NAME, L"早盘");
        TypeText(dlg, D::IDC_PARAM1, L"3");
        // The list row is rewritten while the parameter is typed, and the same text later opens
        // the comments field of the request.
        EXPECT_EQ(RowText(dlg, 4), CString(L"全部品种 跌停价 3 个最小变动价位内买"));
        SetChecked(dlg, D::IDC_FORBID_OPEN, true);
        ui::test::SavePng(dlg, "risk-common-rule-dialog");
        Click(dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(Added().size(), 1u);
    // With no variety and no time chosen the body carries varietys=0 and a window of 00:00:00 to
    // 00:00:00. Parameters the rule does not use go as 0, and the one ticked ban gives action=1
    // and the ending ",禁止开仓".
    EXPECT_EQ(Added()[0], Gbk(L"token=tk&name=早盘&varietys=0&startTime=00:00:00&endTime=00:00:00&type=2&subType=2005"
                              L"&parm1=3&parm2=0&parm3=0&parm4=0&parm5=0&notifySpace=0&closePercent=0&action=1"
                              L"&comments=全部品种 跌停价 3 个最小变动价位内买,禁止开仓"));
}

// Each input check shows its message under "错误" with the error icon and keeps the dialog.
TEST_F(RiskCommDialogTest, InputChecksRefuseUnderErrorAndKeepTheDialogOpen)
{
    // Each case leaves one thing out. Category 5 row 2 has parameters 1 and 2 but lacks 3;
    // category 10 row 16 lacks only the fifth. In category 9 a ticked notice with 0 minutes counts
    // as no notice, so it gets the same message as ticking nothing.
    const struct {
        int category;
        int row;
        std::vector<std::pair<int, const wchar_t*>> typed;
        std::vector<int> checked;
        const wchar_t* message;
    } cases[] = {
        {2, 4, {}, {D::IDC_FORBID_OPEN}, L"请填写\"参数1\"。"},
        {5, 2, {{D::IDC_PARAM1, L"50"}, {D::IDC_PARAM2, L"80"}}, {D::IDC_FORBID_CLOSE}, L"请填写\"参数3\"。"},
        {10, 16, {{D::IDC_PARAM1, L"1"}, {D::IDC_PARAM2, L"2"}, {D::IDC_PARAM3, L"930"}, {D::IDC_PARAM4, L"5"}},
         {}, L"请填写\"参数5\"。"},
        {2, 0, {}, {}, L"禁止开仓 和 禁止平仓 至少要勾选一个"},
        {9, 0, {{D::IDC_PARAM1, L"90"}, {D::IDC_NOTICE_MINUTES, L"0"}}, {D::IDC_NOTICE}, L"\"发送通知\" 和 \"强平\" 至少要填写一种。"},
        {9, 0, {{D::IDC_PARAM1, L"90"}}, {}, L"\"发送通知\" 和 \"强平\" 至少要填写一种。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ui::test::Utf8(c.message));
        CDlgRiskCommTemplete dlg;
        dlg.m_category.id = c.category;
        m_script.ExpectDialog(D::IDD).Run([&](CDialog& d) {
            SelectListBoxItem(d, D::IDC_RULE_LIST, c.row);
            for (const auto& [id, text] : c.typed)
                TypeText(d, id, text);
            for (int id : c.checked)
                SetChecked(d, id, true);
            Click(d, IDOK);
            // The refusal must leave the dialog up after OK. Cancel then ends it, which is why
            // DoModal is expected to return IDCANCEL.
            EXPECT_TRUE(d.IsWindowVisible());
            Click(d, IDCANCEL);
        });
        // The box opens inside the click on OK, while DoModal is still running, so it is queued
        // here, after the dialog that raises it.
        m_script.ExpectMessageBox(L"错误", c.message).Answer(IDOK);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // back() on an empty list is undefined, so the test stops here if no box was asked.
        ASSERT_FALSE(m_script.Asked().empty());
        EXPECT_TRUE(m_script.Asked().back().flags & MB_ICONERROR);
    }
    // The cases share one session, so a single check at the end covers them all: no refused input
    // was sent.
    EXPECT_TRUE(Added().empty());
}

TEST_F(RiskCommDialogTest, RuleWithLiteralZeroMayKeepItAndShowsATypedNumberInItsPlace)
{
    RunNew(2, [](CDialog& dlg) {
        // Parameter 1 is left untouched on purpose. Rule 2005 is refused in that state, whereas
        // 2003 has a 0 in its own text and is sent with parm1=0.
        SelectListBoxItem(dlg, D::IDC_RULE_LIST, 2);  // 2003
        SetChecked(dlg, D::IDC_FORBID_CLOSE, true);
        Click(dlg, IDOK);
    });
    RunNew(2, [](CDialog& dlg) {
        SelectListBoxItem(dlg, D::IDC_RULE_LIST, 2);
        TypeText(dlg, D::IDC_PARAM1, L"15");
        // The typed 15 takes the place of the literal 0 in the row.
        EXPECT_EQ(RowText(dlg, 2), CString(L"全部品种 跌停价 15 个点内买"));
        SetChecked(dlg, D::IDC_FORBID_CLOSE, true);
        Click(dlg, IDOK);
    });
    ASSERT_EQ(Added().size(), 2u);
    // The first run typed nothing, and both the parameter and the description say 0; index 1 is
    // the run with 15.
    EXPECT_EQ(FieldOf(Added()[0], "parm1"), "0");
    EXPECT_EQ(FieldOf(Added()[0], "comments"), Gbk(L"全部品种 跌停价 0 个点内买,禁止平仓"));
    EXPECT_EQ(FieldOf(Added()[1], "parm1"), "15");
    EXPECT_EQ(FieldOf(Added()[1], "action"), "2");
}

TEST_F(RiskCommDialogTest, ChosenVarietiesAndWindowEnterTheRuleTexts)
{
    // Two dialogs are queued before DoModal: this one, then the variety selection that opens from
    // within it. They are queued in the order in which they open.
    m_script.ExpectDialog(D::IDD).Run([&](CDialog& dlg) {
        SelectListBoxItem(dlg, D::IDC_RULE_LIST, 0);  // 3001
        TypeText(dlg, D::IDC_PARAM1, L"20");
        // The selection dialog is modal, so the click returns only after it has closed and the
        // variety text can be read at once.
        Click(dlg, D::IDC_SELECT_VARIETIES);
        CString varieties;
        dlg.GetDlgItemText(D::IDC_VARIETY_TEXT, varieties);
        EXPECT_EQ(varieties, CString(L"铜 铝"));
        // Only the time of day reaches the request: 9:00 goes out as startTime=09:00:00, with no
        // trace of the date.
        ui::test::SetPickerTime(dlg, D::IDC_START_TIME, CTime(2020, 2, 12, 9, 0, 0));
        ui::test::SetPickerTime(dlg, D::IDC_END_TIME, CTime(2020, 2, 12, 11, 30, 0));
        // The row shows the window as hours and minutes and names just the first variety followed
        // by "等品种", although two were chosen; the request lists both codes.
        EXPECT_EQ(RowText(dlg, 0), CString(L"[09:00-11:30]铜等品种 每次下单的数量超过 20 手"));
        SetChecked(dlg, D::IDC_FORBID_OPEN, true);
        SetChecked(dlg, D::IDC_FORBID_CLOSE, true);
        Click(dlg, IDOK);
    });
    m_script.ExpectDialog(CDlgRiskSelMerch::IDD).Run([](CDialog& select) {
        // Rows 0 and 1 are copper and aluminium, which come back as "铜 铝" in the text and as
        // "cu,al" in the request.
        ui::test::ToggleListCheck(select, CDlgRiskSelMerch::IDC_VARIETY_LIST, 0);
        ui::test::ToggleListCheck(select, CDlgRiskSelMerch::IDC_VARIETY_LIST, 1);
        Click(select, IDOK);
    });
    CDlgRiskCommTemplete dlg;
    dlg.m_category.id = 3;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(Added().size(), 1u);
    const std::string body = Added()[0];
    EXPECT_EQ(FieldOf(body, "varietys"), "cu,al");
    EXPECT_EQ(FieldOf(body, "startTime"), "09:00:00");
    EXPECT_EQ(FieldOf(body, "endTime"), "11:30:00");
    // Both bans together make action 3, where opening alone gives 1 and closing alone gives 2.
    EXPECT_EQ(FieldOf(body, "action"), "3");
    EXPECT_EQ(FieldOf(body, "comments"), Gbk(L"[09:00-11:30]铜等品种 每次下单的数量超过 20 手,禁止开仓,禁止平仓"));
}

TEST_F(RiskCommDialogTest, TimedRulesSendNoWindowAndTheTimedAction)
{
    RunNew(10, [](CDialog& dlg) {
        // Category 10 hides the time pickers and the ban boxes, so OK must go through with no ban
        // ticked, unlike in category 2.
        EXPECT_FALSE(Shown(dlg, D::IDC_START_TIME));
        EXPECT_FALSE(Shown(dlg, D::IDC_FORBID_OPEN));
        SelectListBoxItem(dlg, D::IDC_RULE_LIST, 1);  // 10002: parameters 1-2, no notice row
        EXPECT_FALSE(Shown(dlg, D::IDC_NOTICE));
        // Parameter 1 is a time in HHMM form, here 14:55, as the hint checked below explains.
        TypeText(dlg, D::IDC_PARAM1, L"1455");
        TypeText(dlg, D::IDC_PARAM2, L"80");
        CString hint;
        dlg.GetDlgItemText(D::IDC_HINT, hint);
        EXPECT_EQ(hint, CString(L"时间到达的格式为HHMM, 例如1405代表14点05分, 105代表1点05分, 5代表0点05分。风险度=保证金/权益*100%"));
        Click(dlg, IDOK);
    });
    ASSERT_EQ(Added().size(), 1u);
    // The hidden pickers still put both fields in the body, as 00:00:00.
    EXPECT_EQ(FieldOf(Added()[0], "startTime"), "00:00:00");
    EXPECT_EQ(FieldOf(Added()[0], "endTime"), "00:00:00");
    // Nothing was ticked, so the 7 comes from the kind of rule and not from the person's choices.
    EXPECT_EQ(FieldOf(Added()[0], "action"), "7");
    EXPECT_EQ(FieldOf(Added()[0], "parm2"), "80");
}

TEST_F(RiskCommDialogTest, NoticeAndForcedCloseMakeTheActionAndTheDescription)
{
    RunNew(9, [](CDialog& dlg) {
        SelectListBoxItem(dlg, D::IDC_RULE_LIST, 0);  // 9001
        TypeText(dlg, D::IDC_PARAM1, L"90");
        SetChecked(dlg, D::IDC_NOTICE, true);
        TypeText(dlg, D::IDC_NOTICE_MINUTES, L"5");
        SetChecked(dlg, D::IDC_FORCE_CLOSE, true);
        TypeText(dlg, D::IDC_CLOSE_PERCENT, L"30");
        Click(dlg, IDOK);
    });
    ASSERT_EQ(Added().size(), 1u);
    EXPECT_EQ(FieldOf(Added()[0], "notifySpace"), "5");
    EXPECT_EQ(FieldOf(Added()[0], "closePercent"), "30");
    // Notice and forced close together give 6; the stored rule used further down has only a notice
    // and carries 4.
    EXPECT_EQ(FieldOf(Added()[0], "action"), "6");
    // The description joins three parts with commas: the rule with its 90%, the notice with its 5
    // minutes and the forced close with its 30%.
    EXPECT_EQ(FieldOf(Added()[0], "comments"), Sent(L"风险度大于 90%,每5分钟发送风险通知,强平所有持仓数量的30%"));
}

// Opens the dialog on an existing rule, where the content arrives only after a query for its id.
// RunOnRule42 stops while that query is unanswered; RunModify builds on it, supplies the answer
// and then hands over to the test. Saving is judged by the modify requests in the session, not by
// the add requests.
class RiskCommModifyTest : public RiskCommDialogTest {
protected:
    // Opens rule 42 of category 9 for change; the server answers with `stored`, and the dialog
    // says `told` under "提示" when it is given.
    INT_PTR RunModify(const RiskRuleDetail& stored, std::function<void(CDialog&)> act, const wchar_t* told = nullptr)
    {
        return RunOnRule42([&](CDialog& d) {
            // The dialog asks for the detail by itself when it opens, so the request is already
            // there when the script starts.
            EXPECT_EQ(m_session.viewData.BodiesOf(REQ_RISK_QUERY_RISK_BY_ID), std::vector<std::string>{"token=tk&id=42"});
            // Must be queued before the answer is given, because the answer is what raises the
            // box.
            if (told)
                m_script.ExpectMessageBox(L"提示", told).Answer(IDOK);
            m_session.AnswerRuleQuery(stored);
            // The answer is handled through the message loop, so wait for the list to fill. The
            // result is ignored on purpose: an answer the dialog rejects may leave the list empty,
            // and `act` must still run.
            ui::test::PumpUntil([&] { return static_cast<CListBox*>(d.GetDlgItem(D::IDC_RULE_LIST))->GetCount() > 0; }, 300);
            act(d);
        });
    }
    // Opens rule 42 of category 9 for change; `act` runs while its detail is on the way.
    INT_PTR RunOnRule42(std::function<void(CDialog&)> act)
    {
        CDlgRiskCommTemplete dlg;
        // Change mode needs the id and type of the rule up front; the remaining fields come from
        // the server's answer.
        dlg.m_bNew = false;
        dlg.m_category.id = 9;
        dlg.m_rule.id = 42;
        dlg.m_rule.type = 9;
        m_script.ExpectDialog(D::IDD).Run(std::move(act));
        return dlg.DoModal();
    }
    static RiskRuleDetail StoredRule()
    {
        RiskRuleDetail rule;
        rule.id = 42;
        rule.type = 9;
        // Notice only: action 4 with 10 minutes and no forced close. The variety order "m,a" and
        // the evening window are there to be found unchanged in the request.
        rule.subType = 9012;
        rule.name = Gbk(L"涨跌停");
        rule.varietys = "m,a";
        rule.startTime = "21:00:00";
        rule.endTime = "23:00:00";
        rule.parm1 = 3;
        rule.notifySpace = 10;
        rule.action = 4;
        return rule;
    }
};

TEST_F(RiskCommModifyTest, LoadedRuleFillsTheDialogAndIsSentBackUnderItsId)
{
    // The script changes nothing before OK, so each field of the request comes from the loaded
    // rule.
    EXPECT_EQ(RunModify(StoredRule(), [](CDialog& dlg) {
        CString name, varieties, minutes;
        dlg.GetDlgItemText(D::IDC_NAME, name);
        dlg.GetDlgItemText(D::IDC_VARIETY_TEXT, varieties);
        dlg.GetDlgItemText(D::IDC_NOTICE_MINUTES, minutes);
        EXPECT_EQ(name, CString(L"涨跌停"));
        EXPECT_EQ(varieties, CString(L"豆粕 豆一"));
        EXPECT_EQ(minutes, CString(L"10"));
        EXPECT_TRUE(dlg.IsDlgButtonChecked(D::IDC_NOTICE));
        EXPECT_TRUE(Shown(dlg, D::IDC_MODIFY_WARNING));
        // A stored rule keeps its kind: the list shows which one it is but cannot be used to pick
        // another.
        EXPECT_FALSE(dlg.GetDlgItem(D::IDC_RULE_LIST)->IsWindowEnabled());
        auto* list = static_cast<CListBox*>(dlg.GetDlgItem(D::IDC_RULE_LIST));
        ASSERT_GE(list->GetCurSel(), 0);
        // Item data holds the rule's subType, so the selection is checked by 9012 and not by a row
        // number that depends on the list's order.
        EXPECT_EQ(int(list->GetItemData(list->GetCurSel())), 9012);
        ui::test::SavePng(dlg, "risk-common-rule-dialog-modify");
        Click(dlg, IDOK);
    }), IDOK);
    const auto modified = m_session.viewData.BodiesOf(REQ_RISK_MODIFY_RISK);
    ASSERT_EQ(modified.size(), 1u);
    // The body carries id=42, which an add request lacks. The stored rule has no description, so
    // the comments are built anew from its fields: 3 becomes the number of price steps and 10 the
    // notice minutes.
    EXPECT_EQ(modified[0], Gbk(L"token=tk&id=42&name=涨跌停&varietys=m,a&startTime=21:00:00&endTime=23:00:00&type=9"
                               L"&subType=9012&parm1=3&parm2=0&parm3=0&parm4=0&parm5=0&notifySpace=10&closePercent=0"
                               L"&action=4&comments=[21:00-23:00]豆粕等品种 多头或空头持仓最新价达到跌停或涨停价 3 个最小变动价位内,每10分钟发送风险通知"));
}

// The pickers cannot show a stored "24:00:00": saving the rule unchanged keeps that time,
// never "00:00:00", which would make the rule hold all day.
TEST_F(RiskCommModifyTest, AStoredTimeThePickerCannotShowIsSentBackAsStored)
{
    RiskRuleDetail stored = StoredRule();
    stored.endTime = "24:00:00";
    // OK is clicked with the pickers untouched, so any change in the times would come from the
    // dialog itself.
    EXPECT_EQ(RunModify(stored, [](CDialog& dlg) { Click(dlg, IDOK); }), IDOK);
    const auto modified = m_session.viewData.BodiesOf(REQ_RISK_MODIFY_RISK);
    ASSERT_EQ(modified.size(), 1u);
    EXPECT_EQ(FieldOf(modified[0], "startTime"), "21:00:00");
    EXPECT_EQ(FieldOf(modified[0], "endTime"), "24:00:00");
    // rfind with position 0 can match only at the start, so a result of 0 means the description
    // begins with this window.
    EXPECT_EQ(FieldOf(modified[0], "comments").rfind(Gbk(L"[21:00-24:00]"), 0), 0u) << FieldOf(modified[0], "comments");
}

// The dialog's own answer, yet about another rule (a server that answered amiss), is told and
// leaves the dialog empty, and "确定" then has nothing to save: sending would overwrite rule 42
// with an empty rule.
TEST_F(RiskCommModifyTest, AnswerForAnotherRuleIsToldLeavesTheDialogEmptyAndSavesNothing)
{
    RiskRuleDetail other = StoredRule();
    // Only the id differs from a valid answer, so it alone must be the reason for the refusal.
    other.id = 43;
    RunModify(
        other,
        [&](CDialog& dlg) {
            // The box is answered from the message loop; until no expectation is pending, the
            // state checked below may not have been reached.
            EXPECT_TRUE(ui::test::PumpUntil([&] { return m_script.Pending() == 0; }));
            EXPECT_EQ(static_cast<CListBox*>(dlg.GetDlgItem(D::IDC_RULE_LIST))->GetCurSel(), LB_ERR);
            EXPECT_FALSE(dlg.ShowsBusyCursor()) << "the wait ended";
            Click(dlg, IDOK);
            // OK neither sends nor closes here; the dialog has to be left by Cancel.
            EXPECT_TRUE(dlg.IsWindowVisible());
            Click(dlg, IDCANCEL);
        },
        L"服务器答复的不是所选的风控策略，请稍后再试。");
    EXPECT_TRUE(m_session.viewData.BodiesOf(REQ_RISK_MODIFY_RISK).empty());
    // Once closed, the dialog must no longer be registered with the session, or a later answer
    // could be sent to a window that is gone.
    EXPECT_FALSE(m_session.viewData.m_pDlgRiskTemplete.IsRegistered());
}

// While the rule's detail is on the way the cursor over the dialog is busy; a failed detail is
// told, the wait ends, and "确定" has nothing to save.
TEST_F(RiskCommModifyTest, AFailedDetailIsToldAndEndsTheWait)
{
    // RunOnRule42 is used directly because RunModify would answer with a rule, while here the wait
    // itself and its failure are tested.
    RunOnRule42([&](CDialog& d) {
        EXPECT_TRUE(d.ShowsBusyCursor()) << "the detail is on the way";
        m_script.ExpectMessageBox(L"提示", L"规则不存在").Answer(IDOK);
        // The non-zero result code marks the failure, and the text passed with it is what the box
        // must show.
        m_session.viewData.Notify(REQ_RISK_QUERY_RISK_BY_ID, 5, Gbk(L"规则不存在").c_str());
        EXPECT_TRUE(ui::test::PumpUntil([&] { return m_script.Pending() == 0; }));
        EXPECT_FALSE(d.ShowsBusyCursor());
        // No rule was loaded, so OK must leave the dialog open and send nothing, as after an
        // answer about another rule.
        Click(d, IDOK);
        EXPECT_TRUE(d.IsWindowVisible());
        Click(d, IDCANCEL);
    });
    EXPECT_TRUE(m_session.viewData.BodiesOf(REQ_RISK_MODIFY_RISK).empty());
}

}  // namespace
