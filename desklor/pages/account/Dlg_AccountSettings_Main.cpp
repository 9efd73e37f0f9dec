#include "Dlg_AccountSettings_Main.h"

#include <utility>
#include <vector>

#include "AccountHost.h"
#include "DlgAccountSettingsMain2_Add.h"
#include "DlgAccountSettingsMain2_Funds.h"
#include "DlgAccountSettingsMain2_Modify.h"
#include "DlgAccountSettingsMain3_Add.h"
#include "api/ViewData.h"
#include "pages/template/DlgLoadTemplete.h"
#include "pages/template/TemplateWindows.h"
#include "codepage.h"
#include "w32crt.h"

namespace {

using Page = CDlg_AccountSettings_Main;

const MenuItemDef kSeparator = {0, nullptr, {}, MF_SEPARATOR};
const MenuTemplate kLevel2Menu = {Page::IDR_MENU_LEVEL2, {
    {0, L"主账号2", {{Page::ID_ADD, L"添加主账号"}, {Page::ID_MODIFY, L"修改主账号"}, {Page::ID_DELETE, L"删除主账号"},
                   kSeparator, {Page::ID_CASH, L"出入金"}, {Page::ID_LOAD_RISK, L"加载风控策略"}, kSeparator,
                   {Page::ID_LOAD_RATE, L"加载汇率"}}},
}};
const MenuTemplate kLevel3Menu = {Page::IDR_MENU_LEVEL3, {
    {0, L"主账号3", {{Page::ID_ALLOCATE, L"添加主账号"}, {Page::ID_DELETE_ALLOCATION, L"删除主账号"}, kSeparator,
                   {Page::ID_CASH_LEVEL3, L"出入金"}}},
}};
const bool kMenusRegistered = ui::RegisterMenu(kLevel2Menu) && ui::RegisterMenu(kLevel3Menu);

// The list of each group level: headers, widths and the JSON key each column shows.
enum class E_Cell { Text, Password, Amount };
struct T_Column {
    const wchar_t* header;
    int width;
    const char* key;
    E_Cell cell;
};
const std::vector<T_Column> kLevel2Columns = {
    {L"主账号", 80, "account", E_Cell::Text},
    {L"公司", 60, "company", E_Cell::Text},
    {L"平台", 60, "platform", E_Cell::Text},
    {L"密码", 60, "pwd", E_Cell::Password},
    {L"汇率", 120, "rateTemplateName", E_Cell::Text},
    {L"初始资金", 120, "initialFunds", E_Cell::Amount},
    {L"可分配资金", 120, "allocatableFunds", E_Cell::Amount},
    {L"优先资金", 120, "priorityFunds", E_Cell::Amount},
    {L"期初投入", 120, "initialInvestment", E_Cell::Amount},
    {L"属性", 40, "attribute", E_Cell::Text},
};
const std::vector<T_Column> kLevel3Columns = {
    {L"隶属主账号", 130, "account", E_Cell::Text},
    {L"可分配资金", 130, "allocatableFunds", E_Cell::Amount},
};

const std::vector<T_Column>* ColumnsOfLevel(int level)
{
    return level == 2 ? &kLevel2Columns : level == 3 ? &kLevel3Columns : nullptr;
}

// The column of the account, which the dialogs and the delete confirmation name.
constexpr int kColumnAccount = 0;
constexpr int kColumnRateTemplate = 4;  // level 2

CString CellText(const Json::Value& row, const T_Column& column)
{
    switch (column.cell) {
    case E_Cell::Password:
        return L"*****";
    case E_Cell::Amount: {
        if (jsonread::IntOr(row, "fundsShowType") == 1)
            return L"无限";
        CString text;
        text.Format(L"%lf", jsonread::DoubleOr(row, column.key));
        return text;
    }
    case E_Cell::Text:
        break;
    }
    return CString(JsonStringMember(row, column.key).c_str());
}

}  // namespace

