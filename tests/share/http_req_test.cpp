/*
 * Drives CHttpReq, for the most part against servers on the loopback address, and checks what goes
 * over the wire, what lands in the caller's CBuf and how failures end. An exchange takes two
 * steps: Connect takes the URL and whether to POST, then SendRequest sends headers and body and
 * appends the answer to the buffer. The fixture's handlers record requests on the server's side,
 * and the tests read copies of them under a mutex. Other tests set up a server of their own, with
 * its handlers registered before it starts. The time limits leave slack on both sides, so that a
 * case shows which time-out ended it.
 */
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "LoopbackHttp.h"
#include "buffer/Buf.h"
#include "http/HttpReq.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Builds the string from pointer and length, so zero bytes inside the answer survive the
// comparison. An empty buffer is answered apart, without using its pointer.
std::string Text(const CBuf& buf)
{
    return buf.GetDataLen() ? std::string(buf.GetBuffer(), buf.GetDataLen()) : std::string();
}

// A byte pattern that shows a lost, doubled or reordered chunk.
std::string Pattern(size_t length, unsigned seed)
{
    // i * 31 alone repeats after 256 bytes; i / 251 shifts the later blocks. With seed 1, byte 0
    // is 7 and byte 256 is 8, so two swapped blocks of 256 bytes do not compare equal. The seed
    // moves the start by 7, which tells chunks of different seeds apart.
    std::string s(length, '\0');
    for (size_t i = 0; i < length; ++i)
        s[i] = static_cast<char>((i * 31 + seed * 7 + i / 251) & 0xFF);
    return s;
}

long long MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// What the server saw of the last request.
struct SeenRequest {
    std::string method;
    std::string version;
    std::string target;
    std::string body;
    // httplib's header map ignores letter case in names and can hold a name more than once, so a
    // lookup of "Expect" also finds "expect".
    httplib::Headers headers;
};

// Accepts GET and POST on whatever path a test asks for and answers with the method's name. A test
// can thus check both directions: what the server saw, and that the answer belongs to that method.
class HttpReqTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto record = [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard<std::mutex> lock(m_seenLock);
                // The values must stand in the order of SeenRequest's fields. The first four are
                // strings, so two swapped ones would still compile and only show as wrong
                // expectations.
                m_seen.push_back({req.method, req.version, req.target, req.body, req.headers});
            }
            res.set_content("answer to " + req.method, "text/plain");
        };
        // The pattern is a regular expression over the path. Nothing is refused for its path, so a
        // wrong target shows up in the record instead of as a 404.
        m_http.server.Post(".*", record);
        m_http.server.Get(".*", record);
        m_http.Start();
    }

    // Returns a copy, so the caller can read it after the lock is released. If no request arrived,
    // an empty record comes back and the comparisons fail, where back() on an empty vector would
    // be undefined.
    SeenRequest LastSeen()
    {
        std::lock_guard<std::mutex> lock(m_seenLock);
        return m_seen.empty() ? SeenRequest{} : m_seen.back();
    }
    size_t SeenCount()
    {
        std::lock_guard<std::mutex> lock(m_seenLock);
        return m_seen.size();
    }

    CLoopbackHttp m_http;
    std::mutex m_seenLock;
    std::vector<SeenRequest> m_seen;
};

TEST_F(HttpReqTest, RequestGoesOutAsThePlatformStackSendsIt)
{
    // Over 1 KiB, where an HTTP client may hold the body back for a 100-continue; below the
    // loopback server's 8 KiB limit for form bodies.
    const std::string body = Pattern(8000, 1);
    CHttpReq req;
    CBuf answer;
    ASSERT_TRUE(req.Connect(m_http.Url("/manage/user/login?lang=zh&v=2").c_str(), true));
    const auto start = Clock::now();
    // The header text mixes line ends on purpose: CRLF after the first header, two bare line feeds
    // after the second, nothing after the last. The three headers must still arrive whole, and the
    // empty line must not end the header block early.
    ASSERT_TRUE(req.SendRequest(L"Content-Type: application/x-www-form-urlencoded;charset:utf-8;\r\n"
                                L"eToken: tok-1\n\nX-Last: end",
                                body.data(), static_cast<int>(body.size()), answer));
    // libcurl waits about one second for a 100-continue before it sends the body anyway. A limit
    // of 900 ms therefore separates a body sent straight away from one held back.
    EXPECT_LT(MillisecondsSince(start), 900) << "the body must not wait for a 100-continue";

    const SeenRequest seen = LastSeen();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.version, "HTTP/1.1");
    EXPECT_EQ(seen.target, "/manage/user/login?lang=zh&v=2");
    EXPECT_TRUE(seen.body == body) << "body of " << seen.body.size() << " bytes";
    auto header = [&seen](const char* name) {
        auto it = seen.headers.find(name);
        return it == seen.headers.end() ? std::string("<none>") : it->second;
    };
    EXPECT_EQ(header("Content-Type"), "application/x-www-form-urlencoded;charset:utf-8;");
    EXPECT_EQ(header("eToken"), "tok-1");
    EXPECT_EQ(header("X-Last"), "end");
    EXPECT_EQ(header("Pragma"), "no-cache");
    // The request may carry no header that the HTTP library adds by itself, such as curl's default
    // Accept.
    EXPECT_EQ(header("Expect"), "<none>");
    EXPECT_EQ(header("Accept"), "<none>");
    EXPECT_EQ(header("User-Agent"), "<none>");
    EXPECT_EQ(Text(answer), "answer to POST");
}

TEST_F(HttpReqTest, LargeBodyGoesOutWithoutAskingFor100Continue)
{
    // 3 MiB is also over the 1 MiB from which libcurl may ask for a 100-continue, a size the
    // 8000-byte body does not reach. The octet-stream type keeps the body clear of the server's
    // limit for form bodies.
    const std::string body = Pattern(3 * 1024 * 1024, 2);
    CHttpReq req;
    CBuf answer;
    ASSERT_TRUE(req.Connect(m_http.Url("/upload").c_str(), true));
    ASSERT_TRUE(req.SendRequest(L"Content-Type: application/octet-stream", body.data(), static_cast<int>(body.size()),
                                answer));
    const SeenRequest seen = LastSeen();
    EXPECT_EQ(seen.headers.count("Expect"), 0u);
    EXPECT_TRUE(seen.body == body) << "body of " << seen.body.size() << " bytes";
}

TEST_F(HttpReqTest, GetAndEmptyPostCarryNoBody)
{
    struct Case {
        bool post;
        const char* method;
    };
    for (const Case& c : {Case{false, "GET"}, Case{true, "POST"}}) {
        CHttpReq req;
        CBuf answer;
        ASSERT_TRUE(req.Connect(m_http.Url("/q").c_str(), c.post));
        // Null headers and a null body of length 0 are valid input: the request still goes out,
        // and a POST stays a POST.
        ASSERT_TRUE(req.SendRequest(nullptr, nullptr, 0, answer)) << c.method;
        const SeenRequest seen = LastSeen();
        EXPECT_EQ(seen.method, c.method);
        EXPECT_EQ(seen.body, "");
        EXPECT_EQ(seen.headers.count("Content-Type"), 0u) << "no form type of curl's own on " << c.method;
        EXPECT_EQ(Text(answer), std::string("answer to ") + c.method);
    }
}

TEST_F(HttpReqTest, SecondConnectReplacesTheFirst)
{
    CHttpReq req;
    CBuf answer;
    ASSERT_TRUE(req.Connect(m_http.Url("/first").c_str(), false));
    // The two calls differ in both path and method, so a leftover of either from the first would
    // show. The count of 1 proves that the first Connect sent nothing.
    ASSERT_TRUE(req.Connect(m_http.Url("/second").c_str(), true));
    ASSERT_TRUE(req.SendRequest(nullptr, "x", 1, answer));
    EXPECT_EQ(SeenCount(), 1u);
    EXPECT_EQ(LastSeen().target, "/second");
    EXPECT_EQ(LastSeen().method, "POST");
}

