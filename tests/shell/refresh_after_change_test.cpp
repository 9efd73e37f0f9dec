// After a change is answered, the console asks again for the object the change was about, for
// the page that shows it, and for nothing else: the selection may have moved meanwhile to
// another section's tree or to another object, whose ids mean something else. Through the
// whole console on a server that holds the change's answer back, read on its request log.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "pages/risk/DlgRiskCommTemplete.h"
#include "pages/template/DlgAddTemplete.h"
#include "pages/template/DlgModifyRate.h"
#include "pages/template/TemplateWindows.h"
#include "wait_watch.h"

namespace {

// An object whose rows a page shows, and the change of it a person confirms on that page.
struct ChangedObject {
    const char* name;
    int section;
    PageKind page;
    const wchar_t* node;   // the template or category changed
    const wchar_t* other;  // another of the same tree
    const char* rowsRoute;
    E_RequestCode rowsCode;
    const char* rowsField;  // the field of the rows query naming the object
    const char* tmpsRoute;  // the query of a group's templates; null for the risk categories
    const char* changeRoute;
    E_RequestCode changeCode;
    UINT dialog;  // opened by the top bar's 修改 on the page's first row
    // Whether the dialog shows what it changes (it may ask for it first).
    std::function<bool(CDialog&)> filled;
};

void PrintTo(const ChangedObject& object, std::ostream* os)
{
    *os << object.name;
}

bool Always(CDialog&)
{
    return true;
}

const ChangedObject kChangedObjects[] = {
    {"rate", 3, PageKind::Rate, L"港币基币汇率", L"美元基币汇率", "/rate/query_rate_by_id", REQ_RATE_QUERY_RATE_BY_ID, "id", "/rate/query_tmps",
     "/rate/modify_rate", REQ_RATE_MODIFY_RATE, CDlgModifyRate::IDD, Always},
    {"fee", 1, PageKind::CommissionRate, L"标准手续费模板", L"VIP客户手续费", "/fee/query_fees", REQ_FEE_QUERY_FEES, "id", "/fee/query_tmps",
     "/fee/modify_fee", REQ_FEE_MODIFY_FEE, TemplateWindows(E_TemplateKind::Fee).editorId, Always},
    {"margin", 2, PageKind::Margin, L"交易所标准保证金", L"节假日保证金", "/margin/query_margins", REQ_MARGIN_QUERY_MARGINS, "id",
     "/margin/query_tmps", "/margin/modify_margin", REQ_MARGIN_MODIFY_MARGIN,
     TemplateWindows(E_TemplateKind::Margin).editorId, Always},
    {"risk", 4, PageKind::Risk, L"强平", L"交易数量", "/risk/query_list", REQ_RISK_QUERY_LIST, "type", nullptr, "/risk/modify_risk",
     REQ_RISK_MODIFY_RISK, CDlgRiskCommTemplete::IDD,
     [](CDialog& dlg) {
         return static_cast<CListBox*>(dlg.GetDlgItem(CDlgRiskCommTemplete::IDC_RULE_LIST))->GetCurSel() >= 0;
     }},
};

// What the requests of `route` sent since request number `since` named in `field`.
std::vector<std::string> AskedSince(testserver::Fixture& server, size_t since, const char* route, const char* field)
{
    std::vector<std::string> asked;
    const auto all = server.requests().all();
    for (size_t i = since; i < all.size(); ++i)
        if (all[i].route == route)
            asked.push_back(all[i].field(field));
    return asked;
}

// The item data of the parent of `tree`'s node `node`, as the server's fields write it.
std::string GroupOf(CTreeCtrl& tree, const wchar_t* node)
{
    HTREEITEM item = ConsoleTest::FindNode(tree, node);
    HTREEITEM parent = item ? tree.GetParentItem(item) : nullptr;
    return parent ? std::to_string(tree.GetItemData(parent)) : std::string();
}

class RefreshAfterChange : public SlowServerConsole, public ::testing::WithParamInterface<ChangedObject> {
protected:
    CDlgCurPageNumber& Page() { return *Host().FindPage(GetParam().page); }
    CTreeCtrl& PageTree() { return Tree(GetParam().section); }

