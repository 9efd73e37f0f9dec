#include "ClientNet.h"

#include <dlfcn.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>

#include "buffer/Buf.h"
#include "http/HttpReq.h"

namespace {

constexpr auto FAILURE_PAUSE = std::chrono::milliseconds(500);
constexpr auto NO_CALLBACK_PAUSE = std::chrono::milliseconds(500);
constexpr auto AFTER_CALLBACK_PAUSE = std::chrono::milliseconds(10);
// How often a request refused with no room and no memory left for noting it looks again.
constexpr auto REFUSAL_RETRY = std::chrono::milliseconds(10);
// How long the destructor gives a stopped worker to wind down (its transfer is already
// aborted) before leaving it to end on its own.
constexpr auto WORKER_END_WAIT = std::chrono::seconds(2);

const wchar_t* const CONNECT_FAILED = L"连接HTTP失败！";
const wchar_t* const SEND_FAILED = auth::SEND_FAILED_TEXT;

// A worker left running past its object still executes this module's code: the module
// must survive the console's FreeLibrary, so it is made permanent.
void KeepModuleLoaded()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&KeepModuleLoaded), &info) && info.dli_fname)
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace

const wchar_t* const T_NetRequest::FORM_CONTENT_TYPE = L"Content-Type: application/x-www-form-urlencoded;charset:utf-8;";

struct CClientNet::Shared {
    // Guards everything below, and every Worker's fields.
    std::mutex lock;
    // Signalled on every push, on stop, when the worker takes a refused request and when a
    // worker ends.
    std::condition_variable wake;
    // A queued request with its place among everything posted.
    struct Queued {
        unsigned long long place;
        T_NetRequest request;
    };
    std::deque<Queued> queue;
    // A request that could not be queued (memory ran out on its way in), with its place.
    struct Refusal {
        unsigned long long place;
        int id;
    };
    // The worker ends refused requests as not sent, each in its place among the queued ones,
    // so every request gets its callback on the worker, in posting order. The first
    // kRefusalRoom are noted without allocating; beyond that the room grows.
    std::vector<Refusal> refused;
    // The place of the next request posted, queued or refused.
    unsigned long long nextPlace = 0;
    T_NetConfig config;
    iAuthNotify* notify = nullptr;
    // Held by the worker from its last look at the stop flag until OnResponse returns, so Stop,
    // once it has passed this gate, knows no callback is running and none will follow.
    // Recursive: the callback itself may call Stop.
    std::recursive_mutex callbackGate;
    // The workers running on this state, current and retired.
    std::vector<const Worker*> running;
};

struct CClientNet::Worker {
    bool stop = false;
    bool finished = false;
    CHttpReq* transfer = nullptr; // the exchange under way, for Stop to abort
    std::thread::id thread;       // set when the worker starts running
};

CClientNet::CClientNet() : m_shared(std::make_shared<Shared>())
{
    m_shared->refused.reserve(kRefusalRoom);
    m_shared->running.reserve(8);  // a worker notes itself without allocating
}

CClientNet::~CClientNet()
{
    StopThread();
    ReapWorkers();
}

bool CClientNet::Start(const wchar_t* baseUrl, const std::vector<int>& list)
{
    {
        std::lock_guard<std::mutex> lock(m_shared->lock);
        m_shared->config.baseUrl = baseUrl ? baseUrl : L"";
    }
    m_list.assign(list.begin(), list.end());
    if (!m_worker) {
        auto worker = std::make_shared<Worker>();
        try {
            m_thread = std::thread(&CClientNet::ThreadProc, m_shared, worker);
            m_worker = std::move(worker);
        } catch (const std::system_error&) {
            // No thread could be made: the requests wait for the next Start.
        }
    }
    return true;
}

void CClientNet::SetCallback(iAuthNotify* notify)
{
    std::lock_guard<std::mutex> lock(m_shared->lock);
    m_shared->notify = notify;
}

void CClientNet::PostRequest(auth::T_AuthRequest request)
{
    const int id = request.requestId;
    try {
        T_NetRequest net;
        net.id = id;
        net.body = std::move(request.body);
        {
            std::lock_guard<std::mutex> lock(m_shared->lock);
            net.url = m_shared->config.baseUrl + request.path;
        }
        if (!request.token.empty())
            net.headers += L"\neToken: " + request.token;
        PushRequest(&net);
    } catch (...) {
        Refuse(id);
    }
}

