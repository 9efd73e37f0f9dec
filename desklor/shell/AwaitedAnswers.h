#pragma once
// The one way a window takes its own answers. The window notes the ticket of each request it
// sends (Await) and takes a notification only when it answers its own latest request of that
// code (Take, TakeCopy). An answer to an earlier request, to another window's request or to a
// window that has closed (its waits go with it) acts nowhere.
//
// While a window waits, the person sees it: the cursor over the window is the busy one, and a
// list that will show the answer is emptied (nothing of an earlier selection stays under a new
// one) and says "正在加载…". Both go when the window has no wait left.
//
// The policy every window keeps for an answer that does not fill it:
// - replaced (another answer of the code filled the cache after this one): TakeCopy gives no
//   copy, and the window asks again;
// - dropped (the page host frees the answers of a page that is not in front): the wait stays,
//   and the page asks again when it is shown;
// - failed: the window says why (TellFailure) and its list stays empty.
#include <map>
#include <optional>
#include <type_traits>
#include <utility>

#include "api/RequestLedger.h"
#include "api/RequestResult.h"
#include "api/ViewData.h"
#include "shell/NotifyTarget.h"
#include "ui.h"

// The line a list shows while its rows are on the way.
inline const wchar_t* LoadingText() { return L"正在加载…"; }
// A combo box with nothing to offer says why (its entries load, or did not come) by one entry,
// shown but disabled, so that it cannot be chosen.
void ShowComboLine(CComboBox& combo, const wchar_t* line);

// What a failed `result` says to the person: the server's text, or a general one; none for a
// success. A missing result counts as a failure without a text of the server's.
std::optional<CString> FailureText(const RequestResult* result);
// Says why `result` failed, under "提示" over `owner`, and answers true; answers false for a
// success.
bool TellFailure(CWnd& owner, const RequestResult* result);

// A window's own answer, taken with a copy of what it put in the window's cache. True only
// with that copy, so a true one always has `*copy` to read.
template <class T>
struct TakenAnswer {
    RequestTicket ticket;    // none: not the window's own latest answer, which then acts nowhere
    std::optional<T> copy;   // none when a later answer has replaced this one in the cache: ask again

    explicit operator bool() const { return ticket && copy; }
    // The window's own answer, whose copy could not be made: a later answer replaced it.
    bool Replaced() const { return ticket && !copy; }
};

class CAwaitedAnswers {
public:
    // Waits shown over `window`: its cursor is busy while any answer is awaited, and the
    // failures of its answers are told over it.
    explicit CAwaitedAnswers(CWnd& window) : m_window(&window) {}
    CAwaitedAnswers(const CAwaitedAnswers&) = delete;
    CAwaitedAnswers& operator=(const CAwaitedAnswers&) = delete;

