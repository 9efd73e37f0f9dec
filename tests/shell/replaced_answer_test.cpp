// An answer replaced in the cache before its window took it, for every window that takes its
// answers through CAwaitedAnswers::TakeOwn, through the whole console. The server holds the
// window's own answer back; meanwhile another asker (standing in for any other window) asks
// the same code about another object, and nothing is delivered until that answer is in the
// cache. The window then finds its own answer replaced: it must ask again, once, and show its
// own object.
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "CStringPrinter.h"
#include "codepage.h"
#include "list_texts.h"
#include "slow_console.h"
#include "pages/PageBase.h"
#include "pages/account/Dlg_AccountSettings_Main.h"
#include "pages/admin/DlgAccountSettingsManager.h"
#include "pages/admin/DlgAccountettingsManagementAdd.h"
#include "pages/admin/DlgAddGroup.h"
#include "pages/risk/DlgRiskCommTemplete.h"
#include "pages/risk/DlgRiskMain.h"
#include "pages/risk/DlgRiskSet.h"
#include "pages/subaccount/Dlg_AccountSettings_Sub.h"
#include "reports/Dlg_Log_Manager.h"
#include "reports/ReportPage.h"

namespace {

class ReplacedAnswer;

struct ReplacedAnswerRow {
    const char* name;  // also the PNG's name
    const char* route;
    E_RequestCode code;
    // Shows the window, ready to ask.
    std::function<void(ReplacedAnswer&, ShellModalScript&)> show;
    // Makes the window ask about its own object, between Hold and Land (inside the dialog, for
    // a dialog that asks when it opens); `script` gets the dialog its answer opens.
    std::function<void(ReplacedAnswer&, ShellModalScript&)> ask;
    // Another asker's request of the same code about another object.
    std::function<RequestTicket(ReplacedAnswer&)> askOther;
    // The cache both answers fill, under the cache lock.
    std::function<const void*(CViewData&)> cache;
    // Whether the window shows its own object now.
    std::function<bool(ReplacedAnswer&, ShellModalScript&)> showsOwn;
};

void PrintTo(const ReplacedAnswerRow& row, std::ostream* os)
{
    *os << row.name;
}

class ReplacedAnswer : public SlowServerConsole, public ::testing::WithParamInterface<ReplacedAnswerRow> {
public:
    // Right before the window asks: its answer will be held back.
    void Hold()
    {
        m_before = Requests(GetParam().route);
        Delay(GetParam().route, 1);
    }
    // Once the window has asked: the other asker asks right behind it, and nothing is delivered
    // until the other's answer is in the cache.
    void Land()
    {
        const ReplacedAnswerRow& row = GetParam();
        ASSERT_TRUE(ui::test::PumpUntil([&] { return Requests(row.route) > m_before; }, kWatchdog)) << "never asked";
        const RequestTicket other = row.askOther(*this);
        ASSERT_TRUE(other);
        ASSERT_TRUE(WaitWithoutPumping(
            [&] {
                auto lock = ViewData().LockCache();
                return ViewData().Filled(row.cache(ViewData()), other);
            },
            kWatchdog))
            << "the other answer never filled the cache";
    }
    // The requests on the row's route since Hold.
    size_t AskedSinceHold() { return Requests(GetParam().route) - m_before; }

private:
    size_t m_before = 0;
};

// The id of the node of that text in the tree of `section`.
int NodeId(SlowServerConsole& t, int section, const wchar_t* text)
{
    CTreeCtrl& tree = t.Tree(section);
    const HTREEITEM item = ConsoleTest::FindNode(tree, text);
    EXPECT_NE(item, nullptr) << "no node";
    return item ? int(tree.GetItemData(item)) : -1;
}

CDlgCurPageNumber& PageOf(SlowServerConsole& t, PageKind kind)
{
    return *t.Host().FindPage(kind);
}

// Shows the rows of `group` on the page (two at least) and selects the first.
void SelectFirstRow(SlowServerConsole& t, PageKind kind, const wchar_t* group)
{
    t.ClickNode(t.Tree(0), group);
    CDlgCurPageNumber& page = PageOf(t, kind);
    const CListCtrl& list = *page.GetPageList();
    ASSERT_TRUE(ui::test::PumpUntil([&] { return list.GetItemCount() >= 2; }, kWatchdog)) << "no rows";
    Pause();
    ui::test::SelectListRow(page, 0, 0);
}

std::function<const void*(CViewData&)> SessionCache(Json::Value SessionData::*cache)
{
    return [cache](CViewData& data) { return static_cast<const void*>(&(data.m_pSession.get()->*cache)); };
}

// The dialog `dialog` is to open with `shown` in its field `field`; the person cancels it.
void ExpectDialogShowing(ShellModalScript& script, int dialog, int field, CString shown, std::string png)
{
    script.ExpectDialog(dialog).Run([=](CDialog& dlg) {
        CString text;
        dlg.GetDlgItemText(field, text);
        EXPECT_EQ(text, shown);
        ui::test::SavePng(dlg, png);
        ui::test::Click(dlg, IDCANCEL);
    });
}

bool DialogShown(ReplacedAnswer&, ShellModalScript& script)
{
    return script.Pending() == 0;
}

// A page command that asks the server about the selected row (the first) and opens a dialog on
// the answer, whose field `field` shows the row's first cell; the other asker asks about the
// second row.
struct RowCommand {
    const char* name;
    PageKind page;
    const wchar_t* group;
    UINT command;
    const char* route;
    E_RequestCode code;
    int dialog;
    int field;
    Json::Value SessionData::*cache;
    RequestTicket (*askOther)(ReplacedAnswer&, int groupId, int rowId);
};

const RowCommand kRowCommands[] = {
    {"replaced-master-detail", PageKind::AccountMain, L"华东分公司", CDlg_AccountSettings_Main::ID_MODIFY,
     "/account/query_account_by_id", REQ_ACCOUNT_QUERY_ACCOUNT_BY_ID, 137, 1007, &SessionData::m_accountDetail,
     [](ReplacedAnswer& t, int, int id) { return t.ViewData().RequestQueryAccountById(id); }},
    {"replaced-master-funds", PageKind::AccountMain, L"华东分公司", CDlg_AccountSettings_Main::ID_CASH,
     "/account/query_funds", REQ_ACCOUNT_QUERY_FUNDS, 140, 1010, &SessionData::m_accountFunds,
     [](ReplacedAnswer& t, int group, int id) { return t.ViewData().RequestQueryAccountFunds(group, id); }},
    {"replaced-sub-detail", PageKind::AccountSub, L"上海浦东营业部", CDlg_AccountSettings_Sub::ID_MODIFY,
     "/subaccount/query_account_by_id", REQ_SUBACCOUNT_QUERY_ACCOUNT_BY_ID, 141, 1007, &SessionData::m_subAccountDetail,
     [](ReplacedAnswer& t, int, int id) { return t.ViewData().RequestQuerySubAccountById(id); }},
    {"replaced-sub-funds", PageKind::AccountSub, L"上海浦东营业部", CDlg_AccountSettings_Sub::ID_CASH,
     "/subaccount/query_funds", REQ_SUBACCOUNT_QUERY_FUNDS, 142, 1010, &SessionData::m_subAccountFunds,
     [](ReplacedAnswer& t, int, int id) { return t.ViewData().RequestQuerySubAccountFunds(id); }},
    {"replaced-administrator-detail", PageKind::AccountManager, L"总部", CDlg_AccountSettings_Manager::ID_MODIFY,
     "/user/query_user_by_id", REQ_USER_QUERY_USER_BY_ID, CDlgAccountettingsManagement_Add::IDD,
     CDlgAccountettingsManagement_Add::IDC_EDIT_ACCOUNT, &SessionData::m_userDetail,
     [](ReplacedAnswer& t, int, int id) { return t.ViewData().RequestQueryUserById(id); }},
};

ReplacedAnswerRow RowCommandRow(const RowCommand& c)
{
    return {c.name, c.route, c.code,
            [c](ReplacedAnswer& t, ShellModalScript&) { SelectFirstRow(t, c.page, c.group); },
            [c](ReplacedAnswer& t, ShellModalScript& script) {
                CDlgCurPageNumber& page = PageOf(t, c.page);
                ExpectDialogShowing(script, c.dialog, c.field, page.GetPageList()->GetItemText(0, 0), c.name);
                t.Hold();
                page.SendMessage(WM_COMMAND, c.command, 0);
                t.Land();
            },
            [c](ReplacedAnswer& t) {
                return c.askOther(t, NodeId(t, 0, c.group), int(PageOf(t, c.page).GetPageList()->GetItemData(1)));
            },
            SessionCache(c.cache), DialogShown};
}

// 修改组 in the group tree's menu on 上海浦东营业部; the other asker asks about 深圳福田营业部.
ReplacedAnswerRow GroupDetailRow()
{
    return {"replaced-group-detail", "/user/query_group_by_id", REQ_USER_QUERY_GROUP_BY_ID,
            [](ReplacedAnswer& t, ShellModalScript&) { t.ClickNode(t.Tree(0), L"上海浦东营业部"); },
            [](ReplacedAnswer& t, ShellModalScript& script) {
                t.Hold();
                t.ChooseGroupMenu(script, 32772, [](CDialog& dlg) {
                    CString name;
                    dlg.GetDlgItemText(CDlgAddGroup::IDC_EDIT_NAME, name);
                    EXPECT_EQ(name, CString(L"上海浦东营业部"));
                    ui::test::SavePng(dlg, "replaced-group-detail");
                    ui::test::Click(dlg, IDCANCEL);
                });
                t.Land();
            },
            [](ReplacedAnswer& t) { return t.ViewData().RequestQueryGroupById(NodeId(t, 0, L"深圳福田营业部")); },
            SessionCache(&SessionData::m_groupDetail), DialogShown};
}

// A page that lists the rows of the node selected in its section's tree; the other asker asks
// for another node's rows.
struct NodeRows {
    const char* name;
    int section;
    PageKind page;
    const wchar_t* own;
    const wchar_t* other;
    const char* route;
    E_RequestCode code;
    RequestTicket (*askOther)(CViewData&, int node);
    const void* (*cache)(CViewData&);
};

const NodeRows kNodeRows[] = {
    {"replaced-rates", 3, PageKind::Rate, L"港币基币汇率", L"美元基币汇率", "/rate/query_rate_by_id",
     REQ_RATE_QUERY_RATE_BY_ID, [](CViewData& data, int node) { return data.RequestQueryRateById(node); },
     [](CViewData& data) -> const void* { return &data.m_rateItems; }},
    {"replaced-fee-rows", 1, PageKind::CommissionRate, L"VIP客户手续费", L"标准手续费模板", "/fee/query_fees",
     REQ_FEE_QUERY_FEES, [](CViewData& data, int node) { return data.RequestQueryFees(node, 1, 100); },
     [](CViewData& data) -> const void* { return &data.m_feeRows; }},
    {"replaced-margin-rows", 2, PageKind::Margin, L"节假日保证金", L"交易所标准保证金", "/margin/query_margins",
     REQ_MARGIN_QUERY_MARGINS, [](CViewData& data, int node) { return data.RequestQueryMargins(node, 1, 100); },
     [](CViewData& data) -> const void* { return &data.m_marginRows; }},
    {"replaced-risk-rules", 4, PageKind::Risk, L"交易数量", L"交易方向", "/risk/query_list", REQ_RISK_QUERY_LIST,
     [](CViewData& data, int node) { return data.RequestQueryRiskList(node, 1, 100); },
     [](CViewData& data) -> const void* { return &data.m_riskRules; }},
};

ReplacedAnswerRow NodeRowsRow(const NodeRows& c)
{
    return {c.name, c.route, c.code,
            [c](ReplacedAnswer& t, ShellModalScript&) {
                t.ChooseSection(c.section);
                t.ClickNode(t.Tree(c.section), c.other);
                t.AwaitAllAnswers(c.code);
            },
            [c](ReplacedAnswer& t, ShellModalScript&) {
                t.Hold();
                t.ClickNode(t.Tree(c.section), c.own);
                t.Land();
            },
            [c](ReplacedAnswer& t) { return c.askOther(t.ViewData(), NodeId(t, c.section, c.other)); }, c.cache,
            [c](ReplacedAnswer& t, ShellModalScript&) {
                CDlgCurPageNumber& page = PageOf(t, c.page);
                const bool shown =
                    page.GetPageList()->GetItemCount() > 0 && page.ShowsRowsOf(NodeId(t, c.section, c.own));
                if (shown)
                    ui::test::SavePng(page, c.name);
                return shown;
            }};
}

// 加载风控策略 on 上海浦东营业部's first sub-account. When `category` is set, the dialog's
// rule list asks for that category once the dialog is open, else the loaded rules are asked
// for as it opens; either way the other asker's answer lands while the dialog is open, and the
// dialog is watched until its list shows its own rules, then closed.
struct RiskSetList {
    const char* name;
    const char* route;
    E_RequestCode code;
    int listId;
    const wchar_t* category;
    RequestTicket (*askOther)(ReplacedAnswer&);
    const void* (*cache)(CViewData&);
};

// The category of that name in 风控设置's tree: selects it and gives its id.
int ChooseRiskSetCategory(CDialog& dlg, const wchar_t* name)
{
    CTreeCtrl& tree = *static_cast<CTreeCtrl*>(dlg.GetDlgItem(CDlgRiskSet::IDC_CATEGORY_TREE));
    const HTREEITEM item = ConsoleTest::FindNode(tree, name);
    EXPECT_NE(item, nullptr) << "no category";
    if (!item)
        return -1;
    ui::test::ClickTreeItem(tree, item);
    return int(tree.GetItemData(item));
}

const RiskSetList kRiskSetLists[] = {
    {"replaced-risk-set-rules", "/risk/query_list", REQ_RISK_QUERY_LIST, CDlgRiskSet::IDC_AVAILABLE_RULES, L"交易数量",
     [](ReplacedAnswer& t) { return t.ViewData().RequestQueryRiskList(NodeId(t, 4, L"交易方向"), 1, 1000000); },
     [](CViewData& data) -> const void* { return &data.m_riskRules; }},
    {"replaced-risk-set-loaded", "/risk/query_loaded_risks", REQ_RISK_QUERY_LOADED_RISKS, CDlgRiskSet::IDC_LOADED_RULES,
     nullptr,
     [](ReplacedAnswer& t) {
         const CListCtrl& list = *PageOf(t, PageKind::AccountSub).GetPageList();
         return t.ViewData().RequestQueryLoadedRisks(2, int(list.GetItemData(1)));
     },
     [](CViewData& data) -> const void* { return &data.m_loadedRisks; }},
};

ReplacedAnswerRow RiskSetListRow(const RiskSetList& c)
{
    auto shown = std::make_shared<bool>(false);
    return {c.name, c.route, c.code,
            [](ReplacedAnswer& t, ShellModalScript&) { SelectFirstRow(t, PageKind::AccountSub, L"上海浦东营业部"); },
            [c, shown](ReplacedAnswer& t, ShellModalScript& script) {
                script.ExpectDialog(CDlgRiskSet::IDD).Run([&t, c, shown](CDialog& dlg) {
                    CListBox& list = *static_cast<CListBox*>(dlg.GetDlgItem(c.listId));
                    int own = 0;
                    if (c.category) {
                        EXPECT_TRUE(ui::test::PumpUntil(
                            [&] { return t.ViewData().Requests().Awaited(REQ_RISK_QUERY_LIST) == 0; }, kWatchdog));
                        t.Hold();  // the first category's rules came unheld
                        own = ChooseRiskSetCategory(dlg, c.category);
                    }
                    t.Land();
                    *shown = ui::test::PumpUntil(
                        [&] {
                            return list.GetCount() > 0 && t.ViewData().Requests().Awaited(c.code) == 0 &&
                                   (!c.category || t.ViewData().Requests().LastAnswer(c.code).subject == own);
                        },
                        kWatchdog / 4);
                    ui::test::SavePng(dlg, c.name);
                    dlg.EndDialog(IDCANCEL);
                });
                if (!c.category)  // the loaded rules are asked for as the dialog opens
                    t.Hold();
                PageOf(t, PageKind::AccountSub).SendMessage(WM_COMMAND, CDlg_AccountSettings_Sub::ID_LOAD_RISK, 0);
            },
            [c](ReplacedAnswer& t) { return c.askOther(t); }, c.cache,
            [shown](ReplacedAnswer&, ShellModalScript& script) { return script.Pending() == 0 && *shown; }};
}

// 修改 of the first rule of 交易数量 on the risk page: the rule dialog asks for the rule as it
// opens; the other asker asks for the second rule.
ReplacedAnswerRow RuleDetailRow()
{
    auto shown = std::make_shared<bool>(false);
    return {"replaced-rule-detail", "/risk/query_risk_by_id", REQ_RISK_QUERY_RISK_BY_ID,
            [](ReplacedAnswer& t, ShellModalScript&) {
                t.ChooseSection(4);
                t.ClickNode(t.Tree(4), L"交易数量");
                CDlgCurPageNumber& page = PageOf(t, PageKind::Risk);
                ASSERT_TRUE(ui::test::PumpUntil([&] { return page.GetPageList()->GetItemCount() >= 2; }, kWatchdog));
                Pause();
                ui::test::SelectListRow(page, 0, 0);
            },
            [shown](ReplacedAnswer& t, ShellModalScript& script) {
                CDlgCurPageNumber& page = PageOf(t, PageKind::Risk);
                const CString name = page.GetPageList()->GetItemText(0, 0);
                script.ExpectDialog(CDlgRiskCommTemplete::IDD).Run([&t, name, shown](CDialog& dlg) {
                    t.Land();
                    CString text;
                    *shown = ui::test::PumpUntil(
                        [&] {
                            dlg.GetDlgItemText(CDlgRiskCommTemplete::IDC_NAME, text);
                            return text == name;
                        },
                        kWatchdog / 4);
                    ui::test::SavePng(dlg, "replaced-rule-detail");
                    dlg.EndDialog(IDCANCEL);
                });
                t.Hold();
                page.SendMessage(WM_COMMAND, CDlg_Risk_Main::ID_MODIFY_RULE, 0);
            },
            [](ReplacedAnswer& t) {
                return t.ViewData().RequestQueryRiskById(int(PageOf(t, PageKind::Risk).GetPageList()->GetItemData(1)));
            },
            [](CViewData& data) -> const void* { return &data.m_riskRule; },
            [shown](ReplacedAnswer&, ShellModalScript& script) { return script.Pending() == 0 && *shown; }};
}

// The operation log searched for 入金 (its rows kept), then 出金, then 入金 again: the other
// asker searches 出金.
ReplacedAnswerRow OperationLogRow()
{
    constexpr int kLogSection = 6;
    auto own = std::make_shared<Rows>();
    const auto page = [](ReplacedAnswer& t) -> CDlg_Log_Manager& {
        return *dynamic_cast<CDlg_Log_Manager*>(t.Host().FindPage(PageKind::LogManager));
    };
    const auto search = [page](ReplacedAnswer& t, const wchar_t* keyWord) {
        ui::test::TypeText(page(t), CDlg_Log_Manager::IDC_EDIT_KEYWORD, keyWord);
        ui::test::Click(page(t), CDlg_Log_Manager::IDC_BTN_QUERY);
    };
    return {"replaced-operation-log", "/log/query_operate_logs", REQ_LOG_QUERY_OPERATE_LOGS,
            [own, page, search](ReplacedAnswer& t, ShellModalScript&) {
                ui::test::Click(t.Navigation(), int(IDC_SECTION_BUTTON) + kLogSection);
                ASSERT_TRUE(ui::test::PumpUntil(
                    [&] { return t.Host().KindOf(t.Host().GetCurrentPage()) == PageKind::LogManager; }, kWatchdog));
                ui::test::SetPickerTime(page(t), CDlg_Log_Manager::IDC_DATE_START, CTime(2026, 10, 1, 0, 0, 0));
                ui::test::SetPickerTime(page(t), CDlg_Log_Manager::IDC_DATE_END, CTime(2026, 12, 31, 0, 0, 0));
                search(t, L"入金");
                t.AwaitAllAnswers(REQ_LOG_QUERY_OPERATE_LOGS);
                *own = RowsOf(page(t).List());
                search(t, L"出金");
                t.AwaitAllAnswers(REQ_LOG_QUERY_OPERATE_LOGS);
                ASSERT_FALSE(own->empty());
                ASSERT_NE(RowsOf(page(t).List()), *own) << "the test needs searches with other rows";
            },
            [search](ReplacedAnswer& t, ShellModalScript&) {
                t.Hold();
                search(t, L"入金");
                t.Land();
            },
            [page](ReplacedAnswer& t) {
                LogQuery other = page(t).m_query;
                other.keyWord = codepage::WideToGbk(L"出金");
                return t.ViewData().RequestQueryOperateLogs(other);
            },
            [](CViewData& data) -> const void* { return &data.m_operateLogs; },
            [own, page](ReplacedAnswer& t, ShellModalScript&) {
                const bool shown = RowsOf(page(t).List()) == *own;
                if (shown)
                    ui::test::SavePng(page(t), "replaced-operation-log");
                return shown;
            }};
}


// A page of the report section, which asks about the node selected in the report tree: what
// it shows for `own` is kept, then `other` is selected, then `own` again while the other asker
// asks about `other`. `masters`: what the page shows is its master-account combo box (the
// net-worth page asks for a branch office's master accounts), else its list.
struct ReportNode {
    const char* name;
    PageKind kind;
    const char* route;
    E_RequestCode code;
    const wchar_t* own;
    const wchar_t* other;
    bool masters;
    RequestTicket (*askOther)(CViewData&, int node);
    Json::Value SessionData::*cache;
};

const ReportNode kReportNodes[] = {
    {"replaced-report-funds", PageKind::ReportFunds, "/report/query_funds", REQ_REPORT_QUERY_FUNDS, L"上海浦东营业部",
     L"深圳福田营业部", false,
     [](CViewData& data, int node) {
         return data.RequestQueryReportFunds(L"2026/11/02", L"账号", L"asc", node, 1, 0, 1, 100);
     },
     &SessionData::m_reportFunds},
    {"replaced-worth-masters", PageKind::ReportWorth, "/account/query_allocatable_accounts",
     REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS_TYPE1, L"华东分公司", L"华南分公司", true,
     [](CViewData& data, int node) { return data.RequestQueryAllocatableAccountsType1(node); },
     &SessionData::m_allocatableAccountsOfGroup},
};

// The group id of the report tree's node of that name.
int ReportGroupId(ReplacedAnswer& t, const wchar_t* name)
{
    CTreeCtrl& tree = t.Tree(5);
    const HTREEITEM item = ConsoleTest::FindNode(tree, name);
    EXPECT_NE(item, nullptr) << "no node";
    return item ? reinterpret_cast<const ReportTreeNode*>(tree.GetItemData(item))->id : -1;
}

CReportPage& ReportPageOf(ReplacedAnswer& t, PageKind kind)
{
    return *dynamic_cast<CReportPage*>(t.Host().FindPage(kind));
}

// What the report page shows: its master accounts or the cells of its list.
Rows ReportShown(ReplacedAnswer& t, const ReportNode& c)
{
    CReportPage& page = ReportPageOf(t, c.kind);
    if (!c.masters)
        return RowsOf(page.List());
    Rows rows;
    for (const CString& entry : Entries(*static_cast<CComboBox*>(page.GetDlgItem(CReportPage::IDC_COMBO_FIRST))))
        rows.push_back(std::wstring(entry.GetString()));
    return rows;
}

// Selects `node` in the report tree and waits until what the page asked is in.
void SelectReportNode(ReplacedAnswer& t, const ReportNode& c, const wchar_t* node)
{
    t.ClickNode(t.Tree(5), node);
    t.AwaitAllAnswers(c.code);
    t.AwaitAllAnswers(ReportPageOf(t, c.kind).Spec().listCode);
}

ReplacedAnswerRow ReportNodeRow(const ReportNode& c)
{
    auto own = std::make_shared<Rows>();
    return {c.name, c.route, c.code,
            [c, own](ReplacedAnswer& t, ShellModalScript&) {
                t.ChooseSection(5);
                CTabCtrl& tabs = *t.Host().GetSectionTabs(10005);
                for (int tab = 0; tab < tabs.GetItemCount() && t.Host().KindOf(t.Host().GetCurrentPage()) != c.kind;
                     ++tab) {
                    tabs.SetCurSel(tab);
                    t.Host().OnTabSelChange();
                }
                ASSERT_EQ(t.Host().KindOf(t.Host().GetCurrentPage()), c.kind);
                SelectReportNode(t, c, c.own);
                ui::test::SetPickerTime(ReportPageOf(t, c.kind), CReportPage::IDC_DATE_START,
                                        CTime(2026, 11, 2, 0, 0, 0));
                SelectReportNode(t, c, c.own);
                *own = ReportShown(t, c);
                SelectReportNode(t, c, c.other);
                ASSERT_FALSE(own->empty());
                ASSERT_NE(ReportShown(t, c), *own) << "the test needs nodes the page shows otherwise";
            },
            [c](ReplacedAnswer& t, ShellModalScript&) {
                t.Hold();
                t.ClickNode(t.Tree(5), c.own);
                t.Land();
            },
            [c](ReplacedAnswer& t) { return c.askOther(t.ViewData(), ReportGroupId(t, c.other)); },
            SessionCache(c.cache),
            [c, own](ReplacedAnswer& t, ShellModalScript&) {
                const bool shown = ReportShown(t, c) == *own;
                if (shown)
                    ui::test::SavePng(ReportPageOf(t, c.kind), c.name);
                return shown;
            }};
}

std::vector<ReplacedAnswerRow> EveryWindow()
{
    std::vector<ReplacedAnswerRow> rows = {GroupDetailRow()};
    for (const RowCommand& c : kRowCommands)
        rows.push_back(RowCommandRow(c));
    for (const NodeRows& c : kNodeRows)
        rows.push_back(NodeRowsRow(c));
    for (const RiskSetList& c : kRiskSetLists)
        rows.push_back(RiskSetListRow(c));
    rows.push_back(RuleDetailRow());
    rows.push_back(OperationLogRow());
    for (const ReportNode& c : kReportNodes)
        rows.push_back(ReportNodeRow(c));
    return rows;
}

}  // namespace

// The window's own answer held back, the other asker's right behind it: nothing is delivered
// until the other's answer is in the cache, so the window finds its own replaced.
TEST_P(ReplacedAnswer, TheWindowAsksAgainAndShowsItsOwnObject)
{
    const ReplacedAnswerRow& row = GetParam();
    ShellModalScript script(kWatchdog);
    ASSERT_NO_FATAL_FAILURE(StartConsole(script));
    ASSERT_NO_FATAL_FAILURE(row.show(*this, script));
    row.ask(*this, script);
    EXPECT_TRUE(ui::test::PumpUntil([&] { return row.showsOwn(*this, script); }, kWatchdog / 4))
        << "the window's own object never shown";
    AwaitAllAnswers(row.code);
    EXPECT_EQ(AskedSinceHold(), 3u) << "the window's, the other's and the window's again";
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, ReplacedAnswer, ::testing::ValuesIn(EveryWindow()),
                         [](const ::testing::TestParamInfo<ReplacedAnswerRow>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });
