// The answers of the start-up fetch besides codes 3 and 4: groups (6), report groups (73),
// account types (19), the three template trees (39, 48, 57) and the variety tree (71).
#include <gtest/gtest.h>

#include "ApiTestSupport.h"

namespace {

class StartupQueries : public ::testing::Test {
protected:
    StartupQueries()
    {
        view.SetSessionKey(CCodeFile::GenerateRandmd5());
        view.m_pDlgGetData.Register(&getData);
        view.m_pLeftView.Register(&left);
    }
    ~StartupQueries() override
    {
        view.m_pDlgGetData.Unregister(&getData);
        view.m_pLeftView.Unregister(&left);
    }

    // The integers the start-up dialog received, in order.
    std::vector<LPARAM> StartupValues()
    {
        std::vector<LPARAM> values;
        for (CNotification& note : getData.Take()) {
            EXPECT_EQ(note.Kind(), E_NotifyPayload::Integer);
            values.push_back(note.LParam());
        }
        return values;
    }

    RecordingViewData view;
    RecordingReceiver getData;
    RecordingReceiver left;
};

// A failed or unreadable tree answer reaches the start-up dialog as a failure, never as 0.
// A good answer without "groups" keeps the group tree and counts as a failure; for the report
// groups it is an empty tree and a success, so the start-up goes on.
TEST_F(StartupQueries, TreeAnswersReportEveryOutcome)
{
    const struct {
        int code;
        Json::Value SessionData::*tree;
        LPARAM withoutGroups;        // what the start-up dialog hears of a good answer without "groups"
        Json::ArrayIndex treeAfter;  // groups the cache holds after all the answers
    } codes[] = {
        {REQ_USER_QUERY_GROUPS, &SessionData::m_groups, 1, 1},
        {REQ_REPORT_QUERY_GROUPS, &SessionData::m_reportGroups, 0, 0},
    };
    for (const auto& c : codes) {
        SCOPED_TRACE(c.code);
        view.Answer(c.code, R"({"code":0,"result":{"groups":[{"id":1,"name":"g","parentId":0,"Level":1}]}})");
        view.Answer(c.code, R"({"code":1001,"message":"refused"})");
        view.Answer(c.code, R"({"code":0,"result":{}})");
        view.Answer(c.code, R"({"result":{"groups":[]}})");
        view.OnResponse(true, L"", "<html>502 Bad Gateway</html>", c.code);
        view.Fail(c.code);
        EXPECT_EQ(StartupValues(), (std::vector<LPARAM>{0, 1001, c.withoutGroups, 1, 1, 1}));
        std::vector<LPARAM> leftValues;
        for (CNotification& note : left.Take())
            leftValues.push_back(note.LParam());
        EXPECT_EQ(leftValues, (std::vector<LPARAM>{0, 1001, 0, 1, 1, 1}));
        auto lock = view.LockCache();
        const Json::Value& tree = view.m_pSession.get()->*c.tree;
        EXPECT_TRUE(tree.isArray());
        EXPECT_EQ(tree.size(), c.treeAfter) << "kept through the failures";
    }
}

TEST_F(StartupQueries, TreeAnswersNeedTheLeftView)
{
    view.m_pLeftView.Unregister(&left);
    view.Answer(REQ_USER_QUERY_GROUPS, R"({"code":0,"result":{"groups":[1]}})");
    EXPECT_TRUE(StartupValues().empty());
    auto lock = view.LockCache();
    EXPECT_TRUE(view.m_pSession->m_groups.isNull());
}

TEST_F(StartupQueries, AccountTypes)
{
    view.Answer(REQ_ACCOUNT_QUERY_ACCOUNT_TYPE, u8R"({"code":0,"result":{"list":[
        {"id":1,"name":"普通","qsidShowType":2},{"id":2,"name":"机构"},{"id":"3","name":null,"qsidShowType":2.0}]}})");
    {
        auto lock = view.LockCache();
        ASSERT_EQ(view.m_accountTypes.size(), 3u);
        EXPECT_EQ(view.m_accountTypes[0].qsidShowType, 2);
        EXPECT_EQ(view.m_accountTypes[1].name, Gbk(L"机构"));
        EXPECT_EQ(view.m_accountTypes[1].qsidShowType, 1);
        EXPECT_EQ(view.m_accountTypes[2].id, 0);
        EXPECT_EQ(view.m_accountTypes[2].qsidShowType, 1);
    }
    view.Fail(REQ_ACCOUNT_QUERY_ACCOUNT_TYPE);
    {
        auto lock = view.LockCache();
        EXPECT_EQ(view.m_accountTypes.size(), 3u);  // a failed exchange keeps the types
    }
    view.Answer(REQ_ACCOUNT_QUERY_ACCOUNT_TYPE, R"({"code":7})");
    EXPECT_TRUE(view.m_accountTypes.empty());
    EXPECT_EQ(StartupValues(), (std::vector<LPARAM>{0, 1, 7}));
}

