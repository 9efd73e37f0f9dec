#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "form_body.h"

namespace testserver {

// What the server received in one request, after opening the envelope, so that a test can
// assert exactly what the client sent.
struct RecordedRequest {
    std::string path;       // as on the wire, e.g. "/manage/user/login"
    std::string route;      // without the "/manage" prefix, e.g. "/user/login"
    std::vector<std::pair<std::string, std::string>> headers;  // header names as sent
    std::string body;       // the wire body
    std::string plainBody;  // the decrypted form text (before decoding); empty for the key exchange
    FormFields fields;      // decoded fields, in the order sent
    std::string error;      // why the server refused the request; empty when it was served
    int answerCode = 0;     // the answer's "code" (0 before a handler ran)

    bool hasField(const std::string& name) const;
    // Value of the first field of that name; empty when absent.
    std::string field(const std::string& name) const;
    std::vector<std::string> fieldNames() const;
    std::string header(const std::string& name) const;  // case-insensitive; empty when absent
    bool hasHeader(const std::string& name) const;
};

// Every request the server received, in arrival order. Safe to read from any thread while
// the server runs.
class RequestLog {
public:
    void add(RecordedRequest request);
    std::vector<RecordedRequest> all() const;
    std::vector<RecordedRequest> forRoute(const std::string& route) const;
    size_t count() const;
    void clear();
    // Blocks until at least `count` requests have arrived or the time is up.
    bool waitForCount(size_t count, std::chrono::milliseconds timeout) const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    std::vector<RecordedRequest> m_requests;
};

}  // namespace testserver
