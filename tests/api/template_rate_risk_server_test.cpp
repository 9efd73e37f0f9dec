// The fee, margin, exchange-rate and risk-rule requests end to end: the real gateway module
// against the loopback server, logged in as the demo administrator. What the server decoded,
// what the caches hold after its answers, and broken answers on the way.
#include <thread>

#include <gtest/gtest.h>

#include "template_fixture.h"
#include "fixture.h"
#include "server_login.h"

namespace {

using namespace std::chrono_literals;
using testserver::Fault;

class TemplateFamiliesOnServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LogInAsDemoAdministrator(view, server, windows[WND_DLG_LOGIN]));
    }

    // The server found every request it received well formed: the fields it expects, in its
    // order (refusals of the content, such as a name already taken, are answers, not this).
    void TearDown() override
    {
        for (const testserver::RecordedRequest& request : server.requests().all())
            EXPECT_TRUE(request.error.empty()) << request.route << ": " << request.error;
    }

    // Waits for the notification `id` at `slot` and returns its code: the result's code, or
    // the integer itself; -1 when none came. Other notifications of the window are dropped.
    int Await(E_WindowSlot slot, WPARAM id)
    {
        if (!windows[slot].WaitForId(id))
            return -1;
        int value = -1;
        for (CNotification& note : windows[slot].Take())
            if (note.Id() == id)
                value = note.Kind() == E_NotifyPayload::Result ? note.Result()->code : static_cast<int>(note.LParam());
        return value;
    }

    // The number of requests on `route`, once `expected` arrived or a few seconds passed (a
    // follow-up sent by the worker may still be on its way).
    size_t RequestsOn(const std::string& route, size_t expected)
    {
        for (int i = 0; i < 250 && server.requests().forRoute(route).size() < expected; ++i)
            std::this_thread::sleep_for(20ms);
        return server.requests().forRoute(route).size();
    }

    // The last request the server received on `route`.
    testserver::RecordedRequest LastOn(const std::string& route)
    {
        const std::vector<testserver::RecordedRequest> requests = server.requests().forRoute(route);
        return requests.empty() ? testserver::RecordedRequest() : requests.back();
    }

    testserver::Fixture server;
    CViewData view;
    TemplateAllWindows windows{view};
};

// ---- fee and margin templates: one table, both twins ---------------------------------------

struct Twin {
    const char* name;
    const char* prefix;  // of the paths
    int codeBase;        // the family's first code, query_tmps
    RequestTicket (CViewData::*queryTemplates)();
    RequestTicket (CViewData::*queryTmps)(int);
    RequestTicket (CViewData::*addTemplate)(int, std::string);
    RequestTicket (CViewData::*modifyTemplate)(int, std::string);
    RequestTicket (CViewData::*delTemplate)(int);
    RequestTicket (CViewData::*queryRows)(int, int, int);
    RequestTicket (CViewData::*modifyRow)(const TemplateRateRow&, int, int, int);
    RequestTicket (CViewData::*load)(int, int);
    RequestTicket (CViewData::*upload)(int, std::string, std::string);
    std::vector<IdNameGroup> CViewData::*templates;
    IdNameGroup CViewData::*tmpGroup;
    std::vector<TemplateRateRow> CViewData::*rows;
    std::vector<std::string> rowFields;  // the row change as the server decoded it
    int demoTemplate;                    // a template of the demo data with its rows
    int demoGroup;                       // a group of the demo data to add templates to
};

void PrintTo(const Twin& twin, std::ostream* os)
{
    *os << twin.name;
}