    // The page's section with `node` chosen and its rows shown; the node's item data.
    int ShowRowsOf(const wchar_t* node)
    {
        const int subject = ClickNode(PageTree(), node);
        EXPECT_TRUE(ui::test::PumpUntil(
            [&] { return Page().GetPageList()->GetItemCount() > 0 && Page().ShowsRowsOf(subject); }, kWatchdog))
            << "the rows never showed";
        return subject;
    }
    // The top bar's 修改 on the page's first row, confirmed unchanged; its answer held back.
    void ChangeFirstRow(ShellModalScript& script)
    {
        Delay(GetParam().changeRoute, 1, 1500);
        ui::test::SelectListRow(Page(), 0, 0);
        script.ExpectDialog(GetParam().dialog).Run([&](CDialog& dlg) {
            ASSERT_TRUE(ui::test::PumpUntil([&] { return GetParam().filled(dlg); }, kWatchdog));
            ui::test::Click(dlg, IDOK);
        });
        ui::test::Click(*Frame().m_pTopBar, ID_TOPBAR_MODIFY);
        ASSERT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0 && Requests(GetParam().changeRoute) > 0; },
                                        kWatchdog))
            << "the change was not sent";
    }
    // The console started on the page's section, with `node`'s rows shown and its first row
    // changed, the answer held back.
    void StartAndChange(ShellModalScript& script)
    {
        ASSERT_NO_FATAL_FAILURE(StartConsole(script));
        ChooseSection(GetParam().section);
        m_changed = ShowRowsOf(GetParam().node);
        ASSERT_NO_FATAL_FAILURE(ChangeFirstRow(script));
        m_since = m_server.requests().count();
    }
    // Waits until the change's answer has landed and what it brings about has been sent.
    void AwaitChangeAnswered()
    {
        ASSERT_TRUE(ui::test::PumpUntil(
            [&] { return bool(ViewData().Requests().LastAnswer(GetParam().changeCode)); }, kWatchdog))
            << "the change was never answered";
        Pause(600);
    }

    int m_changed = 0;   // the item data of the object changed
    size_t m_since = 0;  // the requests sent before the person moved on
};

// The change is answered while the person has gone to 账号设置 and chosen a group: no request
// names the group or its parent; the page is asked again for the changed object's rows (and,
// for a rate template, whose name may have changed, the navigation for its group's
// templates), and shows them when the person comes back.
TEST_P(RefreshAfterChange, AnsweredInAnotherSectionAsksOnlyForTheChangedObject)
{
    const ChangedObject& object = GetParam();
    ShellModalScript script(kWatchdog);
    ASSERT_NO_FATAL_FAILURE(StartAndChange(script));
    ChooseSection(0);
    ClickNode(Tree(0), L"上海浦东营业部");
    ASSERT_NO_FATAL_FAILURE(AwaitChangeAnswered());

    const std::vector<std::string> rowsAsked = AskedSince(m_server, m_since, object.rowsRoute, object.rowsField);
    EXPECT_EQ(rowsAsked, std::vector<std::string>{std::to_string(m_changed)}) << "the rows asked after the change";
    if (object.tmpsRoute) {
        const std::vector<std::string> groupsAsked = AskedSince(m_server, m_since, object.tmpsRoute, "groupId");
        const std::vector<std::string> expected =
            object.changeCode == REQ_RATE_MODIFY_RATE ? std::vector<std::string>{GroupOf(PageTree(), object.node)}
                                                      : std::vector<std::string>{};
        EXPECT_EQ(groupsAsked, expected) << "the template groups asked after the change";
    }

    ChooseSection(object.section);
    EXPECT_TRUE(ui::test::PumpUntil(
        [&] { return Page().ShowsRowsOf(m_changed) && Page().GetPageList()->GetItemCount() > 0; }, kWatchdog))
        << "the changed object's rows never showed again";
    EXPECT_EQ(script.Pending(), 0u);
}

