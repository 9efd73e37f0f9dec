// The rule model the risk windows share: bans, times of day, variety selections, list names.
#include "pages/risk/RiskRuleModel.h"
#include "risk_test_support.h"

namespace {

using risk::WideOf;

TEST(RiskModel, BanBoxesGiveTheActionAndItsText)
{
    const struct {
        bool open, close;
        int action;
        const wchar_t* text;
    } cases[] = {
        {false, false, risk::ACTION_NONE, L""},
        {true, false, 1, L"禁止开仓"},
        {false, true, 2, L"禁止平仓"},
        {true, true, 3, L"禁止开仓,禁止平仓"},
    };
    for (const auto& c : cases) {
        const risk::T_BanAction ban = risk::BanActionOf(c.open, c.close);
        EXPECT_EQ(ban.action, c.action);
        EXPECT_EQ(ban.text, CString(c.text));
        if (c.action != risk::ACTION_NONE) {
            EXPECT_EQ(risk::ForbidsOpening(ban.action), c.open);
            EXPECT_EQ(risk::ForbidsClosing(ban.action), c.close);
        }
    }
    EXPECT_FALSE(risk::ForbidsOpening(4));
    EXPECT_FALSE(risk::ForbidsClosing(7));
}

TEST(RiskModel, RuleTimesReadOntoThePickerDateAndBack)
{
    const struct {
        const char* stored;
        bool valid;
        const char* shown;
    } cases[] = {
        {"09:30:15", true, "09:30:15"}, {"9:5", true, "09:05:00"},   {"14", true, "14:00:00"},
        {"23:59:59", true, "23:59:59"}, {"24:00:00", false, "00:00:00"}, {"12:60:00", false, "00:00:00"},
        {"-1:00:00", false, "00:00:00"},
        // No time at all: nothing read, or something left over after the parts read.
        {"", false, "00:00:00"}, {"abc", false, "00:00:00"}, {"9:30 pm", false, "00:00:00"}, {"9:", false, "00:00:00"},
    };
    for (const auto& c : cases) {
        bool valid = !c.valid;
        const CTime time = risk::PickerTimeOf(c.stored, &valid);
        EXPECT_EQ(valid, c.valid) << c.stored;
        EXPECT_EQ(risk::RuleTimeText(time), c.shown) << c.stored;
        EXPECT_EQ(time.GetYear(), 2020);
        EXPECT_EQ(time.GetMonth(), 2);
        EXPECT_EQ(time.GetDay(), 12);
    }
    EXPECT_TRUE(risk::IsMidnight(risk::PickerTime(0, 0, 0)));
    EXPECT_FALSE(risk::IsMidnight(risk::PickerTime(0, 0, 1)));
    EXPECT_EQ(risk::TimeWindowPrefix("09:05:30", "14:00:00"), CString(L"[09:05-14:00]"));
    EXPECT_EQ(risk::TimeWindowPrefix("21:00:00", "24:00:00"), CString(L"[21:00-24:00]"));
}

// A stored time the picker cannot show is sent back as stored until the person moves the
// picker off midnight; a time the picker shows is sent as the picker holds it.
TEST(RiskModel, AStoredTimeThePickerCannotShowIsKeptUntilChanged)
{
    const struct {
        const char* stored;
        CTime picker;  // as the person left it
        const char* sent;
    } cases[] = {
        {"24:00:00", risk::PickerTime(0, 0, 0), "24:00:00"},
        {"12:60:00", risk::PickerTime(0, 0, 0), "12:60:00"},
        {"abc", risk::PickerTime(0, 0, 0), "abc"},
        {"", risk::PickerTime(0, 0, 0), ""},
        {"abc", risk::PickerTime(8, 0, 0), "08:00:00"},
        {"24:00:00", risk::PickerTime(23, 0, 0), "23:00:00"},
        {"09:30:00", risk::PickerTime(0, 0, 0), "00:00:00"},
        {"9:5", risk::PickerTime(9, 5, 0), "09:05:00"},
    };
    for (const auto& c : cases) {
        risk::CRuleTime time;
        time.Load(c.stored);
        EXPECT_EQ(time.TextFor(c.picker), c.sent) << c.stored;
    }
}

TEST(RiskModel, SelectionsAreWrittenAsCodeLists)
{
    const struct {
        const char* start;
        const char* codes;
        const wchar_t* names;
    } cases[] = {
        {"", "", L""},
        {"0", "0", L"铜;铝;锌;豆粕;豆一"},
        {"m,cu", "cu,m", L"铜;豆粕"},      // tree order, not input order
        {"cu,xx,cu", "cu", L"铜"},         // unknown codes ignored
        {"cu,al,zn,m,a", "0", L"铜;铝;锌;豆粕;豆一"},
    };
    for (const auto& c : cases) {
        std::vector<VarietyGroup> groups = RiskSession::SampleVarieties();
        risk::SelectVarieties(groups, c.start);
        const risk::T_VarietySelection selection = risk::SelectionOf(groups, ';');
        EXPECT_EQ(selection.codes, c.codes) << c.start;
        EXPECT_EQ(WideOf(selection.names), CString(c.names)) << c.start;
    }
    EXPECT_EQ(risk::SelectionOf({}, ' ').codes, "0");  // no tree: every variety
}

// A selection that started from a stored list keeps that list's order and the codes no
// variety has; what was unticked leaves, what was ticked follows in tree order.
TEST(RiskModel, SelectionsFromAStoredListKeepItsOrderAndUnknownCodes)
{
    const struct {
        const char* stored;
        const char* untick;  // a code unticked after loading; null none
        const char* tick;    // a code ticked after loading; null none
        const char* sent;
    } cases[] = {
        {"m,cu", nullptr, nullptr, "m,cu"},
        {"a,cu,XX", nullptr, nullptr, "a,cu,XX"},
        {"a,cu,XX", "cu", "zn", "a,XX,zn"},
        {"XX", nullptr, nullptr, "XX"},
        {"cu,,m", nullptr, nullptr, "cu,,m"},
        {"0", "al", nullptr, "cu,zn,m,a"},
        {"", nullptr, "m", "m"},
        {"m,XX", nullptr, "0", "0"},  // every variety ticked
    };
    for (const auto& c : cases) {
        std::vector<VarietyGroup> groups = RiskSession::SampleVarieties();
        risk::SelectVarieties(groups, c.stored);
        for (VarietyGroup& group : groups)
            for (VarietyInfo& variety : group.items) {
                if (c.untick && variety.code == c.untick)
                    variety.selected = false;
                if (c.tick && (variety.code == c.tick || std::string(c.tick) == "0"))
                    variety.selected = true;
            }
        EXPECT_EQ(risk::MergedVarietyCodes(groups, c.stored), c.sent) << c.stored;
    }
}

TEST(RiskModel, StoredCodeListsShowAsVarietyNames)
{
    const std::vector<VarietyGroup> groups = RiskSession::SampleVarieties();
    const struct {
        const char* codes;
        const wchar_t* text;
    } cases[] = {
        {"", L"全部品种"}, {"0", L"全部品种"}, {"m,cu", L"豆粕 铜"}, {"xx", L""}, {"a,xx,al", L"豆一 铝"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(risk::VarietyTextOf(groups, c.codes), CString(c.text)) << c.codes;
    EXPECT_EQ(risk::StoredVarietyCodes(""), "0");
    EXPECT_EQ(risk::StoredVarietyCodes("cu"), "cu");
}

TEST(RiskModel, ListsNameARuleByItsNameOrElseItsRemark)
{
    RiskRuleItem rule;
    rule.remark = Gbk(L"全部品种 买,禁止开仓");
    EXPECT_EQ(risk::RuleListText(rule), CString(L"全部品种 买,禁止开仓"));
    rule.name = Gbk(L"早盘");
    EXPECT_EQ(risk::RuleListText(rule), CString(L"早盘"));
    EXPECT_EQ(risk::JoinRuleIds({}), "");
    EXPECT_EQ(risk::JoinRuleIds({7, 12, 3}), "7,12,3");
}

}  // namespace
