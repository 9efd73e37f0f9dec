// Sub-accounts (codes 9, 30-37): the wire of every builder, the rights check of the list and
// the funds answer with its three kinds of lParam.
#include "group_family_support.h"

namespace {

using familytest::FamilyTest;

// Adds nothing to the base fixture; it only gives these tests a suite name of their own.
class SubAccountRequests : public FamilyTest {};

// The builders take their texts and numbers in another order than the wire shows them, so each row
// also checks that the arguments reach the right fields. Empty texts are still sent, as in
// "macAddr=" and "priorityFunds=".
TEST_F(SubAccountRequests, WireOfEveryBuilder)
{
    ExpectWire({
        {"query sub-accounts", [](CViewData& v) { v.RequestQuerySubAccounts(5, 3, 50); },
         REQ_SUBACCOUNT_QUERY_ACCOUNTS, L"/subaccount/query_accounts", "&groupId=5&pageNum=3&pageSize=50"},
        {"add sub-account, account first",
         [](CViewData& v) {
             // The first text is the password, sent as ab%2Bc%3D%3D, and the last is the remark.
             // Of the numbers, 5 is the group and 801 the account, which nevertheless opens the
             // field list.
             v.RequestAddSubAccount(CString(L"ab+c=="), CString(L"王五"), CString(L""), CString(L"a&b"), 5, 801, 1, 1);
         },
         REQ_SUBACCOUNT_ADD_ACCOUNT, L"/subaccount/add_account",
         "&account=801&pwd=ab%2Bc%3D%3D&name=" + Gbk(L"王五") +
             "&groupId=5&priAccountId=1&macAddr=&remark=a%26b&isShowFees=1"},
        {"query sub-account", [](CViewData& v) { v.RequestQuerySubAccountById(12); },
         REQ_SUBACCOUNT_QUERY_ACCOUNT_BY_ID, L"/subaccount/query_account_by_id", "&id=12"},
        {"modify sub-account, id first",
         [](CViewData& v) {
             // Here the second number, 12, is the id of the sub-account, in the place where the
             // add call takes the account.
             v.RequestModifySubAccount(CString(L""), CString(L"n"), CString(L"00-1A-2B-3C-4D-5E"), CString(L""), 5, 12,
                                       2, 0);
         },
         REQ_SUBACCOUNT_MODIFY_ACCOUNT, L"/subaccount/modify_account",
         "&id=12&pwd=&name=n&groupId=5&priAccountId=2&macAddr=00-1A-2B-3C-4D-5E&remark=&isShowFees=0"},
        {"delete sub-account", [](CViewData& v) { v.RequestDelSubAccount(12); }, REQ_SUBACCOUNT_DEL_ACCOUNT,
         L"/subaccount/del_account", "&id=12"},
        {"funds", [](CViewData& v) { v.RequestQuerySubAccountFunds(12); }, REQ_SUBACCOUNT_QUERY_FUNDS,
         L"/subaccount/query_funds", "&id=12"},
        {"deposit, empty remark last",
         [](CViewData& v) {
             // The texts are currency, allocatable funds, priority funds, initial investment and
             // remark. The remark goes last, behind IsHistoryTotalFunds, although that value is
             // passed among the leading numbers.
             v.RequestChangeSubAccountFunds(12, 1, 1, CString(L"HKD"), CString(L"500"), CString(L""),
                                            CString(L"20.5"), CString(L""));
         },
         REQ_SUBACCOUNT_CHANGE_FUNDS, L"/subaccount/change_funds",
         "&id=12&direction=1&currency=HKD&allocatableFunds=500&priorityFunds=&initialInvestment=20.5"
         "&IsHistoryTotalFunds=1&remark="},
        {"reset today's highest", [](CViewData& v) { v.RequestResetHighest(12); }, REQ_SUBACCOUNT_RESET_HIGHEST,
         L"/subaccount/reset_highest", "&id=12"},
        {"reset the historical highest", [](CViewData& v) { v.RequestResetHisHighest(12); },
         REQ_SUBACCOUNT_RESET_HIS_HIGHEST, L"/subaccount/reset_his_highest", "&id=12"},
    });
}

// The funds of a sub-account go to the cash-change dialog while it is open, else to the page
// host: 0 with the funds cached, 1 after a failed exchange, a text copy of a refusal, and our
// text for an unreadable answer or a refusal without a text; a failure keeps the previous
// funds.
TEST_F(SubAccountRequests, FundsAnswer)
{
    // The only answer in the table that stores funds. It runs first in each round, so the six
    // failures after it have something to spoil.
    const char* const good = R"({"code":0,"result":{"depositFunds":100,"list":[{"currency":"BASE","currentEquity":5.5}]}})";
    // The kind decides which of the last two columns is compared: value for an integer, text for a
    // text copy. A message of the wrong type is treated like a missing one, so code 2002 gives the
    // text with (2002) in it. A code of the wrong type makes the whole answer unreadable.
    const struct {
        const char* name;
        const char* json;  // null: failed exchange
        E_NotifyPayload kind;
        LPARAM value;      // for an integer
        std::string text;  // for a text copy
    } outcomes[] = {
        {"success", good, E_NotifyPayload::Integer, 0, ""},
        {"failed exchange", nullptr, E_NotifyPayload::Integer, 1, ""},
        {"refusal", u8R"({"code":2001,"message":"子账号不存在","result":{}})", E_NotifyPayload::Text, 0,
         Gbk(L"子账号不存在")},
        {"refusal without a text", R"({"code":2001})", E_NotifyPayload::Text, 0, Gbk(L"查询资金失败(2001)。")},
        {"refusal with a message of the wrong type", R"({"code":2002,"message":[1]})", E_NotifyPayload::Text, 0,
         Gbk(L"查询资金失败(2002)。")},
        {"code of the wrong type", R"({"code":"0","result":{}})", E_NotifyPayload::Text, 0, UnreadableAnswerText()},
        {"unreadable", "</>", E_NotifyPayload::Text, 0, UnreadableAnswerText()},
    };
    // The order matters: the dialog takes precedence while it is registered, so its round must
    // come first and end with its removal. The other way round, the first round would look for its
    // notifications in the wrong window.
    for (E_WindowSlot target : {WND_DLG_CASH_SUCC, WND_TOP_VIEW}) {
        for (const auto& outcome : outcomes) {
            SCOPED_TRACE(testing::Message() << "slot " << target << ": " << outcome.name);
            if (outcome.json)
                view.Answer(REQ_SUBACCOUNT_QUERY_FUNDS, outcome.json);
            else
                view.Fail(REQ_SUBACCOUNT_QUERY_FUNDS);
            // Takes the target's notifications out, so whatever NoteCount still finds was posted
            // to another window.
            std::vector<CNotification> notes = Notes(target);
            EXPECT_EQ(NoteCount(), 0u) << "posted to a second window";
            ASSERT_EQ(notes.size(), 1u);
            EXPECT_EQ(notes[0].Id(), static_cast<WPARAM>(REQ_SUBACCOUNT_QUERY_FUNDS));
            ASSERT_EQ(notes[0].Kind(), outcome.kind);
            if (outcome.kind == E_NotifyPayload::Text)
                EXPECT_EQ(std::string(notes[0].Text()), outcome.text);
            else
                EXPECT_EQ(notes[0].LParam(), outcome.value);
        }
        // Read after the whole round: 5.5 must have survived the six failures.
        const Json::Value funds = Cached(&SessionData::m_subAccountFunds);
        EXPECT_EQ(funds["list"][0]["currentEquity"].asDouble(), 5.5);
        Unregister(WND_DLG_CASH_SUCC);  // closed: the page host gets the next round
    }
    Unregister(WND_TOP_VIEW);
    // Neither window is left now. The empty result would wipe the funds if it were stored, so the
    // remaining 100 shows that the answer was dropped.
    view.Answer(REQ_SUBACCOUNT_QUERY_FUNDS, R"({"code":0,"result":{}})");
    EXPECT_EQ(Cached(&SessionData::m_subAccountFunds)["depositFunds"].asInt(), 100);
}

}  // namespace
