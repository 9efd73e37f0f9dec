// The testserver program: it prints its address, serves, logs a line per request and stops
// cleanly on SIGTERM.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "test_client.h"

namespace {

class RunningProgram {
public:
    explicit RunningProgram(const char* program)
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl(program, program, "--port", "0", "--data", TESTSERVER_DIR "/data/demo.json", nullptr);
            _exit(127);
        }
        close(out[1]);
        m_output = fdopen(out[0], "r");
    }
    ~RunningProgram()
    {
        if (m_pid > 0 && !m_waited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_output)
            fclose(m_output);
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    std::string readLine()
    {
        char line[512];
        if (!m_output || !fgets(line, sizeof line, m_output))
            return {};
        return line;
    }
    int stop(int signal)
    {
        kill(m_pid, signal);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_waited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    FILE* m_output = nullptr;
    bool m_waited = false;
};

TEST(TestServerProgram, ServesLogsAndStopsOnSignal)
{
    if (access("./testserver", X_OK) != 0)
        GTEST_SKIP() << "the testserver program is not built beside the tests";
    for (int signal : {SIGTERM, SIGINT}) {
        RunningProgram program("./testserver");
        const std::string first = program.readLine();
        const std::string prefix = "testserver listening on ";
        ASSERT_EQ(first.compare(0, prefix.size(), prefix), 0) << first;
        const std::string url = first.substr(prefix.size(), first.find_last_not_of("\r\n") + 1 - prefix.size());

        testclient::TestClient client(url);
        ASSERT_TRUE(client.exchangeKey());
        ASSERT_EQ(client.login("admin", "123456"), 0);
        EXPECT_NE(program.readLine().find("/gateway/param/save_key"), std::string::npos);
        EXPECT_NE(program.readLine().find("/manage/user/login"), std::string::npos);
        EXPECT_EQ(program.stop(signal), 0);
    }
}

}  // namespace
