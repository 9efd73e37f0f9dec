#include "ViewData.h"

#include <cwchar>
#include <utility>

#include "GbkText.h"
#include "RequestFamilies.h"
#include "codec/CodeFile.h"
#include "text/CodeConvert.h"

const std::string& UnreadableAnswerText()
{
    static const std::string text = GbkFromWide(L"无法识别服务器的应答");
    return text;
}

namespace {

const CParserTable& Parsers()
{
    static const CParserTable table = [] {
        CParserTable parsers;
        for (RequestFamily addFamily : kRequestFamilies)
            addFamily(parsers);
        return parsers;
    }();
    return table;
}

}  // namespace

CViewData::CViewData()
    : m_pSession(std::make_unique<SessionData>())
{
    m_strRootName = GbkFromWide(L"资产管理平台");
    BuildRiskRuleCatalogue();
}

CViewData::~CViewData()
{
    // Take the gateway out first: a follow-up sent by the worker meanwhile finds none. Its
    // Release waits for the worker, so no parser runs once the members start to go.
    std::unique_ptr<CWardelHelper> helper;
    {
        auto lock = LockCache();
        helper = std::move(m_pHelper);
    }
    if (helper && helper->Interface())
        helper->Interface()->Stop();
    helper.reset();
}

// ---- gateway and envelope ------------------------------------------------------------------

bool CViewData::StartClient(const CString& serverAddress)
{
    auth::iWardel* gateway = nullptr;
    bool restart = false;
    {
        auto lock = LockCache();
        restart = m_pHelper != nullptr;
        if (!m_pHelper) {
            std::unique_ptr<CWardelHelper> helper = CreateGatewayLoader();
            if (helper->Load()) {
                helper->Interface()->SetCallback(this);
                m_pHelper = std::move(helper);
                m_gatewayLoadError.clear();
            } else {
                m_gatewayLoadError = helper->Message();
            }
        }
        if (m_pHelper)
            gateway = m_pHelper->Interface();
    }
    if (!gateway)
        return false;
    // Outside the cache lock: Stop waits for a callback under way, which may take that lock.
    // What the gateway held queued or under way is dropped unanswered and awaited no more.
    // (Stop would keep a quit request with whatever was posted behind it, but the console sends
    // its quit only when it closes, never before a login.)
    if (restart) {
        gateway->Stop();
        m_requests.ForgetAwaited();
    }
    gateway->Start(serverAddress, std::vector<int>());
    return true;
}

void CViewData::SendRequest(int requestId, std::string body, std::wstring path)
{
    auth::iWardel* gateway = nullptr;
    std::string key;
    std::wstring token;
    {
        auto lock = LockCache();
        gateway = m_pHelper ? m_pHelper->Interface() : nullptr;
        key = m_strSessionKey;
        token = m_strEToken;
    }
    if (!gateway) {
        // Nothing can carry it: it ends now, as a request the gateway could not send, so the
        // window that asked is told instead of waiting for an answer that cannot come.
        OnResponse(false, auth::SEND_FAILED_TEXT, "", requestId);
        return;
    }
    if (RequestCodeOf(requestId) == REQ_GATEWAY_PARAM_SAVE_KEY) {
        token.clear();  // the key exchange travels in the clear, without the gateway token
    } else {
        // Text values were escaped by the body builder; the body is sealed as it stands.
        std::string utf8;
        Gbk32ToUtf8(body.c_str(), utf8);
        path = L"/manage" + path;
        body = "d=" + CCodeFile::AESEncrypt(utf8.c_str(), key.c_str());
    }
    auth::T_AuthRequest request;
    request.requestId = requestId;
    request.body = EscapeEnvelope(body);
    request.path = std::move(path);
    request.token = std::move(token);
    gateway->PostRequest(std::move(request));
}

wholelist::CPlainText CViewData::OpenAnswerText(const char* data, int code) const
{
    if (!data)
        return wholelist::CPlainText();
    if (code == REQ_GATEWAY_PARAM_SAVE_KEY)
        return wholelist::CPlainText::Copy(data);  // the key exchange answers in plain JSON
    return wholelist::CPlainText::Open(data, SessionKey());
}