TEST(HttpReqAnswer, WholeBodyArrivesWhateverTheStatusOrFraming)
{
    struct Case {
        const char* name;
        int status;
        std::vector<size_t> chunks; // empty: one plain body of `plainLength` bytes
        size_t plainLength;
    };
    // The chunked case ends pieces just before, at and just after 2048 bytes, and its first two
    // add up to exactly 2048. Its seven pieces make 81148 bytes, so a byte lost or doubled at a
    // seam changes the length or the pattern.
    const Case cases[] = {
        {"empty 200", 200, {}, 0},
        {"small 200", 200, {}, 10},
        {"error page", 500, {}, 300},
        {"large plain", 200, {}, 3 * 1024 * 1024 + 17},
        {"chunked around the 2048 stack buffer", 200, {1, 2047, 2048, 2049, 5000, 70000, 3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string expected;
        for (size_t i = 0; i < c.chunks.size(); ++i)
            expected += Pattern(c.chunks[i], static_cast<unsigned>(i));
        if (c.chunks.empty())
            expected = Pattern(c.plainLength, 99);
        if (!expected.empty())
            expected[expected.size() / 2] = '\0'; // a zero byte inside travels like any other

        CLoopbackHttp http;
        // The handler holds references to expected and c. Both are declared before the server, so
        // they outlive it when the loop body ends.
        http.server.Post("/answer", [&](const httplib::Request&, httplib::Response& res) {
            res.status = c.status;
            if (c.chunks.empty()) {
                res.set_content(expected, "application/octet-stream");
                return;
            }
            // The whole body is written in one call, so the offset argument is not needed. done()
            // sends the closing chunk that tells the client the answer is complete; returning
            // false would break the connection off instead.
            res.set_chunked_content_provider("application/octet-stream", [&](size_t, httplib::DataSink& sink) {
                size_t offset = 0;
                for (size_t length : c.chunks) {
                    sink.write(expected.data() + offset, length);
                    offset += length;
                }
                sink.done();
                return true;
            });
        });
        http.Start();

        CHttpReq req;
        CBuf answer;
        ASSERT_TRUE(req.Connect(http.Url("/answer").c_str(), true));
        // Success means that the exchange completed, not that the status was good: the 500 case
        // must return true and deliver its page as well.
        ASSERT_TRUE(req.SendRequest(nullptr, "a=1", 3, answer));
        EXPECT_EQ(answer.GetDataLen(), expected.size());
        EXPECT_TRUE(Text(answer) == expected);
    }
}

TEST(HttpReqAnswer, AnswerIsAppendedAfterWhatTheBufferHolds)
{
    CLoopbackHttp http;
    http.server.Post("/a", [](const httplib::Request&, httplib::Response& res) { res.set_content("tail", "text/plain"); });
    http.Start();
    CBuf answer;
    // The length 5 leaves out the terminating zero, which would otherwise sit between head and
    // tail.
    ASSERT_TRUE(answer.WriteBuf("head-", 5));
    CHttpReq req;
    ASSERT_TRUE(req.Connect(http.Url("/a").c_str(), true));
    ASSERT_TRUE(req.SendRequest(nullptr, nullptr, 0, answer));
    EXPECT_EQ(Text(answer), "head-tail");
}

TEST(HttpReqRedirect, PostTurnsIntoGetExceptOnTemporaryAndPermanentRedirects)
{
    struct Case {
        int status;
        const char* finalMethod;
        const char* finalBody;
    };
    // A POST of k=v answered with 302 reaches /new as a GET without a body; answered with 307 it
    // arrives as a POST that still carries k=v.
    const Case cases[] = {{301, "GET", ""}, {302, "GET", ""}, {303, "GET", ""}, {307, "POST", "k=v"}, {308, "POST", "k=v"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        std::string method;
        std::string body;
        CLoopbackHttp http;
        http.server.Post("/old", [&](const httplib::Request&, httplib::Response& res) {
            res.status = c.status;
            res.set_header("Location", "/new");
        });
        auto landing = [&](const httplib::Request& req, httplib::Response& res) {
            method = req.method;
            body = req.body;
            res.set_content("landed", "text/plain");
        };
        // Both methods lead to the same handler, so a wrong choice of method still lands and shows
        // in the comparison of methods.
        http.server.Post("/new", landing);
        http.server.Get("/new", landing);
        http.Start();

        CHttpReq req;
        CBuf answer;
        ASSERT_TRUE(req.Connect(http.Url("/old").c_str(), true));
        ASSERT_TRUE(req.SendRequest(nullptr, "k=v", 3, answer));
        EXPECT_EQ(Text(answer), "landed");
        EXPECT_EQ(method, c.finalMethod);
        EXPECT_EQ(body, c.finalBody);
    }
}

TEST(HttpReqProxy, TheEnvironmentsProxyCarriesTheRequest)
{
    // The loopback server plays the proxy: the request reaches it in absolute form for a
    // host that does not exist.
    std::string seenTarget;
    std::mutex seenLock;
    CLoopbackHttp proxy;
    // The pre-routing handler runs before paths are matched, so it catches a target in absolute
    // form that no route is registered for. Handled tells the server to send this answer and look
    // no further.
    proxy.server.set_pre_routing_handler([&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(seenLock);
        seenTarget = req.target;
        res.set_content("via proxy", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
    });
    proxy.Start();

    const std::string proxyUrl = "http://127.0.0.1:" + std::to_string(proxy.Port());
    ASSERT_EQ(setenv("http_proxy", proxyUrl.c_str(), 1), 0);
    CHttpReq req;
    CBuf answer;
    // The results are kept and asserted only after the variable is removed. A failing ASSERT
    // leaves the test at once and would leave the proxy set for later tests in the same process.
    // Names under .invalid never resolve, so success means the proxy was used.
    const bool connected = req.Connect(L"http://backoffice.invalid:8080/manage/user/login?v=1", true);
    const bool sent = connected && req.SendRequest(nullptr, "a=1", 3, answer);
    unsetenv("http_proxy");
    ASSERT_TRUE(sent);
    EXPECT_EQ(Text(answer), "via proxy");
    std::lock_guard<std::mutex> lock(seenLock);
    EXPECT_EQ(seenTarget, "http://backoffice.invalid:8080/manage/user/login?v=1");
}

TEST(HttpReqTls, UntrustedCertificateFailsTheRequest)
{
    // A server whose certificate names 127.0.0.1 but that no authority signed: the request
    // must fail before anything is sent, as the platform stack's certificate check makes it.
    const std::string data = std::string(DESKLOR_SOURCE_DIR) + "/tests/share/data/";
    httplib::SSLServer server((data + "tls_self_signed_cert.pem").c_str(), (data + "tls_self_signed_key.pem").c_str());
    ASSERT_TRUE(server.is_valid());
    std::atomic<int> hits{0};
    server.Post("/x", [&](const httplib::Request&, httplib::Response& res) {
        ++hits;
        res.set_content("secret", "text/plain");
    });
    // Binding first makes the port known before the serving thread starts, and connections can be
    // addressed to it without guessing a free one.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(1ms);

    // The server itself answers a client that does not check certificates.
    httplib::SSLClient unchecked("127.0.0.1", port);
    unchecked.enable_server_certificate_verification(false);
    const auto control = unchecked.Post("/x", "a", "text/plain");
    ASSERT_TRUE(control);
    EXPECT_EQ(control->body, "secret");

    CHttpReq req;
    CBuf answer;
    ASSERT_TRUE(req.Connect((L"https://127.0.0.1:" + std::to_wstring(port) + L"/x").c_str(), true));
    EXPECT_FALSE(req.SendRequest(nullptr, "a=1", 3, answer));
    EXPECT_EQ(answer.GetDataLen(), 0u);
    EXPECT_EQ(hits.load(), 1) << "only the unchecked client reached the handler";

    // listen_after_bind returns only once the server is stopped, so the join must come after stop
    // or it would wait forever.
    server.stop();
    serving.join();
}

TEST(HttpReqFailure, UnreachableServerFailsAtOnce)
{
    CHttpReq req;
    CBuf answer;
    const std::wstring url = L"http://127.0.0.1:" + std::to_wstring(RefusedLoopbackPort()) + L"/x";
    // Connect succeeds although nothing listens there: it takes the URL in, and the refused
    // connection shows up in SendRequest.
    ASSERT_TRUE(req.Connect(url.c_str(), true));
    const auto start = Clock::now();
    EXPECT_FALSE(req.SendRequest(nullptr, "a", 1, answer));
    EXPECT_LT(MillisecondsSince(start), 3000);
    EXPECT_EQ(answer.GetDataLen(), 0u);
}

TEST(HttpReqFailure, SilentServerFailsAfterTheReceiveTimeout)
{
    CLoopbackHttp http;
    http.HangOn("/silent");
    http.Start();

    CHttpReq req;
    // The third value limits the wait for the answer. An end between 350 and 3000 ms fits the 400
    // ms set here: the lower bound shows that the call did wait, and the upper one lies well below
    // 5000.
    req.SetTimeouts(5000, 400, 400);
    CBuf answer;
    ASSERT_TRUE(req.Connect(http.Url("/silent").c_str(), true));
    const auto start = Clock::now();
    EXPECT_FALSE(req.SendRequest(nullptr, "a", 1, answer));
    const long long elapsed = MillisecondsSince(start);
    EXPECT_GE(elapsed, 350);
    EXPECT_LT(elapsed, 3000);
}

TEST(HttpReqFailure, ServerThatStopsReadingFailsAfterTheSendTimeout)
{
    // A listening socket that never accepts: the kernel completes the connection and takes
    // bytes until its buffers are full, then the body stalls.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    // The zeroed address leaves port 0, so the kernel picks a free port at bind; getsockname reads
    // it back into the same struct for the URL.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &length), 0);

    // The body must be far larger than the socket buffers of both ends. A small one would fit into
    // them, and the send would finish without ever stalling.
    const std::string body(64 * 1024 * 1024, 'b');
    CHttpReq req;
    req.SetTimeouts(5000, 400, 20000);  // the send time-out alone can end it in time
    CBuf answer;
    ASSERT_TRUE(req.Connect((L"http://127.0.0.1:" + std::to_wstring(ntohs(addr.sin_port)) + L"/x").c_str(), true));
    const auto start = Clock::now();
    EXPECT_FALSE(req.SendRequest(nullptr, body.data(), static_cast<int>(body.size()), answer));
    const long long elapsed = MillisecondsSince(start);
    EXPECT_GE(elapsed, 350);
    EXPECT_LT(elapsed, 5000);
    close(listener);
}

TEST(HttpReqFailure, SlowButSteadyAnswerIsNotCutByTheTimeout)
{
    // The receive time-out bounds silence, not the whole answer.
    CLoopbackHttp http;
    // Eight pieces 100 ms apart take about 800 ms, twice the receive time-out of 400, while no
    // single gap comes near it. A limit on the whole transfer would fail this case.
    http.server.Post("/trickle", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
            for (int i = 0; i < 8; ++i) {
                std::this_thread::sleep_for(100ms);
                sink.write("x", 1);
            }
            sink.done();
            return true;
        });
    });
    http.Start();

    CHttpReq req;
    req.SetTimeouts(5000, 400, 400);
    CBuf answer;
    ASSERT_TRUE(req.Connect(http.Url("/trickle").c_str(), true));
    EXPECT_TRUE(req.SendRequest(nullptr, "a", 1, answer));
    EXPECT_EQ(Text(answer), "xxxxxxxx");
}

TEST(HttpReqFailure, AbortEndsATransferAtOnceAndStays)
{
    CLoopbackHttp http;
    http.HangOn("/slow");
    http.Start();

    CHttpReq req;
    CBuf answer;
    ASSERT_TRUE(req.Connect(http.Url("/slow").c_str(), true));
    std::atomic<long long> abortedAt{0};
    const auto start = Clock::now();
    // The 300 ms let the request get under way, so Abort hits a running transfer. The time is
    // stored before the call, so time spent inside Abort counts against the limit too.
    std::thread aborter([&] {
        std::this_thread::sleep_for(300ms);
        abortedAt = MillisecondsSince(start);
        req.Abort();
    });
    EXPECT_FALSE(req.SendRequest(nullptr, "a", 1, answer));
    const long long returnedAt = MillisecondsSince(start);
    // returnedAt is taken before the join, so waiting for the thread does not distort it. The join
    // must come before abortedAt is read, and it keeps req alive until Abort has returned.
    aborter.join();
    EXPECT_LT(returnedAt - abortedAt, 500) << "aborted at " << abortedAt << " ms, returned at " << returnedAt;

    // An aborted object sends nothing more.
    ASSERT_TRUE(req.Connect(http.Url("/slow").c_str(), true));
    // The new Connect is accepted but does not clear the abort, so an aborted object cannot be
    // used again for sending.
    EXPECT_FALSE(req.SendRequest(nullptr, "a", 1, answer));
}

TEST(HttpReqFailure, AbortBeforeSendingFailsWithoutTouchingTheNetwork)
{
    std::atomic<int> hits{0};
    CLoopbackHttp http;
    http.server.Post("/x", [&](const httplib::Request&, httplib::Response&) { ++hits; });
    http.Start();
    CHttpReq req;
    CBuf answer;
    // Abort comes even before Connect, when there is no transfer to end. It must be remembered
    // until SendRequest, which then fails with no hit on the server.
    req.Abort();
    ASSERT_TRUE(req.Connect(http.Url("/x").c_str(), true));
    EXPECT_FALSE(req.SendRequest(nullptr, "a", 1, answer));
    EXPECT_EQ(hits.load(), 0);
}

TEST(HttpReqUrl, ConnectAcceptsWhatTheUrlSplitterAccepts)
{
    // These sit on the limit of 512 characters: a host of 512 is accepted and one of 513 refused,
    // and the same holds for a path with its leading slash. With a query both parts are added: 1 +
    // 500 + 1 + 20 makes 522, which is too long.
    const std::wstring host512(512, L'h');
    const std::wstring path512 = L"/" + std::wstring(511, L'p');
    struct Case {
        std::wstring url;
        bool accepted;
    };
    const Case cases[] = {
        {L"http://example.test/a", true},
        {L"HTTPS://example.test", true},
        {L"http://example.test:8080/a?b=c#frag", true},
        {L"http://user:pw@example.test/", true},
        {L"http://[::1]:81/x", true},
        {L"http://example.test?only=query", true},
        {L"http://" + host512 + L"/", true},
        {L"http://" + host512 + L"h/", false},
        {L"http://h" + path512, true},
        {L"http://h" + path512 + L"p", false},
        {L"http://h/" + std::wstring(500, L'p') + L"?" + std::wstring(20, L'q'), false}, // the query counts
        {L"ftp://example.test/", false},
        {L"example.test/a", false},
        {L"http:///a", false},
        {L"http://h:/a", true},
        {L"http://h:0/", false},
        {L"http://h:65536/", false},
        {L"http://h:8x/", false},
        {L"http://[::1/", false},
        {L"", false},
    };
    for (const Case& c : cases) {
        CHttpReq req;
        // Copying wide characters one by one into a narrow string works here because the URLs are
        // plain ASCII. The cut at 80 keeps the long hosts from flooding the output.
        EXPECT_EQ(req.Connect(c.url.c_str(), true), c.accepted) << std::string(c.url.begin(), c.url.end()).substr(0, 80);
    }
    CHttpReq req;
    EXPECT_FALSE(req.Connect(nullptr, true));
}

TEST(HttpReqUrl, FailedConnectLeavesNothingToSend)
{
    CHttpReq req;
    CBuf answer;
    EXPECT_FALSE(req.SendRequest(nullptr, nullptr, 0, answer)) << "never connected";
    // The refused scheme must leave the object as it was before any Connect, so that the next
    // SendRequest fails instead of sending to some half-taken address.
    EXPECT_FALSE(req.Connect(L"gopher://h/", true));
    EXPECT_FALSE(req.SendRequest(nullptr, nullptr, 0, answer));
}

} // namespace
