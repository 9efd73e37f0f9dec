#pragma once
// The requests a window waits for: it notes the ticket of each request it sends, and acts
// only on the answer to its own latest request of a code. An answer to an earlier request,
// to another window's request or to a window that has closed (its waits go with it) acts
// nowhere.
#include <map>

#include "api/RequestLedger.h"
#include "shell/NotifyTarget.h"

class CAwaitedAnswers {
public:
    // The window sent `ticket`; it replaces any earlier wait for the same code.
    void Await(const RequestTicket& ticket)
    {
        if (ticket)
            m_awaited[ticket.Code()] = ticket;
    }
    // Whether the window still waits for an answer of `code`.
    bool Awaits(E_RequestCode code) const { return m_awaited.count(code) != 0; }
    // The ticket of the notification being handled when it answers the latest request of its
    // code, which is then no longer awaited; none otherwise.
    RequestTicket Take(E_RequestCode code)
    {
        const RequestTicket& delivered = DeliveredTicket();
        const auto it = m_awaited.find(code);
        if (!delivered || delivered.Code() != code || it == m_awaited.end() || it->second != delivered)
            return RequestTicket();
        m_awaited.erase(it);
        return delivered;
    }
    // Stops waiting for `code`.
    void Forget(E_RequestCode code) { m_awaited.erase(code); }

private:
    std::map<E_RequestCode, RequestTicket> m_awaited;
};