const T_AccountCommand<CDlg_AccountSettings_Main> CDlg_AccountSettings_Main::kCommands[] = {
    {ID_ADD, L"primary:list:add", L"没有权限添加主账号", false, &Page::OnAdd},
    {ID_MODIFY, L"primary:list:modify", L"没有权限修改主账号", true, &Page::OnModify},
    {ID_DELETE, L"primary:list:del", L"没有权限删除主账号", true, &Page::OnDelete},
    {ID_CASH, L"primary:list:cash", L"没有权限出入金", true, &Page::OnCash},
    {ID_CASH_LEVEL3, L"primary:list:cash", L"没有权限出入金", true, &Page::OnCash},
    {ID_LOAD_RISK, L"primary:list:risk", L"没有权限加载风控策略", true, &Page::OnLoadRisk},
    {ID_LOAD_RATE, L"primary:list:rate", L"没有权限加载汇率", true, &Page::OnLoadRate},
    {ID_ALLOCATE, L"primary:list:add", L"没有权限添加主账号", false, &Page::OnAllocate},
    {ID_DELETE_ALLOCATION, L"primary:list:del", L"没有权限删除主账号", true, &Page::OnDeleteAllocation},
};

CDlg_AccountSettings_Main::CDlg_AccountSettings_Main() : CAccountListPage(L"请选择主账号") {}

void CDlg_AccountSettings_Main::GotoPage(int nPage)
{
    if (nPage != -1)
        m_nCurPage = nPage;
    const std::optional<T_SelectedGroup> group = SelectedAccountGroup();
    if (m_pViewData && group)
        AwaitRows(m_pViewData->RequestQueryAccounts(group->id, m_nCurPage, m_nPageSize), L"没有权限查看主账号");
}

void CDlg_AccountSettings_Main::OnContextMenu(CWnd*, CPoint point)
{
    const std::optional<T_SelectedGroup> group = SelectedAccountGroup();
    if (!m_pViewData || !group || (group->level != 2 && group->level != 3))
        return;
    CMenu menu;
    menu.LoadMenu(group->level == 2 ? IDR_MENU_LEVEL2 : IDR_MENU_LEVEL3);
    menu.GetSubMenu(0)->TrackPopupMenu(0, point.x, point.y, this);
}

BOOL CDlg_AccountSettings_Main::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (wParam) {
    case REQ_ACCOUNT_QUERY_ACCOUNTS:
        OnAccountList();
        return TRUE;
    case REQ_ACCOUNT_QUERY_ACCOUNT_BY_ID:
        OnAccountDetail(lParam);
        return TRUE;
    case REQ_ACCOUNT_QUERY_FUNDS:
        OnAccountFunds(lParam);
        return TRUE;
    default:
        if (RunCommand(*this, UINT(wParam), kCommands))
            return TRUE;
        return CAccountListPage::OnCommand(wParam, lParam);
    }
}

void CDlg_AccountSettings_Main::OnAdd(int)
{
    const std::optional<T_SelectedGroup> group = SelectedAccountGroup();
    if (!group)
        return;
    CDlgAccountSettingsMain2_Add dlg(this);
    dlg.m_pParent = this;
    if (dlg.DoModal() != IDOK)
        return;
    m_pViewData->RequestAddAccount(m_strAccount, m_strPwd, m_strInitialFunds, m_strInitialInvestment,
                                   m_strPriorityFunds, m_strManageFees, m_strEscrowFees, m_strQsid, group->id,
                                   m_nAccountTypeId);
}

void CDlg_AccountSettings_Main::OnModify(int id)
{
    const int row = SelectedRow(*m_pList);
    // The rows are kept as the server sent them; a list of another shape has no row by index.
    const bool kept = m_shownRows.isArray() && row >= 0 && Json::ArrayIndex(row) < m_shownRows.size();
    AskAbout(id, [this, id] { return m_pViewData->RequestQueryAccountById(id); },
             kept ? m_shownRows[Json::ArrayIndex(row)] : Json::Value());
}

