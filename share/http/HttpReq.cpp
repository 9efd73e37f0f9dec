#include "http/HttpReq.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <cwctype>
#include <vector>

#include <curl/curl.h>

#include "buffer/Buf.h"
#include "codepage.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long one wait for network activity may last before the loop looks at the abort flag
// and the idle clocks again. Abort itself wakes the wait at once.
constexpr int POLL_INTERVAL_MS = 50;
constexpr long MAX_REDIRECTS = 10;

// The answer's first allocation when its length is not announced, and the largest capacity
// the buffer's int sizes allow whatever its step (a multiple of every step up to 4096).
constexpr long long FIRST_ANSWER_CAPACITY = 64 * 1024;
constexpr long long LARGEST_ANSWER_CAPACITY = INT_MAX / 4096 * 4096;

// Doubling, so a large answer is copied a few times in all, not once per piece. The announced
// end (plus the gateway's terminating zero) is taken once it lies within one more doubling:
// an honest Content-Length ends in one buffer of its size, a false one claims at most four
// times what has arrived.
long long AnswerCapacity(long long capacity, long long needed, long long announcedEnd)
{
    long long target = std::max({needed, 2 * capacity, FIRST_ANSWER_CAPACITY});
    if (announcedEnd >= needed && announcedEnd + 1 <= 2 * target)
        target = announcedEnd + 1;
    return std::min(target, LARGEST_ANSWER_CAPACITY);
}

void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

bool EqualsNoCase(const std::wstring& a, const wchar_t* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    }
    return i == a.size() && !b[i];
}

// Bytes that may not stand raw in a request line are sent percent-encoded; everything else,
// including escapes the caller made, goes as given.
std::string EncodeRequestTarget(const std::wstring& target)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : codepage::WideToUtf8(target)) {
        if (c <= 0x20 || c >= 0x7F) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::wstring LowerHeaderName(const std::wstring& line)
{
    std::wstring name = line.substr(0, line.find(L':'));
    while (!name.empty() && std::iswspace(name.back()))
        name.pop_back();
    std::transform(name.begin(), name.end(), name.begin(), [](wchar_t c) { return std::towlower(c); });
    return name;
}

} // namespace

struct CHttpReq::Transfer {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    bool post = false;
    int scheme = SCHEME_HTTP;

    // Filled while SendRequest runs.
    CBuf* answer = nullptr;
    unsigned answerStart = 0; // what the answer held before this exchange
    bool storeFailed = false;
    const std::atomic<bool>* aborted = nullptr;
    curl_off_t uploaded = 0;
    curl_off_t downloaded = 0;
    curl_off_t uploadTotal = 0;
    Clock::time_point lastActivity;

    static size_t StoreAnswer(char* data, size_t size, size_t count, void* user);
    static int WatchProgress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t uploadTotal,
                             curl_off_t uploaded);

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer()
    {
        if (multi && easy)
            curl_multi_remove_handle(multi, easy);
        if (easy)
            curl_easy_cleanup(easy);
        if (multi)
            curl_multi_cleanup(multi);
        curl_slist_free_all(headers);
    }
};

size_t CHttpReq::Transfer::StoreAnswer(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t length = size * count;
    t->lastActivity = Clock::now();
    if (length == 0)
        return 0;
    // A chunk that cannot be kept must fail the exchange: an answer with a hole in it
    // would otherwise be reported as complete.
    curl_off_t announced = -1;
    if (curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) != CURLE_OK)
        announced = -1;
    const long long announcedEnd = announced < 0 ? -1 : static_cast<long long>(t->answerStart) + announced;
    if (!AppendAnswer(*t->answer, data, length, announcedEnd)) {
        t->storeFailed = true;
        return 0;
    }
    return length;
}

bool CHttpReq::AppendAnswer(CBuf& answer, const char* data, size_t length, long long announcedEnd)
{
    // An answer announced past what the buffer can hold fails at its first piece.
    if (length > static_cast<size_t>(LARGEST_ANSWER_CAPACITY) || announcedEnd > LARGEST_ANSWER_CAPACITY)
        return false;
    const long long needed = static_cast<long long>(answer.m_dataLen) + static_cast<long long>(length);
    if (needed > LARGEST_ANSWER_CAPACITY)
        return false;
    if (needed > answer.m_capacity &&
        !answer.ReSize(static_cast<int>(AnswerCapacity(answer.m_capacity, needed, announcedEnd))))
        return false;
    std::memcpy(answer.m_buffer + answer.m_dataLen, data, length);
    answer.m_dataLen = static_cast<int>(needed);
    return true;
}

int CHttpReq::Transfer::WatchProgress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t uploadTotal,
                                       curl_off_t uploaded)
{
    auto* t = static_cast<Transfer*>(user);
    if (downloaded != t->downloaded || uploaded != t->uploaded) {
        t->downloaded = downloaded;
        t->uploaded = uploaded;
        t->lastActivity = Clock::now();
    }
    t->uploadTotal = uploadTotal;
    return t->aborted->load() ? 1 : 0;
}

