// Codes 38-55: the fee and margin templates. The twins are checked from one table of cases,
// each case spelled out for both families; the group refresh is shared with code 56.
#include <functional>

#include <gtest/gtest.h>

#include "template_fixture.h"
#include "api/families/TemplateTree.h"

namespace {

// The row sent by codes 44 and 53 for both families. Three fields are filled but must stay out of
// the bodies below, so a reader of the wire text can tell a leaked field from a sent one.
TemplateRateRow SampleRow()
{
    TemplateRateRow row;
    row.id = 812;
    row.market = "SHFE";  // not sent
    row.contractId = 3001;
    row.contractCode = "cu2501";
    row.contractName = Gbk(L"沪铜2501");  // not sent
    row.localCurrency = "CNY";          // not sent
    row.currency = "USD";
    // The four rates go by position: 0 and 1 are the amount and volume rates of opening (fee) or
    // buying (margin), 2 and 3 those of closing or selling. Swapping two slots changes both
    // families' bodies.
    row.rates[0] = 0.5;
    row.rates[1] = 12;
    row.rates[2] = 0.00004;    // six decimals: 0.000040
    // Six fixed decimals would turn this rate into 0.000000, a zero; the expected text is
    // 0.0000004.
    row.rates[3] = 0.0000004;  // below the sixth decimal: sent with the decimals it needs
    // A row read without a usable chargeType gets 1, so 2 shows that the row's own value is sent.
    row.chargeType = 2;
    return row;
}

class TemplateRequests : public TemplateFamilyRequestsTest {
protected:
    // The leading :: is needed: inside the class the plain name finds this one-argument member and
    // hides the global helper.
    void ExpectWire(const std::vector<WireCase>& cases) { ::ExpectWire(view, "tk", cases); }
};

// Each case gives a call, its code, its route and its exact body. A margin code is its fee twin's
// plus 9 (38 and 47, 46 and 55), so a change to one twin needs the other's case changed too.
TEST_F(TemplateRequests, FeeAndMarginBodies)
{
    const std::string ampersandName = Gbk(L"模板&A=1");  // escaped, it cannot split the form
    // Only the ASCII separators are escaped: & becomes %26 and = becomes %3D, while the GBK bytes
    // of the name go out as they are.
    const std::string escapedName = Gbk(L"模板") + "%26A%3D1";
    // Two rows of eight comma-separated fields, joined by a bar. The upload cases append this text
    // unchanged to the expected body, so its commas and bars must not be percent-escaped.
    const std::string file = "SHFE,cu2501,CNY,0.500000,0.000000,0.500000,0.000000,1|CME,ES,USD,1.000000,2.500000,"
                             "1.000000,2.500000,2";
    TemplateRateRow newRow = SampleRow();
    newRow.id = 0;  // a row the server does not know yet: no "&id="
    newRow.chargeType = 1;
    // Edge values pass through instead of being dropped: group -3 is sent as -3, an empty name
    // still sends "&name=", and template 0 sends "&id=0". Only a row id of 0 removes its field. In
    // "a+b%" the plus must become %2B, since a form decoder reads a bare plus as a space.
    ExpectWire({
        {"38", [](CViewData& v) { v.RequestQueryFeeTmps(14); }, 38, L"/fee/query_tmps", "&groupId=14"},
        {"47", [](CViewData& v) { v.RequestQueryMarginTmps(-3); }, 47, L"/margin/query_tmps", "&groupId=-3"},
        {"39", [](CViewData& v) { v.RequestQueryFeeTemplates(); }, 39, L"/fee/query_templates", ""},
        {"48", [](CViewData& v) { v.RequestQueryMarginTemplates(); }, 48, L"/margin/query_templates", ""},
        {"40", [&](CViewData& v) { v.RequestAddFeeTemplate(5, ampersandName); }, 40, L"/fee/add_template",
         "&groupId=5&name=" + escapedName},
        {"49", [&](CViewData& v) { v.RequestAddMarginTemplate(5, ampersandName); }, 49, L"/margin/add_template",
         "&groupId=5&name=" + escapedName},
        {"41", [](CViewData& v) { v.RequestModifyFeeTemplate(77, "a+b%"); }, 41, L"/fee/modify_template",
         "&id=77&name=a%2Bb%25"},
        {"50", [](CViewData& v) { v.RequestModifyMarginTemplate(77, ""); }, 50, L"/margin/modify_template",
         "&id=77&name="},
        {"42", [](CViewData& v) { v.RequestDelFeeTemplate(9); }, 42, L"/fee/del_template", "&id=9"},
        {"51", [](CViewData& v) { v.RequestDelMarginTemplate(9); }, 51, L"/margin/del_template", "&id=9"},
        {"43 ignores the caller's page", [](CViewData& v) { v.RequestQueryFees(31, 3, 100); }, 43, L"/fee/query_fees",
         "&id=31&pageNum=1&pageSize=1000000"},
        {"52 ignores the caller's page", [](CViewData& v) { v.RequestQueryMargins(31, 2, 50); }, 52,
         L"/margin/query_margins", "&id=31&pageNum=1&pageSize=1000000"},
        {"44", [](CViewData& v) { v.RequestModifyFee(SampleRow(), 31, 1, 0); }, 44, L"/fee/modify_fee",
         "&id=812&contractId=3001&contractCode=cu2501&tmpId=31&chargeType=2&feeCurrency=USD&openAmountRate=0.500000"
         "&openVolumeRate=12.000000&closeAmountRate=0.000040&closeVolumeRate=0.0000004&isUseAllMonth=1"
         "&isUserAllTemplate=0"},
        {"53", [](CViewData& v) { v.RequestModifyMargin(SampleRow(), 31, 0, 1); }, 53, L"/margin/modify_margin",
         "&id=812&contractId=3001&contractCode=cu2501&tmpId=31&chargeType=2&marginCurrency=USD&buyAmountRate=0.500000"
         "&buyVolumeRate=12.000000&sellAmountRate=0.000040&sellVolumeRate=0.0000004&isUseAllMonth=0"
         "&isUserAllTemplate=1"},
        {"44 without a row id", [&](CViewData& v) { v.RequestModifyFee(newRow, 31, 0, 0); }, 44, L"/fee/modify_fee",
         "&contractId=3001&contractCode=cu2501&tmpId=31&chargeType=1&feeCurrency=USD&openAmountRate=0.500000"
         "&openVolumeRate=12.000000&closeAmountRate=0.000040&closeVolumeRate=0.0000004&isUseAllMonth=0"
         "&isUserAllTemplate=0"},
        {"53 without a row id", [&](CViewData& v) { v.RequestModifyMargin(newRow, 31, 0, 0); }, 53,
         L"/margin/modify_margin",
         "&contractId=3001&contractCode=cu2501&tmpId=31&chargeType=1&marginCurrency=USD&buyAmountRate=0.500000"
         "&buyVolumeRate=12.000000&sellAmountRate=0.000040&sellVolumeRate=0.0000004&isUseAllMonth=0"
         "&isUserAllTemplate=0"},
        {"45 with no template", [](CViewData& v) { v.RequestLoadFee(0, 5501); }, 45, L"/fee/load_fee",
         "&id=0&accountId=5501"},
        {"54", [](CViewData& v) { v.RequestLoadMargin(8, 5501); }, 54, L"/margin/load_margin", "&id=8&accountId=5501"},
        {"46", [&](CViewData& v) { v.RequestUploadFeeTmps(5, "ABC", file); }, 46, L"/fee/upload_tmps",
         "&groupId=5&name=ABC&file=" + file},
        {"55", [&](CViewData& v) { v.RequestUploadMarginTmps(5, Gbk(L"保证金一"), file); }, 55, L"/margin/upload_tmps",
         "&groupId=5&name=" + Gbk(L"保证金一") + "&file=" + file},
    });
}

TEST_F(TemplateRequests, TheImportDropsEachFamilysPrefix)
{
    // The trailing space belongs to the prefix: removing the word alone would leave a name that
    // starts with a space.
    EXPECT_STREQ(TemplateFamily(E_TemplateKind::Fee).uploadNamePrefix, L"手续费 ");
    EXPECT_STREQ(TemplateFamily(E_TemplateKind::Margin).uploadNamePrefix, L"保证金 ");
}

// ---- one group's templates (codes 38, 47 and 56) -------------------------------------------

struct GroupCache {
    int code;
    // The group last answered, reset to id -1 by a failure; the tree below holds all groups and
    // survives it.
    IdNameGroup CViewData::*group;
    std::vector<IdNameGroup> CViewData::*tree;
    // One pointer type serves the three families only because their request methods share this
    // signature.
    RequestTicket (CViewData::*ask)(int groupId);
};

// GoogleTest finds this overload through the parameter's namespace, so it must stay beside the
// struct; without it a failing case would print as raw bytes.
void PrintTo(const GroupCache& c, std::ostream* os) { *os << "code " << c.code; }

// A row added here runs all the TemplateGroupAnswers tests for another family.
const GroupCache kGroupCaches[] = {
    {REQ_FEE_QUERY_TMPS, &CViewData::m_feeTmpGroup, &CViewData::m_feeTemplates, &CViewData::RequestQueryFeeTmps},
    {REQ_MARGIN_QUERY_TMPS, &CViewData::m_marginTmpGroup, &CViewData::m_marginTemplates,
     &CViewData::RequestQueryMarginTmps},
    {REQ_RATE_QUERY_TMPS, &CViewData::m_rateTmpGroup, &CViewData::m_rateTemplates, &CViewData::RequestQueryRateTmps},
};

// The same tests for three families: each reaches its caches and its request through the
// parameter's member pointers, so no test body names a family.
class TemplateGroupAnswers : public TemplateRequests, public ::testing::WithParamInterface<GroupCache> {
protected:
    TemplateGroupAnswers() { view.m_pLeftView.Register(&left); }
    // The receiver is a member of this class and dies before the base's view, so it must leave the
    // view here. The test without a left view has already removed it, so this second Unregister
    // must be harmless.
    ~TemplateGroupAnswers() override { view.m_pLeftView.Unregister(&left); }

