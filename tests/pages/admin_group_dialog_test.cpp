// The group dialog: the quota fields by the level of the page host's group, the range end
// that follows the count and the start, the requests it sends itself, and the modify mode
// filled from the cached group.
#include <functional>

#include "admin_page_support.h"
#include "pages/admin/DlgAddGroup.h"

namespace {

using admintest::Console;
using admintest::HostStandIn;
using Dlg = CDlgAddGroup;

// The members depend on their order: the console sets up the test application before the host
// creates its windows. On the way out the host puts the previous links back while the application
// still stands.
class GroupDialogTest : public ::testing::Test {
protected:
    // DoModal blocks until the dialog closes, so everything expected is queued first and `act`
    // runs while the dialog is open. `act` therefore has to end with a click that closes it, and
    // the result tells which button did.
    INT_PTR Run(Dlg& dlg, const std::function<void(CDialog&)>& act, const wchar_t* message = nullptr)
    {
        script.ExpectDialog(Dlg::IDD).Run(act);
        // This box comes up during `act`, from a click in the dialog, so its answer must be
        // waiting before DoModal starts.
        if (message)
            script.ExpectMessageBox(L"提示", message).Answer(IDOK);
        return dlg.DoModal();
    }
    static CString Text(CDialog& dlg, int id)
    {
        CString text;
        dlg.GetDlgItemText(id, text);
        return text;
    }
    // The count field stands for the whole quota. A window counts as visible only while its parent
    // is shown, so this is to be asked from inside `act`.
    static bool QuotaVisible(CDialog& dlg) { return dlg.GetDlgItem(Dlg::IDC_EDIT_COUNT)->IsWindowVisible() != FALSE; }

