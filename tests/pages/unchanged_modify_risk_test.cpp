// The whole console against the loopback server: every modify dialog of the risk rules, the
// fee and margin rows and the exchange-rate templates, opened from its page on a stored
// object and confirmed, leaves the server's stored object exactly as it was unless the person
// changed a field; a changed field goes out and nothing else moves.
#include <functional>
#include <memory>
#include <string>

#include <json/value.h>
#include <json/writer.h>

#include "pages/PageBase.h"
#include "pages/risk/DlgRiskCommTemplete.h"
#include "pages/risk/DlgRiskMerchTemplete.h"
#include "pages/template/DlgModifyRate.h"
#include "pages/template/DlgModifyTemplateRow.h"
#include "shell/LeftView.h"
#include "shell/PageRegistry.h"
#include "shell/TopView.h"
#include "whole_console_test.h"

namespace {

// The navigation sections of the objects under test.
constexpr int kFeeSection = 1;
constexpr int kMarginSection = 2;
constexpr int kRateSection = 3;
constexpr int kRiskSection = 4;
// "修改" of the navigation tree's menu on an exchange-rate template.
constexpr int kTreeModifyRate = 32790;

// Where an object under test is stored and how the console reaches it.
enum class Kind { RiskRule, FeeRow, MarginRow, RateTemplate };

struct Target {
    Kind kind;
    int id;                    // rule id, template id of a row or a rate template
    const char* contractCode;  // the row of a fee or margin template
};

// The stored object, found in the server's data; a null value when it is not there.
Json::Value* StoredObject(testserver::DemoData& data, const Target& target)
{
    auto byId = [](Json::Value& list, int id) -> Json::Value* {
        for (Json::Value& item : list)
            if (item["id"].asInt() == id)
                return &item;
        return nullptr;
    };
    if (target.kind == Kind::RiskRule)
        return byId(data.mutableSection("riskRules"), target.id);
    const char* section = target.kind == Kind::FeeRow ? "feeTemplates" : target.kind == Kind::MarginRow ? "marginTemplates"
                                                                                                      : "rateTemplates";
    for (Json::Value& group : data.mutableSection(section)["groups"])
        if (Json::Value* templ = byId(group["templates"], target.id)) {
            if (target.kind == Kind::RateTemplate)
                return templ;
            for (Json::Value& row : (*templ)["rows"])
                if (row["contractCode"].asString() == target.contractCode)
                    return &row;
        }
    return nullptr;
}

// Puts the template row of `code` first, so the first page of its template lists it.
void MoveRowFirst(testserver::DemoData& data, const Target& target)
{
    const char* section = target.kind == Kind::FeeRow ? "feeTemplates" : "marginTemplates";
    for (Json::Value& group : data.mutableSection(section)["groups"])
        for (Json::Value& templ : group["templates"]) {
            if (templ["id"].asInt() != target.id)
                continue;
            Json::Value reordered(Json::arrayValue);
            for (const Json::Value& row : templ["rows"])
                if (row["contractCode"].asString() == target.contractCode)
                    reordered.append(row);
            for (const Json::Value& row : templ["rows"])
                if (row["contractCode"].asString() != target.contractCode)
                    reordered.append(row);
            templ["rows"] = reordered;
        }
}

// Lists a rate template's currencies last first.
void ReverseRates(Json::Value& templ)
{
    Json::Value reversed(Json::arrayValue);
    for (int i = int(templ["rates"].size()) - 1; i >= 0; --i)
        reversed.append(templ["rates"][i]);
    templ["rates"] = reversed;
}

std::string Text(const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

struct Case {
    const char* name;
    Target target;
    // Changes the stored object before the console starts (none: the demo object as it is).
    std::function<void(Json::Value&)> stored = nullptr;
    // What the person changes in the dialog (none: confirms at once) and how the stored
    // object must change with it.
    std::function<void(CDialog&)> edit = nullptr;
    std::function<void(Json::Value&)> expected = nullptr;
    // Opened by the navigation tree's menu on the object's node instead of the top bar's "修改".
    bool fromTree = false;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

using Comm = CDlgRiskCommTemplete;
using Merch = CDlgRiskMerchTemplete;

const Case kCases[] = {
    // Every risk rule of the demo data, one or more of each category.
    {"variety_rule_every_variety", {Kind::RiskRule, 1, nullptr}},
    {"direction_rule_literal_zero_with_window", {Kind::RiskRule, 2, nullptr}},
    {"direction_rule_with_varieties", {Kind::RiskRule, 3, nullptr}},
    {"quantity_rule_all_day", {Kind::RiskRule, 4, nullptr}},
    {"quantity_rule_with_window", {Kind::RiskRule, 5, nullptr}},
    {"inactive_contract_rule", {Kind::RiskRule, 6, nullptr}},
    {"risk_degree_rule_with_hidden_notice", {Kind::RiskRule, 7, nullptr}},
    {"equity_rule_without_variety_row", {Kind::RiskRule, 8, nullptr}},
    {"loss_rule_forbidding_both", {Kind::RiskRule, 9, nullptr}},
    {"margin_rule_without_variety_row", {Kind::RiskRule, 10, nullptr}},
    {"force_close_rule_notice_action", {Kind::RiskRule, 11, nullptr}},
    {"force_close_rule_without_variety_row", {Kind::RiskRule, 12, nullptr}},
    {"timed_close_rule_with_window", {Kind::RiskRule, 13, nullptr}},
    {"timed_close_rule_without_notice_row", {Kind::RiskRule, 14, nullptr}},
    {"hidden_parameters_keep_their_values", {Kind::RiskRule, 8, nullptr},
     [](Json::Value& rule) {
         rule["parm2"] = 7;
         rule["parm5"] = 9;
     }},
    {"variety_rule_codes_out_of_tree_order", {Kind::RiskRule, 1, nullptr}, [](Json::Value& rule) { rule["varietys"] = "ag,cu"; }},
    // Stored actions the two ban boxes cannot show: the boxes open unchecked, and left so they
    // keep the stored action.
    {"variety_rule_with_an_action_its_boxes_cannot_show", {Kind::RiskRule, 1, nullptr},
     [](Json::Value& rule) { rule["action"] = 0; }},
    {"common_rule_with_an_action_its_boxes_cannot_show", {Kind::RiskRule, 4, nullptr},
     [](Json::Value& rule) { rule["action"] = 5; }},
    // Template rows: a foreign fee currency, a charge type other than relative or absolute,
    // rates beyond six decimals.
    {"fee_row_in_a_foreign_currency", {Kind::FeeRow, 101, "HSI2601"},
     [](Json::Value& row) { row["feeCurrency"] = "CNH"; }},
    {"fee_row_of_another_charge_type", {Kind::FeeRow, 101, "cu2601"}, [](Json::Value& row) { row["chargeType"] = 3; }},
    {"margin_row_in_a_foreign_currency", {Kind::MarginRow, 201, "HSI2601"},
     [](Json::Value& row) {
         row["marginCurrency"] = "USD";
         row["chargeType"] = 0;
         row["buyAmountRate"] = 0.123456789;
     }},
    // Exchange-rate templates: as stored, listed in another order, a rate of eight decimals.
    {"rates_as_stored", {Kind::RateTemplate, 301, nullptr}},
    {"rates_listed_in_another_order", {Kind::RateTemplate, 302, nullptr}, ReverseRates},
    {"rates_listed_in_another_order_from_the_tree", {Kind::RateTemplate, 302, nullptr},
     [](Json::Value& templ) {
         ReverseRates(templ);
         templ["rates"][0]["CNH"] = 0.13712345;
     },
     nullptr, nullptr, true},
    {"rate_of_eight_decimals", {Kind::RateTemplate, 303, nullptr},
     [](Json::Value& templ) { templ["rates"][3]["JPY"] = 0.00671234; }},

    // A changed field goes out; the rest stays.
    {"changed_common_rule_parameter", {Kind::RiskRule, 14, nullptr}, nullptr,
     [](CDialog& dlg) { ui::test::TypeText(dlg, Comm::IDC_PARAM2, L"4"); },
     [](Json::Value& rule) { rule["parm2"] = 4; }},
    {"changed_common_rule_notice", {Kind::RiskRule, 11, nullptr}, nullptr,
     [](CDialog& dlg) {
         ui::test::SetChecked(dlg, Comm::IDC_NOTICE, true);
         ui::test::TypeText(dlg, Comm::IDC_NOTICE_MINUTES, L"3");
     },
     [](Json::Value& rule) {
         rule["notifySpace"] = 3;
         rule["action"] = 6;
     }},
    {"changed_variety_rule_ban", {Kind::RiskRule, 1, nullptr}, [](Json::Value& rule) { rule["varietys"] = "ag,cu"; },
     [](CDialog& dlg) { ui::test::SetChecked(dlg, Merch::IDC_FORBID_CLOSE, true); },
     [](Json::Value& rule) { rule["action"] = 3; }},
    {"changed_fee_row_rate", {Kind::FeeRow, 101, "HSI2601"}, [](Json::Value& row) { row["feeCurrency"] = "CNH"; },
     [](CDialog& dlg) { ui::test::TypeText(dlg, 1004, L"2.5"); },
     [](Json::Value& row) { row["openVolumeRate"] = 2.5; }},
    {"changed_margin_row_currency", {Kind::MarginRow, 201, "HSI2601"}, [](Json::Value& row) { row["marginCurrency"] = "USD"; },
     [](CDialog& dlg) { ui::test::SelectComboItem(dlg, 1013, 0); },
     [](Json::Value& row) { row["marginCurrency"] = "HKD"; }},
    {"changed_rate", {Kind::RateTemplate, 302, nullptr}, [](Json::Value& templ) { templ["rates"][5]["CNH"] = 0.13712345; },
     [](CDialog& dlg) { ui::test::TypeText(dlg, CDlgModifyRate::IDC_EDIT_RATE_USD + 1, L"7.75"); },
     [](Json::Value& templ) { templ["rates"][1]["HKD"] = 7.75; }},
};

// The whole console, with the navigation and page steps a person takes to reach an object.
class ConsoleOnTheTestServer : public WholeConsoleTest {
protected:
    CLeftView& Navigation() { return *Frame().GetNavigationView(); }

    // Shows the section and selects its tree node that `matches`; null when there is none.
    HTREEITEM SelectNode(int section, const std::function<bool(CTreeCtrl&, HTREEITEM)>& matches)
    {
        ui::test::Click(Navigation(), int(IDC_SECTION_BUTTON) + section);
        if (!ui::test::PumpUntil([&] { return Navigation().GetCurrentSection() == 10000 + section; }, kConsoleWait))
            return nullptr;
        CTreeCtrl& tree = *Navigation().GetTree(section);
        HTREEITEM node = FindTreeNode(tree, [&](HTREEITEM item) { return matches(tree, item); });
        if (node) {
            tree.EnsureVisible(node);
            ui::test::ClickTreeItem(tree, node);
        }
        return node;
    }

    // Selects the page's row that `matches` once the page lists it; false when it never does.
    bool SelectRow(PageKind kind, const std::function<bool(CListCtrl&, int)>& matches)
    {
        CDlgCurPageNumber* page = Frame().GetPageHost()->FindPage(kind);
        CListCtrl* list = page ? page->GetPageList() : nullptr;
        int found = -1;
        const bool listed = list && ui::test::PumpUntil(
                                        [&] {
                                            for (int row = 0; row < list->GetItemCount() && found < 0; ++row)
                                                if (matches(*list, row))
                                                    found = row;
                                            return found >= 0;
                                        },
                                        kConsoleWait);
        if (listed)
            ui::test::SelectListRow(*page, 0, found);
        return listed;
    }

};

class UnchangedRuleAndTemplateModifyTest : public ConsoleOnTheTestServer, public ::testing::WithParamInterface<Case> {
protected:
    void PrepareServerData(testserver::DemoData& data) override
    {
        const Case& c = GetParam();
        if (c.target.kind == Kind::FeeRow || c.target.kind == Kind::MarginRow)
            MoveRowFirst(data, c.target);
        Json::Value* stored = StoredObject(data, c.target);
        ASSERT_NE(stored, nullptr);
        if (c.stored)
            c.stored(*stored);
    }

    Json::Value Stored()
    {
        return m_server.server().withData([&](testserver::DemoData& data) {
            const Json::Value* stored = StoredObject(data, GetParam().target);
            return stored ? *stored : Json::Value();
        });
    }

    // Opens the target's modify dialog from its page, as a person does with the top bar's
    // "修改"; the dialog runs `inDialog` once it shows the stored object.
    void OpenAndConfirm(ShellModalScript& script, const std::function<void(CDialog&)>& inDialog)
    {
        const Target& target = GetParam().target;
        const Json::Value stored = Stored();
        PageKind page = PageKind::Risk;
        UINT dialog = 0;
        HTREEITEM node = nullptr;
        std::function<bool(CDialog&)> filled = [](CDialog&) { return true; };
        switch (target.kind) {
        case Kind::RiskRule: {
            const int category = stored["type"].asInt();
            ASSERT_TRUE(SelectNode(kRiskSection, [&](CTreeCtrl& tree, HTREEITEM item) {
                return tree.GetParentItem(item) == nullptr && int(tree.GetItemData(item)) == category;
            }));
            if (category == 1) {
                dialog = Merch::IDD;
                filled = [](CDialog& dlg) {
                    CString name;
                    dlg.GetDlgItemText(Merch::IDC_NAME, name);
                    return !name.IsEmpty();
                };
            } else {
                dialog = Comm::IDD;
                filled = [](CDialog& dlg) { return static_cast<CListBox*>(dlg.GetDlgItem(Comm::IDC_RULE_LIST))->GetCurSel() >= 0; };
            }
            ASSERT_TRUE(SelectRow(page, [&](CListCtrl& list, int row) { return int(list.GetItemData(row)) == target.id; }));
            break;
        }
        case Kind::FeeRow:
        case Kind::MarginRow: {
            const bool fee = target.kind == Kind::FeeRow;
            page = fee ? PageKind::CommissionRate : PageKind::Margin;
            dialog = TemplateWindows(fee ? E_TemplateKind::Fee : E_TemplateKind::Margin).editorId;
            ASSERT_TRUE(SelectNode(fee ? kFeeSection : kMarginSection, [&](CTreeCtrl& tree, HTREEITEM item) {
                return tree.GetChildItem(item) == nullptr && int(tree.GetItemData(item)) == target.id;
            }));
            ASSERT_TRUE(SelectRow(page, [&](CListCtrl& list, int row) {
                return list.GetItemText(row, 1) == CString(target.contractCode);
            }));
            break;
        }
        case Kind::RateTemplate:
            page = PageKind::Rate;
            dialog = CDlgModifyRate::IDD;
            node = SelectNode(kRateSection, [&](CTreeCtrl& tree, HTREEITEM item) {
                return tree.GetChildItem(item) == nullptr && int(tree.GetItemData(item)) == target.id;
            });
            ASSERT_TRUE(node);
            ASSERT_TRUE(SelectRow(page, [&](CListCtrl& list, int) { return list.GetItemCount() == 6; }));
            break;
        }
        if (GetParam().fromTree)
            script.ExpectPopupMenu().Answer(kTreeModifyRate);
        script.ExpectDialog(dialog).Run([&](CDialog& dlg) {
            ASSERT_TRUE(ui::test::PumpUntil([&] { return filled(dlg); }, kConsoleWait));
            inDialog(dlg);
        });
        if (GetParam().fromTree)
            ui::test::ClickTreeItem(*Navigation().m_pCurTree, node, true);
        else
            ui::test::Click(*Frame().m_pTopBar, ID_TOPBAR_MODIFY);
        EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, kConsoleWait));
    }

    // The route of the target's modify request.
    const char* ModifyRoute() const
    {
        switch (GetParam().target.kind) {
        case Kind::RiskRule:
            return "/risk/modify_risk";
        case Kind::FeeRow:
            return "/fee/modify_fee";
        case Kind::MarginRow:
            return "/margin/modify_margin";
        default:
            return "/rate/modify_rate";
        }
    }
};

// The description of a rule is written anew from the dialog's texts on every save.
Json::Value WithoutComments(Json::Value object, Kind kind)
{
    if (kind == Kind::RiskRule)
        object.removeMember("comments");
    return object;
}

}  // namespace

