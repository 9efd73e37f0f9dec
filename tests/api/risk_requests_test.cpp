// Codes 64-72: risk rules. The bodies, the two rule lists (64, 72), one rule in full (66),
// and the windows the answers go to. The variety tree (71) is tested with the start-up fetch;
// the outcome-only answers with the template families.
#include <gtest/gtest.h>

#include "template_fixture.h"

namespace {

// Sends the risk-rule requests and feeds back answers, checking the bodies, the cached data and
// the windows notified. SampleRule supplies the one filled-in rule that serves as request input,
// as the expected result of parsing and as old data that a later answer must clear. The rule list
// and the loaded rules share one parameterized fixture, since they differ only in code, window,
// cache member and total. A receiver has to be registered before its answer is fed in, because an
// answer without its window is dropped and leaves the cache as it was.
RiskRuleDetail SampleRule()
{
    RiskRuleDetail rule;
    rule.id = 66;
    rule.name = Gbk(L"开盘限仓");
    rule.varietys = "CU,AL";
    rule.startTime = "09:00:00";
    rule.endTime = "15:00:00";
    rule.type = 9;
    rule.subType = 9003;
    // The five parameters all differ and one is negative, so swapped fields or a lost sign show up
    // in the comparisons.
    rule.parm1 = 1;
    rule.parm2 = -2;
    rule.parm3 = 3;
    rule.parm4 = 4;
    rule.parm5 = 5;
    rule.notifySpace = 10;
    rule.closePercent = 50;
    rule.action = 3;
    // The closing percent sign makes this text need escaping in a form body, where it becomes %25.
    rule.comments = Gbk(L"强平所有持仓数量的50%");
    return rule;
}

// The receivers are only declared here. Each test registers the ones it needs, as which windows
// are open decides where an answer goes.
class RiskRequests : public TemplateFamilyRequestsTest {
protected:
    RecordingReceiver top;
    RecordingReceiver riskSet;
    RecordingReceiver ruleDialog;
};

TEST_F(RiskRequests, Bodies)
{
    // Shared by add and modify, whose bodies differ only in the id that modify puts in front.
    // Commas and colons go out unescaped.
    const std::string ruleFields = "&name=" + Gbk(L"开盘限仓") +
                                   "&varietys=CU,AL&startTime=09:00:00&endTime=15:00:00&type=9&subType=9003"
                                   "&parm1=1&parm2=-2&parm3=3&parm4=4&parm5=5&notifySpace=10&closePercent=50"
                                   "&action=3&comments=" + Gbk(L"强平所有持仓数量的50") + "%25";
    view.RequestQueryRiskList(5, 3, 100);  // the whole list, whatever page the caller shows
    view.RequestAddRisk(SampleRule());
    view.RequestAddRisk(RiskRuleDetail());  // every key, also with empty texts
    view.RequestQueryRiskById(66);
    view.RequestModifyRisk(SampleRule());
    // The second argument, 3, does not appear in the body, which holds the token and the id alone.
    view.RequestDelRisk(66, 3);
    view.RequestLoadRisks("3,5,8", 2, 9001);
    view.RequestUnloadRisks("3", 1, 77);
    view.RequestQueryVarietys();
    view.RequestQueryLoadedRisks(2, 9001);
    ExpectSent({
        {REQ_RISK_QUERY_LIST, "token=tk&type=5&pageNum=1&pageSize=1000000", L"/risk/query_list"},
        {REQ_RISK_ADD_RISK, "token=tk" + ruleFields, L"/risk/add_risk"},
        {REQ_RISK_ADD_RISK,
         "token=tk&name=&varietys=&startTime=&endTime=&type=0&subType=0&parm1=0&parm2=0&parm3=0&parm4=0&parm5=0"
         "&notifySpace=0&closePercent=0&action=0&comments=",
         L"/risk/add_risk"},
        {REQ_RISK_QUERY_RISK_BY_ID, "token=tk&id=66", L"/risk/query_risk_by_id"},
        {REQ_RISK_MODIFY_RISK, "token=tk&id=66" + ruleFields, L"/risk/modify_risk"},
        {REQ_RISK_DEL_RISK, "token=tk&id=66", L"/risk/del_risk"},
        {REQ_RISK_LOAD_RISKS, "token=tk&ids=3,5,8&type=2&accountId=9001", L"/risk/load_risks"},
        {REQ_RISK_UNLOAD_RISKS, "token=tk&ids=3&type=1&accountId=77", L"/risk/unload_risks"},
        {REQ_RISK_QUERY_VARIETYS, "token=tk", L"/risk/query_varietys"},
        {REQ_RISK_QUERY_LOADED_RISKS, "token=tk&type=2&accountId=9001", L"/risk/query_loaded_risks"},
    });
}

// ---- the rule list (64) and the loaded rules (72) ------------------------------------------

struct RuleListCase {
    int code;
    E_WindowSlot window;
    // A pointer to member, so that the same test body can read either list through view.*rules.
    std::vector<RiskRuleItem> CViewData::*rules;
    int expectedTotal;  // the list's total copied into each rule (code 64 only)
};

// GoogleTest finds this overload by argument type and prints the code instead of the raw bytes of
// the struct.
void PrintTo(const RuleListCase& c, std::ostream* os) { *os << "code " << c.code; }

// 40 is the totalSize in kTwoRules. The loaded rules keep 0 although their answer carries the same
// total.
const RuleListCase kRuleLists[] = {
    {REQ_RISK_QUERY_LIST, WND_TOP_VIEW, &CViewData::m_riskRules, 40},
    {REQ_RISK_QUERY_LOADED_RISKS, WND_DLG_RISK_SET, &CViewData::m_loadedRisks, 0},
};

class RuleListAnswers : public RiskRequests, public ::testing::WithParamInterface<RuleListCase> {
protected:
    RuleListAnswers() { view.Slot(GetParam().window).Register(&window); }
    // Runs before the member window is destroyed, so the view, which lives longer in the base
    // class, keeps no dangling pointer. After a test that has already unregistered the window this
    // is a second call.
    ~RuleListAnswers() override { view.Slot(GetParam().window).Unregister(&window); }

