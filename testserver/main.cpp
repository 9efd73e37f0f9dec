// The loopback back-office server as a program, for demo runs and manual tests; `testserver
// --help` lists its options. It listens on 127.0.0.1, logs one line per request and stops
// cleanly on SIGINT or SIGTERM. Demo login: "admin", password "123456".
// With --scale-rows the deals and orders, the two large tables, are made in one pass before
// the server listens, so that no first query waits for them; the other report tables are made
// when first asked.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <ostream>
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
    bool help = false;
    testserver::ServerOptions options;
    std::vector<testserver::Fault> faults;
    std::string faultRoute;
};

// The options as --help lists them; the one-line usage is made from the same table.
const struct {
    const char* name;
    const char* value;  // the value's name; null: a switch without a value
    const char* meaning;
} kOptions[] = {
    {"--port", "N", "listen on 127.0.0.1:N; 0 or none: a free port (the address is printed at start)"},
    {"--data", "FILE", "the data set to serve (default: testserver/data/demo.json of the source tree)"},
    {"--key", "FILE", "the RSA private key of the key exchange (default: testserver/keys/test_private.pem)"},
    {"--quiet", nullptr, "log no line per request"},
    {"--scale-rows", "N", "report tables of at least N deals under the top group (group 1), and an operation log of N entries"},
    {"--delay", "MS", "hold each answer back MS milliseconds: a slow server"},
    {"--http-error", "STATUS", "answer an HTML error page with HTTP status STATUS instead"},
    {"--cut", nullptr, "announce the whole answer, send half of it and close the connection"},
    {"--bad-base64", nullptr, "spoil the Base64 of each encrypted answer"},
    {"--wrong-key", nullptr, "encrypt each answer under another key than the session's"},
    {"--garbage-json", nullptr, "answer a text that is not JSON"},
    {"--force-code", "CODE", "answer \"code\" CODE and no result (-9999: the login expired)"},
    {"--fault-route", "ROUTE", "apply the fault options above (--delay to --force-code) only to ROUTE, e.g. /user/login; without it they apply to every request"},
    {"--help", nullptr, "print this text and exit"},
};

template <class Option>
std::string optionWithValue(const Option& option)
{
    return std::string(option.name) + (option.value ? std::string(" ") + option.value : std::string());
}

void printUsageLine(std::ostream& out)
{
    out << "usage: testserver";
    for (const auto& option : kOptions)
        out << " [" << optionWithValue(option) << ']';
    out << '\n';
}

void printHelp(std::ostream& out)
{
    constexpr size_t kMeaningColumn = 22;
    printUsageLine(out);
    out << "\nThe loopback back-office server: serves the console on 127.0.0.1 until SIGINT or SIGTERM.\n"
           "Demo login: \"admin\", password \"123456\".\n\n";
    for (const auto& option : kOptions) {
        const std::string head = optionWithValue(option);
        out << "  " << head << std::string(head.size() < kMeaningColumn ? kMeaningColumn - head.size() : 1, ' ')
            << option.meaning << '\n';
    }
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
        if (arg == "--help") {
            line.help = true;
        } else if (arg == "--quiet") {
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
        printUsageLine(std::cerr);
        std::cerr << "testserver --help says what each option does\n";
        return 2;
    }
    if (line.help) {
        printHelp(std::cout);
        return 0;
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
