#pragma once
// One synchronous HTTP exchange: connect to a URL, send headers and a body, collect the
// whole answer body. Behaves like the platform HTTP stack the console was built on: HTTP/1.1,
// a no-cache request, no automatic Accept or Expect headers, the environment's proxy,
// certificate checks on for HTTPS, redirects followed (POST becomes GET on 301/302/303,
// never from HTTPS down to HTTP), and a time-out on every phase. The status code is not
// examined: an error page is an answer like any other.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

class CBuf;

class CHttpReq {
public:
    enum { SCHEME_HTTP = 1, SCHEME_HTTPS = 2 };
    // The longest host name and the longest request path (query included) a URL may have.
    static constexpr size_t MAX_URL_PART = 512;
    static constexpr int DEFAULT_CONNECT_TIMEOUT_MS = 60000;
    static constexpr int DEFAULT_SEND_TIMEOUT_MS = 30000;
    static constexpr int DEFAULT_RECEIVE_TIMEOUT_MS = 30000;

    CHttpReq();
    ~CHttpReq();
    CHttpReq(const CHttpReq&) = delete;
    CHttpReq& operator=(const CHttpReq&) = delete;

    // Prepares a POST (post true) or GET of `url`. False for a URL that cannot be split
    // (unknown scheme, no host, a bad port, a host or path over 512 characters). Nothing
    // goes on the network yet. A second call drops what the first prepared.
    bool Connect(const wchar_t* url, bool post);

    // Sends the request and appends the whole answer body to `answer`. `headers` holds
    // header lines separated by LF (a CR before the LF is dropped); it may be null. A POST
    // sends `length` bytes of `body`. False when the exchange fails, times out or is
    // aborted; what arrived before stays in `answer`. An answer that cannot be stored whole
    // (more than the buffer's int sizes hold, or memory runs out) is false too, and leaves
    // `answer` as it was before the call: never a part of it. A false Content-Length cannot
    // claim memory up front (AnswerCapacity, HttpReq.cpp).
    bool SendRequest(const wchar_t* headers, const char* body, int length, CBuf& answer);

    // Time-outs in milliseconds: connecting (name lookup, TCP and TLS), and the longest
    // silence while sending the request and while waiting for or reading the answer.
    // 0 means no limit. Set before SendRequest.
    void SetTimeouts(int connectMs, int sendMs, int receiveMs);

    // Ends a transfer under way at once; callable from any thread while another thread is
    // inside SendRequest. The object stays aborted: every later SendRequest fails at once.
    void Abort();

private:
    struct Transfer;

    // Appends one piece of the answer, growing `answer` as described at SendRequest.
    // `announcedEnd` is where the answer ends by its Content-Length, or -1 when unknown.
    static bool AppendAnswer(CBuf& answer, const char* data, size_t length, long long announcedEnd);
    bool ParseUrl(const wchar_t* url, int& scheme, unsigned short& port, std::wstring& host, std::wstring& path);
    void Clear();
    bool RunTransfer();

    std::unique_ptr<Transfer> m_transfer; // the prepared request; null when not connected
    int m_connectTimeoutMs = DEFAULT_CONNECT_TIMEOUT_MS;
    int m_sendTimeoutMs = DEFAULT_SEND_TIMEOUT_MS;
    int m_receiveTimeoutMs = DEFAULT_RECEIVE_TIMEOUT_MS;
    std::atomic<bool> m_aborted{false};
    // Guards the transfer's wake-up handle against Abort from another thread while
    // Connect or Clear replace it.
    std::mutex m_abortLock;
};