    // Gives the live list, not a copy, so it changes with each answer.
    std::vector<RiskRuleItem>& Rules() { return view.*GetParam().rules; }
    void Answer(const std::string& json) { view.Answer(GetParam().code, json); }

    RecordingReceiver window;
};

// The second rule has a wrong type in each field: a string id, a numeric name, a null remark and a
// boolean type.
const char* const kTwoRules = u8R"({"code":0,"result":{"totalSize":40,"list":[
    {"id":3,"name":"限仓","remark":"备注","type":9},
    {"id":"4","name":5,"remark":null,"type":true}]}})";

TEST_P(RuleListAnswers, ReadEveryRule)
{
    Answer(kTwoRules);
    auto lock = view.LockCache();
    ASSERT_EQ(Rules().size(), 2u);
    EXPECT_EQ(Rules()[0].id, 3);
    EXPECT_EQ(Rules()[0].name, Gbk(L"限仓"));
    EXPECT_EQ(Rules()[0].remark, Gbk(L"备注"));
    EXPECT_EQ(Rules()[0].type, 9);
    // The string "4" is not converted to a number.
    EXPECT_EQ(Rules()[1].id, 0);  // values of the wrong type keep the defaults
    EXPECT_TRUE(Rules()[1].name.empty());
    EXPECT_TRUE(Rules()[1].remark.empty());
    EXPECT_EQ(Rules()[1].type, 1);  // a boolean reads as 0 or 1
    for (const RiskRuleItem& rule : Rules())
        EXPECT_EQ(rule.totalSize, GetParam().expectedTotal);
    EXPECT_EQ(ResultCodes(window, GetParam().code), (std::vector<int>{0}));
}

TEST_P(RuleListAnswers, EveryFailureEmptiesTheList)
{
    // Each failure follows a good answer, so there are always rules to clear. The bodies are an
    // error code with a list attached, a missing list, a list that is a string, and broken JSON.
    ExpectEachFailureEmpties(GetParam().code, kTwoRules,
                             {
                                 u8R"({"code":5001,"message":"无权限","result":{"list":[{"id":1}]}})",
                                 R"({"code":0,"result":{"totalSize":3}})",
                                 R"({"code":0,"result":{"list":"none"}})",
                                 "{",
                             },
                             [this] { return Rules().size(); });
    // Read in pairs, a good answer and then a failure. A missing or mistyped list still reports 0,
    // the server's own code, while broken JSON reports 1. The fifth pair has no body in the list
    // above and comes from the helper.
    EXPECT_EQ(ResultCodes(window, GetParam().code), (std::vector<int>{0, 5001, 0, 0, 0, 0, 0, 1, 0, 1}));

    view.Slot(GetParam().window).Unregister(&window);  // without its window nothing is touched
    Answer(kTwoRules);
    // The list was empty after the last failure and must stay so: the two rules just answered are
    // not stored.
    EXPECT_TRUE(Rules().empty());
    EXPECT_EQ(window.Count(), 0u);
}

// Runs both tests for each row of kRuleLists, so a further list of this shape needs only another
// row there.
INSTANTIATE_TEST_SUITE_P(ListAndLoaded, RuleListAnswers, ::testing::ValuesIn(kRuleLists),
                         TemplateCaseName());

