// The fee-rate and margin-rate pages from one table of cases, and the exchange-rate page:
// the rows cut from the cached template 100 a page, the cells, the answers, the re-query and
// the row editor opened from the context menu.
#include "admin_page_support.h"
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
    void Cache(std::vector<TemplateRateRow> rows)
    {
        auto lock = console.view.LockCache();
        console.view.*TemplateFamily(GetParam().kind).rows = std::move(rows);
    }
    // The answer to the rows query reaches the page (the page frees the record).
    void Answer(int code)
    {
        auto* result = new RequestResult;
        result->code = code;
        page->SendMessage(WM_COMMAND, GetParam().queryCode, reinterpret_cast<LPARAM>(result));
    }
    int Shown() const { return page->m_pList->GetItemCount(); }

    Console<> console;
    HostStandIn host;
    HTREEITEM templateNode = nullptr;
    std::unique_ptr<CTemplateRatePage> page;
    ui::test::GTestModalScript script;
};

TEST_P(TemplatePagesTest, ATemplateOf250RowsShows100100And50)
{
    Cache(Rows(250, 31));
    Answer(0);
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
    EXPECT_TRUE(console.view.sent.empty()) << "the pages are cut from the cache";
    if (GetParam().kind == E_TemplateKind::Fee)
        ui::test::SavePng(host, "template-fee-page");
}

TEST_P(TemplatePagesTest, CellsShowTheRatesAndTheChargeWords)
{
    Cache(Rows(3, 0));
    Answer(0);
    EXPECT_EQ(page->m_pList->GetColumnWidth(CTemplateRatePage::COL_CONTRACT_ID), 0);
    const std::vector<std::wstring> first = admintest::RowTexts(*page->m_pList, 0);
    EXPECT_EQ(first, (std::vector<std::wstring>{L"SHFE", L"C0", L"铜", L"CNY", L"CNY", L"0.500000", L"", L"", L"3.000000",
                                                L"相对", L"5000"}));
    EXPECT_EQ(page->m_pList->GetItemText(1, CTemplateRatePage::COL_CHARGE), CString(L"绝对"));
    EXPECT_EQ(page->m_pList->GetItemText(2, CTemplateRatePage::COL_CHARGE), CString(L""));
    EXPECT_EQ(page->m_pList->GetItemData(2), DWORD_PTR(1002));
}

TEST_P(TemplatePagesTest, RowsOfAnotherTemplateStopTheFillAndARefusalLeavesTheList)
{
    std::vector<TemplateRateRow> rows = Rows(5, 31);
    rows[3].tmpId = 32;
    Cache(rows);
    page->m_nTotalCount = 77;
    Answer(0);
    EXPECT_EQ(Shown(), 3);
    EXPECT_EQ(page->m_nTotalCount, 77) << "a fill that stopped leaves the counters";

    Cache(Rows(8, 31));
    Answer(2003);
    EXPECT_EQ(Shown(), 3);
    Answer(0);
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
    Cache(Rows(3, 31));
    Answer(0);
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

TEST_P(TemplatePagesTest, WithoutATreeSelectionTheEditorGetsTemplateZero)
{
    const T_TemplateWindows& w = page->Windows();
    Cache(Rows(1, 0));
    Answer(0);
    ui::test::SelectListRow(*page, 0, 0);
    host.tree.DeleteAllItems();
    script.ExpectDialog(w.editorId).Run([](CDialog& d) { ui::test::Click(d, IDOK); });
    page->SendMessage(WM_COMMAND, w.modifyCommand, 0);
    const std::vector<std::string> bodies = console.Bodies(int(TemplateFamily(GetParam().kind).modifyRow));
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_NE(bodies[0].find("&tmpId=0&"), std::string::npos) << bodies[0];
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
        const HTREEITEM group = host.Node(L"汇率组", 8);
        host.tree.SelectItem(host.Node(L"标准汇率", 61, group));
        host.Show(page);
    }
    // The rates of template 61 asked for and answered, as the navigation view asks for the
    // selected template; the page then reads `items` from the cache.
    void Answer(std::vector<RateItem> items, int code = 0)
    {
        console.view.RequestQueryRateById(61);
        console.view.Answer(REQ_RATE_QUERY_RATE_BY_ID, R"({"code":0,"result":{}})");
        {
            auto lock = console.view.LockCache();
            console.view.m_rateItems = std::move(items);
        }
        auto* result = new RequestResult;
        result->code = code;
        page.SendMessage(WM_COMMAND, REQ_RATE_QUERY_RATE_BY_ID, reinterpret_cast<LPARAM>(result));
    }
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

    Answer(Six(0), 2003);
    EXPECT_EQ(page.m_pList->GetItemText(0, 1), CString(L"7.100000")) << "a refusal leaves the list";
    std::vector<RateItem> mixed = Six(61);
    mixed[2].templateId = 62;
    Answer(mixed);
    EXPECT_EQ(page.m_pList->GetItemCount(), 2);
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