bool CDlg_AccountSettings_Main::ConfirmDelete(int row)
{
    const CString text = CString(L"删除主账号") + m_pList->GetItemText(row, kColumnAccount) + L"?";
    return MessageBox(text, L"确认", MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

void CDlg_AccountSettings_Main::OnDelete(int id)
{
    if (ConfirmDelete(SelectedRow(*m_pList)))
        m_pViewData->RequestDelAccount(id);
}

void CDlg_AccountSettings_Main::OnCash(int id)
{
    const std::optional<T_SelectedGroup> group = SelectedAccountGroup();
    if (!group)
        return;
    const int groupId = group->id;
    AskAbout(id, [this, groupId, id] { return m_pViewData->RequestQueryAccountFunds(groupId, id); });
}

void CDlg_AccountSettings_Main::OnLoadRisk(int id)
{
    RunRuleLoading(kMasterAccountKind, id);
}

void CDlg_AccountSettings_Main::OnLoadRate(int id)
{
    RunTemplateLoading(CDlgLoadTemplete::KIND_RATE, kMasterAccountKind, id, kColumnRateTemplate);
}

void CDlg_AccountSettings_Main::OnAllocate(int)
{
    const std::optional<T_SelectedGroup> group = SelectedAccountGroup();
    if (!group)
        return;
    CDlgAccountSettingsMain3_Add dlg(this);
    dlg.m_pParent = this;
    dlg.m_nGroupId = group->id;
    if (dlg.DoModal() == IDOK)
        m_pViewData->RequestAllocationAccount(group->id, m_nAccountTypeId);
}

// Removes the account from the level-3 group only; the master account itself stays.
void CDlg_AccountSettings_Main::OnDeleteAllocation(int id)
{
    const std::optional<T_SelectedGroup> group = SelectedAccountGroup();
    if (group && ConfirmDelete(SelectedRow(*m_pList)))
        m_pViewData->RequestDelAlloAccount(group->id, id);
}

// Only the answer to the page's latest list query is shown: moving between groups quickly
// never shows an earlier group's rows under the group selected. A failed query leaves the
// list empty (the page host says why).
void CDlg_AccountSettings_Main::OnAccountList()
{
    SessionData* session = m_pViewData ? m_pViewData->m_pSession.get() : nullptr;
    if (!session)
        return;
    // The rows and their total, as the answer gave them.
    const auto copyRows = [session](const Json::Value& list) { return std::make_pair(list, session->m_accountTotal); };
    TakenAnswer<std::pair<Json::Value, int>> taken =
        Awaited().TakeCopy(*m_pViewData, REQ_ACCOUNT_QUERY_ACCOUNTS, session->m_accountList, copyRows);
    if (taken.Replaced())
        return GotoPage(-1);  // a later answer replaced the rows before they were shown
    if (!taken)
        return;
    m_nTotalCount = taken.copy->second;
    FillList(std::move(taken.copy->first));
    ShowingRowsOf(taken.ticket);
}

// The answer to 修改 opens the dialog of the row it was asked about, named in its title, even
// when the person selected another row meanwhile; its failure is told instead.
void CDlg_AccountSettings_Main::OnAccountDetail(LPARAM lParam)
{
    std::optional<T_ActionAnswer> answer =
        TakeActionAnswer(REQ_ACCOUNT_QUERY_ACCOUNT_BY_ID, lParam, &SessionData::m_accountDetail);
    if (!m_pViewData || !answer)
        return;
    const T_AskedRow& asked = answer->asked;
    Json::Value& detail = answer->copy;
    const CString account = Cell(asked, kColumnAccount);
    if (!HasLevel1Groups()) {
        CDlgAccountSettingsMain2_Modify dlg(this);
        dlg.m_pParent = this;
        dlg.m_strAccount = account;
        dlg.m_detail = std::move(detail);
        if (dlg.DoModal() == IDOK)
            m_pViewData->RequestModifyAccount(m_strPwd, m_strManageFees, m_strEscrowFees, m_nIsRemovalFee,
                                              m_nIsPreventAutoDeal, asked.id);
        return;
    }
    CDlgAccountSettingsMain2_Add dlg(this);
    dlg.m_pParent = this;
    dlg.m_bModify = true;
    dlg.m_strAccount = account;
    dlg.m_detail = std::move(detail);
    // The figures come from the account's row as the server sent it, never from the cells:
    // an account without a funds limit shows "无限" there, which would read as 0.
    dlg.m_dInitialFunds = jsonread::DoubleOr(asked.sent, "initialFunds");
    dlg.m_dInitialInvestment = jsonread::DoubleOr(asked.sent, "initialInvestment");
    dlg.m_dPriorityFunds = jsonread::DoubleOr(asked.sent, "priorityFunds");
    if (dlg.DoModal() != IDOK)
        return;
    // A figure left alone comes as its exact stored text, which reads back as the same double.
    m_pViewData->RequestUpdateAccount(asked.id, m_nAccountTypeId, _wtof(m_strInitialFunds),
                                      _wtof(m_strInitialInvestment), _wtof(m_strPriorityFunds),
                                      _wtof(m_strManageFees), _wtof(m_strEscrowFees), m_strPwd, m_strQsid);
}

// The answer to 出入金 opens the funds dialog of the account it was asked about, in the group
// selected then, even when the person selected another row meanwhile; its failure is told.
void CDlg_AccountSettings_Main::OnAccountFunds(LPARAM lParam)
{
    std::optional<T_ActionAnswer> answer = TakeActionAnswer(REQ_ACCOUNT_QUERY_FUNDS, lParam, &SessionData::m_accountFunds);
    if (!m_pViewData || !answer)
        return;
    const T_AskedRow& asked = answer->asked;
    Json::Value& funds = answer->copy;
    CDlgAccountSettingsMain2_Funds dlg(this);
    dlg.m_pParent = this;
    dlg.m_strAccount = Cell(asked, kColumnAccount);
    dlg.m_nLevel = asked.group.level;
    dlg.m_funds = std::move(funds);
    if (dlg.DoModal() == IDOK)
        m_pViewData->RequestChangeAccountFunds(asked.group.id, asked.id, m_nDirection, m_strCurrency,
                                               m_strAllocatableFunds, m_strPriorityFunds, m_strInitialInvestment);
}

void CDlg_AccountSettings_Main::FillList(Json::Value list)
{
    const std::optional<T_SelectedGroup> group = SelectedAccountGroup();
    if (!m_pViewData || !m_pList || !group)
        return;
    m_pList->SetRedraw(FALSE);
    m_pList->DeleteAllItems();
    while (m_pList->GetHeaderCtrl()->GetItemCount() > 0)
        m_pList->DeleteColumn(0);
    if (const std::vector<T_Column>* columns = ColumnsOfLevel(group->level)) {
        for (size_t n = 0; n < columns->size(); ++n)
            m_pList->InsertColumn(int(n), (*columns)[n].header, LVCFMT_LEFT, (*columns)[n].width);
        for (const Json::Value& element : jsonread::Elements(list)) {
            const int row = m_pList->InsertItem(LVIF_TEXT, m_pList->GetItemCount(), L"", 0, 0, 0, 0);
            for (size_t n = 0; n < columns->size(); ++n)
                m_pList->SetItemText(row, int(n), CellText(element, (*columns)[n]));
            m_pList->SetItemData(row, DWORD_PTR(jsonread::IntOr(element, "id")));
        }
    }
    m_pList->SetRedraw(TRUE);
    m_shownRows = std::move(list);
    RefreshHostPageLabel();
}