    // The dot binds tighter than .*, so GetParam().group is taken first and then applied to the
    // view.
    IdNameGroup& Group() { return view.*GetParam().group; }
    std::vector<IdNameGroup>& Tree() { return view.*GetParam().tree; }
    // The templates of `groupId` asked for and answered with `json`.
    void Answer(const std::string& json, int groupId = 13)
    {
        (view.*GetParam().ask)(groupId);
        // The request has to come first: the group it asked about, not the one in the answer,
        // decides which entry is filled.
        view.Answer(GetParam().code, json);
    }

    // The tree the left view built from the start-up answer: groups 11 and 13.
    void SeedTree()
    {
        // The ids 101 and 102 occur in no answer below, so finding one later proves that its group
        // was left alone.
        Tree() = {IdNameGroup{11, "g11", {IdName{101, "a"}}}, IdNameGroup{13, "g13", {IdName{102, "b"}}}};
    }

    RecordingReceiver left;
};

TEST_P(TemplateGroupAnswers, ReplaceTheItemsOfAKnownGroup)
{
    SeedTree();
    // Six elements go in and 201, 203 and 204 stay. An id of 0 counts as none, and "202" is text
    // that is not converted. The name 7 is no text either, but a name is optional: element 203
    // stays with an empty one.
    Answer(u8R"({"code":0,"result":{"groupId":13,"list":[
        {"id":201,"name":"新模板"},{"id":0,"name":"no id"},{"name":"missing id"},{"id":"202","name":"text id"},
        {"id":203,"name":7},{"id":204,"name":"末"}]}})");
    EXPECT_EQ(Group().id, 13);
    EXPECT_TRUE(Group().name.empty());
    ASSERT_EQ(Group().items.size(), 3u);  // the elements without an integral id are skipped
    EXPECT_EQ(Group().items[0].name, Gbk(L"新模板"));
    EXPECT_EQ(Group().items[1].id, 203);
    EXPECT_TRUE(Group().items[1].name.empty());
    ASSERT_EQ(Tree().size(), 2u);
    EXPECT_EQ(Tree()[1].name, "g13");  // the tree's group keeps its name
    ASSERT_EQ(Tree()[1].items.size(), 3u);
    EXPECT_EQ(Tree()[1].items[2].id, 204);
    // Group 11 was not asked about and keeps its one template.
    EXPECT_EQ(Tree()[0].items.size(), 1u);

    // An empty list is a valid answer and clears the group, unlike a missing list, which leaves
    // the tree as it was.
    Answer(R"({"code":0,"result":{"groupId":11,"list":[]}})", 11);  // a group emptied on the server
    EXPECT_EQ(Group().id, 11);
    EXPECT_TRUE(Tree()[0].items.empty());
    EXPECT_EQ(ResultCodes(left, GetParam().code), (std::vector<int>{0, 0}));
}

