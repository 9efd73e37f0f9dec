/*
 * Shows the sub-accounts of the selected group and runs the operations on them. GotoPage asks for
 * one page of rows, and the answer comes back through OnCommand to FillList. Menu commands reach
 * their handlers through kCommands. Adding opens its dialog at once, while modifying and moving
 * funds first query the server and open theirs when the answer arrives, for the row that was asked
 * about. The dialogs write into the page's CSubAccountPending members, so a request has to be
 * built straight after DoModal returns IDOK, before another dialog overwrites them.
 */
#include "Dlg_AccountSettings_Sub.h"

#include <utility>
#include <vector>

#include "DlgAccountSettingsSub3_Add.h"
#include "DlgAccountSettingsSub3_Funds.h"
#include "DlgSubAccountCashSucc.h"
#include "FundsAnswer.h"
#include "api/ViewData.h"
#include "pages/template/DlgLoadTemplete.h"
#include "codepage.h"
#include "pages/account/AccountHost.h"
#include "shell/PasswordCipher.h"

namespace {

using Page = CDlg_AccountSettings_Sub;

const MenuItemDef kSeparator = {0, nullptr, {}, MF_SEPARATOR};
// The commands sit one level down, under a single top entry, because OnContextMenu takes the popup
// with GetSubMenu(0).
const MenuTemplate kMenu = {Page::IDR_MENU, {
    {0, L"子账号3", {{Page::ID_ADD, L"添加"}, {Page::ID_MODIFY, L"修改"}, {Page::ID_DELETE, L"删除"}, kSeparator,
                   {Page::ID_CASH, L"出入金"}, {Page::ID_LOAD_RISK, L"加载风控策略"}, kSeparator,
                   {Page::ID_LOAD_MARGIN, L"加载保证金率"}, {Page::ID_LOAD_FEE, L"加载手续费率"},
                   {Page::ID_LOAD_RATE, L"加载汇率"}}},
}};
const bool kMenuRegistered = ui::RegisterMenu(kMenu);

// Selects the conversion in CellText: a number printed with %d, a text deciphered first, or plain
// GBK text.
enum class E_Cell { Integer, Password, Text };
struct T_Column {
    const wchar_t* header;
    int width;
    const char* key;
    E_Cell cell;
};
// The position in this table is also the column number in the list: "name" is the fifth entry, so
// kColumnName is 4. Inserting or moving an entry means changing the constants below as well.
const T_Column kColumns[] = {
    {L"子账号", 80, "account", E_Cell::Integer},
    {L"密码", 80, "pwd", E_Cell::Password},
    {L"隶属", 80, "groupName", E_Cell::Text},
    {L"开户日期", 70, "openAccountDay", E_Cell::Text},
    {L"名称", 80, "name", E_Cell::Text},
    {L"所属主账号", 80, "priAccount", E_Cell::Text},
    {L"保证金率", 100, "marginTemplateName", E_Cell::Text},
    {L"手续费率", 100, "feeTemplateName", E_Cell::Text},
    {L"汇率", 100, "rateTemplateName", E_Cell::Text},
    {L"MAC限定", 100, "macAddr", E_Cell::Text},
    {L"备注", 180, "remark", E_Cell::Text},
};
constexpr int kColumnAccount = 0;
constexpr int kColumnName = 4;
constexpr int kColumnPriAccount = 5;
constexpr int kColumnMarginTemplate = 6;
constexpr int kColumnFeeTemplate = 7;
constexpr int kColumnRateTemplate = 8;

// A cell shows nothing when its key is missing or of another type.
CString CellText(const Json::Value& row, const T_Column& column)
{
    switch (column.cell) {
    case E_Cell::Integer: {
        int value = 0;
        // A failed read gives an empty cell, so a missing number cannot be mistaken for a real 0.
        if (!jsonread::ReadInt(row, column.key, value))
            return CString();
        CString text;
        text.Format(L"%d", value);
        return text;
    }
    case E_Cell::Password:
        // Deciphering comes before the conversion, because the deciphered text is GBK.
        return CString(codepage::GbkToWide(DecryptText(jsonread::TextOr(row, column.key).c_str())).c_str());
    case E_Cell::Text:
        break;
    }
    return CString(codepage::GbkToWide(jsonread::TextOr(row, column.key)).c_str());
}

}  // namespace

// Ties each menu id to its permission key, the message for a person without it, and the handler.
// The flag is false for adding alone, whose handler ignores the id; the other handlers work on an
// existing sub-account.
const T_AccountCommand<CDlg_AccountSettings_Sub> CDlg_AccountSettings_Sub::kCommands[] = {
    {ID_ADD, L"subaccount:list:add", L"没有权限添加子账号", false, &Page::OnAdd},
    {ID_MODIFY, L"subaccount:list:modify", L"没有权限修改子账号", true, &Page::OnModify},
    {ID_DELETE, L"subaccount:list:del", L"没有权限删除子账号", true, &Page::OnDelete},
    {ID_CASH, L"subaccount:list:cash", L"没有权限出入金", true, &Page::OnCash},
    {ID_LOAD_RISK, L"subaccount:list:risk", L"没有权限加载风控策略", true, &Page::OnLoadRisk},
    {ID_LOAD_MARGIN, L"subaccount:list:margin", L"没有权限加载保证金率", true, &Page::OnLoadMargin},
    {ID_LOAD_FEE, L"subaccount:list:fee", L"没有权限加载手续费率", true, &Page::OnLoadFee},
    {ID_LOAD_RATE, L"subaccount:list:rate", L"没有权限加载汇率", true, &Page::OnLoadRate},
};

CDlg_AccountSettings_Sub::CDlg_AccountSettings_Sub() : CAccountListPage(L"请选择子账号") {}

BOOL CDlg_AccountSettings_Sub::OnInitDialog()
{
    CAccountListPage::OnInitDialog();
    if (!m_pList)
        return TRUE;
    // The columns are inserted once here; FillList later replaces the rows and leaves the columns
    // in place.
    for (size_t n = 0; n < std::size(kColumns); ++n)
        m_pList->InsertColumn(int(n), kColumns[n].header, LVCFMT_LEFT, kColumns[n].width);
    return TRUE;
}

// Passing -1 asks for the current page again, as FillList does. Without a selected group nothing
// is sent, but a new page number is still kept for the next call.
void CDlg_AccountSettings_Sub::GotoPage(int nPage)
{
    if (nPage != -1)
        m_nCurPage = nPage;
    const std::optional<T_SelectedGroup> group = SelectedAccountGroup();
    if (m_pViewData && group)
        AwaitRows(m_pViewData->RequestQuerySubAccounts(group->id, m_nCurPage, m_nPageSize), L"没有权限查看子账号");
}

void CDlg_AccountSettings_Sub::OnContextMenu(CWnd*, CPoint point)
{
    if (!m_pList)
        return;
    CMenu menu;
    menu.LoadMenu(IDR_MENU);
    CMenu* popup = menu.GetSubMenu(0);
    // With no row selected, adding stays enabled and the rest is greyed. The loop relies on the
    // ids from ID_MODIFY (32813) to ID_LOAD_RATE (32819) being consecutive, so a new row command
    // belongs inside that range.
    if (SelectedRow(*m_pList) < 0)
        for (UINT id = ID_MODIFY; id <= ID_LOAD_RATE; ++id)
            popup->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
    popup->TrackPopupMenu(0, point.x, point.y, this);
}

// Server answers and menu choices arrive here alike, told apart by wParam. The request codes are
// tested first, so a menu id must not equal one of them.
BOOL CDlg_AccountSettings_Sub::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (wParam) {
    case REQ_SUBACCOUNT_QUERY_ACCOUNTS:
        FillList();
        return TRUE;
    case REQ_SUBACCOUNT_QUERY_ACCOUNT_BY_ID:
        OnSubAccountDetail(lParam);
        return TRUE;
    case REQ_SUBACCOUNT_QUERY_FUNDS:
        OnSubAccountFunds(lParam);
        return TRUE;
    case REQ_SUBACCOUNT_CHANGE_FUNDS:
        ShowCashChangeResult();
        return TRUE;
    default:
        if (RunCommand(*this, UINT(wParam), kCommands))
            return TRUE;
        return CAccountListPage::OnCommand(wParam, lParam);
    }
}

