// Codes 56-63: exchange-rate templates. The tree (57) and the group refresh (56) are those of
// the fee and margin templates (TemplateTree.h).
#include <algorithm>

#include "TemplateTree.h"

#include "api/RequestFamilies.h"
#include "api/ViewData.h"

using jsonread::Elements;

void RegisterRateRequests(CParserTable& table)
{
    table.Add(REQ_RATE_QUERY_TMPS, &CViewData::ParseQueryRateTmps);
    table.Add(REQ_RATE_QUERY_TEMPLATES, &CViewData::ParseQueryRateTemplates);
    table.Add(REQ_RATE_QUERY_RATE_BY_ID, &CViewData::ParseQueryRateById);
    table.Add(REQ_RATE_ADD_RATE, &CViewData::ParseAddRate);
    table.Add(REQ_RATE_MODIFY_RATE, &CViewData::ParseModifyRate);
    table.Add(REQ_RATE_DEL_RATE, &CViewData::ParseDelRate);
    table.Add(REQ_RATE_LOAD_RATE, &CViewData::ParseLoadRate);
    table.Add(REQ_QUERY_CURRENCIES, &CViewData::ParseQueryCurrencies);
}

namespace {

// The six rates of a template travel in this order.
constexpr const char* kRateKeys[6] = {"usdRate", "hkdRate", "eurRate", "jpyRate", "gbpRate", "cnhRate"};
// The currency key of each of the six rates in an answer's "list".
constexpr const char* kCurrencyKeys[6] = {"USD", "HKD", "EUR", "JPY", "GBP", "CNH"};

// Each rate as exactly as it is held: a rate the answer gave with more than six decimals goes
// back unchanged.
CRequestBody& AppendRates(CRequestBody& body, const double rates[6])
{
    for (int i = 0; i < 6; ++i)
        body.ExactDouble(kRateKeys[i], rates[i]);
    return body;
}

// One element of the answer's "list" holds one rate under its currency key. The element's
// first member in name order is taken (the order the JSON library keeps members in); an
// element without members, or no object at all, gives no item.
bool ReadRateItem(const Json::Value& element, int templateId, RateItem& item)
{
    if (!element.isObject() || element.empty())
        return false;
    const Json::Value::const_iterator first = element.begin();
    item.templateId = templateId;
    item.currencyKey = first.name();
    jsonread::AsDouble(*first, item.rate);
    return true;
}

}  // namespace

// ---- builders ------------------------------------------------------------------------------

RequestTicket CViewData::RequestQueryRateTmps(int groupId)
{
    return Send(REQ_RATE_QUERY_TMPS, TokenBody().Int("groupId", groupId), groupId);
}

RequestTicket CViewData::RequestQueryRateTemplates()
{
    return Send(REQ_RATE_QUERY_TEMPLATES, TokenBody());
}

RequestTicket CViewData::RequestQueryRateById(int id)
{
    return Send(REQ_RATE_QUERY_RATE_BY_ID, TokenBody().Int("id", id), id);
}

// The name comes before the group id here, unlike the fee and margin additions.
RequestTicket CViewData::RequestAddRate(int groupId, std::string name, const double rates[6])
{
    CRequestBody body = TokenBody();
    body.Text("name", name).Int("groupId", groupId);
    return Send(REQ_RATE_ADD_RATE, AppendRates(body, rates), groupId);
}

RequestTicket CViewData::RequestModifyRate(int id, std::string name, const double rates[6])
{
    CRequestBody body = TokenBody();
    body.Int("id", id).Text("name", name);
    return Send(REQ_RATE_MODIFY_RATE, AppendRates(body, rates), id);
}

RequestTicket CViewData::RequestDelRate(int id)
{
    return Send(REQ_RATE_DEL_RATE, TokenBody().Int("id", id), id);
}

RequestTicket CViewData::RequestLoadRate(int templateId, int accountId, int accountType)
{
    return Send(REQ_RATE_LOAD_RATE, TokenBody().Int("id", templateId).Int("accountId", accountId).Int("type", accountType));
}

bool RatesByCurrency(const std::vector<RateItem>& items, int templateId, double rates[6])
{
    for (int i = 0; i < 6; ++i) {
        const auto item = std::find_if(items.begin(), items.end(), [&](const RateItem& rate) {
            return rate.templateId == templateId && rate.currencyKey == kCurrencyKeys[i];
        });
        if (item == items.end())
            return false;
        rates[i] = item->rate;
    }
    return true;
}

// ---- parsers -------------------------------------------------------------------------------

void CViewData::ParseQueryRateTmps(bool ok, const wchar_t* message, CAnswer& answer)
{
    ParseTemplateGroupAnswer(*this, REQ_RATE_QUERY_TMPS, ok, message, answer, m_rateTmpGroup, m_rateTemplates);
}

void CViewData::ParseQueryRateTemplates(bool ok, const wchar_t* message, CAnswer& answer)
{
    ParseTemplateTreeAnswer(*this, REQ_RATE_QUERY_TEMPLATES, ok, message, answer, m_rateTemplates);
}

// The rates of one template, in answer order, each with the template its request asked about
// (the ticket's subject): an answer's own "result"."id" may be missing or of another type, and
// rates counted for the wrong template would be sent back by 修改汇率 on it.
void CViewData::ParseQueryRateById(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(
        REQ_RATE_QUERY_RATE_BY_ID, ok, message, answer, [this] { m_rateItems.clear(); },
        [this](CAnswer& a) {
            const Json::Value& result = a.Result();
            if (!jsonread::Has(result, "list"))
                return;
            const int templateId = AnswerInHand().subject;
            for (const Json::Value& element : Elements(jsonread::Member(result, "list"))) {
                RateItem item;
                if (ReadRateItem(element, templateId, item))
                    m_rateItems.push_back(std::move(item));
            }
        },
        &m_rateItems);
}

void CViewData::ParseAddRate(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(REQ_RATE_ADD_RATE, ok, message, answer);
}

void CViewData::ParseModifyRate(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(REQ_RATE_MODIFY_RATE, ok, message, answer);
}

void CViewData::ParseDelRate(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(REQ_RATE_DEL_RATE, ok, message, answer);
}

void CViewData::ParseLoadRate(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(REQ_RATE_LOAD_RATE, ok, message, answer);
}

// Reserved: nothing sends code 63. Its currency list is not kept; the outcome is posted.
void CViewData::ParseQueryCurrencies(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(REQ_QUERY_CURRENCIES, ok, message, answer);
}
