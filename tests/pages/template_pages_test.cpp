// The fee-rate and margin-rate pages from one table of cases, and the exchange-rate page:
// the rows cut from the cached template 100 a page, the cells, the answers, the re-query and
// the row editor opened from the context menu.
#include "admin_page_support.h"
#include "page_answer_support.h"
#include "pages/template/DlgModifyRate.h"
#include "pages/template/DlgModifyTemplateRow.h"
#include "pages/template/DlgRateMain.h"
#include "pages/template/TemplateRatePage.h"

namespace {

using admintest::Console;
using admintest::HostStandIn;

struct PageCase {
    E_TemplateKind kind;
    const wchar_t* currencyCaption;
    const wchar_t* firstRateCaption;
    int queryCode;
    std::string modifyBody;  // after "修改" on row 0 of page 1 with nothing changed
};

// Cases print as the kind of template they stand for.
void PrintTo(const PageCase& c, std::ostream* out)
{
    *out << (c.kind == E_TemplateKind::Fee ? "fee" : "margin");
}

const PageCase kPageCases[] = {
    {E_TemplateKind::Fee, L"手续费币种", L"开仓手续费率(按金额,万分之)", REQ_FEE_QUERY_FEES,
     "&id=1000&contractId=5000&contractCode=C0&tmpId=31&chargeType=1&feeCurrency=CNY&openAmountRate=0.500000"
     "&openVolumeRate=0.000000&closeAmountRate=0.000000&closeVolumeRate=3.000000&isUseAllMonth=0&isUserAllTemplate=0"},
    {E_TemplateKind::Margin, L"保证金币种", L"投机多头保证金率(按金额)%", REQ_MARGIN_QUERY_MARGINS,
     "&id=1000&contractId=5000&contractCode=C0&tmpId=31&chargeType=1&marginCurrency=CNY&buyAmountRate=0.500000"
     "&buyVolumeRate=0.000000&sellAmountRate=0.000000&sellVolumeRate=3.000000&isUseAllMonth=0&isUserAllTemplate=0"},
};

std::unique_ptr<CTemplateRatePage> MakePage(E_TemplateKind kind)
{
    if (kind == E_TemplateKind::Fee)
        return std::make_unique<CDlg_CommissionRate_Main>();
    return std::make_unique<CDlg_Margin_Main>();
}

// `count` rows of template `tmpId`; row i has id 1000 + i, a charge type cycling 1, 2, 3.
std::vector<TemplateRateRow> Rows(int count, int tmpId)
{
    std::vector<TemplateRateRow> rows(count);
    for (int i = 0; i < count; ++i) {
        TemplateRateRow& row = rows[i];
        row.id = 1000 + i;
        row.market = "SHFE";
        row.contractId = 5000 + i;
        row.contractCode = "C" + std::to_string(i);
        row.contractName = Gbk(L"铜");
        row.localCurrency = "CNY";
        row.currency = "CNY";
        row.rates[0] = 0.5;
        row.rates[3] = 3;
        row.chargeType = 1 + i % 3;
        row.totalSize = count;
        row.tmpId = tmpId;
    }
    return rows;
}

class TemplatePagesTest : public ::testing::TestWithParam<PageCase> {
protected:
    TemplatePagesTest() : page(MakePage(GetParam().kind))
    {
        const HTREEITEM root = host.Node(L"资产管理平台", 0);
        const HTREEITEM group = host.Node(L"标准模板组", 2, root);
        templateNode = host.Node(L"标准手续费模板", 31, group);
        host.tree.SelectItem(templateNode);
        host.Show(*page);
    }
    // The page asks for the selected template's rows, as the navigation makes it; the ticket.
    RequestTicket Ask()
    {
        page->GotoPage(0);
        return pagetest::LatestTicket(console.view, GetParam().queryCode, 31);
    }
    // The answer of `ticket` put `rows` in the cache and its result `code` reaches the page.
    void Answer(const RequestTicket& ticket, std::vector<TemplateRateRow> rows, int code = 0)
    {
        pagetest::Fill(console.view, ticket, console.view.*TemplateFamily(GetParam().kind).rows, std::move(rows));
        pagetest::Deliver(*page, ticket, code);
    }
    // The page's own query answered with `rows`.
    void AskAndAnswer(std::vector<TemplateRateRow> rows) { Answer(Ask(), std::move(rows)); }
    int Shown() const { return page->m_pList->GetItemCount(); }

