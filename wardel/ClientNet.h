#pragma once
// The gateway's transport: a FIFO queue of requests served by one worker thread, which
// posts each one over HTTP and hands the outcome to the console's callback.

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "wardel/Wardel.h"

class CBuf;

// The queued form of a request.
struct T_NetRequest {
    static const wchar_t* const FORM_CONTENT_TYPE;

    int id = -1;
    std::string body;
    std::wstring url;
    std::wstring headers = FORM_CONTENT_TYPE;
    std::string reserved;
    bool refused = false;  // could not be queued: ends as not sent, without an exchange
};

struct T_NetConfig {
    std::wstring baseUrl;
};

class CClientNet {
public:
    CClientNet();
    virtual ~CClientNet();
    CClientNet(const CClientNet&) = delete;
    CClientNet& operator=(const CClientNet&) = delete;

    // Keeps the base URL and the list, and starts the worker if none is held. A worker that
    // ended on a quit request stays held until Stop. Always true.
    bool Start(const wchar_t* baseUrl, const std::vector<int>& list);
    void SetCallback(iAuthNotify* notify);
    // Builds the queued request (URL = base URL + path, the form content type and the
    // token header) and queues it. Safe from the console's thread and from the callback.
    // A request that cannot be queued (memory runs out) still ends through the callback, on
    // the worker, as not sent, in its turn among the queued requests.
    void PostRequest(auth::T_AuthRequest request);
    void PushRequest(const T_NetRequest* request);
    // Ends the worker (StopThread). Dropped requests, refused ones included, get no callback:
    // the console stops the gateway while its callback object is being destroyed, where a
    // callback from here would run on the caller's thread into that object, and before it
    // starts the gateway again for a new login, when it stops awaiting what it had sent.
    void Stop();

private:
    struct Shared;
    // Refusals noted without allocating; more at once grow the room.
    static constexpr size_t kRefusalRoom = 64;
    // Notes a request that could not be queued, for the worker to end as not sent in its turn.
    // Returns once it is noted: with no room and no memory, that waits for either.
    void Refuse(int id);
    // Notes the refusal in the next place, growing the room when full; false when there is no
    // room and no memory for more. Under the lock.
    static bool NoteRefusal(Shared& shared, int id);
    struct Worker;
    // The worker of `shared` running on the calling thread, or null: a request posted from
    // inside the callback knows its own worker. Under the lock. (No thread_local: this module
    // is loaded at run time, and the leak checker cannot read the dynamic TLS of a thread still
    // running at exit.)
    static const Worker* WorkerOnThisThread(const Shared& shared);

    // Drops the requests in front of a quit request, stops the worker and aborts its transfer,
    // then waits only for a callback already running. The worker is retired, not joined.
    void StopThread();
    // Joins the retired workers, waiting a bounded time for each; one that does not end in
    // time (or the calling thread itself) is detached and the module is kept loaded for it.
    void ReapWorkers();

    // The thread's entry: holds the shared state for as long as the thread runs.
    static void ThreadProc(std::shared_ptr<Shared> shared, std::shared_ptr<Worker> worker);
    // The worker loop: one request at a time, in queue order, until stopped or a quit request.
    // Every request taken off the queue is answered through the callback unless the worker is
    // stopped: an exception on its way (out of memory) ends it as not sent.
    static void Run(Shared& shared, Worker& worker);
    // Waits for the next request; false once the worker is stopped.
    static bool PopRequest(Shared& shared, Worker& worker, T_NetRequest& out);
    // One HTTP exchange, abortable by Stop; null on success, else the failure text.
    static const wchar_t* Exchange(Shared& shared, Worker& worker, const T_NetRequest& request, CBuf& answer);
    // Hands the outcome (the answer text, "" on failure) to the callback unless the worker is
    // stopped. `delivered` tells whether a callback was set; the result is false once the
    // worker is stopped.
    static bool Deliver(Shared& shared, Worker& worker, const T_NetRequest& request, const wchar_t* failure,
                        const char* answer, bool& delivered);

    std::vector<int> m_list; // kept as given, never read
    // The queue, the base URL, the callback and the worker's control live in state shared with
    // the worker thread, so a worker that outlives this object never touches freed memory.
    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<Worker> m_worker; // the current worker; null while none is held
    std::thread m_thread;
    std::vector<std::pair<std::shared_ptr<Worker>, std::thread>> m_retired;
};