void CClientNet::Refuse(int id)
{
    {
        std::unique_lock<std::mutex> lock(m_shared->lock);
        // With no room and no memory left, the request waits for room (the worker frees one
        // with every refused request it ends) or for memory to come back: dropping it would
        // leave its window waiting for ever.
        while (!NoteRefusal(*m_shared, id)) {
            // Posted from inside the callback, it holds the very worker that would make room;
            // once that worker is stopped no callback follows, and it goes with the dropped.
            const Worker* own = WorkerOnThisThread(*m_shared);
            if (own && own->stop)
                return;
            m_shared->wake.wait_for(lock, REFUSAL_RETRY);
        }
    }
    m_shared->wake.notify_all();
}

bool CClientNet::NoteRefusal(Shared& shared, int id)
{
    auto& refused = shared.refused;
    if (refused.size() == refused.capacity()) {
        try {
            refused.reserve(std::max(2 * refused.capacity(), kRefusalRoom));
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    refused.push_back({shared.nextPlace++, id});
    return true;
}

void CClientNet::PushRequest(const T_NetRequest* request)
{
    if (!request)
        return;
    {
        std::lock_guard<std::mutex> lock(m_shared->lock);
        m_shared->queue.push_back({m_shared->nextPlace, *request});
        ++m_shared->nextPlace;  // taken only once the request is in
    }
    m_shared->wake.notify_all();
}

void CClientNet::Stop()
{
    StopThread();
}

void CClientNet::StopThread()
{
    {
        std::lock_guard<std::mutex> lock(m_shared->lock);
        // A quit request and whatever was posted behind it stay for the worker of a later Start;
        // the refused requests posted before it go with the queued ones.
        auto& queue = m_shared->queue;
        while (!queue.empty() && queue.front().request.id != 0)
            queue.pop_front();
        const unsigned long long kept = queue.empty() ? m_shared->nextPlace : queue.front().place;
        auto& refused = m_shared->refused;
        auto postedBefore = [kept](const Shared::Refusal& refusal) { return refusal.place < kept; };
        refused.erase(refused.begin(), std::partition_point(refused.begin(), refused.end(), postedBefore));
        if (m_worker) {
            m_worker->stop = true;
            if (m_worker->transfer)
                m_worker->transfer->Abort();
        }
    }
    m_shared->wake.notify_all();
    // Wait only for a callback already running; the aborted transfer winds down by itself.
    { std::lock_guard<std::recursive_mutex> gate(m_shared->callbackGate); }
    if (m_worker)
        m_retired.emplace_back(std::move(m_worker), std::move(m_thread));
}

void CClientNet::ReapWorkers()
{
    for (auto& [worker, thread] : m_retired) {
        if (!thread.joinable())
            continue;
        bool ended = false;
        if (thread.get_id() != std::this_thread::get_id()) {
            std::unique_lock<std::mutex> lock(m_shared->lock);
            ended = m_shared->wake.wait_for(lock, WORKER_END_WAIT, [&w = *worker] { return w.finished; });
        }
        if (ended) {
            thread.join();
        } else {
            // Released from inside the callback, or a worker stuck past its abort: it ends on
            // its own, holding the shared state, in a module that stays loaded.
            KeepModuleLoaded();
            thread.detach();
        }
    }
    m_retired.clear();
}

const CClientNet::Worker* CClientNet::WorkerOnThisThread(const Shared& shared)
{
    const std::thread::id self = std::this_thread::get_id();
    for (const Worker* worker : shared.running)
        if (worker->thread == self)
            return worker;
    return nullptr;
}

void CClientNet::ThreadProc(std::shared_ptr<Shared> shared, std::shared_ptr<Worker> worker)
{
    // Named, so a debugger, top -H or a test can tell the gateway's worker among the threads.
    pthread_setname_np(pthread_self(), auth::WORKER_THREAD_NAME);
    try {
        std::lock_guard<std::mutex> lock(shared->lock);
        worker->thread = std::this_thread::get_id();
        shared->running.push_back(worker.get());
    } catch (...) {
        // No memory to note it: a refusal posted from its callback then waits like any other.
    }
    try {
        Run(*shared, *worker);
    } catch (...) {
        // Each request's own failures end that request (Run); what is left here (a lock that
        // cannot be taken) ends the worker rather than the process.
    }
    {
        std::lock_guard<std::mutex> lock(shared->lock);
        worker->finished = true;
        worker->transfer = nullptr;
        auto& running = shared->running;
        running.erase(std::remove(running.begin(), running.end(), worker.get()), running.end());
    }
    shared->wake.notify_all();
}

void CClientNet::Run(Shared& shared, Worker& worker)
{
    // Waits up to `length`, cut short by Stop.
    auto pause = [&](std::chrono::milliseconds length) {
        std::unique_lock<std::mutex> lock(shared.lock);
        shared.wake.wait_for(lock, length, [&] { return worker.stop; });
    };

    T_NetRequest request;
    while (PopRequest(shared, worker, request)) {
        // A refused request never reached the server: it ends at once, without the pauses that
        // spare and pace the server after an exchange.
        const bool exchanged = !request.refused;
        // One connection and one answer buffer per request, dropped after its answer.
        CBuf answer(1024);
        const wchar_t* failure = SEND_FAILED;
        try {
            if (exchanged)
                failure = Exchange(shared, worker, request, answer);
        } catch (...) {
            // Out of memory on the way (the transfer, its texts): this request ends as not
            // sent, and the worker goes on with the next, so no later request waits for ever.
        }
        if (exchanged && failure)
            pause(FAILURE_PAUSE);
        bool delivered = false;
        if (!Deliver(shared, worker, request, failure, failure ? "" : answer.GetBuffer(), delivered))
            break;
        if (request.id == 0)
            break; // the quit request: answered (sent, unless refused), the worker ends
        if (exchanged)
            pause(delivered ? AFTER_CALLBACK_PAUSE : NO_CALLBACK_PAUSE);
    }
}

bool CClientNet::PopRequest(Shared& shared, Worker& worker, T_NetRequest& out)
{
    std::unique_lock<std::mutex> lock(shared.lock);
    shared.wake.wait(lock, [&] { return worker.stop || !shared.queue.empty() || !shared.refused.empty(); });
    if (worker.stop)
        return false;
    // Whichever was posted first: the oldest refused request or the front of the queue.
    const auto& refused = shared.refused;
    if (!refused.empty() && (shared.queue.empty() || refused.front().place < shared.queue.front().place)) {
        // Allocates nothing: memory may still be short. Its texts are not read.
        out.id = refused.front().id;
        out.refused = true;
        shared.refused.erase(shared.refused.begin());
        shared.wake.notify_all();  // room for a refusal waiting to be noted
        return true;
    }
    out = std::move(shared.queue.front().request);
    shared.queue.pop_front();
    return true;
}

const wchar_t* CClientNet::Exchange(Shared& shared, Worker& worker, const T_NetRequest& request, CBuf& answer)
{
    CHttpReq http;
    {
        // Published before any network step, so a Stop from here on aborts it.
        std::lock_guard<std::mutex> lock(shared.lock);
        if (worker.stop)
            return SEND_FAILED; // never delivered: the worker is stopped
        worker.transfer = &http;
    }
    // Taken back however the exchange ends, an exception included, so Stop never aborts a
    // transfer that is gone.
    struct Unpublish {
        Shared& shared;
        Worker& worker;
        ~Unpublish()
        {
            std::lock_guard<std::mutex> lock(shared.lock);
            worker.transfer = nullptr;
        }
    } unpublish{shared, worker};
    const wchar_t* failure = nullptr;
    if (!http.Connect(request.url.c_str(), true))
        failure = CONNECT_FAILED;
    else if (request.body.size() > static_cast<size_t>(INT_MAX) ||
             !http.SendRequest(request.headers.c_str(), request.body.data(), static_cast<int>(request.body.size()),
                               answer))
        failure = SEND_FAILED;
    else if (!answer.WriteBuf("", 1))
        failure = SEND_FAILED; // no room for the terminating zero: nothing safe to hand on
    return failure;
}

bool CClientNet::Deliver(Shared& shared, Worker& worker, const T_NetRequest& request, const wchar_t* failure,
                         const char* answer, bool& delivered)
{
    std::lock_guard<std::recursive_mutex> gate(shared.callbackGate);
    iAuthNotify* notify = nullptr;
    {
        std::lock_guard<std::mutex> lock(shared.lock);
        if (worker.stop)
            return false;
        notify = shared.notify;
    }
    delivered = notify != nullptr;
    if (notify) {
        try {
            notify->OnResponse(!failure, failure ? failure : L"", answer, request.id);
        } catch (...) {
            // The console's fault must not end the gateway: the next request goes on.
        }
    }
    return true;
}
