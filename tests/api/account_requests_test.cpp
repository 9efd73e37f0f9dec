// Master accounts (codes 8, 19-29): the wire of every builder, the rights check of the list
// and the allocatable accounts' answer.
#include "group_family_support.h"

namespace {

using familytest::FamilyTest;

class AccountRequests : public FamilyTest {};

TEST_F(AccountRequests, WireOfEveryBuilder)
{
    ExpectWire({
        {"query accounts", [](CViewData& v) { v.RequestQueryAccounts(3, 1, 100); }, REQ_ACCOUNT_QUERY_ACCOUNTS,
         L"/account/query_accounts", "&groupId=3&pageNum=1&pageSize=100"},
        {"account types", [](CViewData& v) { v.RequestQueryAccountType(); }, REQ_ACCOUNT_QUERY_ACCOUNT_TYPE,
         L"/account/query_account_type", ""},
        {"add account, optional amounts empty",
         [](CViewData& v) {
             v.RequestAddAccount(CString(L"90010009"), CString(L"p/w+="), CString(L"100000"), CString(L""),
                                 CString(L""), CString(L""), CString(L""), CString(L"Q1"), 2, 1);
         },
         REQ_ACCOUNT_ADD_ACCOUNT, L"/account/add_account",
         "&account=90010009&pwd=p/w%2B%3D&initialFunds=100000&initialInvestment=&priorityFunds=&manageFees="
         "&escrowFees=&qsid=Q1&groupId=2&accountTypeId=1"},
        {"query account", [](CViewData& v) { v.RequestQueryAccountById(4); }, REQ_ACCOUNT_QUERY_ACCOUNT_BY_ID,
         L"/account/query_account_by_id", "&id=4"},
        {"update account",
         [](CViewData& v) { v.RequestUpdateAccount(4, 2, 100000, 0.5, -3.25, 1.5, 0.000040, CString(L""), CString(L"Q")); },
         REQ_ACCOUNT_UPDATE_ACCOUNT, L"/account/update_account",
         "&id=4&accountTypeId=2&initialFunds=100000.000000&initialInvestment=0.500000&priorityFunds=-3.250000"
         "&manageFees=1.500000&escrowFees=0.000040&pwd=&qsid=Q"},
        {"modify account, id last",
         [](CViewData& v) { v.RequestModifyAccount(CString(L"x"), CString(L"1.5"), CString(L""), 1, 0, 4); },
         REQ_ACCOUNT_MODIFY_ACCOUNT, L"/account/modify_account",
         "&pwd=x&manageFees=1.5&escrowFees=&isRemovalFee=1&isPreventAutoDeal=0&id=4"},
        {"delete account", [](CViewData& v) { v.RequestDelAccount(4); }, REQ_ACCOUNT_DEL_ACCOUNT,
         L"/account/del_account", "&id=4"},
        {"allocatable accounts", [](CViewData& v) { v.RequestQueryAllocatableAccounts(5, 1); },
         REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS, L"/account/query_allocatable_accounts", "&groupId=5&type=1"},
        {"allocate", [](CViewData& v) { v.RequestAllocationAccount(5, 4); }, REQ_ACCOUNT_ALLOCATION_ACCOUNT,
         L"/account/allocation_account", "&groupId=5&priId=4"},
        {"take back the allocation", [](CViewData& v) { v.RequestDelAlloAccount(5, 4); },
         REQ_ACCOUNT_DEL_ALLO_ACCOUNT, L"/account/del_allo_account", "&groupId=5&priId=4"},
        {"funds", [](CViewData& v) { v.RequestQueryAccountFunds(5, 4); }, REQ_ACCOUNT_QUERY_FUNDS,
         L"/account/query_funds", "&groupId=5&priId=4"},
        {"withdrawal",
         [](CViewData& v) {
             v.RequestChangeAccountFunds(5, 4, 1, CString(L"USD"), CString(L"1000.5"), CString(L""), CString(L""));
         },
         REQ_ACCOUNT_CHANGE_FUNDS, L"/account/change_funds",
         "&groupId=5&priId=4&direction=1&currency=USD&allocatableFunds=1000.5&priorityFunds=&initialInvestment="},
    });
}

// One path, two lists told apart by the answer's "type"; an entry without an integral "id"
// or a text "account" is left out instead of being shown under its neighbour's values. Each
// list records the answer that filled it, and the dialog open hears of both types, with the
// ticket of the answer (its group), as a RequestResult in every outcome.
TEST_F(AccountRequests, AllocatableAccounts)
{
    const void* const allocatable = &view.m_pSession->m_allocatableAccounts;
    const void* const tradable = &view.m_pSession->m_allocatableAccounts1;
    const RequestTicket ofGroup5 = view.RequestQueryAllocatableAccounts(5, 0);
    EXPECT_EQ(ofGroup5.subject, 5);
    view.Answer(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS, R"({"code":0,"result":{"type":0,"list":[
        {"id":1,"account":"90010001"},{"account":"90010002"},{"id":3},{"id":"4","account":"90010004"},
        {"id":5,"account":90010005},7,{"id":6,"account":"90010006"}]}})");
    std::vector<CNotification> notes = Notes(WND_DLG_SUB_ACCOUNT_ADD);
    ASSERT_EQ(notes.size(), 1u);
    ASSERT_EQ(notes[0].Kind(), E_NotifyPayload::Result);
    EXPECT_EQ(notes[0].Result()->code, 0);
    EXPECT_EQ(notes[0].Ticket(), ofGroup5);
    EXPECT_TRUE(view.Filled(allocatable, ofGroup5));
    EXPECT_FALSE(view.Filled(tradable, ofGroup5));
    Json::Value kept = Cached(&SessionData::m_allocatableAccounts);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0]["account"].asString(), "90010001");
    EXPECT_EQ(kept[1]["id"].asInt(), 6);

    const RequestTicket ofGroup8 = view.RequestQueryAllocatableAccounts(8, 1);
    view.Answer(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS,
                R"({"code":0,"result":{"type":1.0,"list":[{"id":2,"account":"90010002"}]}})");
    notes = Notes(WND_DLG_SUB_ACCOUNT_ADD);
    ASSERT_EQ(notes.size(), 1u);
    ASSERT_EQ(notes[0].Kind(), E_NotifyPayload::Result);
    EXPECT_EQ(notes[0].Result()->code, 0);
    EXPECT_EQ(notes[0].Ticket(), ofGroup8);
    EXPECT_TRUE(view.Filled(tradable, ofGroup8));
    EXPECT_TRUE(view.Filled(allocatable, ofGroup5));  // the other type's list stays group 5's
    EXPECT_EQ(Cached(&SessionData::m_allocatableAccounts1).size(), 1u);
    EXPECT_EQ(Cached(&SessionData::m_allocatableAccounts).size(), 2u);

    // A list of the wrong kind keeps only the usable members too.
    view.Answer(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS,
                R"({"code":0,"result":{"type":1,"list":{"a":{"id":8,"account":"x"},"b":{"id":9}}}})");
    kept = Cached(&SessionData::m_allocatableAccounts1);
    ASSERT_TRUE(kept.isObject());
    EXPECT_EQ(kept.getMemberNames(), std::vector<std::string>{"a"});
    Notes(WND_DLG_SUB_ACCOUNT_ADD);

    // A failure, another type or no list changes nothing and is posted as a failure, so the
    // dialog waiting for it can say why its list stays empty.
    const struct {
        const char* json;  // null: the exchange failed
        int code;
    } failures[] = {
        {R"({"code":0,"result":{"type":2,"list":[]}})", 1}, {R"({"code":0,"result":{"type":1}})", 1},
        {R"({"code":5,"result":{"type":1,"list":[]}})", 5}, {R"({"code":"0","result":{"type":1,"list":[]}})", 1},
        {"garbage", 1}, {nullptr, 1},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.json ? failure.json : "exchange failed");
        const RequestTicket asked = view.RequestQueryAllocatableAccounts(9, 1);
        if (failure.json)
            view.Answer(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS, failure.json);
        else
            view.Fail(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS);
        notes = Notes(WND_DLG_SUB_ACCOUNT_ADD);
        ASSERT_EQ(notes.size(), 1u);
        ASSERT_EQ(notes[0].Kind(), E_NotifyPayload::Result);
        EXPECT_EQ(notes[0].Result()->code, failure.code);
        EXPECT_EQ(notes[0].Ticket(), asked);
    }
    EXPECT_TRUE(Cached(&SessionData::m_allocatableAccounts1).isObject());
    EXPECT_EQ(Cached(&SessionData::m_allocatableAccounts).size(), 2u);
    // A "type" that is no number reads as 0.
    view.Answer(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS, R"({"code":0,"result":{"type":"1","list":[]}})");
    EXPECT_EQ(Cached(&SessionData::m_allocatableAccounts), Json::Value(Json::arrayValue));
    EXPECT_EQ(Notes(WND_DLG_SUB_ACCOUNT_ADD).size(), 1u);

    // The dialog closed: the list is still kept. The page host gone: the answer is dropped.
    Unregister(WND_DLG_SUB_ACCOUNT_ADD);
    view.Answer(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS, R"({"code":0,"result":{"type":1,"list":[]}})");
    EXPECT_EQ(Cached(&SessionData::m_allocatableAccounts1), Json::Value(Json::arrayValue));
    Unregister(WND_TOP_VIEW);
    view.Answer(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS, R"({"code":0,"result":{"type":0,"list":[{"id":1,"account":"a"}]}})");
    EXPECT_EQ(Cached(&SessionData::m_allocatableAccounts), Json::Value(Json::arrayValue));
    EXPECT_EQ(NoteCount(), 0u);
}

}  // namespace
