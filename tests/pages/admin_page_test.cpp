// The administrators page on a recording session object: the list filled from the cached
// page, the query for the page host's group, the commands with their rights, selection and
// confirmation, and the dialog that opens on add and on the answer to "修改".
#include "admin_page_support.h"
#include "pages/admin/DlgAccountSettingsManager.h"

namespace {

using admintest::Console;
using admintest::HostStandIn;
using Page = CDlg_AccountSettings_Manager;
using Dlg = CDlgAccountettingsManagement_Add;

const char kUsersAnswer[] =
    u8R"({"code":0,"result":{"totalSize":230,"list":[)"
    u8R"({"id":4,"account":"wangjun","pwd":"@PWD@","rightValue":3,"groupName":"华北分公司","accountName":"王军",)"
    u8R"("startMonitorRange":80100001,"endMonitorRange":80100050},)"
    u8R"({"id":9,"account":"lina","pwd":"not-a-cipher","rightValue":1,"groupName":7,"accountName":"李娜"}]}})";

class AdminPageTest : public ::testing::Test {
protected:
    AdminPageTest()
    {
        host.selectedGroupId = 2;
        host.Show(page);
        {
            auto lock = console.view.LockCache();
            Json::Value groups(Json::arrayValue);
            for (const auto& [id, name] : {std::pair<int, const wchar_t*>{2, L"旧名"}, {3, L"华南"}, {2, L"华东分公司"}}) {
                Json::Value group;
                group["id"] = id;
                group["name"] = Gbk(name);
                groups.append(group);
            }
            console.view.m_pSession->m_groups = groups;
        }
    }

    // Inside the administrator dialog: the server's rights arrive (one of them checked), as
    // the answer to the open dialog's question (the last one asked).
    void AnswerRights(CDialog& d)
    {
        int asked = REQ_USER_QUERY_RIGHTS;
        for (const SentRequest& request : console.view.sent)
            if (request.code == REQ_USER_QUERY_RIGHTS)
                asked = request.requestId;
        console.view.AnswerRequest(asked, u8R"({"code":0,"result":{"rights":[{"id":11,"name":"查询","checked":true},)"
                                          u8R"({"id":12,"name":"添加","checked":false}]}})");
        auto& dlg = static_cast<Dlg&>(d);
        EXPECT_TRUE(ui::test::PumpUntil([&] { return dlg.m_listRights.GetCount() == 2; }));
    }

    // The server's page of administrators arrives and reaches the page through the host.
    void ShowUsers()
    {
        std::string answer = kUsersAnswer;
        answer.replace(answer.find("@PWD@"), 5, admintest::Cipher("222222"));
        page.GotoPage(1);
        const auto top = PassingHost();
        console.view.Answer(REQ_USER_QUERY_USERS, answer);
        EXPECT_TRUE(ui::test::PumpUntil([&] { return page.m_pList->GetItemCount() > 0; }));
        m_sentBefore = console.view.sent.size();
    }
    void Select(int row) { ui::test::SelectListRow(page, 0, row); }
    // A page host that passes each answer on to the page as the real one does, the answer's
    // ticket in hand: an administrator's detail with its record, which the page frees; the
    // list's command with 0, the record freed.
    std::unique_ptr<admintest::RoutingHost> PassingHost()
    {
        auto host = std::make_unique<admintest::RoutingHost>(console.view);
        host->route = [this](WPARAM code, LPARAM lParam) {
            if (code == REQ_USER_QUERY_USER_BY_ID)
                return page.SendMessage(WM_COMMAND, code, lParam), true;
            page.SendMessage(WM_COMMAND, code, 0);
            DiscardNotification(code, lParam);
            return true;
        };
        return host;
    }

