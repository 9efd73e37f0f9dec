// Messages between windows: posting from any thread in order, synchronous sends, payloads of
// posts that find no window, delivery inside nested modal loops, timers and command tables.
#include <atomic>
#include <thread>

#include "ui_test_support.h"

namespace {

// Counts live instances so that a test can show each payload was freed: the count is back at 0. It
// is atomic because workers construct payloads while the pumping thread deletes them. The counter
// is shared by every test here, so an instance left alive makes later checks for 0 fail. Copies
// would upset it, since only the default constructor increments.
struct CountedPayload {
    static inline std::atomic<int> alive{0};
    CountedPayload() { ++alive; }
    ~CountedPayload() { --alive; }
};

const DlgTemplate kPlainDialog = {9100, L"嵌套对话框", 120, 60, L"MS Shell Dlg", 9, DS_MODALFRAME, {
    {IDOK, DlgItemKind::PushButton, L"确定", 10, 40, 50, 14, BS_DEFPUSHBUTTON},
    {IDCANCEL, DlgItemKind::PushButton, L"取消", 65, 40, 50, 14},
}};
// Runs during static initialisation, after kPlainDialog above it in the same file, so template
// 9100 exists before a test constructs a CDialog with that id.
const bool kRegistered = ui::RegisterDialogTemplate(kPlainDialog);

TEST(UiMessages, PostsFromManyThreadsKeepEachThreadsOrder) {
    RecordingWnd wnd;
    CreateTopLevel(wnd);
    constexpr int kThreads = 4;
    constexpr int kPerThread = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // The id carries both thread and sequence: thread 2 posting i = 7 sends 2007, which
            // the check splits into 2 and 7 again. This holds only while kPerThread stays at or
            // below 1000.
            for (int i = 0; i < kPerThread; ++i) EXPECT_TRUE(::PostMessage(wnd.m_hWnd, WM_COMMAND, static_cast<WPARAM>(t * 1000 + i), 0));
        });
    // Joining before any pumping works because a post only queues. If it waited for delivery, this
    // thread would block here and never deliver.
    for (auto& th : threads) th.join();
    ASSERT_TRUE(ui::test::PumpUntil([&] { return wnd.received.size() == kThreads * kPerThread; }));
    // Starts at -1 so that the first id expected from each thread is 0.
    std::vector<int> last(kThreads, -1);
    for (WPARAM id : wnd.CommandIds()) {
        int t = static_cast<int>(id) / 1000;
        int i = static_cast<int>(id) % 1000;
        // Requiring exactly the previous number plus one catches a lost, doubled or swapped
        // message within a thread. How the threads interleave is left open.
        EXPECT_EQ(last[static_cast<size_t>(t)] + 1, i) << "thread " << t;
        last[static_cast<size_t>(t)] = i;
    }
}

TEST(UiMessages, PostsToTwoWindowsArriveInPostingOrder) {
    std::vector<int> arrivals;
    // Both windows append to one vector, which makes the order across windows visible, not just
    // the order within each.
    struct Logger : CWnd {
        std::vector<int>* log = nullptr;
        BOOL OnCommand(WPARAM w, LPARAM) override { log->push_back(static_cast<int>(w)); return TRUE; }
    } a, b;
    // Must come before the first delivery, because OnCommand writes through the pointer unchecked.
    a.log = b.log = &arrivals;
    CreateTopLevel(a);
    CreateTopLevel(b);
    std::thread poster([&] {
        // Multiples of 3 go to b and the rest to a: 0 to b, 1 and 2 to a, 3 to b. Separate queues
        // drained one after the other would therefore break the 0 to 99 sequence.
        for (int i = 0; i < 100; ++i) ::PostMessage((i % 3 ? a : b).m_hWnd, WM_COMMAND, static_cast<WPARAM>(i), 0);
    });
    poster.join();
    ASSERT_TRUE(ui::test::PumpUntil([&] { return arrivals.size() == 100; }));
    for (int i = 0; i < 100; ++i) EXPECT_EQ(i, arrivals[static_cast<size_t>(i)]);
}

