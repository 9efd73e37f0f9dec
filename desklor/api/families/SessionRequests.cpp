// Codes 0-5: the key exchange, the login, the token refresh, the administrator's rights and
// menus, the two cipher keys and the logout.
#include "api/MacAddress.h"
#include "api/RequestFamilies.h"
#include "api/ViewData.h"
#include "text/CodeConvert.h"

using jsonread::Elements;

// Builds the start-up and session requests and takes in their answers. Builders put their fields
// into a body and hand it to Send, except the key exchange, which issues its own ticket first; the
// table then leads an answer by its code to its parser. Parsers that store something do so under
// LockCache and notify after the lock is released, so a receiver finds the new values in place.
// The token that ParseLogin stores is the one RequestRefreshToken looks for before it sends
// anything.
void RegisterSessionRequests(CParserTable& table)
{
    table.Add(REQ_USER_LOGIN, &CViewData::ParseLogin);
    table.Add(REQ_USER_REFRESH_TOKEN, &CViewData::ParseRefreshToken);
    table.Add(REQ_USER_QUERY_USER_RIGHTS, &CViewData::ParseQueryUserRights);
    table.Add(REQ_SERVER_QUERY_ENCRYPT_KEYS, &CViewData::ParseQueryEncryptKeys);
    table.Add(REQ_GATEWAY_PARAM_SAVE_KEY, &CViewData::ParseSaveKey);
}

namespace {

// The integer the start-up queries report: the answer's code, 1 when there is none.
int StartupCode(bool ok, const CAnswer& answer)
{
    // The whole "ok && HasCode()" is the condition, so Code() is read only from an answer that has
    // one. A good answer gives 0, a refusal with code 7 gives 7, and a failed exchange gives 1.
    return ok && answer.HasCode() ? answer.Code() : 1;
}

}  // namespace

// ---- builders ------------------------------------------------------------------------------

RequestTicket CViewData::RequestLogout()
{
    // No parser is registered above for this code, so the logout's answer changes nothing in the
    // session.
    return Send(REQ_USER_LOGOUT, TokenBody());
}

RequestTicket CViewData::RequestLogin(const std::string& account, const std::string& password)
{
    // Starts from the account instead of TokenBody, because the token is what this request's
    // answer brings.
    CRequestBody body("loginAccount", account);
    body.Text("pwd", password).Text("macAddr", FindLoginMacAddress());
    return Send(REQ_USER_LOGIN, body);
}

RequestTicket CViewData::RequestRefreshToken()
{
    {
        // The check has its own block so that the lock is gone before the body is built and sent.
        // Without a session or a token nothing is sent and the ticket comes back empty.
        auto lock = LockCache();
        if (!m_pSession || m_pSession->m_token.empty())
            return RequestTicket();
    }
    return Send(REQ_USER_REFRESH_TOKEN, TokenBody());
}

RequestTicket CViewData::RequestQueryUserRights()
{
    return Send(REQ_USER_QUERY_USER_RIGHTS, TokenBody());
}

RequestTicket CViewData::RequestQueryEncryptKeys()
{
    return Send(REQ_SERVER_QUERY_ENCRYPT_KEYS, TokenBody());
}

RequestTicket CViewData::RequestSaveKey(const std::string& paramKey)
{
    // Noted before the request leaves: its answer may come before SendRequest returns.
    const RequestTicket ticket = m_requests.Issue(REQ_GATEWAY_PARAM_SAVE_KEY, kNoSubject);
    {
        auto lock = LockCache();
        // A second call overwrites this ticket, so the first call's answer no longer matches and
        // its token is not stored.
        m_keyExchange = ticket;
    }
    // The one body sent as it stands: the envelope escapes the Base64 key's "+" once.
    SendRequest(ticket.requestId, "paramKey=" + paramKey, RequestPath(REQ_GATEWAY_PARAM_SAVE_KEY));
    return ticket;
}

// ---- parsers -------------------------------------------------------------------------------

