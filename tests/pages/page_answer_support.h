#pragma once
// Answers that reach a page the way the page host forwards them: with the ticket of the request
// the page sent, so that the page takes them as its own (a WM_COMMAND sent directly carries no
// ticket and a page ignores it).
#include <utility>

#include "api/RequestResult.h"
#include "api/ViewData.h"
#include "shell/NotifyTarget.h"
#include "uitestkit.h"

namespace pagetest {

// The ticket of the `back`-th latest request (0: the latest) of `code` a recording session
// sent, about `subject` (the test knows what the window asked about); none when none was sent.
template <class RecordingView>
RequestTicket LatestTicket(const RecordingView& view, int code, int subject, int back = 0)
{
    for (auto it = view.sent.rbegin(); it != view.sent.rend(); ++it)
        if (it->code == code && back-- == 0)
            return RequestTicket{it->requestId, subject};
    return RequestTicket();
}

// `cache` holds `contents` as the answer of `ticket` would have filled it.
template <class Cache>
void Fill(CViewData& view, const RequestTicket& ticket, Cache& cache, Cache contents)
{
    const CAnswerInHand inHand(ticket);
    auto lock = view.LockCache();
    cache = std::move(contents);
    view.RecordFill(&cache);
}

// The result `resultCode` of the answer of `ticket` reaches `window` with that ticket.
inline void Deliver(CWnd& window, const RequestTicket& ticket, int resultCode)
{
    auto* result = new RequestResult;
    result->code = resultCode;
    PostNotification(window.GetSafeHwnd(), WPARAM(ticket.Code()), reinterpret_cast<LPARAM>(result),
                     [](LPARAM payload) { delete reinterpret_cast<RequestResult*>(payload); }, ticket);
    ui::test::Pump();
}

}  // namespace pagetest
