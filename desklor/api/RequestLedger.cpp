/*
 * Hands out numbered tickets for requests, matches each answer back to its ticket and remembers
 * which answer last filled each cache. Issue puts an id in the awaited map, Take removes it and
 * keeps the ticket as the last answer of its code, and RecordFill and Filled compare ids per
 * cache, all under one mutex. The ticket being parsed sits in a thread-local that CAnswerInHand
 * scopes set and restore.
 */
#include "RequestLedger.h"

namespace {

thread_local RequestTicket t_answerInHand;

}  // namespace

const RequestTicket& AnswerInHand()
{
    return t_answerInHand;
}

CAnswerInHand::CAnswerInHand(const RequestTicket& ticket)
    : m_outer(t_answerInHand)
{
    t_answerInHand = ticket;
}

CAnswerInHand::~CAnswerInHand()
{
    t_answerInHand = m_outer;
}

RequestTicket CRequestLedger::Issue(E_RequestCode code, int subject)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Numbers start at 1, so no id equals 0, the value that means no request; after kLastNumber
    // the count returns to 1 instead of overflowing int.
    m_lastNumber = m_lastNumber < kLastNumber ? m_lastNumber + 1 : 1;
    RequestTicket ticket{code + kRequestCodeSpan * m_lastNumber, subject};
    m_awaited[ticket.requestId] = subject;
    return ticket;
}

RequestTicket CRequestLedger::Take(int requestId)
{
    std::lock_guard<std::mutex> lock(m_lock);
    RequestTicket ticket{requestId, RequestTicket::kNoSubject};
    const auto awaited = m_awaited.find(requestId);
    if (awaited != m_awaited.end()) {
        ticket.subject = awaited->second;
        // A second Take of the same id finds nothing and gets kNoSubject, yet still replaces the
        // last answer of its code.
        m_awaited.erase(awaited);
    }
    m_lastAnswers[RequestCodeOf(requestId)] = ticket;
    return ticket;
}

RequestTicket CRequestLedger::LastAnswer(E_RequestCode code) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_lastAnswers.find(code);
    return it == m_lastAnswers.end() ? RequestTicket() : it->second;
}

RequestTicket CRequestLedger::LastHandled(E_RequestCode code) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_lastHandled.find(code);
    return it == m_lastHandled.end() ? RequestTicket() : it->second;
}

void CRequestLedger::NoteHandled(const RequestTicket& ticket)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_lastHandled[RequestCodeOf(ticket.requestId)] = ticket;
}

size_t CRequestLedger::Awaited(E_RequestCode code) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    size_t count = 0;
    for (const auto& awaited : m_awaited)
        count += RequestCodeOf(awaited.first) == code;
    return count;
}

void CRequestLedger::ForgetAwaited()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_awaited.clear();
}

void CRequestLedger::RecordFill(const void* cache, const RequestTicket& ticket)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_fills[cache] = ticket.requestId;
}

bool CRequestLedger::Filled(const void* cache, const RequestTicket& ticket) const
{
    // An empty ticket matches no cache, even one recorded with id 0.
    if (!ticket)
        return false;
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_fills.find(cache);
    return it != m_fills.end() && it->second == ticket.requestId;
}
