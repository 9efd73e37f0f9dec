#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "demo_data.h"
#include "fault_switches.h"
#include "request_log.h"
#include "routes.h"
#include "rsa_private_key.h"
#include "session_store.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace testserver {

class SessionCipher;

std::string defaultDataPath();        // testserver/data/demo.json of the source tree
std::string defaultPrivateKeyPath();  // testserver/keys/test_private.pem

struct ServerOptions {
    std::string dataPath = defaultDataPath();
    std::string privateKeyPath = defaultPrivateKeyPath();
    std::chrono::seconds loginLifetime = std::chrono::minutes(30);
    std::ostream* log = nullptr;  // one line per request; null: silent
    long long scaleRows = 0;      // above 0: report and log tables of about that many rows
};

// The loopback back-office server: the key exchange at "/gateway/param/save_key" and every
// route of the table under "/manage", in the AES "d=" envelope, with the "eToken" header and
// the login token checked, fault switches applied and every request recorded.
class Server {
public:
    explicit Server(ServerOptions options = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Reads the private key and the data set; false with a reason when either fails.
    bool load(std::string& error);
    // Binds the listening socket; port 0 takes a free one. The bound port, or -1.
    int bind(const std::string& host, int port);
    // Serves on the bound socket until stop() is called from another thread.
    void run();
    // Ends the serving loop; answers held back by a delay fault go out at once. Final: a
    // stopped server does not serve again.
    void stop();
    bool isRunning() const;

    FaultSwitches& faults() { return m_faults; }
    RequestLog& requests() { return m_requests; }
    SessionStore& sessions() { return m_sessions; }
    Routes& routes() { return m_routes; }
    // The data set; change it only while no request is served, or through withData().
    DemoData& data() { return m_data; }
    template <class Function>
    auto withData(Function function)
    {
        std::lock_guard<std::mutex> lock(m_handlerMutex);
        return function(m_data);
    }

private:
    struct Reply;

    void serve(const httplib::Request& request, httplib::Response& response);
    Reply keyExchange(const httplib::Request& request, RecordedRequest& record, const std::vector<Fault>& faults);
    Reply managed(const httplib::Request& request, RecordedRequest& record, const std::vector<Fault>& faults);
    std::string sealBody(Reply& reply, const std::vector<Fault>& faults) const;
    // Sends a sealed answer as it is written and enciphered, a piece at a time.
    static void streamSealed(std::unique_ptr<PlainText> text, const std::string& sessionKey,
                             httplib::Response& response);
    void logLine(const RecordedRequest& record, int status, std::chrono::steady_clock::duration took);
    // Holds an answer back for a delay fault, or until stop().
    void delay(std::chrono::milliseconds length);

    ServerOptions m_options;
    RsaPrivateKey m_privateKey;
    DemoData m_data;
    Routes m_routes;
    SessionStore m_sessions;
    FaultSwitches m_faults;
    RequestLog m_requests;
    std::mutex m_handlerMutex;
    std::mutex m_logMutex;
    // Set by stop(); cuts short the waits of delay faults.
    std::mutex m_stopMutex;
    std::condition_variable m_stopped;
    bool m_stopping = false;
    std::unique_ptr<httplib::Server> m_http;
};

}  // namespace testserver
