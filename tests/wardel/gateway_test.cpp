// The gateway module loaded as the console loads it (by its bare name, from the program's
// folder) and driven against a loopback HTTP server.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "LoopbackHttp.h"
#include "failing_allocation.h"
#include "w32module.h"
#include "wardel/Wardel.h"

// Names a case of the out-of-memory tables in the test listing.
void PrintTo(FailAllocationsOn::Scope scope, std::ostream* out)
{
    *out << (scope == FailAllocationsOn::Scope::Next ? "the next allocation" : "every allocation");
}

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const wchar_t* const CONNECT_FAILED = L"连接HTTP失败！";
const wchar_t* const SEND_FAILED = L"发送HTTP请求失败！";
const std::string FORM_CONTENT_TYPE = "application/x-www-form-urlencoded;charset:utf-8;";

long long MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The module, loaded and freed as the console's loader does it.
class CGatewayModule {
public:
    CGatewayModule() : m_module(LoadLibraryW(L"Wardel.dll"))
    {
        if (m_module)
            factory = reinterpret_cast<auth::PFN_GetWardelObj>(
                reinterpret_cast<void (*)()>(GetProcAddress(m_module, "GetWardelObj")));
    }
    ~CGatewayModule() { Free(); }
    void Free()
    {
        if (m_module)
            FreeLibrary(m_module);
        m_module = nullptr;
        factory = nullptr;
    }
    CGatewayModule(const CGatewayModule&) = delete;
    CGatewayModule& operator=(const CGatewayModule&) = delete;

    auth::PFN_GetWardelObj factory = nullptr;

private:
    HMODULE m_module;
};

// A list filled by other threads that the test waits on.
template <typename T>
class CRecordList {
public:
    // Wakes the waiters before the lock is released: a waiter may end the list (and what
    // holds it) as soon as the lock is free, so this is the writer's last touch.
    void Add(T item)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_items.push_back(std::move(item));
        m_changed.notify_all();
    }
    bool WaitFor(size_t count, std::chrono::milliseconds limit = 5s)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, limit, [&] { return m_items.size() >= count; });
    }
    std::vector<T> All()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_items;
    }
    template <typename Field>
    std::vector<Field> Each(Field T::*field)
    {
        std::vector<Field> values;
        for (const T& item : All())
            values.push_back(item.*field);
        return values;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<T> m_items;
};

struct Answer {
    bool ok;
    std::wstring message;
    std::string data;
    int id;
};

// The console's side of the callback: records every answer. `onAnswer` runs inside the
// callback on the gateway's thread; set it before Start.
class CRecordingNotify final : public iAuthNotify {
public:
    std::function<void(const Answer&)> onAnswer;
    CRecordList<Answer> answers;

    void OnResponse(bool ok, const wchar_t* message, const char* data, int requestId) override
    {
        if (m_inside.fetch_add(1) != 0)
            m_overlapped = true;
        if (std::this_thread::get_id() == m_testThread)
            m_onTestThread = true;
        Answer answer{ok, message ? message : L"<null>", data ? data : "<null>", requestId};
        if (onAnswer)
            onAnswer(answer);
        m_inside.fetch_sub(1);
        // After a Release from inside the callback nothing else holds the test back: this
        // is the last touch of the object.
        answers.Add(std::move(answer));
    }

    std::vector<int> Ids() { return answers.Each(&Answer::id); }
    // Callbacks run one at a time, never on the thread that posts.
    bool WellBehaved() const { return !m_overlapped && !m_onTestThread; }

private:
    std::atomic<int> m_inside{0};
    std::atomic<bool> m_overlapped{false};
    std::atomic<bool> m_onTestThread{false};
    const std::thread::id m_testThread = std::this_thread::get_id();
};

// What the server saw of one request.
struct SeenRequest {
    std::string target;
    std::string body;
    std::string contentType;
    bool hasToken;
    std::string token;
};

// A gateway from the real module, with a loopback server that answers "answer:" + body on
// every path except "/hold" (answers once the test opens `m_http.hold`) and "/error" (500
// with an error page).
class GatewayTest : public ::testing::Test {
protected:
    static constexpr const char* ERROR_PAGE = "<html><body>服务器内部错误</body></html>";

