// Codes 56-63: the exchange-rate templates. The group refresh (56) and the tree (57) share
// the fee and margin code and their tests; here the bodies, the rates of one template (58)
// and the reserved currency list (63).
#include <gtest/gtest.h>

#include "template_fixture.h"

namespace {

class RateRequests : public TemplateFamilyRequestsTest {
protected:
    RateRequests() { view.m_pTopView.Register(&top); }
    ~RateRequests() override { view.m_pTopView.Unregister(&top); }

    RecordingReceiver top;
};

TEST_F(RateRequests, Bodies)
{
    const double rates[6] = {7.1, 0.91, 7.8, 0.048, 9, 0.0000004};
    // Six decimals where they hold the rate; a smaller rate goes exactly, never cut to 0.
    const std::string sixRates = "&usdRate=7.100000&hkdRate=0.910000&eurRate=7.800000&jpyRate=0.048000"
                                 "&gbpRate=9.000000&cnhRate=0.0000004";
    view.RequestQueryRateTmps(4);
    view.RequestQueryRateTemplates();
    view.RequestQueryRateById(61);
    view.RequestAddRate(4, Gbk(L"汇率&模板"), rates);
    view.RequestModifyRate(61, "r=1", rates);
    view.RequestDelRate(61);
    view.RequestLoadRate(0, 5501, 2);
    ExpectSent({
        {REQ_RATE_QUERY_TMPS, "token=tk&groupId=4", L"/rate/query_tmps"},
        {REQ_RATE_QUERY_TEMPLATES, "token=tk", L"/rate/query_templates"},
        {REQ_RATE_QUERY_RATE_BY_ID, "token=tk&id=61", L"/rate/query_rate_by_id"},
        // the name before the group id, unlike the fee and margin additions
        {REQ_RATE_ADD_RATE, "token=tk&name=" + Gbk(L"汇率") + "%26" + Gbk(L"模板") + "&groupId=4" + sixRates,
         L"/rate/add_rate"},
        {REQ_RATE_MODIFY_RATE, "token=tk&id=61&name=r%3D1" + sixRates, L"/rate/modify_rate"},
        {REQ_RATE_DEL_RATE, "token=tk&id=61", L"/rate/del_rate"},
        {REQ_RATE_LOAD_RATE, "token=tk&id=0&accountId=5501&type=2", L"/rate/load_rate"},
    });
}

TEST_F(RateRequests, RatesOfOneTemplate)
{
    view.RequestQueryRateById(61);
    view.Answer(REQ_RATE_QUERY_RATE_BY_ID, R"({"code":0,"result":{"id":61,"list":[
        {"USD":7.1},{"HKD":1},{"USD":"7.1"},{},{"USD":0.5,"AUD":4.75},[7],3,{"JPY":null},{"CNH":1.0}]}})");
    {
        auto lock = view.LockCache();
        struct Expected {
            const char* key;
            double rate;
        } expected[] = {
            {"USD", 7.1}, {"HKD", 1.0},   // a rate sent as an integer is no zero
            {"USD", 0.0},                 // a rate of the wrong type reads as 0
            {"AUD", 4.75},                // of two members the first by name
            {"JPY", 0.0},  {"CNH", 1.0},  // {} and the elements that are no objects give none
        };
        ASSERT_EQ(view.m_rateItems.size(), std::size(expected));
        for (size_t i = 0; i < std::size(expected); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(view.m_rateItems[i].templateId, 61);
            EXPECT_EQ(view.m_rateItems[i].currencyKey, expected[i].key);
            EXPECT_EQ(view.m_rateItems[i].rate, expected[i].rate);
        }
    }
    view.RequestQueryRateById(61);
    view.Answer(REQ_RATE_QUERY_RATE_BY_ID, R"({"code":0,"result":{"id":"61","list":[{"EUR":7.8}]}})");
    {
        auto lock = view.LockCache();
        ASSERT_EQ(view.m_rateItems.size(), 1u);
        EXPECT_EQ(view.m_rateItems[0].templateId, 61);  // the answer's own id does not count
    }
    std::vector<CNotification> notes = top.Take();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].Id(), static_cast<WPARAM>(REQ_RATE_QUERY_RATE_BY_ID));
    EXPECT_EQ(notes[1].Result()->code, 0);
}

