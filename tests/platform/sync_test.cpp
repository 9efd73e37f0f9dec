// Kernel objects, threads, critical sections and clocks in Win32's shape.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "w32error.h"
#include "w32sync.h"
#include "w32thread.h"
#include "w32time.h"

// Drives the Win32-style calls for events, semaphores, critical sections, threads and clocks, and
// checks the return values and error codes that callers branch on. A wait with timeout 0 is a
// poll: it reports the object's state at once and, where the kind of object says so, uses that
// state up. Longer timeouts give another thread time to act, or show that nothing happens
// meanwhile. Each test makes its own objects, so no state passes between tests.
TEST(SyncObjects, EventsSignalAsTheirResetKindSays) {
    HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE automatic = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0) << "a manual-reset event stays set";
    EXPECT_TRUE(ResetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);

    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT) << "an auto-reset event is consumed";

    std::thread setter([manual] {
        Sleep(50);
        SetEvent(manual);
    });
    EXPECT_EQ(WaitForSingleObject(manual, 5000), WAIT_OBJECT_0);
    setter.join();

    EXPECT_TRUE(CloseHandle(manual));
    EXPECT_TRUE(CloseHandle(automatic));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_FAILED) << "a closed handle is refused, not used";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(SetEvent(manual));
    EXPECT_FALSE(CloseHandle(manual));
}

TEST(SyncObjects, SemaphoreCountsUpToItsMaximum) {
    HANDLE semaphore = CreateSemaphoreW(nullptr, 1, 2, nullptr);
    ASSERT_NE(semaphore, nullptr);
    // Starts at a value no count can have, so the 1 read back must have been written by the call.
    LONG previous = -1;
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 1, &previous));
    EXPECT_EQ(previous, 1);
    // The count is 2 by now, its maximum. A refused release must leave it there: the next two
    // waits each take one, and the third finds 0 and times out.
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, &previous)) << "the count would pass the maximum";
    EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 20), WAIT_TIMEOUT);
    EXPECT_EQ(CreateSemaphoreW(nullptr, 3, 2, nullptr), nullptr);
    CloseHandle(semaphore);
}

TEST(SyncObjects, CriticalSectionIsRecursiveAndKnowsItsOwner) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);
    EXPECT_EQ(section.RecursionCount, 2);
    EXPECT_NE(section.OwningThread.load(), nullptr);

    std::atomic<bool> entered{false};
    std::thread other([&] {
        EXPECT_FALSE(TryEnterCriticalSection(&section));
        // Were this leave counted, it and the main thread's first leave would take the count from
        // 2 to 0 and let this thread in too early.
        LeaveCriticalSection(&section);  // not the owner: ignored
        EnterCriticalSection(&section);
        entered = true;
        LeaveCriticalSection(&section);
    });
    LeaveCriticalSection(&section);
    // Gives the other thread time to reach its blocking enter, so that a section freed too soon
    // would show in the flag.
    Sleep(30);
    EXPECT_FALSE(entered) << "still held once";
    LeaveCriticalSection(&section);
    other.join();
    EXPECT_TRUE(entered);
    EXPECT_EQ(section.OwningThread.load(), nullptr);
    DeleteCriticalSection(&section);
}

namespace {
unsigned __stdcall ReturnArgument(void* argument) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(argument)); }
}  // namespace

TEST(Threads, SuspendedStartWaitAndExitCode) {
    unsigned id = 0;
    // The suspended start keeps the function from running, so the exit code is sure to read
    // STILL_ACTIVE before the resume.
    const auto handle = reinterpret_cast<HANDLE>(
        _beginthreadex(nullptr, 0, ReturnArgument, reinterpret_cast<void*>(std::uintptr_t{42}), CREATE_SUSPENDED, &id));
    ASSERT_NE(handle, nullptr);
    EXPECT_NE(id, 0u);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(handle, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(handle, 30), WAIT_TIMEOUT) << "held at its start";
    // The result is the suspend count before the call, hence 1 for a thread held once.
    EXPECT_EQ(ResumeThread(handle), 1u);
    EXPECT_EQ(WaitForSingleObject(handle, 5000), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeThread(handle, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_FALSE(TerminateThread(handle, 0)) << "threads end cooperatively here";
    EXPECT_TRUE(CloseHandle(handle));
}

TEST(Clocks, TicksAdvanceAndTimesConvert) {
    const ULONGLONG before = GetTickCount64();
    Sleep(20);
    // Asks for 15 of the 20 ms slept, which leaves room for a coarse tick.
    EXPECT_GE(GetTickCount64() - before, 15u);

    // The day of the week stays 0 here; the 4 read back is worked out from the date.
    SYSTEMTIME t{};
    t.wYear = 2024;
    t.wMonth = 2;
    t.wDay = 29;
    t.wHour = 23;
    t.wMinute = 59;
    t.wSecond = 58;
    t.wMilliseconds = 7;
    FILETIME f;
    ASSERT_TRUE(SystemTimeToFileTime(&t, &f));
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&f, &back));
    EXPECT_EQ(back.wYear, 2024);
    EXPECT_EQ(back.wDay, 29);
    EXPECT_EQ(back.wSecond, 58);
    EXPECT_EQ(back.wMilliseconds, 7);
    EXPECT_EQ(back.wDayOfWeek, 4) << "a Thursday";

    t.wDay = 30;  // there is no 30 February
    EXPECT_FALSE(SystemTimeToFileTime(&t, &f));
}
