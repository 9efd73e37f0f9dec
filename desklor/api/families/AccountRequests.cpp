// Codes 8 and 19-29: master accounts and the account types.
#include "api/RequestFamilies.h"
#include "api/ViewData.h"

using jsonread::Elements;

void RegisterAccountRequests(CParserTable& table)
{
    table.Add(REQ_ACCOUNT_QUERY_ACCOUNT_TYPE, &CViewData::ParseQueryAccountType);
}

void CViewData::RequestQueryAccountType()
{
    Send(REQ_ACCOUNT_QUERY_ACCOUNT_TYPE, TokenBody());
}

void CViewData::ParseQueryAccountType(bool ok, const wchar_t*, CAnswer& answer)
{
    int value = 1;
    if (ok) {
        auto lock = LockCache();
        m_accountTypes.clear();
        if (answer.HasCode())
            value = answer.Code();
        if (value == 0) {
            for (const Json::Value& entry : Elements(jsonread::Member(answer.Result(), "list"))) {
                AccountType type;
                jsonread::ReadInt(entry, "id", type.id);
                jsonread::ReadText(entry, "name", type.name);
                jsonread::ReadInt(entry, "qsidShowType", type.qsidShowType);
                m_accountTypes.push_back(std::move(type));
            }
        }
    }
    NotifyInteger(REQ_ACCOUNT_QUERY_ACCOUNT_TYPE, value);
}