// The rates are the template's the request asked about, whatever the answer says of its id
// (missing, of the wrong type, another's): 修改汇率 on one template never takes another's.
TEST_F(RateRequests, RatesBelongToTheTemplateTheirRequestAskedAbout)
{
    const std::string sixRates = R"("list":[{"USD":7.1},{"HKD":0.9},{"EUR":7.8},{"JPY":0.05},{"GBP":9},{"CNH":1}])";
    const struct {
        const char* what;
        std::string result;
    } cases[] = {
        {"no id", "{" + sixRates + "}"},
        {"an id of the wrong type", R"({"id":"62",)" + sixRates + "}"},
        {"another template's id", R"({"id":61,)" + sixRates + "}"},
    };
    const auto cachedRates = [this](int templateId, double rates[6]) {
        auto lock = view.LockCache();
        return RatesByCurrency(view.m_rateItems, templateId, rates);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        view.RequestQueryRateById(62);
        view.Answer(REQ_RATE_QUERY_RATE_BY_ID, R"({"code":0,"result":)" + c.result + "}");
        double rates[6] = {};
        EXPECT_TRUE(cachedRates(62, rates));
        EXPECT_EQ(rates[1], 0.9);
        for (const int other : {0, 61})
            EXPECT_FALSE(cachedRates(other, rates)) << other;
    }
    // An answer no request of this session asked for belongs to no template.
    view.Answer(REQ_RATE_QUERY_RATE_BY_ID, R"({"code":0,"result":{"id":62,)" + sixRates + "}}");
    double rates[6] = {};
    EXPECT_FALSE(cachedRates(62, rates));
    top.Take();
}

TEST_F(RateRequests, EveryFailureEmptiesTheRates)
{
    const std::string full = R"({"code":0,"result":{"id":61,"list":[{"USD":7.1}]}})";
    ExpectEachFailureEmpties(REQ_RATE_QUERY_RATE_BY_ID, full,
                             {
                                 u8R"({"code":4004,"message":"模板不存在"})",
                                 R"({"code":0,"result":{"id":61}})",
                                 R"({"code":0,"result":"none"})",
                                 "",
                             },
                             [this] { return view.m_rateItems.size(); });
    EXPECT_EQ(ResultCodes(top, REQ_RATE_QUERY_RATE_BY_ID), (std::vector<int>{0, 4004, 0, 0, 0, 0, 0, 1, 0, 1}));

    view.m_pTopView.Unregister(&top);  // without the page host nothing is touched
    view.Answer(REQ_RATE_QUERY_RATE_BY_ID, full);
    EXPECT_TRUE(view.m_rateItems.empty());
}

TEST_F(RateRequests, TheReservedCurrencyListChangesNoCache)
{
    view.RequestQueryRateById(61);
    view.Answer(REQ_RATE_QUERY_RATE_BY_ID, R"({"code":0,"result":{"id":61,"list":[{"USD":7.1}]}})");
    view.Answer(REQ_QUERY_CURRENCIES,
                R"({"code":0,"result":{"id":62,"list":[{"currency":"USD","currencyName":"x"}]}})");
    auto lock = view.LockCache();
    ASSERT_EQ(view.m_rateItems.size(), 1u);
    EXPECT_EQ(view.m_rateItems[0].templateId, 61);
    EXPECT_EQ(top.Ids(), (std::vector<WPARAM>{REQ_RATE_QUERY_RATE_BY_ID, REQ_QUERY_CURRENCIES}));
}

}  // namespace
