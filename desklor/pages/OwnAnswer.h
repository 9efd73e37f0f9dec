#pragma once
// The one policy of a window that shows what its own request brought (a page's rows, a
// dialog's list or detail), in one step: the notification being handled counts only when it
// answers the window's latest own request of its code; a failure is told and shows nothing;
// an answer that a later one replaced in the cache before it could be copied is asked for
// again. What is left is the window's own answer with its copy, taken under the lock that
// checked it.
#include <utility>

#include "pages/PageBase.h"
#include "shell/AwaitedAnswers.h"

// `result` (the notification's record, may be null) answers `code`. Returns the taken answer
// with its copy of `cache` (made by `copy`) when the window is to show it; a false one
// otherwise: not the window's own latest answer, failed (told over `window`) or replaced
// (`askAgain(ticket)` sent the request again).
template <class Cache, class Copy, class AskAgain>
auto TakeOwnAnswer(CWnd& window, CAwaitedAnswers& awaited, E_RequestCode code, const RequestResult* result,
                   CViewData& data, const Cache& cache, Copy&& copy, AskAgain&& askAgain)
    -> decltype(awaited.TakeCopy(data, code, cache, std::forward<Copy>(copy)))
{
    auto taken = awaited.TakeCopy(data, code, cache, std::forward<Copy>(copy));
    if (!taken)
        return taken;
    if (TellFailure(window, result))
        return {};
    if (taken.Replaced()) {
        askAgain(taken.ticket);
        return {};
    }
    return taken;
}

// The page host brought `page`, which shows the rows of the navigation's selection (answers
// of `code`), in front. The host frees the answers of a page that is not in front, so a page
// still waiting for its rows, or not showing those of `selected`, asks for them again; with
// nothing to show selected (false) it stops waiting.
inline void AskForRowsWhenShown(CDlgCurPageNumber& page, CAwaitedAnswers& awaited, E_RequestCode code, bool hasSelection, int selected)
{
    if (!hasSelection)
        awaited.Forget(code);
    else if (awaited.Awaits(code) || !page.ShowsRowsOf(selected))
        page.QueryRowsOf(selected);
}
