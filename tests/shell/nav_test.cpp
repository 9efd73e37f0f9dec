// The navigation view with the page host in a frame, logged in against the loopback server:
// sections and trees from the demo data, the context menus, and a fee template exported and
// imported again through the server.
#include <fstream>
#include <iterator>

#include "CStringPrinter.h"
#include "api/ViewData.h"
#include "codepage.h"
#include "fixture.h"
#include "shell/DlgGetData.h"
#include "shell/DlgLogin.h"
#include "shell/LeftView.h"
#include "shell/NavigationDialogs.h"
#include "shell/TemplateCsv.h"
#include "shell/TopView.h"
#include "host_recording_page.h"
#include "shell_test_support.h"
#include "w32file.h"

namespace {

constexpr int kWatchdog = 15000;

// Passes a changed section on to both views, as the main frame does.
class SectionFrame : public CFrameWnd {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (wParam >= ID_SECTION_FIRST && wParam <= ID_SECTION_LAST) {
            if (int(wParam) != current) {
                current = int(wParam);
                left->PostMessage(WM_COMMAND, wParam, 0);
                top->PostMessage(WM_COMMAND, wParam, 0);
            }
            return TRUE;
        }
        return CFrameWnd::OnCommand(wParam, lParam);
    }
    int current = -1;
    CWnd* left = nullptr;
    CWnd* top = nullptr;
};

class BottomStandIn : public CWnd {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        DiscardNotification(wParam, lParam);
        return TRUE;
    }
};

// The group and rate dialogs the navigation view opens, recorded instead of shown.
struct RecordedDialogs {
    RecordedDialogs()
    {
        TheNavigationDialogs().openGroup = [this](CWnd*, const GroupDialogArgs& args) { groups.push_back(args); };
        TheNavigationDialogs().openRate = [this](CWnd*, const RateDialogArgs& args) { rates.push_back(args); };
    }
    ~RecordedDialogs() { TheNavigationDialogs() = NavigationDialogs(); }
    RecordedDialogs(const RecordedDialogs&) = delete;
    RecordedDialogs& operator=(const RecordedDialogs&) = delete;

    std::vector<GroupDialogArgs> groups;
    std::vector<RateDialogArgs> rates;
};

HTREEITEM FindChild(CTreeCtrl& tree, HTREEITEM parent, const wchar_t* text)
{
    for (HTREEITEM item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item))
        if (tree.GetItemText(item) == text)
            return item;
    return nullptr;
}

