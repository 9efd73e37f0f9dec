// Trace logs and timers: the DebugFile trace, the posted trace texts, the size-capped UTF-8
// trace file, the stopwatch, the scope timer and the desktop dump. Each test runs in a
// fresh temporary working folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "log/DebugTrace.h"
#include "log/TraceLog.h"
#include "log/XLTraceFile.h"
#include "w32post.h"
#include "w32time.h"

namespace {

// One message as the window would have received it. The text is a copy of its own, because the
// posted CString is gone by the time a test looks.
struct Posted {
    HWND window;
    UINT message;
    WPARAM wParam;
    std::wstring text;
};
// Guards the list while messages are being recorded.
std::mutex g_postedMutex;
std::vector<Posted> g_posted;

// Stands in for the UI layer: takes the CString as the receiving window would, and frees it.
BOOL RecordingPoster(HWND window, UINT message, WPARAM wParam, LPARAM lParam, PayloadDeleter) {
    // The message carries a raw pointer in lParam, and returning TRUE means the receiver now owns
    // it. The deleter argument stays unused because the string is deleted here directly.
    auto* text = reinterpret_cast<CString*>(lParam);
    std::lock_guard<std::mutex> lock(g_postedMutex);
    g_posted.push_back(Posted{window, message, wParam, text->GetString()});
    // Must come after the text was copied into the record.
    delete text;
    return TRUE;
}

void InstallRecordingRoute() {
    // Static, so the address handed over stays valid after this function returns, for as long as
    // the route is installed.
    static const WindowMessaging recording{&RecordingPoster, nullptr};
    SetWindowMessaging(&recording);
}

// Moves the process into a new folder for each test, since the trace code works with relative
// names such as DebugFile and trace.ini. The working folder, the trace log and the message route
// belong to the whole process, so TearDown has to reset all three.
class TraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/desklor-trace-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        char previous[4096];
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        m_previous = previous;
        ASSERT_EQ(chdir(m_folder.c_str()), 0);
        // The list is global and would otherwise still hold the messages of an earlier test.
        g_posted.clear();
    }
    void TearDown() override {
        // Drops the current trace log before its folder is removed; the next Ptr() call starts
        // with a new one.
        CTraceLog::Ptr()->Del();
        SetWindowMessaging(nullptr);
        // The process leaves the folder before deleting it, so later tests have a valid working
        // folder to return to.
        ASSERT_EQ(chdir(m_previous.c_str()), 0);
        std::system(("rm -rf '" + m_folder + "'").c_str());
    }

    // A missing file also reads as an empty string, so tests that care about the difference ask
    // Exists.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static bool Exists(const std::string& path) {
        struct stat st{};
        return stat(path.c_str(), &st) == 0;
    }
    // Builds the expected name from the local date, not the GMT one; tm_mon counts from 0, hence
    // the + 1.
    static std::string TodaysTraceFile() {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char name[64];
        std::snprintf(name, sizeof name, "DebugFile/Login_%02d_%02d.txt", local.tm_mon + 1, local.tm_mday);
        return name;
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next call reads it.
    static void WriteIni(const std::string& text) { std::ofstream("trace.ini") << text; }

    std::string m_folder;
    std::string m_previous;
};

// All stamps share one date, so differences between them come from the time of day alone.
SYSTEMTIME At(WORD hour, WORD minute, WORD second, WORD ms) {
    SYSTEMTIME t;
    t.wYear = 2024, t.wMonth = 7, t.wDay = 15, t.wHour = hour, t.wMinute = minute, t.wSecond = second;
    t.wMilliseconds = ms;
    return t;
}

}  // namespace

