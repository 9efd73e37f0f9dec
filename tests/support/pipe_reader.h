#pragma once
// A reader of a named pipe for the tests of writers into one.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

// Whatever is written into a named pipe, read from `delay` on until its writer closes it; a
// reader opened without waiting for a writer, so it ends even where no writer ever comes.
class PipeReader {
public:
    PipeReader(const std::filesystem::path& pipe, std::chrono::milliseconds delay)
        : m_thread([this, pipe, delay] { Read(pipe, delay); }) {}
    ~PipeReader()
    {
        m_stop = true;
        m_thread.join();
    }
    // What was read once the writer closed its end.
    std::string Finish()
    {
        m_stop = true;
        m_thread.join();
        m_thread = std::thread([] {});
        return m_read;
    }
    bool Opened() const { return m_opened; }

private:
    void Read(const std::filesystem::path& pipe, std::chrono::milliseconds delay)
    {
        const auto start = std::chrono::steady_clock::now();
        while (!m_stop && std::chrono::steady_clock::now() - start < delay)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (m_stop && delay.count() > 0)
            return;
        const int fd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        m_opened = true;
        // A pipe tells a hang-up only after a writer came and went; a stop ends the wait for one.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool wroteAndLeft = false;
        while (!wroteAndLeft && std::chrono::steady_clock::now() < deadline) {
            pollfd poll{fd, POLLIN, 0};
            if (::poll(&poll, 1, 50) <= 0) {
                if (m_stop && m_read.empty())
                    break;
                continue;
            }
            char chunk[65536];
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n > 0)
                m_read.append(chunk, size_t(n));
            wroteAndLeft = n == 0 && (poll.revents & POLLHUP);
        }
        ::close(fd);
    }

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_opened{false};
    std::string m_read;
    std::thread m_thread;
};