const Twin kTwins[] = {
    {"fee", "/fee", REQ_FEE_QUERY_TMPS, &CViewData::RequestQueryFeeTemplates, &CViewData::RequestQueryFeeTmps,
     &CViewData::RequestAddFeeTemplate, &CViewData::RequestModifyFeeTemplate, &CViewData::RequestDelFeeTemplate,
     &CViewData::RequestQueryFees, &CViewData::RequestModifyFee, &CViewData::RequestLoadFee,
     &CViewData::RequestUploadFeeTmps, &CViewData::m_feeTemplates, &CViewData::m_feeTmpGroup, &CViewData::m_feeRows,
     {"token", "id", "contractId", "contractCode", "tmpId", "chargeType", "feeCurrency", "openAmountRate",
      "openVolumeRate", "closeAmountRate", "closeVolumeRate", "isUseAllMonth", "isUserAllTemplate"},
     101, 4},
    {"margin", "/margin", REQ_MARGIN_QUERY_TMPS, &CViewData::RequestQueryMarginTemplates,
     &CViewData::RequestQueryMarginTmps, &CViewData::RequestAddMarginTemplate, &CViewData::RequestModifyMarginTemplate,
     &CViewData::RequestDelMarginTemplate, &CViewData::RequestQueryMargins, &CViewData::RequestModifyMargin,
     &CViewData::RequestLoadMargin, &CViewData::RequestUploadMarginTmps, &CViewData::m_marginTemplates,
     &CViewData::m_marginTmpGroup, &CViewData::m_marginRows,
     {"token", "id", "contractId", "contractCode", "tmpId", "chargeType", "marginCurrency", "buyAmountRate",
      "buyVolumeRate", "sellAmountRate", "sellVolumeRate", "isUseAllMonth", "isUserAllTemplate"},
     201, 3},
};

class TemplateTwinsOnServer : public TemplateFamiliesOnServer, public ::testing::WithParamInterface<Twin> {
protected:
    const Twin& T() const { return GetParam(); }
    // The family's code at `offset` from its query_tmps (the twins keep one order).
    WPARAM Code(int offset) const { return static_cast<WPARAM>(T().codeBase + offset); }
    std::string Route(const char* rest) const { return std::string(T().prefix) + rest; }

    // The id of the template named `name` in the group last refreshed; 0 when none.
    int TemplateNamed(const std::string& name)
    {
        auto lock = view.LockCache();
        for (const IdName& item : (view.*T().tmpGroup).items)
            if (item.name == name)
                return item.id;
        return 0;
    }

    int RefreshGroup(int groupId)
    {
        (view.*T().queryTmps)(groupId);
        return Await(WND_LEFT_VIEW, Code(0));
    }

    int QueryRows(int templateId)
    {
        (view.*T().queryRows)(templateId, 2, 20);
        return Await(WND_TOP_VIEW, Code(5));
    }
};

TEST_P(TemplateTwinsOnServer, TemplatesFromAdditionToDeletion)
{
    (view.*T().queryTemplates)();
    ASSERT_EQ(Await(WND_LEFT_VIEW, Code(1)), 0);
    {
        auto lock = view.LockCache();
        ASSERT_GE((view.*T().templates).size(), 2u);
        EXPECT_EQ((view.*T().templates)[0].id, 2);
    }
    // A name with form characters arrives as typed and can be found again.
    const int group = T().demoGroup;
    const std::string name = Gbk(L"测试&模板=1+2%");
    (view.*T().addTemplate)(group, name);
    ASSERT_EQ(Await(WND_LEFT_VIEW, Code(2)), 0);
    EXPECT_EQ(LastOn(Route("/add_template")).field("name"), u8"测试&模板=1+2%");
    ASSERT_EQ(RefreshGroup(group), 0);
    const int id = TemplateNamed(name);
    ASSERT_NE(id, 0);
    {
        auto lock = view.LockCache();
        size_t inTree = 0;  // the tree's group took the refreshed items
        for (const IdNameGroup& known : view.*T().templates)
            if (known.id == group)
                inTree = known.items.size();
        EXPECT_EQ(inTree, (view.*T().tmpGroup).items.size());
    }
    // The same name twice in one group is refused with the server's message.
    (view.*T().addTemplate)(group, name);
    EXPECT_NE(Await(WND_LEFT_VIEW, Code(2)), 0);

    (view.*T().modifyTemplate)(id, Gbk(L"改名"));
    ASSERT_EQ(Await(WND_LEFT_VIEW, Code(3)), 0);
    ASSERT_EQ(RefreshGroup(group), 0);
    EXPECT_EQ(TemplateNamed(Gbk(L"改名")), id);

    (view.*T().delTemplate)(id);
    ASSERT_EQ(Await(WND_LEFT_VIEW, Code(4)), 0);
    ASSERT_EQ(RefreshGroup(group), 0);
    EXPECT_EQ(TemplateNamed(Gbk(L"改名")), 0);
    // The current-log refresh followed the add, the refused add, the modify and the delete.
    EXPECT_EQ(RequestsOn("/log/query_current_logs", 4), 4u);
}

