// The family's registration: the page host creates the administrator and template pages by
// kind, and the navigation view's menus open the group, template-name and rate dialogs filled
// from what the view passes.
#include "admin_page_support.h"
#include "pages/admin/DlgAccountSettingsManager.h"
#include "pages/admin/DlgAddGroup.h"
#include "pages/template/DlgAddTemplete.h"
#include "pages/template/DlgModifyRate.h"
#include "pages/template/DlgRateMain.h"
#include "pages/template/TemplateRatePage.h"
#include "shell/NavigationDialogs.h"
#include "shell/PageFamilies.h"
#include "shell/PageRegistry.h"

namespace {

template <class Page>
bool Creates(PageKind kind)
{
    // The caller owns the page it gets, and the unique_ptr frees it. If no page came back, the
    // cast of null gives null and the answer is false.
    std::unique_ptr<CDlgCurPageNumber> page(CreateRegisteredPage(kind));
    return dynamic_cast<Page*>(page.get()) != nullptr;
}

TEST(AdministrationPages, TheHostCreatesEachPageByItsKind)
{
    // Both tests register for themselves, so each also works when run alone.
    RegisterAdministrationPages();
    EXPECT_TRUE(Creates<CDlg_AccountSettings_Manager>(PageKind::AccountManager));
    EXPECT_TRUE(Creates<CDlg_CommissionRate_Main>(PageKind::CommissionRate));
    EXPECT_TRUE(Creates<CDlg_Margin_Main>(PageKind::Margin));
    EXPECT_TRUE(Creates<CDlg_Rate_Main>(PageKind::Rate));
}

TEST(AdministrationPages, TheNavigationMenusOpenTheDialogsFilledAsTheViewSays)
{
    admintest::Console<> console;
    admintest::HostStandIn host;
    ui::test::GTestModalScript script;
    RegisterAdministrationPages();
    const NavigationDialogs& dialogs = TheNavigationDialogs();

    GroupDialogArgs group;
    group.modify = true;
    group.groupId = 5;
    group.level = 2;
    // The id is given twice on purpose: the dialog fills itself only from a detail whose groupId
    // matches the group being modified.
    group.detail["groupId"] = 5;
    group.detail["groupName"] = "g5";
    group.parentId = 2;
    group.parentName = L"华东分公司";
    // OK is clicked with nothing typed, here and in the two dialogs below, so the bodies checked
    // at the end can hold only what the arguments carried.
    script.ExpectDialog(CDlgAddGroup::IDD).Run([](CDialog& d) { ui::test::Click(d, IDOK); });
    dialogs.openGroup(&host, group);

    TemplateDialogArgs name;
    name.caption = L"修改";
    name.id = 103;
    name.name = L"上海营业部手续费";
    // The caller picks the request: the dialog sends its fields under this code, which is how the
    // body is found below. The rate dialog works the same way.
    name.requestCode = REQ_FEE_MODIFY_TEMPLATE;
    script.ExpectDialog(CDlgAddTemplete::IDD).Run([](CDialog& d) { ui::test::Click(d, IDOK); });
    dialogs.openTemplate(&host, name);

    RateDialogArgs rate;
    rate.requestCode = REQ_RATE_MODIFY_RATE;
    rate.id = 61;
    rate.name = L"r";
    // The loop variable is a reference, so the rates in the arguments themselves change. Each 2
    // goes out with six decimals, as 2.000000.
    for (double& r : rate.rates)
        r = 2;
    script.ExpectDialog(CDlgModifyRate::IDD).Run([](CDialog& d) { ui::test::Click(d, IDOK); });
    dialogs.openRate(&host, rate);

    // The detail had no quota, so the count goes as 0 and the range as empty text, although a
    // level 2 group has quota fields.
    EXPECT_EQ(console.Bodies(REQ_USER_MODIFY_GROUP),
              std::vector<std::string>{"&groupId=5&groupName=g5&remark=&subAccountNum=0&subaccountRange="});
    EXPECT_EQ(console.Bodies(REQ_FEE_MODIFY_TEMPLATE),
              std::vector<std::string>{"&id=103&name=" + Gbk(L"上海营业部手续费")});
    EXPECT_EQ(console.Bodies(REQ_RATE_MODIFY_RATE),
              std::vector<std::string>{"&id=61&name=r&usdRate=2.000000&hkdRate=2.000000&eurRate=2.000000"
                                       "&jpyRate=2.000000&gbpRate=2.000000&cnhRate=2.000000"});
}

}  // namespace
