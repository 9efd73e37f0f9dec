// The table of request codes: paths, receivers, lParam kinds and the code-91 follow-up, and
// the dispatch of every registered parser against it.
#include <set>

#include <gtest/gtest.h>

#include "ApiTestSupport.h"

namespace {

// Checks the table of request codes by itself and then against real dispatch. The earlier tests
// only look rows and paths up; the last one gives each code a fresh RecordingViewData with a
// receiver in every window slot, fails the exchange and compares what arrived with the row's kind,
// receivers and follow-up flag. The expected codes stand here as plain numbers, so a renumbered
// code or a changed row makes a test fail instead of shifting the expectation along with it.
TEST(RequestTable, EveryCodeHasItsRowInOrder)
{
    for (int code = 0; code < REQ_CODE_COUNT; ++code) {
        const T_RequestRow* row = FindRequestRow(code);
        // Stops the test at a missing row, because the lines below dereference it.
        ASSERT_NE(row, nullptr) << code;
        EXPECT_EQ(row->code, code);
        // rfind with start 0 can match only at the beginning: it gives 0 for a name with this
        // prefix and npos for any other.
        EXPECT_EQ(std::string(row->name).rfind("REQ_", 0), 0u) << code;
        // This code has no path of its own. The continue also keeps path[0] below from reading
        // through the null pointer.
        if (code == REQ_QUERY_CURRENCIES) {
            EXPECT_EQ(row->path, nullptr);
            continue;
        }
        ASSERT_NE(row->path, nullptr) << code;
        EXPECT_EQ(row->path[0], L'/') << code;
        if (code != REQ_USER_LOGOUT) {
            EXPECT_NE(row->receivers[0], WND_NONE) << code;
        }
        // A heap payload has one owner: result and text rows go to one window.
        if ((row->kind == E_NotifyKind::Result || row->kind == E_NotifyKind::Text) &&
            row->delivery == E_Delivery::Each) {
            // Rows with FirstRegistered delivery are exempt: they may list several windows, since
            // only one of them gets the payload.
            EXPECT_EQ(row->receivers[1], WND_NONE) << code;
        }
    }
    // Valid codes run from 0 to REQ_CODE_COUNT - 1; the neighbours on both sides must give null,
    // not a row.
    EXPECT_EQ(FindRequestRow(-1), nullptr);
    EXPECT_EQ(FindRequestRow(REQ_CODE_COUNT), nullptr);
    EXPECT_STREQ(RequestPath(REQ_USER_QUERY_USERS), L"/user/query_users");
    EXPECT_STREQ(RequestPath(REQ_REPORT_QUERY_FUNDS_EXPORT), L"/report/query_funds");
}

TEST(RequestTable, CurrentLogsFollowExactlyTheModifyingCodes)
{
    // Compared as whole sets, so a code missing from the table's flags fails just as an extra one
    // does. A new modifying code has to be added here too.
    const std::set<int> expected = {10, 11, 12, 15, 17, 18, 20, 22, 23, 24, 26, 27, 29, 30, 32, 33, 35, 40,
                                    41, 42, 45, 49, 50, 51, 54, 59, 60, 61, 62, 65, 67, 68, 69, 70, 86};
    std::set<int> actual;
    for (int code = 0; code < REQ_CODE_COUNT; ++code)
        if (FindRequestRow(code)->currentLogsAfter)
            actual.insert(code);
    EXPECT_EQ(actual, expected);
}

TEST(RequestTable, ReceiversOfTheSharedWindows)
{
    std::set<int> startup;
    for (int code = 0; code < REQ_CODE_COUNT; ++code)
        if (FindRequestRow(code)->startupReport)
            startup.insert(code);
    EXPECT_EQ(startup, (std::set<int>{39, 48, 57, 71}));

    const T_RequestRow* rights = FindRequestRow(REQ_USER_QUERY_USER_RIGHTS);
    // The array comparison covers the order of the windows as well as their presence.
    EXPECT_EQ(rights->receivers, (std::array<E_WindowSlot, 3>{WND_DLG_GET_DATA, WND_LEFT_VIEW, WND_TOP_VIEW}));
    // With FirstRegistered the order is the rule: the risk dialog is asked first and the top view
    // is the fallback.
    for (int code : {65, 67, 68}) {
        EXPECT_EQ(FindRequestRow(code)->delivery, E_Delivery::FirstRegistered);
        EXPECT_EQ(FindRequestRow(code)->receivers[0], WND_DLG_RISK_SET);
        EXPECT_EQ(FindRequestRow(code)->receivers[1], WND_TOP_VIEW);
    }
    EXPECT_EQ(FindRequestRow(REQ_SUBACCOUNT_QUERY_FUNDS)->receivers[0], WND_DLG_CASH_SUCC);
    EXPECT_EQ(FindRequestRow(REQ_LOG_QUERY_CURRENT_LOGS)->receivers[0], WND_BOTTOM_VIEW);
}

// Every window registered, every code that has a parser answered by a failed exchange: what
// each window receives must be of the kind the table gives the code, and nothing else.
TEST(RequestTable, FailedExchangesPostTheKindOfTheirRow)
{
    for (int code = 0; code < REQ_CODE_COUNT; ++code) {
        // A new view for each code, so that view.sent and the receivers hold the effects of this
        // one failure only.
        RecordingViewData view;
        RecordingReceiver windows[WND_SLOT_COUNT];
        for (int slot = 0; slot < WND_SLOT_COUNT; ++slot)
            view.Slot(static_cast<E_WindowSlot>(slot)).Register(&windows[slot]);
        view.Fail(code);
        const T_RequestRow& row = *FindRequestRow(code);
        for (int slot = 0; slot < WND_SLOT_COUNT; ++slot) {
            for (CNotification& note : windows[slot].Take()) {
                SCOPED_TRACE(testing::Message() << "code " << code << " slot " << slot);
                switch (row.kind) {
                case E_NotifyKind::Result:
                    // The start-up window gets the bare number 1 where the row's own receiver gets
                    // a Result object with code 1 and the timeout message.
                    if (slot == WND_DLG_GET_DATA && row.startupReport) {
                        EXPECT_EQ(note.Kind(), E_NotifyPayload::Integer);
                        EXPECT_EQ(note.LParam(), 1);
                    } else {
                        ASSERT_EQ(note.Kind(), E_NotifyPayload::Result);
                        EXPECT_EQ(note.Result()->code, 1);
                        EXPECT_EQ(note.Result()->message, Gbk(L"连接超时"));
                    }
                    break;
                case E_NotifyKind::Integer:
                    EXPECT_EQ(note.Kind(), E_NotifyPayload::Integer);
                    EXPECT_NE(note.LParam(), 0) << "a failure must not count as success";
                    break;
                // After a failure there is no text to hand over, so a plain number comes in its
                // place.
                case E_NotifyKind::Text:
                    EXPECT_EQ(note.Kind(), E_NotifyPayload::Integer);
                    break;
                case E_NotifyKind::Batch:  // a failed trade-day query ends the batch at once
                    // The notification carries the id of the export as a whole, whichever code of
                    // the batch has failed.
                    EXPECT_EQ(note.Id(), static_cast<WPARAM>(REQ_REPORT_QUERY_FINAL_DATA_EXPORT));
                    EXPECT_EQ(note.Kind(), E_NotifyPayload::Integer);
                    EXPECT_NE(note.LParam(), 0) << "a failure must not read as a complete export";
                    break;
                default:
                    ADD_FAILURE() << "no notification expected after a failed exchange";
                }
                // A window may be notified only if the row lists it, or if it is the start-up
                // window and the row reports to it.
                bool listed = false;
                for (E_WindowSlot receiver : row.receivers)
                    listed = listed || receiver == slot;
                EXPECT_TRUE(listed || (slot == WND_DLG_GET_DATA && row.startupReport));
            }
        }
        // The follow-up refresh of the current log, whatever the outcome.
        const bool refreshed = !view.sent.empty() && view.sent.back().code == REQ_LOG_QUERY_CURRENT_LOGS;
        // Only the last request sent is looked at, so the log refresh has to come after anything
        // else the failure triggers.
        EXPECT_EQ(refreshed, row.currentLogsAfter) << code;
        // The receivers are destroyed before the view, being declared after it, so their pointers
        // must leave the slots first.
        for (int slot = 0; slot < WND_SLOT_COUNT; ++slot)
            view.Slot(static_cast<E_WindowSlot>(slot)).Unregister(&windows[slot]);
    }
}

}  // namespace