TEST_P(TemplateTwinsOnServer, RowsChangeUploadAndLoad)
{
    const int demo = T().demoTemplate;
    ASSERT_EQ(QueryRows(demo), 0);
    TemplateRateRow row;
    std::vector<TemplateRateRow> rows;
    {
        auto lock = view.LockCache();
        rows = view.*T().rows;
    }
    ASSERT_GT(rows.size(), 100u);  // the whole template in one page, whatever page was asked
    EXPECT_EQ(static_cast<int>(rows.size()), rows[0].totalSize);
    EXPECT_EQ(rows.back().tmpId, demo);
    EXPECT_EQ(LastOn(Route(T().codeBase == REQ_FEE_QUERY_TMPS ? "/query_fees" : "/query_margins")).field("pageSize"),
              "1000000");
    row = rows[0];
    EXPECT_FALSE(row.contractCode.empty());

    // One row changed: the server decodes the fields in the family's order and keeps the rates.
    row.rates[0] = 0.75;
    row.rates[3] = 12.5;
    row.chargeType = 2;
    (view.*T().modifyRow)(row, demo, 0, 0);
    ASSERT_EQ(Await(WND_TOP_VIEW, Code(6)), 0);
    const testserver::RecordedRequest change =
        LastOn(Route(T().codeBase == REQ_FEE_QUERY_TMPS ? "/modify_fee" : "/modify_margin"));
    EXPECT_EQ(change.fieldNames(), T().rowFields);
    EXPECT_EQ(change.field(T().rowFields[7].c_str()), "0.750000");
    ASSERT_EQ(QueryRows(demo), 0);
    {
        auto lock = view.LockCache();
        const TemplateRateRow& changed = (view.*T().rows).at(0);
        EXPECT_EQ(changed.id, row.id);
        EXPECT_EQ(changed.rates[0], 0.75);
        EXPECT_EQ(changed.rates[3], 12.5);
        EXPECT_EQ(changed.chargeType, 2);
    }

    // A whole template uploaded from two of these contracts becomes a template of the group.
    const std::string file = rows[0].market + "," + rows[0].contractCode + ",USD,0.500000,1.000000,0.500000,"
                             "1.000000,1|" + rows[1].market + "," + rows[1].contractCode +
                             ",CNY,0.000000,2.500000,0.000000,2.500000,2";
    (view.*T().upload)(T().demoGroup, Gbk(L"导入模板"), file);
    ASSERT_EQ(Await(WND_LEFT_VIEW, Code(8)), 0);
    EXPECT_EQ(LastOn(Route("/upload_tmps")).field("file"), file);
    ASSERT_EQ(RefreshGroup(T().demoGroup), 0);
    const int uploaded = TemplateNamed(Gbk(L"导入模板"));
    ASSERT_NE(uploaded, 0);
    ASSERT_EQ(QueryRows(uploaded), 0);
    {
        auto lock = view.LockCache();
        const std::vector<TemplateRateRow>& imported = view.*T().rows;
        ASSERT_EQ(imported.size(), 2u);
        EXPECT_EQ(imported[0].currency, "USD");
        EXPECT_EQ(imported[1].rates[1], 2.5);
        EXPECT_EQ(imported[1].chargeType, 2);
    }

    (view.*T().load)(uploaded, 1);
    EXPECT_EQ(Await(WND_TOP_VIEW, Code(7)), 0);
    (view.*T().load)(0, 1);  // "no template"
    EXPECT_EQ(Await(WND_TOP_VIEW, Code(7)), 0);
    (view.*T().load)(uploaded, 999999);
    EXPECT_NE(Await(WND_TOP_VIEW, Code(7)), 0);
}

