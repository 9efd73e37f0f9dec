// The modify dialogs of the account section through the whole console against the loopback
// server: each opened on a demo object and confirmed without a change leaves the server's
// stored object exactly as it was; with one field changed, that field and nothing else moves.
// The template dialog on an account whose template its name does not tell keeps it as it is.
#include <algorithm>
#include <functional>
#include <sstream>
#include <string>

#include <json/reader.h>

#include "api/ViewData.h"
#include "fixture.h"
#include "pages/account/DlgAccountSettingsMain2_Add.h"
#include "pages/admin/DlgAccountSettingsManager.h"
#include "pages/admin/DlgAccountettingsManagementAdd.h"
#include "pages/admin/DlgAddGroup.h"
#include "pages/subaccount/DlgAccountSettingsSub3_Add.h"
#include "pages/subaccount/Dlg_AccountSettings_Sub.h"
#include "pages/template/DlgLoadTemplete.h"
#include "shell/LeftView.h"
#include "shell/MainFrame.h"
#include "shell/TopBarWnd.h"
#include "shell/TopView.h"
#include "shell_test_support.h"
#include "whole_console_test.h"

namespace {

constexpr UINT kGroupMenuModify = 32772;
constexpr UINT kMasterModify = 32781;
constexpr UINT kMasterLoadRate = 32785;
constexpr UINT kAccountSectionMenu = 314;

using Prepare = void (*)(testserver::DemoData&);
using PrepareConsole = void (*)(CViewData&);

// What a person changes in the dialog, and the stored members that then hold new values (a
// JSON object); no action: the dialog is confirmed as it opened.
struct T_Change {
    void (*act)(CDialog&) = nullptr;
    const char* members = nullptr;
};

struct ModifyCase {
    const char* name;
    Prepare prepare;                // the stored data of the case; may be null
    PrepareConsole prepareConsole;  // the console's start-up data of the case; may be null
    int node;                       // the group selected in the navigation tree
    bool groupMenu;                 // opened by the top bar's 组管理 ▾ 修改, else by a page command
    PageKind page;
    UINT command;
    const char* section;  // the stored object: a row of this table of the demo data ...
    int id;               // ... with this id, or when 0 ...
    int groupOfFirst;     // ... the first row of this group
    UINT dialog;
    const char* route;
    T_Change change;
};

void PrintTo(const ModifyCase& c, std::ostream* out)
{
    *out << c.name;
}

Json::Value* FindRow(testserver::DemoData& data, const char* section, const char* key, int value)
{
    for (Json::Value& row : data.mutableSection(section))
        if (row[key].asInt() == value)
            return &row;
    return nullptr;
}

ModifyCase GroupCase(const char* name, int id, Prepare prepare = nullptr, T_Change change = {})
{
    return {name, prepare, nullptr, id, true, PageKind::AccountMain, kGroupMenuModify, "groups", id, 0,
            CDlgAddGroup::IDD, "/user/modify_group", change};
}

ModifyCase AdminCase(const char* name, int id, int node, Prepare prepare = nullptr, T_Change change = {})
{
    return {name, prepare, nullptr, node, false, PageKind::AccountManager, CDlg_AccountSettings_Manager::ID_MODIFY,
            "admins", id, 0, CDlgAccountettingsManagement_Add::IDD, "/user/modify_user", change};
}

ModifyCase SubAccountCase(const char* name, int id, int groupOfFirst, int node, T_Change change = {},
                          Prepare prepare = nullptr)
{
    return {name, prepare, nullptr, node, false, PageKind::AccountSub, CDlg_AccountSettings_Sub::ID_MODIFY,
            "subAccounts", id, groupOfFirst, CDlgAccountSettingsSub3_Add::IDD, "/subaccount/modify_account", change};
}

ModifyCase LoadCase(const char* name, PageKind page, UINT command, const char* section, int id, int node,
                    const char* route, T_Change change = {}, Prepare prepare = nullptr)
{
    return {name, prepare, nullptr, node, false, page, command, section, id, 0, CDlgLoadTemplete::IDD, route, change};
}

ModifyCase MasterCase(const char* name, int id, int node, Prepare prepare = nullptr,
                      PrepareConsole prepareConsole = nullptr, T_Change change = {})
{
    return {name, prepare, prepareConsole, node, false, PageKind::AccountMain, kMasterModify, "accounts", id, 0,
            CDlgAccountSettingsMain2_Add::IDD, "/account/update_account", change};
}

void TypeInto(CDialog& dlg, int id, const wchar_t* text)
{
    ui::test::TypeText(dlg, id, text);
}

const ModifyCase kCases[] = {
    GroupCase("GroupOfLevel1", 1),
    GroupCase("GroupOfLevel2WithAnEmptyRange", 2),
    GroupCase("GroupOfLevel3WithItsQuota", 5),
    GroupCase("GroupOfLevel4WithItsQuota", 12),
    GroupCase("GroupOfLevel3WithARangeThatIsNoRange", 9,
              [](testserver::DemoData& data) { (*FindRow(data, "groups", "id", 9))["subaccountRange"] = ""; }),
    AdminCase("AdministratorWithEveryRight", 1, 1),
    AdminCase("AdministratorWithSixAddresses", 2, 2,
              [](testserver::DemoData& data) {
                  (*FindRow(data, "admins", "id", 2))["ips"] =
                      "192.168.10.21,192.168.10.22,10.0.0.1,10.0.0.2,10.0.0.3,10.0.0.4";
              }),
    AdminCase("AdministratorWithMultiLogin2", 4, 10,
              [](testserver::DemoData& data) { (*FindRow(data, "admins", "id", 4))["multiLoginBool"] = 2; }),
    SubAccountCase("SubAccountOfAChildGroupOpenedOnItsAncestor", 1, 0, 2),
    SubAccountCase("AnotherSubAccountOpenedOnItsAncestor", 18, 0, 2),
    SubAccountCase("SubAccountOfALevel4GroupOpenedOnItsParent", 0, 12, 11),
    SubAccountCase("SubAccountOpenedOnItsOwnGroup", 1, 0, 5),
    // 90010002 is listed in none of the groups from 上海浦东营业部 up.
    SubAccountCase("SubAccountWhoseGroupNoLongerOffersItsMasterAccount", 1, 0, 5, {},
                   [](testserver::DemoData& data) { (*FindRow(data, "subAccounts", "id", 1))["priAccountId"] = 2; }),
    LoadCase("LoadedFeeTemplate", PageKind::AccountSub, CDlg_AccountSettings_Sub::ID_LOAD_FEE, "subAccounts", 1, 5,
             "/fee/load_fee"),
    LoadCase("LoadedMarginTemplate", PageKind::AccountSub, CDlg_AccountSettings_Sub::ID_LOAD_MARGIN, "subAccounts",
             1, 5, "/margin/load_margin"),
    LoadCase("LoadedRateTemplateOfASubAccount", PageKind::AccountSub, CDlg_AccountSettings_Sub::ID_LOAD_RATE,
             "subAccounts", 1, 5, "/rate/load_rate"),
    LoadCase("LoadedRateTemplateOfAMasterAccount", PageKind::AccountMain, kMasterLoadRate, "accounts", 1, 2,
             "/rate/load_rate"),
    // Templates of a template group other than the one the dialog offers (for a sub-account the
    // group above the selected node, for a master account that node): kept, not unloaded.
    LoadCase("FeeTemplateOfAnotherGroup", PageKind::AccountSub, CDlg_AccountSettings_Sub::ID_LOAD_FEE, "subAccounts", 4,
             5, "/fee/load_fee", {},
             [](testserver::DemoData& data) { (*FindRow(data, "subAccounts", "id", 4))["feeTemplateId"] = 103; }),
    LoadCase("MarginTemplateOfAnotherGroup", PageKind::AccountSub, CDlg_AccountSettings_Sub::ID_LOAD_MARGIN,
             "subAccounts", 4, 5, "/margin/load_margin", {},
             [](testserver::DemoData& data) { (*FindRow(data, "subAccounts", "id", 4))["marginTemplateId"] = 203; }),
    LoadCase("RateTemplateOfAnotherGroupOnASubAccount", PageKind::AccountSub, CDlg_AccountSettings_Sub::ID_LOAD_RATE,
             "subAccounts", 5, 5, "/rate/load_rate", {},
             [](testserver::DemoData& data) { (*FindRow(data, "subAccounts", "id", 5))["rateTemplateId"] = 303; }),
    LoadCase("RateTemplateOfAnotherGroupOnAMasterAccount", PageKind::AccountMain, kMasterLoadRate, "accounts", 2, 3,
             "/rate/load_rate", {},
             [](testserver::DemoData& data) { (*FindRow(data, "accounts", "id", 2))["rateTemplateId"] = 301; }),
    MasterCase("MasterAccountWithFiguresOfManyDecimals", 1, 2,
               [](testserver::DemoData& data) {
                   Json::Value& account = *FindRow(data, "accounts", "id", 1);
                   account["initialInvestment"] = 50000000.123456789;
                   account["priorityFunds"] = 1.23456789;
                   account["manageFees"] = 0.0000125;
                   account["escrowFees"] = 0.123456789;
               }),
    MasterCase("MasterAccountWithAHiddenInstitutionId", 1, 2,
               [](testserver::DemoData& data) { (*FindRow(data, "accounts", "id", 1))["qsid"] = "QS0001"; }),
    MasterCase("MasterAccountOfATypeTheConsoleDoesNotList", 2, 3, nullptr,
               [](CViewData& view) {
                   auto lock = view.LockCache();
                   view.m_accountTypes.erase(view.m_accountTypes.begin() + 1);  // 机构账户, id 2
               }),
    MasterCase("MasterAccountWithoutAFundsLimit", 4, 14),

    GroupCase("ChangedGroupRemark", 5, nullptr,
              {[](CDialog& d) { TypeInto(d, CDlgAddGroup::IDC_EDIT_REMARK, L"浦东新区"); }, R"({"remark": "浦东新区"})"}),
    GroupCase("ChangedGroupQuota", 2, nullptr,
              {[](CDialog& d) {
                   TypeInto(d, CDlgAddGroup::IDC_EDIT_COUNT, L"10");
                   TypeInto(d, CDlgAddGroup::IDC_EDIT_RANGE_START, L"80020001");
               },
               R"({"subAccountNum": 10, "subaccountRange": "80020001,80020010"})"}),
    AdminCase("ChangedAdministratorName", 2, 2, nullptr,
              {[](CDialog& d) { TypeInto(d, CDlgAccountettingsManagement_Add::IDC_EDIT_NAME, L"张伟伟"); }, R"({"name": "张伟伟"})"}),
    AdminCase("ChangedAddressOfSix", 2, 2,
              [](testserver::DemoData& data) {
                  (*FindRow(data, "admins", "id", 2))["ips"] =
                      "192.168.10.21,192.168.10.22,10.0.0.1,10.0.0.2,10.0.0.3,10.0.0.4";
              },
              {[](CDialog& d) { TypeInto(d, CDlgAccountettingsManagement_Add::IDC_EDIT_IP1 + 1, L"192.168.10.99"); },
               R"({"ips": "192.168.10.21,192.168.10.99,10.0.0.1,10.0.0.2,10.0.0.3,10.0.0.4"})"}),
    SubAccountCase("ChangedSubAccountName", 1, 0, 2,
                   {[](CDialog& d) { TypeInto(d, CDlgAccountSettingsSub3_Add::IDC_EDIT_NAME, L"改名"); }, R"({"name": "改名"})"}),
    LoadCase("ChangedFeeTemplate", PageKind::AccountSub, CDlg_AccountSettings_Sub::ID_LOAD_FEE, "subAccounts", 1, 5,
             "/fee/load_fee",
             {[](CDialog& d) { ui::test::SelectComboItem(d, CDlgLoadTemplete::IDC_COMBO_TEMPLATES, 1); },
              R"({"feeTemplateId": 101})"}),
    MasterCase("ChangedMasterAccountFigure", 1, 2, nullptr, nullptr,
               {[](CDialog& d) { TypeInto(d, CDlgAccountSettingsMain2_Add::IDC_EDIT_INITIAL_INVESTMENT, L"123.25"); },
                R"({"initialInvestment": 123.25})"}),
};

// The whole console in the account section, with what the tables' cases need to find a case's
// object on its page and in the server's data.
class AccountSectionConsole : public WholeConsoleTest {
protected:
    // Starts the console and opens the account section, where every dialog of the table lives.
    bool StartInAccounts(ShellModalScript& script)
    {
        if (!Start(script))
            return false;
        EXPECT_TRUE(ui::test::ChooseMenuItem(Frame(), kAccountSectionMenu));
        return ui::test::PumpUntil([&] { return GroupTree().GetRootItem() && Host().FindPage(PageKind::AccountMain); }, kConsoleWait);
    }

