/*
 * Runs the administrators page as a chain of requests and answers. GotoPage asks for the rows of
 * the group selected in the page host, and OnCommand receives both the menu commands and the
 * server's answers, passing a command on only after its right was checked. Answers are matched to
 * the page's own request by ticket before their data is copied out of the session. Adding opens
 * the dialog at once, while modifying first asks for the administrator's detail and opens the
 * dialog on its answer. In both cases the dialog writes its values into this page's inherited
 * fields, and the page sends them after IDOK.
 */
#include "pages/admin/DlgAccountSettingsManager.h"

#include <iterator>
#include <memory>
#include <optional>
#include <utility>

#include "api/ViewData.h"
#include "pages/admin/HostLinks.h"
#include "pages/ListPageTemplate.h"
#include "shell/PasswordCipher.h"
#include "shell/SessionAnswers.h"

namespace {

using Page = CDlg_AccountSettings_Manager;

// The single popup is what OnContextMenu fetches with GetSubMenu(0). Its ids are those of the
// command table in OnCommand, so a new entry needs a row there too.
const MenuTemplate kManagerMenu = {Page::ID_MENU, {
    {0, L"_POPUP_", {{Page::ID_ADD, L"添加"}, {Page::ID_MODIFY, L"修改"}, {Page::ID_DELETE, L"删除"}}},
}};
// Exists for its initializer: the menu is registered during static initialization, before a page
// can load it by id.
const bool kManagerMenuRegistered = ui::RegisterMenu(kManagerMenu);

CString GbkText(const Json::Value& object, const char* key)
{
    return CString(jsonread::TextOr(object, key).c_str());
}

CString IntText(const Json::Value& object, const char* key)
{
    CString text;
    text.Format(L"%d", jsonread::IntOr(object, key));
    return text;
}

// The columns: header, width and the text of a row of the administrators list.
struct T_ManagerColumn {
    const wchar_t* header;
    int width;
    CString (*text)(const Json::Value& row);
};
// The position in this table is the column index in the list. OnInitDialog and FillList both walk
// it, so headers and cells stay aligned when a column is added; kGroupColumn and the account at
// column 0, which OnDelete reads, must follow any reordering.
const T_ManagerColumn kColumns[] = {
    {L"账号", 80, [](const Json::Value& row) { return GbkText(row, "account"); }},
    {L"密码", 110, [](const Json::Value& row) { return CString(DecryptText(jsonread::TextOr(row, "pwd").c_str()).c_str()); }},
    {L"权限", 80, [](const Json::Value& row) { return IntText(row, "rightValue"); }},
    {L"隶属", 100, [](const Json::Value& row) { return GbkText(row, "groupName"); }},
    {L"名称", 120, [](const Json::Value& row) { return GbkText(row, "accountName"); }},
    {L"监控范围", 80, [](const Json::Value& row) { return IntText(row, "startMonitorRange"); }},
    {L"监控范围", 80, [](const Json::Value& row) { return IntText(row, "endMonitorRange"); }},
};
constexpr int kGroupColumn = 3;

// The commands: right key, the message without it, and what runs when the right is there.
struct T_ManagerCommand {
    UINT id;
    const wchar_t* rightKey;
    const wchar_t* deniedText;
    void (Page::*run)();
};

}  // namespace

CDlg_AccountSettings_Manager::CDlg_AccountSettings_Manager(CWnd* parent)
    : CDlgCurPageNumber(ListPageTemplateId(), parent)
{
}

BOOL CDlg_AccountSettings_Manager::OnInitDialog()
{
    // The base goes first because CreatePageList needs the page's window to exist. Without a list
    // the page stays usable but empty; the other methods test m_pList for that.
    CDlgCurPageNumber::OnInitDialog();
    m_pViewData = ViewData();
    m_pList = CreatePageList();
    if (!m_pList)
        return TRUE;
    int index = 0;
    for (const T_ManagerColumn& column : kColumns)
        m_pList->InsertColumn(index++, column.header, LVCFMT_LEFT, column.width);
    return TRUE;
}

void CDlg_AccountSettings_Manager::GotoPage(int nPage)
{
    // -1 means the current page again, which is how OnListAnswer repeats its query.
    if (nPage != -1)
        m_nCurPage = nPage;
    int groupId = 0;
    int nodeType = 0;
    // Until its own answer is shown the list shows no administrator of another group or page,
    // only that they are loading.
    if (m_pViewData && PageHostSelection(groupId, nodeType))
        AwaitRows(m_pViewData->RequestQueryUsers(groupId, m_nCurPage, m_nPageSize), L"没有权限查看管理员");
}

