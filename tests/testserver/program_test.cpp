// The testserver program: it prints its address, serves, logs a line per request and stops
// cleanly on SIGTERM or SIGINT; it refuses what it cannot serve with an exit code.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "LoopbackHttp.h"
#include "fixture.h"
#include "test_client.h"

namespace {

// A relative path: the tests have to be started from the directory that holds the program.
const char* const kProgram = "./testserver";
const std::string kListening = "testserver listening on ";

// The program run with `args`, its standard output and error read line by line.
class RunningProgram {
public:
    // Starts the program with one pipe for both of its streams, so their lines arrive in the order
    // they were written. If the pipe cannot be made, `m_output` stays null and `readLine()`
    // returns an empty string.
    explicit RunningProgram(std::vector<std::string> args)
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        m_pid = fork();
        // Only the child runs this block. `execv` does not return when it succeeds; when it fails,
        // `_exit` ends the child without running the exit handlers or flushing the stdio buffers
        // it inherited from the test process. Code 127 then shows up in `stop()`.
        if (m_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(out[1], STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            // The pointers lead into the strings of `args`, which must stay unchanged until
            // `execv`; the list has to end with a null pointer.
            std::vector<char*> argv {const_cast<char*>(kProgram)};
            for (auto& arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(kProgram, argv.data());
            _exit(127);
        }
        // The parent has to give up its write end, or reading would never reach the end of the
        // output after the program has exited.
        close(out[1]);
        m_output = fdopen(out[0], "r");
    }
    ~RunningProgram()
    {
        // Reached with the program still running when a failed ASSERT leaves the test before
        // `stop()`. The wait after the kill keeps a zombie process from staying behind.
        if (m_pid > 0 && !m_waited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_output)
            fclose(m_output);
    }
    // A copy would own the same process and the same stream, and both would be ended twice.
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Blocks until a line or the end of the output comes. The line keeps its newline, so an empty
    // string means the end and a blank line is "\n". A line over 511 characters comes back in
    // pieces.
    std::string readLine()
    {
        char line[512];
        if (!m_output || !fgets(line, sizeof line, m_output))
            return {};
        return line;
    }
    // The address of the "listening" line, or the line itself when it is something else.
    std::string readAddress()
    {
        const std::string line = readLine();
        if (line.compare(0, kListening.size(), kListening) != 0)
            return line;
        return line.substr(kListening.size(), line.find_last_not_of("\r\n") + 1 - kListening.size());
    }
    // Sends `signal` (none: 0) and waits up to 10 s for the end; the exit code, or -1 when
    // it had to be killed.
    int stop(int signal = 0)
    {
        if (signal)
            kill(m_pid, signal);
        int status = 0;
        pid_t ended = 0;
        // 1000 polls 10 ms apart make the 10 s. `waitpid` gives 0 while the program runs and its
        // pid once it has ended, which also reaps it.
        for (int i = 0; i < 1000 && (ended = waitpid(m_pid, &status, WNOHANG)) == 0; ++i)
            usleep(10000);
        if (ended == 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
        }
        // Once reaped, the pid may be given to another process, so the destructor must not signal
        // it.
        m_waited = true;
        // After the forced kill `ended` is still 0, which gives -1. An end by any other signal
        // gives -1 as well, because `WIFEXITED` is false then.
        return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    FILE* m_output = nullptr;
    bool m_waited = false;
};

class TestServerProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so a missing program is reported as
        // skipped and not as failed.
        if (access(kProgram, X_OK) != 0)
            GTEST_SKIP() << "the testserver program is not built beside the tests";
    }
};

TEST_F(TestServerProgram, ServesLogsAndStopsOnSignal)
{
    for (int signal : {SIGTERM, SIGINT}) {
        // Port 0 lets the system pick a free port; the test learns it only from the address line,
        // which must therefore be read first.
        RunningProgram program({"--port", "0", "--data", TESTSERVER_DIR "/data/demo.json"});
        const std::string url = program.readAddress();
        ASSERT_EQ(url.compare(0, 17, "http://127.0.0.1:"), 0) << url;

        testclient::TestClient client(url);
        ASSERT_TRUE(client.exchangeKey());
        ASSERT_EQ(client.login("admin", "123456"), 0);
        // Lines are taken in the order of the requests: the key exchange, then the login.
        EXPECT_NE(program.readLine().find("/gateway/param/save_key"), std::string::npos);
        EXPECT_NE(program.readLine().find("/manage/user/login"), std::string::npos);
        EXPECT_EQ(program.stop(signal), 0);
        // The program has ended by now, but what it wrote stays in the pipe until it is read.
        EXPECT_EQ(program.readLine(), "testserver stopped\n");
    }
}

TEST_F(TestServerProgram, ServesTheGivenPortAndDataFile)
{
    const std::string dataPath = testing::TempDir() + "testserver_program_data.json";
    // The unnamed stream is closed at the end of the statement, so the file is complete before the
    // program starts.
    std::ofstream(dataPath) << R"({"admins": [{"id": 7, "account": "tester", "password": "abc",
                                 "name": "测试员", "groupId": 1, "menus": "*", "rights": "*"}]})";
    const std::string portText = std::to_string(RefusedLoopbackPort());
    RunningProgram program({"--port", portText, "--data", dataPath});
    ASSERT_EQ(program.readAddress(), "http://127.0.0.1:" + portText);

    testclient::TestClient client("http://127.0.0.1:" + portText);
    ASSERT_TRUE(client.exchangeKey());
    // The refused login must come before the accepted one: the log lines below are told apart only
    // by their order.
    EXPECT_NE(client.login("admin", "123456"), 0) << "the demo data is not loaded";
    EXPECT_EQ(client.login("tester", "abc"), 0);
    // One line per request, the refused login with its reason.
    EXPECT_NE(program.readLine().find("/gateway/param/save_key"), std::string::npos);
    EXPECT_NE(program.readLine().find("/manage/user/login"), std::string::npos);
    const std::string accepted = program.readLine();
    EXPECT_NE(accepted.find("/manage/user/login"), std::string::npos);
    EXPECT_EQ(accepted.find("refused"), std::string::npos) << accepted;
    EXPECT_EQ(program.stop(SIGTERM), 0);
    std::remove(dataPath.c_str());
}