    CTopView& Host() { return *Frame().GetPageHost(); }

    HTREEITEM FindGroup(int id)
    {
        return FindTreeNode(GroupTree(), [&](HTREEITEM item) { return int(GroupTree().GetItemData(item)) == id; });
    }

    // Lets the console finish what it asked the server for: no new request for a while.
    void Settle()
    {
        size_t seen = m_server.requests().count();
        for (int quiet = 0; quiet < 4;) {
            ui::test::PumpUntil([] { return false; }, 100);
            const size_t now = m_server.requests().count();
            quiet = now == seen ? quiet + 1 : 0;
            seen = now;
        }
    }

    static int RowOf(CListCtrl& list, int id)
    {
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (int(list.GetItemData(row)) == id)
                return row;
        return -1;
    }

    // Selects the page's row of the object; where the tree's selection did not fill the page
    // (a group above the page's level), the page is asked for its first page, as its paging
    // does. False when the list never shows the object.
    bool SelectRow(CDlgCurPageNumber& page, int id)
    {
        Settle();
        CListCtrl& list = *page.GetPageList();
        if (RowOf(list, id) < 0) {
            page.GotoPage(1);
            Settle();
        }
        const int row = RowOf(list, id);
        if (row < 0)
            return false;
        ui::test::SelectListRow(page, 0, row);
        return true;
    }