INSTANTIATE_TEST_SUITE_P(FeeMargin, TemplateTwinsOnServer, ::testing::ValuesIn(kTwins),
                         [](const ::testing::TestParamInfo<Twin>& info) { return std::string(info.param.name); });

// ---- exchange-rate templates ---------------------------------------------------------------

TEST_F(TemplateFamiliesOnServer, RateTemplates)
{
    view.RequestQueryRateTemplates();
    ASSERT_EQ(Await(WND_LEFT_VIEW, REQ_RATE_QUERY_TEMPLATES), 0);
    view.RequestQueryRateById(301);
    ASSERT_EQ(Await(WND_TOP_VIEW, REQ_RATE_QUERY_RATE_BY_ID), 0);
    {
        auto lock = view.LockCache();
        ASSERT_EQ(view.m_rateItems.size(), 6u);
        const char* keys[] = {"USD", "HKD", "EUR", "JPY", "GBP", "CNH"};
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(view.m_rateItems[i].currencyKey, keys[i]);
            EXPECT_EQ(view.m_rateItems[i].templateId, 301);
        }
        EXPECT_EQ(view.m_rateItems[0].rate, 7.1);
        EXPECT_EQ(view.m_rateItems[5].rate, 1.0);  // sent as 1.0; any JSON number reads
    }

    const double rates[6] = {7.2, 0.92, 7.9, 0.05, 9.1, 1.0};
    view.RequestAddRate(2, Gbk(L"测试汇率"), rates);
    ASSERT_EQ(Await(WND_LEFT_VIEW, REQ_RATE_ADD_RATE), 0);
    EXPECT_EQ(LastOn("/rate/add_rate").fieldNames(),
              (std::vector<std::string>{"token", "name", "groupId", "usdRate", "hkdRate", "eurRate", "jpyRate",
                                        "gbpRate", "cnhRate"}));
    view.RequestQueryRateTmps(2);
    ASSERT_EQ(Await(WND_LEFT_VIEW, REQ_RATE_QUERY_TMPS), 0);
    int id = 0;
    {
        auto lock = view.LockCache();
        EXPECT_EQ(view.m_rateTmpGroup.id, 2);
        for (const IdName& item : view.m_rateTmpGroup.items)
            if (item.name == Gbk(L"测试汇率"))
                id = item.id;
    }
    ASSERT_NE(id, 0);

    const double changed[6] = {7.3, 0.93, 8.0, 0.051, 9.2, 1.5};
    view.RequestModifyRate(id, Gbk(L"测试汇率"), changed);
    ASSERT_EQ(Await(WND_TOP_VIEW, REQ_RATE_MODIFY_RATE), 0);
    view.RequestQueryRateById(id);
    ASSERT_EQ(Await(WND_TOP_VIEW, REQ_RATE_QUERY_RATE_BY_ID), 0);
    {
        auto lock = view.LockCache();
        ASSERT_EQ(view.m_rateItems.size(), 6u);
        EXPECT_EQ(view.m_rateItems[2].rate, 8.0);
        EXPECT_EQ(view.m_rateItems[5].rate, 1.5);
    }
    view.RequestLoadRate(302, 1, 1);
    EXPECT_EQ(Await(WND_TOP_VIEW, REQ_RATE_LOAD_RATE), 0);
    view.RequestDelRate(id);
    EXPECT_EQ(Await(WND_LEFT_VIEW, REQ_RATE_DEL_RATE), 0);
    view.RequestQueryRateById(id);
    EXPECT_NE(Await(WND_TOP_VIEW, REQ_RATE_QUERY_RATE_BY_ID), 0);
    EXPECT_TRUE(view.m_rateItems.empty());
}

// ---- risk rules ----------------------------------------------------------------------------

