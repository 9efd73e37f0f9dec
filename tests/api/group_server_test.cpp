// Groups, administrators, master accounts and sub-accounts against the loopback server with
// the real gateway: the server accepts each request as sent, and a change shows in the next
// query.
#include <algorithm>

#include <gtest/gtest.h>

#include "ApiTestSupport.h"
#include "fixture.h"
#include "password_cipher.h"
#include "server_login.h"

namespace {

using namespace std::chrono_literals;

// Runs a real view against the loopback server, with a recording window in every slot. SetUp logs
// in and makes the start-up queries; each test then sends a request, waits for its notification
// and only then reads the session cache, because answers arrive asynchronously. TearDown checks
// all the requests the server recorded, so a badly formed one fails the test even when its answer
// looked right.
class FamiliesOnServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registration comes before the login, whose outcome is delivered to the login window.
        for (int slot = 0; slot < WND_SLOT_COUNT; ++slot)
            view.Slot(static_cast<E_WindowSlot>(slot)).Register(&windows[slot]);
        // A fatal failure in SetUp skips the test body, so no test runs without a session;
        // TearDown still runs.
        ASSERT_TRUE(LogInAsDemoAdministrator(view, server, windows[WND_DLG_LOGIN]));
        view.RequestQueryUserRights();
        ASSERT_EQ(Await(WND_DLG_GET_DATA, REQ_USER_QUERY_USER_RIGHTS).LParam(), 0);
        view.RequestQueryEncryptKeys();
        ASSERT_EQ(Await(WND_DLG_GET_DATA, REQ_SERVER_QUERY_ENCRYPT_KEYS).LParam(), 0);
        // TearDown unregisters this window a second time, so Unregister has to accept a window
        // that has already left its slot.
        view.m_pDlgGetData.Unregister(&windows[WND_DLG_GET_DATA]);  // start-up is over
    }
    void TearDown() override
    {
        // Every request went out in the form the server expects: fields, order, envelope.
        for (const testserver::RecordedRequest& request : server.requests().all())
            EXPECT_TRUE(request.error.empty()) << request.route << ": " << request.error;
        // The windows are members declared after the view and are destroyed before it, so they
        // have to leave their slots while they still exist.
        for (int slot = 0; slot < WND_SLOT_COUNT; ++slot)
            view.Slot(static_cast<E_WindowSlot>(slot)).Unregister(&windows[slot]);
    }

    // The notification `id` that `slot` receives next (other notifications of that window
    // meanwhile are dropped).
    CNotification Await(E_WindowSlot slot, WPARAM id)
    {
        // A timeout is recorded without leaving the function; the loop then finds nothing and the
        // placeholder at the end is returned.
        EXPECT_TRUE(windows[slot].WaitForId(id)) << "no notification " << id << " for slot " << slot;
        // Take empties the window and the first match ends the loop, so a second notification with
        // the same id in that batch is lost. Send one request of a code at a time, or use
        // AwaitAnswerTo.
        for (CNotification& note : windows[slot].Take())
            if (note.Id() == id)
                return std::move(note);
        // The value -12345 differs from the 0 and 1 the tests compare with, so a check for
        // equality on the LParam fails too.
        return CNotification::Integer(id, -12345);
    }

    // The notification of the answer to `ticket` that `slot` receives (the answers to other
    // requests meanwhile are dropped).
    CNotification AwaitAnswerTo(E_WindowSlot slot, const RequestTicket& ticket)
    {
        // The wait goes by code alone, so the answer to another request of the same code can end
        // it. The batch is then searched by ticket and, without a match, the wait starts again, at
        // most ten times.
        for (int round = 0; round < 10 && windows[slot].WaitForId(ticket.Code()); ++round)
            for (CNotification& note : windows[slot].Take())
                if (note.Ticket() == ticket)
                    return std::move(note);
        ADD_FAILURE() << "no answer to request " << ticket.requestId << " for slot " << slot;
        return CNotification::Integer(ticket.Code(), -12345);
    }

    // The code of the RequestResult that `slot` receives for `code`; its message goes to
    // `message` when given.
    int AwaitResult(E_WindowSlot slot, E_RequestCode code, std::string* message = nullptr)
    {
        CNotification note = Await(slot, code);
        // An integer or text notification carries no result to read. The failure is recorded
        // explicitly because callers expecting a refusal test for "not 0", which -12345 would
        // satisfy.
        if (note.Kind() != E_NotifyPayload::Result) {
            ADD_FAILURE() << "code " << code << " posted no result";
            return -12345;
        }
        if (message)
            *message = note.Result()->message;
        return note.Result()->code;
    }

    // The last request of `route` as the server received it; fails the test when refused.
    testserver::RecordedRequest Received(const std::string& route)
    {
        const std::vector<testserver::RecordedRequest> sent = server.requests().forRoute(route);
        // back() on an empty list is undefined, so a route without requests ends here with a
        // default record; its empty fields make the caller's comparisons fail as well.
        if (sent.empty()) {
            ADD_FAILURE() << "nothing received on " << route;
            return testserver::RecordedRequest();
        }
        EXPECT_TRUE(sent.back().error.empty()) << route << ": " << sent.back().error;
        return sent.back();
    }

    // A password as the dialogs send it: enciphered with the session's two server keys (the
    // server's own cipher stands in for the console's, which lives with the windows).
    CString Enciphered(const char* plain)
    {
        // The cipher is computed inside the callback, where the server's data is at hand, and only
        // the finished text is carried out.
        const std::string cipher = server.server().withData(
            [&](const testserver::DemoData& data) { return testserver::encipherPassword(data, plain); });
        // Each char is widened on its own without a code page, which is right only while the
        // cipher text is plain ASCII.
        return CString(std::wstring(cipher.begin(), cipher.end()).c_str());
    }

    // The element of a cached list whose `key` holds `value`; null when none.
    Json::Value Find(Json::Value SessionData::*list, const char* key, const Json::Value& value)
    {
        // The lock is held over the whole search, and the match is copied out before it is
        // released.
        auto lock = view.LockCache();
        // Json values are equal only when their kinds agree too: the number 80060099 does not
        // match the text "80060099". Pass the value in the kind the server sends, a text for
        // master accounts and a number for sub-accounts.
        for (const Json::Value& element : jsonread::Elements(view.m_pSession.get()->*list))
            if (jsonread::Member(element, key) == value)
                return element;
        return Json::Value();
    }

    Json::Value Cached(Json::Value SessionData::*member)
    {
        auto lock = view.LockCache();
        return view.m_pSession.get()->*member;
    }

    // Declared first and so destroyed last: the view goes away while its server still exists.
    testserver::Fixture server;
    CViewData view;
    RecordingReceiver windows[WND_SLOT_COUNT];
};

