#pragma once
// A session object that stands in for the gateway: its requests are recorded as the builders
// made them (before the envelope) and go nowhere; the test hands in their answers, by default
// in the order the requests were sent, as the gateway answers.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "api/RequestCode.h"
#include "api/ViewData.h"
#include "codec/CodeFile.h"

struct SentRequest {
    int code;
    std::string body;
    std::wstring path;
    int requestId = -1;  // the id it went out under (its code and its number)
    bool answered = false;
};

class RecordingViewData : public CViewData {
public:
    void SendRequest(int requestId, std::string body, std::wstring path) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        sent.push_back({RequestCodeOf(requestId), std::move(body), std::move(path), requestId});
    }

    // Answers the oldest unanswered request of `code` (the bare code when none was recorded)
    // with `utf8Json` sealed under the session key, as the server would.
    void Answer(int code, const std::string& utf8Json) { AnswerRequest(TakeOldest(code), utf8Json); }
    // A failed exchange of the oldest unanswered request of `code`.
    void Fail(int code, const wchar_t* text = L"连接超时") { FailRequestId(TakeOldest(code), text); }
    // The same for the request that went out under `requestId`, whatever was answered before.
    void AnswerRequest(int requestId, const std::string& utf8Json)
    {
        const std::string sealed = CCodeFile::AESEncrypt(utf8Json.c_str(), SessionKey().c_str());
        OnResponse(true, L"", sealed.c_str(), requestId);
    }
    void FailRequestId(int requestId, const wchar_t* text = L"连接超时") { OnResponse(false, text, "", requestId); }

    std::vector<SentRequest> sent;

    // How many of the recorded requests went out under `code`.
    size_t SentCount(int code) const
    {
        size_t count = 0;
        for (const SentRequest& request : sent)
            count += request.code == code;
        return count;
    }

private:
    int TakeOldest(int code)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        for (SentRequest& request : sent) {
            if (request.code == code && !request.answered) {
                request.answered = true;
                return request.requestId;
            }
        }
        return code;
    }

    std::mutex m_mutex;
};
