/*
 * Registers one factory for each account page kind; each call of a factory creates a new page.
 */
#include "Dlg_AccountSettings_Main.h"
#include "pages/subaccount/Dlg_AccountSettings_Sub.h"
#include "shell/PageRegistry.h"

void RegisterAccountPages()
{
    RegisterPageFactory(PageKind::AccountMain, [] { return new CDlg_AccountSettings_Main; });
    RegisterPageFactory(PageKind::AccountSub, [] { return new CDlg_AccountSettings_Sub; });
}
