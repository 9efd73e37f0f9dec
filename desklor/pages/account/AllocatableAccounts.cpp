#include "AllocatableAccounts.h"

#include "api/ViewData.h"

namespace {

Json::Value& CacheOfType(SessionData& session, int type)
{
    return type == 0 ? session.m_allocatableAccounts : session.m_allocatableAccounts1;
}

}  // namespace

void CAllocatableAccounts::Ask(CViewData& viewData, int groupId)
{
    m_groupId = groupId;
    m_awaited.Await(viewData.RequestQueryAllocatableAccounts(groupId, m_type));
}

std::optional<Json::Value> CAllocatableAccounts::ListOf(CViewData& viewData, const RequestTicket& ticket,
                                                        int groupId) const
{
    if (!ticket || ticket.Code() != REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS || ticket.subject != groupId)
        return std::nullopt;
    auto lock = viewData.LockCache();
    if (!viewData.m_pSession)
        return std::nullopt;
    const Json::Value& cache = CacheOfType(*viewData.m_pSession, m_type);
    if (!viewData.Filled(&cache, ticket))
        return std::nullopt;
    return cache;
}

std::optional<Json::Value> CAllocatableAccounts::TakeList(CViewData& viewData)
{
    const RequestTicket answer = m_awaited.Take(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS);
    if (!answer)
        return std::nullopt;
    if (std::optional<Json::Value> list = ListOf(viewData, answer, m_groupId))
        return list;
    bool ofOtherType = false;
    {
        auto lock = viewData.LockCache();
        ofOtherType = viewData.m_pSession && viewData.Filled(&CacheOfType(*viewData.m_pSession, 1 - m_type), answer);
    }
    // A list of the other type answers nothing this dialog asked; asking again would only
    // bring it again.
    if (!ofOtherType)
        Ask(viewData, m_groupId);
    return std::nullopt;
}
