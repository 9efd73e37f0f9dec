// Codes 73-84 and 90: report groups, report pages, exports and the operation log.
#include "api/RequestFamilies.h"
#include "api/ViewData.h"

void RegisterReportRequests(CParserTable& table)
{
    table.Add(REQ_REPORT_QUERY_GROUPS, &CViewData::ParseQueryReportGroups);
}

void CViewData::RequestQueryReportGroups()
{
    Send(REQ_REPORT_QUERY_GROUPS, TokenBody());
}

void CViewData::ParseQueryReportGroups(bool ok, const wchar_t*, CAnswer& answer)
{
    if (!m_pLeftView.IsRegistered())
        return;
    const int value = ok && answer.HasCode() ? answer.Code() : 1;
    bool stored = false;
    if (value == 0) {
        auto lock = LockCache();
        if (m_pSession && jsonread::Has(answer.Result(), "groups")) {
            m_pSession->m_reportGroups = answer.TakeResultMember("groups");
            stored = true;
        }
    }
    NotifyTreeAnswer(REQ_REPORT_QUERY_GROUPS, value, stored);
}
