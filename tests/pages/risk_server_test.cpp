// The risk windows against the loopback server with the real gateway module: a rule saved
// with the common rule dialog, loaded onto a master account and changed from the loading
// dialog, as the server received it.
#include <map>

#include "codec/CodeFile.h"
#include "fixture.h"
#include "pages/risk/DlgRiskCommTemplete.h"
#include "pages/risk/DlgRiskSet.h"
#include "risk_test_support.h"

namespace {

using ui::test::Click;
using D = CDlgRiskCommTemplete;

// Stands in for a window the risk windows do not own (the login dialog, the page host): it
// keeps the answer code of each notification it hears. As the page host does, it tells the
// open loading dialog that a rule list arrived.
class StandInWindow : public CWnd {
public:
    explicit StandInWindow(CViewData& view) : m_view(view) {}
    // For the login and save-key codes lParam is itself the answer code, so it is kept as a
    // number; for every other code it points to a RequestResult.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const auto* result = reinterpret_cast<const RequestResult*>(lParam);
        const bool isResult = wParam != ID_NOTIFY_LOGIN && wParam != ID_NOTIFY_SAVE_KEY;
        // A null record is kept as -1, so that it can't pass for the success code 0. A later
        // notification of the same code overwrites the earlier one.
        heard[wParam] = isResult ? (result ? result->code : -1) : int(lParam);
        // Sent on with its record within the delivery, as the page host does.
        if (wParam == REQ_RISK_QUERY_LIST)
            if (CWnd* riskSet = RegisteredWindow(m_view.m_pDlgRiskSet))
                riskSet->SendMessage(WM_COMMAND, wParam, lParam);
        // Comes last because the code above and the loading dialog still read the record.
        DiscardNotification(wParam, lParam);
        return TRUE;
    }
    // Entries of heard are never removed, so this returns true at once for a code that arrived
    // before the call; it can't tell a second answer from the first.
    bool Heard(WPARAM code) { return ui::test::PumpUntil([&] { return heard.count(code) > 0; }, 20000); }
    std::map<WPARAM, int> heard;

private:
    CViewData& m_view;
};

class RiskServerTest : public ::testing::Test {
protected:
    RiskServerTest()
    {
        m_app.m_pDocument = &m_doc;
        m_doc.m_pViewData = &m_view;
        for (StandInWindow* window : {&m_login, &m_top})
            window->CreateEx(0, nullptr, L"stand-in", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0);
        m_loginTarget.Join(m_view.m_pDlgLogin);
        m_topTarget.Join(m_view.m_pTopView);
    }
    // The document is destroyed before the application object, which must not keep pointing to it.
    ~RiskServerTest() override { m_app.m_pDocument = nullptr; }

    // The session key has to be accepted before the login is sent, so each step waits for its own
    // notification and a code other than 0 ends the attempt.
    bool LogIn()
    {
        const std::string url = m_server.baseUrl();
        m_view.StartClient(CString(std::wstring(url.begin(), url.end()).c_str()));
        m_view.SetSessionKey(CCodeFile::GenerateRandmd5());
        m_view.RequestSaveKey(CCodeFile::RSAEncrypt(m_view.SessionKey(), ""));
        // Heard is tested first: heard[] on a missing code would insert 0, which reads as success.
        if (!m_login.Heard(ID_NOTIFY_SAVE_KEY) || m_login.heard[ID_NOTIFY_SAVE_KEY] != 0)
            return false;
        m_view.RequestLogin("admin", CCodeFile::md5("123456"));
        return m_login.Heard(ID_NOTIFY_LOGIN) && m_login.heard[ID_NOTIFY_LOGIN] == 0;
    }
    // Gives the first row whose text matches exactly, or -1.
    static int RowOf(CListBox& list, const wchar_t* text)
    {
        for (int row = 0; row < list.GetCount(); ++row) {
            CString rowText;
            list.GetText(row, rowText);
            if (rowText == text)
                return row;
        }
        return -1;
    }
    static bool PumpForRow(CListBox& list, const wchar_t* text)
    {
        return ui::test::PumpUntil([&] { return RowOf(list, text) >= 0; }, 20000);
    }

    // Members are initialised in the order declared, so this also runs before the windows are
    // built. The windows refer to m_view and the targets to the windows, hence their places below.
    const bool m_uiReady = (ui::test::InitTestApplication(), true);  // before the script is installed
    testserver::Fixture m_server;
    CDesklorApp m_app;
    CDesklorDoc m_doc;
    CViewData m_view;
    StandInWindow m_login{m_view}, m_top{m_view};
    CNotifyTarget m_loginTarget{m_login}, m_topTarget{m_top};
    ui::test::GTestModalScript m_script{30000};
};