TEST_F(TestServerProgram, RefusesWhatItCannotServe)
{
    // Keeps its port in use for the whole test, so the program cannot listen on it.
    testserver::Fixture occupant;
    const std::string taken = std::to_string(occupant.port());
    const struct {
        std::vector<std::string> args;
        // 1 stands for a file or port that cannot be used, 2 for a command line that cannot be
        // understood.
        int exitCode;
        std::string says;
    } cases[] = {
        {{"--data", "/no/such/demo.json"}, 1, "testserver: "},
        {{"--key", "/no/such/key.pem"}, 1, "testserver: "},
        {{"--port", taken}, 1, "cannot listen on 127.0.0.1:" + taken},
        {{"--port"}, 2, "usage: testserver"},
        {{"--port", "80a"}, 2, "usage: testserver"},
        {{"--verbose"}, 2, "usage: testserver"},
    };
    for (const auto& c : cases) {
        RunningProgram program(c.args);
        const std::string said = program.readLine();
        EXPECT_NE(said.find(c.says), std::string::npos) << c.args[0] << ": " << said;
        // No signal is sent: the program has to exit by itself. One that went on serving would be
        // killed after 10 s and give -1, which matches no case.
        EXPECT_EQ(program.stop(), c.exitCode) << c.args[0];
    }
}

// --help says what every option does, one line each, and exits 0 without serving.
TEST_F(TestServerProgram, HelpSaysWhatEachOptionDoes)
{
    RunningProgram program({"--help"});
    std::vector<std::string> lines;
    // Reads to the end of the output; the limit of 100 lines stops the loop if the output does not
    // end.
    for (std::string line = program.readLine(); !line.empty() && lines.size() < 100; line = program.readLine())
        lines.push_back(line);
    EXPECT_EQ(program.stop(), 0);
    for (const char* option : {"--port N", "--data FILE", "--key FILE", "--quiet", "--scale-rows N", "--delay MS",
                               "--http-error STATUS", "--cut", "--bad-base64", "--wrong-key", "--garbage-json",
                               "--force-code CODE", "--fault-route ROUTE"}) {
        // The blanks on both sides pin the option to the start of the line and to its full name.
        // For "--port N" the head is 11 characters, so the line must have more than 21, newline
        // included, to pass the size check below.
        const std::string head = std::string("  ") + option + ' ';
        const auto said = std::find_if(lines.begin(), lines.end(),
                                       [&](const std::string& line) { return line.compare(0, head.size(), head) == 0; });
        ASSERT_TRUE(said != lines.end()) << option << " is not explained";
        EXPECT_GT(said->size(), head.size() + 10) << option << " has no meaning: " << *said;
    }
}

}  // namespace