    void SetUp() override
    {
        ASSERT_TRUE(m_module.factory);
        m_http.server.Post("/hold", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            m_http.hold.Wait(10s);
            res.set_content("held:" + req.body, "text/plain");
        });
        m_http.server.Post("/error", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            res.status = 500;
            res.set_content(ERROR_PAGE, "text/html");
        });
        m_http.server.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            res.set_content("answer:" + req.body, "text/plain");
        });
        m_http.Start();
        m_gateway = m_module.factory(auth::WARDEL_INTERFACE_VERSION);
        ASSERT_TRUE(m_gateway);
        m_gateway->SetCallback(&m_notify);
    }

    void TearDown() override
    {
        if (m_gateway)
            m_gateway->Release();
    }

    void Start(const std::wstring& baseUrl) { m_gateway->Start(baseUrl.c_str(), {}); }
    void Start() { Start(m_http.BaseUrl()); }

    static auth::T_AuthRequest Request(int id, const std::wstring& path, const std::string& body,
                                       const std::wstring& token = L"")
    {
        auth::T_AuthRequest request;
        request.requestId = id;
        request.body = body;
        request.path = path;
        request.token = token;
        return request;
    }

    void Post(int id, const std::wstring& path, const std::string& body, const std::wstring& token = L"")
    {
        m_gateway->PostRequest(Request(id, path, body, token));
    }

    // Posts a request that cannot be queued: memory runs out on the posting thread.
    void PostRefused(int id)
    {
        auth::T_AuthRequest request = Request(id, L"/manage/refused", "refused=" + std::to_string(id));
        FailAllocationsOn outOfMemory(std::this_thread::get_id(), FailAllocationsOn::Scope::Next);
        m_gateway->PostRequest(std::move(request));
        EXPECT_TRUE(outOfMemory.Failed());
    }

    // An answer of a request that was never sent.
    static bool EndedAsNotSent(const Answer& answer)
    {
        return !answer.ok && answer.message == SEND_FAILED && answer.data.empty();
    }

    void Record(const httplib::Request& req)
    {
        m_seen.Add({req.target, req.body, req.get_header_value("Content-Type"), req.has_header("eToken"),
                    req.get_header_value("eToken")});
    }
    std::vector<std::string> SeenBodies() { return m_seen.Each(&SeenRequest::body); }

    // Holds the worker in a transfer to "/hold" while more requests are posted behind it.
    void HoldTheWorker(int id)
    {
        Post(id, L"/hold", "held=" + std::to_string(id));
        ASSERT_TRUE(m_seen.WaitFor(1));
    }

    // Ends the gateway from inside the first answer's callback (`end`, on the gateway's
    // thread), with a request waiting behind it, while the test thread runs `meanwhile`:
    // the waiting request is never sent and nothing more is called back.
    void EndFromInsideTheCallback(std::function<void()> end, std::function<void()> meanwhile = [] {})
    {
        m_notify.onAnswer = [end](const Answer& answer) {
            if (answer.id == 4)
                end();
        };
        Start();
        HoldTheWorker(4);
        Post(8, L"/manage/a", "a");
        m_http.hold.Open();
        meanwhile();
        ASSERT_TRUE(m_notify.answers.WaitFor(1));
        Linger();
        EXPECT_EQ(m_notify.Ids(), (std::vector<int>{4}));
        EXPECT_EQ(SeenBodies(), (std::vector<std::string>{"held=4"}));
    }

    // A quiet spell in which a worker that was still going would have sent its next request.
    static void Linger() { std::this_thread::sleep_for(300ms); }

    // The record outlives the server, whose handler threads write to it.
    CRecordList<SeenRequest> m_seen;
    CGatewayModule m_module;
    CLoopbackHttp m_http;
    CRecordingNotify m_notify;
    auth::iWardel* m_gateway = nullptr;
};

