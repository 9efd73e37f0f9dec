/*
 * Fetches the master accounts of one group for a combo box and keeps that box in step with the
 * request. Ask disables the box and sends the query, and TakeList later turns the matching answer
 * into a copy of the cached list. The cache is shared with other requests, so the ticket, group
 * and type are checked before it is read. The caller fills the box from the returned list.
 */
#include "AllocatableAccounts.h"

#include <memory>

#include "api/ViewData.h"

namespace {

Json::Value& CacheOfType(SessionData& session, int type)
{
    return type == 0 ? session.m_allocatableAccounts : session.m_allocatableAccounts1;
}

const wchar_t kListLoadingText[] = L"主账号列表正在加载，请稍候。";
const wchar_t kListFailedEntry[] = L"未能取回主账号列表";
const wchar_t kListFailedText[] = L"未能从服务器取回主账号列表，没有可选的主账号。请关闭后重试。";

}  // namespace

void CAllocatableAccounts::Ask(CViewData& viewData, int groupId)
{
    // The group is stored first because TakeList compares the answer's subject with it and uses it
    // to ask again.
    m_groupId = groupId;
    ShowNoList(LoadingText(), kListLoadingText);
    m_awaited.Await(viewData.RequestQueryAllocatableAccounts(groupId, m_type));
}

std::optional<Json::Value> CAllocatableAccounts::ListOf(CViewData& viewData, const RequestTicket& ticket,
                                                        int groupId) const
{
    if (!ticket || ticket.Code() != REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS || ticket.subject != groupId)
        return std::nullopt;
    // The return value is copied while the lock is still held, so the caller can use the list
    // without locking.
    auto lock = viewData.LockCache();
    if (!viewData.m_pSession)
        return std::nullopt;
    const Json::Value& cache = CacheOfType(*viewData.m_pSession, m_type);
    if (!viewData.Filled(&cache, ticket))
        return std::nullopt;
    return cache;
}

std::optional<Json::Value> CAllocatableAccounts::TakeList(CViewData* viewData, LPARAM lParam)
{
    // Ownership is taken before the early returns, so the result is freed even when the answer
    // belongs to another request.
    const std::unique_ptr<RequestResult> result(reinterpret_cast<RequestResult*>(lParam));
    const RequestTicket answer = m_awaited.Take(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS);
    if (!answer || !viewData)
        return std::nullopt;
    if (TellFailure(m_dialog, result.get())) {
        ShowNoList(kListFailedEntry, kListFailedText);
        return std::nullopt;
    }
    if (std::optional<Json::Value> list = ListOf(*viewData, answer, m_groupId)) {
        m_whyNoList = nullptr;
        // Removes the single loading line before the caller adds accounts.
        m_combo.ResetContent();
        m_combo.EnableWindow(TRUE);
        return list;
    }
    bool ofOtherType = false;
    {
        // The inner scope releases the lock before Ask sends a new request. The expression 1 -
        // m_type turns type 0 into 1 and 1 into 0.
        auto lock = viewData->LockCache();
        ofOtherType = viewData->m_pSession && viewData->Filled(&CacheOfType(*viewData->m_pSession, 1 - m_type), answer);
    }
    // A list of the other type answers nothing this dialog asked; asking again would only
    // bring it again.
    if (ofOtherType)
        ShowNoList(kListFailedEntry, kListFailedText);
    else
        Ask(*viewData, m_groupId);
    return std::nullopt;
}

bool CAllocatableAccounts::Failed() const
{
    // This compares addresses, not texts, so it holds only while ShowNoList is given this very
    // array.
    return m_whyNoList == kListFailedText;
}

void CAllocatableAccounts::ShowNoList(const wchar_t* entry, const wchar_t* why)
{
    // The reason is kept even when the combo box has no window yet, so WhyNoList and Failed still
    // answer correctly.
    m_whyNoList = why;
    if (!m_combo.GetSafeHwnd())
        return;
    ShowComboLine(m_combo, entry);
}