TEST_P(UnchangedRuleAndTemplateModifyTest, ConfirmingChangesOnlyWhatThePersonChanged)
{
    const Case& c = GetParam();
    ShellModalScript script(kConsoleWait);
    ASSERT_TRUE(Start(script));
    Json::Value expected = Stored();
    if (c.expected)
        c.expected(expected);

    OpenAndConfirm(script, [&](CDialog& dlg) {
        if (c.edit)
            c.edit(dlg);
        ui::test::SavePng(dlg, std::string("unchanged-modify-") + c.name);
        ui::test::Click(dlg, IDOK);
    });
    const char* route = ModifyRoute();
    ASSERT_TRUE(ui::test::PumpUntil([&] { return !m_server.requests().forRoute(route).empty(); }, kConsoleWait));
    const auto sent = m_server.requests().forRoute(route);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].error, "");
    EXPECT_EQ(sent[0].answerCode, 0);
    EXPECT_EQ(Text(WithoutComments(Stored(), c.target.kind)), Text(WithoutComments(expected, c.target.kind)));
}

INSTANTIATE_TEST_SUITE_P(RulesAndTemplates, UnchangedRuleAndTemplateModifyTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A new rule of a kind without a variety row holds for every variety: the server refuses an
// empty variety list.
TEST_F(ConsoleOnTheTestServer, ANewRuleWithoutVarietyRowIsSavedForEveryVariety)
{
    ShellModalScript script(kConsoleWait);
    ASSERT_TRUE(Start(script));
    ASSERT_TRUE(SelectNode(kRiskSection, [](CTreeCtrl& tree, HTREEITEM item) {
        return tree.GetParentItem(item) == nullptr && tree.GetItemData(item) == 6;
    }));
    script.ExpectDialog(Comm::IDD).Run([](CDialog& dlg) {
        auto& rules = *static_cast<CListBox*>(dlg.GetDlgItem(Comm::IDC_RULE_LIST));
        for (int row = 0; row < rules.GetCount(); ++row)
            if (rules.GetItemData(row) == 6002)
                ui::test::SelectListBoxItem(dlg, Comm::IDC_RULE_LIST, row);
        ui::test::TypeText(dlg, Comm::IDC_NAME, L"权益下限二");
        ui::test::TypeText(dlg, Comm::IDC_PARAM1, L"300000");
        ui::test::SetChecked(dlg, Comm::IDC_FORBID_OPEN, true);
        ui::test::Click(dlg, IDOK);
    });
    ui::test::Click(*Frame().m_pTopBar, ID_TOPBAR_ADD);
    ASSERT_TRUE(ui::test::PumpUntil([&] { return !m_server.requests().forRoute("/risk/add_risk").empty(); }, kConsoleWait));
    const auto added = m_server.requests().forRoute("/risk/add_risk");
    EXPECT_EQ(added[0].error, "");
    EXPECT_EQ(added[0].answerCode, 0);
    EXPECT_EQ(added[0].field("subType"), "6002");
    EXPECT_EQ(added[0].field("varietys"), "0");
}