class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder.WriteServerList({{"本地测试服务器", m_server.baseUrl()}});
        ASSERT_TRUE(m_frame.CreateEx(0, nullptr, L"柜台管理", WS_OVERLAPPED, CRect(0, 0, 900, 560), nullptr, 0));
        ASSERT_TRUE(m_left.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 560), &m_frame, 1));
        ASSERT_TRUE(m_top.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(200, 0, 900, 560), &m_frame, 2));
        m_frame.left = &m_left;
        m_frame.top = &m_top;
        m_bottom.CreateEx(0, nullptr, L"bottom", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0);
        m_bottomTarget.Join(m_shell.viewData().m_pBottomView);
        m_frame.ShowWindow(SW_SHOW);
        Login();
    }
    void TearDown() override { m_shell.viewData().RequestLogout(); }

    void Login()
    {
        ShellModalScript script(kWatchdog);
        CDlgLogin login;
        script.ExpectDialog(CDlgLogin::IDD).Run([](CDialog& dlg) {
            ui::test::TypeText(dlg, CDlgLogin::IDC_EDIT_ACCOUNT, L"admin");
            ui::test::TypeText(dlg, CDlgLogin::IDC_EDIT_PASSWORD, L"123456");
            ui::test::Click(dlg, IDOK);
        });
        script.ExpectDialog(CDlgGetData::IDD);
        ASSERT_EQ(login.DoModal(), IDOK);
        ASSERT_TRUE(ui::test::PumpUntil(
            [this] {
                CTreeCtrl* fees = m_left.GetTree(1);
                CTreeCtrl* reports = m_left.GetTree(5);
                // The frame passes the first section on by a posted command: the navigation
                // view shows the group tree only once it has handled it.
                return m_frame.current == 10000 && m_left.GetCurrentSection() == 10000 && m_left.GetTree(0) &&
                       m_left.m_pCurTree == m_left.GetTree(0) && m_left.GetTree(0)->GetCount() > 0 && fees &&
                       fees->GetCount() > 1 && reports && (reports->GetCount() > 0 || !m_reportGroupsExpected);
            },
            kWatchdog));
    }
    void ChooseSection(int index)
    {
        ui::test::Click(m_left, int(IDC_SECTION_BUTTON) + index);
        ASSERT_TRUE(ui::test::PumpUntil([&] { return m_left.GetCurrentSection() == 10000 + index; }, kWatchdog));
    }
    // The first group under the top group, its branch expanded and laid out, so a right
    // click lands on it.
    HTREEITEM FirstSubgroup()
    {
        CTreeCtrl& groups = *m_left.GetTree(0);
        m_left.ExpandItem(groups, groups.GetRootItem(), false);
        ui::test::Pump();
        return groups.GetChildItem(groups.GetRootItem());
    }
    // The fee tree's first group that holds a template, and that template.
    std::pair<HTREEITEM, HTREEITEM> FirstFeeTemplate()
    {
        CTreeCtrl& tree = *m_left.GetTree(1);
        for (HTREEITEM group = tree.GetChildItem(tree.GetRootItem()); group; group = tree.GetNextSiblingItem(group))
            if (HTREEITEM templ = tree.GetChildItem(group))
                return {group, templ};
        return {nullptr, nullptr};
    }

    // Selects `templ` in the fee tree and waits until its rows are in the cache, ready to export.
    void LoadFeeRows(HTREEITEM templ)
    {
        CTreeCtrl& fees = *m_left.GetTree(1);
        const int templateId = int(fees.GetItemData(templ));
        ui::test::ClickTreeItem(fees, templ);
        CDlgCurPageNumber* page = m_top.FindPage(PageKind::CommissionRate);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(ui::test::PumpUntil([&] { return page->ShowsRowsOf(templateId); }, kWatchdog));
    }

    bool m_reportGroupsExpected = true;  // the start-up waits for a report tree with nodes
    testserver::Fixture m_server;
    ConsoleFolder m_folder;
    ShellApp m_shell;
    RecordingPages m_pages{{PageKind::CommissionRate}};
    SectionFrame m_frame;
    CLeftView m_left;
    CTopView m_top;
    BottomStandIn m_bottom;
    CNotifyTarget m_bottomTarget{m_bottom};
};

// The server answers the report groups with success but without "groups".
class StartUpWithoutReportGroups : public NavigationTest {
protected:
    void SetUp() override
    {
        m_server.faults().add(testserver::Fault::forceCode(0).on("/report/query_groups").times(1));
        m_reportGroupsExpected = false;
        NavigationTest::SetUp();
    }
};

}  // namespace

// No report groups is an empty report tree, not a failed start-up (which would end the
// program): the fetch dialog ends with OK and the console opens.
TEST_F(StartUpWithoutReportGroups, GoesOnWithAnEmptyReportTree)
{
    ASSERT_NE(m_left.GetTree(5), nullptr);
    EXPECT_EQ(m_left.GetTree(5)->GetCount(), 0u);
    EXPECT_GT(m_left.GetTree(0)->GetCount(), 0u);
}

