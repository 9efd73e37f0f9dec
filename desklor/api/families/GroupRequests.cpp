// Codes 6, 7 and 10-18: the group tree, groups and administrators.
#include "AnswerShapes.h"
#include "api/RequestFamilies.h"
#include "api/ViewData.h"

// Sends the requests for the group tree, groups and administrators and takes in their answers. A
// Request method starts from TokenBody, appends its fields and passes the body to Send under a
// code; the table filled here ties that code to the Parse method that gets the answer. The queries
// leave what they read in the session data for the pages, while the adds, modifies and deletes
// name no cache and only report an outcome. A code must agree in three places: the table, the Send
// call and the parser's own call.
void RegisterGroupRequests(CParserTable& table)
{
    table.Add(REQ_USER_QUERY_GROUPS, &CViewData::ParseQueryGroups);
    table.Add(REQ_USER_QUERY_USERS, &CViewData::ParseQueryUsers);
    table.Add(REQ_USER_ADD_GROUP, &CViewData::ParseAddGroup);
    table.Add(REQ_USER_DEL_GROUP, &CViewData::ParseDelGroup);
    table.Add(REQ_USER_MODIFY_GROUP, &CViewData::ParseModifyGroup);
    table.Add(REQ_USER_QUERY_GROUP_BY_ID, &CViewData::ParseQueryGroupById);
    table.Add(REQ_USER_QUERY_RIGHTS, &CViewData::ParseQueryRights);
    table.Add(REQ_USER_ADD_USER, &CViewData::ParseAddUser);
    table.Add(REQ_USER_QUERY_USER_BY_ID, &CViewData::ParseQueryUserById);
    table.Add(REQ_USER_MODIFY_USER, &CViewData::ParseModifyUser);
    table.Add(REQ_USER_DEL_USER, &CViewData::ParseDelUser);
}

// ---- builders ------------------------------------------------------------------------------

namespace {

// The fields of a group after the one that places it (its parent when it is added, its id
// when it is modified).
CRequestBody GroupFields(CRequestBody body, const std::string& groupName, const std::string& remark,
                         int subAccountNum, const std::string& subaccountRange)
{
    // The body is taken by value because callers pass the reference that TokenBody().Int(...)
    // returns, which points at a temporary. The function fills its own copy and returns that.
    body.Text("groupName", groupName)
        .Text("remark", remark)
        .Int("subAccountNum", subAccountNum)
        .Text("subaccountRange", subaccountRange);
    return body;
}

// The fields an administrator's add and modify share. The integer (the group "orgId" of a
// new administrator, the "userId" of a modified one) stands between the texts, after the
// display name.
CRequestBody AdministratorFields(CRequestBody body, const CString& pwd, const CString& accountName,
                                 const char* idKey, int id, const CString& ips, const CString& rights,
                                 const CString& startMonitorRange, const CString& endMonitorRange,
                                 int multiLoginBool)
{
    // With idKey "orgId" the caller has already put in "account", so an add carries account, pwd,
    // accountName, orgId, ips and so on. With "userId" a modify starts at pwd and has userId in
    // the same place.
    body.Text("pwd", pwd)
        .Text("accountName", accountName)
        .Int(idKey, id)
        .Text("ips", ips)
        .Text("rights", rights)
        .Text("startMonitorRange", startMonitorRange)
        .Text("endMonitorRange", endMonitorRange)
        .Int("multiLoginBool", multiLoginBool);  // 0 or 1, or a value the server stored
    return body;
}

}  // namespace

RequestTicket CViewData::RequestQueryGroups()
{
    return Send(REQ_USER_QUERY_GROUPS, TokenBody());
}

RequestTicket CViewData::RequestQueryUsers(int groupId, int pageNum, int pageSize)
{
    // The body is not built here: the shared page query gets the view, the code, the string, the
    // group and the page.
    return SendGroupPageQuery(*this, REQ_USER_QUERY_USERS, L"manager:list:query", groupId, pageNum, pageSize);
}

RequestTicket CViewData::RequestAddGroup(int parentGroupId, std::string groupName, std::string remark, int subAccountNum,
                                std::string subaccountRange)
{
    return Send(REQ_USER_ADD_GROUP, GroupFields(TokenBody().Int("parentGroupId", parentGroupId), groupName, remark,
                                         subAccountNum, subaccountRange));
}

RequestTicket CViewData::RequestDelGroup(int groupId)
{
    return Send(REQ_USER_DEL_GROUP, TokenBody().Int("groupId", groupId));
}

RequestTicket CViewData::RequestModifyGroup(int groupId, std::string groupName, std::string remark, int subAccountNum,
                                   std::string subaccountRange)
{
    return Send(REQ_USER_MODIFY_GROUP,
         GroupFields(TokenBody().Int("groupId", groupId), groupName, remark, subAccountNum, subaccountRange));
}

RequestTicket CViewData::RequestQueryGroupById(int id)
{
    // The id goes out twice: in the body for the server, and as the ticket's subject, which tells
    // a parser what its request asked about.
    return Send(REQ_USER_QUERY_GROUP_BY_ID, TokenBody().Int("id", id), id);
}

RequestTicket CViewData::RequestQueryRights(int userId)
{
    return Send(REQ_USER_QUERY_RIGHTS, TokenBody().Int("userId", userId), userId);
}