    Console<> console;
    HostStandIn host;
    HTREEITEM templateNode = nullptr;
    std::unique_ptr<CTemplateRatePage> page;
    ui::test::GTestModalScript script;
};

TEST_P(TemplatePagesTest, ATemplateOf250RowsShows100100And50)
{
    AskAndAnswer(Rows(250, 31));
    EXPECT_EQ(Shown(), 100);
    int current = 0, count = 0;
    page->GetPageInfo(current, count);
    EXPECT_EQ(count, 3);
    page->GotoPage(2);
    EXPECT_EQ(Shown(), 100);
    EXPECT_EQ(page->m_pList->GetItemText(0, CTemplateRatePage::COL_CODE), CString(L"C100"));
    page->GotoPage(3);
    EXPECT_EQ(Shown(), 50);
    page->GotoPage(-1);
    EXPECT_EQ(Shown(), 50) << "-1 keeps the page";
    EXPECT_EQ(page->m_nCurPage, 3);
    EXPECT_GT(host.labelUpdates, 0);
    EXPECT_EQ(console.view.sent.size(), 1u) << "the pages are cut from the cache";
    if (GetParam().kind == E_TemplateKind::Fee)
        ui::test::SavePng(host, "template-fee-page");
}

TEST_P(TemplatePagesTest, CellsShowTheRatesAndTheChargeWords)
{
    AskAndAnswer(Rows(3, 0));
    EXPECT_EQ(page->m_pList->GetColumnWidth(CTemplateRatePage::COL_CONTRACT_ID), 0);
    const std::vector<std::wstring> first = admintest::RowTexts(*page->m_pList, 0);
    EXPECT_EQ(first, (std::vector<std::wstring>{L"SHFE", L"C0", L"铜", L"CNY", L"CNY", L"0.500000", L"", L"", L"3.000000",
                                                L"相对", L"5000"}));
    EXPECT_EQ(page->m_pList->GetItemText(1, CTemplateRatePage::COL_CHARGE), CString(L"绝对"));
    EXPECT_EQ(page->m_pList->GetItemText(2, CTemplateRatePage::COL_CHARGE), CString(L""));
    EXPECT_EQ(page->m_pList->GetItemData(2), DWORD_PTR(1002));
}

// Only the answer to the page's own latest query fills it: an earlier query's answer (the
// selection moved on and back) and a notification without a ticket leave the list; a list
// that waits shows no rows, and a refusal is told and leaves it empty.
TEST_P(TemplatePagesTest, OnlyTheAnswerToTheLatestQueryFillsTheList)
{
    const RequestTicket earlier = Ask();
    const RequestTicket latest = Ask();
    Answer(earlier, Rows(5, 31));
    EXPECT_EQ(Shown(), 0);
    EXPECT_FALSE(page->ShowsRowsOf(31));
    script.ExpectMessageBox(L"提示", CDlgCurPageNumber::RowsNotLoadedText()).Answer(IDOK);
    page->SendMessage(WM_COMMAND, page->Windows().modifyCommand, 0);  // e.g. the top bar's 修改
    EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }));

    Answer(latest, Rows(3, 31));
    EXPECT_EQ(Shown(), 3);
    EXPECT_TRUE(page->ShowsRowsOf(31));

    const RequestTicket refused = Ask();
    EXPECT_EQ(Shown(), 0) << "a list that waits shows no rows";
    script.ExpectMessageBox(L"提示", L"请求失败(2003)，请稍后再试。").Answer(IDOK);
    Answer(refused, Rows(0, 31), 2003);
    EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }));
    EXPECT_EQ(Shown(), 0) << "a refusal leaves the list empty";
    EXPECT_FALSE(page->ShowsRowsOf(31));

    auto* untold = new RequestResult;
    page->SendMessage(WM_COMMAND, GetParam().queryCode, reinterpret_cast<LPARAM>(untold));
    EXPECT_EQ(Shown(), 0);

    const RequestTicket again = Ask();
    Answer(again, Rows(8, 31));
    EXPECT_EQ(Shown(), 8);
    EXPECT_EQ(page->m_nTotalCount, 8);
}

TEST_P(TemplatePagesTest, PageZeroAsksTheServerForTheWholeSelectedTemplate)
{
    page->m_nCurPage = 3;
    page->GotoPage(0);
    EXPECT_EQ(page->m_nCurPage, 1);
    ASSERT_EQ(console.view.sent.size(), 1u);
    EXPECT_EQ(console.view.sent[0].code, GetParam().queryCode);
    EXPECT_EQ(console.Bodies(GetParam().queryCode), std::vector<std::string>{"&id=31&pageNum=1&pageSize=1000000"});
}