TEST_F(TemplateFamiliesOnServer, RiskRulesFromAdditionToDeletion)
{
    view.RequestQueryVarietys();
    ASSERT_EQ(Await(WND_LEFT_VIEW, REQ_RISK_QUERY_VARIETYS), 0);
    std::string varietys;
    {
        auto lock = view.LockCache();
        ASSERT_FALSE(view.m_varieties.empty());
        ASSERT_GE(view.m_varieties[0].items.size(), 2u);
        varietys = view.m_varieties[0].items[0].code + "," + view.m_varieties[0].items[1].code;
    }

    RiskRuleDetail rule;
    rule.name = Gbk(L"测试规则&1");
    rule.varietys = varietys;
    rule.startTime = "09:00:00";
    rule.endTime = "15:00:00";
    rule.type = 2;
    rule.subType = 2003;
    rule.notifySpace = 5;
    rule.closePercent = 50;
    rule.action = 1;
    rule.comments = Gbk(L"禁止开仓");
    view.RequestAddRisk(rule);
    ASSERT_EQ(Await(WND_DLG_RISK_SET, REQ_RISK_ADD_RISK), 0);  // the strategy dialog is open

    view.RequestQueryRiskList(2, 1, 1000000);
    ASSERT_EQ(Await(WND_TOP_VIEW, REQ_RISK_QUERY_LIST), 0);
    {
        auto lock = view.LockCache();
        for (const RiskRuleItem& item : view.m_riskRules) {
            EXPECT_EQ(item.type, 2);
            EXPECT_EQ(item.totalSize, static_cast<int>(view.m_riskRules.size()));
            if (item.name == rule.name)
                rule.id = item.id;
        }
    }
    ASSERT_NE(rule.id, 0);

    view.RequestQueryRiskById(rule.id);
    ASSERT_EQ(Await(WND_DLG_RISK_TEMPLETE, REQ_RISK_QUERY_RISK_BY_ID), 0);
    {
        auto lock = view.LockCache();
        EXPECT_EQ(view.m_riskRule.id, rule.id);
        EXPECT_EQ(view.m_riskRule.name, rule.name);
        EXPECT_EQ(view.m_riskRule.varietys, varietys);
        EXPECT_EQ(view.m_riskRule.subType, 2003);
        EXPECT_EQ(view.m_riskRule.closePercent, 50);
        EXPECT_EQ(view.m_riskRule.comments, rule.comments);
    }
    rule.closePercent = 30;
    view.RequestModifyRisk(rule);
    ASSERT_EQ(Await(WND_DLG_RISK_SET, REQ_RISK_MODIFY_RISK), 0);
    view.RequestQueryRiskById(rule.id);
    ASSERT_EQ(Await(WND_DLG_RISK_TEMPLETE, REQ_RISK_QUERY_RISK_BY_ID), 0);
    EXPECT_EQ(view.m_riskRule.closePercent, 30);

    // Loaded onto sub-account 1, listed there, unloaded again.
    const std::string ids = std::to_string(rule.id);
    view.RequestLoadRisks(ids, 2, 1);
    ASSERT_EQ(Await(WND_DLG_RISK_SET, REQ_RISK_LOAD_RISKS), 0);
    auto loaded = [&] {
        view.RequestQueryLoadedRisks(2, 1);
        EXPECT_EQ(Await(WND_DLG_RISK_SET, REQ_RISK_QUERY_LOADED_RISKS), 0);
        auto lock = view.LockCache();
        for (const RiskRuleItem& item : view.m_loadedRisks)
            if (item.id == rule.id)
                return true;
        return false;
    };
    EXPECT_TRUE(loaded());
    view.RequestDelRisk(rule.id, rule.type);  // a loaded rule cannot go
    EXPECT_NE(Await(WND_DLG_RISK_SET, REQ_RISK_DEL_RISK), 0);
    view.RequestUnloadRisks(ids, 2, 1);
    ASSERT_EQ(Await(WND_DLG_RISK_SET, REQ_RISK_UNLOAD_RISKS), 0);
    EXPECT_FALSE(loaded());

    windows.Close(WND_DLG_RISK_SET);  // closed: the page host hears
    view.RequestDelRisk(rule.id, rule.type);
    ASSERT_EQ(Await(WND_TOP_VIEW, REQ_RISK_DEL_RISK), 0);
    view.RequestQueryRiskById(rule.id);
    EXPECT_NE(Await(WND_DLG_RISK_TEMPLETE, REQ_RISK_QUERY_RISK_BY_ID), 0);
    auto lock = view.LockCache();
    EXPECT_EQ(view.m_riskRule.id, 0);  // nothing of the deleted rule is left to save
    EXPECT_TRUE(view.m_riskRule.name.empty());
}