TEST(UiMessages, SendIsSynchronousAndReentrant) {
    struct Reentrant : CWnd {
        std::vector<std::string> trace;
        BOOL OnCommand(WPARAM w, LPARAM) override {
            trace.push_back("enter " + std::to_string(w));
            // Only command 1 sends again, so the recursion stops at depth two. The inner call must
            // finish before "leave 1" is recorded.
            if (w == 1) SendMessage(WM_COMMAND, 2);
            trace.push_back("leave " + std::to_string(w));
            return TRUE;
        }
    } wnd;
    CreateTopLevel(wnd);
    ::SendMessage(wnd.m_hWnd, WM_COMMAND, 1, 0);
    EXPECT_EQ((std::vector<std::string>{"enter 1", "enter 2", "leave 2", "leave 1"}), wnd.trace);
}

TEST(UiMessages, SendFromAnotherThreadWaitsForTheUiThread) {
    struct Answering : CWnd {
        LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override { return m == WM_USER + 1 ? static_cast<LRESULT>(w * 2) : CWnd::WindowProc(m, w, l); }
    } wnd;
    CreateTopLevel(wnd);
    // Zero means "no answer yet" to the wait below, so the message has to be answered with
    // something else; 21 doubled gives 42.
    std::atomic<LRESULT> result{0};
    std::thread sender([&] { result = ::SendMessage(wnd.m_hWnd, WM_USER + 1, 21, 0); });
    // Pumping must come before the join. The sender is blocked until this thread handles its
    // message, so joining first would leave the two waiting for each other.
    ASSERT_TRUE(ui::test::PumpUntil([&] { return result.load() != 0; }));
    sender.join();
    EXPECT_EQ(42, result.load());
}

TEST(UiMessages, APayloadWhoseWindowIsGoneIsFreedNeverLeaked) {
    RecordingWnd wnd;
    CreateTopLevel(wnd);
    HWND hwnd = wnd.m_hWnd;
    // Gone between post and delivery.
    EXPECT_TRUE(::PostMessage(hwnd, WM_COMMAND, 77, reinterpret_cast<LPARAM>(new CountedPayload), DeletePayload<CountedPayload>));
    // Nothing has pumped since the post, so the message is still undelivered when its window goes
    // away.
    wnd.DestroyWindow();
    EXPECT_FALSE(IsWindow(hwnd));
    ui::test::Pump();
    EXPECT_EQ(0, CountedPayload::alive.load());
    EXPECT_TRUE(wnd.received.empty());
    // Gone before the post: the post fails and still frees it.
    EXPECT_FALSE(::PostMessage(hwnd, WM_COMMAND, 78, reinterpret_cast<LPARAM>(new CountedPayload), DeletePayload<CountedPayload>));
    EXPECT_EQ(0, CountedPayload::alive.load());
    // Memory from new[] needs the array deleter. These chars are not counted, so only the failed
    // post is checked here.
    EXPECT_FALSE(::PostMessage(hwnd, WM_COMMAND, 79, reinterpret_cast<LPARAM>(new char[8]), DeleteArrayPayload<char>));
}

TEST(UiMessages, AWorkerPostingWhileTheWindowDiesLosesNoPayloadAndUsesNoFreedMemory) {
    // Ownership splits here: a delivered payload is deleted by this handler, an undelivered one by
    // the deleter given to the post. Exactly one of them must run for each payload, or the count
    // misses 0.
    struct Freeing : CWnd {
        int delivered = 0;
        BOOL OnCommand(WPARAM, LPARAM l) override {
            delete reinterpret_cast<CountedPayload*>(l);  // the receiver frees what it handles
            ++delivered;
            return TRUE;
        }
    };
    auto wnd = std::make_unique<Freeing>();
    CreateTopLevel(*wnd);
    // The worker uses this copy of the handle, never the object, because wnd is reset while the
    // worker is still posting.
    HWND hwnd = wnd->m_hWnd;
    std::atomic<bool> stop{false};
    std::atomic<int> posted{0};
    std::thread worker([&] {
        while (!stop) {
            ::PostMessage(hwnd, WM_COMMAND, 91, reinterpret_cast<LPARAM>(new CountedPayload), DeletePayload<CountedPayload>);
            ++posted;
        }
    });
    ASSERT_TRUE(ui::test::PumpUntil([&] { return wnd->delivered > 50; }));
    wnd->DestroyWindow();
    wnd.reset();
    // Lets the worker go on posting to a handle whose window is gone. The result is ignored: the
    // final count must be 0 whether or not 2000 posts are reached.
    ui::test::PumpUntil([&] { return posted > 2000; }, 500);
    // The order matters: stop and join so that no further post can be made, then pump what is
    // still queued, and only then count.
    stop = true;
    worker.join();
    ui::test::Pump();
    EXPECT_EQ(0, CountedPayload::alive.load());
}