TEST_P(TemplatePagesTest, ModifyOpensTheEditorOnTheSelectedRow)
{
    const T_TemplateWindows& w = page->Windows();
    AskAndAnswer(Rows(3, 31));
    EXPECT_EQ(page->m_pList->GetItemText(0, CTemplateRatePage::COL_CURRENCY), CString(L"CNY"));
    // No menu without a selected row (a right click below the rows selects none).
    ui::test::RightClick(*page->m_pList, CPoint(30, 380));
    script.ExpectPopupMenu().Answer(int(w.modifyCommand));
    script.ExpectDialog(w.editorId).Run([&](CDialog& d) {
        CString contract;
        d.GetDlgItemText(w.contractEdit, contract);
        EXPECT_EQ(contract, CString(L"C0"));
        ui::test::Click(d, IDOK);
    });
    ui::test::RightClick(*page->m_pList, admintest::RowPoint(*page->m_pList, 0));
    EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }));
    EXPECT_EQ(console.Bodies(int(TemplateFamily(GetParam().kind).modifyRow)),
              std::vector<std::string>{GetParam().modifyBody});
}

// Rows shown for a template that is no longer selected (the tree lost its selection) are no
// template's to modify: the person is told to wait, nothing is sent.
TEST_P(TemplatePagesTest, WithoutATreeSelectionNoRowIsModified)
{
    const T_TemplateWindows& w = page->Windows();
    AskAndAnswer(Rows(1, 31));
    ui::test::SelectListRow(*page, 0, 0);
    host.tree.DeleteAllItems();
    script.ExpectMessageBox(L"提示", CDlgCurPageNumber::RowsNotLoadedText()).Answer(IDOK);
    page->SendMessage(WM_COMMAND, w.modifyCommand, 0);
    EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }));
    EXPECT_TRUE(console.Bodies(int(TemplateFamily(GetParam().kind).modifyRow)).empty());
}

INSTANTIATE_TEST_SUITE_P(Twins, TemplatePagesTest, testing::ValuesIn(kPageCases),
                         [](const testing::TestParamInfo<PageCase>& info) {
                             return info.param.kind == E_TemplateKind::Fee ? std::string("Fee") : std::string("Margin");
                         });

TEST(TemplateWindowsText, JsonStringMemberReadsAnyScalarAndNeverThrows)
{
    Json::Value row;
    row["name"] = Gbk(L"铜");
    row["count"] = 12;
    row["list"] = Json::Value(Json::arrayValue);
    EXPECT_EQ(JsonStringMember(row, "name"), L"铜");
    EXPECT_EQ(JsonStringMember(row, "count"), L"12");
    EXPECT_EQ(JsonStringMember(row, "list"), L"");
    EXPECT_EQ(JsonStringMember(row, "missing"), L"");
    EXPECT_EQ(JsonStringMember(Json::Value("text"), "name"), L"");
}

class RatePageTest : public ::testing::Test {
protected:
    RatePageTest()
    {
        const HTREEITEM group = host.Node(L"汇率组", 8, host.Node(L"资产管理平台", 0));
        host.tree.SelectItem(host.Node(L"标准汇率", 61, group));
        host.Show(page);
    }
    // The page asks for the rates of `templateId`, as the navigation makes it; the ticket.
    RequestTicket Ask(int templateId = 61)
    {
        page.QueryRowsOf(templateId);
        return pagetest::LatestTicket(console.view, REQ_RATE_QUERY_RATE_BY_ID, templateId);
    }
    // The answer of `ticket` put `items` in the cache and its result `code` reaches the page.
    void Answer(const RequestTicket& ticket, std::vector<RateItem> items, int code = 0)
    {
        pagetest::Fill(console.view, ticket, console.view.m_rateItems, std::move(items));
        pagetest::Deliver(page, ticket, code);
    }
    // The page's own query of template 61 answered with `items`.
    void Answer(std::vector<RateItem> items, int code = 0) { Answer(Ask(), std::move(items), code); }
    static std::vector<RateItem> Six(int templateId)
    {
        const char* keys[] = {"USD", "HKD", "EUR", "JPY", "GBP", "CNH"};
        const double rates[] = {7.1, 0.91, 7.8, 0.048, 9, 0};
        std::vector<RateItem> items;
        for (int i = 0; i < 6; ++i)
            items.push_back({templateId, keys[i], rates[i]});
        return items;
    }