void CViewData::OnResponse(bool ok, const wchar_t* message, const char* data, int requestId)
{
    if (!FindRequestRow(RequestCodeOf(requestId)))
        return;
    // Every notification the answer posts carries its ticket.
    const RequestTicket ticket = m_requests.Take(requestId);
    const CAnswerInHand inHand(ticket);
    HandleAnswer(ok, message, data, requestId);
    m_requests.NoteHandled(ticket);
}

void CViewData::HandleAnswer(bool ok, const wchar_t* message, const char* data, int requestId)
{
    const int code = RequestCodeOf(requestId);
    const T_RequestRow* row = FindRequestRow(code);
    // Nothing may escape into the gateway's worker thread: a fault in one answer costs that
    // answer only, and its receivers hear of it as a failure unless they were already told.
    const unsigned long postsBefore = PostsOnThisThread();
    try {
        if (ParserFn parser = Parsers().Find(code)) {
            wholelist::CPlainText text = ok ? OpenAnswerText(data, code) : wholelist::CPlainText();
            const WholeListParserFn onePass = ok ? Parsers().FindWholeList(code) : nullptr;
            if (!onePass || !onePass(*this, text)) {
                CAnswer answer = ok ? CAnswer::FromUtf8(text.View()) : CAnswer();
                (this->*parser)(ok, message ? message : L"", answer);
            }
        }
    } catch (...) {
        if (PostsOnThisThread() == postsBefore)
            FailRequest(code, L"无法处理服务器的应答");
    }
    if (row->currentLogsAfter) {
        try {
            RequestQueryCurrentLogs();
        } catch (...) {
        }
    }
}

void CViewData::FailRequest(int code, const wchar_t* text)
{
    ParserFn parser = Parsers().Find(code);
    if (!parser)
        return;
    try {
        CAnswer none;
        (this->*parser)(false, text, none);
    } catch (...) {
        // Out of memory again: nothing more can be told.
    }
}

void CViewData::SetSessionKey(const std::string& key)
{
    auto lock = LockCache();
    m_strSessionKey = key;
}

std::string CViewData::SessionKey() const
{
    auto lock = LockCache();
    return m_strSessionKey;
}

std::wstring CViewData::GatewayToken() const
{
    auto lock = LockCache();
    return m_strEToken;
}

std::wstring CViewData::GatewayLoadError() const
{
    auto lock = LockCache();
    return m_gatewayLoadError;
}

// ---- toolkit of the request families -------------------------------------------------------

CRequestBody CViewData::TokenBody() const
{
    auto lock = LockCache();
    return CRequestBody("token", m_pSession ? m_pSession->m_token : std::string());
}

RequestTicket CViewData::Send(E_RequestCode code, const CRequestBody& body, int subject)
{
    if (code == REQ_USER_LOGOUT) {
        SendRequest(code, body.Str(), RequestPath(code));  // the gateway's quit request: its id stays 0
        return RequestTicket();
    }
    // Issued before the request leaves: its answer may come before SendRequest returns.
    const RequestTicket ticket = m_requests.Issue(code, subject);
    SendRequest(ticket.requestId, body.Str(), RequestPath(code));
    return ticket;
}

bool CViewData::HasRight(const wchar_t* rightKey) const
{
    auto lock = LockCache();
    if (!m_pSession)
        return false;
    for (const CString& right : m_pSession->m_rights)
        if (std::wcscmp(right.GetString(), rightKey) == 0)
            return true;
    return false;
}

CWindowSlot& CViewData::Slot(E_WindowSlot slot)
{
    return const_cast<CWindowSlot&>(static_cast<const CViewData*>(this)->Slot(slot));
}

const CWindowSlot& CViewData::Slot(E_WindowSlot slot) const
{
    static constexpr CWindowSlot CViewData::*kSlots[WND_SLOT_COUNT] = {
        &CViewData::m_pDlgLogin,      &CViewData::m_pDlgGetData,       &CViewData::m_pLeftView,
        &CViewData::m_pTopView,       &CViewData::m_pBottomView,       &CViewData::m_pDlgManagerAdd,
        &CViewData::m_pDlgRiskTemplete, &CViewData::m_pDlgRiskSet,     &CViewData::m_pDlgCashSucc,
        &CViewData::m_pDlgSubAccountAdd,
    };
    return this->*kSlots[slot];
}

