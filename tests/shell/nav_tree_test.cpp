// The navigation view's group and report trees built from server lists that link groups by
// "parentId": whatever the list holds (cycles, repeated ids, numbers out of range, long
// chains), every group appears at most once and the view stays alive. The group tree shows
// each group id once, in the first place the list gives it; the report tree, whose accounts
// and groups may share ids, keeps every node.
#include <chrono>
#include <string>

#include <json/reader.h>

#include "api/JsonRead.h"
#include "api/ViewData.h"
#include "shell/LeftView.h"
#include "shell_test_support.h"

namespace {

constexpr int kGroupTree = 0;
constexpr int kReportTree = 5;

// The tree's items as text: "a(b,c)" for a with the children b and c.
std::wstring Outline(CTreeCtrl& tree, HTREEITEM parent)
{
    std::wstring text;
    for (HTREEITEM item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item)) {
        if (!text.empty())
            text += L",";
        text += tree.GetItemText(item).GetString();
        if (tree.GetChildItem(item))
            text += L"(" + Outline(tree, item) + L")";
    }
    return text;
}

Json::Value ParseJson(const std::string& text)
{
    Json::Value value;
    std::string errors;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << errors;
    ConvertJsonToGbk(value);  // as the session object keeps every answer
    return value;
}

// A chain of groups in which every id comes twice: each one's children are the next pair.
std::string RepeatedChain(int length)
{
    std::string list = "[";
    for (int id = 1; id <= length; ++id)
        for (int copy = 0; copy < 2; ++copy)
            list += (list.size() > 1 ? "," : "") + std::string("{\"id\":") + std::to_string(id) +
                    ",\"parentId\":" + std::to_string(id - 1) + ",\"name\":\"g\",\"type\":1}";
    return list + "]";
}

std::string Chain(int length)
{
    std::string list = "[";
    for (int id = 1; id <= length; ++id)
        list += (id > 1 ? "," : "") + std::string("{\"id\":") + std::to_string(id) +
                ",\"parentId\":" + std::to_string(id - 1) + ",\"name\":\"c\",\"type\":1}";
    return list + "]";
}

class NavigationTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_frame.CreateEx(0, nullptr, L"frame", WS_OVERLAPPED, CRect(0, 0, 220, 400), nullptr, 0));
        ASSERT_TRUE(m_left.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 220, 400), &m_frame, 1));
        {
            CViewData& viewData = m_shell.viewData();
            auto lock = viewData.LockCache();
            viewData.m_pSession = std::make_unique<SessionData>();
        }
        m_left.SendMessage(WM_COMMAND, REQ_USER_QUERY_USER_RIGHTS, 0);  // makes the trees
        ASSERT_NE(m_left.GetTree(kGroupTree), nullptr);
    }
    // The group answer (code 6) or the report answer (code 73) with this list, as the view gets it.
    CTreeCtrl& Answer(int code, const std::string& list)
    {
        {
            CViewData& viewData = m_shell.viewData();
            auto lock = viewData.LockCache();
            (code == REQ_USER_QUERY_GROUPS ? viewData.m_pSession->m_groups : viewData.m_pSession->m_reportGroups) =
                ParseJson(list);
        }
        m_left.SendMessage(WM_COMMAND, code, 0);
        return *m_left.GetTree(code == REQ_USER_QUERY_GROUPS ? kGroupTree : kReportTree);
    }

    ShellApp m_shell;
    CFrameWnd m_frame;
    CLeftView m_left;
};

