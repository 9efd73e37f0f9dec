// The common result parser of the toolkit, driven directly with the cache of code 43: what is
// emptied, filled and posted in each outcome.
#include <gtest/gtest.h>

#include "ApiTestSupport.h"

namespace {

// Runs the common result parser on answers built in place, so no request or server takes part.
// RunFees hands it one callback that empties the fee rows and one that fills them; what the parser
// did then shows in view.m_feeRows and in the notes that `top` recorded.
class ParserShapes : public ::testing::Test {
protected:
    ParserShapes() { view.m_pTopView.Register(&top); }
    // Unregistering has to happen here: `top` is declared after `view`, so it is destroyed first,
    // and the slot would be left pointing at a dead receiver.
    ~ParserShapes() override { view.m_pTopView.Unregister(&top); }

    void RunFees(bool ok, const std::string& json)
    {
        CAnswer answer = CAnswer::FromUtf8(json);
        view.RunResultParser(REQ_FEE_QUERY_FEES, ok, L"断开", answer, [this] { view.m_feeRows.clear(); },
                             [this](CAnswer& a) {
                                 for (const Json::Value& row : jsonread::Elements(jsonread::Member(a.Result(), "list"))) {
                                     TemplateRateRow rate;
                                     jsonread::ReadDouble(row, "openAmountRate", rate.rates[0]);
                                     view.m_feeRows.push_back(rate);
                                 }
                             });
    }

    RecordingViewData view;
    RecordingReceiver top;
};

TEST_F(ParserShapes, ResultCarriesEveryOutcome)
{
    RunFees(true, R"({"code":0,"result":{"list":[{"openAmountRate":5},{"openAmountRate":0.5},{"openAmountRate":"1"}]}})");
    ASSERT_EQ(view.m_feeRows.size(), 3u);
    EXPECT_EQ(view.m_feeRows[0].rates[0], 5.0);  // a rate sent as an integer is not lost
    EXPECT_EQ(view.m_feeRows[1].rates[0], 0.5);
    EXPECT_EQ(view.m_feeRows[2].rates[0], 0.0);
    // The answer's list holds one element, so empty rows mean that the emptying ran and the
    // filling did not.
    RunFees(true, u8R"({"code":7,"message":"模板不存在","result":{"list":[{}]}})");
    EXPECT_TRUE(view.m_feeRows.empty());
    // 0.5 is no integer code, so the answer counts as unreadable and posts 1.
    RunFees(true, R"({"code":0.5})");
    RunFees(false, "");
    std::vector<CNotification> notes = top.Take();
    ASSERT_EQ(notes.size(), 4u);
    const int codes[] = {0, 7, 1, 1};
    const std::string messages[] = {"", Gbk(L"模板不存在"), UnreadableAnswerText(), Gbk(L"断开")};
    for (size_t i = 0; i < notes.size(); ++i) {
        ASSERT_EQ(notes[i].Kind(), E_NotifyPayload::Result);
        EXPECT_EQ(notes[i].Result()->code, codes[i]) << i;
        EXPECT_EQ(notes[i].Result()->message, messages[i]) << i;
    }
}

}  // namespace