void CDlg_AccountSettings_Manager::FillList(const Json::Value& list, int totalCount)
{
    if (!m_pList)
        return;
    m_pList->DeleteAllItems();
    for (const Json::Value& row : jsonread::Elements(list)) {
        const int item = m_pList->InsertItem(LVIF_TEXT, m_pList->GetItemCount(), L"", 0, 0, 0, 0);
        for (int column = 0; column < int(std::size(kColumns)); ++column)
            m_pList->SetItemText(item, column, kColumns[column].text(row));
        // The administrator's id travels with the row as item data. Modify and delete read it from
        // there, so they do not depend on the row's position in the server's answer.
        m_pList->SetItemData(item, DWORD_PTR(jsonread::IntOr(row, "id")));
    }
    m_nTotalCount = totalCount;
    RefreshHostPageLabel();
}

void CDlg_AccountSettings_Manager::OnContextMenu(CWnd*, CPoint point)
{
    CMenu menu;
    if (!menu.LoadMenu(ID_MENU))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    // Modify and delete need a selected row; add stays available on an empty list.
    if (!m_pList || SelectedRow(*m_pList) < 0) {
        popup->EnableMenuItem(ID_MODIFY, MF_DISABLED | MF_GRAYED);
        popup->EnableMenuItem(ID_DELETE, MF_DISABLED | MF_GRAYED);
    }
    popup->TrackPopupMenu(0, point.x, point.y, this);
}

BOOL CDlg_AccountSettings_Manager::OnCommand(WPARAM wParam, LPARAM lParam)
{
    static const T_ManagerCommand kCommands[] = {
        {ID_ADD, L"manager:list:add", L"没有权限添加管理员", &Page::OnAdd},
        {ID_MODIFY, L"manager:list:modify", L"没有权限修改管理员", &Page::OnAskModify},
        {ID_DELETE, L"manager:list:del", L"没有权限删除管理员", &Page::OnDelete},
    };
    for (const T_ManagerCommand& command : kCommands) {
        if (wParam != command.id)
            continue;
        if (CheckRight(command.rightKey, command.deniedText))
            (this->*command.run)();
        // Also TRUE when the right is missing: the command was dealt with by CheckRight and must
        // not reach the base class.
        return TRUE;
    }
    if (wParam == REQ_USER_QUERY_USERS || wParam == REQ_USER_QUERY_USER_BY_ID)
        return OnUserAnswer(wParam, lParam);
    return CDlgCurPageNumber::OnCommand(wParam, lParam);
}

BOOL CDlg_AccountSettings_Manager::OnUserAnswer(WPARAM wParam, LPARAM lParam)
{
    // The list answer is identified by its ticket alone, whereas the detail answer also needs the
    // result in lParam to tell why a query failed.
    if (wParam == REQ_USER_QUERY_USERS)
        OnListAnswer();
    else
        OnDetailAnswer(lParam);
    return TRUE;
}

void CDlg_AccountSettings_Manager::OnListAnswer()
{
    // Only the answer to the page's latest list query is shown: moving between groups
    // quickly never shows an earlier group's administrators under the group selected. A
    // failed query emptied the list for its answer (the host tells why), so none shows.
    const RequestTicket answer = TakeAnswer(REQ_USER_QUERY_USERS);
    if (!answer || !m_pViewData)
        return;
    // Rows and total are copied in the same callback, so the page label counts the answer whose
    // rows are shown.
    const auto shown = CopySessionAnswer(*m_pViewData, &SessionData::m_userList, answer, [](const SessionData& session) {
        return std::make_pair(session.m_userList, session.m_userTotal);
    });
    if (!shown)
        return GotoPage(-1);  // a later answer replaced the rows before they were shown
    FillList(shown->first, shown->second);
    ShowingRowsOf(answer);
}