RequestTicket CViewData::RequestAddUser(CString account, CString pwd, CString accountName, CString ips, CString rights,
                               CString startMonitorRange, CString endMonitorRange, int multiLoginBool, int orgId)
{
    // The group of the new administrator travels as "orgId", not as "groupId".
    return Send(REQ_USER_ADD_USER, AdministratorFields(TokenBody().Text("account", account), pwd, accountName, "orgId", orgId,
                                                ips, rights, startMonitorRange, endMonitorRange, multiLoginBool));
}

RequestTicket CViewData::RequestQueryUserById(int id)
{
    return Send(REQ_USER_QUERY_USER_BY_ID, TokenBody().Int("id", id), id);
}

// An administrator's account never changes, so none is sent.
RequestTicket CViewData::RequestModifyUser(CString pwd, CString accountName, CString ips, CString rights,
                                  CString startMonitorRange, CString endMonitorRange, int multiLoginBool, int userId)
{
    return Send(REQ_USER_MODIFY_USER, AdministratorFields(TokenBody(), pwd, accountName, "userId", userId, ips, rights,
                                                   startMonitorRange, endMonitorRange, multiLoginBool));
}

RequestTicket CViewData::RequestDelUser(int id)
{
    // The key is "id" here and in the query by id, but "userId" in the modify and rights requests;
    // the four are not interchangeable.
    return Send(REQ_USER_DEL_USER, TokenBody().Int("id", id));
}

// ---- parsers -------------------------------------------------------------------------------

void CViewData::ParseQueryGroups(bool ok, const wchar_t*, CAnswer& answer)
{
    // The message goes unused because the tree parser takes none. KeepTree is this tree's choice
    // for missing groups; the report tree passes EmptyTree.
    ParseGroupTreeAnswer(*this, REQ_USER_QUERY_GROUPS, ok, answer, &SessionData::m_groups, E_MissingGroups::KeepTree);
}

void CViewData::ParseQueryUsers(bool ok, const wchar_t* message, CAnswer& answer)
{
    // Rows and total are named as a pair of SessionData members, so the shared parser handles both
    // for the same answer.
    ParseListWithResult(*this, REQ_USER_QUERY_USERS, ok, message, answer,
                        {&SessionData::m_userList, &SessionData::m_userTotal});
}

void CViewData::ParseAddGroup(bool ok, const wchar_t* message, CAnswer& answer)
{
    // No clear or fill step is passed, so m_groups does not gain the new group here; the tree has
    // to be queried again to show it.
    RunResultParser(REQ_USER_ADD_GROUP, ok, message, answer);
}

void CViewData::ParseDelGroup(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(REQ_USER_DEL_GROUP, ok, message, answer);
}

void CViewData::ParseModifyGroup(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(REQ_USER_MODIFY_GROUP, ok, message, answer);
}

void CViewData::ParseQueryGroupById(bool ok, const wchar_t* message, CAnswer& answer)
{
    ParseDetailWithResult(*this, REQ_USER_QUERY_GROUP_BY_ID, ok, message, answer, &SessionData::m_groupDetail);
}

// The rights the administrator dialog offers, in every outcome a RequestResult. The dialog
// hands the checked ones over as the administrator's whole rights, so a good answer without
// a "rights" list counts as unreadable: taken as "no rights", it would strip them all.
void CViewData::ParseQueryRights(bool ok, const wchar_t* message, CAnswer& answer)
{
    // Without a receiver the method leaves before the cache is touched, so rights read earlier
    // stay as they were.
    if (!HasReceiver(REQ_USER_QUERY_RIGHTS))
        return;
    std::unique_ptr<RequestResult> result = MakeResult(ok, message, answer);
    {
        // The inner block bounds the lock: the cache is settled under it, and NotifyResult runs
        // after it is released.
        auto lock = LockCache();
        if (m_pSession) {
            // Emptied before the outcome is looked at, so a failed or unreadable answer cannot
            // leave another administrator's rights behind.
            m_pSession->m_userRights = Json::Value();
            RecordFill(&m_pSession->m_userRights);
        }
        // An empty array passes this test and is a valid "no rights"; a missing, null or object
        // "rights" does not. Without a session the test fails too, so a good answer is then
        // reported as a failure.
        if (result->code == 0 && m_pSession && jsonread::Member(answer.Result(), "rights").isArray()) {
            m_pSession->m_userRights = answer.TakeResultMember("rights");
        } else if (result->code == 0) {
            // Only a success is rewritten. An answer that already failed, say with code 5, keeps
            // its own code and message.
            result->code = 1;
            result->message = UnreadableAnswerText();
        }
    }
    NotifyResult(REQ_USER_QUERY_RIGHTS, std::move(result));
}

void CViewData::ParseAddUser(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(REQ_USER_ADD_USER, ok, message, answer);
}

void CViewData::ParseQueryUserById(bool ok, const wchar_t* message, CAnswer& answer)
{
    // Same shape as the group detail, but with its own cache, so opening an administrator does not
    // replace m_groupDetail.
    ParseDetailWithResult(*this, REQ_USER_QUERY_USER_BY_ID, ok, message, answer, &SessionData::m_userDetail);
}

void CViewData::ParseModifyUser(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(REQ_USER_MODIFY_USER, ok, message, answer);
}

void CViewData::ParseDelUser(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(REQ_USER_DEL_USER, ok, message, answer);
}
