// The fee and margin pages end to end, from one table of cases: the template selected in the
// navigation tree is asked for whole through the real gateway module, and the page shows the
// first 100 rows of the demo data; the next page is cut from the cache.
#include "../api/report_server_session.h"
#include "admin_page_support.h"
#include "pages/template/DlgModifyTemplateRow.h"
#include "pages/template/TemplateRatePage.h"

namespace {

constexpr int kWait = 20000;

struct ServerCase {
    E_TemplateKind kind;
    int templateId;
    const wchar_t* templateName;
    const char* png;
};

// Cases print as the kind of template they stand for.
void PrintTo(const ServerCase& c, std::ostream* out)
{
    *out << (c.kind == E_TemplateKind::Fee ? "fee" : "margin");
}

const ServerCase kServerCases[] = {
    {E_TemplateKind::Fee, 101, L"标准手续费模板", "template-fee-page-demo"},
    {E_TemplateKind::Margin, 201, L"交易所标准保证金", "template-margin-page-demo"},
};

class TemplateServerTest : public ServerSession, public testing::WithParamInterface<ServerCase> {
protected:
    TemplateServerTest()
    {
        ui::test::InitTestApplication();
        doc.m_pViewData = &view;
        app.m_pDocument = &doc;
        if (GetParam().kind == E_TemplateKind::Fee)
            page = std::make_unique<CDlg_CommissionRate_Main>();
        else
            page = std::make_unique<CDlg_Margin_Main>();
    }
    ~TemplateServerTest() override
    {
        view.RequestLogout();
        app.m_pDocument = nullptr;
    }

    // Logs in and shows the case's template on the page as chosen in the navigation tree; the
    // page host passes a successful rows answer on to the page, which frees it. True once the
    // page shows rows.
    bool ShowChosenTemplate()
    {
        if (!LogIn())
            return false;
        const ServerCase& c = GetParam();
        host = std::make_unique<admintest::RoutingHost>(view);
        host->route = [this, rows = WPARAM(TemplateFamily(c.kind).queryRows)](WPARAM code, LPARAM lParam) {
            if (code != rows)
                return false;
            page->SendMessage(WM_COMMAND, code, lParam);
            return true;
        };
        host->tree.SelectItem(host->Node(c.templateName, DWORD_PTR(c.templateId), host->Node(L"模板组", 2)));
        host->Show(*page);
        page->GotoPage(0);
        return ui::test::PumpUntil([&] { return page->m_pList->GetItemCount() > 0; }, kWait);
    }

    CDesklorDoc doc;
    CDesklorApp app;
    std::unique_ptr<CTemplateRatePage> page;
    std::unique_ptr<admintest::RoutingHost> host;
};

TEST_P(TemplateServerTest, ThePageShowsTheSelectedTemplatesRowsFromTheDemoData)
{
    const ServerCase& c = GetParam();
    const T_TemplateFamily& family = TemplateFamily(c.kind);
    ASSERT_TRUE(ShowChosenTemplate());
    const auto queries = server.requests().forRoute(c.kind == E_TemplateKind::Fee ? "/fee/query_fees" : "/margin/query_margins");
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].field("id"), std::to_string(c.templateId));
    EXPECT_EQ(queries[0].field("pageSize"), "1000000");

    size_t cached = 0;
    TemplateRateRow first;
    {
        auto lock = view.LockCache();
        const std::vector<TemplateRateRow>& rows = view.*family.rows;
        cached = rows.size();
        ASSERT_FALSE(rows.empty());
        first = rows.front();
    }
    EXPECT_EQ(page->m_pList->GetItemCount(), int(std::min<size_t>(cached, 100)));
    EXPECT_EQ(page->m_nTotalCount, first.totalSize);
    EXPECT_EQ(page->m_pList->GetItemText(0, CTemplateRatePage::COL_CODE), CString(first.contractCode.c_str()));
    EXPECT_EQ(page->m_pList->GetItemText(0, CTemplateRatePage::COL_RATE1), RateText(first.rates[0]));
    EXPECT_FALSE(page->m_pList->GetItemText(0, CTemplateRatePage::COL_MARKET).IsEmpty());
    ui::test::SavePng(*host, c.png);

    if (cached > 100) {
        page->GotoPage(2);
        EXPECT_EQ(page->m_pList->GetItemCount(), int(std::min<size_t>(cached - 100, 100)));
        EXPECT_EQ(server.requests().forRoute(c.kind == E_TemplateKind::Fee ? "/fee/query_fees" : "/margin/query_margins").size(),
                  1u);
    }
}

// Editing one rate of a row sends the row's other rates exactly as the server stored them,
// even where the list and the editor show them cut to six decimals.
TEST_P(TemplateServerTest, EditingOneRateSendsTheOtherRatesExactlyAsStored)
{
    const ServerCase& c = GetParam();
    const T_TemplateFamily& family = TemplateFamily(c.kind);
    const T_TemplateWindows& windows = page->Windows();
    const double stored[4] = {0.0000125, 12.3456789, 1.5, 0};
    server.server().withData([&](testserver::DemoData& data) {
        for (Json::Value& group : data.mutableSection(c.kind == E_TemplateKind::Fee ? "feeTemplates" : "marginTemplates")["groups"])
            for (Json::Value& templ : group["templates"])
                if (templ["id"].asInt() == c.templateId)
                    for (int i = 0; i < 4; ++i)
                        templ["rows"][0][family.rateKeys[i]] = stored[i];
    });
    ASSERT_TRUE(ShowChosenTemplate());
    EXPECT_EQ(page->m_pList->GetItemText(0, CTemplateRatePage::COL_RATE1), CString(L"0.000013"));

    ui::test::GTestModalScript script(kWait);
    CString shown;
    script.ExpectDialog(windows.editorId).Run([&](CDialog& d) {
        d.GetDlgItemText(windows.rateEdits[1], shown);
        ui::test::TypeText(d, windows.rateEdits[2], L"3.5");
        ui::test::SavePng(d, std::string(c.png) + "-row-editor");
        ui::test::Click(d, IDOK);
    });
    ui::test::SelectListRow(*page, 0, 0);
    page->SendMessage(WM_COMMAND, windows.modifyCommand, 0);
    const char* route = c.kind == E_TemplateKind::Fee ? "/fee/modify_fee" : "/margin/modify_margin";
    ASSERT_TRUE(ui::test::PumpUntil([&] { return !server.requests().forRoute(route).empty(); }, kWait));
    const auto change = server.requests().forRoute(route).front();
    EXPECT_TRUE(change.error.empty()) << change.error;
    EXPECT_EQ(shown, CString(L"12.345679"));
    EXPECT_EQ(change.field(family.rateKeys[0]), "0.0000125");
    EXPECT_EQ(change.field(family.rateKeys[1]), "12.3456789");
    EXPECT_EQ(change.field(family.rateKeys[2]), "3.500000");
    EXPECT_EQ(change.field(family.rateKeys[3]), "0.000000");
}

INSTANTIATE_TEST_SUITE_P(Twins, TemplateServerTest, testing::ValuesIn(kServerCases),
                         [](const testing::TestParamInfo<ServerCase>& info) {
                             return info.param.kind == E_TemplateKind::Fee ? std::string("Fee") : std::string("Margin");
                         });

}  // namespace