    // The id of the case's stored object.
    int ObjectId(const ModifyCase& c)
    {
        if (c.id != 0)
            return c.id;
        return m_server.server().withData([&](testserver::DemoData& data) {
            const Json::Value* row = FindRow(data, c.section, "groupId", c.groupOfFirst);
            return row ? (*row)["id"].asInt() : -1;
        });
    }

    Json::Value Stored(const ModifyCase& c, int id)
    {
        return m_server.server().withData([&](testserver::DemoData& data) {
            const Json::Value* row = FindRow(data, c.section, "id", id);
            return row ? *row : Json::Value();
        });
    }

    // Starts the console on the case's data, selects its group and the row of its object and
    // opens the case's dialog from the page; `inDialog` acts in it. False when that fails.
    void OpenFromPage(const ModifyCase& c, ShellModalScript& script, int id, std::function<void(CDialog&)> inDialog)
    {
        Settle();
        HTREEITEM node = FindGroup(c.node);
        ASSERT_NE(node, nullptr);
        ui::test::ClickTreeItem(GroupTree(), node);
        Settle();
        CDlgCurPageNumber* page = Host().FindPage(c.page);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(SelectRow(*page, id)) << "no row of " << id;
        script.ExpectDialog(c.dialog).Run(std::move(inDialog));
        page->SendMessage(WM_COMMAND, c.command, 0);
    }
};

class UnchangedAccountModifyTest : public AccountSectionConsole, public ::testing::WithParamInterface<ModifyCase> {};

// What a person does in each dialog before OK: waits for what the dialog asks the server
// for itself (the rights list, the master accounts), changes the case's field, if any.
void ConfirmDialog(const ModifyCase& c, CDialog& dlg)
{
    if (c.dialog == CDlgAccountettingsManagement_Add::IDD) {
        auto& admin = static_cast<CDlgAccountettingsManagement_Add&>(dlg);
        EXPECT_TRUE(ui::test::PumpUntil([&] { return admin.m_listRights.GetCount() > 0; }, kConsoleWait));
    }
    if (c.dialog == CDlgAccountSettingsSub3_Add::IDD) {
        auto& sub = static_cast<CDlgAccountSettingsSub3_Add&>(dlg);
        EXPECT_TRUE(ui::test::PumpUntil([&] { return sub.m_comboPriAccount.IsWindowEnabled(); }, kConsoleWait));
    }
    if (c.change.act)
        c.change.act(dlg);
    ui::test::SavePng(dlg, std::string("unchanged-modify-") + c.name);
    ui::test::Click(dlg, IDOK);
}

TEST_P(UnchangedAccountModifyTest, ConfirmingChangesOnlyWhatThePersonChanged)
{
    const ModifyCase& c = GetParam();
    if (c.prepare)
        m_server.server().withData([&](testserver::DemoData& data) { c.prepare(data); });
    ShellModalScript script(kConsoleWait);
    ASSERT_TRUE(StartInAccounts(script));
    if (c.prepareConsole)
        c.prepareConsole(*TheViewData());
    const int id = ObjectId(c);
    const Json::Value before = Stored(c, id);
    ASSERT_TRUE(before.isObject()) << c.section << " " << id;

    const size_t sent = m_server.requests().forRoute(c.route).size();
    if (c.groupMenu) {
        Settle();
        HTREEITEM node = FindGroup(c.node);
        ASSERT_NE(node, nullptr);
        ui::test::ClickTreeItem(GroupTree(), node);
        Settle();
        script.ExpectPopupMenu().Answer(int(c.command));
        script.ExpectDialog(c.dialog).Run([&](CDialog& dlg) { ConfirmDialog(c, dlg); });
        ui::test::Click(*Frame().m_pTopBar, ID_TOPBAR_GROUP);
    } else {
        ASSERT_NO_FATAL_FAILURE(OpenFromPage(c, script, id, [&](CDialog& dlg) { ConfirmDialog(c, dlg); }));
    }
    ASSERT_TRUE(ui::test::PumpUntil([&] { return m_server.requests().forRoute(c.route).size() > sent; }, kConsoleWait))
        << "nothing sent; still expected: " << script.Pending();
    const testserver::RecordedRequest request = m_server.requests().forRoute(c.route).back();
    EXPECT_EQ(request.answerCode, 0) << request.plainBody;

    Json::Value expected = before;
    if (c.change.members) {
        Json::Value members;
        std::istringstream in(c.change.members);
        ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &members, nullptr));
        for (const std::string& key : members.getMemberNames())
            expected[key] = members[key];
    }
    EXPECT_EQ(Stored(c, id).toStyledString(), expected.toStyledString()) << request.plainBody;
}