TEST_P(TemplateGroupAnswers, AppendAGroupTheTreeDoesNotKnow)
{
    SeedTree();
    Answer(R"({"code":0,"result":{"groupId":40,"list":[{"id":401,"name":"x"}]}})", 40);
    // 40 matches neither 11 nor 13, so the tree grows from two entries to three, with the new one
    // last.
    ASSERT_EQ(Tree().size(), 3u);
    EXPECT_EQ(Tree()[2].id, 40);
    ASSERT_EQ(Tree()[2].items.size(), 1u);
    EXPECT_EQ(Tree()[2].items[0].id, 401);
}

// The templates are the asked group's whatever group the answer names (none, another): a
// template-loading dialog offers its account's group's entry, which only that group's own
// answer may fill. An answer no request of the session asked for fills no group.
TEST_P(TemplateGroupAnswers, TheTemplatesBelongToTheGroupTheRequestAskedAbout)
{
    SeedTree();
    // Asked about 13 but answered as 11: the template 301 must land in group 13.
    Answer(R"({"code":0,"result":{"groupId":11,"list":[{"id":301,"name":"x"}]}})", 13);
    EXPECT_EQ(Group().id, 13);
    ASSERT_EQ(Tree().size(), 2u);
    EXPECT_EQ(Tree()[0].items[0].id, 101) << "group 11 keeps its templates";
    ASSERT_EQ(Tree()[1].items.size(), 1u);
    EXPECT_EQ(Tree()[1].items[0].id, 301);

    // With no groupId in the answer, the asked group 11 is still filled.
    Answer(R"({"code":0,"result":{"list":[{"id":302,"name":"y"}]}})", 11);
    EXPECT_EQ(Tree()[0].items[0].id, 302);
    ASSERT_EQ(Tree().size(), 2u);

    // Fed without a request, as the two earlier ones are already answered. Merged by its own
    // groupId, the empty list would clear group 11.
    view.Answer(GetParam().code, R"({"code":0,"result":{"groupId":11,"list":[]}})");
    EXPECT_EQ(Group().id, -1);
    EXPECT_EQ(Tree()[0].items.size(), 1u);
    left.Take();
}