TEST(GatewayFactory, OnlyVersionSixMakesAnObject)
{
    CGatewayModule module;
    ASSERT_TRUE(module.factory) << "libWardel.so beside the test program, exporting GetWardelObj";
    for (int version : {5, 7, 0, -1}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(module.factory(version), nullptr) << version;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "GetWardelObj: request version not match: " + std::to_string(version) + "!=6\r\n");
    }
    // A new object has no thread to end: released at once, and again after Start and Stop.
    auth::iWardel* gateway = module.factory(6);
    ASSERT_TRUE(gateway);
    gateway->Release();
    gateway = module.factory(6);
    ASSERT_TRUE(gateway);
    gateway->Start(L"http://127.0.0.1:1", {});
    gateway->Stop();
    gateway->Stop();
    gateway->Release();
}

TEST_F(GatewayTest, AnswersComeInPostingOrderWithTheirIds)
{
    Start();
    const std::vector<int> ids = {17, 3, 91, 42, 5};
    for (int id : ids)
        Post(id, L"/manage/x", "n=" + std::to_string(id));
    ASSERT_TRUE(m_notify.answers.WaitFor(ids.size()));

    const std::vector<Answer> answers = m_notify.answers.All();
    ASSERT_EQ(answers.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(answers[i].id, ids[i]);
        EXPECT_TRUE(answers[i].ok);
        EXPECT_EQ(answers[i].message, L"");
        EXPECT_EQ(answers[i].data, "answer:n=" + std::to_string(ids[i]));
        EXPECT_EQ(m_seen.All()[i].body, "n=" + std::to_string(ids[i]));
    }
    EXPECT_TRUE(m_notify.WellBehaved());
}

