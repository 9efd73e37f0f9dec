// The administrator dialog driven as a person would: the rights list the server sends, the
// values handed to the page on OK, each input check, and the modify mode filled from the
// page's copy of the administrator's detail.
#include <functional>

#include "admin_page_support.h"
#include "pages/admin/DlgAccountettingsManagementAdd.h"

namespace {

using admintest::Console;
using Dlg = CDlgAccountettingsManagement_Add;

const char kRightsAnswer[] =
    u8R"({"code":0,"result":{"rights":[{"id":11,"name":"查询管理员","checked":true},{"id":12,"name":"没有勾选状态"},)"
    u8R"({"id":13,"name":"添加管理员","checked":false},{"id":14,"name":"删除管理员","checked":true}]}})";

class AdminDialogTest : public ::testing::Test {
protected:
    // Runs the dialog; `act` runs inside it once the rights answer has been shown.
    // `message`: a message box the person answers with OK while the dialog is open.
    INT_PTR Run(Dlg& dlg, const std::function<void(CDialog&)>& act, const wchar_t* message = nullptr)
    {
        script.ExpectDialog(Dlg::IDD).Run([&](CDialog& d) {
            console.view.Answer(REQ_USER_QUERY_RIGHTS, kRightsAnswer);
            EXPECT_TRUE(ui::test::PumpUntil([&] { return dlg.m_listRights.GetCount() == 3; }));
            act(d);
        });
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

    // The administrator the modify mode shows, as the page's copy of his detail answer.
    static Json::Value Administrator()
    {
        Json::Value detail;
        detail["account"] = "wangjun";
        detail["pwd"] = admintest::Cipher("222222");
        detail["accountName"] = Gbk(L"王军");
        return detail;
    }

    Console<> console;
    ui::test::GTestModalScript script;
    T_AdministratorFields page;
};

TEST_F(AdminDialogTest, AddingHandsTheTypedValuesAndTheEncipheredPasswordToThePage)
{
    Dlg dlg;
    dlg.m_pParent = &page;
    dlg.m_strGroupName = L"华东分公司";
    const INT_PTR result = Run(dlg, [&](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(Dlg::IDC_CHECK_MULTI_LOGIN), UINT(BST_CHECKED));
        EXPECT_EQ(Text(d, Dlg::IDC_EDIT_MONITOR_START), CString(L"0"));
        EXPECT_EQ(Text(d, Dlg::IDC_EDIT_MONITOR_END), CString(L"0"));
        EXPECT_EQ(Text(d, Dlg::IDC_COMBO_GROUP), CString(L"华东分公司"));
        EXPECT_FALSE(d.GetDlgItem(Dlg::IDC_COMBO_GROUP)->IsWindowEnabled());
        // Only the rights that carry "checked" are listed, checked as the server says.
        EXPECT_EQ(dlg.m_listRights.GetCheck(0), BST_CHECKED);
        EXPECT_EQ(dlg.m_listRights.GetCheck(1), BST_UNCHECKED);
        admintest::ClickCheckListEntry(d, Dlg::IDC_LIST_RIGHTS, 1);
        ui::test::TypeText(d, Dlg::IDC_EDIT_ACCOUNT, L"liqiang");
        ui::test::TypeText(d, Dlg::IDC_EDIT_PASSWORD, L"密码9");
        ui::test::TypeText(d, Dlg::IDC_EDIT_NAME, L"李强");
        ui::test::TypeText(d, Dlg::IDC_EDIT_IP1, L"10.0.0.1");
        ui::test::TypeText(d, Dlg::IDC_EDIT_IP1 + 3, L"10.0.0.4");
        ui::test::TypeText(d, Dlg::IDC_EDIT_MONITOR_END, L"80050200");
        ui::test::SetChecked(d, Dlg::IDC_CHECK_MULTI_LOGIN, false);
        ui::test::SavePng(d, "admin-administrator-dialog");
        ui::test::Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(console.Bodies(REQ_USER_QUERY_RIGHTS), std::vector<std::string>{"&userId=0"});
    EXPECT_EQ(page.m_strAccount, CString(L"liqiang"));
    EXPECT_EQ(page.m_strPwd, CString(admintest::Cipher(Gbk(L"密码9").c_str()).c_str()));
    EXPECT_EQ(page.m_strAccountName, CString(L"李强"));
    EXPECT_EQ(page.m_strIps, CString(L"10.0.0.1,10.0.0.4"));
    EXPECT_EQ(page.m_strRights, CString(L"11,13,14")) << ui::test::Utf8(page.m_strRights);
    EXPECT_EQ(page.m_strStartMonitorRange, CString(L"0"));
    EXPECT_EQ(page.m_strEndMonitorRange, CString(L"80050200"));
    EXPECT_EQ(page.m_nMultiLogin, 0);
    EXPECT_FALSE(console.view.m_pDlgManagerAdd.IsRegistered()) << "a closed dialog hears no rights answer";
}

TEST_F(AdminDialogTest, EachInputCheckKeepsTheDialogOpenAndHandsNothingOver)
{
    const struct {
        const char* name;
        std::function<void(CDialog&)> spoil;
        const wchar_t* message;
    } cases[] = {
        {"account", [](CDialog& d) { ui::test::TypeText(d, Dlg::IDC_EDIT_ACCOUNT, L""); }, L"管理员不能为空。"},
        {"password", [](CDialog& d) { ui::test::TypeText(d, Dlg::IDC_EDIT_PASSWORD, L""); }, L"密码不能为空。"},
        {"name", [](CDialog& d) { ui::test::TypeText(d, Dlg::IDC_EDIT_NAME, L""); }, L"名称不能为空。"},
        {"range start", [](CDialog& d) { ui::test::TypeText(d, Dlg::IDC_EDIT_MONITOR_START, L""); }, L"请输入一个整数"},
        {"range end", [](CDialog& d) { ui::test::TypeText(d, Dlg::IDC_EDIT_MONITOR_END, L""); }, L"请输入一个整数"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dlg dlg;
        dlg.m_pParent = &page;
        const INT_PTR result = Run(dlg, [&](CDialog& d) {
            ui::test::TypeText(d, Dlg::IDC_EDIT_ACCOUNT, L"a");
            ui::test::TypeText(d, Dlg::IDC_EDIT_PASSWORD, L"p");
            ui::test::TypeText(d, Dlg::IDC_EDIT_NAME, L"n");
            c.spoil(d);
            ui::test::Click(d, IDOK);
            EXPECT_TRUE(d.IsWindowVisible());
            ui::test::Click(d, IDCANCEL);
        }, c.message);
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(page.m_strAccount.IsEmpty());
    }
}

// Without usable session keys the password cannot be enciphered: the dialog refuses instead
// of handing over the password as typed.
TEST_F(AdminDialogTest, APasswordThatCannotBeEncipheredIsRefused)
{
    {
        auto lock = console.view.LockCache();
        console.view.m_pSession->m_key1.clear();
    }
    Dlg dlg;
    dlg.m_pParent = &page;
    const INT_PTR result = Run(dlg, [&](CDialog& d) {
        ui::test::TypeText(d, Dlg::IDC_EDIT_ACCOUNT, L"a");
        ui::test::TypeText(d, Dlg::IDC_EDIT_PASSWORD, L"plain");
        ui::test::TypeText(d, Dlg::IDC_EDIT_NAME, L"n");
        ui::test::Click(d, IDOK);
        EXPECT_EQ(Text(d, Dlg::IDC_EDIT_PASSWORD), CString(L"plain"));
        ui::test::Click(d, IDCANCEL);
    }, PasswordCipherFailureText());
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(page.m_strPwd.IsEmpty());
}

TEST_F(AdminDialogTest, ModifyingShowsTheAdministratorsDetailAndPassesWithoutRetyping)
{
    Json::Value detail = Administrator();
    detail["groupName"] = Gbk(L"华北分公司");
    detail["ips"] = "1.1.1.1,,2.2.2.2,3.3.3.3,4.4.4.4,5.5.5.5,6.6.6.6,7.7.7.7";
    detail["startMonitorRange"] = 80100001;
    detail["endMonitorRange"] = 80100050;
    detail["multiLoginBool"] = 0;
    Dlg dlg;
    dlg.m_pParent = &page;
    dlg.m_nMode = Dlg::kModifyMode;
    dlg.m_nUserId = 4;
    dlg.m_detail = detail;
    const INT_PTR result = Run(dlg, [&](CDialog& d) {
        CString title;
        d.GetWindowText(title);
        EXPECT_EQ(title, CString(L"修改 - wangjun"));
        EXPECT_FALSE(d.GetDlgItem(Dlg::IDC_EDIT_ACCOUNT)->IsWindowEnabled());
        EXPECT_EQ(Text(d, Dlg::IDC_EDIT_PASSWORD), CString(L"222222"));
        EXPECT_EQ(Text(d, Dlg::IDC_COMBO_GROUP), CString(L"华北分公司"));
        const wchar_t* shown[] = {L"1.1.1.1", L"2.2.2.2", L"3.3.3.3", L"4.4.4.4", L"5.5.5.5"};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Text(d, Dlg::IDC_EDIT_IP1 + i), CString(shown[i]));
        EXPECT_EQ(Text(d, Dlg::IDC_EDIT_MONITOR_START), CString(L"80100001"));
        EXPECT_EQ(d.IsDlgButtonChecked(Dlg::IDC_CHECK_MULTI_LOGIN), UINT(BST_UNCHECKED));
        ui::test::SavePng(d, "admin-administrator-dialog-modify");
        ui::test::Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(console.Bodies(REQ_USER_QUERY_RIGHTS), std::vector<std::string>{"&userId=4"});
    EXPECT_EQ(page.m_strAccount, CString(L"wangjun"));
    EXPECT_EQ(page.m_strPwd, CString(admintest::Cipher("222222").c_str()));
    // The addresses nobody touched go back as stored, the two not shown among them.
    EXPECT_EQ(page.m_strIps, CString(L"1.1.1.1,,2.2.2.2,3.3.3.3,4.4.4.4,5.5.5.5,6.6.6.6,7.7.7.7"));
    EXPECT_EQ(page.m_strRights, CString(L"11,14"));
    EXPECT_EQ(page.m_strEndMonitorRange, CString(L"80100050"));
}

// A rights answer about another administrator (asked by a dialog closed before it came) is
// not this one's: the dialog shows nothing of it, refuses OK until its own rights are in, and
// hands over only those.
TEST_F(AdminDialogTest, RightsAskedForAnotherAdministratorAreNotTakenAsThisOnes)
{
    console.view.RequestQueryRights(7);  // an earlier dialog's question, still unanswered
    Dlg dlg;
    dlg.m_pParent = &page;
    dlg.m_nMode = Dlg::kModifyMode;
    dlg.m_nUserId = 4;
    dlg.m_detail = Administrator();
    script.ExpectDialog(Dlg::IDD).Run([&](CDialog& d) {
        console.view.Answer(REQ_USER_QUERY_RIGHTS,
                            u8R"({"code":0,"result":{"rights":[{"id":99,"name":"别人的权限","checked":true}]}})");
        ui::test::PumpUntil([] { return false; }, 100);
        EXPECT_EQ(dlg.m_listRights.GetCount(), 0) << "another administrator's rights are shown";
        script.ExpectMessageBox(L"提示", L"权限列表尚未取得，请稍候再确定。").Answer(IDOK);
        ui::test::Click(d, IDOK);
        console.view.Answer(REQ_USER_QUERY_RIGHTS, kRightsAnswer);
        EXPECT_TRUE(ui::test::PumpUntil([&] { return dlg.m_listRights.GetCount() == 3; }));
        ui::test::Click(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(page.m_strRights, CString(L"11,14"));
}

}  // namespace