TEST_P(TemplateGroupAnswers, FailuresResetTheGroupAndKeepTheTree)
{
    SeedTree();
    Answer(R"({"code":0,"result":{"groupId":13,"list":[{"id":1,"name":"x"}]}})");
    // The refusal and the unreadable code carry an empty list for group 13. If either were merged
    // despite its code, the tree's group would drop from one template to none.
    const std::string failures[] = {
        u8R"({"code":2003,"message":"分组不存在","result":{"groupId":13,"list":[]}})",
        R"({"code":0,"result":{"groupId":13}})",                   // no list
        R"({"code":0,"result":{"groupId":13,"list":{"id":1}}})",   // a list of the wrong type
        R"({"code":"0","result":{"groupId":13,"list":[]}})",       // unreadable code
        "<html>502</html>",
    };
    for (const std::string& json : failures) {
        SCOPED_TRACE(json);
        Answer(json);
        EXPECT_EQ(Group().id, -1);
        EXPECT_TRUE(Group().items.empty());
        ASSERT_EQ(Tree().size(), 2u);
        EXPECT_EQ(Tree()[1].items.size(), 1u);
    }
    // A broken connection brings no text to parse, yet it resets the group like a refused answer.
    view.Fail(GetParam().code, L"网络断开");
    EXPECT_EQ(Group().id, -1);
    std::vector<CNotification> notes = left.Take();
    // One success, five failed answers and one broken connection make seven notices, in that
    // order, so failures[i] is notes[i + 1].
    ASSERT_EQ(notes.size(), 7u);
    EXPECT_EQ(notes[1].Result()->code, 2003);
    EXPECT_EQ(notes[1].Result()->message, Gbk(L"分组不存在"));
    EXPECT_EQ(notes[2].Result()->code, 0);  // a success without a list: nothing to merge
    // The code "0" is text, not a number: it is reported as 1 with the client's own message, not
    // taken as success.
    EXPECT_EQ(notes[4].Result()->code, 1);
    EXPECT_EQ(notes[4].Result()->message, UnreadableAnswerText());
    EXPECT_EQ(notes[6].Result()->message, Gbk(L"网络断开"));
}

