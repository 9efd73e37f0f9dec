#pragma once
// The families of pages, each with one registration function defined in its own file that
// calls RegisterPageFactory for its pages (and may set TheNavigationDialogs()'s openers).
// Add one declaration and one entry per family here and nowhere else, e.g.
//   void RegisterAccountPages();
//   ... kPageFamilies = { &RegisterAccountPages, };
#include <vector>

using PageFamilyRegistration = void (*)();

void RegisterAccountPages();         // desklor/pages/account/AccountPages.cpp
void RegisterAdministrationPages();  // desklor/pages/admin/AdministrationPages.cpp
void RegisterReportPages();          // desklor/reports/ReportHost.cpp
void RegisterRiskPages();            // desklor/pages/risk/DlgRiskMain.cpp

inline const std::vector<PageFamilyRegistration> kPageFamilies = {
    RegisterAccountPages,
    RegisterAdministrationPages,
    RegisterReportPages,
    RegisterRiskPages,
};
