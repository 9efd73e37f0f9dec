// One client that stops reading a large answer holds up no other client: a change that logs an
// operation, and a query after it, are answered at once.
#include "family_test.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "operation_log.h"

namespace {

using StalledReader = FamilyTest;

constexpr int kLogEntries = 12000;
constexpr size_t kRemarkLength = 1000;  // some 13 MB of log: far more than the sockets' buffers hold

const char* const kWholeLogQuery =
    "&startTime=&endTime=&manager=&keyWord=&groupBool=0&subAccountBool=0&manageBool=0&riskRuleBool=0&feeBool=0"
    "&marginBool=0&changeFundsBool=0&riskBool=0&modifyHoldBool=0&modifyRateBool=0&pageNum=1&pageSize=1000000";

// A loopback connection with a small receive buffer that sends one request, reads the first
// bytes of the answer and then reads no more until it is closed.
class StalledConnection {
public:
    StalledConnection(int port, const std::string& request)
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        const int smallBuffer = 4096;
        setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &smallBuffer, sizeof smallBuffer);
        const timeval limit {10, 0};
        setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
            || send(m_socket, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
            return;
        char first[64];
        const ssize_t got = recv(m_socket, first, sizeof first, 0);
        if (got > 0)
            m_firstBytes.assign(first, static_cast<size_t>(got));
    }
    ~StalledConnection() { close(m_socket); }
    StalledConnection(const StalledConnection&) = delete;
    StalledConnection& operator=(const StalledConnection&) = delete;

    const std::string& firstBytes() const { return m_firstBytes; }

private:
    int m_socket = -1;
    std::string m_firstBytes;
};

TEST_F(StalledReader, HoldsUpNoChangeAndNoQuery)
{
    server.server().withData([](testserver::DemoData& data) {
        testserver::OperationLog& log = data.operationLog();
        Json::Value entry(Json::objectValue);
        entry["operator"] = "admin";
        entry["operate"] = "修改组";
        entry["remark"] = std::string(kRemarkLength, 'x');
        entry["dateTime"] = "2026-12-01 10:00:00";
        entry["kind"] = "group";
        for (int n = 0; n < kLogEntries; ++n) {
            entry["id"] = log.nextId();
            log.append(entry);
        }
        return 0;
    });
    const std::string body = "d=" + testclient::escape(testclient::aesSeal("token=" + client.loginToken + kWholeLogQuery,
                                                                              client.sessionKey));
    const std::string request = "POST /manage/log/query_operate_logs HTTP/1.1\r\nHost: 127.0.0.1\r\neToken: "
                                + client.gatewayToken
                                + "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                                + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    auto stalled = std::make_unique<StalledConnection>(server.port(), request);
    ASSERT_EQ(stalled->firstBytes().compare(0, 12, "HTTP/1.1 200"), 0) << stalled->firstBytes();

    // The change and the query run beside the stalled answer; when they wait for it, closing
    // the stalled connection ends the wait, so the test is bounded either way.
    auto others = std::async(std::launch::async, [this] {
        std::vector<double> seconds;
        for (const auto& [route, fields] :
             std::vector<std::pair<std::string, Fields>> {
                 {"/user/modify_group",
                  {{"groupId", "4"}, {"groupName", "杭州营业部"}, {"remark", ""}, {"subAccountNum", "0"}, {"subaccountRange", ""}}},
                 {"/user/query_groups", {}}}) {
            const auto started = std::chrono::steady_clock::now();
            const Json::Value answer = call(route, fields);
            seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
            EXPECT_EQ(codeOf(answer), 0) << route << ": " << answer.toStyledString();
        }
        return seconds;
    });
    const bool answeredBesideTheStall = others.wait_for(std::chrono::seconds(4)) == std::future_status::ready;
    stalled.reset();
    EXPECT_TRUE(answeredBesideTheStall) << "a change or a query waited for a client that stopped reading";
    const std::vector<double> seconds = others.get();
    ASSERT_EQ(seconds.size(), 2u);
    EXPECT_LT(seconds[0], 2.0) << "the change";
    EXPECT_LT(seconds[1], 2.0) << "the query after it";
}

}  // namespace
