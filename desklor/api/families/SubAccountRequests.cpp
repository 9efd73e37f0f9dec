// Codes 9 and 30-37: sub-accounts and their funds.
#include "api/RequestFamilies.h"
#include "api/ViewData.h"

void RegisterSubAccountRequests(CParserTable&)
{
}