TEST_F(FamiliesOnServer, GroupsAddedModifiedAndDeleted)
{
    const std::string name = Gbk(L"测试组&A=1");
    // Start-up has already left requests in the record, so the counts below are taken relative to
    // this number.
    const size_t before = server.requests().count();
    view.RequestAddGroup(2, name, Gbk(L"备注"), 20, "80990001,80990020");
    ASSERT_EQ(AwaitResult(WND_LEFT_VIEW, REQ_USER_ADD_GROUP), 0);
    EXPECT_EQ(Received("/user/add_group").field("groupName"), u8"测试组&A=1");
    view.RequestQueryGroups();
    ASSERT_EQ(Await(WND_LEFT_VIEW, REQ_USER_QUERY_GROUPS).LParam(), 0);
    // The current-log refresh follows the change, queued from inside its answer.
    ASSERT_TRUE(server.requests().waitForCount(before + 3, 10s));
    std::vector<std::string> routes;
    for (const testserver::RecordedRequest& request : server.requests().all())
        routes.push_back(request.route);
    // Counting starts at the baseline, which leaves out any refresh sent during start-up; one
    // change must cause exactly one.
    EXPECT_EQ(std::count(routes.begin() + before, routes.end(), "/log/query_current_logs"), 1);
    // The server assigns the id, so the new group is found by its name. The list calls that field
    // "name", while the detail read below calls it "groupName".
    const Json::Value group = Find(&SessionData::m_groups, "name", Json::Value(name));
    ASSERT_TRUE(group.isObject());
    const int id = group["id"].asInt();
    EXPECT_EQ(group["parentId"].asInt(), 2);

    view.RequestModifyGroup(id, Gbk(L"测试组B"), "", 30, "80990001,80990030");
    ASSERT_EQ(AwaitResult(WND_LEFT_VIEW, REQ_USER_MODIFY_GROUP), 0);
    view.RequestQueryGroupById(id);
    ASSERT_EQ(AwaitResult(WND_LEFT_VIEW, REQ_USER_QUERY_GROUP_BY_ID), 0);
    const Json::Value detail = Cached(&SessionData::m_groupDetail);
    EXPECT_EQ(detail["groupName"].asString(), Gbk(L"测试组B"));
    EXPECT_EQ(detail["subAccountNum"].asInt(), 30);
    EXPECT_EQ(detail["subaccountRange"].asString(), "80990001,80990030");

    view.RequestDelGroup(id);
    ASSERT_EQ(AwaitResult(WND_LEFT_VIEW, REQ_USER_DEL_GROUP), 0);
    std::string message;
    view.RequestDelGroup(id);  // gone: the server's refusal reaches the left view
    EXPECT_NE(AwaitResult(WND_LEFT_VIEW, REQ_USER_DEL_GROUP, &message), 0);
    EXPECT_EQ(message, Gbk(L"组不存在"));
    view.RequestQueryGroupById(id);
    EXPECT_NE(AwaitResult(WND_LEFT_VIEW, REQ_USER_QUERY_GROUP_BY_ID), 0);
    // The earlier query had filled the detail; a refused one must leave null there, not the data
    // of the deleted group.
    EXPECT_TRUE(Cached(&SessionData::m_groupDetail).isNull());
}