void CDlg_AccountSettings_Manager::OnDetailAnswer(LPARAM lParam)
{
    // Takes ownership of the result before any return, so it is freed on every path.
    std::unique_ptr<RequestResult> result(reinterpret_cast<RequestResult*>(lParam));
    if (!m_pViewData)
        return;
    // The first callback copies the detail out of the session for this ticket; the second asks
    // again for the same administrator, whose id is the ticket's subject. No dialog opens unless a
    // detail comes back.
    auto detail = Awaited().TakeOwn(
        REQ_USER_QUERY_USER_BY_ID, FailureText(result.get()),
        [this](const RequestTicket& answer) { return CopySessionAnswer(*m_pViewData, &SessionData::m_userDetail, answer); },
        [this](const RequestTicket& answer) { AskDetail(answer.subject); });
    if (detail)
        RunModifyDialog(detail.ticket.subject, std::move(*detail.copy));
}

// The dialog is for the administrator "修改" asked about, named in its title, whichever row is
// selected when his detail arrives: it shows his own detail, and OK changes him only.
void CDlg_AccountSettings_Manager::RunModifyDialog(int userId, Json::Value detail)
{
    CDlgAccountettingsManagement_Add dlg(this);
    dlg.m_pParent = this;
    dlg.m_nMode = CDlgAccountettingsManagement_Add::kModifyMode;
    dlg.m_nUserId = userId;
    dlg.m_detail = std::move(detail);
    if (dlg.DoModal() != IDOK)
        return;
    // The fields read here were filled by the dialog just before it ended with IDOK. The account
    // is not sent, as it cannot be edited in modify mode; userId names the administrator.
    m_pViewData->RequestModifyUser(m_strPwd, m_strAccountName, m_strIps, m_strRights, m_strStartMonitorRange,
                                   m_strEndMonitorRange, m_nMultiLogin, userId);
}

void CDlg_AccountSettings_Manager::AskDetail(int userId)
{
    AwaitAnswer(m_pViewData->RequestQueryUserById(userId));
}

int CDlg_AccountSettings_Manager::SelectedRowOrAsk()
{
    const int row = m_pList ? SelectedRow(*m_pList) : -1;
    if (row < 0)
        MessageBox(L"请选择管理员", L"提示", MB_OK);
    return row;
}

// Copies the groups while holding the cache lock and searches the copy after releasing it, which
// keeps the lock short. An id that is not found gives an empty name; among duplicates the last one
// wins.
CString CDlg_AccountSettings_Manager::GroupName(int groupId) const
{
    Json::Value groups;
    {
        auto lock = m_pViewData->LockCache();
        if (m_pViewData->m_pSession)
            groups = m_pViewData->m_pSession->m_groups;
    }
    std::string name;
    for (const Json::Value& group : jsonread::Elements(groups))
        if (jsonread::IntOr(group, "id") == groupId)
            name = jsonread::TextOr(group, "name");
    return CString(name.c_str());
}

void CDlg_AccountSettings_Manager::OnAdd()
{
    int groupId = 0;
    int nodeType = 0;
    // The group is read before the dialog opens, so the name it shows and the group the new
    // administrator is added to are the same.
    if (!m_pViewData || !PageHostSelection(groupId, nodeType))
        return;
    CDlgAccountettingsManagement_Add dlg(this);
    dlg.m_pParent = this;
    dlg.m_nMode = 0;
    dlg.m_nUserId = 0;
    dlg.m_strGroupName = GroupName(groupId);
    if (dlg.DoModal() != IDOK)
        return;
    m_pViewData->RequestAddUser(m_strAccount, m_strPwd, m_strAccountName, m_strIps, m_strRights,
                                m_strStartMonitorRange, m_strEndMonitorRange, m_nMultiLogin, groupId);
}

void CDlg_AccountSettings_Manager::OnAskModify()
{
    const int row = SelectedRowOrAsk();
    if (row < 0 || !m_pViewData)
        return;
    // Only asks; the dialog opens from OnDetailAnswer. The id goes into the request, so selecting
    // another row meanwhile does not change whom the dialog is for.
    AskDetail(int(m_pList->GetItemData(row)));
}

void CDlg_AccountSettings_Manager::OnDelete()
{
    const int row = SelectedRowOrAsk();
    // A row of 0 or more also proves that m_pList is set, because SelectedRowOrAsk gives -1
    // without a list.
    if (row < 0)
        return;
    const CString question = L"确认删除以下管理员吗?\n\n管理员:" + m_pList->GetItemText(row, 0) + L"\t隶属:" +
                             m_pList->GetItemText(row, kGroupColumn);
    if (MessageBox(question, L"提示", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (m_pViewData)
        m_pViewData->RequestDelUser(int(m_pList->GetItemData(row)));
}
