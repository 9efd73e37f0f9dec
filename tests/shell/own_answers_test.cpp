// The run of every row of the table in own_answers.h: a fresh console each.
#include "own_answers.h"

TEST_P(OwnAnswers, TheSecondWindowShowsAndSendsOnlyItsOwnObject)
{
    const OwnAnswerRow& row = GetParam();
    ShellModalScript script(kWatchdog);
    StartConsole(script);
    Delay(row.route, row.heldAnswers);
    const E_RequestCode awaited = row.askAndLeave(*this, script);
    // The first answer comes while nothing waits for it any more.
    AwaitAllAnswers(awaited);
    EXPECT_EQ(script.Pending(), 0u) << "the first answer opened something";
    row.askAgainAndCheck(*this, script);
    EXPECT_EQ(script.Pending(), 0u);
}

// Rows are added per area; gtest wants to know that a suite without rows is on purpose.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(OwnAnswers);