TEST_F(FamiliesOnServer, AdministratorsAddedModifiedAndDeleted)
{
    view.RequestQueryUsers(1, 1, 100);
    ASSERT_EQ(AwaitResult(WND_TOP_VIEW, REQ_USER_QUERY_USERS), 0);
    int total = 0;
    {
        // The total is not a Json field, so Cached cannot fetch it and the lock is taken here.
        auto lock = view.LockCache();
        total = view.m_pSession->m_userTotal;
    }
    ASSERT_GT(total, 0);

    // Id 0 asks for the rights offered to a new administrator; the list supplies real ids for the
    // addition below.
    view.RequestQueryRights(0);
    ASSERT_EQ(AwaitResult(WND_DLG_MANAGER_ADD, REQ_USER_QUERY_RIGHTS), 0);
    const Json::Value rights = Cached(&SessionData::m_userRights);
    // The next line reads the first two elements. With the ids 1 and 3, for instance, it builds
    // "1,3".
    ASSERT_GE(rights.size(), 2u);
    const std::string rightIds = std::to_string(rights[0]["id"].asInt()) + "," + std::to_string(rights[1]["id"].asInt());

    view.RequestAddUser(CString(L"tester9"), Enciphered("pw9"), CString(L"测试员"), CString(L"10.0.0.1"),
                        CString(std::wstring(rightIds.begin(), rightIds.end()).c_str()), CString(L"0"), CString(L"0"),
                        true, 5);
    std::string message;
    ASSERT_EQ(AwaitResult(WND_TOP_VIEW, REQ_USER_ADD_USER, &message), 0) << message << Received("/user/add_user").error;
    // The list is compared as a whole, so a missing, extra or reordered field fails here.
    EXPECT_EQ(Received("/user/add_user").fieldNames(),
              (std::vector<std::string>{"token", "account", "pwd", "accountName", "orgId", "ips", "rights",
                                        "startMonitorRange", "endMonitorRange", "multiLoginBool"}));

    // The page is larger than before, so that finding the new administrator does not depend on
    // where in the list the server puts it.
    view.RequestQueryUsers(1, 1, 1000);
    ASSERT_EQ(AwaitResult(WND_TOP_VIEW, REQ_USER_QUERY_USERS), 0);
    {
        auto lock = view.LockCache();
        EXPECT_EQ(view.m_pSession->m_userTotal, total + 1);
    }
    const Json::Value added = Find(&SessionData::m_userList, "account", Json::Value("tester9"));
    ASSERT_TRUE(added.isObject());
    const int id = added["id"].asInt();

    // Password, addresses and rights are sent empty; the detail query below checks the new name,
    // the upper end of the range and the multi-login flag, which false turns into 0.
    view.RequestModifyUser(CString(L""), CString(L"测试员二"), CString(L""), CString(L""), CString(L"800"),
                           CString(L"900"), false, id);
    ASSERT_EQ(AwaitResult(WND_TOP_VIEW, REQ_USER_MODIFY_USER), 0);
    view.RequestQueryUserById(id);
    ASSERT_EQ(AwaitResult(WND_TOP_VIEW, REQ_USER_QUERY_USER_BY_ID), 0);
    const Json::Value detail = Cached(&SessionData::m_userDetail);
    EXPECT_EQ(detail["accountName"].asString(), Gbk(L"测试员二"));
    EXPECT_EQ(detail["endMonitorRange"].asInt(), 900);
    EXPECT_EQ(detail["multiLoginBool"].asInt(), 0);

    view.RequestDelUser(id);
    ASSERT_EQ(AwaitResult(WND_TOP_VIEW, REQ_USER_DEL_USER), 0);
    view.RequestQueryUsers(1, 1, 1000);
    ASSERT_EQ(AwaitResult(WND_TOP_VIEW, REQ_USER_QUERY_USERS), 0);
    EXPECT_TRUE(Find(&SessionData::m_userList, "account", Json::Value("tester9")).isNull());
}

