// Every request the session object sends ends with exactly one result, and each answer is
// taken as the answer to the very request it answers.
#include <gtest/gtest.h>

#include "ApiTestSupport.h"

namespace {

// Without a gateway a request cannot leave: it ends at once as a request the gateway could
// not send, through its code's own handling of a failed exchange.
TEST(RequestsWithoutAGateway, EndAsRequestsTheGatewayCouldNotSend)
{
    CViewData view;
    RecordingReceiver top, left, login;
    ScopedRegistration topRegistration(view.m_pTopView, top);
    ScopedRegistration leftRegistration(view.m_pLeftView, left);
    ScopedRegistration loginRegistration(view.m_pDlgLogin, login);
    const std::string notSent = Gbk(L"发送HTTP请求失败！");
    view.m_pSession->m_rights.push_back(CString(L"manager:list:query"));

    view.RequestQueryUsers(3, 1, 20);
    view.RequestQueryGroupById(5);
    view.RequestSaveKey("x");  // the key exchange goes through SendRequest itself

    std::vector<CNotification> pageNotes = top.Take();
    ASSERT_EQ(pageNotes.size(), 1u);
    EXPECT_EQ(pageNotes[0].Id(), static_cast<WPARAM>(REQ_USER_QUERY_USERS));
    ASSERT_EQ(pageNotes[0].Kind(), E_NotifyPayload::Result);
    EXPECT_EQ(pageNotes[0].Result()->code, 1);
    EXPECT_EQ(pageNotes[0].Result()->message, notSent);

    std::vector<CNotification> treeNotes = left.Take();
    ASSERT_EQ(treeNotes.size(), 1u);
    EXPECT_EQ(treeNotes[0].Id(), static_cast<WPARAM>(REQ_USER_QUERY_GROUP_BY_ID));
    ASSERT_EQ(treeNotes[0].Kind(), E_NotifyPayload::Result);
    EXPECT_EQ(treeNotes[0].Result()->message, notSent);
    EXPECT_EQ(view.AnsweredSubject(REQ_USER_QUERY_GROUP_BY_ID), 5);
    EXPECT_EQ(view.UnansweredRequests(REQ_USER_QUERY_GROUP_BY_ID), 0u);

    std::vector<CNotification> loginNotes = login.Take();
    ASSERT_EQ(loginNotes.size(), 1u);
    EXPECT_EQ(loginNotes[0].Id(), static_cast<WPARAM>(ID_NOTIFY_NET_FAILED));
    EXPECT_EQ(view.m_pHelper, nullptr);
}

// An answer lost on its way, or answers that arrive out of order, shift no other answer onto
// the wrong object.
TEST(AnswerSubjects, EachAnswerIsTakenForTheRequestItAnswers)
{
    RecordingViewData view;
    view.SetSessionKey(CCodeFile::GenerateRandmd5());
    for (int group : {1, 2, 3})
        view.RequestQueryGroupById(group);
    ASSERT_EQ(view.sent.size(), 3u);
    EXPECT_EQ(view.UnansweredRequests(REQ_USER_QUERY_GROUP_BY_ID), 3u);

    const struct {
        size_t request;  // which of the three is answered (the first never is)
        bool ok;
        int subject;
        size_t unanswered;
    } steps[] = {{2, true, 3, 2}, {1, false, 2, 1}};
    for (const auto& step : steps) {
        const int id = view.sent[step.request].requestId;
        if (step.ok)
            view.AnswerRequest(id, R"({"code":0,"result":{"id":3,"name":"g"}})");
        else
            view.FailRequestId(id);
        EXPECT_EQ(view.AnsweredSubject(REQ_USER_QUERY_GROUP_BY_ID), step.subject) << step.request;
        EXPECT_EQ(view.UnansweredRequests(REQ_USER_QUERY_GROUP_BY_ID), step.unanswered) << step.request;
    }

    // An answer to no request of this session is about nothing.
    view.AnswerRequest(REQ_USER_QUERY_GROUP_BY_ID, R"({"code":0,"result":{"id":1}})");
    EXPECT_EQ(view.AnsweredSubject(REQ_USER_QUERY_GROUP_BY_ID), CViewData::kNoSubject);
    EXPECT_EQ(view.UnansweredRequests(REQ_USER_QUERY_GROUP_BY_ID), 1u);
}

// Logout keeps id 0, the gateway's quit request; every other request goes out under an id
// of its own that names its code.
TEST(AnswerSubjects, RequestsGoOutUnderIdsOfTheirOwn)
{
    RecordingViewData view;
    view.RequestQueryGroupById(7);
    view.RequestQueryGroupById(7);
    view.RequestLogout();
    ASSERT_EQ(view.sent.size(), 3u);
    EXPECT_NE(view.sent[0].requestId, view.sent[1].requestId);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(RequestCodeOf(view.sent[i].requestId), REQ_USER_QUERY_GROUP_BY_ID);
    EXPECT_EQ(view.sent[2].requestId, 0);
    EXPECT_EQ(view.UnansweredRequests(REQ_USER_LOGOUT), 0u);
}

}  // namespace
