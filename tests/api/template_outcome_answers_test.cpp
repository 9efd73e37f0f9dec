// The answers that carry only their outcome, of the fee, margin, exchange-rate and risk-rule
// families: one table of codes, each driven through every kind of answer. The result goes to
// the code's window and to no other, and the current-log refresh follows exactly the codes
// the request table marks.
#include <gtest/gtest.h>

#include "template_fixture.h"

namespace {

const int kOutcomeCodes[] = {
    REQ_FEE_ADD_TEMPLATE,    REQ_FEE_MODIFY_TEMPLATE,    REQ_FEE_DEL_TEMPLATE,    REQ_FEE_MODIFY_FEE,
    REQ_FEE_LOAD_FEE,        REQ_FEE_UPLOAD_TMPS,        REQ_MARGIN_ADD_TEMPLATE, REQ_MARGIN_MODIFY_TEMPLATE,
    REQ_MARGIN_DEL_TEMPLATE, REQ_MARGIN_MODIFY_MARGIN,   REQ_MARGIN_LOAD_MARGIN,  REQ_MARGIN_UPLOAD_TMPS,
    REQ_RATE_ADD_RATE,       REQ_RATE_MODIFY_RATE,       REQ_RATE_DEL_RATE,       REQ_RATE_LOAD_RATE,
    REQ_QUERY_CURRENCIES,    REQ_RISK_ADD_RISK,          REQ_RISK_MODIFY_RISK,    REQ_RISK_DEL_RISK,
    REQ_RISK_LOAD_RISKS,     REQ_RISK_UNLOAD_RISKS,
};

struct AnswerCase {
    const char* what;
    const char* json;  // null: a failed exchange
    int code;
    std::string message;
};

class TemplateOutcomeAnswers : public ::testing::TestWithParam<int> {
protected:
    TemplateOutcomeAnswers() { view.SetSessionKey(CCodeFile::GenerateRandmd5()); }

    size_t CurrentLogRequests() const { return view.SentCount(REQ_LOG_QUERY_CURRENT_LOGS); }

    RecordingViewData view;
    TemplateAllWindows windows{view};
};

TEST_P(TemplateOutcomeAnswers, EachAnswerReachesTheCodesWindowOnce)
{
    const int code = GetParam();
    const T_RequestRow& row = *FindRequestRow(code);
    const E_WindowSlot target = row.receivers[0];  // registered, so also the first of "else" rows
    const AnswerCase cases[] = {
        {"success", R"({"code":0,"result":{"list":[{"currency":"USD","currencyName":"x"}]}})", 0, ""},
        {"refusal", u8R"({"code":1003,"message":"名称已存在"})", 1003, Gbk(L"名称已存在")},
        {"message of the wrong type", R"({"code":0,"message":5})", 0, ""},
        {"code of the wrong type", R"({"code":"0","message":"ok"})", 1, UnreadableAnswerText()},
        {"code out of range", R"({"code":1e12})", 1, UnreadableAnswerText()},
        {"no JSON", "<html><body>502 Bad Gateway</body></html>", 1, UnreadableAnswerText()},
        {"failed exchange", nullptr, 1, Gbk(L"连接超时")},
    };
    size_t refreshes = 0;
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.json)
            view.Answer(code, c.json);
        else
            view.Fail(code);
        for (int slot = 0; slot < WND_SLOT_COUNT; ++slot) {
            std::vector<CNotification> notes = windows[slot].Take();
            if (slot != target) {
                EXPECT_TRUE(notes.empty()) << "slot " << slot;
                continue;
            }
            ASSERT_EQ(notes.size(), 1u);
            EXPECT_EQ(notes[0].Id(), static_cast<WPARAM>(code));
            ASSERT_EQ(notes[0].Kind(), E_NotifyPayload::Result);
            EXPECT_EQ(notes[0].Result()->code, c.code);
            EXPECT_EQ(notes[0].Result()->message, c.message);
        }
        refreshes += row.currentLogsAfter ? 1 : 0;
        EXPECT_EQ(CurrentLogRequests(), refreshes);
    }
}

// With none of its windows open the answer is dropped; the current-log refresh still follows.
TEST_P(TemplateOutcomeAnswers, DroppedWithoutItsWindow)
{
    const int code = GetParam();
    for (E_WindowSlot receiver : FindRequestRow(code)->receivers)
        if (receiver != WND_NONE)
            windows.Close(receiver);
    view.Answer(code, R"({"code":0})");
    for (int slot = 0; slot < WND_SLOT_COUNT; ++slot)
        EXPECT_EQ(windows[slot].Count(), 0u);
    EXPECT_EQ(CurrentLogRequests(), FindRequestRow(code)->currentLogsAfter ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(TemplatesRatesRisks, TemplateOutcomeAnswers, ::testing::ValuesIn(kOutcomeCodes),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

}  // namespace
