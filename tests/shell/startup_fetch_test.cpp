// The start-up fetch dialog's count, driven with the answers its queries would bring (no
// server: the session object records the queries instead of sending them).
#include <iterator>
#include <utility>
#include <vector>

#include <QTimer>

#include "api/RequestCode.h"
#include "shell/DlgGetData.h"
#include "shell_test_support.h"

namespace {

using Answer = std::pair<int, LPARAM>;  // request code, answer code

// The nine codes in the order they are sent.
const int kCodes[] = {3, 4, 6, 73, 19, 39, 48, 57, 71};

std::vector<Answer> AllWith(LPARAM listValue, LPARAM rightsAndKeys = 0)
{
    std::vector<Answer> answers;
    for (int code : kCodes)
        answers.push_back({code, code == 3 || code == 4 ? rightsAndKeys : listValue});
    return answers;
}

struct Outcome {
    INT_PTR result = -1;
    CString text;
    int done = -1;
    std::vector<int> sent;  // the codes of the queries the dialog sent
};

// Runs the dialog, sends the answers, then presses Enter; a dialog still open after that
// is closed with Esc, so IDCANCEL tells that Enter left it open.
Outcome RunFetch(const std::vector<Answer>& answers)
{
    RecordingShellApp shell;
    ShellModalScript script;
    Outcome outcome;
    CDlgGetData fetch;
    script.ExpectDialog(CDlgGetData::IDD).Run([&](CDialog& dlg) {
        for (const Answer& answer : answers)
            dlg.SendMessage(WM_COMMAND, WPARAM(answer.first), answer.second);
        outcome.text = fetch.GetProgressText();
        outcome.done = fetch.m_nDone;
        if (fetch.m_nDone == fetch.m_nTotal)
            return;
        // A key reaches the dialog through the control that has the focus: the label.
        CWnd* label = dlg.GetDlgItem(0);
        ui::test::PressKey(label ? *label : dlg, VK_RETURN);
        // Had Enter ended the dialog, its loop is over before this runs.
        QTimer::singleShot(0, dlg.Guard(), [&dlg, label] { ui::test::PressKey(label ? *label : dlg, VK_ESCAPE); });
    });
    outcome.result = fetch.DoModal();
    for (const SentRequest& request : shell.session.sent)
        outcome.sent.push_back(request.code);
    return outcome;
}

}  // namespace

TEST(StartupFetch, EndsWithOkAfterNineSuccessesShowingTheLastOne)
{
    const Outcome outcome = RunFetch(AllWith(0));
    EXPECT_EQ(outcome.result, IDOK);
    EXPECT_EQ(outcome.done, 9);
    EXPECT_EQ(outcome.text, CString(L"获取交易品种成功."));
    EXPECT_EQ(outcome.sent, std::vector<int>(std::begin(kCodes), std::end(kCodes)));
}

TEST(StartupFetch, NoDataCountsAsSuccessForTheListsInAnyOrder)
{
    std::vector<Answer> answers = AllWith(1008);
    std::swap(answers.front(), answers.back());  // the rights answer arrives last
    const Outcome outcome = RunFetch(answers);
    EXPECT_EQ(outcome.result, IDOK);
    EXPECT_EQ(outcome.text, CString(L"获取用户权限成功."));
}

TEST(StartupFetch, FirstFailureDecidesAndLaterAnswersChangeNothing)
{
    const struct {
        std::vector<Answer> answers;
        const wchar_t* text;
        int done;
    } cases[] = {
        // 1008 is a failure for the rights and the keys.
        {AllWith(0, 1008), L"获取用户权限失败(1008).", 0},
        {{{3, 0}, {6, 0}, {73, 1008}, {4, 1}, {19, 0}, {39, 0}, {48, 0}, {57, 0}, {71, 0}}, L"获取密钥失败(1).", 3},
        {{{3, 0}, {4, 0}, {6, 2003}, {73, 0}}, L"获取用户组失败(2003).", 2},
        {{{3, 0}, {4, 0}, {6, 0}, {73, 0}, {19, 0}, {39, 0}, {48, 0}, {57, 0}, {71, -9999}}, L"获取交易品种失败(-9999).", 8},
    };
    for (const auto& c : cases) {
        const Outcome outcome = RunFetch(c.answers);
        EXPECT_EQ(outcome.text, CString(c.text)) << ui::test::Utf8(c.text);
        EXPECT_EQ(outcome.done, c.done) << ui::test::Utf8(c.text);
        EXPECT_EQ(outcome.result, IDCANCEL) << "Enter must not end a failed fetch";
    }
}

TEST(StartupFetch, EnterDoesNotEndTheFetchBeforeTheNineAnswers)
{
    std::vector<Answer> answers = AllWith(0);
    answers.pop_back();
    const Outcome outcome = RunFetch(answers);
    EXPECT_EQ(outcome.done, 8);
    EXPECT_EQ(outcome.result, IDCANCEL) << "Enter must not end the fetch; Esc still closes it";
}