// Memory that runs out on the worker's way to the server (outside the callback) costs that one
// request, which ends as not sent; the worker goes on, so no later request waits for ever.
TEST_F(GatewayTest, ARequestThatRunsOutOfMemoryOnItsWayEndsAsNotSentAndTheNextGoesOn)
{
    std::atomic<std::thread::id> worker{};
    m_notify.onAnswer = [&worker](const Answer&) { worker = std::this_thread::get_id(); };
    Start();
    Post(1, L"/manage/a", "a");
    ASSERT_TRUE(m_notify.answers.WaitFor(1));
    {
        // The worker now waits for its next request, allocating nothing.
        FailAllocationsOn outOfMemory(worker.load(), FailAllocationsOn::Scope::Next);
        Post(2, L"/manage/b", "b");
        Post(3, L"/manage/c", "c");
        ASSERT_TRUE(m_notify.answers.WaitFor(3)) << "the worker ended with the request";
        EXPECT_TRUE(outOfMemory.Failed());
    }
    const std::vector<Answer> answers = m_notify.answers.All();
    EXPECT_EQ(m_notify.Ids(), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(answers[1].ok);
    EXPECT_EQ(answers[1].message, SEND_FAILED);
    EXPECT_EQ(answers[1].data, "");
    EXPECT_TRUE(answers[2].ok);
    EXPECT_EQ(answers[2].data, "answer:c");
    EXPECT_EQ(SeenBodies(), (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(m_notify.WellBehaved());
}

// A request that cannot even be queued (memory runs out on the console's thread) still ends,
// on the worker like every other, as not sent: no window waits for its answer for ever.
TEST_F(GatewayTest, ARequestThatCannotBeQueuedEndsAsNotSentOnTheWorker)
{
    Start();
    PostRefused(2);
    Post(3, L"/manage/c", "c");
    ASSERT_TRUE(m_notify.answers.WaitFor(2)) << "the refused request got no callback";
    const std::vector<Answer> answers = m_notify.answers.All();
    EXPECT_EQ(m_notify.Ids(), (std::vector<int>{2, 3}));
    EXPECT_TRUE(EndedAsNotSent(answers[0]));
    EXPECT_TRUE(answers[1].ok);
    EXPECT_EQ(SeenBodies(), (std::vector<std::string>{"c"}));
    EXPECT_TRUE(m_notify.WellBehaved());
}

// A refused request takes its turn among the queued ones: the console matches answers to
// requests in the order it posted them.
TEST_F(GatewayTest, RefusedRequestsAreCalledBackInPostingOrderAmongQueuedOnes)
{
    Start();
    HoldTheWorker(4);
    Post(8, L"/manage/a", "a");
    PostRefused(2);
    Post(9, L"/manage/b", "b");
    PostRefused(3);
    m_http.hold.Open();
    ASSERT_TRUE(m_notify.answers.WaitFor(5));
    Linger();
    EXPECT_EQ(m_notify.Ids(), (std::vector<int>{4, 8, 2, 9, 3}));
    const std::vector<Answer> answers = m_notify.answers.All();
    EXPECT_TRUE(EndedAsNotSent(answers[2]));
    EXPECT_TRUE(EndedAsNotSent(answers[4]));
    EXPECT_EQ(SeenBodies(), (std::vector<std::string>{"held=4", "a", "b"}));
    EXPECT_TRUE(m_notify.WellBehaved());
}

// Many refusals while the worker is busy: each one is called back once, in its turn, whether
// memory for noting them can still be found or none at all (the poster then waits for room).
class RefusalFloodTest : public GatewayTest,
                         public ::testing::WithParamInterface<FailAllocationsOn::Scope> {};

TEST_P(RefusalFloodTest, EveryRefusedRequestIsCalledBackOnceInItsTurn)
{
    constexpr int kRefused = 150;
    constexpr int kFirstRefused = 1000;
    std::vector<auth::T_AuthRequest> refused;
    for (int id = kFirstRefused; id < kFirstRefused + kRefused; ++id)
        refused.push_back(Request(id, L"/manage/refused", "refused=" + std::to_string(id)));

    Start();
    HoldTheWorker(4);
    Post(8, L"/manage/a", "a");
    const FailAllocationsOn::Scope scope = GetParam();
    CTestGate posted;
    std::thread poster([&] {
        std::optional<FailAllocationsOn> everyAllocation;
        if (scope == FailAllocationsOn::Scope::Every)
            everyAllocation.emplace(std::this_thread::get_id(), scope);
        for (auth::T_AuthRequest& request : refused) {
            std::optional<FailAllocationsOn> nextAllocation;
            if (scope == FailAllocationsOn::Scope::Next)
                nextAllocation.emplace(std::this_thread::get_id(), scope);
            m_gateway->PostRequest(std::move(request));
        }
        everyAllocation.reset();
        posted.Open();
    });
    // Without memory the poster waits once the room kept for refusals is full; the worker
    // makes room once the held answer is in.
    posted.Wait(1s);
    m_http.hold.Open();
    poster.join();
    Post(9, L"/manage/b", "b");

    ASSERT_TRUE(m_notify.answers.WaitFor(kRefused + 3, 10s)) << m_notify.answers.All().size();
    Linger();
    std::vector<int> expected = {4, 8};
    for (int id = kFirstRefused; id < kFirstRefused + kRefused; ++id)
        expected.push_back(id);
    expected.push_back(9);
    EXPECT_EQ(m_notify.Ids(), expected);
    const std::vector<Answer> answers = m_notify.answers.All();
    EXPECT_EQ(std::count_if(answers.begin(), answers.end(), EndedAsNotSent), kRefused);
    EXPECT_EQ(SeenBodies(), (std::vector<std::string>{"held=4", "a", "b"}));
    EXPECT_TRUE(m_notify.WellBehaved());
}

INSTANTIATE_TEST_SUITE_P(OutOfMemory, RefusalFloodTest,
                         ::testing::Values(FailAllocationsOn::Scope::Next, FailAllocationsOn::Scope::Every),
                         [](const ::testing::TestParamInfo<FailAllocationsOn::Scope>& info) {
                             return info.param == FailAllocationsOn::Scope::Next ? "MemoryForTheNotes"
                                                                                 : "NoMemoryAtAll";
                         });

// A callback that posts with no memory left holds the worker that would make room for its
// refusals: Stop still returns, and nothing more is called back.
TEST_F(GatewayTest, StopEndsACallbackWaitingForRoomToNoteItsRefusals)
{
    constexpr int kFollowUps = 200;  // more than Stop frees by dropping the noted ones
    std::vector<auth::T_AuthRequest> followUps;
    for (int id = 1000; id < 1000 + kFollowUps; ++id)
        followUps.push_back(Request(id, L"/manage/refused", "refused=" + std::to_string(id)));
    // Memory is gone on the worker's thread from inside the callback until either side lets it
    // come back: the callback once it has posted, the test once Stop has had its time.
    std::mutex memoryLock;
    std::optional<FailAllocationsOn> noMemory;
    auto memoryComesBack = [&] {
        std::lock_guard<std::mutex> lock(memoryLock);
        noMemory.reset();
    };
    CTestGate entered;
    m_notify.onAnswer = [&](const Answer& answer) {
        if (answer.id != 4)
            return;
        {
            std::lock_guard<std::mutex> lock(memoryLock);
            noMemory.emplace(std::this_thread::get_id(), FailAllocationsOn::Scope::Every);
        }
        entered.Open();
        for (auth::T_AuthRequest& request : followUps)
            m_gateway->PostRequest(std::move(request));
        memoryComesBack();
    };
    Start();
    Post(4, L"/manage/a", "a");
    ASSERT_TRUE(entered.Wait(5s));
    Linger();  // the callback has filled the room and waits

    CTestGate stopped;
    std::thread stopper([&] {
        m_gateway->Stop();
        stopped.Open();
    });
    EXPECT_TRUE(stopped.Wait(2s)) << "Stop waits for a callback that waits for itself";
    memoryComesBack();
    stopper.join();
    Linger();
    EXPECT_EQ(m_notify.Ids(), (std::vector<int>{4}));
    EXPECT_EQ(SeenBodies(), (std::vector<std::string>{"a"}));
}

// The pause after a failed exchange spares a struggling server; a refused request never
// reached it, so it ends at once.
TEST_F(GatewayTest, ARefusedRequestEndsWithoutTheFailurePause)
{
    constexpr int kRefused = 10;
    Start();
    const auto posting = Clock::now();
    for (int id = 100; id < 100 + kRefused; ++id)
        PostRefused(id);
    ASSERT_TRUE(m_notify.answers.WaitFor(kRefused, 10s));
    // Ten failure pauses would take five seconds.
    EXPECT_LT(MillisecondsSince(posting), 2000);
}

TEST_F(GatewayTest, FormContentTypeAlwaysAndTheTokenHeaderOnlyWhenGiven)
{
    struct Case {
        std::wstring token;
        bool hasToken;
        std::string sent;
    } cases[] = {
        {L"", false, ""},
        {L"8d7f0c1e-gateway", true, "8d7f0c1e-gateway"},
    };
    Start();
    for (const Case& c : cases)
        Post(1, L"/manage/user/login", "d=x", c.token);
    ASSERT_TRUE(m_notify.answers.WaitFor(std::size(cases)));
    const std::vector<SeenRequest> seen = m_seen.All();
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(seen[i].contentType, FORM_CONTENT_TYPE);
        EXPECT_EQ(seen[i].hasToken, cases[i].hasToken);
        EXPECT_EQ(seen[i].token, cases[i].sent);
    }
}

TEST_F(GatewayTest, PathIsAppendedToTheBaseUrlAsItStands)
{
    struct Case {
        std::wstring baseSuffix;
        std::wstring path;
        std::string target;
    } cases[] = {
        {L"", L"/manage/user/login", "/manage/user/login"},
        {L"/", L"/manage/user/login", "//manage/user/login"},
        {L"/gw", L"/gateway/param/save_key", "/gw/gateway/param/save_key"},
        {L"/gw/", L"manage/log", "/gw/manage/log"},
    };
    // Each Start replaces the base URL of the one running worker; posted paths join the base
    // URL of their time.
    for (const Case& c : cases) {
        Start(m_http.BaseUrl() + c.baseSuffix);
        Post(7, c.path, "k=v");
    }
    ASSERT_TRUE(m_notify.answers.WaitFor(std::size(cases)));
    const std::vector<SeenRequest> seen = m_seen.All();
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(seen[i].target, cases[i].target);
}

TEST_F(GatewayTest, FailedExchangeGivesItsTextAndNoDataAfterAPause)
{
    struct Case {
        const char* what;
        std::wstring baseUrl;
        std::wstring path;
        const wchar_t* message;
    } cases[] = {
        {"nothing listens", L"http://127.0.0.1:" + std::to_wstring(RefusedLoopbackPort()), L"/user/login", SEND_FAILED},
        // No separator is added, so the path runs into the port.
        {"URL that cannot be split", m_http.BaseUrl(), L"user/login", CONNECT_FAILED},
    };
    for (const Case& c : cases) {
        Start(c.baseUrl);
        const size_t before = m_notify.answers.All().size();
        const auto posted = Clock::now();
        Post(33, c.path, "k=v");
        ASSERT_TRUE(m_notify.answers.WaitFor(before + 1)) << c.what;
        EXPECT_GE(MillisecondsSince(posted), 490) << c.what;
        const Answer answer = m_notify.answers.All().back();
        EXPECT_FALSE(answer.ok) << c.what;
        EXPECT_EQ(answer.message, c.message) << c.what;
        EXPECT_EQ(answer.data, "") << c.what;
        EXPECT_EQ(answer.id, 33) << c.what;
    }
    EXPECT_TRUE(m_seen.All().empty());
}

TEST_F(GatewayTest, ErrorStatusWithABodyIsAnAnswer)
{
    Start();
    Post(12, L"/error", "k=v");
    ASSERT_TRUE(m_notify.answers.WaitFor(1));
    const Answer answer = m_notify.answers.All()[0];
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.message, L"");
    EXPECT_EQ(answer.data, ERROR_PAGE);
}

TEST_F(GatewayTest, QuitRequestIsSentAndAnsweredLastThenTheWorkerEnds)
{
    Start();
    HoldTheWorker(4);
    Post(8, L"/manage/a", "a");
    Post(0, L"/manage/user/logout", "token=t");
    Post(9, L"/manage/b", "b");
    m_http.hold.Open();
    ASSERT_TRUE(m_notify.answers.WaitFor(3));
    Linger();
    EXPECT_EQ(m_notify.Ids(), (std::vector<int>{4, 8, 0}));
    EXPECT_EQ(SeenBodies(), (std::vector<std::string>{"held=4", "a", "token=t"}));
    EXPECT_EQ(m_notify.answers.All()[2].data, "answer:token=t");
}

TEST_F(GatewayTest, StopDuringASlowTransferDropsTheQueueAndCallsBackNoMore)
{
    Start();
    HoldTheWorker(4);
    Post(8, L"/manage/a", "a");
    Post(9, L"/manage/b", "b");

    const auto stopping = Clock::now();
    m_gateway->Stop();
    EXPECT_LT(MillisecondsSince(stopping), 1000) << "Stop waits for no transfer";
    m_http.hold.Open();
    Linger();
    EXPECT_TRUE(m_notify.answers.All().empty());
    EXPECT_EQ(SeenBodies(), (std::vector<std::string>{"held=4"}));

    // A later Start has a fresh worker; the dropped requests stay dropped.
    Start();
    Post(10, L"/manage/c", "c");
    ASSERT_TRUE(m_notify.answers.WaitFor(1));
    EXPECT_EQ(m_notify.Ids(), (std::vector<int>{10}));
}

TEST_F(GatewayTest, QueuedQuitRequestOutlivesStopForTheNextStart)
{
    Start();
    HoldTheWorker(4);
    Post(8, L"/manage/a", "a");
    PostRefused(2);  // dropped with its queued neighbour
    Post(0, L"/manage/user/logout", "bye");
    Post(9, L"/manage/b", "b");
    m_gateway->Stop();
    m_http.hold.Open();
    Linger();
    EXPECT_TRUE(m_notify.answers.All().empty());

    Start();
    ASSERT_TRUE(m_notify.answers.WaitFor(1));
    Linger();
    EXPECT_EQ(m_notify.Ids(), (std::vector<int>{0}));
    EXPECT_EQ(SeenBodies(), (std::vector<std::string>{"held=4", "bye"}));
}

TEST_F(GatewayTest, ReleaseDuringASlowTransferReturnsAndTheModuleCanGo)
{
    Start();
    HoldTheWorker(4);
    Post(8, L"/manage/a", "a");
    const auto releasing = Clock::now();
    m_gateway->Release();
    m_gateway = nullptr;
    EXPECT_LT(MillisecondsSince(releasing), 1000);
    m_http.hold.Open();
    Linger();
    EXPECT_TRUE(m_notify.answers.All().empty());
    // The fixture frees the module next; a worker still running would crash in it.
}

TEST_F(GatewayTest, FollowUpPostedFromTheCallbackQueuesBehindWhatWasWaiting)
{
    m_notify.onAnswer = [this](const Answer& answer) {
        if (answer.id == 4)
            Post(91, L"/manage/log/query_current_logs", "follow-up");
    };
    Start();
    HoldTheWorker(4);
    Post(8, L"/manage/a", "a");
    Post(9, L"/manage/b", "b");
    m_http.hold.Open();
    ASSERT_TRUE(m_notify.answers.WaitFor(4));
    EXPECT_EQ(m_notify.Ids(), (std::vector<int>{4, 8, 9, 91}));
    EXPECT_EQ(SeenBodies(), (std::vector<std::string>{"held=4", "a", "b", "follow-up"}));
    EXPECT_TRUE(m_notify.WellBehaved());
}

TEST_F(GatewayTest, StopFromInsideTheCallbackEndsTheAnswers)
{
    EndFromInsideTheCallback([this] { m_gateway->Stop(); });
}

TEST_F(GatewayTest, ReleaseFromInsideTheCallbackEndsTheAnswersAndKeepsTheModuleMapped)
{
    // The console frees the module while the released worker is still on its way out of the
    // callback: it must return into code that is still there.
    CTestGate released;
    CTestGate freed;
    EndFromInsideTheCallback(
        [&] {
            m_gateway->Release();
            m_gateway = nullptr;
            released.Open();
            freed.Wait(5s);
        },
        [&] {
            ASSERT_TRUE(released.Wait(5s));
            m_module.Free();
            freed.Open();
        });
}

TEST_F(GatewayTest, WithoutACallbackRequestsAreStillSent)
{
    m_gateway->SetCallback(nullptr);
    Start();
    const auto posted = Clock::now();
    Post(1, L"/manage/a", "a");
    Post(2, L"/manage/b", "b");
    ASSERT_TRUE(m_seen.WaitFor(2));
    EXPECT_GE(MillisecondsSince(posted), 490) << "the dropped answer is followed by a pause";
    EXPECT_EQ(SeenBodies(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(m_notify.answers.All().empty());
}

// The module's dynamic symbols: the factory and the three interfaces the console may use,
// nothing of the module's own classes or of the library code it instantiates.
TEST(GatewayModule, ExportsOnlyTheFactoryAndItsInterfaces)
{
    const std::string module =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libWardel.so").string();
    FILE* listing = popen(("nm -D --defined-only '" + module + "'").c_str(), "r");
    ASSERT_NE(listing, nullptr);
    std::vector<std::string> names;
    char line[4096];
    while (std::fgets(line, sizeof line, listing)) {
        std::istringstream fields(line);
        std::string address, type, name;
        if (fields >> address >> type >> name)
            names.push_back(name);
    }
    ASSERT_EQ(pclose(listing), 0);
    // Dispatch table, type information, its name, and members, of the three interfaces.
    auto isInterfaceSymbol = [](const std::string& name) {
        for (const char* kind : {"_ZTV", "_ZTI", "_ZTS", "_Z"})
            for (const char* type : {"N4auth7iWardel", "N4auth12IRightsTable", "N4auth15iServiceDispose"})
                if (name.rfind(std::string(kind) + type, 0) == 0)
                    return true;
        return false;
    };
    for (const std::string& name : names)
        EXPECT_TRUE(name == "GetWardelObj" || isInterfaceSymbol(name)) << name;
    // Only the factory is there in every build: an interface of inline pure virtual functions
    // gets its dispatch table and type information emitted only where a build needs them
    // (sanitizer builds do, optimised builds without sanitizers do not).
    EXPECT_NE(std::find(names.begin(), names.end(), "GetWardelObj"), names.end());
}

} // namespace
