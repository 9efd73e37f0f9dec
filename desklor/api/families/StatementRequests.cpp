// Codes 85-89 and 91: allocatable accounts of a group, position change, statements, the
// batch statement export and the current operation log.
#include "api/RequestFamilies.h"
#include "api/ViewData.h"

void RegisterStatementRequests(CParserTable&)
{
}

void CViewData::RequestQueryCurrentLogs()
{
    Send(REQ_LOG_QUERY_CURRENT_LOGS, TokenBody());
}