TEST_F(NavigationTest, TreesComeFromTheServerAndSectionsStackLikeAnAccordion)
{
    CTreeCtrl& groups = *m_left.GetTree(0);
    EXPECT_EQ(m_left.m_pCurTree, &groups);
    EXPECT_TRUE(groups.GetRootItem());
    EXPECT_GT(m_left.m_vecLevel1Ids.size() + m_left.m_vecLevel2Ids.size() + m_left.m_vecLevel3Ids.size(), 0u);
    EXPECT_EQ(m_left.GetTree(4)->GetCount(), UINT(m_shell.viewData().m_riskCatalogue.size()));
    ui::test::SavePng(m_frame, "shell-nav-groups");

    // Choosing a group sends the queries of its level and tells the page host.
    const size_t usersBefore = m_server.requests().forRoute("/user/query_users").size();
    HTREEITEM first = groups.GetRootItem();
    ui::test::ClickTreeItem(groups, first);
    const int id = int(groups.GetItemData(first));
    EXPECT_EQ(m_top.m_nSelGroupId, id);
    EXPECT_EQ(m_top.m_nNodeType, m_left.GroupLevel(id));
    EXPECT_TRUE(ui::test::PumpUntil(
        [&] { return m_server.requests().forRoute("/account/query_allocatable_accounts").size() > 0; }, kWatchdog));
    if (m_left.GroupLevel(id) >= 1) {
        EXPECT_GT(m_server.requests().forRoute("/user/query_users").size(), usersBefore);
    }

    ChooseSection(6);  // the log section: no tree shown, every button stays on top
    EXPECT_EQ(m_left.m_pCurTree, &groups) << "the previous tree stays the current one";
    EXPECT_FALSE(groups.IsWindowVisible());
    CRect logButton;
    m_left.GetButton(6)->GetWindowRect(&logButton);
    m_left.ScreenToClient(&logButton);
    EXPECT_EQ(logButton.top, 6 * 22);

    ChooseSection(5);
    EXPECT_EQ(m_left.m_pCurTree, m_left.GetTree(5));
    EXPECT_FALSE(m_left.GetButton(6)->m_bTop);
    CTreeCtrl& reports = *m_left.GetTree(5);
    for (HTREEITEM item = reports.GetRootItem(); item; item = reports.GetNextSiblingItem(item))
        m_left.ExpandItem(reports, item, true);
    // A person figure shows the account's number; the pages read its node as {type, id}.
    HTREEITEM branch = reports.GetChildItem(reports.GetChildItem(reports.GetRootItem()));
    HTREEITEM account = branch ? reports.GetChildItem(branch) : nullptr;
    ASSERT_NE(account, nullptr);
    ui::test::ClickTreeItem(reports, account);
    int nodeId = -1, nodeType = -1;
    GetSelectedTreeItemData(&nodeId, &nodeType);
    EXPECT_EQ(nodeType, 2);
    EXPECT_EQ(CString(std::to_wstring(nodeId).c_str()), reports.GetItemText(account));
    ui::test::SavePng(m_frame, "shell-nav-reports");
    ChooseSection(0);
    nodeId = nodeType = -7;
    GetSelectedTreeItemData(&nodeId, &nodeType);  // the group tree's data are no records
    EXPECT_EQ(nodeId, -7);
}

TEST_F(NavigationTest, FeeTreeNodesEnableTheFeeListOnlyForATemplate)
{
    ChooseSection(1);
    CTreeCtrl& fees = *m_left.GetTree(1);
    auto [group, templ] = FirstFeeTemplate();
    ASSERT_TRUE(group && templ);
    ASSERT_TRUE(ui::test::PumpUntil([&] { return m_top.GetCurrentSection() == 10001; }, kWatchdog));
    RecordingPage* page = AsRecording(m_top.FindPage(PageKind::CommissionRate));
    ASSERT_NE(page, nullptr);
    CListCtrl* list = page->GetPageList();
    ASSERT_NE(list, nullptr);

    ui::test::ClickTreeItem(fees, group);
    EXPECT_FALSE(list->IsWindowEnabled());
    EXPECT_TRUE(page->rowQueries.empty()) << "a group has no rows to ask for";
    EXPECT_EQ(list->GetEmptyText(), CString(CDlgCurPageNumber::ChooseTemplateText()));

    ui::test::ClickTreeItem(fees, templ);
    EXPECT_TRUE(list->IsWindowEnabled());
    EXPECT_EQ(page->rowQueries, std::vector<int>{int(fees.GetItemData(templ))}) << "the page asks for the template's rows";
}

TEST_F(NavigationTest, ContextMenusFollowTheNodeAndDeletingATemplateAsksFirst)
{
    ChooseSection(1);
    CTreeCtrl& fees = *m_left.GetTree(1);
    ASSERT_EQ(m_left.m_pCurTree, &fees);
    auto [group, templ] = FirstFeeTemplate();
    ASSERT_TRUE(group && templ);

    ShellModalScript script(kWatchdog);
    ui::test::ClickTreeItem(fees, fees.GetRootItem(), true);  // the root: selected, no menu
    EXPECT_EQ(fees.GetSelectedItem(), fees.GetRootItem());
    script.ExpectPopupMenu().Answer(0);
    ui::test::ClickTreeItem(fees, group, true);
    EXPECT_EQ(fees.GetSelectedItem(), group);
    script.ExpectPopupMenu().Answer(32783);
    script.ExpectMessageBox(L"提示", L"删除该手续费模板?").Answer(IDNO);
    ui::test::ClickTreeItem(fees, templ, true);
    EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, kWatchdog));
    EXPECT_TRUE(m_server.requests().forRoute("/fee/del_template").empty());
    ui::test::SavePng(m_frame, "shell-nav-fee-menu");
}