INSTANTIATE_TEST_SUITE_P(AccountSection, UnchangedAccountModifyTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ModifyCase>& info) { return std::string(info.param.name); });

// An account whose template the console cannot tell by the name its row shows: two template
// groups each hold a template of that name, or the console's lists (fetched at start-up) do
// not know it. The dialog shows the account's template as its first entry, chosen, and 确定
// on it sends nothing: nothing looks loaded and nothing changes.
struct UntoldTemplateCase {
    ModifyCase load;
    const wchar_t* shown;  // the first entry of the dialog's list
};

void PrintTo(const UntoldTemplateCase& c, std::ostream* out)
{
    *out << c.load.name;
}

void RenameTemplate(testserver::DemoData& data, const char* family, int id, const char* name)
{
    for (Json::Value& group : data.mutableSection(family)["groups"])
        for (Json::Value& item : group["templates"])
            if (item["id"].asInt() == id)
                item["name"] = name;
}

// Templates `own` and `other` of `family`, in two groups, both named "默认"; the object of
// `section` and `id` has `own` as its `member`.
template <const char* family, int own, int other, const char* section, int id, const char* member>
void TwoTemplatesNamedDefault(testserver::DemoData& data)
{
    RenameTemplate(data, family, own, "默认");
    RenameTemplate(data, family, other, "默认");
    (*FindRow(data, section, "id", id))[member] = own;
}