TEST(UiMessages, CodeWithoutWindowsPostsThroughTheInstalledMessaging) {
    RecordingWnd wnd;
    CreateTopLevel(wnd);  // the first window installs the UI's messaging
    const WindowMessaging* ui = GetWindowMessaging();
    ASSERT_NE(nullptr, ui);
    // Static, so the lambdas below can reach it without capturing anything.
    static std::vector<std::pair<HWND, WPARAM>> captured;
    // Stands in for the UI's messaging. Having accepted the post, it also owns the payload, so it
    // runs the deleter itself before returning TRUE.
    static const WindowMessaging capture{
        [](HWND h, UINT, WPARAM w, LPARAM l, PayloadDeleter d) {
            captured.emplace_back(h, w);
            if (d) d(l);
            return TRUE;
        },
        [](HWND) { return TRUE; }};
    SetWindowMessaging(&capture);
    EXPECT_TRUE(::PostMessage(reinterpret_cast<HWND>(0x42), WM_COMMAND, 8, reinterpret_cast<LPARAM>(new CountedPayload), DeletePayload<CountedPayload>));
    // With no messaging installed, a post fails yet still frees its payload, and IsWindow denies
    // even a window that exists.
    SetWindowMessaging(nullptr);
    EXPECT_FALSE(::PostMessage(wnd.m_hWnd, WM_COMMAND, 9, reinterpret_cast<LPARAM>(new CountedPayload), DeletePayload<CountedPayload>));
    EXPECT_FALSE(IsWindow(wnd.m_hWnd));
    // The table is global, so the saved one must go back for later tests. Only EXPECT checks stand
    // between the swap and this line, so a failed check cannot skip it.
    SetWindowMessaging(ui);
    EXPECT_TRUE(IsWindow(wnd.m_hWnd));
    ASSERT_EQ(1u, captured.size());
    EXPECT_EQ(8u, captured[0].second);
    EXPECT_EQ(0, CountedPayload::alive.load());
}

TEST(UiMessages, ADeliveredPayloadBelongsToTheReceiver) {
    struct Keeper : CWnd {
        CountedPayload* kept = nullptr;
        BOOL OnCommand(WPARAM, LPARAM l) override { kept = reinterpret_cast<CountedPayload*>(l); return TRUE; }
    } wnd;
    CreateTopLevel(wnd);
    wnd.PostMessage(WM_COMMAND, 5, reinterpret_cast<LPARAM>(new CountedPayload), DeletePayload<CountedPayload>);
    ASSERT_TRUE(ui::test::PumpUntil([&] { return wnd.kept != nullptr; }));
    // Pumps once more after delivery to show that the deleter does not run later on a payload the
    // receiver has kept.
    ui::test::Pump();
    EXPECT_EQ(1, CountedPayload::alive.load());
    delete wnd.kept;
}

TEST(UiMessages, PostsAndTimersReachTheOwnerInsideANestedModalLoop) {
    // OnCommand does not call the base, so the wait on received relies on RecordingWnd recording
    // messages elsewhere than in OnCommand.
    struct Owner : RecordingWnd {
        int ticks = 0;
        bool dialogOpen = false;
        int postsWhileOpen = 0;
        void OnTimer(UINT_PTR id) override { if (id == 123470) ++ticks; }
        BOOL OnCommand(WPARAM, LPARAM) override {
            if (dialogOpen) ++postsWhileOpen;
            return TRUE;
        }
    } owner;
    CreateTopLevel(owner);
    owner.SetTimer(123470, 5);
    GTestModalScript script;
    std::thread worker;
    bool ownerDisabledInside = false;
    // Runs while DoModal is active, so the pumping inside it is nested in the dialog's loop.
    // Clearing dialogOpen only after all 50 posts have arrived is what lets postsWhileOpen prove
    // that none came late.
    script.ExpectDialog(9100).Run([&](CDialog& dlg) {
        owner.dialogOpen = true;
        ownerDisabledInside = !owner.IsWindowEnabled();
        worker = std::thread([&] {
            for (int i = 0; i < 50; ++i) ::PostMessage(owner.m_hWnd, WM_COMMAND, static_cast<WPARAM>(i), 0);
        });
        EXPECT_TRUE(ui::test::PumpUntil([&] { return owner.received.size() == 50 && owner.ticks >= 2; }));
        owner.dialogOpen = false;
        dlg.EndDialog(IDOK);
    });
    CDialog dialog(9100, &owner);
    EXPECT_EQ(IDOK, dialog.DoModal());
    worker.join();
    EXPECT_TRUE(ownerDisabledInside);
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_EQ(50, owner.postsWhileOpen);
    auto ids = owner.CommandIds();
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(i, ids[i]);
}

