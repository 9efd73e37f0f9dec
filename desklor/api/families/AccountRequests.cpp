// Codes 8 and 19-29: master accounts, their allocation to groups, their funds and the
// account types.
#include "AnswerShapes.h"
#include "api/RequestFamilies.h"
#include "api/ViewData.h"

using jsonread::Elements;

// Pairs each account request code with the parser of its answer. The twelve codes sent by the
// builders below all have their row here, so a new request needs three things together: a builder,
// a parser and a row.
void RegisterAccountRequests(CParserTable& table)
{
    table.Add(REQ_ACCOUNT_QUERY_ACCOUNTS, &CViewData::ParseQueryAccounts);
    table.Add(REQ_ACCOUNT_QUERY_ACCOUNT_TYPE, &CViewData::ParseQueryAccountType);
    table.Add(REQ_ACCOUNT_ADD_ACCOUNT, &CViewData::ParseAddAccount);
    table.Add(REQ_ACCOUNT_QUERY_ACCOUNT_BY_ID, &CViewData::ParseQueryAccountById);
    table.Add(REQ_ACCOUNT_UPDATE_ACCOUNT, &CViewData::ParseUpdateAccount);
    table.Add(REQ_ACCOUNT_MODIFY_ACCOUNT, &CViewData::ParseModifyAccount);
    table.Add(REQ_ACCOUNT_DEL_ACCOUNT, &CViewData::ParseDelAccount);
    table.Add(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS, &CViewData::ParseQueryAllocatableAccounts);
    table.Add(REQ_ACCOUNT_ALLOCATION_ACCOUNT, &CViewData::ParseAllocationAccount);
    table.Add(REQ_ACCOUNT_DEL_ALLO_ACCOUNT, &CViewData::ParseDelAlloAccount);
    table.Add(REQ_ACCOUNT_QUERY_FUNDS, &CViewData::ParseQueryAccountFunds);
    table.Add(REQ_ACCOUNT_CHANGE_FUNDS, &CViewData::ParseChangeAccountFunds);
}

// ---- builders ------------------------------------------------------------------------------

RequestTicket CViewData::RequestQueryAccounts(int groupId, int pageNum, int pageSize)
{
    // Goes through the helper because this is the one builder here that tests a right before
    // sending: without "primary:list:query" nothing goes out and the ticket returned is an empty
    // one.
    return SendGroupPageQuery(*this, REQ_ACCOUNT_QUERY_ACCOUNTS, L"primary:list:query", groupId, pageNum, pageSize);
}

// Carries no field beyond those TokenBody() supplies, and belongs to no group or account, so Send
// gets no subject id. The answer ends up in m_accountTypes, not in the session record.
RequestTicket CViewData::RequestQueryAccountType()
{
    return Send(REQ_ACCOUNT_QUERY_ACCOUNT_TYPE, TokenBody());
}

// The amounts go as typed: an amount left empty is sent empty (no limit, not asked).
RequestTicket CViewData::RequestAddAccount(CString account, CString pwd, CString initialFunds, CString initialInvestment,
                                  CString priorityFunds, CString manageFees, CString escrowFees, CString qsid,
                                  int groupId, int accountTypeId)
{
    // The amounts stay text all the way, since a number could not tell an empty amount from 0.
    // Only the two ids are sent as integers.
    return Send(REQ_ACCOUNT_ADD_ACCOUNT, TokenBody()
                                     .Text("account", account)
                                     .Text("pwd", pwd)
                                     .Text("initialFunds", initialFunds)
                                     .Text("initialInvestment", initialInvestment)
                                     .Text("priorityFunds", priorityFunds)
                                     .Text("manageFees", manageFees)
                                     .Text("escrowFees", escrowFees)
                                     .Text("qsid", qsid)
                                     .Int("groupId", groupId)
                                     .Int("accountTypeId", accountTypeId));
}

// The id is passed twice, in the body and as the last argument of Send. The queries about one
// group or one account do this; the requests that change something do not.
RequestTicket CViewData::RequestQueryAccountById(int id)
{
    return Send(REQ_ACCOUNT_QUERY_ACCOUNT_BY_ID, TokenBody().Int("id", id), id);
}

// The amounts are doubles here, not typed text as in RequestAddAccount, so none can be sent empty,
// and all of them go out on every call. ExactDouble matters for a figure such as 0.1234567: "%f"
// would send 0.123457 and so alter a value the user never touched.
RequestTicket CViewData::RequestUpdateAccount(int id, int accountTypeId, double initialFunds, double initialInvestment,
                                     double priorityFunds, double manageFees, double escrowFees, CString pwd,
                                     CString qsid)
{
    // "%f" unless that would change a stored figure sent back (more than six decimals).
    return Send(REQ_ACCOUNT_UPDATE_ACCOUNT, TokenBody()
                                         .Int("id", id)
                                         .Int("accountTypeId", accountTypeId)
                                         .ExactDouble("initialFunds", initialFunds)
                                         .ExactDouble("initialInvestment", initialInvestment)
                                         .ExactDouble("priorityFunds", priorityFunds)
                                         .ExactDouble("manageFees", manageFees)
                                         .ExactDouble("escrowFees", escrowFees)
                                         .Text("pwd", pwd)
                                         .Text("qsid", qsid));
}