void CDlg_AccountSettings_Sub::OnAdd(int)
{
    // The group is read before the dialog opens and used again for the request, so the account is
    // added to the group the dialog named even if the tree selection changes meanwhile.
    const std::optional<T_SelectedGroup> group = SelectedAccountGroup();
    if (!group)
        return;
    CDlgAccountSettingsSub3_Add dlg(this);
    dlg.m_pParent = this;
    dlg.SetGroup(group->id, CachedGroupName(*m_pViewData, group->id));
    if (dlg.DoModal() == IDOK)
        m_pViewData->RequestAddSubAccount(m_strPwd, m_strName, m_strMacAddr, m_strRemark, group->id, m_nAccount,
                                          m_nPriAccountId, m_nIsShowFees);
}

// Sends the query and returns; OnSubAccountDetail opens the dialog when the answer comes.
void CDlg_AccountSettings_Sub::OnModify(int id)
{
    AskAbout(id, [this, id] { return m_pViewData->RequestQuerySubAccountById(id); });
}

void CDlg_AccountSettings_Sub::OnDelete(int id)
{
    const int row = SelectedRow(*m_pList);
    // The id to be sent is not a column of the list, so the question identifies the row by its
    // account and master account.
    const CString text = CString(L"确认删除以下子账号?\n\n子账号:") + m_pList->GetItemText(row, kColumnAccount) +
                         L"\t隶属主账号:" + m_pList->GetItemText(row, kColumnPriAccount);
    if (MessageBox(text, L"提示", MB_YESNO | MB_ICONQUESTION) == IDYES)
        m_pViewData->RequestDelSubAccount(id);
}

// Works in two steps like OnModify, with OnSubAccountFunds as the second.
void CDlg_AccountSettings_Sub::OnCash(int id)
{
    AskAbout(id, [this, id] { return m_pViewData->RequestQuerySubAccountFunds(id); });
}

void CDlg_AccountSettings_Sub::OnLoadRisk(int id)
{
    RunRuleLoading(kSubAccountKind, id);
}

// The column passed is the one with the template's name: the list has no column for a template id,
// and CDlgLoadTemplete finds the current template by name.
void CDlg_AccountSettings_Sub::OnLoadMargin(int id)
{
    RunTemplateLoading(CDlgLoadTemplete::KIND_MARGIN, kSubAccountKind, id, kColumnMarginTemplate);
}

void CDlg_AccountSettings_Sub::OnLoadFee(int id)
{
    RunTemplateLoading(CDlgLoadTemplete::KIND_FEE, kSubAccountKind, id, kColumnFeeTemplate);
}

void CDlg_AccountSettings_Sub::OnLoadRate(int id)
{
    RunTemplateLoading(CDlgLoadTemplete::KIND_RATE, kSubAccountKind, id, kColumnRateTemplate);
}

// Only the answer to the page's latest list query is shown: moving between groups quickly
// never shows an earlier group's rows under the group selected. A failed query leaves the
// list empty (the page host says why).
void CDlg_AccountSettings_Sub::FillList()
{
    SessionData* session = m_pViewData ? m_pViewData->m_pSession.get() : nullptr;
    if (!session || !m_pList)
        return;
    // The rows and their total, as the answer gave them.
    const auto copyRows = [session](const Json::Value& list) { return std::make_pair(list, session->m_subAccountTotal); };
    // Rows and total are taken in one copy, so that the count belongs to the same answer as the
    // rows.
    const TakenAnswer<std::pair<Json::Value, int>> taken =
        Awaited().TakeCopy(*m_pViewData, REQ_SUBACCOUNT_QUERY_ACCOUNTS, session->m_subAccountList, copyRows);
    if (taken.Replaced())
        return GotoPage(-1);  // a later answer replaced the rows before they were shown
    // Leaves before the list is touched, so what it shows stays as it is.
    if (!taken)
        return;
    // Drawing is off while the cells are filled, to avoid a repaint for each change. An exit added
    // before SetRedraw(TRUE) would leave the list frozen.
    m_pList->SetRedraw(FALSE);
    m_pList->DeleteAllItems();
    for (const Json::Value& element : jsonread::Elements(taken.copy->first)) {
        // InsertItem fills column 0 and returns the row's index, so the loop for the other cells
        // starts at 1.
        const int row = m_pList->InsertItem(m_pList->GetItemCount(), CellText(element, kColumns[0]));
        for (size_t n = 1; n < std::size(kColumns); ++n)
            m_pList->SetItemText(row, int(n), CellText(element, kColumns[n]));
        // The sub-account's id travels as item data, which ties the row to its account without a
        // visible column.
        m_pList->SetItemData(row, DWORD_PTR(jsonread::IntOr(element, "id")));
    }
    m_pList->SetRedraw(TRUE);
    // The total is the server's count and not the number of rows inserted, since the list holds
    // one page. It is set before the label is refreshed.
    m_nTotalCount = taken.copy->second;
    ShowingRowsOf(taken.ticket);
    RefreshHostPageLabel();
}

