// Codes 9 and 30-37: sub-accounts, their funds, deposits and withdrawals and their highest
// values.
#include "AnswerShapes.h"
#include "api/GbkText.h"
#include "api/RequestFamilies.h"
#include "api/ViewData.h"

// Sends the sub-account requests and takes in their answers. Queries keep what they bring in the
// session: a list with its total, one detail record and one set of funds. Additions,
// modifications, deletions, fund changes and resets pass no storing step to RunResultParser, so
// the cached data stays as it was until it is queried again. The funds query has a parser of its
// own, because its receiver must get a displayable text when the server refuses.
void RegisterSubAccountRequests(CParserTable& table)
{
    table.Add(REQ_SUBACCOUNT_QUERY_ACCOUNTS, &CViewData::ParseQuerySubAccounts);
    table.Add(REQ_SUBACCOUNT_ADD_ACCOUNT, &CViewData::ParseAddSubAccount);
    table.Add(REQ_SUBACCOUNT_QUERY_ACCOUNT_BY_ID, &CViewData::ParseQuerySubAccountById);
    table.Add(REQ_SUBACCOUNT_MODIFY_ACCOUNT, &CViewData::ParseModifySubAccount);
    table.Add(REQ_SUBACCOUNT_DEL_ACCOUNT, &CViewData::ParseDelSubAccount);
    table.Add(REQ_SUBACCOUNT_QUERY_FUNDS, &CViewData::ParseQuerySubAccountFunds);
    table.Add(REQ_SUBACCOUNT_CHANGE_FUNDS, &CViewData::ParseChangeSubAccountFunds);
    table.Add(REQ_SUBACCOUNT_RESET_HIGHEST, &CViewData::ParseResetHighest);
    table.Add(REQ_SUBACCOUNT_RESET_HIS_HIGHEST, &CViewData::ParseResetHisHighest);
}

// ---- builders ------------------------------------------------------------------------------

namespace {

// The fields of a sub-account after the one that names it (its number when it is added, its
// id when it is modified), in the order the server expects.
CRequestBody SubAccountFields(CRequestBody body, const CString& pwd, const CString& name, const CString& macAddr,
                              const CString& remark, int groupId, int priAccountId, int isShowFees)
{
    // The body arrives with the token and the naming field already in it, so these seven follow
    // them. The sending order differs from the parameter order: both group ids go before macAddr
    // and remark. Four parameters are CStrings in a row, so two swapped by a caller would still
    // compile.
    body.Text("pwd", pwd)
        .Text("name", name)
        .Int("groupId", groupId)
        .Int("priAccountId", priAccountId)
        .Text("macAddr", macAddr)
        .Text("remark", remark)
        .Int("isShowFees", isShowFees);
    return body;
}

}  // namespace

RequestTicket CViewData::RequestQuerySubAccounts(int groupId, int pageNum, int pageSize)
{
    // The page number and size pass through unchanged; keeping them in range is up to the caller.
    return SendGroupPageQuery(*this, REQ_SUBACCOUNT_QUERY_ACCOUNTS, L"subaccount:list:query", groupId, pageNum, pageSize);
}

// The sub-account's number (an integer) opens the body, before the (enciphered) password.
RequestTicket CViewData::RequestAddSubAccount(CString pwd, CString name, CString macAddr, CString remark, int groupId,
                                     int account, int priAccountId, int isShowFees)
{
    return Send(REQ_SUBACCOUNT_ADD_ACCOUNT, SubAccountFields(TokenBody().Int("account", account), pwd, name, macAddr, remark,
                                                      groupId, priAccountId, isShowFees));
}

RequestTicket CViewData::RequestQuerySubAccountById(int id)
{
    // The id goes in twice: in the body for the server, and as the last argument of Send, which
    // the delete and reset requests leave out.
    return Send(REQ_SUBACCOUNT_QUERY_ACCOUNT_BY_ID, TokenBody().Int("id", id), id);
}

RequestTicket CViewData::RequestModifySubAccount(CString pwd, CString name, CString macAddr, CString remark, int groupId,
                                        int id, int priAccountId, int isShowFees)
{
    // Differs from the addition only in the naming field, id instead of account, so a modification
    // does not send the sub-account's number. The other fields go every time, and the caller must
    // fill in the unchanged ones too.
    return Send(REQ_SUBACCOUNT_MODIFY_ACCOUNT, SubAccountFields(TokenBody().Int("id", id), pwd, name, macAddr, remark,
                                                         groupId, priAccountId, isShowFees));
}

RequestTicket CViewData::RequestDelSubAccount(int id)
{
    return Send(REQ_SUBACCOUNT_DEL_ACCOUNT, TokenBody().Int("id", id));
}

RequestTicket CViewData::RequestQuerySubAccountFunds(int id)
{
    // The answer lands in the one m_subAccountFunds whatever the id, so the cache holds the funds
    // of a single sub-account at a time.
    return Send(REQ_SUBACCOUNT_QUERY_FUNDS, TokenBody().Int("id", id), id);
}

