// Groups and administrators (codes 6, 7, 10-18): the wire of every builder, the rights check
// of the administrator list and the answers particular to this family.
#include "group_family_support.h"

namespace {

using familytest::FamilyTest;
using familytest::WireCase;

class GroupRequests : public FamilyTest {};

// Each row gives a name, the builder call, the request code, the path and the parameters expected;
// the token is handed to ExpectWire separately, so the parameters start with '&'.
TEST_F(GroupRequests, WireOfEveryBuilder)
{
    // An unescaped '&' or '=' inside the name would split the parameter, so they must go out as
    // %26 and %3D. The GBK bytes of the Chinese characters go out unescaped, as do the commas in
    // the ranges below.
    const std::string name = Gbk(L"浦东&营业部=1");
    const std::string escapedName = Gbk(L"浦东%26营业部%3D1");
    ExpectWire({
        {"query groups", [](CViewData& v) { v.RequestQueryGroups(); }, REQ_USER_QUERY_GROUPS, L"/user/query_groups", ""},
        {"query users", [](CViewData& v) { v.RequestQueryUsers(12, 2, 100); }, REQ_USER_QUERY_USERS,
         L"/user/query_users", "&groupId=12&pageNum=2&pageSize=100"},
        {"add group", [&](CViewData& v) { v.RequestAddGroup(5, name, Gbk(L"备注"), 200, "80050001,80050200"); },
         REQ_USER_ADD_GROUP, L"/user/add_group",
         "&parentGroupId=5&groupName=" + escapedName + "&remark=" + Gbk(L"备注") +
             "&subAccountNum=200&subaccountRange=80050001,80050200"},
        {"add group, range hidden", [](CViewData& v) { v.RequestAddGroup(0, "g", "", 0, ""); }, REQ_USER_ADD_GROUP,
         L"/user/add_group", "&parentGroupId=0&groupName=g&remark=&subAccountNum=0&subaccountRange="},
        {"delete group", [](CViewData& v) { v.RequestDelGroup(-3); }, REQ_USER_DEL_GROUP, L"/user/del_group",
         "&groupId=-3"},
        {"modify group", [](CViewData& v) { v.RequestModifyGroup(7, "g", "r", 10, "1,10"); }, REQ_USER_MODIFY_GROUP,
         L"/user/modify_group", "&groupId=7&groupName=g&remark=r&subAccountNum=10&subaccountRange=1,10"},
        {"query group", [](CViewData& v) { v.RequestQueryGroupById(7); }, REQ_USER_QUERY_GROUP_BY_ID,
         L"/user/query_group_by_id", "&id=7"},
        {"query rights of a new administrator", [](CViewData& v) { v.RequestQueryRights(0); }, REQ_USER_QUERY_RIGHTS,
         L"/user/query_rights", "&userId=0"},
        {"add user",
         [](CViewData& v) {
             // The argument order is not the wire order: the last argument, 5, goes out as orgId
             // right after accountName. The password "x+y=" must become x%2By%3D, and true is sent
             // as 1.
             v.RequestAddUser(CString(L"li"), CString(L"x+y="), CString(L"李四"), CString(L"10.0.0.1,10.0.0.2"),
                              CString(L"1,3,5"), CString(L"0"), CString(L"0"), true, 5);
         },
         REQ_USER_ADD_USER, L"/user/add_user",
         "&account=li&pwd=x%2By%3D&accountName=" + Gbk(L"李四") +
             "&orgId=5&ips=10.0.0.1,10.0.0.2&rights=1,3,5&startMonitorRange=0&endMonitorRange=0&multiLoginBool=1"},
        {"query user", [](CViewData& v) { v.RequestQueryUserById(9); }, REQ_USER_QUERY_USER_BY_ID,
         L"/user/query_user_by_id", "&id=9"},
        {"modify user",
         [](CViewData& v) {
             // Empty arguments keep their keys, as in "&pwd=&accountName=n", rather than being
             // left out. The id 9 comes last in the call but third on the wire, and false is sent
             // as 0.
             v.RequestModifyUser(CString(L""), CString(L"n"), CString(L""), CString(L"2"), CString(L"800"),
                                 CString(L"900"), false, 9);
         },
         REQ_USER_MODIFY_USER, L"/user/modify_user",
         "&pwd=&accountName=n&userId=9&ips=&rights=2&startMonitorRange=800&endMonitorRange=900&multiLoginBool=0"},
        {"delete user", [](CViewData& v) { v.RequestDelUser(9); }, REQ_USER_DEL_USER, L"/user/del_user", "&id=9"},
    });
}

// The rights of one administrator: every answer is told with a result and empties the
// cached rights first; only a good answer with a "rights" list fills them, since the dialog
// hands the checked ones over as the administrator's whole rights. An answer that arrives
// after the dialog closed is dropped unread.
TEST_F(GroupRequests, RightsOfOneAdministrator)
{
    // The expected code is the server's own for a refusal (4), and 1 both for an answer without a
    // usable list and for a failed exchange. `rights` is the size of the cached list afterwards;
    // the refusal carries a list too, which must not be cached.
    const struct {
        const char* name;
        const char* json;  // null: a failed exchange
        int code;
        std::string message;
        Json::ArrayIndex rights;
    } outcomes[] = {
        {"rights", u8R"({"code":0,"result":{"rights":[{"id":1,"name":"查询","checked":true}]}})", 0, "", 1},
        {"no rights list", R"({"code":0,"result":{"other":[]}})", 1, UnreadableAnswerText(), 0},
        {"rights not a list", R"({"code":0,"result":{"rights":"all"}})", 1, UnreadableAnswerText(), 0},
        {"refusal", u8R"({"code":4,"message":"无权查看","result":{"rights":[{"id":1}]}})", 4, Gbk(L"无权查看"), 0},
        {"failed exchange", nullptr, 1, Gbk(L"连接超时"), 0},
    };
    for (const auto& outcome : outcomes) {
        SCOPED_TRACE(outcome.name);
        // Something is planted before each answer, so that the row starts with rights left over
        // from another administrator.
        SetCached(&SessionData::m_userRights, Json::Value("previous administrator's"));
        if (outcome.json)
            view.Answer(REQ_USER_QUERY_RIGHTS, outcome.json);
        else
            view.Fail(REQ_USER_QUERY_RIGHTS);
        // Taking the notifications also empties the window, so the next row again expects exactly
        // one.
        std::vector<CNotification> notes = Notes(WND_DLG_MANAGER_ADD);
        ASSERT_EQ(notes.size(), 1u);
        // Result() is read below, so a notification of another kind has to end the test here.
        ASSERT_EQ(notes[0].Kind(), E_NotifyPayload::Result);
        EXPECT_EQ(notes[0].Result()->code, outcome.code);
        EXPECT_EQ(notes[0].Result()->message, outcome.message);
        EXPECT_EQ(Cached(&SessionData::m_userRights).size(), outcome.rights);
    }
    // Json size() is 0 for a text as well as for null, so the type is checked to show that the
    // planted text is gone after the last row, the failed exchange.
    EXPECT_EQ(Cached(&SessionData::m_userRights).type(), Json::nullValue);

    Unregister(WND_DLG_MANAGER_ADD);
    SetCached(&SessionData::m_userRights, Json::Value("kept"));
    // This is a good answer with an empty list; if it were read, it would replace "kept".
    view.Answer(REQ_USER_QUERY_RIGHTS, R"({"code":0,"result":{"rights":[]}})");
    EXPECT_EQ(Cached(&SessionData::m_userRights), Json::Value("kept"));
    // The sum runs over all slots, so this also shows that the answer was not passed on to some
    // other window.
    EXPECT_EQ(NoteCount(), 0u);
}

}  // namespace
