#pragma once
// Watching a window wait for its own answer as the person sees it. After every batch of
// events the watch looks at the window and at the list that will show the answer, and notes
// what the person saw: a row of a selection left, an empty list that does not say it loads or
// is not under the busy cursor, rows under a sign of loading, and every set of rows shown.
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "list_texts.h"
#include "shell/AwaitedAnswers.h"
#include "slow_console.h"

// A list as the watch reads it: the rows it shows, and the line it shows instead when it has
// none. A combo box says it loads by one entry that says so, which is no row then. Made from the
// control itself (not explicit, so that a watch is made from a window and its control).
class ShownList {
public:
    ShownList(const CListCtrl& list)
        : m_rows([&list] { return RowsOf(list); }), m_line([&list] { return list.GetEmptyText(); })
    {
    }
    ShownList(const CListBox& list)
        : m_rows([&list] { return RowsOf(list); }), m_line([&list] { return list.GetEmptyText(); })
    {
    }
    ShownList(const CCheckListBox& list)
        : m_rows([&list] { return RowsOf(list); }), m_line([&list] { return list.GetEmptyText(); })
    {
    }
    ShownList(const CComboBox& combo)
        : m_rows([&combo] { return SaysLoading(combo) ? Rows() : EntryRows(combo); }),
          m_line([&combo] { return SaysLoading(combo) ? CString(LoadingText()) : CString(); })
    {
    }

    Rows Shown() const { return m_rows(); }
    CString Line() const { return m_line(); }

private:
    static bool SaysLoading(const CComboBox& combo) { return Entries(combo) == std::vector<CString>{LoadingText()}; }
    static Rows EntryRows(const CComboBox& combo)
    {
        Rows rows;
        for (const CString& entry : Entries(combo))
            rows.push_back(entry.GetString());
        return rows;
    }

    std::function<Rows()> m_rows;
    std::function<CString()> m_line;
};

class WaitWatch {
public:
    WaitWatch(CWnd& window, ShownList list) : m_window(window), m_list(std::move(list)) {}

    // From now on these rows must not show (they are of a selection left).
    void Forbid(std::set<std::wstring> rows)
    {
        m_forbidden = [rows = std::move(rows)](const std::wstring& row) { return rows.count(row) != 0; };
    }
    // From now on no row for which `forbidden` holds may show.
    void ForbidRowsWhere(std::function<bool(const std::wstring&)> forbidden) { m_forbidden = std::move(forbidden); }

    // Runs the events until `done` (or `milliseconds` passed), looking after every batch;
    // whether `done` came.
    bool Until(const std::function<bool()>& done, int milliseconds = kWatchdog)
    {
        return ui::test::PumpUntil(
            [&] {
                Look();
                return done();
            },
            milliseconds);
    }
    void For(int milliseconds) { Until([] { return false; }, milliseconds); }
    // Runs the events, looking, until the wait shows or rows do; whether the wait shows.
    bool UntilWaitShows(int milliseconds = kWatchdog)
    {
        Until([&] { return Waiting() || !Shown().empty(); }, milliseconds);
        return Waiting();
    }

    Rows Shown() const { return m_list.Shown(); }
    bool Loading() const { return m_list.Line() == LoadingText(); }
    bool Busy() const { return m_window.ShowsBusyCursor(); }
    // What the person sees of a wait: nothing shown, "正在加载…", the busy cursor.
    bool Waiting() const { return Shown().empty() && Loading() && Busy(); }

    // The window waits now.
    void ExpectWaiting(const std::string& when) const
    {
        EXPECT_EQ(Shown(), Rows()) << when << ": rows show while it waits";
        EXPECT_TRUE(Loading()) << when << ": the list does not say it loads";
        EXPECT_TRUE(Busy()) << when << ": the cursor is not busy";
    }
    // The wait is over: the list shows no line of its own instead of rows, the cursor is the
    // ordinary one.
    void ExpectWaitOver(const std::string& when) const
    {
        EXPECT_TRUE(m_list.Line().IsEmpty()) << when << ": the list still shows a line of the wait";
        EXPECT_FALSE(Busy()) << when << ": the cursor is still busy";
    }
    // The wait is over and left nothing shown (an answer failed).
    void ExpectLeftEmpty(const std::string& when) const
    {
        EXPECT_EQ(Shown(), Rows()) << when << ": rows show";
        ExpectWaitOver(when);
    }
    // Every look saw the wait shown as it should be, or the window's own rows without a sign
    // of the wait, and at least one look saw the wait.
    void ExpectOnlyTheWaitSeen() const
    {
        EXPECT_EQ(forbiddenSeen, 0) << "a row of a selection left showed";
        EXPECT_EQ(emptyNotLoading, 0) << "the list was empty without saying it loads";
        EXPECT_EQ(emptyNotBusy, 0) << "the list was empty under the ordinary cursor";
        EXPECT_EQ(rowsLoading, 0) << "rows showed under a sign of the wait";
        EXPECT_GT(waitingSeen, 0) << "the wait never showed";
    }
    // The wait showed as it should at every look and is over, with `rows` shown, the only
    // rows that showed.
    void ExpectWaitedFor(const Rows& rows) const
    {
        EXPECT_EQ(Shown(), rows);
        EXPECT_EQ(rowsSeen, std::set<Rows>{rows}) << "other rows showed before";
        ExpectWaitOver("rows shown");
        ExpectOnlyTheWaitSeen();
    }

    std::set<Rows> rowsSeen;  // every set of rows the list showed
    int forbiddenSeen = 0;    // looks at a forbidden row
    int emptyNotLoading = 0;  // looks at an empty list that did not say it loads
    int emptyNotBusy = 0;     // looks at an empty list under the ordinary cursor
    int rowsLoading = 0;      // looks at rows under a line of the list's own or the busy cursor
    int waitingSeen = 0;      // looks at the wait as it should show

private:
    void Look()
    {
        const Rows shown = Shown();
        for (const std::wstring& row : shown)
            if (m_forbidden && m_forbidden(row)) {
                ++forbiddenSeen;
                break;
            }
        if (!shown.empty()) {
            rowsSeen.insert(shown);
            rowsLoading += !m_list.Line().IsEmpty() || Busy();
            return;
        }
        emptyNotLoading += !Loading();
        emptyNotBusy += !Busy();
        waitingSeen += Loading() && Busy();
    }

    CWnd& m_window;
    ShownList m_list;
    std::function<bool(const std::wstring&)> m_forbidden;
};
