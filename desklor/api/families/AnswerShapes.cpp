/*
 * Stores list, detail and group tree answers in the session record and reports their outcome. The
 * list and detail parsers hand RunResultParser a step that empties the cache, a step that fills it
 * and the cache's address; member pointers let one function serve many caches. The session can be
 * absent, so each step tests for it before writing. The group tree parser does its own locking
 * and, unlike the others, leaves the old tree standing when the answer is a failure.
 */
#include "AnswerShapes.h"

#include <string>
#include <utility>

#include "api/ViewData.h"

bool ReadIntegral(const Json::Value& object, const char* key, int& out)
{
    return jsonread::AsIntegral(jsonread::ScalarOf(jsonread::Member(object, key)), out);
}

namespace {

// The values read are thrown away; only whether both reads succeed counts. An entry with an id of
// 5 but no "account" fails.
bool IsUsableAccountEntry(const Json::Value& entry)
{
    int id = 0;
    std::string account;
    return jsonread::ReadInt(entry, "id", id) && jsonread::ReadText(entry, "account", account);
}

}  // namespace

Json::Value UsableAccountEntries(Json::Value list)
{
    if (!list.isArray() && !list.isObject())
        return list;
    Json::Value usable(list.type());
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (!IsUsableAccountEntry(*it))
            continue;
        // An array closes up: with the second of three entries dropped, the third moves to index
        // 1. An object keeps its names.
        if (list.isArray())
            usable.append(std::move(*it));
        else
            usable[it.name()] = std::move(*it);
    }
    return usable;
}

RequestTicket SendGroupPageQuery(CViewData& view, E_RequestCode code, const wchar_t* rightKey, int groupId, int pageNum,
                                 int pageSize)
{
    if (!view.HasRight(rightKey))
        return RequestTicket();
    return view.Send(code, view.TokenBody().Int("groupId", groupId).Int("pageNum", pageNum).Int("pageSize", pageSize),
                     groupId);
}

namespace {

void EmptyList(CViewData& view, SessionListCache cache)
{
    if (!view.m_pSession)
        return;
    view.m_pSession.get()->*cache.list = Json::Value();
    if (cache.total)
        view.m_pSession.get()->*cache.total = 0;
}

// The total, then the list; without a "list" in the answer the list stays empty.
void FillList(CViewData& view, CAnswer& answer, SessionListCache cache)
{
    if (!view.m_pSession)
        return;
    // EmptyList has already set the total to 0, so a "totalSize" that is not integral leaves 0,
    // not the previous answer's figure.
    if (cache.total)
        ReadIntegral(answer.Result(), "totalSize", view.m_pSession.get()->*cache.total);
    if (jsonread::Has(answer.Result(), "list"))
        view.m_pSession.get()->*cache.list = answer.TakeResultMember("list");
}

}  // namespace

void ParseListWithResult(CViewData& view, E_RequestCode code, bool ok, const wchar_t* message, CAnswer& answer,
                         SessionListCache cache)
{
    view.RunResultParser(
        code, ok, message, answer, [&] { EmptyList(view, cache); }, [&](CAnswer& a) { FillList(view, a, cache); },
        view.m_pSession ? &(view.m_pSession.get()->*cache.list) : nullptr);
}

void ParseDetailWithResult(CViewData& view, E_RequestCode code, bool ok, const wchar_t* message, CAnswer& answer,
                           Json::Value SessionData::*detail)
{
    view.RunResultParser(
        code, ok, message, answer,
        [&] {
            if (view.m_pSession)
                view.m_pSession.get()->*detail = Json::Value();
        },
        [&](CAnswer& a) {
            if (view.m_pSession)
                view.m_pSession.get()->*detail = a.TakeResult();
        },
        view.m_pSession ? &(view.m_pSession.get()->*detail) : nullptr);
}

void ParseGroupTreeAnswer(CViewData& view, E_RequestCode code, bool ok, CAnswer& answer,
                          Json::Value SessionData::*tree, E_MissingGroups missing)
{
    if (!view.m_pLeftView.IsRegistered())
        return;
    // A failed request and an answer without a code both become 1, so 0 always means an explicit
    // success.
    const int value = ok && answer.HasCode() ? answer.Code() : 1;
    bool stored = false;
    if (value == 0) {
        auto lock = view.LockCache();
        if (view.m_pSession && jsonread::Has(answer.Result(), "groups")) {
            view.m_pSession.get()->*tree = answer.TakeResultMember("groups");
            stored = true;
        } else if (view.m_pSession && missing == E_MissingGroups::EmptyTree) {
            view.m_pSession.get()->*tree = Json::Value(Json::arrayValue);
            stored = true;
        }
    }
    // The two values can disagree: under KeepTree, code 0 without "groups" is reported as 0 with
    // `stored` false.
    view.NotifyTreeAnswer(code, value, stored);
}
