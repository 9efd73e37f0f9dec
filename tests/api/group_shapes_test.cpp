// The answer shapes that codes of the group, master-account and sub-account families share,
// each driven as a table over its codes: plain results, list pages and detail answers, in
// every outcome (success, refusal with a message, unreadable answer, wrong JSON types,
// failed exchange, window closed).
#include "group_family_support.h"

namespace {

using familytest::FamilyTest;

struct Outcome {
    const char* name;
    const char* json;  // null: a failed exchange
    int code;          // of the posted result
    std::string message;
};

std::vector<Outcome> ResultOutcomes()
{
    return {
        {"success", R"({"code":0})", 0, ""},
        {"success with a message of the wrong type", R"({"code":0,"message":5})", 0, ""},
        {"refusal", u8R"({"code":2001,"message":"名称重复"})", 2001, Gbk(L"名称重复")},
        {"refusal, code as an integral real", R"({"code":2001.0})", 2001, ""},
        {"code of the wrong type", R"({"code":"0","message":"ok"})", 1, UnreadableAnswerText()},
        {"code with a fraction", R"({"code":0.5})", 1, UnreadableAnswerText()},
        {"no code", R"({"message":"x"})", 1, UnreadableAnswerText()},
        {"HTML error page", "<html><body>502 Bad Gateway</body></html>", 1, UnreadableAnswerText()},
        {"top level not an object", "[0]", 1, UnreadableAnswerText()},
        {"failed exchange", nullptr, 1, Gbk(L"连接超时")},
    };
}

class FamilyShapes : public FamilyTest {
protected:
    void Run(E_RequestCode code, const char* json)
    {
        if (json)
            view.Answer(code, json);
        else
            view.Fail(code);
    }
};

// The three list queries each need their own right, compared exactly; without it nothing
// is sent. No other builder checks a right.
TEST_F(FamilyShapes, ListQueriesNeedTheirRight)
{
    const struct {
        const wchar_t* right;
        std::function<void(CViewData&)> send;
    } queries[] = {
        {L"manager:list:query", [](CViewData& v) { v.RequestQueryUsers(1, 1, 100); }},
        {L"primary:list:query", [](CViewData& v) { v.RequestQueryAccounts(1, 1, 100); }},
        {L"subaccount:list:query", [](CViewData& v) { v.RequestQuerySubAccounts(1, 1, 100); }},
    };
    for (const auto& query : queries) {
        SCOPED_TRACE(testing::Message() << query.right);
        std::vector<CString> others;
        for (const auto& other : queries)
            if (other.right != query.right)
                others.push_back(CString(other.right));
        const std::wstring right = query.right;
        others.push_back(CString((right + L" ").c_str()));
        others.push_back(CString((L"M" + right.substr(1)).c_str()));
        {
            auto lock = view.LockCache();
            view.m_pSession->m_rights = others;
        }
        view.sent.clear();
        query.send(view);
        EXPECT_TRUE(view.sent.empty());
        view.RequestQueryGroupById(1);  // relies on the page's own check
        EXPECT_EQ(view.sent.size(), 1u);
    }
}

// Codes whose answer is only a RequestResult: each outcome reaches the code's window as a
// result of the right code and text; a closed window gets nothing; the current log is
// refreshed after each answer of a modifying code, whatever happened, but not after the two
// resets of the highest values.
TEST_F(FamilyShapes, PlainResults)
{
    const struct {
        E_RequestCode code;
        E_WindowSlot window;
        bool refreshesLog;
    } codes[] = {
        {REQ_USER_ADD_GROUP, WND_LEFT_VIEW, true},          {REQ_USER_DEL_GROUP, WND_LEFT_VIEW, true},
        {REQ_USER_MODIFY_GROUP, WND_LEFT_VIEW, true},       {REQ_USER_ADD_USER, WND_TOP_VIEW, true},
        {REQ_USER_MODIFY_USER, WND_TOP_VIEW, true},         {REQ_USER_DEL_USER, WND_TOP_VIEW, true},
        {REQ_ACCOUNT_ADD_ACCOUNT, WND_TOP_VIEW, true},      {REQ_ACCOUNT_UPDATE_ACCOUNT, WND_TOP_VIEW, true},
        {REQ_ACCOUNT_MODIFY_ACCOUNT, WND_TOP_VIEW, true},   {REQ_ACCOUNT_DEL_ACCOUNT, WND_TOP_VIEW, true},
        {REQ_ACCOUNT_ALLOCATION_ACCOUNT, WND_TOP_VIEW, true}, {REQ_ACCOUNT_DEL_ALLO_ACCOUNT, WND_TOP_VIEW, true},
        {REQ_ACCOUNT_CHANGE_FUNDS, WND_TOP_VIEW, true},     {REQ_SUBACCOUNT_ADD_ACCOUNT, WND_TOP_VIEW, true},
        {REQ_SUBACCOUNT_MODIFY_ACCOUNT, WND_TOP_VIEW, true}, {REQ_SUBACCOUNT_DEL_ACCOUNT, WND_TOP_VIEW, true},
        {REQ_SUBACCOUNT_CHANGE_FUNDS, WND_TOP_VIEW, true},  {REQ_SUBACCOUNT_RESET_HIGHEST, WND_TOP_VIEW, false},
        {REQ_SUBACCOUNT_RESET_HIS_HIGHEST, WND_TOP_VIEW, false},
    };
    const std::vector<Outcome> outcomes = ResultOutcomes();
    for (const auto& c : codes) {
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        view.sent.clear();
        for (const Outcome& outcome : outcomes)
            Run(c.code, outcome.json);
        std::vector<CNotification> notes = Notes(c.window);
        ASSERT_EQ(notes.size(), outcomes.size());
        for (size_t i = 0; i < notes.size(); ++i) {
            SCOPED_TRACE(outcomes[i].name);
            EXPECT_EQ(notes[i].Id(), static_cast<WPARAM>(c.code));
            ASSERT_EQ(notes[i].Kind(), E_NotifyPayload::Result);
            EXPECT_EQ(notes[i].Result()->code, outcomes[i].code);
            EXPECT_EQ(notes[i].Result()->message, outcomes[i].message);
        }
        EXPECT_EQ(NoteCount(), 0u) << "posted to another window too";

        Unregister(c.window);
        Run(c.code, R"({"code":0})");
        EXPECT_EQ(NoteCount(), 0u);
        Register(c.window);
        EXPECT_EQ(CurrentLogRefreshes(), c.refreshesLog ? outcomes.size() + 1 : 0u);
    }
}

struct ListCode {
    E_RequestCode code;
    Json::Value SessionData::*list;
    int SessionData::*total;  // null: the cache keeps no total
};

const ListCode kListCodes[] = {
    {REQ_USER_QUERY_USERS, &SessionData::m_userList, &SessionData::m_userTotal},
    {REQ_SUBACCOUNT_QUERY_ACCOUNTS, &SessionData::m_subAccountList, &SessionData::m_subAccountTotal},
    {REQ_ACCOUNT_QUERY_ACCOUNTS, &SessionData::m_accountList, &SessionData::m_accountTotal},
    {REQ_ACCOUNT_QUERY_FUNDS, &SessionData::m_accountFunds, nullptr},
};

// The list pages: every answer empties the list and its total first, a good answer fills
// them, and the page is told with a result in every outcome, so a failure never leaves the
// rows of an earlier answer looking like this one's.
TEST_F(FamilyShapes, ListPages)
{
    const struct {
        const char* name;
        const char* json;
        int resultCode;  // of the posted result
        int total;
        Json::ArrayIndex rows;
        bool listStored;
    } outcomes[] = {
        {"page", R"({"code":0,"result":{"totalSize":250,"list":[{"id":1},{"id":2}]}})", 0, 250, 2, true},
        {"total as an integral real", R"({"code":0,"result":{"totalSize":250.0,"list":[]}})", 0, 250, 0, true},
        {"total as text", R"({"code":0,"result":{"totalSize":"250","list":[{"id":1}]}})", 0, 0, 1, true},
        {"total with a fraction", R"({"code":0,"result":{"totalSize":2.5,"list":[{"id":1}]}})", 0, 0, 1, true},
        {"list of the wrong kind", R"({"code":0,"result":{"totalSize":3,"list":{"a":{"id":1}}}})", 0, 3, 1, true},
        {"no list", R"({"code":0,"result":{"totalSize":9}})", 0, 9, 0, false},
        {"result not an object", R"({"code":0,"result":"none"})", 0, 0, 0, false},
        {"refusal", R"({"code":3,"message":"no","result":{"totalSize":5,"list":[1]}})", 3, 0, 0, false},
        {"code of the wrong type", R"({"code":"0","result":{"totalSize":5,"list":[1]}})", 1, 0, 0, false},
        {"unreadable", "<html/>", 1, 0, 0, false},
        {"failed exchange", nullptr, 1, 0, 0, false},
    };
    for (const ListCode& c : kListCodes) {
        for (const auto& outcome : outcomes) {
            SCOPED_TRACE(testing::Message() << "code " << c.code << ": " << outcome.name);
            SetCached(c.list, Json::Value("previous page"));
            if (c.total) {
                auto lock = view.LockCache();
                view.m_pSession.get()->*c.total = 77;
            }
            Run(c.code, outcome.json);
            const Json::Value list = Cached(c.list);
            EXPECT_EQ(!list.isNull(), outcome.listStored);
            EXPECT_EQ(list.size(), outcome.rows);
            if (c.total) {
                auto lock = view.LockCache();
                EXPECT_EQ(view.m_pSession.get()->*c.total, outcome.total);
            }
            std::vector<CNotification> notes = Notes(WND_TOP_VIEW);
            ASSERT_EQ(notes.size(), 1u);
            ASSERT_EQ(notes[0].Kind(), E_NotifyPayload::Result);
            EXPECT_EQ(notes[0].Result()->code, outcome.resultCode);
            EXPECT_EQ(NoteCount(), 0u);
        }
        // Without the page host nothing is touched.
        Unregister(WND_TOP_VIEW);
        SetCached(c.list, Json::Value("kept"));
        Run(c.code, R"({"code":0,"result":{"totalSize":1,"list":[]}})");
        EXPECT_EQ(Cached(c.list), Json::Value("kept"));
        Register(WND_TOP_VIEW);
    }
}

// A list page that comes in many rows goes into the cache whole.
TEST_F(FamilyShapes, LargeListPage)
{
    std::string json = R"({"code":0,"result":{"totalSize":20000,"list":[)";
    for (int i = 0; i < 20000; ++i)
        json += (i ? ",{\"id\":" : "{\"id\":") + std::to_string(i) + u8R"(,"name":"子账号"})";
    json += "]}}";
    view.Answer(REQ_SUBACCOUNT_QUERY_ACCOUNTS, json);
    const Json::Value list = Cached(&SessionData::m_subAccountList);
    ASSERT_EQ(list.size(), 20000u);
    EXPECT_EQ(list[19999]["id"].asInt(), 19999);
    EXPECT_EQ(list[0]["name"].asString(), Gbk(L"子账号"));
}

// Detail answers (codes 13, 16, 21, 31): emptied at every answer, the whole "result" kept on
// success, the result posted in every outcome, so a failure is told and no dialog opens on
// an older detail.
TEST_F(FamilyShapes, DetailsWithResult)
{
    const struct {
        E_RequestCode code;
        E_WindowSlot window;
        Json::Value SessionData::*detail;
    } codes[] = {
        {REQ_USER_QUERY_GROUP_BY_ID, WND_LEFT_VIEW, &SessionData::m_groupDetail},
        {REQ_ACCOUNT_QUERY_ACCOUNT_BY_ID, WND_TOP_VIEW, &SessionData::m_accountDetail},
        {REQ_USER_QUERY_USER_BY_ID, WND_TOP_VIEW, &SessionData::m_userDetail},
        {REQ_SUBACCOUNT_QUERY_ACCOUNT_BY_ID, WND_TOP_VIEW, &SessionData::m_subAccountDetail},
    };
    for (const auto& c : codes) {
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        view.Answer(c.code, u8R"({"code":0,"result":{"groupId":5,"groupName":"浦东","subaccountRange":"1,9"}})");
        const Json::Value detail = Cached(c.detail);
        EXPECT_EQ(detail["groupName"].asString(), Gbk(L"浦东"));
        EXPECT_EQ(detail["subaccountRange"].asString(), "1,9");
        for (const Outcome& outcome : ResultOutcomes()) {
            SCOPED_TRACE(outcome.name);
            SetCached(c.detail, Json::Value("previous"));
            Run(c.code, outcome.json);
            EXPECT_TRUE(Cached(c.detail).isNull()) << "a plain {\"code\":0} has no result";
        }
        std::vector<CNotification> notes = Notes(c.window);
        const std::vector<Outcome> outcomes = ResultOutcomes();
        ASSERT_EQ(notes.size(), outcomes.size() + 1);
        for (size_t i = 0; i < outcomes.size(); ++i) {
            ASSERT_EQ(notes[i + 1].Kind(), E_NotifyPayload::Result);
            EXPECT_EQ(notes[i + 1].Result()->code, outcomes[i].code) << outcomes[i].name;
            EXPECT_EQ(notes[i + 1].Result()->message, outcomes[i].message) << outcomes[i].name;
        }
        Unregister(c.window);
        view.Answer(c.code, R"({"code":0,"result":{"groupId":6}})");
        EXPECT_TRUE(Cached(c.detail).isNull());
        EXPECT_EQ(NoteCount(), 0u);
        Register(c.window);
    }
}

}  // namespace