    Console<> console;
    HostStandIn host;
    Page page;
    ui::test::GTestModalScript script;
    size_t m_sentBefore = 0;  // the requests sent until the list was shown
};

TEST_F(AdminPageTest, TheCachedPageFillsTheListWithDecipheredPasswords)
{
    ShowUsers();
    ASSERT_EQ(page.m_pList->GetItemCount(), 2);
    EXPECT_EQ(admintest::RowTexts(*page.m_pList, 0),
              (std::vector<std::wstring>{L"wangjun", L"222222", L"3", L"华北分公司", L"王军", L"80100001", L"80100050"}));
    // A password that is no cipher text shows as stored; a group name that is no text, empty.
    EXPECT_EQ(admintest::RowTexts(*page.m_pList, 1),
              (std::vector<std::wstring>{L"lina", L"not-a-cipher", L"1", L"", L"李娜", L"0", L"0"}));
    EXPECT_EQ(page.m_pList->GetItemData(1), DWORD_PTR(9));
    int current = 0, count = 0;
    page.GetPageInfo(current, count);
    EXPECT_EQ(count, 3);
    EXPECT_GT(host.labelUpdates, 0);
    ui::test::SavePng(host, "admin-administrators-page");
}

TEST_F(AdminPageTest, GotoPageAsksForThePageOfTheHostsGroup)
{
    page.GotoPage(2);
    page.GotoPage(-1);
    host.selectedGroupId = 5;
    page.GotoPage(1);
    EXPECT_EQ(console.Bodies(REQ_USER_QUERY_USERS),
              (std::vector<std::string>{"&groupId=2&pageNum=2&pageSize=100", "&groupId=2&pageNum=2&pageSize=100",
                                        "&groupId=5&pageNum=1&pageSize=100"}));
}

TEST_F(AdminPageTest, CommandsNeedTheirRightAndModifyAndDeleteASelectedRow)
{
    ShowUsers();
    {
        auto lock = console.view.LockCache();
        console.view.m_pSession->m_rights = {L"manager:list:query"};
    }
    const struct {
        UINT command;
        const wchar_t* message;
    } denied[] = {{Page::ID_ADD, L"没有权限添加管理员"}, {Page::ID_MODIFY, L"没有权限修改管理员"},
                  {Page::ID_DELETE, L"没有权限删除管理员"}};
    for (const auto& c : denied) {
        script.ExpectMessageBox(L"提示", c.message).Answer(IDOK);
        page.SendMessage(WM_COMMAND, c.command, 0);
    }
    {
        auto lock = console.view.LockCache();
        console.view.m_pSession->m_rights = admintest::AllRights();
    }
    for (UINT command : {Page::ID_MODIFY, Page::ID_DELETE}) {
        script.ExpectMessageBox(L"提示", L"请选择管理员").Answer(IDOK);
        page.SendMessage(WM_COMMAND, command, 0);
    }
    EXPECT_EQ(console.view.sent.size(), m_sentBefore);
}

TEST_F(AdminPageTest, DeletingAsksFirstAndOnlyYesSends)
{
    ShowUsers();
    Select(0);
    const wchar_t question[] = L"确认删除以下管理员吗?\n\n管理员:wangjun\t隶属:华北分公司";
    script.ExpectMessageBox(L"提示", question).Answer(IDNO);
    page.SendMessage(WM_COMMAND, Page::ID_DELETE, 0);
    EXPECT_TRUE(console.Bodies(REQ_USER_DEL_USER).empty());
    script.ExpectMessageBox(L"提示", question).Answer(IDYES);
    page.SendMessage(WM_COMMAND, Page::ID_DELETE, 0);
    EXPECT_EQ(console.Bodies(REQ_USER_DEL_USER), std::vector<std::string>{"&id=4"});
    EXPECT_EQ(script.Asked().back().flags, UINT(MB_YESNO | MB_ICONQUESTION));
}

TEST_F(AdminPageTest, AddingOpensTheDialogOnTheHostsGroupAndSendsWhatItHandsOver)
{
    script.ExpectDialog(Dlg::IDD).Run([&](CDialog& d) {
        AnswerRights(d);
        CString group;
        d.GetDlgItemText(Dlg::IDC_COMBO_GROUP, group);
        EXPECT_EQ(group, CString(L"华东分公司")) << "the last group of that id names it";
        ui::test::TypeText(d, Dlg::IDC_EDIT_ACCOUNT, L"zhou");
        ui::test::TypeText(d, Dlg::IDC_EDIT_PASSWORD, L"777777");
        ui::test::TypeText(d, Dlg::IDC_EDIT_NAME, L"周");
        ui::test::Click(d, IDOK);
    });
    page.SendMessage(WM_COMMAND, Page::ID_ADD, 0);
    EXPECT_EQ(console.Bodies(REQ_USER_ADD_USER),
              std::vector<std::string>{"&account=zhou&pwd=" + admintest::CipherField("777777") + "&accountName=" + Gbk(L"周") +
                                       "&orgId=2&ips=&rights=11&startMonitorRange=0&endMonitorRange=0&multiLoginBool=1"});
}

TEST_F(AdminPageTest, TheAnswerToModifyOpensTheDialogForTheSelectedRow)
{
    ShowUsers();
    // The detail answer taken in by the session object and passed on to the page by the host.
    const auto detailArrives = [&] {
        const auto top = PassingHost();
        console.view.Answer(REQ_USER_QUERY_USER_BY_ID, R"({"code":0,"result":{"account":"wangjun","pwd":")" +
                                                           admintest::Cipher("222222") + R"(","accountName":"w"}})");
        ui::test::PumpUntil([] { return false; }, 100);
    };
    // Without a selected row nothing opens.
    page.SendMessage(WM_COMMAND, REQ_USER_QUERY_USER_BY_ID, 0);
    Select(0);
    page.SendMessage(WM_COMMAND, Page::ID_MODIFY, 0);
    EXPECT_EQ(console.Bodies(REQ_USER_QUERY_USER_BY_ID), std::vector<std::string>{"&id=4"});
    script.ExpectDialog(Dlg::IDD).Run([](CDialog& d) { ui::test::Click(d, IDCANCEL); });
    detailArrives();
    page.SendMessage(WM_COMMAND, REQ_USER_QUERY_USER_BY_ID, 0);  // the same answer again opens nothing
    page.SendMessage(WM_COMMAND, Page::ID_MODIFY, 0);
    script.ExpectDialog(Dlg::IDD).Run([&](CDialog& d) {
        AnswerRights(d);
        ui::test::TypeText(d, Dlg::IDC_EDIT_MONITOR_START, L"5");
        ui::test::Click(d, IDOK);
    });
    detailArrives();
    EXPECT_EQ(console.Bodies(REQ_USER_MODIFY_USER),
              std::vector<std::string>{"&pwd=" + admintest::CipherField("222222") +
                                       "&accountName=w&userId=4&ips=&rights=11&startMonitorRange=5&endMonitorRange=0"
                                       "&multiLoginBool=0"});
}

TEST_F(AdminPageTest, TheContextMenuOfAnEmptyListOffersOnlyAdd)
{
    script.ExpectPopupMenu().Answer(Page::ID_MODIFY);  // greyed: nothing arrives
    ui::test::RightClick(*page.m_pList, CPoint(20, 40));
    ui::test::Pump();
    script.ExpectPopupMenu().Answer(Page::ID_ADD);
    bool opened = false;
    script.ExpectDialog(Dlg::IDD).Run([&](CDialog& d) {
        opened = true;
        ui::test::Click(d, IDCANCEL);
    });
    ui::test::RightClick(*page.m_pList, CPoint(20, 40));
    EXPECT_TRUE(ui::test::PumpUntil([&] { return opened; }));
    ASSERT_EQ(console.view.sent.size(), 1u);
    EXPECT_EQ(console.view.sent[0].code, REQ_USER_QUERY_RIGHTS) << "the dialog asks for the rights, nothing else goes";
}

}  // namespace