// ---- one rule in full (66) -----------------------------------------------------------------

TEST_F(RiskRequests, OneRuleIsReadWhole)
{
    // Without this registration the answer would be dropped and the comparisons below would see an
    // empty rule.
    ScopedRegistration registration(view.m_pDlgRiskTemplete, ruleDialog);
    view.Answer(REQ_RISK_QUERY_RISK_BY_ID, u8R"({"code":0,"result":{"id":66,"name":"开盘限仓","varietys":"CU,AL",
        "startTime":"09:00:00","endTime":"15:00:00","type":9,"subType":9003,"parm1":1,"parm2":-2,"parm3":3,
        "parm4":4,"parm5":5,"notifySpace":10,"closePercent":50,"action":3,"comments":"强平所有持仓数量的50%"}})");
    auto lock = view.LockCache();
    const RiskRuleDetail& rule = view.m_riskRule;
    const RiskRuleDetail expected = SampleRule();
    EXPECT_EQ(rule.id, expected.id);
    EXPECT_EQ(rule.name, expected.name);
    EXPECT_EQ(rule.varietys, expected.varietys);
    EXPECT_EQ(rule.startTime, expected.startTime);
    EXPECT_EQ(rule.endTime, expected.endTime);
    EXPECT_EQ(rule.type, expected.type);
    EXPECT_EQ(rule.subType, expected.subType);
    EXPECT_EQ(rule.parm1, expected.parm1);
    EXPECT_EQ(rule.parm2, expected.parm2);
    EXPECT_EQ(rule.parm3, expected.parm3);
    EXPECT_EQ(rule.parm4, expected.parm4);
    EXPECT_EQ(rule.parm5, expected.parm5);
    EXPECT_EQ(rule.notifySpace, expected.notifySpace);
    EXPECT_EQ(rule.closePercent, expected.closePercent);
    EXPECT_EQ(rule.action, expected.action);
    EXPECT_EQ(rule.comments, expected.comments);
    EXPECT_EQ(ResultCodes(ruleDialog, REQ_RISK_QUERY_RISK_BY_ID), (std::vector<int>{0}));
}

// A field the server leaves out or sends with the wrong type must not keep the previous
// rule's value: the dialog would save it into this rule.
TEST_F(RiskRequests, NoFieldOfThePreviousRuleSurvives)
{
    ScopedRegistration registration(view.m_pDlgRiskTemplete, ruleDialog);
    {
        // The lock covers just the direct access to the cache and is released before Answer, which
        // writes the same member.
        auto lock = view.LockCache();
        view.m_riskRule = SampleRule();
    }
    // Three fields come with an unsuitable value (parm1 as a string, a fractional closePercent,
    // null comments) and most others are left out. The sample had 1, 50 and a text there, so a
    // leftover is easy to tell.
    view.Answer(REQ_RISK_QUERY_RISK_BY_ID,
                R"({"code":0,"result":{"id":70,"name":"b","parm1":"7","closePercent":12.5,"comments":null}})");
    {
        auto lock = view.LockCache();
        const RiskRuleDetail& rule = view.m_riskRule;
        EXPECT_EQ(rule.id, 70);
        EXPECT_EQ(rule.name, "b");
        EXPECT_TRUE(rule.varietys.empty());
        EXPECT_TRUE(rule.startTime.empty());
        EXPECT_EQ(rule.type, 0);
        EXPECT_EQ(rule.subType, 0);
        EXPECT_EQ(rule.parm1, 0);
        EXPECT_EQ(rule.parm2, 0);
        // 12.5 is not an integer and is dropped whole, not cut down to 12.
        EXPECT_EQ(rule.closePercent, 0);
        EXPECT_EQ(rule.action, 0);
        EXPECT_TRUE(rule.comments.empty());
        // Filled again so that the next failure has something to clear.
        view.m_riskRule = SampleRule();
    }
    // A failed answer leaves no rule behind either.
    view.Answer(REQ_RISK_QUERY_RISK_BY_ID, u8R"({"code":6001,"message":"策略不存在"})");
    {
        auto lock = view.LockCache();
        EXPECT_EQ(view.m_riskRule.id, 0);
        EXPECT_TRUE(view.m_riskRule.name.empty());
        // The failed answer has already set everything back, so without this line subType would be
        // 0 before Fail runs. Now it has to go from 9003 to 0.
        view.m_riskRule = SampleRule();
    }
    view.Fail(REQ_RISK_QUERY_RISK_BY_ID);
    EXPECT_EQ(view.m_riskRule.subType, 0);
    std::vector<CNotification> notes = ruleDialog.Take();
    // One notification for each of the three outcomes: the sparse answer, the server's error 6001
    // and the failed exchange with code 1.
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[1].Result()->code, 6001);
    EXPECT_EQ(notes[1].Result()->message, Gbk(L"策略不存在"));
    EXPECT_EQ(notes[2].Result()->code, 1);
}

