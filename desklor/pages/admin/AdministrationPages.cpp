// The administrator and template family of pages: what the page host creates for its
// sections, and how the navigation view opens the group, template-name and exchange-rate
// dialogs of its context menus.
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

// The dialog lives on the stack and DoModal returns only once it has closed, so every value from
// args has to be set before that call.
void OpenGroupDialog(CWnd* owner, const GroupDialogArgs& args)
{
    CDlgAddGroup dlg(owner);
    dlg.m_bModify = args.modify;
    dlg.m_nGroupId = args.groupId;
    dlg.m_nGroupLevel = args.level;
    dlg.m_detail = args.detail;
    dlg.SetParentGroup(args.parentId, args.parentName);
    dlg.DoModal();
}

// The request code comes from the caller, so this one dialog serves each template operation the
// navigation view starts; the caption tells them apart for the person.
void OpenTemplateDialog(CWnd* owner, const TemplateDialogArgs& args)
{
    CDlgAddTemplete dlg(owner);
    dlg.SetCaption(args.caption);
    dlg.SetTemplateInfo(args.id, args.name);
    dlg.m_nRequestCode = args.requestCode;
    dlg.DoModal();
}

void OpenRateDialog(CWnd* owner, const RateDialogArgs& args)
{
    CDlgModifyRate dlg(owner);
    dlg.m_nRequestCode = args.requestCode;
    dlg.SetRateInfo(args.id, args.name, args.rates);
    dlg.DoModal();
}

}  // namespace

// Has to run before the page host asks for one of these four kinds or the navigation view opens
// one of the three dialogs. Each factory call creates a new page.
void RegisterAdministrationPages()
{
    RegisterPageFactory(PageKind::AccountManager, [] { return new CDlg_AccountSettings_Manager; });
    RegisterPageFactory(PageKind::CommissionRate, [] { return new CDlg_CommissionRate_Main; });
    RegisterPageFactory(PageKind::Margin, [] { return new CDlg_Margin_Main; });
    RegisterPageFactory(PageKind::Rate, [] { return new CDlg_Rate_Main; });
    // Held by reference: the three assignments must reach the shared object, and a copy would lose
    // them on return.
    NavigationDialogs& dialogs = TheNavigationDialogs();
    dialogs.openGroup = OpenGroupDialog;
    dialogs.openTemplate = OpenTemplateDialog;
    dialogs.openRate = OpenRateDialog;
}