CHttpReq::CHttpReq()
{
    InitCurlOnce();
}

CHttpReq::~CHttpReq()
{
    Clear();
}

void CHttpReq::Clear()
{
    std::unique_ptr<Transfer> old;
    {
        std::lock_guard<std::mutex> lock(m_abortLock);
        old = std::move(m_transfer);
    }
}

void CHttpReq::SetTimeouts(int connectMs, int sendMs, int receiveMs)
{
    m_connectTimeoutMs = std::max(connectMs, 0);
    m_sendTimeoutMs = std::max(sendMs, 0);
    m_receiveTimeoutMs = std::max(receiveMs, 0);
}

void CHttpReq::Abort()
{
    std::lock_guard<std::mutex> lock(m_abortLock);
    m_aborted = true;
    if (m_transfer)
        curl_multi_wakeup(m_transfer->multi);
}

bool CHttpReq::ParseUrl(const wchar_t* url, int& scheme, unsigned short& port, std::wstring& host, std::wstring& path)
{
    if (!url)
        return false;
    const std::wstring text(url);
    const size_t schemeEnd = text.find(L"://");
    if (schemeEnd == std::wstring::npos)
        return false;
    const std::wstring schemeName = text.substr(0, schemeEnd);
    if (EqualsNoCase(schemeName, L"http"))
        scheme = SCHEME_HTTP;
    else if (EqualsNoCase(schemeName, L"https"))
        scheme = SCHEME_HTTPS;
    else
        return false;

    const size_t authorityStart = schemeEnd + 3;
    size_t authorityEnd = text.find_first_of(L"/?#", authorityStart);
    if (authorityEnd == std::wstring::npos)
        authorityEnd = text.size();
    std::wstring authority = text.substr(authorityStart, authorityEnd - authorityStart);
    const size_t at = authority.rfind(L'@');
    if (at != std::wstring::npos)
        authority.erase(0, at + 1); // credentials in the URL are not used

    size_t portSep = std::wstring::npos;
    if (!authority.empty() && authority[0] == L'[') {
        const size_t close = authority.find(L']');
        if (close == std::wstring::npos)
            return false;
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != L':')
                return false;
            portSep = close + 1;
        }
    } else {
        portSep = authority.find(L':');
    }
    host = authority.substr(0, portSep);
    if (host.empty() || host.size() > MAX_URL_PART)
        return false;

    unsigned long portValue = scheme == SCHEME_HTTPS ? 443 : 80;
    if (portSep != std::wstring::npos && portSep + 1 < authority.size()) {
        const std::wstring digits = authority.substr(portSep + 1);
        if (digits.size() > 5 || digits.find_first_not_of(L"0123456789") != std::wstring::npos)
            return false;
        portValue = std::stoul(digits);
        if (portValue == 0 || portValue > 65535)
            return false;
    }
    port = static_cast<unsigned short>(portValue);

    // The request path keeps its query: the server needs it. Only the fragment, which never
    // goes on the wire, is dropped.
    const size_t fragment = text.find(L'#', authorityEnd);
    path = text.substr(authorityEnd, fragment == std::wstring::npos ? std::wstring::npos : fragment - authorityEnd);
    if (path.empty() || path[0] != L'/')
        path.insert(0, L"/");
    return path.size() <= MAX_URL_PART;
}

bool CHttpReq::Connect(const wchar_t* url, bool post)
{
    Clear();
    int scheme = SCHEME_HTTP;
    unsigned short port = 0;
    std::wstring host;
    std::wstring path;
    if (!ParseUrl(url, scheme, port, host, path))
        return false;

    auto transfer = std::make_unique<Transfer>();
    transfer->multi = curl_multi_init();
    transfer->easy = curl_easy_init();
    if (!transfer->multi || !transfer->easy)
        return false;
    transfer->post = post;
    transfer->scheme = scheme;

    const std::string fullUrl = std::string(scheme == SCHEME_HTTPS ? "https://" : "http://") +
                                codepage::WideToUtf8(host) + ":" + std::to_string(port) + EncodeRequestTarget(path);
    CURL* easy = transfer->easy;
    const bool ok = curl_easy_setopt(easy, CURLOPT_URL, fullUrl.c_str()) == CURLE_OK &&
                    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
                    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)) == CURLE_OK &&
                    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
                    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
                    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, MAX_REDIRECTS) == CURLE_OK &&
                    // Redirects may go up to HTTPS but never down from it.
                    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR,
                                     scheme == SCHEME_HTTPS ? "https" : "http,https") == CURLE_OK &&
                    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
                    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, Transfer::WatchProgress) == CURLE_OK &&
                    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get()) == CURLE_OK &&
                    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Transfer::StoreAnswer) == CURLE_OK &&
                    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get()) == CURLE_OK &&
                    curl_easy_setopt(easy, post ? CURLOPT_POST : CURLOPT_HTTPGET, 1L) == CURLE_OK;
    if (!ok)
        return false;

    std::lock_guard<std::mutex> lock(m_abortLock);
    m_transfer = std::move(transfer);
    return true;
}