TEST_P(TemplateGroupAnswers, NothingWithoutTheLeftView)
{
    SeedTree();
    view.m_pLeftView.Unregister(&left);
    // Filled by hand so that a change would show: if the answer were handled, its empty list would
    // clear the template in the tree's group 13.
    Group() = IdNameGroup{13, "", {IdName{1, "x"}}};
    Answer(R"({"code":0,"result":{"groupId":13,"list":[]}})");
    EXPECT_EQ(Group().id, 13);
    EXPECT_EQ(Tree()[1].items.size(), 1u);
    EXPECT_EQ(left.Count(), 0u);
}

// TEST_P bodies run only through an instantiation; five tests over three families make fifteen
// runs.
INSTANTIATE_TEST_SUITE_P(FeeMarginRate, TemplateGroupAnswers, ::testing::ValuesIn(kGroupCaches),
                         TemplateCaseName());

// ---- the whole tree (codes 39, 48 and 57; its main paths are tested with the start-up fetch)

struct TreeCache {
    int code;
    std::vector<IdNameGroup> CViewData::*tree;
};

void PrintTo(const TreeCache& c, std::ostream* os) { *os << "code " << c.code; }

const TreeCache kTreeCaches[] = {
    {REQ_FEE_QUERY_TEMPLATES, &CViewData::m_feeTemplates},
    {REQ_MARGIN_QUERY_TEMPLATES, &CViewData::m_marginTemplates},
    {REQ_RATE_QUERY_TEMPLATES, &CViewData::m_rateTemplates},
};

// Unlike the group fixture, this one registers no window itself, because the tests need different
// sets: both, the left view alone or the dialog alone. The scoped registrations end with the test
// body, while the receivers are still alive.
class TemplateTreeAnswers : public TemplateRequests, public ::testing::WithParamInterface<TreeCache> {
protected:
    std::vector<IdNameGroup>& Tree() { return view.*GetParam().tree; }

    RecordingReceiver left;
    RecordingReceiver getData;
};

// Every failure leaves an empty tree and the root's name as it was; the tree's window gets the
// result, the start-up dialog its code.
TEST_P(TemplateTreeAnswers, FailuresEmptyTheTree)
{
    ScopedRegistration leftRegistration(view.m_pLeftView, left);
    ScopedRegistration getDataRegistration(view.m_pDlgGetData, getData);
    // The smallest full tree: a root with parent 0, a group under it (type 0) and a template in
    // that group (type 1). It gives one group, so an emptied tree shows as size 0.
    const std::string tree = R"({"code":0,"result":{"list":[{"id":1,"name":"root","parentId":0,"type":0},
        {"id":2,"name":"g","parentId":1,"type":0},{"id":9,"name":"t","parentId":2,"type":1}]}})";
    // A valid group put into each bad answer below. A reader that overlooked the code or the wrong
    // shape could keep it, and the tree would not be empty.
    const std::string group = R"({"id":2,"name":"g","parentId":1,"type":0})";
    ExpectEachFailureEmpties(GetParam().code, tree,
                             {
                                 u8R"({"code":2101,"message":"无权限","result":{"list":[)" + group + "]}}",
                                 R"({"code":0,"result":{"list":)" + group + "}}",  // no array
                                 R"({"code":0,"result":[)" + group + "]}",
                             },
                             [this] { return Tree().size(); });
    EXPECT_EQ(view.m_strRootName, "root");
    // Each failure follows a fresh good answer, so the codes come in pairs: (0, 2101), (0, 0) and
    // (0, 0) for the three texts, then (0, 1) for a failure the helper adds. A success of the
    // wrong shape still reports 0.
    EXPECT_EQ(ResultCodes(left, GetParam().code), (std::vector<int>{0, 2101, 0, 0, 0, 0, 0, 1}));
    std::vector<LPARAM> startup;
    for (CNotification& note : getData.Take())
        startup.push_back(note.LParam());
    EXPECT_EQ(startup, (std::vector<LPARAM>{0, 2101, 0, 0, 0, 0, 0, 1}));
}