constexpr char kFee[] = "feeTemplates", kMargin[] = "marginTemplates", kRate[] = "rateTemplates";
constexpr char kSubAccounts[] = "subAccounts", kAccounts[] = "accounts";
constexpr char kFeeId[] = "feeTemplateId", kMarginId[] = "marginTemplateId", kRateId[] = "rateTemplateId";

const UntoldTemplateCase kUntoldCases[] = {
    {LoadCase("FeeTemplateNamedLikeOneOfAnotherGroup", PageKind::AccountSub, CDlg_AccountSettings_Sub::ID_LOAD_FEE,
              "subAccounts", 1, 5, "/fee/load_fee", {},
              TwoTemplatesNamedDefault<kFee, 101, 103, kSubAccounts, 1, kFeeId>),
     L"保持当前：默认"},
    {LoadCase("MarginTemplateNamedLikeOneOfAnotherGroup", PageKind::AccountSub,
              CDlg_AccountSettings_Sub::ID_LOAD_MARGIN, "subAccounts", 1, 5, "/margin/load_margin", {},
              TwoTemplatesNamedDefault<kMargin, 201, 203, kSubAccounts, 1, kMarginId>),
     L"保持当前：默认"},
    {LoadCase("RateTemplateNamedLikeOneOfAnotherGroupOnASubAccount", PageKind::AccountSub,
              CDlg_AccountSettings_Sub::ID_LOAD_RATE, "subAccounts", 1, 5, "/rate/load_rate", {},
              TwoTemplatesNamedDefault<kRate, 301, 303, kSubAccounts, 1, kRateId>),
     L"保持当前：默认"},
    {LoadCase("RateTemplateNamedLikeOneOfAnotherGroupOnAMasterAccount", PageKind::AccountMain, kMasterLoadRate,
              "accounts", 1, 2, "/rate/load_rate", {}, TwoTemplatesNamedDefault<kRate, 301, 303, kAccounts, 1, kRateId>),
     L"保持当前：默认"},
    // Made by another administrator after this console's start-up.
    {{"FeeTemplateTheConsoleDoesNotKnow", [](testserver::DemoData& data) {
          (*FindRow(data, "subAccounts", "id", 1))["feeTemplateId"] = 101;
      },
      [](CViewData& view) {
          auto lock = view.LockCache();
          for (IdNameGroup& group : view.m_feeTemplates)
              group.items.erase(std::remove_if(group.items.begin(), group.items.end(),
                                               [](const IdName& item) { return item.id == 101; }),
                                group.items.end());
      },
      5, false, PageKind::AccountSub, CDlg_AccountSettings_Sub::ID_LOAD_FEE, "subAccounts", 1, 0,
      CDlgLoadTemplete::IDD, "/fee/load_fee", {}},
     L"保持当前：标准手续费模板"},
};