const CWindowSlot* CViewData::TargetOf(E_RequestCode code) const
{
    const T_RequestRow* row = FindRequestRow(code);
    if (!row)
        return nullptr;
    for (E_WindowSlot receiver : row->receivers) {
        if (receiver == WND_NONE)
            break;
        if (Slot(receiver).IsRegistered())
            return &Slot(receiver);
        if (row->delivery == E_Delivery::Each)
            break;  // the first receiver is the required one
    }
    return nullptr;
}

bool CViewData::HasReceiver(E_RequestCode code) const
{
    return TargetOf(code) != nullptr;
}

void CViewData::NotifyInteger(E_RequestCode code, LPARAM value, WPARAM commandId)
{
    const T_RequestRow* row = FindRequestRow(code);
    if (!row)
        return;
    const WPARAM id = commandId ? commandId : static_cast<WPARAM>(code);
    if (row->delivery == E_Delivery::FirstRegistered) {
        if (const CWindowSlot* target = TargetOf(code))
            target->Post(CNotification::Integer(id, value));
        return;
    }
    for (E_WindowSlot receiver : row->receivers)
        if (receiver != WND_NONE)
            Slot(receiver).Post(CNotification::Integer(id, value));
}

void CViewData::NotifyText(E_RequestCode code, WPARAM commandId, const std::string& text)
{
    if (const CWindowSlot* target = TargetOf(code))
        target->Post(CNotification::Text(commandId, text));
}

void CViewData::NotifyResult(E_RequestCode code, std::unique_ptr<RequestResult> result)
{
    const T_RequestRow* row = FindRequestRow(code);
    if (!row || !result)
        return;
    const int resultCode = result->code;
    if (const CWindowSlot* target = TargetOf(code))
        target->Post(CNotification::Result(code, std::move(result)));
    if (row->startupReport)
        m_pDlgGetData.Post(CNotification::Integer(code, resultCode));
}

void CViewData::NotifyTreeAnswer(E_RequestCode code, int value, bool stored)
{
    m_pLeftView.Post(CNotification::Integer(code, value));
    m_pDlgGetData.Post(CNotification::Integer(code, stored ? 0 : (value != 0 ? value : 1)));
}

std::unique_ptr<RequestResult> CViewData::MakeResult(bool ok, const wchar_t* message, const CAnswer& answer)
{
    if (!ok) {
        auto result = std::make_unique<RequestResult>();
        result->code = 1;
        UnicodeToGbk32(message ? message : L"", result->message);
        return result;
    }
    std::string answerMessage;
    const bool hasMessage = answer.ReadMessage(answerMessage);
    return AnswerResult(answer.HasCode(), answer.Code(), hasMessage ? &answerMessage : nullptr);
}

std::unique_ptr<RequestResult> CViewData::MakeResult(const wholelist::ListHead& head)
{
    return AnswerResult(head.hasCode, head.code, head.hasMessage ? &head.message : nullptr);
}

std::unique_ptr<RequestResult> CViewData::AnswerResult(bool hasCode, int code, const std::string* message)
{
    auto result = std::make_unique<RequestResult>();
    if (!hasCode) {
        result->code = 1;  // an HTML page or a wrongly keyed answer is no success
        result->message = UnreadableAnswerText();
    } else {
        result->code = code;
        if (message)
            result->message = *message;
    }
    return result;
}

void CViewData::RunResultParser(E_RequestCode code, bool ok, const wchar_t* message, CAnswer& answer,
                                const std::function<void()>& emptyCache,
                                const std::function<void(CAnswer&)>& fillCache, const void* cache)
{
    if (!HasReceiver(code))
        return;
    std::unique_ptr<RequestResult> result = MakeResult(ok, message, answer);
    {
        auto lock = LockCache();
        if (emptyCache)
            emptyCache();
        if (fillCache && result->code == 0)
            fillCache(answer);
        if (cache)
            RecordFill(cache);
    }
    NotifyResult(code, std::move(result));
}
