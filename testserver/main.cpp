// The loopback back-office server as a program, for demo runs and manual tests:
//   testserver [--port N] [--data FILE] [--key FILE] [--quiet] [--scale-rows N]
//              [--delay MS] [--http-error STATUS] [--cut] [--bad-base64] [--wrong-key]
//              [--garbage-json] [--force-code CODE] [--fault-route ROUTE]
// It listens on 127.0.0.1 (port 0 or none: a free port, printed at start), logs one line per
// request and stops cleanly on SIGINT or SIGTERM. Fault options apply to every request, or to
// ROUTE ("/user/login") when --fault-route is given. Demo login: "admin", password "123456".
// --scale-rows N makes the report tables hold at least N deals under the top group (group 1)
// and the operation log N entries. The deals and orders, the two large tables, are made in one
// pass before the server listens, so that no first query waits for them; the other report
// tables are made when first asked.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

#include "report_tables.h"
#include "server.h"

namespace {

struct CommandLine {
    int port = 0;
    bool quiet = false;
    testserver::ServerOptions options;
    std::vector<testserver::Fault> faults;
    std::string faultRoute;
};

void usage()
{
    std::cerr << "usage: testserver [--port N] [--data FILE] [--key FILE] [--quiet] [--scale-rows N] [--delay MS]"
                 " [--http-error STATUS] [--cut] [--bad-base64] [--wrong-key] [--garbage-json]"
                 " [--force-code CODE] [--fault-route ROUTE]\n";
}

bool parseInteger(const char* text, int& value)
{
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0')
        return false;
    value = static_cast<int>(parsed);
    return true;
}

bool parse(int argc, char** argv, CommandLine& line)
{
    using testserver::Fault;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        int number = 0;
        if (arg == "--quiet") {
            line.quiet = true;
        } else if (arg == "--cut") {
            line.faults.push_back(Fault::cutConnection());
        } else if (arg == "--bad-base64") {
            line.faults.push_back(Fault::badBase64());
        } else if (arg == "--wrong-key") {
            line.faults.push_back(Fault::wrongKey());
        } else if (arg == "--garbage-json") {
            line.faults.push_back(Fault::garbageJson());
        } else if (!hasValue) {
            return false;
        } else if (arg == "--data") {
            line.options.dataPath = argv[++i];
        } else if (arg == "--key") {
            line.options.privateKeyPath = argv[++i];
        } else if (arg == "--fault-route") {
            line.faultRoute = argv[++i];
        } else if (!parseInteger(argv[++i], number)) {
            return false;
        } else if (arg == "--port") {
            line.port = number;
        } else if (arg == "--scale-rows") {
            line.options.scaleRows = number;
        } else if (arg == "--delay") {
            line.faults.push_back(Fault::delay(number));
        } else if (arg == "--http-error") {
            line.faults.push_back(Fault::httpError(number));
        } else if (arg == "--force-code") {
            line.faults.push_back(Fault::forceCode(number));
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    CommandLine line;
    if (!parse(argc, argv, line)) {
        usage();
        return 2;
    }
    if (!line.quiet)
        line.options.log = &std::cout;
    testserver::Server server(line.options);
    std::string error;
    if (!server.load(error)) {
        std::cerr << "testserver: " << error << '\n';
        return 1;
    }
    server.withData([](testserver::DemoData& data) {
        testserver::makeReportTables(data, {"reportDeals", "reportOrders"});
        return 0;
    });
    for (auto fault : line.faults)
        server.faults().add(fault.on(line.faultRoute));

    // The signals are taken by this thread alone (sigwait), so block them before the
    // server's threads start and inherit the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    const int port = server.bind("127.0.0.1", line.port);
    if (port <= 0) {
        std::cerr << "testserver: cannot listen on 127.0.0.1:" << line.port << '\n';
        return 1;
    }
    std::cout << "testserver listening on http://127.0.0.1:" << port << std::endl;
    std::thread serving([&server] { server.run(); });
    // stop() only reaches a loop that has started.
    while (!server.isRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    serving.join();
    std::cout << "testserver stopped" << std::endl;
    return 0;
}
