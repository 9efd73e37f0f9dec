#pragma once

// In-process loopback server for tests. Starts on a free port of 127.0.0.1 in the
// constructor and stops in the destructor:
//
//   testserver::Fixture server;                      // data/demo.json; or Fixture(path)
//   std::string url = server.baseUrl();              // "http://127.0.0.1:<port>"
//   ... drive the client; demo login: account "admin", password "123456"
//   auto sent = server.requests().forRoute("/user/login");   // what the client sent
//   EXPECT_EQ(sent.at(0).field("macAddr"), "001A2B3C4D5E");
//   server.faults().add(testserver::Fault::httpError(502).on("/user/query_groups").times(1));
//   server.expireLogins();                           // every login token now answers -9999
//
// requests(): RequestLog of every request (path, headers, decrypted fields in order, refusal).
// faults(): FaultSwitches (delay, HTTP error page, cut connection, bad Base64, wrong key,
// garbage JSON, wrong JSON type at a field, a field left out, forced code), each optionally
// for one route and a number of requests. Construction throws std::runtime_error when the data or key cannot load.

#include <memory>
#include <string>
#include <thread>

#include "server.h"

namespace testserver {

class Fixture {
public:
    explicit Fixture(const std::string& dataPath = defaultDataPath());
    explicit Fixture(ServerOptions options);
    ~Fixture();
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    int port() const { return m_port; }
    std::string baseUrl() const;
    RequestLog& requests() { return m_server.requests(); }
    FaultSwitches& faults() { return m_server.faults(); }
    void expireLogins() { m_server.sessions().expireLogins(); }
    Server& server() { return m_server; }

private:
    static ServerOptions optionsFor(const std::string& dataPath);

    Server m_server;
    int m_port = -1;
    std::thread m_thread;
};

}  // namespace testserver
