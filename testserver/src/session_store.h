#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace testserver {

// A logged-in administrator, as a login token names it.
struct LoginSession {
    std::string account;
    std::string gatewayToken;  // the key exchange the login came through
    std::string macAddr;       // as the login sent it
    std::chrono::steady_clock::time_point lastUse;
};

// Session keys by gateway token and logins by login token. A login token is valid only with
// the gateway token it was issued under, expires after `lifetime` without use, and ends at
// logout. Thread-safe.
class SessionStore {
public:
    explicit SessionStore(std::chrono::seconds lifetime = std::chrono::minutes(30)) : m_lifetime(lifetime) {}

    std::string addGatewaySession(const std::string& sessionKey);
    std::optional<std::string> sessionKey(const std::string& gatewayToken) const;

    std::string login(const std::string& gatewayToken, const std::string& account, const std::string& macAddr = {});
    // The login of a token that is known, unexpired and used with its own gateway token;
    // each successful check counts as a use.
    std::optional<LoginSession> useLogin(const std::string& gatewayToken, const std::string& loginToken);
    void logout(const std::string& loginToken);
    // Ends every login at once, as a server restart or a mass expiry would.
    void expireLogins();

private:
    mutable std::mutex m_mutex;
    std::chrono::seconds m_lifetime;
    std::map<std::string, std::string> m_sessionKeys;
    std::map<std::string, LoginSession> m_logins;
};

}  // namespace testserver