TEST_F(RiskServerTest, RuleSavedLoadedOntoAnAccountAndChanged)
{
    ASSERT_TRUE(LogIn());

    CDlgRiskCommTemplete add;
    add.m_category.id = 2;
    // Scripted before DoModal, which returns only once the dialog has closed.
    m_script.ExpectDialog(D::IDD).Run([](CDialog& dlg) {
        ui::test::SelectListBoxItem(dlg, D::IDC_RULE_LIST, 4);  // 2005
        ui::test::TypeText(dlg, D::IDC_NAME, L"端到端规则");
        ui::test::TypeText(dlg, D::IDC_PARAM1, L"5");
        ui::test::SetChecked(dlg, D::IDC_FORBID_OPEN, true);
        Click(dlg, IDOK);
    });
    ASSERT_EQ(add.DoModal(), IDOK);
    // Once the answer is here, the server has the request and its log can be read.
    ASSERT_TRUE(m_top.Heard(REQ_RISK_ADD_RISK));
    EXPECT_EQ(m_top.heard[REQ_RISK_ADD_RISK], 0);
    const auto added = m_server.requests().forRoute("/risk/add_risk");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].error, "");
    EXPECT_EQ(added[0].field("name"), "端到端规则");
    // Nobody typed this text: the 5 is the parameter entered above and the last part comes from
    // the ticked box. After the change to 8 below, only the number differs.
    EXPECT_EQ(added[0].field("comments"), "全部品种 跌停价 5 个最小变动价位内买,禁止开仓");

    CDlgRiskSet set;
    set.m_nAccountType = 1;
    set.m_nAccountId = 3;
    m_script.ExpectDialog(CDlgRiskSet::IDD).Run([&](CDialog& dlg) {
        auto& available = *static_cast<CListBox*>(dlg.GetDlgItem(CDlgRiskSet::IDC_AVAILABLE_RULES));
        auto& loaded = *static_cast<CListBox*>(dlg.GetDlgItem(CDlgRiskSet::IDC_LOADED_RULES));
        // The rule's id isn't known here, so its row is found by name once the list answer has
        // been passed on by m_top.
        ASSERT_TRUE(PumpForRow(available, L"端到端规则"));
        available.SetSel(RowOf(available, L"端到端规则"));
        Click(dlg, CDlgRiskSet::IDC_LOAD);
        ASSERT_TRUE(PumpForRow(loaded, L"端到端规则"));

        // Loading takes the selected rows, but changing a rule works on the caret row, so the
        // caret is set separately.
        available.SetCaretIndex(RowOf(available, L"端到端规则"));
        Click(dlg, CDlgRiskSet::IDC_MODIFY_RULE);
        ASSERT_TRUE(ui::test::PumpUntil([&] { return !m_server.requests().forRoute("/risk/modify_risk").empty(); }, 20000));
        ui::test::SavePng(dlg, "risk-rule-loading-dialog-server");
        Click(dlg, IDOK);
    });
    // This dialog opens from inside the loading dialog's script, at the click on IDC_MODIFY_RULE,
    // so it must be scripted before set.DoModal.
    m_script.ExpectDialog(D::IDD).Run([](CDialog& dlg) {
        auto& rules = *static_cast<CListBox*>(dlg.GetDlgItem(D::IDC_RULE_LIST));
        ASSERT_TRUE(ui::test::PumpUntil([&] { return rules.GetCurSel() >= 0; }, 20000));  // the rule arrived
        CString name;
        dlg.GetDlgItemText(D::IDC_NAME, name);
        EXPECT_EQ(name, CString(L"端到端规则"));
        ui::test::TypeText(dlg, D::IDC_PARAM1, L"8");
        Click(dlg, IDOK);
    });
    EXPECT_EQ(set.DoModal(), IDOK);

    const auto loads = m_server.requests().forRoute("/risk/load_risks");
    ASSERT_EQ(loads.size(), 1u);
    // One row was selected, so ids holds a single id without commas and can be compared with the
    // id of the change.
    const std::string ruleId = loads[0].field("ids");
    EXPECT_EQ(loads[0].field("type"), "1");
    EXPECT_EQ(loads[0].field("accountId"), "3");
    const auto modified = m_server.requests().forRoute("/risk/modify_risk");
    ASSERT_EQ(modified.size(), 1u);
    EXPECT_EQ(modified[0].error, "");
    EXPECT_EQ(modified[0].field("id"), ruleId);
    EXPECT_EQ(modified[0].field("parm1"), "8");
    EXPECT_EQ(modified[0].field("comments"), "全部品种 跌停价 8 个最小变动价位内买,禁止开仓");
    EXPECT_EQ(modified[0].answerCode, 0);
}

}  // namespace