// Runs first: once a DebugFile folder was seen, tracing stays on for the process.
TEST_F(TraceTest, WithoutADebugFileFolderNothingIsTracedOrPosted) {
    // The route and a window in the ini are both in place, which leaves the missing folder as the
    // sole reason for the silence.
    InstallRecordingRoute();
    WriteIni("[TRACE2]\nHWND=40\n");
    CTraceLog::Ptr()->TraceLog(L"nothing %d", 1);
    CTraceLog::DllLog(L"nothing %d", 2);
    EXPECT_FALSE(Exists("DebugFile"));
    EXPECT_TRUE(g_posted.empty());
}

TEST_F(TraceTest, TraceLogWritesWholeGbkLinesFromManyThreads) {
    ASSERT_EQ(mkdir("DebugFile", 0755), 0);
    CTraceLog* log = CTraceLog::Ptr();
    log->TraceLog(L"登录 %d %s", 5, L"ok");
    // Each of these characters takes two bytes in GBK, so 3000 of them make 6000 bytes, a length
    // that would reveal a fixed buffer.
    const std::wstring longText(3000, L'长');
    log->TraceLog(L"%s", longText);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            // %02d gives all thread lines the same length, 16 characters, so a line torn or mixed
            // by another thread fails the length check below.
            for (int i = 0; i < 50; ++i) CTraceLog::Ptr()->TraceLog(L"thread %d line %02d", t, i);
        });
    for (auto& t : threads) t.join();

    const std::string text = Read(TodaysTraceFile());
    std::istringstream lines(text);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        // A line is a 19-character date and time, then ": ", the message and "\r". getline has
        // removed the "\n", so an empty message would leave 22.
        ASSERT_GE(line.size(), 22u);
        EXPECT_EQ(line.back(), '\r');
        EXPECT_EQ(line.substr(4, 1) + line.substr(7, 1) + line.substr(10, 1) + line.substr(19, 2), "-- : ");
        const std::string message = line.substr(21, line.size() - 22);
        if (count == 1) {
            EXPECT_EQ(message, "\xB5\xC7\xC2\xBC 5 ok");  // 登录 in GBK
        } else if (count == 2) {
            EXPECT_EQ(message.size(), 6000u);  // never cut
        } else {
            EXPECT_EQ(message.size(), std::string("thread 0 line 00").size()) << message;
        }
    }
    // The two single lines plus 4 threads with 50 lines each.
    EXPECT_EQ(count, 202);

    // Del starts afresh: the next instance appends to the same day's file.
    log->Del();
    CTraceLog::Ptr()->TraceLog(L"again");
    // Exactly one line was added: 21 characters of prefix, 5 of "again" and 2 for the line end.
    EXPECT_EQ(Read(TodaysTraceFile()).size(), text.size() + 21 + 5 + 2);
}

TEST_F(TraceTest, DllLogPostsToTheWindowTheIniNames) {
    ASSERT_EQ(mkdir("DebugFile", 0755), 0);
    InstallRecordingRoute();
    // Tracing is on here, so the missing ini, and then the zero handle, are what stop the post.
    CTraceLog::DllLog(L"no ini %d", 1);
    WriteIni("[TRACE2]\nHWND=0\n");
    CTraceLog::DllLog(L"zero %d", 2);
    EXPECT_TRUE(g_posted.empty());

    // Section and key match in any case, and blanks around the name and value are ignored. The
    // changed file takes effect at once, without a Del in between.
    WriteIni("[trace2]\n hwnd = 40 \n");
    CTraceLog::DllLog(L"行情 %d", 3);
    ASSERT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(g_posted[0].window, reinterpret_cast<HWND>(40));
    EXPECT_EQ(g_posted[0].message, 2457u);
    EXPECT_EQ(g_posted[0].wParam, 0u);
    EXPECT_EQ(g_posted[0].text, L"行情 3");

    // Without a UI layer the post fails and the text is freed (the leak checker would see it).
    SetWindowMessaging(nullptr);
    CTraceLog::DllLog(L"dropped");
    EXPECT_FALSE(Exists(TodaysTraceFile()));  // DllLog writes no file
}

