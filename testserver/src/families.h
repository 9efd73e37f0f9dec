#pragma once

namespace testserver {

class Routes;

// Each family of request paths adds its routes to the table. A new family is one more
// function here and one more entry in kRouteFamilies; the envelope code does not change.
void addSessionRoutes(Routes& routes);  // login, token refresh, logout, rights, cipher keys
void addStartupRoutes(Routes& routes);  // the trees and lists the console fetches after login
void addAdminRoutes(Routes& routes);    // groups and administrators
void addLogRoutes(Routes& routes);      // the operation log and its current lines
void addAccountRoutes(Routes& routes);  // master accounts, their allocation and funds
void addSubAccountRoutes(Routes& routes);  // sub-accounts, their funds and highest marks
void addTemplateRoutes(Routes& routes); // fee and margin templates and their rows
void addRateRoutes(Routes& routes);     // exchange-rate templates
void addRiskRoutes(Routes& routes);     // risk rules and the rules loaded on accounts
void addReportRoutes(Routes& routes);   // the six reports, paged and whole
void addStatementRoutes(Routes& routes);  // statements, trade days, position changes

using RouteFamily = void (*)(Routes&);
inline constexpr RouteFamily kRouteFamilies[] = {addSessionRoutes, addStartupRoutes, addAdminRoutes, addLogRoutes,
                                                  addAccountRoutes, addSubAccountRoutes, addTemplateRoutes,
                                                  addRateRoutes, addRiskRoutes, addReportRoutes,
                                                  addStatementRoutes};

}  // namespace testserver