// With two roots, the groups after the second hang under it and it names the tree.
TEST_P(TemplateTreeAnswers, TheLaterRootNamesTheTree)
{
    ScopedRegistration leftRegistration(view.m_pLeftView, left);
    // Order matters here. Group "a" arrives while root 1 is current and stays; "b" also names root
    // 1 but comes after root 5, so it is left out; "c" names 5 and is kept with template 9.
    view.Answer(GetParam().code, R"({"code":0,"result":{"list":[
        {"id":1,"name":"first","parentId":0,"type":0},{"id":2,"name":"a","parentId":1,"type":0},
        {"id":5,"name":"second","parentId":0,"type":0},{"id":3,"name":"b","parentId":1,"type":0},
        {"id":4,"name":"c","parentId":5,"type":0},{"id":9,"name":"t","parentId":4,"type":1}]}})");
    ASSERT_EQ(Tree().size(), 2u);
    EXPECT_EQ(Tree()[0].name, "a");
    EXPECT_EQ(Tree()[1].name, "c");
    ASSERT_EQ(Tree()[1].items.size(), 1u);
    EXPECT_EQ(Tree()[1].items[0].id, 9);
    EXPECT_EQ(view.m_strRootName, "second");
}

TEST_P(TemplateTreeAnswers, NothingWithoutTheLeftView)
{
    ScopedRegistration getDataRegistration(view.m_pDlgGetData, getData);
    // The group is there to be lost: handling the empty list would clear it. The dialog is
    // registered yet hears nothing, so the left view alone decides whether the answer is handled.
    Tree() = {IdNameGroup{2, "g", {}}};
    view.Answer(GetParam().code, R"({"code":0,"result":{"list":[]}})");
    EXPECT_EQ(Tree().size(), 1u);
    EXPECT_EQ(getData.Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(FeeMarginRate, TemplateTreeAnswers, ::testing::ValuesIn(kTreeCaches),
                         TemplateCaseName());

// ---- rows of one template (codes 43 and 52) ------------------------------------------------

struct RowsCase {
    int code;
    std::vector<TemplateRateRow> CViewData::*rows;
    const char* currencyKey;
    // In the order of TemplateRateRow::rates: key i must fill rates[i].
    const char* rateKeys[4];
    const char* otherFamilysRateKey;  // a key of the twin, which this family must not read
};

void PrintTo(const RowsCase& c, std::ostream* os) { *os << "code " << c.code; }

const RowsCase kRowsCases[] = {
    {REQ_FEE_QUERY_FEES, &CViewData::m_feeRows, "feeCurrency",
     {"openAmountRate", "openVolumeRate", "closeAmountRate", "closeVolumeRate"}, "buyAmountRate"},
    {REQ_MARGIN_QUERY_MARGINS, &CViewData::m_marginRows, "marginCurrency",
     {"buyAmountRate", "buyVolumeRate", "sellAmountRate", "sellVolumeRate"}, "openAmountRate"},
};

class TemplateRowAnswers : public TemplateRequests, public ::testing::WithParamInterface<RowsCase> {
protected:
    // The rows are taken only while a top view is registered, so the fixture provides one from the
    // start.
    TemplateRowAnswers() { view.m_pTopView.Register(&top); }
    ~TemplateRowAnswers() override { view.m_pTopView.Unregister(&top); }

    std::vector<TemplateRateRow>& Rows() { return view.*GetParam().rows; }

    // One answer with a full row, a row of wrong types and an empty row.
    std::string RowsAnswer() const
    {
        const RowsCase& c = GetParam();
        std::string full = u8R"({"id":7,"market":"SHFE","contractId":3001,"contractCode":"cu2501",)"
                           u8R"("contractName":"沪铜2501","localCurrency":"CNY","chargeType":2)";
        full += std::string(",\"") + c.currencyKey + "\":\"USD\"";
        const char* rates[4] = {"0.5", "12", "0.00004", "1e-7"};  // an integral rate is no zero
        // Writes the numbers unquoted under the family's own keys, such as "openAmountRate":0.5
        // for fees and "buyAmountRate":0.5 for margins.
        for (int i = 0; i < 4; ++i)
            full += std::string(",\"") + c.rateKeys[i] + "\":" + rates[i];
        full += "}";
        // The twin's key holds a valid number on purpose: a reader using both families' keys would
        // put 9.5 into a rate that must stay 0.
        std::string wrong = std::string(R"({"id":"7","market":5,"contractId":3.5,"chargeType":null,")") +
                            c.rateKeys[0] + R"(":"0.5",")" + c.otherFamilysRateKey + R"(":9.5})";
        return R"({"code":0,"result":{"totalSize":1200,"tmpId":31,"list":[)" + full + "," + wrong + ",{}]}}";
    }

    RecordingReceiver top;
};