TEST_F(TraceTest, TraceFileWritesUtf8AndEmptiesItselfPastFourMillionBytes) {
    {
        // The second argument chooses whether existing content is emptied on opening; false keeps
        // it and appends.
        XLTraceFile file(L"trace.txt", false);
        file.Trace0(L"状态 ");
        file.Trace(L"%d|%s", 7, L"x");
        // A null text is ignored, as the file content below shows.
        file.Trace0(nullptr);
    }
    EXPECT_EQ(Read("trace.txt"), "\xE7\x8A\xB6\xE6\x80\x81 7|x");

    // One byte past the limit, so the old content goes and just the new text remains.
    std::ofstream("big.txt") << std::string(4000001, 'a');
    XLTraceFile big(L"big.txt", false);
    big.Trace0(L"fresh");
    EXPECT_EQ(Read("big.txt"), "fresh");
    // Exactly at the limit the file is still kept: the new byte is appended and brings it to
    // 4000001, which would be over for a following write.
    std::ofstream("edge.txt") << std::string(4000000, 'a');
    XLTraceFile edge(L"edge.txt", false);
    edge.Trace0(L"b");
    EXPECT_EQ(Read("edge.txt").size(), 4000001u);

    XLTraceFile reset(L"edge.txt", true);  // emptied on opening
    EXPECT_EQ(Read("edge.txt"), "");
    reset.CloseXLTraceFile();
    reset.Trace0(L"after close");  // no name any more: nothing written
    EXPECT_EQ(Read("edge.txt"), "");

    // Folders are not created on the way; the text is dropped without an error.
    XLTraceFile nowhere(L"no/such/folder/x.txt", false);
    nowhere.Trace0(L"lost");
    EXPECT_FALSE(Exists("no"));
}

TEST_F(TraceTest, TimestampedLinesPadTheTextAndCarryTheDelta) {
    XLTraceFile file(L"stamps.txt", true);
    SYSTEMTIME first = At(9, 30, 1, 5);
    SYSTEMTIME second = At(9, 30, 1, 255);
    SYSTEMTIME earlier = At(9, 30, 0, 0);
    // The text is padded to 50 characters, counted before the conversion to UTF-8: two characters
    // get 48 blanks although they take six bytes. With no line before it, the delta is 0.
    file.TraceWithTimestamp(L"开盘", 1, &first);
    file.TraceWithTimestamp(L"short", 1, &second);
    // The delta is taken from the line before, not from the first one, and may be negative: 0 -
    // 1255 = -1255 ms.
    file.TraceWithTimestamp(L"back", 1, &earlier);
    const std::wstring sixty(60, L'x');
    // A text beyond 50 characters is written whole, and the 0 leaves out the delta together with
    // the blanks and tabs before it.
    file.TraceWithTimestamp(sixty.c_str(), 0, &first);
    const std::string pad48(48, ' ');
    EXPECT_EQ(Read("stamps.txt"),
              "\xE5\xBC\x80\xE7\x9B\x98" + pad48 + "\t\t2024-07-15 09:30:01.005  \t\t\t+0ms\r\n" +
              "short" + std::string(45, ' ') + "\t\t2024-07-15 09:30:01.255  \t\t\t+250ms\r\n" +
              "back" + std::string(46, ' ') + "\t\t2024-07-15 09:30:00.000  \t\t\t-1255ms\r\n" +
              std::string(60, 'x') + "\t\t2024-07-15 09:30:01.005\r\n");

    // Without a time the current local time is used.
    XLTraceFile now(L"now.txt", true);
    now.TraceWithTimestamp(L"now", 0);
    const std::string line = Read("now.txt");
    // 50 characters of padded text, 2 tabs, 23 of date and time down to milliseconds, and the line
    // end. The year therefore starts at offset 52.
    ASSERT_EQ(line.size(), 50u + 2 + 23 + 2);
    EXPECT_EQ(line.substr(52, 2), "20");
}

