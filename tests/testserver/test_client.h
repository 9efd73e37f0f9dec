#pragma once

// A small client of the back-office protocol written for these tests alone, on libcurl and
// OpenSSL (its Base64 is OpenSSL's, its padding and escaping its own), so that the server's
// codec is checked against an independent implementation rather than against itself.

#include <chrono>
#include <string>
#include <vector>

#include <curl/curl.h>
#include <json/value.h>

namespace testclient {

struct HttpReply {
    CURLcode result = CURLE_OK;
    long status = 0;
    std::string body;
    double seconds = 0;
};

std::string base64(const std::string& bytes);
bool unbase64(const std::string& text, std::string& bytes);
std::string md5Hex(const std::string& text);
// "%" becomes "%25", then "+" becomes "%2B": the escaping of the "d=" value and "paramKey".
std::string escape(const std::string& text);
// A text value as the console escapes it inside a form body: "%", "+", "&" and "=".
std::string escapeValue(const std::string& text);
// AES-128-CBC under a key text (key = characters 0-15, IV = 16-31), zero padding with the count
// in the last byte, nothing added to whole blocks.
std::string aesSeal(const std::string& plain, const std::string& keyText);
bool aesOpen(const std::string& base64Text, const std::string& keyText, std::string& plain);
bool parseJson(const std::string& text, Json::Value& value);

class TestClient {
public:
    explicit TestClient(std::string baseUrl);

    HttpReply post(const std::string& path, const std::string& body,
                   const std::vector<std::string>& headers = {}) const;

    // Key exchange with a fresh session key; true when the server answered code 0.
    bool exchangeKey();
    // Sends a form body (values already escaped, see escapeValue) to "/manage" + route in the
    // envelope; `answer` is the opened JSON, null when the answer could not be opened.
    HttpReply call(const std::string& route, const std::string& formBody, Json::Value& answer) const;
    // Login with the MD5 of the password; keeps the token. Returns the answer's code.
    int login(const std::string& account, const std::string& password, const std::string& mac = "001A2B3C4D5E");
    // A route that takes only the token; returns the answer's code (or -1 when unreadable).
    int query(const std::string& route, Json::Value& answer) const;

    std::string sessionKey;
    std::string gatewayToken;
    std::string loginToken;
    // Set: the reading of each reply stalls this long once, after its first piece, as a client
    // busy growing its buffer does.
    std::chrono::milliseconds stallOnce {0};

private:
    std::string m_baseUrl;
};

}  // namespace testclient