TEST(UiMessages, DestroyingTheOwnerEndsEveryNestedModalLoop) {
    struct Owner : CWnd {
        BOOL OnCommand(WPARAM w, LPARAM) override {
            if (w == ID_APP_EXIT) DestroyWindow();
            return TRUE;
        }
    } owner;
    CreateTopLevel(owner);
    GTestModalScript script;
    INT_PTR inner = 0;
    // The script for the outer dialog opens the nested one and so stays blocked in its DoModal.
    // The second expectation answers that nested dialog and posts the exit command, which destroys
    // the owner from the innermost loop. Both DoModal calls must then return -1 instead of a
    // button id.
    script.ExpectDialog(9100).Run([&](CDialog& outer) {
        CDialog nested(9100, &outer);
        inner = nested.DoModal();
    });
    script.ExpectDialog(9100).Run([&](CDialog&) { owner.PostMessage(WM_COMMAND, ID_APP_EXIT); });
    CDialog outer(9100, &owner);
    EXPECT_EQ(-1, outer.DoModal());
    EXPECT_EQ(-1, inner);
    EXPECT_FALSE(IsWindow(owner.m_hWnd));
}

TEST(UiMessages, TimersTickUntilKilled) {
    struct Ticking : CWnd {
        int ticks = 0;
        void OnTimer(UINT_PTR id) override { if (id == 9) ++ticks; }
    } wnd;
    CreateTopLevel(wnd);
    EXPECT_EQ(9u, wnd.SetTimer(9, 5));
    ASSERT_TRUE(ui::test::PumpUntil([&] { return wnd.ticks >= 3; }));
    EXPECT_TRUE(wnd.KillTimer(9));
    EXPECT_FALSE(wnd.KillTimer(9));
    int ticks = wnd.ticks;
    // The predicate is never true, so this pumps for the whole limit of 30, several times the
    // timer's interval of 5. A timer still running would show up as a changed count.
    ui::test::PumpUntil([] { return false; }, 30);
    EXPECT_EQ(ticks, wnd.ticks);
}

TEST(UiMessages, CommandTablesTellCommandsFromControlNotificationsByTheHighWord) {
    struct Routed : CWnd {
        std::vector<std::string> hits;
        Routed() {
            OnCommandId(1007, [this] { hits.push_back("command 1007"); });
            OnControl(EN_CHANGE, 1007, [this] { hits.push_back("edit 1007 changed"); });
            OnCommandRange(10000, 10006, [this](UINT id) { hits.push_back("section " + std::to_string(id)); });
        }
    } wnd;
    CreateTopLevel(wnd);
    wnd.SendMessage(WM_COMMAND, 1007);
    // The low word is 1007 in both messages; only the notification code in the high word selects
    // the OnControl entry over the plain command.
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(1007, EN_CHANGE));
    wnd.SendMessage(WM_COMMAND, 10003);
    // Called directly to see the return value: 10007 lies one past the range, so no entry takes it
    // and the result is FALSE.
    EXPECT_FALSE(wnd.OnCommand(10007, 0));
    EXPECT_EQ((std::vector<std::string>{"command 1007", "edit 1007 changed", "section 10003"}), wnd.hits);
}

TEST(UiMessages, ChildWindowsFoundByIdAndRuntimeClass) {
    RecordingWnd parent;
    CreateTopLevel(parent);
    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 4661));
    EXPECT_EQ(&child, parent.GetDlgItem(4661));
    EXPECT_EQ(&parent, child.GetParent());
    EXPECT_TRUE(child.IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_FALSE(parent.IsKindOf(RUNTIME_CLASS(CDialog)));
    EXPECT_TRUE(parent.IsKindOf(RUNTIME_CLASS(RecordingWnd)));
    // Destroying the child window must also end the lookup by id, although the C++ object is still
    // in scope.
    child.DestroyWindow();
    EXPECT_EQ(nullptr, parent.GetDlgItem(4661));
}

}  // namespace
