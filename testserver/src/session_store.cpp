/*
 * Keeps two maps in memory behind one mutex: session keys by gateway token, and logins by login
 * token. login() stores the gateway token it is given, and useLogin() demands the same one at each
 * check. No background sweep runs: a login idle too long stays in the map until it is next
 * presented, logged out or cleared.
 */
#include "session_store.h"

#include "digest.h"

namespace testserver {

std::string SessionStore::addGatewaySession(const std::string& sessionKey)
{
    const std::string token = randomHex(16);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sessionKeys[token] = sessionKey;
    return token;
}

std::optional<std::string> SessionStore::sessionKey(const std::string& gatewayToken) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_sessionKeys.find(gatewayToken);
    if (it == m_sessionKeys.end())
        return std::nullopt;
    return it->second;
}

std::string SessionStore::login(const std::string& gatewayToken, const std::string& account, const std::string& macAddr)
{
    const std::string token = randomHex(20);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_logins[token] = LoginSession {account, gatewayToken, macAddr, std::chrono::steady_clock::now()};
    return token;
}

std::optional<LoginSession> SessionStore::useLogin(const std::string& gatewayToken, const std::string& loginToken)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_logins.find(loginToken);
    if (it == m_logins.end() || it->second.gatewayToken != gatewayToken)
        return std::nullopt;
    const auto now = std::chrono::steady_clock::now();
    // The idle time must exceed the lifetime: at the default 30 minutes, exactly 30:00 still
    // passes. A mismatched gateway token returned earlier, so it neither renews nor erases the
    // login.
    if (now - it->second.lastUse > m_lifetime) {
        m_logins.erase(it);
        return std::nullopt;
    }
    it->second.lastUse = now;
    return it->second;
}

void SessionStore::logout(const std::string& loginToken)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_logins.erase(loginToken);
}

void SessionStore::expireLogins()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_logins.clear();
}

}  // namespace testserver