    Console<> console;
    HostStandIn host;
    CDlg_Rate_Main page;
    ui::test::GTestModalScript script;
};

TEST_F(RatePageTest, ListsTheRatesOfTheSelectedTemplateAlwaysOnPageOneOfOne)
{
    Answer(Six(61));
    ASSERT_EQ(page.m_pList->GetItemCount(), 6);
    EXPECT_EQ(admintest::RowTexts(*page.m_pList, 3), (std::vector<std::wstring>{L"JPY", L"0.048000"}));
    EXPECT_EQ(page.m_pList->GetItemText(5, 1), CString(L"0.000000"));
    ui::test::SavePng(host, "template-rate-page");
    page.GotoPage(4);
    int current = 0, count = 0;
    page.GetPageInfo(current, count);
    EXPECT_EQ(current, 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(page.m_pList->GetItemCount(), 6);

    script.ExpectMessageBox(L"提示", L"请求失败(2003)，请稍后再试。").Answer(IDOK);
    Answer(Six(61), 2003);
    EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }));
    EXPECT_EQ(page.m_pList->GetItemCount(), 0) << "a refusal is told and leaves the list empty";
    EXPECT_FALSE(page.ShowsRowsOf(61));
}

// The rates of another template asked before the selected one's (the selection moved on) and
// answered after it was asked never fill the list; while it waits for the selected template's
// own rates it shows none, and 修改汇率 tells the person to wait and sends nothing.
TEST_F(RatePageTest, OnlyTheAnswerToTheLatestQueryFillsTheList)
{
    const RequestTicket other = Ask(62);
    const RequestTicket own = Ask(61);
    Answer(other, Six(62));
    EXPECT_EQ(page.m_pList->GetItemCount(), 0);
    auto* untold = new RequestResult;
    page.SendMessage(WM_COMMAND, REQ_RATE_QUERY_RATE_BY_ID, reinterpret_cast<LPARAM>(untold));
    EXPECT_EQ(page.m_pList->GetItemCount(), 0) << "a notification without a ticket is no answer";

    Answer(own, Six(61));
    ASSERT_EQ(page.m_pList->GetItemCount(), 6);
    Ask(61);  // asked again, e.g. after a change: the list waits for the new rates
    EXPECT_EQ(page.m_pList->GetItemCount(), 0);
    EXPECT_EQ(page.m_pList->GetEmptyText(), CString(LoadingText()));
    script.ExpectMessageBox(L"提示", CDlgCurPageNumber::RowsNotLoadedText()).Answer(IDOK);
    page.SendMessage(WM_COMMAND, CDlg_Rate_Main::ID_MODIFY_RATE, 0);  // e.g. the top bar's 修改
    EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }));
    EXPECT_TRUE(console.Bodies(REQ_RATE_MODIFY_RATE).empty());
}

TEST_F(RatePageTest, ModifyOpensTheRateDialogOnlyWithSixRows)
{
    std::vector<RateItem> five = Six(61);
    five.pop_back();
    Answer(five);
    page.SendMessage(WM_COMMAND, CDlg_Rate_Main::ID_MODIFY_RATE, 0);  // nothing opens

    Answer(Six(61));
    script.ExpectPopupMenu().Answer(CDlg_Rate_Main::ID_MODIFY_RATE);
    script.ExpectDialog(CDlgModifyRate::IDD).Run([](CDialog& d) {
        CString name, usd;
        d.GetDlgItemText(CDlgModifyRate::IDC_EDIT_NAME, name);
        d.GetDlgItemText(CDlgModifyRate::IDC_EDIT_RATE_USD, usd);
        EXPECT_EQ(name, CString(L"标准汇率"));
        EXPECT_EQ(usd, CString(L"7.100000"));
        ui::test::TypeText(d, CDlgModifyRate::IDC_EDIT_RATE_USD + 5, L"0.95");
        ui::test::Click(d, IDOK);
    });
    ui::test::RightClick(*page.m_pList, admintest::RowPoint(*page.m_pList, 2));
    EXPECT_TRUE(ui::test::PumpUntil([&] { return script.Pending() == 0; }));
    EXPECT_EQ(console.Bodies(REQ_RATE_MODIFY_RATE),
              std::vector<std::string>{"&id=61&name=" + Gbk(L"标准汇率") +
                                       "&usdRate=7.100000&hkdRate=0.910000&eurRate=7.800000&jpyRate=0.048000"
                                       "&gbpRate=9.000000&cnhRate=0.950000"});
}

}  // namespace