    Console<> console;
    HostStandIn host;
    ui::test::GTestModalScript script;
};

TEST_F(GroupDialogTest, AddingUnderALevelOneGroupAsksForTheQuotaAndSendsItsRange)
{
    // When adding, the level comes from the page host, so it has to be set before the dialog
    // opens.
    host.nodeType = 1;
    Dlg dlg;
    dlg.SetParentGroup(1, L"总部");
    const INT_PTR result = Run(dlg, [&](CDialog& d) {
        EXPECT_TRUE(QuotaVisible(d));
        for (int id : {Dlg::IDC_EDIT_COUNT, Dlg::IDC_EDIT_RANGE_START, Dlg::IDC_EDIT_RANGE_END})
            EXPECT_EQ(Text(d, id), CString(L"0"));
        EXPECT_EQ(Text(d, Dlg::IDC_COMBO_PARENT), CString(L"总部"));
        // The parent can't be changed by hand, so the parentGroupId sent is the one given to
        // SetParentGroup.
        EXPECT_FALSE(d.GetDlgItem(Dlg::IDC_COMBO_PARENT)->IsWindowEnabled());
        ui::test::TypeText(d, Dlg::IDC_EDIT_NAME, L"西南分公司");
        ui::test::TypeText(d, Dlg::IDC_EDIT_REMARK, L"川渝&云贵");
        ui::test::TypeText(d, Dlg::IDC_EDIT_COUNT, L"5");
        ui::test::TypeText(d, Dlg::IDC_EDIT_RANGE_START, L"200");
        // The range includes both ends: 200 + 5 - 1 = 204.
        EXPECT_EQ(Text(d, Dlg::IDC_EDIT_RANGE_END), CString(L"204"));
        // Typing only the start again must move the end too, 300 + 5 - 1 = 304, with the count
        // left alone.
        ui::test::TypeText(d, Dlg::IDC_EDIT_RANGE_START, L"300");
        EXPECT_EQ(Text(d, Dlg::IDC_EDIT_RANGE_END), CString(L"304"));
        ui::test::SavePng(d, "admin-group-dialog");
        ui::test::Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // The "&" typed in the remark has to travel as %26, or it would start a new field in the body.
    EXPECT_EQ(console.Bodies(REQ_USER_ADD_GROUP),
              std::vector<std::string>{"&parentGroupId=1&groupName=" + Gbk(L"西南分公司") + "&remark=" +
                                       Gbk(L"川渝%26云贵") + "&subAccountNum=5&subaccountRange=300,304"});
}

TEST_F(GroupDialogTest, AGroupOfAnotherLevelGetsNoQuota)
{
    // The quota belongs to adding at level 1 and to modifying at level 2. {false, 2} and {true, 1}
    // would fail if one mode took over the other's rule.
    const struct {
        bool modify;
        int level;
    } cases[] = {{false, 2}, {false, 3}, {true, 1}, {true, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.modify ? "modify" : "add") << " at level " << c.level);
        // The console outlives the rounds and Bodies() returns every request of a code, so a body
        // left from the round before would break the comparison.
        console.view.sent.clear();
        host.nodeType = c.level;
        Dlg dlg;
        dlg.m_bModify = c.modify;
        dlg.m_nGroupId = 9;
        dlg.m_nGroupLevel = c.level;
        dlg.SetParentGroup(3, L"华南分公司");
        Run(dlg, [&](CDialog& d) {
            EXPECT_FALSE(QuotaVisible(d));
            ui::test::TypeText(d, Dlg::IDC_EDIT_NAME, L"g");
            ui::test::Click(d, IDOK);
        });
        // With no quota the range goes out empty, not as "0,0". Group id 9 is set in each round
        // but sent only when modifying, and parent 3 only when adding.
        EXPECT_EQ(console.Bodies(c.modify ? REQ_USER_MODIFY_GROUP : REQ_USER_ADD_GROUP),
                  std::vector<std::string>{std::string(c.modify ? "&groupId=9" : "&parentGroupId=3") +
                                           "&groupName=g&remark=&subAccountNum=0&subaccountRange="});
    }
}

TEST_F(GroupDialogTest, ModifyingALevelTwoGroupShowsItsStoredQuota)
{
    // The first range agrees with the count of 200 set below: 80050001 + 200 - 1 = 80050200.
    const struct {
        const char* range;
        const wchar_t* start;
        const wchar_t* end;
        std::string sent;
    } cases[] = {
        {"80050001,80050200", L"80050001", L"80050200", "80050001,80050200"},
        {"abc", L"0", L"0", "abc"},  // shown as 0 to 0, but nobody changed it: it goes back as stored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        console.view.sent.clear();
        Dlg dlg;
        dlg.m_bModify = true;
        dlg.m_nGroupId = 5;
        // host.nodeType stays 0 in this test, so the quota can only be showing because of the
        // dialog's own level.
        dlg.m_nGroupLevel = 2;
        Json::Value& detail = dlg.m_detail;
        // The id must equal m_nGroupId, or the dialog leaves the detail unused.
        detail["groupId"] = 5;
        detail["groupName"] = Gbk(L"上海浦东营业部");
        detail["remark"] = "r";
        detail["subAccountNum"] = 200u;
        detail["subaccountRange"] = c.range;
        dlg.SetParentGroup(2, L"华东分公司");
        Run(dlg, [&](CDialog& d) {
            CString title;
            d.GetWindowText(title);
            EXPECT_EQ(title, CString(L"修改组 - 上海浦东营业部"));
            EXPECT_TRUE(QuotaVisible(d));
            EXPECT_EQ(Text(d, Dlg::IDC_EDIT_NAME), CString(L"上海浦东营业部"));
            EXPECT_EQ(Text(d, Dlg::IDC_EDIT_COUNT), CString(L"200"));
            EXPECT_EQ(Text(d, Dlg::IDC_EDIT_RANGE_START), CString(c.start));
            EXPECT_EQ(Text(d, Dlg::IDC_EDIT_RANGE_END), CString(c.end));
            ui::test::Click(d, IDOK);
        });
        EXPECT_EQ(console.Bodies(REQ_USER_MODIFY_GROUP),
                  std::vector<std::string>{"&groupId=5&groupName=" + Gbk(L"上海浦东营业部") +
                                           "&remark=r&subAccountNum=200&subaccountRange=" + c.sent});
    }
}

TEST_F(GroupDialogTest, ADetailOfAnotherGroupFillsNothing)
{
    Dlg dlg;
    dlg.m_bModify = true;
    dlg.m_nGroupId = 5;
    // The detail is for group 6 while the dialog modifies group 5, so "other" must not turn up as
    // the name of group 5.
    dlg.m_detail["groupId"] = 6;
    dlg.m_detail["groupName"] = "other";
    Run(dlg, [&](CDialog& d) {
        EXPECT_TRUE(Text(d, Dlg::IDC_EDIT_NAME).IsEmpty());
        ui::test::Click(d, IDCANCEL);
    });
    EXPECT_TRUE(console.view.sent.empty());
}

TEST_F(GroupDialogTest, AnEmptyNameKeepsTheDialogOpenAndSendsNothing)
{
    Dlg dlg;
    const INT_PTR result = Run(dlg, [&](CDialog& d) {
        // With the remark filled in, the name is the one thing the message can be about.
        ui::test::TypeText(d, Dlg::IDC_EDIT_REMARK, L"r");
        ui::test::Click(d, IDOK);
        EXPECT_TRUE(d.IsWindowVisible());
        // The refused OK leaves DoModal running, so the dialog still has to be cancelled for Run
        // to return.
        ui::test::Click(d, IDCANCEL);
    }, L"组名不能为空");
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(console.view.sent.empty());
}

}  // namespace
