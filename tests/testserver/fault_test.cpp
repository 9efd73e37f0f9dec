// Each fault switch, seen from a client: what arrives on the wire when it is set, and that it
// hits only the route and the number of requests it was given.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "answer_codes.h"
#include "fixture.h"
#include "logged_in_test.h"
#include "test_client.h"

namespace {

using testclient::TestClient;
using testserver::Fault;

// The tests send a request past the client's usual call so that they can tell at which layer an
// answer breaks: transfer, Base64, encryption or JSON. The server and the logged-in client come
// from the base fixture.
class TestServerFaults : public LoggedInServerTest {
protected:
    // The raw reply and what could be made of it.
    struct Seen {
        testclient::HttpReply reply;
        // Each flag requires the one before it, so parsed implies decrypted, and decrypted implies
        // decoded. The first false flag names the layer that broke.
        bool decoded = false;  // strict Base64
        bool decrypted = false;
        bool parsed = false;
        Json::Value answer;
    };

    // The route is given without "/manage", which is added here, so requests to the gateway cannot
    // be sent this way.
    Seen send(const std::string& route = "/user/query_groups")
    {
        Seen seen;
        // The sealed text is Base64 and may contain "+", which a form decoder reads as a blank, so
        // it is escaped before it goes into the body.
        seen.reply = client.post("/manage" + route,
                                 "d=" + testclient::escape(testclient::aesSeal("token=" + client.loginToken,
                                                                               client.sessionKey)),
                                 {"eToken: " + client.gatewayToken});
        std::string cipher;
        // An empty body is valid Base64 for no bytes, so it is ruled out separately; otherwise a
        // lost answer would count as decoded.
        seen.decoded = testclient::unbase64(seen.reply.body, cipher) && !cipher.empty();
        std::string plain;
        // aesOpen takes the Base64 text and decodes it itself; the bytes decoded above serve just
        // for the first flag.
        seen.decrypted = seen.decoded && testclient::aesOpen(seen.reply.body, client.sessionKey, plain);
        seen.parsed = seen.decrypted && testclient::parseJson(plain, seen.answer) && seen.answer.isObject();
        return seen;
    }
};

TEST_F(TestServerFaults, WithoutFaultsTheAnswerOpens)
{
    const Seen seen = send();
    EXPECT_EQ(seen.reply.status, 200);
    ASSERT_TRUE(seen.parsed);
    EXPECT_EQ(seen.answer["code"], 0);
}

TEST_F(TestServerFaults, DelayHoldsTheAnswer)
{
    server.faults().add(Fault::delay(400));
    const Seen seen = send();
    // There is only a lower bound, so a busy machine cannot fail the test.
    EXPECT_GE(seen.reply.seconds, 0.4);
    EXPECT_TRUE(seen.parsed);
}

TEST_F(TestServerFaults, HttpErrorAnswersAnHtmlPage)
{
    server.faults().add(Fault::httpError(502));
    const Seen seen = send();
    // To curl an error status is still a completed transfer; a cut connection, tested next, is a
    // failed one.
    EXPECT_EQ(seen.reply.result, CURLE_OK);
    EXPECT_EQ(seen.reply.status, 502);
    EXPECT_NE(seen.reply.body.find("<html>"), std::string::npos);
    EXPECT_FALSE(seen.decoded);
}

TEST_F(TestServerFaults, CutConnectionEndsTheTransferEarly)
{
    server.faults().add(Fault::cutConnection());
    const Seen seen = send();
    EXPECT_NE(seen.reply.result, CURLE_OK);
    EXPECT_FALSE(seen.parsed);
}

TEST_F(TestServerFaults, BadBase64WrongKeyAndGarbageJsonBreakDifferentLayers)
{
    // Each fault is limited to one request and used up by the send that follows, so the three do
    // not overlap. The last send shows that none is left over.
    server.faults().add(Fault::badBase64().times(1));
    Seen seen = send();
    EXPECT_FALSE(seen.decoded);

    server.faults().add(Fault::wrongKey().times(1));
    seen = send();
    EXPECT_TRUE(seen.decoded);
    // The decrypted flag is not checked, because bytes opened with the wrong key can happen to end
    // in acceptable padding. What counts is that no JSON object comes out.
    EXPECT_FALSE(seen.parsed);

    server.faults().add(Fault::garbageJson().times(1));
    seen = send();
    // The nonsense is sealed with the right key, so the answer opens and fails only as JSON.
    EXPECT_TRUE(seen.decrypted);
    EXPECT_FALSE(seen.parsed);

    EXPECT_TRUE(send().parsed);
}

TEST_F(TestServerFaults, WrongTypeChangesTheChosenField)
{
    // Both faults apply to the same request. The first names no replacement, so the numeric ids
    // turn into text; the second puts in the given "0".
    server.faults().add(Fault::wrongType("result.groups.*.id").times(1));
    server.faults().add(Fault::wrongType("code", Json::Value("0")).times(1));
    const Seen seen = send();
    ASSERT_TRUE(seen.parsed);
    EXPECT_EQ(seen.answer["code"], Json::Value("0"));
    ASSERT_GT(seen.answer["result"]["groups"].size(), 0u);
    EXPECT_TRUE(seen.answer["result"]["groups"][0]["id"].isString());
    // The neighbouring member keeps its type, so the change stays with the path.
    EXPECT_TRUE(seen.answer["result"]["groups"][0]["parentId"].isInt());
}

TEST_F(TestServerFaults, DropFieldLeavesOutTheChosenMember)
{
    server.faults().add(Fault::forceCode(2001).times(1));
    // The member is dropped from the forced answer, so the two faults work together on one reply.
    server.faults().add(Fault::dropField("message").times(1));
    Seen seen = send();
    ASSERT_TRUE(seen.parsed);
    EXPECT_EQ(seen.answer["code"], 2001);
    EXPECT_FALSE(seen.answer.isMember("message")) << "a refusal without a text";

    server.faults().add(Fault::dropField("result.groups.*.name").times(1));
    seen = send();
    ASSERT_GT(seen.answer["result"]["groups"].size(), 0u);
    EXPECT_FALSE(seen.answer["result"]["groups"][0].isMember("name"));
    EXPECT_TRUE(seen.answer["result"]["groups"][0].isMember("id"));
    EXPECT_TRUE(send().answer["result"]["groups"][0].isMember("name")) << "for the given number of requests only";
}

TEST_F(TestServerFaults, ForcedCodeReplacesTheAnswer)
{
    // No count is set, so the fault stays in force and its route alone limits it.
    server.faults().add(Fault::forceCode(testserver::kCodeTokenExpired).on("/user/refresh_token"));
    Seen seen = send("/user/refresh_token");
    ASSERT_TRUE(seen.parsed);
    EXPECT_EQ(seen.answer["code"], testserver::kCodeTokenExpired);
    EXPECT_TRUE(seen.answer["message"].isString());
    // The login itself is still valid: other routes answer normally.
    seen = send("/user/query_groups");
    EXPECT_EQ(seen.answer["code"], 0);
}

TEST_F(TestServerFaults, FaultsHitOnlyTheirRouteAndCount)
{
    // The route may be written with "/manage" or, as in the other tests, without it. The request
    // to another route does not use up the count: two answers with 500 follow, then the third is
    // normal.
    server.faults().add(Fault::httpError(500).on("/manage/fee/query_templates").times(2));
    EXPECT_EQ(send("/user/query_groups").reply.status, 200);
    EXPECT_EQ(send("/fee/query_templates").reply.status, 500);
    EXPECT_EQ(send("/fee/query_templates").reply.status, 500);
    EXPECT_EQ(send("/fee/query_templates").reply.status, 200);

    // Without a route or a count the fault hits each request until clear() removes it.
    server.faults().add(Fault::httpError(503));
    EXPECT_EQ(send("/margin/query_templates").reply.status, 503);
    server.faults().clear();
    EXPECT_EQ(send("/margin/query_templates").reply.status, 200);
}

TEST_F(TestServerFaults, FaultedRequestsAreStillRecorded)
{
    server.faults().add(Fault::cutConnection().on("/user/query_groups").times(1));
    send();
    const auto recorded = server.requests().forRoute("/user/query_groups");
    ASSERT_EQ(recorded.size(), 1u);
    // The token can be read from the record, so the request was opened and its fields were taken
    // before the connection was cut.
    EXPECT_EQ(recorded[0].field("token"), client.loginToken);
}

TEST_F(TestServerFaults, TheKeyExchangeCanBeFaultedToo)
{
    server.faults().add(Fault::garbageJson().on("/gateway/param/save_key").times(1));
    // The fixture's client already has its key, so a new one is needed. Its second attempt
    // succeeds, which shows that a failed exchange does not spoil the client.
    TestClient other(server.baseUrl());
    EXPECT_FALSE(other.exchangeKey());
    EXPECT_TRUE(other.exchangeKey());
}

}  // namespace

namespace {

TEST(TestServerFaultLifetime, StoppingDoesNotWaitOutADelay)
{
    // The server is held by a pointer so that the test can destroy it while a request is still
    // waiting.
    auto server = std::make_unique<testserver::Fixture>();
    server->faults().add(Fault::delay(20000).on("/gateway/param/save_key"));
    // The address is copied into the thread, because the server object is destroyed while the
    // thread may still be running.
    std::thread sender([url = server->baseUrl()] { TestClient(url).exchangeKey(); });
    // Stopping must begin during the delay, so the test waits until the request is recorded, which
    // happens before the delay is over.
    ASSERT_TRUE(server->requests().waitForCount(1, std::chrono::seconds(10)));

    const auto stopping = std::chrono::steady_clock::now();
    server.reset();
    // The limit of 3 seconds is far below the delay of 20, so a stop that waited for the answer
    // could not pass.
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(3));
    sender.join();
}

}  // namespace
