// The template dialogs driven as a person would: naming a fee or margin template, choosing
// the template of an account, editing a contract row of either kind (one table of cases) and
// the exchange-rate template dialog, each with its input checks.
#include <functional>

#include "admin_page_support.h"
#include "pages/template/DlgAddTemplete.h"
#include "pages/template/DlgLoadTemplete.h"
#include "pages/template/DlgModifyRate.h"
#include "pages/template/DlgModifyTemplateRow.h"

namespace {

using admintest::Console;
using admintest::HostStandIn;

// Holds what the tests share: `console` collects the requests a dialog sends, and `script` plays
// the person, since a modal dialog blocks the test's own code while it is open. GoogleTest builds
// a new fixture for each TEST_F, so requests pile up within a test but not from one test to the
// next.
class TemplateDialogsTest : public ::testing::Test {
protected:
    // Opens `dlg` modally with `act` as its user and returns what DoModal returned, the id the
    // dialog closed with. `act` has to end by closing the dialog, or DoModal does not return. A
    // non-null `message` is the text of a message box expected on the way, answered with OK.
    INT_PTR Run(CDialog& dlg, const std::function<void(CDialog&)>& act, const wchar_t* message = nullptr)
    {
        // The script is filled before DoModal, because nothing after that call runs until the
        // dialog is gone.
        script.ExpectDialog(dlg.GetTemplateId()).Run(act);
        if (message)
            script.ExpectMessageBox(L"提示", message).Answer(IDOK);
        return dlg.DoModal();
    }
    static CString Text(CDialog& dlg, int id)
    {
        CString text;
        dlg.GetDlgItemText(id, text);
        return text;
    }
    // Presses OK once (a check keeps the dialog open), then closes it with Cancel.
    static void OkThenCancel(CDialog& d)
    {
        ui::test::Click(d, IDOK);
        // Still being visible is the sign that the check refused the input; an accepted OK would
        // have closed the dialog. The Cancel that follows makes DoModal return IDCANCEL, which the
        // callers compare.
        EXPECT_TRUE(d.IsWindowVisible());
        ui::test::Click(d, IDCANCEL);
    }

