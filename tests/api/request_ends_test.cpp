// Every request the session object sends ends with exactly one result, and each answer is
// taken as the answer to the very request it answers.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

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
    EXPECT_EQ(treeNotes[0].Ticket().subject, 5);
    EXPECT_EQ(view.Requests().Awaited(REQ_USER_QUERY_GROUP_BY_ID), 0u);

    std::vector<CNotification> loginNotes = login.Take();
    ASSERT_EQ(loginNotes.size(), 1u);
    EXPECT_EQ(loginNotes[0].Id(), static_cast<WPARAM>(ID_NOTIFY_NET_FAILED));
    EXPECT_EQ(view.m_pHelper, nullptr);
}

// An answer lost on its way, or answers that arrive out of order, shift no other answer onto
// the wrong request: each notification carries the ticket of the request it answers.
TEST(RequestTickets, EachAnswerIsTakenForTheRequestItAnswers)
{
    RecordingViewData view;
    RecordingReceiver left;
    ScopedRegistration registration(view.m_pLeftView, left);
    view.SetSessionKey(CCodeFile::GenerateRandmd5());
    std::vector<RequestTicket> tickets;
    for (int group : {1, 2, 3})
        tickets.push_back(view.RequestQueryGroupById(group));
    ASSERT_EQ(view.sent.size(), 3u);
    for (size_t i = 0; i < tickets.size(); ++i) {
        EXPECT_EQ(tickets[i].requestId, view.sent[i].requestId);
        EXPECT_EQ(tickets[i].subject, int(i) + 1);
    }
    EXPECT_EQ(view.Requests().Awaited(REQ_USER_QUERY_GROUP_BY_ID), 3u);

    const struct {
        size_t request;  // which of the three is answered (the first never is)
        bool ok;
        size_t awaited;
    } steps[] = {{2, true, 2}, {1, false, 1}};
    for (const auto& step : steps) {
        if (step.ok)
            view.AnswerRequest(tickets[step.request].requestId, R"({"code":0,"result":{"id":3,"name":"g"}})");
        else
            view.FailRequestId(tickets[step.request].requestId);
        std::vector<CNotification> notes = left.Take();
        ASSERT_EQ(notes.size(), 1u) << step.request;
        EXPECT_EQ(notes[0].Ticket(), tickets[step.request]) << step.request;
        EXPECT_EQ(notes[0].Ticket().subject, tickets[step.request].subject) << step.request;
        EXPECT_EQ(view.Requests().Awaited(REQ_USER_QUERY_GROUP_BY_ID), step.awaited) << step.request;
    }

    // An answer to no request of this session is about nothing and ends no wait.
    view.AnswerRequest(REQ_USER_QUERY_GROUP_BY_ID, R"({"code":0,"result":{"id":1}})");
    std::vector<CNotification> notes = left.Take();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].Ticket().subject, CViewData::kNoSubject);
    for (const RequestTicket& ticket : tickets)
        EXPECT_NE(notes[0].Ticket(), ticket);
    EXPECT_EQ(view.Requests().Awaited(REQ_USER_QUERY_GROUP_BY_ID), 1u);
}

// Two answers of one code close together: a cache read for the first answer's notification
// must not find the second's contents, whether the second filled the cache or failed and
// emptied it.
TEST(RequestTickets, ACacheIsReadOnlyForTheAnswerThatFilledIt)
{
    for (const bool secondFails : {false, true}) {
        SCOPED_TRACE(secondFails ? "second failed" : "second answered");
        RecordingViewData view;
        RecordingReceiver top;
        ScopedRegistration registration(view.m_pTopView, top);
        view.SetSessionKey(CCodeFile::GenerateRandmd5());
        const RequestTicket first = view.RequestQueryRateById(301);
        const RequestTicket second = view.RequestQueryRateById(302);
        const char* rates = R"({"code":0,"result":{"id":%d,"list":[{"USD":7.1}]}})";
        char text[200];
        std::snprintf(text, sizeof text, rates, 301);
        view.AnswerRequest(first.requestId, text);
        {
            auto lock = view.LockCache();
            EXPECT_TRUE(view.Filled(&view.m_rateItems, first));
        }
        if (secondFails) {
            view.FailRequestId(second.requestId);
        } else {
            std::snprintf(text, sizeof text, rates, 302);
            view.AnswerRequest(second.requestId, text);
        }
        std::vector<CNotification> notes = top.Take();
        ASSERT_EQ(notes.size(), 2u);
        auto lock = view.LockCache();
        EXPECT_FALSE(view.Filled(&view.m_rateItems, notes[0].Ticket())) << "the first answer's notification";
        EXPECT_TRUE(view.Filled(&view.m_rateItems, notes[1].Ticket()));
        EXPECT_FALSE(view.Filled(&view.m_rateItems, RequestTicket())) << "a notification of no request";
    }
}

// Logout keeps id 0, the gateway's quit request; every other request goes out under an id
// of its own that names its code.
TEST(RequestTickets, RequestsGoOutUnderIdsOfTheirOwn)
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
    EXPECT_EQ(view.Requests().Awaited(REQ_USER_QUERY_GROUP_BY_ID), 2u) << "logout is not awaited";
}

}  // namespace