// Sends neither the funds nor the account type; those belong to RequestUpdateAccount. The fees are
// text again, so an empty one is sent empty. Mind the order of the arguments: the last three are
// all int and the id comes last, not first as in RequestUpdateAccount, so a swapped call still
// compiles.
RequestTicket CViewData::RequestModifyAccount(CString pwd, CString manageFees, CString escrowFees, int isRemovalFee,
                                     int isPreventAutoDeal, int id)
{
    return Send(REQ_ACCOUNT_MODIFY_ACCOUNT, TokenBody()
                                         .Text("pwd", pwd)
                                         .Text("manageFees", manageFees)
                                         .Text("escrowFees", escrowFees)
                                         .Int("isRemovalFee", isRemovalFee)
                                         .Int("isPreventAutoDeal", isPreventAutoDeal)
                                         .Int("id", id));
}

// Names the account alone, without a group; ending its allocation to one group is
// RequestDelAlloAccount, which needs both ids.
RequestTicket CViewData::RequestDelAccount(int id)
{
    return Send(REQ_ACCOUNT_DEL_ACCOUNT, TokenBody().Int("id", id));
}

// `type` picks the list wanted, 0 or 1, but it is not part of what Send is told besides the body:
// the parser files the list by the "type" in the answer, not by the one sent here.
RequestTicket CViewData::RequestQueryAllocatableAccounts(int groupId, int type)
{
    return Send(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS, TokenBody().Int("groupId", groupId).Int("type", type), groupId);
}

// Group first, account second, as in the other builders that take this pair; both are plain ints,
// so the compiler does not notice them exchanged.
RequestTicket CViewData::RequestAllocationAccount(int groupId, int priId)
{
    return Send(REQ_ACCOUNT_ALLOCATION_ACCOUNT, TokenBody().Int("groupId", groupId).Int("priId", priId));
}

RequestTicket CViewData::RequestDelAlloAccount(int groupId, int priId)
{
    return Send(REQ_ACCOUNT_DEL_ALLO_ACCOUNT, TokenBody().Int("groupId", groupId).Int("priId", priId));
}

// The last argument of Send is the account, not the group, because the funds asked for are those
// of one account within the group.
RequestTicket CViewData::RequestQueryAccountFunds(int groupId, int priId)
{
    return Send(REQ_ACCOUNT_QUERY_FUNDS, TokenBody().Int("groupId", groupId).Int("priId", priId), priId);
}

// direction: 1 withdrawal, 0 deposit; the amounts as typed, empty when not given.
RequestTicket CViewData::RequestChangeAccountFunds(int groupId, int priId, int direction, CString currency,
                                          CString allocatableFunds, CString priorityFunds, CString initialInvestment)
{
    // The direction is a field of its own, so a withdrawal of 500 goes as direction 1 with the
    // amount "500", not as a negative amount.
    return Send(REQ_ACCOUNT_CHANGE_FUNDS, TokenBody()
                                       .Int("groupId", groupId)
                                       .Int("priId", priId)
                                       .Int("direction", direction)
                                       .Text("currency", currency)
                                       .Text("allocatableFunds", allocatableFunds)
                                       .Text("priorityFunds", priorityFunds)
                                       .Text("initialInvestment", initialInvestment));
}

// ---- parsers -------------------------------------------------------------------------------

void CViewData::ParseQueryAccounts(bool ok, const wchar_t* message, CAnswer& answer)
{
    // This query is paged, so the total is kept beside the list; the two are emptied and filled
    // together.
    ParseListWithResult(*this, REQ_ACCOUNT_QUERY_ACCOUNTS, ok, message, answer,
                        {&SessionData::m_accountList, &SessionData::m_accountTotal});
}

