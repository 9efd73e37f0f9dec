#pragma once
// Copies of the session record's answers (SessionData: a detail, a list, the rights) for the
// window whose own answer filled them, taken under the one cache lock that checks it: the
// window shows its copy, or hands it to the dialog it opens, and never reads the cache again.
#include <optional>
#include <type_traits>

#include <json/value.h>

#include "api/SessionData.h"
#include "api/ViewData.h"
#include "shell/AwaitedAnswers.h"

// `copy(session)` while the answer of `ticket` is what fills the session record's `cache`;
// none when a later answer has replaced it (ask again) or there is no session.
template <class Copy>
auto CopySessionAnswer(CViewData& data, Json::Value SessionData::*cache, const RequestTicket& ticket, Copy&& copy)
    -> std::optional<std::decay_t<std::invoke_result_t<Copy, const SessionData&>>>
{
    auto lock = data.LockCache();
    const SessionData* session = data.m_pSession.get();
    if (!session)
        return std::nullopt;
    return CAwaitedAnswers::CopyIfFilled(data, session->*cache, ticket,
                                         [&](const Json::Value&) { return copy(*session); });
}

// The answer itself, as `ticket`'s answer put it in `cache`.
inline std::optional<Json::Value> CopySessionAnswer(CViewData& data, Json::Value SessionData::*cache,
                                                    const RequestTicket& ticket)
{
    return CopySessionAnswer(data, cache, ticket, [cache](const SessionData& session) { return session.*cache; });
}
