#pragma once
// The request families. Each family's builders and parsers live in its own source file under
// families/ and its registration function adds its parsers to the table:
//
//   void RegisterGroupRequests(CParserTable& table)
//   {
//       table.Add(REQ_USER_QUERY_GROUPS, &CViewData::ParseQueryGroups);
//       ...
//   }
//
// The list below names every family once; the session object runs them all when it builds
// its parser table, so no central switch changes when a family grows.
class CParserTable;

void RegisterSessionRequests(CParserTable& table);     // codes 0-5
void RegisterGroupRequests(CParserTable& table);       // codes 6, 7, 10-18
void RegisterAccountRequests(CParserTable& table);     // codes 8, 19-29
void RegisterSubAccountRequests(CParserTable& table);  // codes 9, 30-37
void RegisterTemplateRequests(CParserTable& table);    // codes 38-55
void RegisterRateRequests(CParserTable& table);        // codes 56-63
void RegisterRiskRequests(CParserTable& table);        // codes 64-72
void RegisterReportRequests(CParserTable& table);      // codes 73-84, 90
void RegisterStatementRequests(CParserTable& table);   // codes 85-89, 91

using RequestFamily = void (*)(CParserTable&);
inline constexpr RequestFamily kRequestFamilies[] = {
    RegisterSessionRequests,    RegisterGroupRequests,  RegisterAccountRequests,
    RegisterSubAccountRequests, RegisterTemplateRequests, RegisterRateRequests,
    RegisterRiskRequests,       RegisterReportRequests, RegisterStatementRequests,
};