// ---- broken answers ------------------------------------------------------------------------

TEST_F(TemplateFamiliesOnServer, BrokenAnswersAreFailuresAndEmptyTheirCache)
{
    struct Case {
        const char* what;
        Fault fault;
        std::function<void()> send;
        E_WindowSlot window;
        WPARAM code;
        bool failure;                  // the result's code is not 0
        std::function<bool()> empty;   // the cache after the answer
    };
    auto feeRows = [&] { return view.m_feeRows.empty(); };
    const Case cases[] = {
        {"not JSON", Fault::garbageJson().on("/fee/query_fees"), [&] { view.RequestQueryFees(101, 1, 1); },
         WND_TOP_VIEW, REQ_FEE_QUERY_FEES, true, feeRows},
        {"HTML error page", Fault::httpError(502).on("/fee/query_fees"), [&] { view.RequestQueryFees(101, 1, 1); },
         WND_TOP_VIEW, REQ_FEE_QUERY_FEES, true, feeRows},
        {"forced code", Fault::forceCode(3001).on("/margin/query_margins"),
         [&] { view.RequestQueryMargins(201, 1, 1); }, WND_TOP_VIEW, REQ_MARGIN_QUERY_MARGINS, true,
         [&] { return view.m_marginRows.empty(); }},
        {"cut connection", Fault::cutConnection().on("/rate/query_rate_by_id"),
         [&] { view.RequestQueryRateById(301); }, WND_TOP_VIEW, REQ_RATE_QUERY_RATE_BY_ID, true,
         [&] { return view.m_rateItems.empty(); }},
        {"wrong key", Fault::wrongKey().on("/risk/query_list"), [&] { view.RequestQueryRiskList(0, 1, 1000000); },
         WND_TOP_VIEW, REQ_RISK_QUERY_LIST, true, [&] { return view.m_riskRules.empty(); }},
        {"list of the wrong type", Fault::wrongType("result.list").on("/risk/query_loaded_risks"),
         [&] { view.RequestQueryLoadedRisks(1, 1); }, WND_DLG_RISK_SET, REQ_RISK_QUERY_LOADED_RISKS, false,
         [&] { return view.m_loadedRisks.empty(); }},
        {"bad Base64", Fault::badBase64().on("/risk/query_risk_by_id"), [&] { view.RequestQueryRiskById(1); },
         WND_DLG_RISK_TEMPLETE, REQ_RISK_QUERY_RISK_BY_ID, true, [&] { return view.m_riskRule.name.empty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.send();  // first a good answer fills the cache
        ASSERT_EQ(Await(c.window, c.code), 0);
        {
            auto lock = view.LockCache();
            ASSERT_FALSE(c.empty());
        }
        server.faults().add(Fault(c.fault).times(1));
        c.send();
        const int code = Await(c.window, c.code);
        EXPECT_EQ(code != 0, c.failure) << code;
        auto lock = view.LockCache();
        EXPECT_TRUE(c.empty());
    }
    // Rates sent as texts read as 0 in every row; the rows themselves stay.
    server.faults().add(
        Fault::wrongType("result.list.*.openAmountRate", Json::Value("0.5")).on("/fee/query_fees").times(1));
    view.RequestQueryFees(101, 1, 1);
    ASSERT_EQ(Await(WND_TOP_VIEW, REQ_FEE_QUERY_FEES), 0);
    auto lock = view.LockCache();
    ASSERT_FALSE(view.m_feeRows.empty());
    for (const TemplateRateRow& row : view.m_feeRows)
        EXPECT_EQ(row.rates[0], 0.0);
}

}  // namespace
