#pragma once
// One table, through the real windows, of every window that asks the server something when
// it opens or when its selection changes, or shows a list another answer filled: each row
// asks for one object and leaves (closes the window or moves the selection) while the answer
// is held back, then asks for another object. The second window must show only its own
// object's data, and its 确定 must send only that. Each area's rows live in a file of their
// own (own_answers_<area>_test.cpp), instantiated with INSTANTIATE_TEST_SUITE_P(Area,
// OwnAnswers, ::testing::ValuesIn(kRows)).
#include <functional>
#include <ostream>
#include <string>

#include "slow_console.h"

class OwnAnswers;

// What askAndLeave returns for a row that opens the second window while the first answer is
// still held back (a dialog closed at once): nothing is waited for.
constexpr E_RequestCode kGoOnAtOnce = REQ_CODE_COUNT;

struct OwnAnswerRow {
    const char* name;
    const char* route;  // the route whose answers are held back
    int heldAnswers;    // how many of its answers are held back, kDelay each
    // Asks about the first object and leaves before the answer comes; returns the request
    // code whose answer the row waits for before going on.
    std::function<E_RequestCode(OwnAnswers&, ShellModalScript&)> askAndLeave;
    // Asks about the second object and checks what the window shows and sends.
    std::function<void(OwnAnswers&, ShellModalScript&)> askAgainAndCheck;
};

inline void PrintTo(const OwnAnswerRow& row, std::ostream* os)
{
    *os << row.name;
}

class OwnAnswers : public SlowServerConsole, public ::testing::WithParamInterface<OwnAnswerRow> {
public:
    // The requests the server has taken on `route` so far.
    size_t Asked(const char* route) { return m_server.requests().forRoute(route).size(); }
    // Waits until one more request than `before` has reached the server on `route`.
    void AwaitAsked(const char* route, size_t before)
    {
        EXPECT_TRUE(ui::test::PumpUntil([&] { return Asked(route) > before; }, kWatchdog)) << route;
    }
    // What the server has taken on `route` so far, in order.
    std::vector<testserver::RecordedRequest> Sent(const char* route) { return m_server.requests().forRoute(route); }
    // Waits until every request of `code` has its answer handled (the gateway's worker takes
    // them one after another, so the last one taken is the last to be handled), and what they
    // posted had time to reach the windows.
    void AwaitAllAnswers(E_RequestCode code)
    {
        const CRequestLedger& ledger = ViewData().Requests();
        EXPECT_TRUE(ui::test::PumpUntil(
            [&] { return ledger.Awaited(code) == 0 && ledger.LastHandled(code) == ledger.LastAnswer(code); },
            kWatchdog))
            << "answers of " << code;
        Pause();
    }
    // The last request the server has taken on `route` (its form fields as sent).
    testserver::RecordedRequest LastAsked(const char* route)
    {
        const auto requests = Sent(route);
        return requests.empty() ? testserver::RecordedRequest() : requests.back();
    }
    // Form field `name` of the last request the server took on `route`; "<none>" without one.
    std::string LastField(const char* route, const char* name)
    {
        return Asked(route) == 0 ? std::string("<none>") : LastAsked(route).field(name);
    }
};