TEST_F(NavigationTreeTest, HostileListsGiveEachGroupOnce)
{
    const struct {
        const char* name;
        std::string list;
        const wchar_t* groups;   // the group tree's outline
        const wchar_t* reports;  // the report tree's outline
    } cases[] = {
        {"plain", R"([{"id":1,"parentId":0,"name":"a","type":1},{"id":2,"parentId":1,"name":"b","type":1},
                      {"id":3,"parentId":0,"name":"c","type":1}])",
         L"a(b),c", L"a(b),c"},
        {"cycle of two through the root id",
         R"([{"id":5,"parentId":0,"name":"a","type":1},{"id":0,"parentId":5,"name":"b","type":1}])", L"a(b)",
         L"a(b)"},
        {"cycle of three below the root",
         R"([{"id":1,"parentId":0,"name":"a","type":1},{"id":2,"parentId":1,"name":"b","type":1},
             {"id":3,"parentId":2,"name":"c","type":1},{"id":1,"parentId":3,"name":"d","type":1}])",
         L"a(b(c))", L"a(b(c(d)))"},
        {"cycle out of reach of the root",
         R"([{"id":7,"parentId":8,"name":"x","type":1},{"id":8,"parentId":7,"name":"y","type":1}])", L"", L""},
        {"own parent", R"([{"id":0,"parentId":0,"name":"self","type":1},{"id":4,"parentId":4,"name":"s","type":1}])",
         L"", L"self"},
        {"repeated id: the group once, in its first place, with its children",
         R"([{"id":1,"parentId":0,"name":"a","type":1},{"id":1,"parentId":0,"name":"a2","type":1},
             {"id":2,"parentId":1,"name":"b","type":1}])",
         L"a(b)", L"a(b),a2"},
        {"repeated id under another parent: its first place wins",
         R"([{"id":1,"parentId":0,"name":"a","type":1},{"id":2,"parentId":0,"name":"b","type":1},
             {"id":3,"parentId":2,"name":"c","type":1},{"id":3,"parentId":1,"name":"c2","type":1}])",
         L"a,b(c)", L"a(c2),b(c)"},
        {"numbers out of range read as missing",
         R"([{"id":3000000000,"parentId":0,"name":"big","type":1},{"id":1e15,"parentId":0,"name":"real","type":1},
             {"id":1e300,"parentId":-1e300,"name":"huge","type":1e300},{"id":2,"parentId":1.5,"name":"half"}])",
         L"half", L"big,real,huge,half"},
        {"account below a group shows its id and no children",
         R"([{"id":1,"parentId":0,"name":"g","type":1},{"id":2,"parentId":1,"name":"p","type":2},
             {"id":3,"parentId":2,"name":"x","type":1}])",
         L"g(p(x))", L"g(2)"},
        {"not a list", R"({"id":1,"parentId":0,"name":"a"})", L"", L""},
        {"elements that are no objects", R"([1,"a",null,[{"id":1,"parentId":0}],{"id":1,"parentId":0,"name":"a"}])",
         L"a", L"a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTreeCtrl& groups = Answer(REQ_USER_QUERY_GROUPS, c.list);
        EXPECT_EQ(Outline(groups, TVI_ROOT), c.groups);
        CTreeCtrl& reports = Answer(REQ_REPORT_QUERY_GROUPS, c.list);
        EXPECT_EQ(Outline(reports, TVI_ROOT), c.reports);
    }
}

TEST_F(NavigationTreeTest, ACycleThroughTheRootShowsEachGroupOnce)
{
    CTreeCtrl& groups = Answer(REQ_USER_QUERY_GROUPS, R"json([{"id":5,"parentId":0,"name":"总部","Level":1},
        {"id":0,"parentId":5,"name":"回到根","Level":2},{"id":6,"parentId":5,"name":"营业部","Level":2},
        {"id":6,"parentId":5,"name":"营业部(重复)","Level":2},{"id":7,"parentId":6,"name":"客户组","Level":3}])json");
    m_frame.ShowWindow(SW_SHOW);
    m_left.OnSelectSection(10000);
    EXPECT_EQ(Outline(groups, TVI_ROOT), L"总部(回到根,营业部(客户组))");
    EXPECT_EQ(m_left.GroupLevel(7), 3);
    m_left.ExpandItem(groups, groups.GetRootItem(), true);
    ui::test::SavePng(m_frame, "shell-nav-tree-cycle");
}

TEST_F(NavigationTreeTest, RepeatedIdsAlongAChainDoNotMultiplyTheNodes)
{
    // Each pair would otherwise carry a copy of everything below it: 2^31 nodes.
    const std::string list = RepeatedChain(30);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Answer(REQ_USER_QUERY_GROUPS, list).GetCount(), 30u);
    EXPECT_EQ(Answer(REQ_REPORT_QUERY_GROUPS, list).GetCount(), 60u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(NavigationTreeTest, ALongChainIsBuiltWhole)
{
    const std::string list = Chain(20000);
    EXPECT_EQ(Answer(REQ_USER_QUERY_GROUPS, list).GetCount(), 20000u);
}

}  // namespace