TEST_P(TemplateRowAnswers, ReadEveryRowWithTheFamilysKeys)
{
    // No request comes first: unlike a group's templates, rows are accepted without one.
    view.Answer(GetParam().code, RowsAnswer());
    ASSERT_EQ(Rows().size(), 3u);
    const TemplateRateRow& full = Rows()[0];
    EXPECT_EQ(full.id, 7);
    EXPECT_EQ(full.market, "SHFE");
    EXPECT_EQ(full.contractId, 3001);
    EXPECT_EQ(full.contractCode, "cu2501");
    EXPECT_EQ(full.contractName, Gbk(L"沪铜2501"));
    EXPECT_EQ(full.localCurrency, "CNY");
    EXPECT_EQ(full.currency, "USD");
    // Exact comparison works because both sides are the nearest double to the same decimal; a
    // detour through float or rounding to six decimals would break it.
    EXPECT_EQ(full.rates[0], 0.5);
    EXPECT_EQ(full.rates[1], 12.0);
    EXPECT_EQ(full.rates[2], 0.00004);
    EXPECT_EQ(full.rates[3], 1e-7);
    EXPECT_EQ(full.chargeType, 2);
    // totalSize and tmpId stand once beside the list and are copied into each row, the unusable
    // and the empty one included.
    for (const TemplateRateRow& row : Rows()) {
        EXPECT_EQ(row.totalSize, 1200);
        EXPECT_EQ(row.tmpId, 31);
    }
    const TemplateRateRow& wrong = Rows()[1];  // values of the wrong type keep the defaults
    EXPECT_EQ(wrong.id, 0);
    EXPECT_TRUE(wrong.market.empty());
    EXPECT_EQ(wrong.contractId, 0);
    EXPECT_EQ(wrong.chargeType, 1);
    for (double rate : wrong.rates)
        EXPECT_EQ(rate, 0.0);
    EXPECT_EQ(Rows()[2].chargeType, 1);
    std::vector<CNotification> notes = top.Take();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].Id(), static_cast<WPARAM>(GetParam().code));
    EXPECT_EQ(notes[0].Result()->code, 0);
}

TEST_P(TemplateRowAnswers, EveryFailureEmptiesTheRows)
{
    ExpectEachFailureEmpties(GetParam().code, RowsAnswer(),
                             {
                                 u8R"({"code":3101,"message":"模板不存在","result":{"list":[{"id":1}]}})",
                                 R"({"code":0,"result":{"totalSize":1,"tmpId":31}})",  // success without a list
                                 R"({"code":0,"result":[]})",
                                 R"({"message":"no code"})",
                             },
                             [this] { return Rows().size(); });
    // Five pairs of a good answer and a failure: the four texts report 3101, 0, 0 and 1, the last
    // because a missing code is unreadable, and the helper's own failure reports 1.
    EXPECT_EQ(ResultCodes(top, GetParam().code), (std::vector<int>{0, 3101, 0, 0, 0, 0, 0, 1, 0, 1}));
}

TEST_P(TemplateRowAnswers, NothingWithoutTheTopView)
{
    // Handled while the view is registered, this leaves three rows and one notice; both numbers
    // must be the same after the second answer.
    view.Answer(GetParam().code, RowsAnswer());
    view.m_pTopView.Unregister(&top);
    view.Answer(GetParam().code, R"({"code":0,"result":{"list":[]}})");
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(top.Count(), 1u);
}

INSTANTIATE_TEST_SUITE_P(FeeMargin, TemplateRowAnswers, ::testing::ValuesIn(kRowsCases),
                         TemplateCaseName());

}  // namespace