    // The window sent `ticket`; it replaces any earlier wait for the same code. `loading`, the
    // list (a list control or a list box) that will show the answer, is emptied now, even when
    // the request could not be sent, and says it is loading until the wait ends.
    template <class List = CListCtrl>
    void Await(const RequestTicket& ticket, List* loading = nullptr)
    {
        if (loading)
            Empty(*loading);
        if (!ticket)
            return;
        Wait& wait = m_awaited[ticket.Code()];
        if (wait.loading && wait.loading != loading)
            wait.sayLoading(*wait.loading, nullptr);
        wait = Wait{ticket, loading, &SayLoading<List>};
        if (loading)
            loading->SetEmptyText(LoadingText());
        ShowBusy();
    }
    // Whether the window still waits for an answer of `code`.
    bool Awaits(E_RequestCode code) const { return m_awaited.count(code) != 0; }
    // Whether the window waits for any answer.
    bool Busy() const { return !m_awaited.empty(); }
    // The ticket of the notification being handled when it answers the latest request of its
    // code, which is then no longer awaited; none otherwise.
    RequestTicket Take(E_RequestCode code)
    {
        if (!Answers(code))
            return RequestTicket();
        End(m_awaited.find(code));
        return DeliveredTicket();
    }
    // Whether the notification being handled answers the latest request of `code`, which stays
    // awaited.
    bool Answers(E_RequestCode code) const
    {
        const RequestTicket& delivered = DeliveredTicket();
        const auto it = m_awaited.find(code);
        return delivered && delivered.Code() == code && it != m_awaited.end() && it->second.ticket == delivered;
    }
    // Take, and in the same step, under the cache lock, a copy of `cache` made by `copy` while
    // the answer taken is what fills it. The window then works on its copy only: no later answer
    // can change what it shows or hands to a dialog.
    template <class Cache, class Copy>
    auto TakeCopy(CViewData& data, E_RequestCode code, const Cache& cache, Copy&& copy)
        -> TakenAnswer<std::decay_t<std::invoke_result_t<Copy, const Cache&>>>
    {
        TakenAnswer<std::decay_t<std::invoke_result_t<Copy, const Cache&>>> taken{Take(code), std::nullopt};
        if (taken.ticket)
            taken.copy = CopyIfFilled(data, cache, taken.ticket, std::forward<Copy>(copy));
        return taken;
    }
    // A copy of `cache` made by `copy` under the cache lock while the answer of `ticket` is what
    // fills it; none otherwise.
    template <class Cache, class Copy>
    static auto CopyIfFilled(CViewData& data, const Cache& cache, const RequestTicket& ticket, Copy&& copy)
        -> std::optional<std::decay_t<std::invoke_result_t<Copy, const Cache&>>>
    {
        auto lock = data.LockCache();
        if (!ticket || !data.Filled(&cache, ticket))
            return std::nullopt;
        return copy(cache);
    }
    // The policy above in one step, for the notification of `code` being handled. The answer
    // counts only when it answers the window's latest own request of `code`. `failure`, what
    // its failure says (FailureText), is told over the window. `copyIfFilled(ticket)` copies
    // what the answer filled, under the lock that checks it; when a later answer replaced it,
    // `askAgain(ticket)` sends the request again. Returns the answer with its copy when the
    // window is to show it, a false one otherwise.
    template <class CopyFilled, class AskAgain,
              class T = typename std::invoke_result_t<CopyFilled, const RequestTicket&>::value_type>
    TakenAnswer<T> TakeOwn(E_RequestCode code, const std::optional<CString>& failure, CopyFilled&& copyIfFilled,
                           AskAgain&& askAgain)
    {
        TakenAnswer<T> taken{Take(code), std::nullopt};
        if (!taken.ticket)
            return taken;
        if (failure) {
            m_window->MessageBox(*failure, L"提示", MB_OK);
            return {};
        }
        taken.copy = copyIfFilled(taken.ticket);
        if (taken.Replaced()) {
            askAgain(taken.ticket);
            return {};
        }
        return taken;
    }
    // TakeOwn with the copy made by `copy` of `cache`, one of the session object's caches.
    template <class Cache, class Copy, class AskAgain>
    auto TakeOwn(E_RequestCode code, const std::optional<CString>& failure, CViewData& data, const Cache& cache,
                 Copy&& copy, AskAgain&& askAgain)
    {
        return TakeOwn(
            code, failure, [&](const RequestTicket& ticket) { return CopyIfFilled(data, cache, ticket, copy); },
            std::forward<AskAgain>(askAgain));
    }
    // Stops waiting for `code`.
    void Forget(E_RequestCode code)
    {
        const auto it = m_awaited.find(code);
        if (it != m_awaited.end())
            End(it);
    }

private:
    struct Wait {
        RequestTicket ticket;
        CWnd* loading = nullptr;                               // the list that says it loads
        void (*sayLoading)(CWnd&, const wchar_t*) = nullptr;   // sets its waiting line
    };

    static void Empty(CListCtrl& list) { list.DeleteAllItems(); }
    static void Empty(CListBox& list) { list.ResetContent(); }
    template <class List>
    static void SayLoading(CWnd& list, const wchar_t* text)
    {
        static_cast<List&>(list).SetEmptyText(text);
    }

    void End(std::map<E_RequestCode, Wait>::iterator it)
    {
        if (it->second.loading)
            it->second.sayLoading(*it->second.loading, nullptr);
        m_awaited.erase(it);
        ShowBusy();
    }
    void ShowBusy()
    {
        if (m_window && m_window->GetSafeHwnd())
            m_window->ShowBusyCursor(Busy());
    }

    std::map<E_RequestCode, Wait> m_awaited;
    CWnd* m_window = nullptr;
};

