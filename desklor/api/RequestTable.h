#pragma once
// The table of every request code: its path, the window(s) its answer is posted to, the kind
// of lParam they receive and whether the current-log query (code 91) follows its answer.
// Builders take their path from here and parsers their receivers, so each fact stands once.
//
// Parsers are not in this table: each request family registers its own in its source file
// (see RequestFamilies.h), so adding a family edits no central switch.
#include <array>
#include <cstddef>

#include "RequestCode.h"

class CViewData;
class CAnswer;

// The session object's window slots (CViewData::m_pDlgLogin ...), by index.
enum E_WindowSlot {
    WND_NONE = -1,
    WND_DLG_LOGIN = 0,         // CDlgLogin                          m_pDlgLogin
    WND_DLG_GET_DATA,          // CDlgGetData                        m_pDlgGetData
    WND_LEFT_VIEW,             // CLeftView                          m_pLeftView
    WND_TOP_VIEW,              // CTopView                           m_pTopView
    WND_BOTTOM_VIEW,           // CBottomView                        m_pBottomView
    WND_DLG_MANAGER_ADD,       // CDlgAccountettingsManagement_Add   m_pDlgManagerAdd
    WND_DLG_RISK_TEMPLETE,     // CDlgRiskCommTemplete / CDlgRiskMerchTemplete  m_pDlgRiskTemplete
    WND_DLG_RISK_SET,          // CDlgRiskSet                        m_pDlgRiskSet
    WND_DLG_CASH_SUCC,         // CDlgSubAccountCashSucc             m_pDlgCashSucc
    WND_DLG_SUB_ACCOUNT_ADD,   // CDlgAccountSettingsSub3_Add        m_pDlgSubAccountAdd
    WND_SLOT_COUNT
};

// What the lParam of a code's notification is, and so who frees what.
enum class E_NotifyKind {
    None,       // no parser, nothing posted (code 0)
    Result,     // a new RequestResult, deleted by the receiver
    Integer,    // a plain integer: the answer's code, or 1 when the exchange failed or the
                // answer could not be read
    Text,       // 0 or a new[] text copy of the service's message (codes 1, 5; 34 also 1)
    Expired,    // -9999 only (code 2)
    Batch,      // the end of the batch statement export, a BatchExportEnd (Records.h) packed in
                // the lParam, 0 when nothing failed (codes 88, 89; both post wParam 89)
};

// How a code with several receivers is delivered.
enum class E_Delivery {
    Each,             // to every registered receiver, in table order
    FirstRegistered,  // to the first registered receiver only ("CDlgRiskSet, else CTopView")
};

struct T_RequestRow {
    E_RequestCode code;
    const char* name;      // "REQ_USER_LOGIN"
    const wchar_t* path;   // "/user/login"; null for code 63, which nothing sends
    E_NotifyKind kind;
    E_Delivery delivery;
    std::array<E_WindowSlot, 3> receivers;  // WND_NONE-padded
    bool startupReport;    // the result code also goes to CDlgGetData as an integer
    bool currentLogsAfter; // OnResponse sends code 91 after every answer of this code
};

// The row of `code`; null outside 0-91.
const T_RequestRow* FindRequestRow(int code);
// The path of `code` (L"" when it has none).
const wchar_t* RequestPath(E_RequestCode code);

// The parser of one code: (the exchange completed, the gateway's failure text, the answer).
using ParserFn = void (CViewData::*)(bool ok, const wchar_t* message, CAnswer& answer);

namespace wholelist {
class CPlainText;
}
// The one-pass reader of a whole-list code (WholeList.h), tried before the parser on a
// completed exchange: true when it handled the answer, false to hand the text, untouched, to
// the code's parser.
using WholeListParserFn = bool (*)(CViewData& view, wholelist::CPlainText& text);

// Parsers by code, filled once by the request families.
class CParserTable {
public:
    // Registers the parser of `code`; a second registration of one code is a programming
    // error and replaces nothing (the first stays).
    void Add(E_RequestCode code, ParserFn parser);
    ParserFn Find(int code) const;
    // The same for the one-pass readers.
    void AddWholeList(E_RequestCode code, WholeListParserFn reader);
    WholeListParserFn FindWholeList(int code) const;

private:
    std::array<ParserFn, REQ_CODE_COUNT> m_parsers{};
    std::array<WholeListParserFn, REQ_CODE_COUNT> m_wholeListReaders{};
};
