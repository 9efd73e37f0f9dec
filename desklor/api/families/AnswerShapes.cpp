#include "AnswerShapes.h"

#include <string>
#include <utility>

#include "api/ViewData.h"

bool ReadIntegral(const Json::Value& object, const char* key, int& out)
{
    return jsonread::AsIntegral(jsonread::ScalarOf(jsonread::Member(object, key)), out);
}

namespace {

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
        if (list.isArray())
            usable.append(std::move(*it));
        else
            usable[it.name()] = std::move(*it);
    }
    return usable;
}

void SendGroupPageQuery(CViewData& view, E_RequestCode code, const wchar_t* rightKey, int groupId, int pageNum,
                        int pageSize)
{
    if (!view.HasRight(rightKey))
        return;
    view.Send(code, view.TokenBody().Int("groupId", groupId).Int("pageNum", pageNum).Int("pageSize", pageSize));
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

// The total, then the list; false when the answer has no "list" (the list stays empty).
bool FillList(CViewData& view, CAnswer& answer, SessionListCache cache)
{
    if (!view.m_pSession)
        return false;
    if (cache.total)
        ReadIntegral(answer.Result(), "totalSize", view.m_pSession.get()->*cache.total);
    if (!jsonread::Has(answer.Result(), "list"))
        return false;
    view.m_pSession.get()->*cache.list = answer.TakeResultMember("list");
    return true;
}

}  // namespace

void ParseListWithResult(CViewData& view, E_RequestCode code, bool ok, const wchar_t* message, CAnswer& answer,
                         SessionListCache cache)
{
    view.RunResultParser(
        code, ok, message, answer, [&] { EmptyList(view, cache); }, [&](CAnswer& a) { FillList(view, a, cache); });
}

void ParseListCacheOnly(CViewData& view, E_RequestCode code, bool ok, CAnswer& answer, SessionListCache cache)
{
    view.RunCacheOnlyParser(
        code, ok, answer, [&] { EmptyList(view, cache); }, [&](CAnswer& a) { return FillList(view, a, cache); });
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
        });
}

void ParseDetailCacheOnly(CViewData& view, E_RequestCode code, bool ok, CAnswer& answer,
                          Json::Value SessionData::*detail, const char* key)
{
    view.RunCacheOnlyParser(code, ok, answer, nullptr, [&](CAnswer& a) {
        if (key && !jsonread::Has(a.Result(), key))
            return false;
        view.m_pSession.get()->*detail = key ? a.TakeResultMember(key) : a.TakeResult();
        return true;
    });
}

void ParseGroupTreeAnswer(CViewData& view, E_RequestCode code, bool ok, CAnswer& answer,
                          Json::Value SessionData::*tree)
{
    if (!view.m_pLeftView.IsRegistered())
        return;
    const int value = ok && answer.HasCode() ? answer.Code() : 1;
    bool stored = false;
    if (value == 0) {
        auto lock = view.LockCache();
        if (view.m_pSession && jsonread::Has(answer.Result(), "groups")) {
            view.m_pSession.get()->*tree = answer.TakeResultMember("groups");
            stored = true;
        }
    }
    view.NotifyTreeAnswer(code, value, stored);
}