void CViewData::ParseSaveKey(bool ok, const wchar_t*, CAnswer& answer)
{
    // Without the login dialog the answer is dropped whole, its token included.
    if (!m_pDlgLogin.IsRegistered())
        return;
    if (!ok) {
        NotifyInteger(REQ_GATEWAY_PARAM_SAVE_KEY, 0, ID_NOTIFY_NET_FAILED);
        return;
    }
    if (answer.Succeeded()) {
        std::string token;
        if (jsonread::AsText(answer.Result(), token)) {
            auto lock = LockCache();
            // An abandoned exchange's token would go with a key that is no longer the session's.
            if (!m_keyExchange || AnswerInHand() == m_keyExchange)
                Gbk32ToUnicode(token.c_str(), m_strEToken);
        }
        NotifyInteger(REQ_GATEWAY_PARAM_SAVE_KEY, 0, ID_NOTIFY_SAVE_KEY);
        return;
    }
    std::string message;
    // A refusal shares ID_NOTIFY_SAVE_KEY with success but carries a text instead of the integer
    // 0. An answer without a code or a message is reported like a failed exchange.
    if (jsonread::Has(answer.Root(), "code") && answer.ReadMessage(message)) {
        NotifyText(REQ_GATEWAY_PARAM_SAVE_KEY, ID_NOTIFY_SAVE_KEY, message);
        return;
    }
    NotifyInteger(REQ_GATEWAY_PARAM_SAVE_KEY, 0, ID_NOTIFY_NET_FAILED);
}

void CViewData::ParseLogin(bool ok, const wchar_t*, CAnswer& answer)
{
    if (!m_pDlgLogin.IsRegistered())
        return;
    if (!ok || !answer.HasCode()) {
        NotifyInteger(REQ_USER_LOGIN, 0, ID_NOTIFY_NET_FAILED);
        return;
    }
    if (answer.Code() == 0) {
        {
            // Filled before the dialog is told, so whatever it requests on ID_NOTIFY_LOGIN can
            // already use the token.
            auto lock = LockCache();
            if (m_pSession) {
                const Json::Value& result = answer.Result();
                jsonread::ReadText(result, "loginAccount", m_pSession->m_loginAccount);
                jsonread::ReadText(result, "loginName", m_pSession->m_loginName);
                jsonread::ReadText(result, "token", m_pSession->m_token);
            }
        }
        NotifyInteger(REQ_USER_LOGIN, 0, ID_NOTIFY_LOGIN);
        return;
    }
    std::string message;
    if (answer.ReadMessage(message))
        NotifyText(REQ_USER_LOGIN, ID_NOTIFY_LOGIN, message);
    else
        NotifyInteger(REQ_USER_LOGIN, 0, ID_NOTIFY_NET_FAILED);
}

void CViewData::ParseRefreshToken(bool ok, const wchar_t*, CAnswer& answer)
{
    // Only an expired token is reported. A failed exchange, a success and other codes pass
    // silently, and the stored token stays as it is.
    if (!m_pTopView.IsRegistered() || !ok)
        return;
    if (answer.HasCode() && answer.Code() == kTokenExpiredCode)
        NotifyInteger(REQ_USER_REFRESH_TOKEN, kTokenExpiredCode);
}

void CViewData::ParseQueryUserRights(bool ok, const wchar_t*, CAnswer& answer)
{
    const int value = StartupCode(ok, answer);
    if (value == 0) {
        auto lock = LockCache();
        if (m_pSession) {
            const Json::Value& result = answer.Result();
            // Menus are replaced while rights accumulate: two answers of 5 menus and 8 rights each
            // leave 5 menus and 16 rights.
            m_pSession->m_menus.clear();
            for (const Json::Value& entry : Elements(jsonread::Member(result, "menuList"))) {
                MenuItem menu;
                jsonread::ReadInt(entry, "id", menu.id);
                jsonread::ReadInt(entry, "parentId", menu.parentId);
                jsonread::ReadText(entry, "name", menu.name);
                m_pSession->m_menus.push_back(std::move(menu));
            }
            // Each answer adds to the rights; the start-up fetch asks once per process.
            for (const Json::Value& entry : Elements(jsonread::Member(result, "rightList"))) {
                std::string key;
                if (!jsonread::ReadText(entry, "value", key))
                    continue;
                CString right;
                Gbk32ToUnicode(key.c_str(), right);
                m_pSession->m_rights.push_back(right);
            }
        }
    }
    // Sent after a failure too, with no check for a receiver here, so the start-up sequence hears
    // of every outcome.
    NotifyInteger(REQ_USER_QUERY_USER_RIGHTS, value);
}

void CViewData::ParseQueryEncryptKeys(bool ok, const wchar_t*, CAnswer& answer)
{
    const int value = StartupCode(ok, answer);
    // Any other value leaves both stored keys as they were.
    if (value == 0) {
        auto lock = LockCache();
        if (m_pSession) {
            jsonread::ReadText(answer.Result(), "key1", m_pSession->m_key1);
            jsonread::ReadText(answer.Result(), "key2", m_pSession->m_key2);
        }
    }
    NotifyInteger(REQ_SERVER_QUERY_ENCRYPT_KEYS, value);
}