TEST_F(FamiliesOnServer, MasterAccountAllocatedAndFunded)
{
    view.RequestAddAccount(CString(L"90019999"), Enciphered("pw"), CString(L"100000"), CString(L""), CString(L""),
                           CString(L"1.5"), CString(L""), CString(L""), 2, 1);
    ASSERT_EQ(AwaitResult(WND_TOP_VIEW, REQ_ACCOUNT_ADD_ACCOUNT), 0);
    view.RequestQueryAccounts(2, 1, 100);
    ASSERT_EQ(AwaitResult(WND_TOP_VIEW, REQ_ACCOUNT_QUERY_ACCOUNTS), 0);
    const Json::Value account = Find(&SessionData::m_accountList, "account", Json::Value("90019999"));
    ASSERT_TRUE(account.isObject());
    const int id = account["id"].asInt();

    view.RequestUpdateAccount(id, 1, 200000, 0, 0, 2.25, 0.5, CString(L""), CString(L""));
    ASSERT_EQ(AwaitResult(WND_TOP_VIEW, REQ_ACCOUNT_UPDATE_ACCOUNT), 0);
    // Funds passed as a number go out with six decimals, so 200000 arrives as "200000.000000".
    EXPECT_EQ(Received("/account/update_account").field("initialFunds"), "200000.000000");
    view.RequestModifyAccount(CString(L""), CString(L""), CString(L""), 1, 1, id);
    ASSERT_EQ(AwaitResult(WND_TOP_VIEW, REQ_ACCOUNT_MODIFY_ACCOUNT), 0);
    view.RequestQueryAccountById(id);
    ASSERT_EQ(AwaitResult(WND_TOP_VIEW, REQ_ACCOUNT_QUERY_ACCOUNT_BY_ID), 0);
    Json::Value detail = Cached(&SessionData::m_accountDetail);
    // 2.25 has an exact binary form, so comparing for equality is sound after the trip through
    // text; the same holds for 1000.5 and 600.0 further on.
    EXPECT_EQ(detail["manageFees"].asDouble(), 2.25);
    EXPECT_EQ(detail["isRemovalFee"].asInt(), 1);

    // Group 7 can take it: it is in the type-0 list (kept without a word; the next answer
    // shows it has been handled), then allocated, then listed for the group's sub-accounts.
    view.RequestQueryAllocatableAccounts(7, 0);
    view.RequestQueryAccountById(id);
    ASSERT_EQ(AwaitResult(WND_TOP_VIEW, REQ_ACCOUNT_QUERY_ACCOUNT_BY_ID), 0);
    EXPECT_TRUE(Find(&SessionData::m_allocatableAccounts, "id", Json::Value(id)).isObject());
    view.RequestAllocationAccount(7, id);
    ASSERT_EQ(AwaitResult(WND_TOP_VIEW, REQ_ACCOUNT_ALLOCATION_ACCOUNT), 0);
    // The same code was already used for the type-0 list, so the ticket is what ties the
    // notification to this request. The type-1 list has a cache field of its own.
    const RequestTicket tradable = view.RequestQueryAllocatableAccounts(7, 1);
    const CNotification listed = AwaitAnswerTo(WND_DLG_SUB_ACCOUNT_ADD, tradable);
    ASSERT_EQ(listed.Kind(), E_NotifyPayload::Result);
    ASSERT_EQ(listed.Result()->code, 0);
    EXPECT_TRUE(Find(&SessionData::m_allocatableAccounts1, "account", Json::Value("90019999")).isObject());

    // Direction 0 pays in and 1 takes out: after this call the group can dispose of 1000.5 USD on
    // the account.
    view.RequestChangeAccountFunds(7, id, 0, CString(L"USD"), CString(L"1000.5"), CString(L""), CString(L""));
    ASSERT_EQ(AwaitResult(WND_TOP_VIEW, REQ_ACCOUNT_CHANGE_FUNDS), 0);
    view.RequestQueryAccountFunds(7, id);
    ASSERT_EQ(AwaitResult(WND_TOP_VIEW, REQ_ACCOUNT_QUERY_FUNDS), 0);
    EXPECT_EQ(Find(&SessionData::m_accountFunds, "currency", Json::Value("USD"))["allocatableFunds"].asDouble(), 1000.5);

    std::string message;
    // 5000 is more than the 1000.5 paid in above, so the server has to refuse, and its own text
    // must arrive unchanged.
    view.RequestChangeAccountFunds(7, id, 1, CString(L"USD"), CString(L"5000"), CString(L""), CString(L""));
    EXPECT_NE(AwaitResult(WND_TOP_VIEW, REQ_ACCOUNT_CHANGE_FUNDS, &message), 0);
    EXPECT_EQ(message, Gbk(L"出金金额超过可出金额"));

    // The steps are undone in reverse: first the allocation to group 7, then the account itself.
    view.RequestDelAlloAccount(7, id);
    ASSERT_EQ(AwaitResult(WND_TOP_VIEW, REQ_ACCOUNT_DEL_ALLO_ACCOUNT), 0);
    view.RequestDelAccount(id);
    ASSERT_EQ(AwaitResult(WND_TOP_VIEW, REQ_ACCOUNT_DEL_ACCOUNT), 0);
    view.RequestQueryAccounts(2, 1, 100);
    ASSERT_EQ(AwaitResult(WND_TOP_VIEW, REQ_ACCOUNT_QUERY_ACCOUNTS), 0);
    EXPECT_TRUE(Find(&SessionData::m_accountList, "account", Json::Value("90019999")).isNull());
}

