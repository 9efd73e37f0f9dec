#pragma once
// A disk that fills up midway, played by a file-size limit on this process for as long as the
// object lives: a write past `bytes` fails with EFBIG (SIGXFSZ is ignored meanwhile) instead
// of ending the process. The limit covers every thread of the process, so a writer on a worker
// thread meets it too; each test runs in a process of its own, so no other test does.
#include <sys/resource.h>

#include <csignal>

class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_former);
        m_formerHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_former.rlim_max};
        m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~ScopedFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_former);
        std::signal(SIGXFSZ, m_formerHandler);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

    // False when the limit could not be set (the test cannot show what it means to).
    bool IsSet() const { return m_set; }

private:
    rlimit m_former{};
    void (*m_formerHandler)(int) = SIG_DFL;
    bool m_set = false;
};