TEST_F(StartupQueries, TemplateTrees)
{
    // A group before the root is kept only under the preset root id 1; a template whose
    // group is unknown is dropped; the later root names the tree.
    const std::string tree = u8R"({"code":0,"result":{"list":[
        {"id":11,"name":"早组","parentId":1,"type":0},
        {"id":12,"name":"丢弃","parentId":7,"type":0},
        {"id":7,"name":"资产根","parentId":0,"type":0},
        {"id":13,"name":"组三","parentId":7,"type":0},
        {"id":101,"name":"模板A","parentId":13,"type":1},
        {"id":102,"name":"模板B","parentId":11,"type":1},
        {"id":103,"name":"孤儿","parentId":99,"type":1},
        {"id":"x","name":"零号","parentId":13,"type":1}]}})";
    struct Tree {
        int code;
        std::vector<IdNameGroup>& cache;
    } trees[] = {{REQ_FEE_QUERY_TEMPLATES, view.m_feeTemplates},
                 {REQ_MARGIN_QUERY_TEMPLATES, view.m_marginTemplates},
                 {REQ_RATE_QUERY_TEMPLATES, view.m_rateTemplates}};
    for (Tree& t : trees) {
        SCOPED_TRACE(t.code);
        view.Answer(t.code, tree);
        {
            auto lock = view.LockCache();
            ASSERT_EQ(t.cache.size(), 2u);
            EXPECT_EQ(t.cache[0].id, 11);
            ASSERT_EQ(t.cache[0].items.size(), 1u);
            EXPECT_EQ(t.cache[0].items[0].name, Gbk(L"模板B"));
            EXPECT_EQ(t.cache[1].id, 13);
            ASSERT_EQ(t.cache[1].items.size(), 2u);
            EXPECT_EQ(t.cache[1].items[1].id, 0);  // an id of 0 is kept in the tree
            EXPECT_EQ(view.m_strRootName, Gbk(L"资产根"));
        }
        view.OnResponse(true, L"", "garbage", t.code);
        EXPECT_TRUE(t.cache.empty());
        std::vector<CNotification> notes = left.Take();
        ASSERT_EQ(notes.size(), 2u);
        EXPECT_EQ(notes[0].Result()->code, 0);
        EXPECT_EQ(notes[1].Result()->code, 1);  // an unreadable answer is no success
        EXPECT_EQ(notes[1].Result()->message, UnreadableAnswerText());
        EXPECT_EQ(StartupValues(), (std::vector<LPARAM>{0, 1}));
    }
}

TEST_F(StartupQueries, VarietyTree)
{
    view.Answer(REQ_RISK_QUERY_VARIETYS, u8R"({"code":0,"result":{"list":[
        {"id":"CU","name":"沪铜","parentId":"SHFE","type":1},
        {"id":"SHFE","name":"上期所","parentId":"0","type":0},
        {"id":"BAD","name":"x","parentId":"0","type":1},
        {"id":"DCE","name":"大商所","parentId":"0","type":0},
        {"id":"M","name":"豆粕","parentId":"DCE","type":1},
        {"id":"AL","name":"沪铝","parentId":"SHFE","type":1},
        {"id":"NOPE","name":"y","parentId":"CZCE","type":1},
        {"id":"G2","name":"z","parentId":"SHFE","type":0}]}})");
    {
        auto lock = view.LockCache();
        ASSERT_EQ(view.m_varieties.size(), 2u);
        const VarietyGroup& shfe = view.m_varieties[0];
        EXPECT_EQ(shfe.id, 1);
        EXPECT_EQ(shfe.code, "SHFE");
        ASSERT_EQ(shfe.items.size(), 2u);
        EXPECT_EQ(shfe.items[0].code, "CU");
        EXPECT_EQ(shfe.items[0].id, 1);
        EXPECT_EQ(shfe.items[1].id, 3);
        EXPECT_FALSE(shfe.items[0].selected);
        EXPECT_EQ(view.m_varieties[1].items.at(0).name, Gbk(L"豆粕"));
    }
    view.Answer(REQ_RISK_QUERY_VARIETYS, R"({"code":0,"result":{"list":{"id":"SHFE"}}})");
    EXPECT_TRUE(view.m_varieties.empty());
    EXPECT_EQ(left.Count(), 2u);
    EXPECT_EQ(StartupValues(), (std::vector<LPARAM>{0, 0}));
}

}  // namespace