class UntoldTemplateTest : public AccountSectionConsole, public ::testing::WithParamInterface<UntoldTemplateCase> {};

TEST_P(UntoldTemplateTest, TheAccountsTemplateIsShownAndConfirmingItSendsNothing)
{
    const ModifyCase& c = GetParam().load;
    m_server.server().withData([&](testserver::DemoData& data) { c.prepare(data); });
    ShellModalScript script(kConsoleWait);
    ASSERT_TRUE(StartInAccounts(script));
    if (c.prepareConsole)
        c.prepareConsole(*TheViewData());
    const Json::Value before = Stored(c, c.id);
    const size_t sent = m_server.requests().forRoute(c.route).size();
    ASSERT_NO_FATAL_FAILURE(OpenFromPage(c, script, c.id, [&](CDialog& dlg) {
        CComboBox& templates = static_cast<CDlgLoadTemplete&>(dlg).m_comboTemplates;
        CString first;
        templates.GetLBText(0, first);
        EXPECT_EQ(first, CString(GetParam().shown));
        EXPECT_EQ(templates.GetCurSel(), 0);
        ui::test::SavePng(dlg, std::string("untold-template-") + c.name);
        ui::test::Click(dlg, IDOK);
    }));
    ASSERT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }, kConsoleWait)) << script.Pending();
    Settle();
    EXPECT_EQ(m_server.requests().forRoute(c.route).size(), sent) << "a template was loaded";
    EXPECT_EQ(Stored(c, c.id).toStyledString(), before.toStyledString());
}

INSTANTIATE_TEST_SUITE_P(AccountSection, UntoldTemplateTest, ::testing::ValuesIn(kUntoldCases),
                         [](const ::testing::TestParamInfo<UntoldTemplateCase>& info) {
                             return std::string(info.param.load.name);
                         });

}  // namespace