bool CHttpReq::SendRequest(const wchar_t* headers, const char* body, int length, CBuf& answer)
{
    if (!m_transfer || m_aborted)
        return false;
    Transfer& t = *m_transfer;
    if (t.post && (length < 0 || (length > 0 && !body)))
        return false;

    // Header lines as given, then the ones the platform stack adds or leaves out: a no-cache
    // request, and none of curl's own Accept, Expect (a body goes out at once, without
    // waiting for 100-continue) or form content type.
    std::vector<std::wstring> lines;
    if (headers) {
        std::wstring text(headers);
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find(L'\n', start);
            if (end == std::wstring::npos)
                end = text.size();
            std::wstring line = text.substr(start, end - start);
            if (!line.empty() && line.back() == L'\r')
                line.pop_back();
            if (!line.empty())
                lines.push_back(line);
            start = end + 1;
        }
    }
    auto given = [&lines](const wchar_t* name) {
        return std::any_of(lines.begin(), lines.end(),
                           [name](const std::wstring& line) { return LowerHeaderName(line) == name; });
    };
    const bool hasPragma = given(L"pragma");
    const bool hasCacheControl = given(L"cache-control");
    const bool hasAccept = given(L"accept");
    const bool hasExpect = given(L"expect");
    const bool hasContentType = given(L"content-type");
    if (!hasPragma)
        lines.push_back(L"Pragma: no-cache");
    if (!hasCacheControl)
        lines.push_back(L"Cache-Control: no-cache");
    if (!hasAccept)
        lines.push_back(L"Accept:");
    if (!hasExpect)
        lines.push_back(L"Expect:");
    if (t.post && !hasContentType)
        lines.push_back(L"Content-Type:");

    curl_slist_free_all(t.headers);
    t.headers = nullptr;
    for (const std::wstring& line : lines) {
        curl_slist* next = curl_slist_append(t.headers, codepage::WideToUtf8(line).c_str());
        if (!next)
            return false;
        t.headers = next;
    }

    CURL* easy = t.easy;
    bool ok = curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_connectTimeoutMs)) == CURLE_OK;
    if (ok && t.post) {
        ok = curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(length)) == CURLE_OK &&
             curl_easy_setopt(easy, CURLOPT_POSTFIELDS, length > 0 ? body : "") == CURLE_OK;
    }
    if (!ok)
        return false;

    t.answer = &answer;
    t.answerStart = answer.GetDataLen();
    t.storeFailed = false;
    t.aborted = &m_aborted;
    const bool done = RunTransfer();
    t.answer = nullptr;
    if (t.storeFailed) {
        // Never a part of an answer: what this exchange appended goes, and a buffer that held
        // nothing gives its memory (up to 2 GiB) back at once.
        if (t.answerStart == 0)
            answer.ClearData(true);
        else
            answer.m_dataLen = static_cast<int>(t.answerStart);
    }
    return done;
}

bool CHttpReq::RunTransfer()
{
    Transfer& t = *m_transfer;
    if (curl_multi_add_handle(t.multi, t.easy) != CURLM_OK)
        return false;
    t.uploaded = t.downloaded = t.uploadTotal = 0;
    t.lastActivity = Clock::now();

    // Past the connection (curl's connect time-out covers name lookup, TCP and TLS), the
    // send or receive time-out bounds how long the line may stay silent.
    auto silentTooLong = [this, &t] {
        curl_off_t pretransfer = 0;
        curl_easy_getinfo(t.easy, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
        if (pretransfer == 0) {
            t.lastActivity = Clock::now();
            return false;
        }
        const int limitMs = t.uploaded < t.uploadTotal ? m_sendTimeoutMs : m_receiveTimeoutMs;
        return limitMs > 0 && Clock::now() - t.lastActivity > std::chrono::milliseconds(limitMs);
    };

    bool finished = false;
    CURLcode result = CURLE_OK;
    while (!m_aborted) {
        int running = 0;
        if (curl_multi_perform(t.multi, &running) != CURLM_OK)
            break;
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(t.multi, &queued)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == t.easy) {
                finished = true;
                result = msg->data.result;
            }
        }
        if (finished || running == 0 || silentTooLong())
            break;
        if (curl_multi_poll(t.multi, nullptr, 0, POLL_INTERVAL_MS, nullptr) != CURLM_OK)
            break;
    }
    curl_multi_remove_handle(t.multi, t.easy);
    return finished && result == CURLE_OK && !t.storeFailed && !m_aborted;
}