TEST_F(FamiliesOnServer, SubAccountAddedAndFunded)
{
    view.RequestAddSubAccount(Enciphered("sub1"), CString(L"测试子账号"), CString(L""), CString(L"备注&1"), 6, 80060099,
                              1, 1);
    ASSERT_EQ(AwaitResult(WND_TOP_VIEW, REQ_SUBACCOUNT_ADD_ACCOUNT), 0);
    view.RequestQuerySubAccounts(6, 1, 1000);
    ASSERT_EQ(AwaitResult(WND_TOP_VIEW, REQ_SUBACCOUNT_QUERY_ACCOUNTS), 0);
    // The account number was passed as a number and is listed as one, so it is looked up as a
    // number. The remark must come back with its '&' intact.
    const Json::Value sub = Find(&SessionData::m_subAccountList, "account", Json::Value(80060099));
    ASSERT_TRUE(sub.isObject());
    EXPECT_EQ(sub["remark"].asString(), Gbk(L"备注&1"));
    const int id = sub["id"].asInt();

    view.RequestModifySubAccount(CString(L""), CString(L"改名"), CString(L"00-1A-2B-3C-4D-5E"), CString(L""), 6, id, 1, 0);
    ASSERT_EQ(AwaitResult(WND_TOP_VIEW, REQ_SUBACCOUNT_MODIFY_ACCOUNT), 0);
    view.RequestQuerySubAccountById(id);
    ASSERT_EQ(AwaitResult(WND_TOP_VIEW, REQ_SUBACCOUNT_QUERY_ACCOUNT_BY_ID), 0);
    EXPECT_EQ(Cached(&SessionData::m_subAccountDetail)["name"].asString(), Gbk(L"改名"));

    view.RequestChangeSubAccountFunds(id, 1, 1, CString(L"HKD"), CString(L"500"), CString(L"100"), CString(L""),
                                      CString(L"首次入金"));
    ASSERT_EQ(AwaitResult(WND_TOP_VIEW, REQ_SUBACCOUNT_CHANGE_FUNDS), 0);
    EXPECT_EQ(Received("/subaccount/change_funds").fieldNames(),
              (std::vector<std::string>{"token", "id", "direction", "currency", "allocatableFunds", "priorityFunds",
                                        "initialInvestment", "IsHistoryTotalFunds", "remark"}));

    // The result dialog, while open, gets the funds instead of the page host.
    view.RequestQuerySubAccountFunds(id);
    // A good funds answer is announced by an integer notification with LParam 0, not by a result
    // as with most other codes here, so Await is used instead of AwaitResult.
    ASSERT_EQ(Await(WND_DLG_CASH_SUCC, REQ_SUBACCOUNT_QUERY_FUNDS).LParam(), 0);
    const Json::Value funds = Cached(&SessionData::m_subAccountFunds);
    for (const Json::Value& row : jsonread::Elements(funds["list"]))
        if (row["currency"] == "HKD") {
            // The 500 of allocatable funds and the 100 of priority funds paid in above are
            // reported as one sum, 500 + 100 = 600.
            EXPECT_EQ(row["allocatableFunds"].asDouble(), 600.0);
        }

    // The resets answer without a current-log refresh. A refresh is queued from inside the
    // answer it follows, so one more round trip lets any refresh of the step before arrive.
    const auto roundTrip = [&] {
        view.RequestQuerySubAccountById(id);
        // A fatal check inside a lambda leaves only the lambda; the failure is recorded, but the
        // test goes on after the call.
        ASSERT_EQ(AwaitResult(WND_TOP_VIEW, REQ_SUBACCOUNT_QUERY_ACCOUNT_BY_ID), 0);
    };
    roundTrip();
    // The baseline is taken after the first round trip, so the refresh caused by the funds change
    // is already counted and cannot be blamed on the resets.
    const size_t refreshes = server.requests().forRoute("/log/query_current_logs").size();
    view.RequestResetHighest(id);
    ASSERT_EQ(AwaitResult(WND_TOP_VIEW, REQ_SUBACCOUNT_RESET_HIGHEST), 0);
    view.RequestResetHisHighest(id);
    ASSERT_EQ(AwaitResult(WND_TOP_VIEW, REQ_SUBACCOUNT_RESET_HIS_HIGHEST), 0);
    roundTrip();
    EXPECT_EQ(server.requests().forRoute("/log/query_current_logs").size(), refreshes);

    // A sub-account with equity cannot go; after withdrawing everything it can.
    std::string message;
    view.RequestDelSubAccount(id);
    EXPECT_NE(AwaitResult(WND_TOP_VIEW, REQ_SUBACCOUNT_DEL_ACCOUNT, &message), 0);
    EXPECT_EQ(message, Gbk(L"子账号还有权益，不能删除"));
    view.RequestChangeSubAccountFunds(id, 3, 0, CString(L""), CString(L""), CString(L""), CString(L""), CString(L""));
    ASSERT_EQ(AwaitResult(WND_TOP_VIEW, REQ_SUBACCOUNT_CHANGE_FUNDS), 0);
    view.RequestDelSubAccount(id);
    ASSERT_EQ(AwaitResult(WND_TOP_VIEW, REQ_SUBACCOUNT_DEL_ACCOUNT), 0);

    view.m_pDlgCashSucc.Unregister(&windows[WND_DLG_CASH_SUCC]);
    view.RequestQuerySubAccountFunds(id);  // gone: the refusal's text goes to the page host
    CNotification refusal = Await(WND_TOP_VIEW, REQ_SUBACCOUNT_QUERY_FUNDS);
    ASSERT_EQ(refusal.Kind(), E_NotifyPayload::Text);
    EXPECT_EQ(std::string(refusal.Text()), Gbk(L"子账号不存在"));
}