// "IsHistoryTotalFunds" (capital I) follows the three amounts, which go as typed.
RequestTicket CViewData::RequestChangeSubAccountFunds(int id, int direction, int IsHistoryTotalFunds, CString currency,
                                             CString allocatableFunds, CString priorityFunds,
                                             CString initialInvestment, CString remark)
{
    // The amounts stay texts all the way and never become a double here: 1000.50 leaves as
    // 1000.50, with no digit rounded or dropped.
    return Send(REQ_SUBACCOUNT_CHANGE_FUNDS, TokenBody()
                                          .Int("id", id)
                                          .Int("direction", direction)
                                          .Text("currency", currency)
                                          .Text("allocatableFunds", allocatableFunds)
                                          .Text("priorityFunds", priorityFunds)
                                          .Text("initialInvestment", initialInvestment)
                                          .Int("IsHistoryTotalFunds", IsHistoryTotalFunds)
                                          .Text("remark", remark));
}

RequestTicket CViewData::RequestResetHighest(int id)
{
    return Send(REQ_SUBACCOUNT_RESET_HIGHEST, TokenBody().Int("id", id));
}

RequestTicket CViewData::RequestResetHisHighest(int id)
{
    // Same body as the reset above. Only the request code tells the two apart, so a mix-up would
    // compile and reset the other value.
    return Send(REQ_SUBACCOUNT_RESET_HIS_HIGHEST, TokenBody().Int("id", id));
}

// ---- parsers -------------------------------------------------------------------------------

void CViewData::ParseQuerySubAccounts(bool ok, const wchar_t* message, CAnswer& answer)
{
    // The two member pointers name where the list and its total are kept. They describe the same
    // answer and have to stay a pair.
    ParseListWithResult(*this, REQ_SUBACCOUNT_QUERY_ACCOUNTS, ok, message, answer,
                        {&SessionData::m_subAccountList, &SessionData::m_subAccountTotal});
}

void CViewData::ParseAddSubAccount(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(REQ_SUBACCOUNT_ADD_ACCOUNT, ok, message, answer);
}

void CViewData::ParseQuerySubAccountById(bool ok, const wchar_t* message, CAnswer& answer)
{
    // One slot serves every id, so a later detail answer takes the place of the earlier one.
    ParseDetailWithResult(*this, REQ_SUBACCOUNT_QUERY_ACCOUNT_BY_ID, ok, message, answer,
                          &SessionData::m_subAccountDetail);
}

void CViewData::ParseModifySubAccount(bool ok, const wchar_t* message, CAnswer& answer)
{
    // Tells only how the modification went; m_subAccountDetail keeps the values from before it
    // until the sub-account is queried again.
    RunResultParser(REQ_SUBACCOUNT_MODIFY_ACCOUNT, ok, message, answer);
}

void CViewData::ParseDelSubAccount(bool ok, const wchar_t* message, CAnswer& answer)
{
    // The deleted sub-account stays in the cached list until the list is queried again.
    RunResultParser(REQ_SUBACCOUNT_DEL_ACCOUNT, ok, message, answer);
}

// To the cash-change result dialog while it is open, else to the page host: 0 with the funds
// in the cache, 1 after a failed exchange, or a new[] text of the failure: the server's
// refusal text, or one of ours for an unreadable answer or a refusal without a text, so a
// deposit or withdrawal never waits on an answer that will not come.
void CViewData::ParseQuerySubAccountFunds(bool ok, const wchar_t*, CAnswer& answer)
{
    // Checked before anything is stored, so an answer nobody waits for leaves the cached funds
    // alone.
    if (!HasReceiver(REQ_SUBACCOUNT_QUERY_FUNDS))
        return;
    if (!ok) {
        NotifyInteger(REQ_SUBACCOUNT_QUERY_FUNDS, 1);
        return;
    }
    if (!answer.HasCode()) {
        NotifyText(REQ_SUBACCOUNT_QUERY_FUNDS, REQ_SUBACCOUNT_QUERY_FUNDS, UnreadableAnswerText());
        return;
    }
    if (answer.Code() == 0) {
        {
            auto lock = LockCache();
            if (!m_pSession)
                return;
            m_pSession->m_subAccountFunds = answer.TakeResult();
            // Recorded under the same lock as the assignment, so no other holder of the lock sees
            // new funds that are not yet recorded.
            RecordFill(&m_pSession->m_subAccountFunds);
        }
        // The lock ended with the block above, so the receiver can take it to read the funds.
        NotifyInteger(REQ_SUBACCOUNT_QUERY_FUNDS, 0);
        return;
    }
    std::string refusal;
    // An empty text counts as none, since it would give the user nothing to read. A refusal with
    // code 7 and no text becomes "查询资金失败(7)。", turned into GBK because NotifyText is given the
    // server's own texts in that encoding.
    if (!answer.ReadMessage(refusal) || refusal.empty()) {
        CString text;
        text.Format(L"查询资金失败(%d)。", answer.Code());
        refusal = GbkFromWide(text.GetString());
    }
    NotifyText(REQ_SUBACCOUNT_QUERY_FUNDS, REQ_SUBACCOUNT_QUERY_FUNDS, refusal);
}

void CViewData::ParseChangeSubAccountFunds(bool ok, const wchar_t* message, CAnswer& answer)
{
    // The funds in the cache are still those from before the change; RequestQuerySubAccountFunds
    // brings the new ones.
    RunResultParser(REQ_SUBACCOUNT_CHANGE_FUNDS, ok, message, answer);
}

void CViewData::ParseResetHighest(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(REQ_SUBACCOUNT_RESET_HIGHEST, ok, message, answer);
}

void CViewData::ParseResetHisHighest(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(REQ_SUBACCOUNT_RESET_HIS_HIGHEST, ok, message, answer);
}
