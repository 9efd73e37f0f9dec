#pragma once
// Pieces of the risk-rule window tests: a session object that records what it would send,
// reached by the windows the way the program reaches it, and a small variety tree.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "api/ViewData.h"
#include "codepage.h"
#include "shell/DesklorApp.h"
#include "uitestgtest.h"

// A session object whose requests are recorded as plain GBK bodies instead of being sent.
class RiskRecordingViewData : public CViewData {
public:
    struct Sent {
        int code;
        std::string body;
        int requestId;
    };
    void SendRequest(int requestId, std::string body, std::wstring) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        sent.push_back({RequestCodeOf(requestId), std::move(body), requestId});
    }
    // The ticket of the latest request of `code` sent (none when none was), under which a
    // test answers it.
    RequestTicket Latest(int code)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->code == code)
                return RequestTicket{it->requestId, kNoSubject};
        return RequestTicket();
    }
    // Fills `cache` with `contents` as the answer to the latest request of `code` would.
    template <class Cache>
    void Fill(int code, Cache& cache, Cache contents)
    {
        const CAnswerInHand inHand(Latest(code));
        auto lock = LockCache();
        cache = std::move(contents);
        RecordFill(&cache);
    }
    // The bodies sent under `code`, in order.
    std::vector<std::string> BodiesOf(int code)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        std::vector<std::string> bodies;
        for (const Sent& request : sent)
            if (request.code == code)
                bodies.push_back(request.body);
        return bodies;
    }
    // Answers the latest request of `code` to the windows registered for it with a result of
    // `answerCode`, as the parser does after filling the cache.
    void Notify(E_RequestCode code, int answerCode = 0, const char* message = "")
    {
        const CAnswerInHand inHand(Latest(code));
        auto result = std::make_unique<RequestResult>();
        result->code = answerCode;
        result->message = message;
        NotifyResult(code, std::move(result));
    }
    std::vector<Sent> sent;

private:
    std::mutex m_mutex;
};

// The application object whose document holds the recording session object.
struct RiskSession {
    RiskSession()
    {
        ui::test::InitTestApplication();
        app.m_pDocument = &doc;
        doc.m_pViewData = &viewData;
        viewData.m_pSession->m_token = "tk";
        auto lock = viewData.LockCache();
        viewData.m_varieties = SampleVarieties();
    }
    ~RiskSession() { app.m_pDocument = nullptr; }

    // Two exchanges: 上期所 (cu 铜, al 铝, zn 锌) and 大商所 (m 豆粕, a 豆一).
    static std::vector<VarietyGroup> SampleVarieties()
    {
        auto variety = [](int id, const char* code, const wchar_t* name) {
            VarietyInfo info;
            info.id = id;
            info.code = code;
            info.name = codepage::WideToGbk(name);
            return info;
        };
        VarietyGroup shfe{1, "SHFE", codepage::WideToGbk(L"上期所"),
                          {variety(1, "cu", L"铜"), variety(2, "al", L"铝"), variety(3, "zn", L"锌")}};
        VarietyGroup dce{2, "DCE", codepage::WideToGbk(L"大商所"), {variety(4, "m", L"豆粕"), variety(5, "a", L"豆一")}};
        return {shfe, dce};
    }

    // The server's answer to the rule query of a dialog opened for change: `stored`.
    void AnswerRuleQuery(const RiskRuleDetail& stored)
    {
        viewData.Fill(REQ_RISK_QUERY_RISK_BY_ID, viewData.m_riskRule, stored);
        viewData.Notify(REQ_RISK_QUERY_RISK_BY_ID);
    }

    CDesklorApp app;
    CDesklorDoc doc;
    RiskRecordingViewData viewData;
};

// GBK of a wide text, for comparing bodies.
inline std::string Gbk(const wchar_t* text) { return codepage::WideToGbk(text); }

// A text as a form body carries it: GBK, with the form characters escaped.
inline std::string Sent(const wchar_t* text) { return EscapeFormValue(codepage::WideToGbk(text)); }

// The value of `key` in a form body ("a=1&b=2"), as sent (escaped); "<missing>" when absent.
inline std::string FieldOf(const std::string& body, const std::string& key)
{
    size_t start = 0;
    while (start <= body.size()) {
        const size_t end = std::min(body.find('&', start), body.size());
        const std::string pair = body.substr(start, end - start);
        if (pair.compare(0, key.size() + 1, key + "=") == 0)
            return pair.substr(key.size() + 1);
        start = end + 1;
    }
    return "<missing>";
}

inline bool AskedBox(const ui::test::ModalScript& script, const wchar_t* caption, const wchar_t* text)
{
    for (const ui::ModalRequest& request : script.Asked())
        if (request.kind == ui::ModalKind::MessageBox && request.caption == caption && request.text == text)
            return true;
    return false;
}