TEST_F(TraceTest, SharedTraceFilesFollowTheirNames) {
    XLTraceFile::GetXLTraceFile(L"one.txt").Trace0(L"1");
    // A second call with the same name appends rather than starting over.
    XLTraceFile::GetXLTraceFile(L"one.txt").Trace0(L"2");
    XLTraceFile::GetXLTraceFile(L"two.txt").Trace0(L"3");
    EXPECT_EQ(Read("one.txt"), "12");
    EXPECT_EQ(Read("two.txt"), "3");
    // A null name falls back to xltrace.txt.
    XLTraceFile::GetXLTraceFile(nullptr).Trace0(L"default");
    EXPECT_EQ(Read("xltrace.txt"), "default");
    XLTraceFile::GetXLTraceFile(L"one.txt").CloseXLTraceFile();

    std::ofstream("xltrace.txt") << "old";
    XLTraceFile::GetXLTraceFile().Trace0(L"new");  // emptied at its first use
    EXPECT_EQ(Read("xltrace.txt"), "new");
    // Closing drops the name, so nothing later in the process writes through this shared file.
    XLTraceFile::GetXLTraceFile().CloseXLTraceFile();
}

TEST(DebugTraceTest, StopwatchMeasuresBetweenStartAndEnd) {
    _StartTime(3);
    Sleep(20);
    const double elapsed = _EndTime(3, L"", L"", 0);
    // The result is in milliseconds. The lower bound leaves room for clock granularity, the upper
    // one for a busy machine.
    EXPECT_GE(elapsed, 15.0);
    EXPECT_LT(elapsed, 2000.0);
    EXPECT_EQ(_EndTime(500, L"", L"", 0), 0.0);  // never started
    // Starts with numbers outside the valid slots are ignored, so the matching ends answer 0 as if
    // never started.
    _StartTime(999);
    _StartTime(-1);
    EXPECT_EQ(_EndTime(999, L"", L"", 0), 0.0);
    EXPECT_EQ(_EndTime(-1, L"", L"", 0), 0.0);
    FileLog(L"", 0, L"", 0);
    LogTime(L"", 0);
}

TEST(DebugTraceTest, ScopeTimerReportsOnce) {
    testing::internal::CaptureStderr();
    {
        CLogFunctionTime timer(L"查询");
        timer.Trace();
        // Neither this second call nor the end of the scope may report again.
        timer.Trace();
    }
    const std::string out = testing::internal::GetCapturedStderr();
    // rfind with position 0 tests for a prefix; the search from position 1 below then finds any
    // repeated report.
    EXPECT_EQ(out.rfind("查询 : 耗时====> ", 0), 0u) << out;
    EXPECT_EQ(out.find("查询", 1), std::string::npos) << out;
    EXPECT_EQ(out.substr(out.size() - 5), " ms \n");
}

TEST(DebugTraceTest, DebugInfoGoesToTheDesktopWhenItExists) {
    char pattern[] = "/tmp/desklor-home-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    const char* oldHome = std::getenv("HOME");
    // Copied before HOME changes, because setenv may invalidate the pointer; afterwards oldHome
    // serves just as a flag.
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", home.c_str(), 1);
    // There is no Desktop folder yet, so nothing can be written and the answer is 0.
    EXPECT_EQ(WriteDebugInfo(L"lost"), 0);
    ASSERT_EQ(mkdir((home + "/Desktop").c_str(), 0755), 0);
    const std::wstring longText(3000, L'调');
    WriteDebugInfo(L"调试");
    WriteDebugInfo(longText.c_str());
    std::ifstream in(home + "/Desktop/Debug.txt", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str().substr(0, 8), "\xE8\xB0\x83\xE8\xAF\x95\r\n");
    // The second call appends: 6 bytes and a line end for the first text, then 3000 characters of
    // three UTF-8 bytes each and another line end.
    EXPECT_EQ(s.str().size(), 8u + 9000 + 2);  // the long text whole
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
    std::system(("rm -rf '" + home + "'").c_str());
}
