#pragma once
// How the page host learns the pages it holds without knowing their classes. Each family of
// pages registers a factory per page kind from its own registration function, listed once in
// PageFamilies.cpp; the host (CTopView) lays the kinds out in sections and tabs, routes the
// session object's answers to them by kind and drives the one in front through
// CDlgCurPageNumber. A kind without a registered factory gets an empty stand-in page, so the
// tabs and the routing stay in place while a family is missing.
#include <functional>

class CDlgCurPageNumber;

enum class PageKind {
    AccountMain,     // CDlg_AccountSettings_Main
    AccountManager,  // CDlg_AccountSettings_Manager
    AccountSub,      // CDlg_AccountSettings_Sub
    CommissionRate,  // CDlg_CommissionRate_Main
    Margin,          // CDlg_Margin_Main
    Rate,            // CDlg_Rate_Main
    Risk,            // CDlg_Risk_Main
    ReportBill,      // CDlg_Report_Bill
    ReportFunds,     // CDlg_Report_Funds
    ReportCashs,     // CDlg_Report_Cashs
    ReportDeals,     // CDlg_Report_Deals
    ReportOrders,    // CDlg_Report_Orders
    ReportWorth,     // CDlg_Report_Worth
    ReportHolds,     // CDlg_Report_Holds
    LogManager,      // CDlg_Log_Manager
    Count
};

// The exchange-rate page's 修改汇率, the one way a rate template is edited: its own menu, the
// top bar's 修改 and the navigation tree's 修改 all send it to the page, which opens the dialog
// on the rates it lists.
constexpr unsigned kRatePageModifyCommand = 32788;

// A new page object, not yet created as a window: the host calls
// Create(page->GetTemplateId(), tabControl) and owns it from then on.
using PageFactory = std::function<CDlgCurPageNumber*()>;

// Called from a family's registration function; a second call for a kind replaces the first.
void RegisterPageFactory(PageKind kind, PageFactory factory);
// The page of `kind` from its factory; null when no family registered one.
CDlgCurPageNumber* CreateRegisteredPage(PageKind kind);
// Runs every family's registration function once per process (the page host calls it).
void RegisterPageFamilies();