// Unlike the other parsers here it posts a bare integer instead of a RequestResult, so the message
// of a failure does not reach the receiver.
void CViewData::ParseQueryAccountType(bool ok, const wchar_t*, CAnswer& answer)
{
    // Failure is the starting value: 1 is posted when the request failed and also when the answer
    // carries no code.
    int value = 1;
    if (ok) {
        auto lock = LockCache();
        // Emptied as soon as an answer has arrived, whatever its code. An answer with code 5
        // therefore leaves no types, while a failed request leaves those of the previous answer in
        // place.
        m_accountTypes.clear();
        if (answer.HasCode())
            value = answer.Code();
        if (value == 0) {
            for (const Json::Value& entry : Elements(jsonread::Member(answer.Result(), "list"))) {
                AccountType type;
                jsonread::ReadInt(entry, "id", type.id);
                jsonread::ReadText(entry, "name", type.name);
                jsonread::ReadInt(entry, "qsidShowType", type.qsidShowType);
                m_accountTypes.push_back(std::move(type));
            }
        }
    }
    // Stands outside the block that holds the lock, so a receiver can read m_accountTypes without
    // waiting for this method.
    NotifyInteger(REQ_ACCOUNT_QUERY_ACCOUNT_TYPE, value);
}

// Only the outcome is passed on and no cache is named, so m_accountList shows the new account only
// after another RequestQueryAccounts.
void CViewData::ParseAddAccount(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(REQ_ACCOUNT_ADD_ACCOUNT, ok, message, answer);
}

void CViewData::ParseQueryAccountById(bool ok, const wchar_t* message, CAnswer& answer)
{
    // The session record has a single m_accountDetail, so the answer for one account replaces the
    // detail of the one asked for before.
    ParseDetailWithResult(*this, REQ_ACCOUNT_QUERY_ACCOUNT_BY_ID, ok, message, answer, &SessionData::m_accountDetail);
}

void CViewData::ParseUpdateAccount(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(REQ_ACCOUNT_UPDATE_ACCOUNT, ok, message, answer);
}

void CViewData::ParseModifyAccount(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(REQ_ACCOUNT_MODIFY_ACCOUNT, ok, message, answer);
}

void CViewData::ParseDelAccount(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(REQ_ACCOUNT_DEL_ACCOUNT, ok, message, answer);
}

// One path answers two lists, told apart by the answer's "type": 0 the accounts that can be
// allocated to the group (the allocation dialog), 1 the accounts a sub-account of the group
// may trade through (the sub-account dialog). Each list records the answer that filled it, so
// a dialog shows only its own group's list of its own type; the one dialog open (modal) hears
// of both. Every answer is posted as a RequestResult, a failure too (the dialog waiting for it
// says why its list is empty); an answer that succeeded without a list of a known type counts
// as unreadable. The answer is taken while the page host exists, even when the dialog has
// closed; only the entries a window can offer are kept.
void CViewData::ParseQueryAllocatableAccounts(bool ok, const wchar_t* message, CAnswer& answer)
{
    if (!m_pTopView.IsRegistered())
        return;
    std::unique_ptr<RequestResult> result = MakeResult(ok, message, answer);
    // -1 stands for "no list to store" and leads into the refusal below.
    int type = -1;
    const bool usable = result->code == 0 && jsonread::Has(answer.Result(), "list");
    if (usable) {
        // An answer with a list but without an integral "type" counts as type 0, because
        // ReadIntegral leaves `type` alone then. A "type" of 1 gives 1; a 7 is read as 7 and
        // refused.
        type = 0;
        ReadIntegral(answer.Result(), "type", type);
    }
    if (type != 0 && type != 1) {
        // Only a result claiming success is replaced; a failure keeps its own code and message for
        // the dialog.
        if (result->code == 0)
            *result = RequestResult{1, UnreadableAnswerText()};
        return NotifyResult(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS, std::move(result));
    }
    {
        auto lock = LockCache();
        if (!m_pSession)
            return;
        Json::Value& cache = type == 0 ? m_pSession->m_allocatableAccounts : m_pSession->m_allocatableAccounts1;
        cache = UsableAccountEntries(answer.TakeResultMember("list"));
        // Recorded under the same lock as the list, so no reader holding it sees a new list with
        // the record of an older one. The address tells the two lists apart.
        RecordFill(&cache);
    }
    NotifyResult(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS, std::move(result));
}

void CViewData::ParseAllocationAccount(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(REQ_ACCOUNT_ALLOCATION_ACCOUNT, ok, message, answer);
}

void CViewData::ParseDelAlloAccount(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(REQ_ACCOUNT_DEL_ALLO_ACCOUNT, ok, message, answer);
}

void CViewData::ParseQueryAccountFunds(bool ok, const wchar_t* message, CAnswer& answer)
{
    // Null for the total: this query sends no page, and the cache keeps only the list.
    ParseListWithResult(*this, REQ_ACCOUNT_QUERY_FUNDS, ok, message, answer, {&SessionData::m_accountFunds, nullptr});
}

// m_accountFunds is not adjusted by the amounts sent; the new figures come with the next
// RequestQueryAccountFunds.
void CViewData::ParseChangeAccountFunds(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(REQ_ACCOUNT_CHANGE_FUNDS, ok, message, answer);
}