TEST_F(NavigationTest, MenuCommandsFillTheDialogsOfTheirFamilies)
{
    RecordedDialogs dialogs;
    std::vector<GroupDialogArgs>& groupDialogs = dialogs.groups;
    std::vector<RateDialogArgs>& rateDialogs = dialogs.rates;

    // "修改" on a group asks for it; its answer opens the group dialog in modify mode.
    CTreeCtrl& groups = *m_left.GetTree(0);
    HTREEITEM parent = groups.GetRootItem();
    HTREEITEM child = FirstSubgroup();
    ASSERT_TRUE(child);
    ShellModalScript script(kWatchdog);
    script.ExpectPopupMenu().Answer(32772);
    ui::test::ClickTreeItem(groups, child, true);
    ASSERT_TRUE(ui::test::PumpUntil([&] { return !groupDialogs.empty(); }, kWatchdog));
    EXPECT_TRUE(groupDialogs[0].modify);
    EXPECT_EQ(groupDialogs[0].groupId, int(groups.GetItemData(child)));
    EXPECT_EQ(groupDialogs[0].parentId, int(groups.GetItemData(parent)));
    EXPECT_EQ(groupDialogs[0].parentName, groups.GetItemText(parent));
    EXPECT_EQ(m_server.requests().forRoute("/user/query_group_by_id").size(), 1u);

    // "添加" on an exchange-rate group opens the rate dialog with the group and six zero rates.
    ChooseSection(3);
    CTreeCtrl& rates = *m_left.GetTree(3);
    HTREEITEM rateGroup = rates.GetChildItem(rates.GetRootItem());
    ASSERT_TRUE(rateGroup);
    script.ExpectPopupMenu().Answer(32794);
    ui::test::ClickTreeItem(rates, rateGroup, true);
    ASSERT_TRUE(ui::test::PumpUntil([&] { return !rateDialogs.empty(); }, kWatchdog));
    EXPECT_EQ(rateDialogs[0].requestCode, int(REQ_RATE_ADD_RATE));
    EXPECT_EQ(rateDialogs[0].id, int(rates.GetItemData(rateGroup)));
    EXPECT_EQ(rateDialogs[0].name, rates.GetItemText(rateGroup));
    for (double rate : rateDialogs[0].rates)
        EXPECT_EQ(rate, 0.0);
}

// "修改" on a group whose detail query fails tells why and opens no group dialog: an empty
// "修改组" would offer to save an empty group over the real one.
TEST_F(NavigationTest, AFailedGroupDetailIsToldAndOpensNoGroupDialog)
{
    RecordedDialogs dialogs;
    CTreeCtrl& groups = *m_left.GetTree(0);
    HTREEITEM child = FirstSubgroup();
    ASSERT_TRUE(child);

    const struct {
        const char* name;
        testserver::Fault fault;
        const wchar_t* told;
    } cases[] = {
        {"refused", testserver::Fault::forceCode(2003), L"服务器返回错误"},
        {"unreadable", testserver::Fault::garbageJson(), L"无法识别服务器的应答"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testserver::Fault fault = c.fault;
        m_server.faults().add(fault.on("/user/query_group_by_id").times(1));
        ShellModalScript script(kWatchdog);
        script.ExpectPopupMenu().Answer(32772);
        script.ExpectMessageBox(L"提示", c.told).Answer(IDOK);
        ui::test::ClickTreeItem(groups, child, true);
        EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, kWatchdog));
    }
    EXPECT_TRUE(dialogs.groups.empty());
    EXPECT_EQ(m_server.requests().forRoute("/user/query_group_by_id").size(), 2u);
}

