// Codes 56-63: exchange-rate templates.
#include "api/RequestFamilies.h"
#include "api/ViewData.h"
#include "TemplateTree.h"

void RegisterRateRequests(CParserTable& table)
{
    table.Add(REQ_RATE_QUERY_TEMPLATES, &CViewData::ParseQueryRateTemplates);
}

void CViewData::RequestQueryRateTemplates()
{
    Send(REQ_RATE_QUERY_TEMPLATES, TokenBody());
}

void CViewData::ParseQueryRateTemplates(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(
        REQ_RATE_QUERY_TEMPLATES, ok, message, answer, [this] { m_rateTemplates.clear(); },
        [this](CAnswer& a) { FillTemplateTree(jsonread::Member(a.Result(), "list"), m_rateTemplates, m_strRootName); });
}