    Console<> console;
    ui::test::GTestModalScript script;
};

TEST_F(TemplateDialogsTest, NamingATemplateSendsTheRequestOfItsCode)
{
    // The same number 7 goes out as groupId when a template is added and as id when one is
    // modified. The typed & must arrive as %26, because a bare one would start a new field in the
    // body.
    const struct {
        int code;
        const wchar_t* title;
        const wchar_t* shown;  // the name in the box when it opens
        std::string body;
    } cases[] = {
        {REQ_FEE_ADD_TEMPLATE, L"添加", L"", "&groupId=7&name=" + Gbk(L"新模板%26一")},
        {REQ_FEE_MODIFY_TEMPLATE, L"修改", L"旧名", "&id=7&name=" + Gbk(L"新模板%26一")},
        {REQ_MARGIN_ADD_TEMPLATE, L"添加", L"", "&groupId=7&name=" + Gbk(L"新模板%26一")},
        {REQ_MARGIN_MODIFY_TEMPLATE, L"修改", L"旧名", "&id=7&name=" + Gbk(L"新模板%26一")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        CDlgAddTemplete dlg;
        dlg.SetCaption(c.title);
        // Every case gets the old name, the adding ones too: their box must still open empty, as
        // `shown` says.
        dlg.SetTemplateInfo(7, L"旧名");
        dlg.m_nRequestCode = c.code;
        EXPECT_EQ(Run(dlg, [&](CDialog& d) {
            CString title;
            d.GetWindowText(title);
            EXPECT_EQ(title, CString(c.title));
            EXPECT_EQ(Text(d, CDlgAddTemplete::IDC_EDIT_NAME), CString(c.shown));
            ui::test::TypeText(d, CDlgAddTemplete::IDC_EDIT_NAME, L"新模板&一");
            if (c.code == REQ_FEE_MODIFY_TEMPLATE)
                ui::test::SavePng(d, "template-name-dialog");
            ui::test::Click(d, IDOK);
        }), IDOK);
        // Nothing clears the sent requests between the cases. Comparing with a single body works
        // because each case has a request code of its own.
        EXPECT_EQ(console.Bodies(c.code), std::vector<std::string>{c.body});
    }
}

TEST_F(TemplateDialogsTest, ClearingTheNameIsRefused)
{
    CDlgAddTemplete dlg;
    dlg.SetTemplateInfo(7, L"旧名");
    dlg.m_nRequestCode = REQ_FEE_MODIFY_TEMPLATE;
    const INT_PTR result = Run(dlg, [](CDialog& d) {
        // The box opens with the old name, so typing an empty text is what clears it.
        ui::test::TypeText(d, CDlgAddTemplete::IDC_EDIT_NAME, L"");
        OkThenCancel(d);
    }, L"名称不能为空.");
    EXPECT_EQ(result, IDCANCEL);
    // Looks at all requests rather than those of one code, so a request sent under a wrong code
    // would fail here as well.
    EXPECT_TRUE(console.view.sent.empty());
}

// The templates offered are those of the account's group: for a sub-account the group above
// the selected node, for a master account the selected node itself.
TEST_F(TemplateDialogsTest, ChoosingTheTemplateOfAnAccount)
{
    {
        // The inner block ends the lock once the cache is filled, before a dialog opens.
        auto lock = console.view.LockCache();
        console.view.m_feeTemplates = {{3, "g3", {{31, Gbk(L"营业部手续费")}, {32, "b"}}}, {4, "g4", {}}};
        console.view.m_marginTemplates = {{3, "g3", {{41, "m"}}}};
        // The rate group has id 8, the id of the account node and not of the group node above it.
        // With account type 1 the selected node 8 is looked up and template 81 is offered; with
        // type 2 the parent 3 is looked up, which has no rate group, so just the entry for no
        // template remains.
        console.view.m_rateTemplates = {{8, "g8", {{81, Gbk(L"美元汇率")}}}};
    }
    HostStandIn host;
    const HTREEITEM group3 = host.Node(L"营业部", 3);
    const HTREEITEM account = host.Node(L"80080001", 8, group3);
    // `kind` is 0 for fee, 1 for margin and 2 for exchange rate. `pick` is an index into
    // `offered`, whose entry 0 means no template and sends id=0; in the fourth case pick 2 is "b",
    // so id=32 is sent. The exchange-rate bodies alone carry the account type.
    const struct {
        int kind, accountType;
        HTREEITEM selected;
        const wchar_t* caption;
        const wchar_t* label;
        std::vector<std::wstring> offered;
        int pick;
        int code;
        std::string body;
    } cases[] = {
        {0, 2, account, L"加载手续费率", L"可选手续费率模板:", {L"不使用模板", L"营业部手续费", L"b"}, 1, REQ_FEE_LOAD_FEE,
         "&id=31&accountId=55"},
        {1, 2, account, L"加载保证金率", L"可选保证金率模板:", {L"不使用模板", L"m"}, 0, REQ_MARGIN_LOAD_MARGIN,
         "&id=0&accountId=55"},
        {2, 1, account, L"加载汇率", L"可选汇率模板:", {L"不使用模板", L"美元汇率"}, 1, REQ_RATE_LOAD_RATE,
         "&id=81&accountId=55&type=1"},
        {0, 1, group3, L"加载手续费率", L"可选手续费率模板:", {L"不使用模板", L"营业部手续费", L"b"}, 2, REQ_FEE_LOAD_FEE,
         "&id=32&accountId=55"},
        {2, 2, account, L"加载汇率", L"可选汇率模板:", {L"不使用模板"}, 0, REQ_RATE_LOAD_RATE, "&id=0&accountId=55&type=2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", account type " << c.accountType);
        // Two request codes occur in two cases each, so without clearing, Bodies would also return
        // the earlier case's request.
        console.view.sent.clear();
        // Selected before the dialog opens, since the group whose templates are offered follows
        // from the tree's selection.
        host.tree.SelectItem(c.selected);
        CDlgLoadTemplete dlg;
        dlg.m_nKind = c.kind;
        // Differs from the node ids 3 and 8 on purpose of the check: the accountId sent must be
        // this value and not one taken from the tree.
        dlg.m_nAccountId = 55;
        dlg.m_nAccountType = c.accountType;
        EXPECT_EQ(Run(dlg, [&](CDialog& d) {
            CString caption;
            d.GetWindowText(caption);
            EXPECT_EQ(caption, CString(c.caption));
            EXPECT_EQ(Text(d, CDlgLoadTemplete::IDC_LABEL_TEMPLATES), CString(c.label));
            std::vector<std::wstring> offered;
            // Read inside the callback because the combo box has a window only while the dialog is
            // open.
            for (int i = 0; i < dlg.m_comboTemplates.GetCount(); ++i) {
                CString name;
                dlg.m_comboTemplates.GetLBText(i, name);
                offered.push_back(name.str());
            }
            EXPECT_EQ(offered, c.offered);
            // No loaded name was given, so the entry for no template is the one chosen at opening.
            EXPECT_EQ(dlg.m_comboTemplates.GetCurSel(), 0);
            ui::test::SelectComboItem(d, CDlgLoadTemplete::IDC_COMBO_TEMPLATES, c.pick);
            if (c.kind == 0 && c.accountType == 2)
                ui::test::SavePng(d, "template-load-dialog");
            ui::test::Click(d, IDOK);
        }), IDOK);
        EXPECT_EQ(console.Bodies(c.code), std::vector<std::string>{c.body});
    }
}

// The account's own template, known by the name its list row shows, is chosen at opening,
// and offered after the group's when another group holds it, so OK without a choice keeps it.
// A name that tells no single template is not guessed: it is shown first as "保持当前：<name>"
// and chosen, and OK on it sends nothing and reports that nothing was loaded (IDCANCEL).
TEST_F(TemplateDialogsTest, TheAccountsOwnTemplateIsChosenAtOpening)
{
    {
        // The names cover each way a lookup can end: 31 and 41 have unique names, "b" is in the
        // account's group and in another, and "c" is in two groups that are both not the
        // account's.
        auto lock = console.view.LockCache();
        console.view.m_feeTemplates = {{3, "g3", {{31, Gbk(L"营业部手续费")}, {32, "b"}}},
                                       {4, "g4", {{41, Gbk(L"优惠")}, {42, "b"}, {43, "c"}}},
                                       {5, "g5", {{51, "c"}}}};
    }
    HostStandIn host;
    const HTREEITEM group3 = host.Node(L"营业部", 3);
    host.tree.SelectItem(host.Node(L"80080001", 8, group3));
    // An index in `chosen` counts any added entry. The unique name from group 4 is appended after
    // the three usual entries, so it is 3 and sends id=41. A "keep" entry goes in front instead,
    // so it is 0 and the entry for no template moves to 1.
    const struct {
        const wchar_t* loaded;
        std::vector<std::wstring> offered;
        int chosen;
        std::vector<std::string> sent;
    } cases[] = {
        {L"", {L"不使用模板", L"营业部手续费", L"b"}, 0, {"&id=0&accountId=55"}},
        {L"营业部手续费", {L"不使用模板", L"营业部手续费", L"b"}, 1, {"&id=31&accountId=55"}},
        {L"优惠", {L"不使用模板", L"营业部手续费", L"b", L"优惠"}, 3, {"&id=41&accountId=55"}},
        // also the name of 42 in group 4
        {L"b", {L"保持当前：b", L"不使用模板", L"营业部手续费", L"b"}, 0, {}},
        // 43 and 51
        {L"c", {L"保持当前：c", L"不使用模板", L"营业部手续费", L"b"}, 0, {}},
        // in no group the console knows
        {L"已删", {L"保持当前：已删", L"不使用模板", L"营业部手续费", L"b"}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loaded);
        console.view.sent.clear();
        // Kind and account type keep their defaults; the expected lists and the request code show
        // that these give fee templates and the group above the selected account.
        CDlgLoadTemplete dlg;
        dlg.m_nAccountId = 55;
        dlg.m_strLoadedName = c.loaded;
        EXPECT_EQ(Run(dlg, [&](CDialog& d) {
            std::vector<std::wstring> offered;
            for (int i = 0; i < dlg.m_comboTemplates.GetCount(); ++i) {
                CString name;
                dlg.m_comboTemplates.GetLBText(i, name);
                offered.push_back(name.str());
            }
            EXPECT_EQ(offered, c.offered);
            EXPECT_EQ(dlg.m_comboTemplates.GetCurSel(), c.chosen);
            ui::test::Click(d, IDOK);
        }), c.sent.empty() ? IDCANCEL : IDOK);
        // For the names that cannot be resolved, `sent` is empty, so this also proves that no load
        // request went out.
        EXPECT_EQ(console.Bodies(REQ_FEE_LOAD_FEE), c.sent);
    }
}

// One contract row of a template, edited in the fee and in the margin editor alike: the
// row's own currency (not the contract's) and its charge type (neither relative nor
// absolute) go back as stored while the person leaves them.
TEST_F(TemplateDialogsTest, EditingARowSendsTheChangedRowWithTheTwoFlags)
{
    TemplateRateRow row;
    row.id = 812;
    row.contractId = 3001;
    row.contractCode = "cu2601";
    row.localCurrency = "CNY";
    row.currency = "USD";
    // The two rates not set here are expected as empty boxes, not as zeros.
    row.rates[0] = 0.5;
    row.rates[1] = 12;
    row.chargeType = 0;
    // The bodies carry the four rates in the order of the boxes: 0.5 is left alone, 12 is cleared
    // and goes out as 0.000000, 3.25 is typed into the third, and the untouched empty fourth goes
    // out as 0.000000. Fee and margin differ in field names and request code, not in the values.
    const struct {
        E_TemplateKind kind;
        int code;
        std::string body;
    } cases[] = {
        {E_TemplateKind::Fee, REQ_FEE_MODIFY_FEE,
         "&id=812&contractId=3001&contractCode=cu2601&tmpId=31&chargeType=0&feeCurrency=USD&openAmountRate=0.500000"
         "&openVolumeRate=0.000000&closeAmountRate=3.250000&closeVolumeRate=0.000000&isUseAllMonth=1"
         "&isUserAllTemplate=0"},
        {E_TemplateKind::Margin, REQ_MARGIN_MODIFY_MARGIN,
         "&id=812&contractId=3001&contractCode=cu2601&tmpId=31&chargeType=0&marginCurrency=USD&buyAmountRate=0.500000"
         "&buyVolumeRate=0.000000&sellAmountRate=3.250000&sellVolumeRate=0.000000&isUseAllMonth=1"
         "&isUserAllTemplate=0"},
    };
    for (const auto& c : cases) {
        const T_TemplateWindows& w = TemplateWindows(c.kind);
        SCOPED_TRACE(w.editorId);
        // The template id is passed beside the row, whose own `tmpId` is not set here; the 31 in
        // the body comes from this argument.
        CDlgModifyTemplateRow dlg(w, row, 31);
        EXPECT_EQ(Run(dlg, [&](CDialog& d) {
            EXPECT_EQ(Text(d, w.contractEdit), CString(L"cu2601"));
            // A charge type of 0 is displayed as relative, yet the body must hold chargeType=0:
            // what the combo box shows may not replace the stored value unless the person changes
            // it.
            EXPECT_EQ(Text(d, CDlgModifyTemplateRow::IDC_COMBO_CHARGE), CString(w.relativeChargeText));
            EXPECT_EQ(Text(d, w.currencyCombo), CString(L"USD"));
            EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(w.currencyCombo))->GetCount(), 2);  // CNY, USD
            const wchar_t* shown[] = {L"0.500000", L"12.000000", L"", L""};
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(Text(d, w.rateEdits[i]), CString(shown[i]));
            ui::test::TypeText(d, w.rateEdits[1], L"");
            ui::test::TypeText(d, w.rateEdits[2], L"3.25");
            // Ticks one of the two flags, so a mix-up between them would show: isUseAllMonth must
            // be 1 and isUserAllTemplate 0.
            ui::test::SetChecked(d, CDlgModifyTemplateRow::IDC_CHECK_ALL_MONTHS, true);
            ui::test::SavePng(d, c.kind == E_TemplateKind::Fee ? "template-fee-row-dialog" : "template-margin-row-dialog");
            ui::test::Click(d, IDOK);
        }), IDOK);
        EXPECT_EQ(console.Bodies(c.code), std::vector<std::string>{c.body});
    }
}

TEST_F(TemplateDialogsTest, AnAbsoluteRowOpensAbsoluteAndKeepsItsMode)
{
    // `currency` stays unset, so the expected marginCurrency=HKD shows that the local currency
    // stands in for an empty row currency.
    TemplateRateRow row;
    row.chargeType = 2;
    row.localCurrency = "HKD";
    CDlgModifyMargin dlg(row, 0);
    Run(dlg, [](CDialog& d) {
        EXPECT_EQ(Text(d, CDlgModifyTemplateRow::IDC_COMBO_CHARGE), CString(L"绝对收取(只收取以下设定的数值)"));
        ui::test::Click(d, IDOK);
    });
    const std::vector<std::string> bodies = console.Bodies(REQ_MARGIN_MODIFY_MARGIN);
    // An ASSERT, because the next line reads bodies[0] and would run past the end of an empty
    // vector.
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_NE(bodies[0].find("&tmpId=0&chargeType=2&marginCurrency=HKD"), std::string::npos) << bodies[0];
}

TEST_F(TemplateDialogsTest, CreatingAnExchangeRateTemplateChecksNameAndRates)
{
    const double none[6] = {0, 0, 0, 0, 0, 0};
    // The last rate lies just above the refused 0.000001. It must be accepted and sent as
    // 0.0000011; six decimals would round it to the very value the check refuses.
    const wchar_t* good[6] = {L"7.1", L"0.91", L"7.8", L"0.048", L"9", L"0.0000011"};
    const struct {
        const char* name;
        const wchar_t* typedName;
        // The first case has a bad rate and an empty name together, and the expected message is
        // the one about the name, which fixes the order of the two checks.
        int badRate;                 // index of a rate typed as 0.000001; -1 none
        const wchar_t* message;      // null: accepted
    } cases[] = {
        {"empty name before the rates", L"", 0, L"名称不能为空."},
        {"a rate of 0.000001", L"美元模板", 5, L"所有币种的汇率都必须大于0"},
        {"accepted", L"美元&模板", -1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDlgModifyRate dlg;
        dlg.SetRateInfo(4, L"组", none);
        const INT_PTR result = Run(dlg, [&](CDialog& d) {
            EXPECT_TRUE(Text(d, CDlgModifyRate::IDC_EDIT_RATE_USD).IsEmpty());
            ui::test::TypeText(d, CDlgModifyRate::IDC_EDIT_NAME, c.typedName);
            // The six rate boxes have consecutive ids starting at the USD one, in the order USD,
            // HKD, EUR, JPY, GBP, CNH, so index 5 is the CNH rate.
            for (int i = 0; i < 6; ++i)
                ui::test::TypeText(d, CDlgModifyRate::IDC_EDIT_RATE_USD + i, i == c.badRate ? L"0.000001" : good[i]);
            if (!c.message) {
                ui::test::SavePng(d, "template-rate-dialog");
                ui::test::Click(d, IDOK);
            } else {
                OkThenCancel(d);
            }
        }, c.message);
        EXPECT_EQ(result, c.message ? IDCANCEL : IDOK);
    }
    // Checked once after the loop: a single body for all three cases also proves that the two
    // refused ones sent nothing.
    EXPECT_EQ(console.Bodies(REQ_RATE_ADD_RATE),
              std::vector<std::string>{"&name=" + Gbk(L"美元%26模板") +
                                       "&groupId=4&usdRate=7.100000&hkdRate=0.910000&eurRate=7.800000"
                                       "&jpyRate=0.048000&gbpRate=9.000000&cnhRate=0.0000011"});
}

TEST_F(TemplateDialogsTest, ChangingAnExchangeRateTemplateShowsItsRates)
{
    const double rates[6] = {7.1, 0.91, 7.8, 0.048, 9, 1};
    CDlgModifyRate dlg;
    // With this code, the 61 given to SetRateInfo is sent as the template's id; in the creating
    // test the same argument was sent as groupId.
    dlg.m_nRequestCode = REQ_RATE_MODIFY_RATE;
    dlg.SetRateInfo(61, L"标准汇率", rates);
    Run(dlg, [](CDialog& d) {
        EXPECT_EQ(Text(d, CDlgModifyRate::IDC_EDIT_NAME), CString(L"标准汇率"));
        EXPECT_EQ(Text(d, CDlgModifyRate::IDC_EDIT_RATE_USD + 3), CString(L"0.048000"));
        // Changes the last rate from 1 to 0.95 and leaves the others, so the body below must
        // repeat the five opening rates with six decimals.
        ui::test::TypeText(d, CDlgModifyRate::IDC_EDIT_RATE_USD + 5, L"0.95");
        ui::test::Click(d, IDOK);
    });
    EXPECT_EQ(console.Bodies(REQ_RATE_MODIFY_RATE),
              std::vector<std::string>{"&id=61&name=" + Gbk(L"标准汇率") +
                                       "&usdRate=7.100000&hkdRate=0.910000&eurRate=7.800000&jpyRate=0.048000"
                                       "&gbpRate=9.000000&cnhRate=0.950000"});
}

}  // namespace