TEST_F(NavigationTest, ExportedFeeTemplateImportsAsANewTemplateOfItsGroup)
{
    ChooseSection(1);
    CTreeCtrl& fees = *m_left.GetTree(1);
    auto [group, templ] = FirstFeeTemplate();
    ASSERT_TRUE(group && templ);
    LoadFeeRows(templ);

    const CString exported = CString(m_folder.Path("").wstring().c_str()) + L"手续费 全部.csv";
    ShellModalScript script(kWatchdog);
    script.ExpectPopupMenu().Answer(32784);
    script.ExpectSaveFile().AnswerPath(exported);
    script.ExpectMessageBox(L"提示", L"手续费导出成功.").Answer(IDOK);
    ui::test::ClickTreeItem(fees, templ, true);
    ASSERT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, kWatchdog));
    std::ifstream written(m_folder.Path("手续费 全部.csv"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.rfind(codepage::WideToGbk(L"市场,合约,手续费币种,"), 0), 0u);
    EXPECT_NE(bytes.find("\r\n"), std::string::npos);

    // A person keeps the header and three contracts of the export, with a blank line between,
    // and imports that file into the group: the server gets the three records and the group is
    // asked for again, which shows the new template named after the file.
    size_t lineEnd = 0;
    for (int line = 0; line < 4; ++line)
        lineEnd = bytes.find("\r\n", lineEnd) + 2;
    const std::string edited = bytes.substr(0, bytes.find("\r\n") + 2) + "\r\n" + bytes.substr(bytes.find("\r\n") + 2, lineEnd - bytes.find("\r\n") - 2);
    const CString imported = CString(m_folder.Path("").wstring().c_str()) + L"手续费 回转.csv";
    std::ofstream(std::string(w32::NativePath(imported.GetString())), std::ios::binary) << edited;
    script.ExpectPopupMenu().Answer(32778);
    script.ExpectOpenFile().AnswerPath(imported);
    script.ExpectMessageBox(L"确认", nullptr).Answer(IDYES);
    ui::test::ClickTreeItem(fees, group, true);
    ASSERT_TRUE(ui::test::PumpUntil([&] { return FindChild(fees, group, L"回转") != nullptr; }, kWatchdog));
    const auto uploads = m_server.requests().forRoute("/fee/upload_tmps");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].field("groupId"), std::to_string(fees.GetItemData(group)));
    EXPECT_EQ(uploads[0].field("name"), codepage::WideToUtf8(L"回转"));
    const std::string file = uploads[0].field("file");
    EXPECT_EQ(std::count(file.begin(), file.end(), '|'), 2);
    ui::test::SavePng(m_frame, "shell-nav-imported");
}

// A template export under the longest name a folder takes (80 Chinese characters and ".csv",
// 244 bytes) is written; one under a longer name is refused when it is chosen, with the reason.
TEST_F(NavigationTest, ATemplateExportTellsWhyItsFileCannotBeWritten)
{
    ChooseSection(1);
    CTreeCtrl& fees = *m_left.GetTree(1);
    const HTREEITEM templ = FirstFeeTemplate().second;
    ASSERT_TRUE(templ);
    LoadFeeRows(templ);
    const struct {
        int characters;  // Chinese characters before ".csv"
        const wchar_t* told;  // the path and the reason follow when it is a refusal
        const wchar_t* reason;
    } cases[] = {
        {80, L"手续费导出成功.", nullptr},
        {86, L"无法写入所选的文件，请另选：\n", L"\n原因：文件名过长。"},
    };
    ShellModalScript script(kWatchdog);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.characters);
        const CString path = CString(m_folder.Path("").wstring().c_str()) + (std::wstring(c.characters, L'费') + L".csv").c_str();
        script.ExpectPopupMenu().Answer(32784);
        script.ExpectSaveFile().AnswerPath(path);
        script.ExpectMessageBox(L"提示", c.reason ? CString(c.told) + path + c.reason : CString(c.told)).Answer(IDOK);
        ui::test::ClickTreeItem(fees, templ, true);
        ASSERT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, kWatchdog));
    }
    EXPECT_TRUE(std::filesystem::exists(m_folder.Path(codepage::WideToUtf8(std::wstring(80, L'费') + L".csv").c_str())));
}

