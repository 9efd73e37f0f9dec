#pragma once
// Request tickets. Every request the session object sends gets a ticket: the request's id
// and the one object it is about. The ticket comes back with every notification its answer
// posts, and the session object records, under the cache lock, which ticket's answer last
// filled each cache. A window keeps the tickets of its own requests and acts only on the
// answer to its own latest one (CAwaitedAnswers), copying a cache only while that answer is
// what fills it, under the lock that checks it. So an answer asked for by a window that has closed, by another window, or
// by an earlier ask of the same window acts nowhere.
#include <climits>
#include <map>
#include <mutex>

#include "RequestCode.h"

struct RequestTicket {
    static constexpr int kNoSubject = -1;
    int requestId = 0;  // 0: no request (a notification not born of an answer)
    int subject = kNoSubject;

    explicit operator bool() const { return requestId != 0; }
    E_RequestCode Code() const { return E_RequestCode(RequestCodeOf(requestId)); }
    bool operator==(const RequestTicket& other) const { return requestId == other.requestId; }
    bool operator!=(const RequestTicket& other) const { return !(*this == other); }
};

// The answer being parsed on this thread: set by the session object around each answer's
// parsing (the gateway's worker thread), so that every notification made meanwhile carries its
// ticket. Windows read a notification's ticket through the window layer (DeliveredTicket in
// shell/NotifyTarget.h), never through this. Nested scopes restore the outer ticket.
const RequestTicket& AnswerInHand();
class CAnswerInHand {
public:
    explicit CAnswerInHand(const RequestTicket& ticket);
    ~CAnswerInHand();
    CAnswerInHand(const CAnswerInHand&) = delete;
    CAnswerInHand& operator=(const CAnswerInHand&) = delete;

private:
    RequestTicket m_outer;
};

// The session object's request bookkeeping: ids, the requests still awaited, the last answer
// of each code and the answer behind each cache. Thread-safe on its own lock.
class CRequestLedger {
public:
    // A new ticket for a request of `code` about `subject`, awaited from now on.
    RequestTicket Issue(E_RequestCode code, int subject);
    // The ticket of the answer to `requestId`, which is no longer awaited; an id this ledger
    // did not issue gets a ticket with no subject.
    RequestTicket Take(int requestId);
    // The last answer of `code` taken in; for observers such as tests, never for judging
    // whether an answer is a window's own (that is the notification's ticket).
    RequestTicket LastAnswer(E_RequestCode code) const;
    // The last answer of `code` handled to its end: its caches filled and its notifications
    // posted. For observers too (a test waits for it rather than for a time).
    RequestTicket LastHandled(E_RequestCode code) const;
    // The answer of `ticket` has been handled to its end.
    void NoteHandled(const RequestTicket& ticket);
    // Requests of `code` issued and not answered yet; for observers too.
    size_t Awaited(E_RequestCode code) const;
    // None of the requests issued so far will be answered (the gateway dropped them): they are
    // awaited no more. An answer that came all the same would take a ticket with no subject.
    void ForgetAwaited();

    // `cache` now holds what the answer of `ticket` put there (or emptied it for that answer).
    void RecordFill(const void* cache, const RequestTicket& ticket);
    // Whether `cache` holds what the answer of `ticket` put there.
    bool Filled(const void* cache, const RequestTicket& ticket) const;

private:
    // Ids are code + kRequestCodeSpan * number, number 1 up to the largest that keeps an id
    // within int, then 1 again.
    static constexpr int kLastNumber = (INT_MAX - kRequestCodeSpan) / kRequestCodeSpan;

    mutable std::mutex m_lock;
    int m_lastNumber = 0;
    std::map<int, int> m_awaited;  // request id -> subject
    std::map<int, RequestTicket> m_lastAnswers;  // by code
    std::map<int, RequestTicket> m_lastHandled;  // by code
    std::map<const void*, int> m_fills;          // cache -> request id
};