// Broken answers on the way: each is reported as its code's failure, and the worker goes on.
TEST_F(FamiliesOnServer, BrokenAnswers)
{
    using testserver::Fault;
    // Each fault is tied to one route and spent after one use, so the same route works again
    // later. The faults spoil answers, not requests, so the check in TearDown still holds.
    server.faults().add(Fault::httpError(502).on("/account/query_accounts").times(1));
    server.faults().add(Fault::wrongType("code").on("/user/add_group").times(1));
    server.faults().add(Fault::wrongType("result.list", Json::Value("x")).on("/subaccount/query_accounts").times(1));
    server.faults().add(Fault::cutConnection().on("/subaccount/query_funds").times(1));
    view.RequestQueryAccounts(2, 1, 100);
    // The view reports an HTTP error as code 1, not as 502.
    EXPECT_EQ(AwaitResult(WND_TOP_VIEW, REQ_ACCOUNT_QUERY_ACCOUNTS), 1);
    view.RequestAddGroup(2, "g", "", 0, "");
    std::string message;
    // An answer whose "code" has the wrong type counts as unreadable: code 1 with the fixed text,
    // though the server did receive the request.
    EXPECT_EQ(AwaitResult(WND_LEFT_VIEW, REQ_USER_ADD_GROUP, &message), 1);
    EXPECT_EQ(message, UnreadableAnswerText());
    view.RequestQuerySubAccounts(6, 1, 100);  // a list of the wrong kind is kept as sent
    EXPECT_EQ(AwaitResult(WND_TOP_VIEW, REQ_SUBACCOUNT_QUERY_ACCOUNTS), 0);
    EXPECT_EQ(Cached(&SessionData::m_subAccountList), Json::Value("x"));
    view.RequestQuerySubAccountFunds(1);
    // A cut connection gives an integer notification with LParam 1, whereas the two unusable
    // answers below arrive as text.
    EXPECT_EQ(Await(WND_DLG_CASH_SUCC, REQ_SUBACCOUNT_QUERY_FUNDS).LParam(), 1);
    // A funds answer that cannot be read, or a refusal without a text, is told in our words.
    const struct {
        std::vector<Fault> faults;
        std::string told;
    } funds[] = {
        {{Fault::garbageJson()}, UnreadableAnswerText()},
        {{Fault::forceCode(2001), Fault::dropField("message")}, Gbk(L"查询资金失败(2001)。")},
    };
    for (const auto& [faults, told] : funds) {
        // Each fault is copied, so that route and count are set on the copy and not on the
        // constant table. Both faults of the second row act on the same answer: the code becomes
        // 2001 and the message is gone, so the text has to be built from the code.
        for (Fault fault : faults)
            server.faults().add(fault.on("/subaccount/query_funds").times(1));
        view.RequestQuerySubAccountFunds(1);
        CNotification failure = Await(WND_DLG_CASH_SUCC, REQ_SUBACCOUNT_QUERY_FUNDS);
        ASSERT_EQ(failure.Kind(), E_NotifyPayload::Text);
        EXPECT_EQ(std::string(failure.Text()), told);
    }
    // The first route is asked once more; with its single fault spent, code 0 shows that the view
    // still handles requests after all the failures.
    view.RequestQueryAccounts(2, 1, 100);
    EXPECT_EQ(AwaitResult(WND_TOP_VIEW, REQ_ACCOUNT_QUERY_ACCOUNTS), 0);
}

}  // namespace
