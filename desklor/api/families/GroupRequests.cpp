// Codes 6, 7 and 10-18: the group tree, groups and administrators.
#include "api/RequestFamilies.h"
#include "api/ViewData.h"

void RegisterGroupRequests(CParserTable& table)
{
    table.Add(REQ_USER_QUERY_GROUPS, &CViewData::ParseQueryGroups);
}

void CViewData::RequestQueryGroups()
{
    Send(REQ_USER_QUERY_GROUPS, TokenBody());
}

void CViewData::ParseQueryGroups(bool ok, const wchar_t*, CAnswer& answer)
{
    if (!m_pLeftView.IsRegistered())
        return;
    const int value = ok && answer.HasCode() ? answer.Code() : 1;
    bool stored = false;
    if (value == 0) {
        auto lock = LockCache();
        if (m_pSession && jsonread::Has(answer.Result(), "groups")) {
            m_pSession->m_groups = answer.TakeResultMember("groups");
            stored = true;
        }
    }
    NotifyTreeAnswer(REQ_USER_QUERY_GROUPS, value, stored);
}
