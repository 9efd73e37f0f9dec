#pragma once
// A cpp-httplib server on an ephemeral loopback port for tests of the HTTP client and the
// gateway. Handlers that must hang (a silent or slow server) wait on `hold`, which the
// destructor opens so that no test ever waits for a hanging handler on its way out.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

class CTestGate {
public:
    // Waits until opened or `limit` has passed; true when opened.
    bool Wait(std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, limit, [this] { return m_open; });
    }
    void Open()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_open = true;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_open = false;
};

class CLoopbackHttp {
public:
    httplib::Server server;
    CTestGate hold;

    CLoopbackHttp() = default;
    CLoopbackHttp(const CLoopbackHttp&) = delete;
    CLoopbackHttp& operator=(const CLoopbackHttp&) = delete;
    ~CLoopbackHttp()
    {
        hold.Open();
        if (m_thread.joinable()) {
            // stop() only acts on a server whose accept loop has begun.
            while (!server.is_running())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            server.stop();
            m_thread.join();
        }
    }

    // Starts serving after the handlers are set; the port is listening on return.
    void Start()
    {
        m_port = server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { server.listen_after_bind(); });
    }
    // A POST route that answers only once `hold` opens (or after 10 s): a silent server.
    void HangOn(const std::string& path)
    {
        server.Post(path, [this](const httplib::Request&, httplib::Response& res) {
            hold.Wait(std::chrono::seconds(10));
            res.set_content("late", "text/plain");
        });
    }
    int Port() const { return m_port; }
    std::wstring BaseUrl() const { return L"http://127.0.0.1:" + std::to_wstring(m_port); }
    std::wstring Url(const std::string& target) const { return BaseUrl() + std::wstring(target.begin(), target.end()); }

private:
    int m_port = -1;
    std::thread m_thread;
};

// A loopback port on which nothing listens: connections to it are refused at once.
inline int RefusedLoopbackPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    close(fd);
    return ntohs(addr.sin_port);
}