// "导出" right after choosing a template: until the server has answered for that template, the
// cached rows are another's (the template shown before, or none after a group), so the export
// refuses rather than write them under the chosen template's name; once the answer is in, it
// writes exactly the chosen template's rows.
TEST_F(NavigationTest, ExportWaitsForTheChosenTemplatesOwnRows)
{
    ChooseSection(1);
    CTreeCtrl& fees = *m_left.GetTree(1);
    auto [group, first] = FirstFeeTemplate();
    ASSERT_TRUE(group && first);
    HTREEITEM chosen = fees.GetNextSiblingItem(first);
    ASSERT_TRUE(chosen);
    const int chosenId = int(fees.GetItemData(chosen));
    CViewData& viewData = m_shell.viewData();
    CDlgCurPageNumber* page = m_top.FindPage(PageKind::CommissionRate);
    ASSERT_NE(page, nullptr);
    const auto answered = [&] { return viewData.Requests().Awaited(REQ_FEE_QUERY_FEES) == 0; };
    const struct {
        const char* shownBefore;
        HTREEITEM node;
    } cases[] = {{"another template", first}, {"a group", group}};
    ShellModalScript script(kWatchdog);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shownBefore);
        ui::test::ClickTreeItem(fees, c.node);
        ASSERT_TRUE(ui::test::PumpUntil(answered, kWatchdog));

        // The right click selects the template: the fee page asks for its rows, answered late.
        m_server.faults().add(testserver::Fault::delay(1500).on("/fee/query_fees").times(1));
        script.ExpectPopupMenu().Answer(32784);
        script.ExpectMessageBox(L"提示", L"该模板的费率尚未从服务器取回，请稍后再导出。").Answer(IDOK);
        ui::test::ClickTreeItem(fees, chosen, true);
        ASSERT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, kWatchdog));

        ASSERT_TRUE(ui::test::PumpUntil([&] { return page->ShowsRowsOf(chosenId); }, kWatchdog));
        const CString path = CString(m_folder.Path("").wstring().c_str()) + L"chosen.csv";
        script.ExpectPopupMenu().Answer(32784);
        script.ExpectSaveFile().AnswerPath(path);
        script.ExpectMessageBox(L"提示", L"手续费导出成功.").Answer(IDOK);
        ui::test::ClickTreeItem(fees, chosen, true);
        ASSERT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, kWatchdog));
        std::vector<TemplateRateRow> rows;
        {
            auto lock = viewData.LockCache();
            rows = viewData.m_feeRows;
        }
        ASSERT_FALSE(rows.empty());
        std::string expected = codepage::WideToGbk(FormatTemplateCsv(E_TemplateKind::Fee, rows).str());
        for (size_t at = expected.find('\n'); at != std::string::npos; at = expected.find('\n', at + 2))
            expected.replace(at, 1, "\r\n");
        std::ifstream written(m_folder.Path("chosen.csv"), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>()), expected);
    }
}

namespace {

// Sections without a server: the buttons follow the user's top-level menus.
class SectionButtonsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_frame.CreateEx(0, nullptr, L"frame", WS_OVERLAPPED, CRect(0, 0, 220, 400), nullptr, 0));
        ASSERT_TRUE(m_left.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 220, 400), &m_frame, 1));
        m_frame.left = &m_left;
        m_frame.top = &m_left;
        m_frame.ShowWindow(SW_SHOW);
    }
    void Rights(std::vector<MenuItem> menus)
    {
        {
            CViewData& viewData = m_shell.viewData();
            auto lock = viewData.LockCache();
            viewData.m_pSession = std::make_unique<SessionData>();
            viewData.m_pSession->m_menus = std::move(menus);
        }
        m_left.SendMessage(WM_COMMAND, REQ_USER_QUERY_USER_RIGHTS, 0);
        ui::test::PumpUntil([] { return false; }, 50);
    }
    static MenuItem Menu(const wchar_t* name, int parentId) { return {0, codepage::WideToGbk(name), parentId}; }
    bool Shown(int index) { return (m_left.GetButton(index)->GetStyle() & WS_VISIBLE) != 0; }

    ShellApp m_shell;
    SectionFrame m_frame;
    CLeftView m_left;
};

TEST_F(SectionButtonsTest, OnlyTopLevelMenusShowTheirSectionAndTheFirstShownIsChosen)
{
    Rights({Menu(L"账号设置", 1), Menu(L"汇率", 0), Menu(L"日志管理", 0)});  // 账号设置 below another menu
    EXPECT_TRUE(ui::test::PumpUntil([&] { return m_left.m_pCurTree == m_left.GetTree(3); }, kWatchdog));
    EXPECT_FALSE(Shown(0));
    EXPECT_TRUE(Shown(3));
    EXPECT_TRUE(Shown(6));
    EXPECT_EQ(m_frame.current, 10003);
    EXPECT_EQ(m_left.m_pCurTree, m_left.GetTree(3));
    CRect rateButton;
    m_left.GetButton(3)->GetWindowRect(&rateButton);
    m_left.ScreenToClient(&rateButton);
    EXPECT_EQ(rateButton.top, 0);  // hidden buttons take no room
    ui::test::SavePng(m_frame, "shell-nav-sections");

    m_frame.current = -1;
    Rights({Menu(L"主账号", 0)});
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(Shown(i)) << i;
    EXPECT_EQ(m_frame.current, -1);
}

}  // namespace