TEST_F(RiskRequests, OneRuleWithoutItsDialogIsDropped)
{
    // Only the page host is open, not the dialog that shows a single rule.
    ScopedRegistration registration(view.m_pTopView, top);
    view.m_riskRule = SampleRule();
    view.Answer(REQ_RISK_QUERY_RISK_BY_ID, R"({"code":0,"result":{"id":70}})");
    // Still the old 66: an answer nobody waits for neither stores its own 70 nor clears the rule,
    // unlike a failure with the dialog open.
    EXPECT_EQ(view.m_riskRule.id, 66);
    EXPECT_EQ(top.Count(), 0u);
}

// ---- the variety tree (71; its main paths are tested with the start-up fetch) -------------

TEST_F(RiskRequests, EveryFailureEmptiesTheVarietyTree)
{
    RecordingReceiver left;
    RecordingReceiver getData;
    ScopedRegistration leftRegistration(view.m_pLeftView, left);
    // The start-up window listens as well, since this code reports its outcome there in addition
    // to the tree's window.
    ScopedRegistration getDataRegistration(view.m_pDlgGetData, getData);
    const char* tree = R"({"code":0,"result":{"list":[{"id":"SHFE","name":"x","parentId":"0","type":0},
        {"id":"CU","name":"y","parentId":"SHFE","type":1}]}})";
    ExpectEachFailureEmpties(REQ_RISK_QUERY_VARIETYS, tree,
                             {
                                 u8R"({"code":7001,"message":"品种服务不可用"})",
                                 R"({"code":0,"result":{"list":"SHFE"}})",
                                 "garbage",
                             },
                             [this] { return view.m_varieties.size(); });
    // Pairs of a good answer and a failure again: the server's error, a list that is a string,
    // unreadable text, and a last pair added by the helper.
    EXPECT_EQ(ResultCodes(left, REQ_RISK_QUERY_VARIETYS), (std::vector<int>{0, 7001, 0, 0, 0, 1, 0, 1}));
    std::vector<LPARAM> startup;
    for (CNotification& note : getData.Take())
        startup.push_back(note.LParam());
    // The start-up window gets the same sequence, but as bare numbers in lParam instead of Result
    // objects.
    EXPECT_EQ(startup, (std::vector<LPARAM>{0, 7001, 0, 0, 0, 1, 0, 1}));

    view.m_pLeftView.Unregister(&left);  // without the tree's window nothing at all
    view.Answer(REQ_RISK_QUERY_VARIETYS, tree);
    EXPECT_TRUE(view.m_varieties.empty());
    // The start-up window is still registered here, yet hears nothing: its report depends on the
    // tree's window being there.
    EXPECT_EQ(getData.Count(), 0u);
}

// ---- where the answers go ------------------------------------------------------------------

// Add, modify and delete go to the strategy dialog while it is open, else to the page host;
// load and unload only to the strategy dialog.
TEST_F(RiskRequests, AnswersFollowTheOpenDialog)
{
    // Stays registered throughout, so a count of 0 in the inner block shows that the dialog takes
    // precedence and not that the page host is closed.
    ScopedRegistration topRegistration(view.m_pTopView, top);
    const int toEither[] = {REQ_RISK_ADD_RISK, REQ_RISK_MODIFY_RISK, REQ_RISK_DEL_RISK};
    const int toRiskSetOnly[] = {REQ_RISK_LOAD_RISKS, REQ_RISK_UNLOAD_RISKS, REQ_RISK_QUERY_LOADED_RISKS};
    {
        // The inner block stands for the time the dialog is open. At its end the dialog is
        // unregistered and the same codes fall through to the page host.
        ScopedRegistration riskSetRegistration(view.m_pDlgRiskSet, riskSet);
        for (int code : toEither)
            view.Answer(code, R"({"code":0})");
        EXPECT_EQ(riskSet.Ids(), (std::vector<WPARAM>{65, 67, 68}));
        EXPECT_EQ(top.Count(), 0u);
        // Empties the receiver, so that the final count of 0 speaks only for the answers that come
        // after the dialog has closed.
        riskSet.Take();
    }
    for (int code : toEither)
        view.Answer(code, R"({"code":0})");
    // These answers have no window left and are dropped. The page host is open but must not get
    // them, so its list below ends at 68.
    for (int code : toRiskSetOnly)
        view.Answer(code, R"({"code":0})");
    EXPECT_EQ(top.Ids(), (std::vector<WPARAM>{65, 67, 68}));
    EXPECT_EQ(riskSet.Count(), 0u);
}

}  // namespace