// The person chose another object of the same tree before the change was answered: the page
// shows that one, so the change asks it for nothing, and only the chosen object's rows are
// asked for.
TEST_P(RefreshAfterChange, AnsweredWhileAnotherObjectIsShownAsksThePageNothing)
{
    const ChangedObject& object = GetParam();
    ShellModalScript script(kWatchdog);
    ASSERT_NO_FATAL_FAILURE(StartAndChange(script));
    const int chosen = ShowRowsOf(object.other);
    ASSERT_NO_FATAL_FAILURE(AwaitChangeAnswered());

    EXPECT_EQ(AskedSince(m_server, m_since, object.rowsRoute, object.rowsField), std::vector<std::string>{std::to_string(chosen)})
        << "asked for the changed object, " << m_changed << ", which the page no longer shows";
    EXPECT_TRUE(Page().ShowsRowsOf(chosen));
    EXPECT_EQ(script.Pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Pages, RefreshAfterChange, ::testing::ValuesIn(kChangedObjects));

// The template pages, while a template's rows are on the way, when the person chooses its
// group instead: the wait ends at once, the list says what to choose and nothing is asked for
// the group; the old answer, when it lands, shows nothing.
using GroupChosenWhileRowsAreOnTheWay = RefreshAfterChange;

TEST_P(GroupChosenWhileRowsAreOnTheWay, TheWaitEndsAtOnceAndTheListSaysWhatToChoose)
{
    const ChangedObject& object = GetParam();
    ShellModalScript script(kWatchdog);
    ASSERT_NO_FATAL_FAILURE(StartConsole(script));
    ChooseSection(object.section);
    ShowRowsOf(object.other);

    Delay(object.rowsRoute, 1, 1500);
    const size_t since = m_server.requests().count();
    const int passed = ClickNode(PageTree(), object.node);
    WaitWatch watch(Page(), *Page().GetPageList());
    watch.ExpectWaiting("rows on the way");
    HTREEITEM group = PageTree().GetParentItem(FindNode(PageTree(), object.node));
    ASSERT_NE(group, nullptr);
    ui::test::ClickTreeItem(PageTree(), group);
    ui::test::Pump();

    auto expectChooseTemplate = [&](const std::string& when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(Page().GetPageList()->GetItemCount(), 0);
        EXPECT_EQ(Page().GetPageList()->GetEmptyText(), CString(CDlgCurPageNumber::ChooseTemplateText()));
        EXPECT_FALSE(Page().ShowsBusyCursor());
    };
    expectChooseTemplate("at once after the group was chosen");
    ui::test::SavePng(Frame(), std::string("refresh-group-chosen-") + object.name);
    ASSERT_TRUE(ui::test::PumpUntil(
        [&] { return ViewData().Requests().LastAnswer(object.rowsCode).subject == passed; }, kWatchdog));
    Pause();
    expectChooseTemplate("after the template's answer landed");
    EXPECT_EQ(AskedSince(m_server, since, object.rowsRoute, object.rowsField), std::vector<std::string>{std::to_string(passed)})
        << "asked for the group";
    EXPECT_EQ(script.Pending(), 0u);
}

// The three template pages lead the table.
INSTANTIATE_TEST_SUITE_P(Templates, GroupChosenWhileRowsAreOnTheWay,
                         ::testing::ValuesIn(kChangedObjects, kChangedObjects + 3));

// A fee or margin template renamed from the navigation tree's 修改, its answer held back while
// the person goes to 账号设置 and chooses a group: the navigation asks again for the templates
// of the renamed template's own group, and for nothing of the group chosen.
TEST_F(SlowServerConsole, ATemplateRenamedAsksForItsOwnGroupsTemplatesWhateverIsChosenMeanwhile)
{
    const struct {
        const char* name;
        int section;
        const wchar_t* node;
        int modifyCommand;  // 修改 of the tree's menu on a template
        const char* modifyRoute;
        E_RequestCode modifyCode;
        const char* tmpsRoute;
    } cases[] = {
        {"fee", 1, L"标准手续费模板", 32782, "/fee/modify_template", REQ_FEE_MODIFY_TEMPLATE, "/fee/query_tmps"},
        {"margin", 2, L"交易所标准保证金", 32802, "/margin/modify_template", REQ_MARGIN_MODIFY_TEMPLATE,
         "/margin/query_tmps"},
    };
    ShellModalScript script(kWatchdog);
    ASSERT_NO_FATAL_FAILURE(StartConsole(script));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChooseSection(c.section);
        CTreeCtrl& tree = Tree(c.section);
        ClickNode(tree, c.node);
        Delay(c.modifyRoute, 1, 1500);
        script.ExpectPopupMenu().Answer(c.modifyCommand);
        script.ExpectDialog(CDlgAddTemplete::IDD).Run([](CDialog& dlg) {
            ui::test::TypeText(dlg, CDlgAddTemplete::IDC_EDIT_NAME, L"改名模板");
            ui::test::Click(dlg, IDOK);
        });
        ui::test::ClickTreeItem(tree, tree.GetSelectedItem(), true);
        ASSERT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0 && Requests(c.modifyRoute) > 0; }, kWatchdog));
        const std::string group = GroupOf(tree, c.node);

        const size_t since = m_server.requests().count();
        ChooseSection(0);
        ClickNode(Tree(0), L"深圳福田营业部");  // under 华南分公司, id 3 as a template group
        ASSERT_TRUE(ui::test::PumpUntil([&] { return bool(ViewData().Requests().LastAnswer(c.modifyCode)); }, kWatchdog));
        Pause(600);
        EXPECT_EQ(AskedSince(m_server, since, c.tmpsRoute, "groupId"), std::vector<std::string>{group});
    }
    EXPECT_EQ(script.Pending(), 0u);
}

}  // namespace