// The answer to 修改 opens the dialog of the sub-account it was asked about, in the group
// selected then and named in its title, even when the person selected another row meanwhile;
// its failure is told instead.
void CDlg_AccountSettings_Sub::OnSubAccountDetail(LPARAM lParam)
{
    std::optional<T_ActionAnswer> answer =
        TakeActionAnswer(REQ_SUBACCOUNT_QUERY_ACCOUNT_BY_ID, lParam, &SessionData::m_subAccountDetail);
    if (!m_pViewData || !answer)
        return;
    // Both references point into answer, which therefore has to outlive the dialog: asked.id is
    // still read after DoModal.
    const T_AskedRow& asked = answer->asked;
    Json::Value& detail = answer->copy;
    CDlgAccountSettingsSub3_Add dlg(this);
    dlg.m_pParent = this;
    dlg.m_nMode = CDlgAccountSettingsSub3_Add::kModeModify;
    dlg.SetGroup(asked.group.id, CachedGroupName(*m_pViewData, asked.group.id));
    dlg.m_strPriAccount = Cell(asked, kColumnPriAccount);
    dlg.m_detail = std::move(detail);
    // The group sent is the one chosen in the dialog, which may differ from asked.group, while the
    // account remains the one asked about.
    if (dlg.DoModal() == IDOK)
        m_pViewData->RequestModifySubAccount(m_strPwd, m_strName, m_strMacAddr, m_strRemark, m_nGroupId, asked.id,
                                             m_nPriAccountId, m_nIsShowFees);
}

// The answer to 出入金 opens the funds dialog of the sub-account it was asked about, even when
// the person selected another row meanwhile. Its failure is told instead of opening a dialog
// over older figures.
void CDlg_AccountSettings_Sub::OnSubAccountFunds(LPARAM lParam)
{
    // FundsAnswerFailure frees the text behind lParam, so it is called once, ahead of the early
    // return, and lParam must not be used afterwards.
    std::optional<T_ActionAnswer> answer =
        TakeActionAnswer(REQ_SUBACCOUNT_QUERY_FUNDS, FundsAnswerFailure(lParam), &SessionData::m_subAccountFunds);
    if (!m_pViewData || !answer)
        return;
    const T_AskedRow& asked = answer->asked;
    CDlgAccountSettingsSub3_Funds dlg(this);
    dlg.m_pParent = this;
    dlg.m_strAccount = Cell(asked, kColumnAccount);
    dlg.m_strName = Cell(asked, kColumnName);
    dlg.m_nId = asked.id;
    dlg.m_funds = std::move(answer->copy);
    // m_nDirection tells the server what to do with the amounts: 1 pays in, 2 takes out, 3 empties
    // every currency. The answer to this request leads to ShowCashChangeResult.
    if (dlg.DoModal() == IDOK)
        m_pViewData->RequestChangeSubAccountFunds(asked.id, m_nDirection, m_nIsHistoryTotalFunds, m_strCurrency,
                                                  m_strAllocatableFunds, m_strPriorityFunds, m_strInitialInvestment,
                                                  m_strRemark);
}

// Nothing is passed in, because the dialog reads the change from the copy in m_cashChange and
// queries the new funds itself.
void CDlg_AccountSettings_Sub::ShowCashChangeResult()
{
    CDlgSubAccountCashSucc dlg(this);
    dlg.DoModal();
}
