/*
 * Describes the concrete report pages through dialog templates and one ReportPageSpec each, and
 * turns what their controls show into requests to CViewData. CReportPage drives them: SendQuery
 * calls QueryList, ExportToCsv leads to SendExport, and the ticket either returns tells the base
 * which answer to wait for. Deals, orders and positions share one template and one class, and
 * differ in their spec and the request builders passed in. Net worth has a step before its query:
 * on a branch office it first fetches the master accounts, and the query follows once the combo is
 * filled. Positions has no export; the selected rows' ids go to a modify dialog instead.
 */
#include "ReportPages.h"

#include <sstream>
#include <utility>
#include <vector>

#include "DlgModifyHold.h"
#include "ReportControls.h"
#include "api/ViewData.h"
#include "codepage.h"
#include "ui.h"

namespace {

// ---- dialog templates -----------------------------------------------------------------------

constexpr DWORD kListStyle = LVS_REPORT | WS_BORDER | WS_TABSTOP;
constexpr DWORD kDateStyle = DTS_SHORTDATEFORMAT | WS_TABSTOP;
// ES_NUMBER keeps typed input to digits. ReadScope converts the text with _wtoi, so an empty box
// gives account 0.
constexpr DWORD kAccountStyle = ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// A drop-down list takes no free text, so the label SortLabel sends is one of the filled entries.
// CBS_SORT is not set, so entries keep the order in which they are added; SortOrder and the
// default master account depend on that.
constexpr DWORD kDropListStyle = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
using P = CReportPage;

DlgItem ListItem(DWORD extraStyle = 0)
{
    // This position is only the starting one: CReportPage::OnSize lays the list out again below
    // the query band.
    return {P::IDC_LIST, DlgItemKind::ListCtrl, L"", 3, 35, 462, 152, kListStyle | extraStyle};
}

// The height given for a combo box includes its dropped list, hence 120 and 60 beside edit boxes
// of 14.
const DlgTemplate kFundsTemplate = {IDD_REPORT_FUNDS, L"", 519, 201, L"MS Shell Dlg", 9, WS_CHILD, {
    {IDC_STATIC, DlgItemKind::Label, L"客户号：", 5, 12, 32, 8},
    {P::IDC_EDIT_ACCOUNT, DlgItemKind::Edit, L"", 38, 10, 60, 14, kAccountStyle},
    {IDC_STATIC, DlgItemKind::Label, L"日期：", 106, 12, 24, 8},
    {P::IDC_DATE_START, DlgItemKind::DateTime, L"", 131, 10, 66, 14, kDateStyle},
    {IDC_STATIC, DlgItemKind::Label, L"排列方式：", 205, 12, 40, 8},
    {P::IDC_COMBO_FIRST, DlgItemKind::ComboBox, L"", 246, 10, 70, 120, kDropListStyle},
    {P::IDC_COMBO_SECOND, DlgItemKind::ComboBox, L"", 320, 10, 44, 60, kDropListStyle},
    {P::IDC_BTN_QUERY, DlgItemKind::PushButton, L"查询", 372, 10, 40, 14, WS_TABSTOP},
    {P::IDC_BTN_SECOND, DlgItemKind::PushButton, L"导出", 416, 10, 40, 14, WS_TABSTOP},
    ListItem(),
}};

const DlgTemplate kCashsTemplate = {IDD_REPORT_CASHS, L"", 519, 201, L"MS Shell Dlg", 9, WS_CHILD, {
    {IDC_STATIC, DlgItemKind::Label, L"时间范围：从", 5, 12, 50, 8},
    {P::IDC_DATE_START, DlgItemKind::DateTime, L"", 56, 10, 66, 14, kDateStyle},
    {IDC_STATIC, DlgItemKind::Label, L"到", 126, 12, 10, 8},
    {P::IDC_DATE_END, DlgItemKind::DateTime, L"", 138, 10, 66, 14, kDateStyle},
    {IDC_STATIC, DlgItemKind::Label, L"客户号：", 212, 12, 32, 8},
    {P::IDC_EDIT_ACCOUNT, DlgItemKind::Edit, L"", 245, 10, 60, 14, kAccountStyle},
    {P::IDC_BTN_QUERY, DlgItemKind::PushButton, L"查询", 314, 10, 40, 14, WS_TABSTOP},
    {P::IDC_BTN_SECOND, DlgItemKind::PushButton, L"导出", 358, 10, 40, 14, WS_TABSTOP},
    ListItem(),
}};

// Used by the deals, orders and positions pages. LVS_SHOWSELALWAYS keeps the selected rows visible
// when the focus leaves the list, as it does when the positions page opens its modify dialog. The
// second button reads 导出 here, and the positions page relabels it.
const DlgTemplate kDayTemplate = {IDD_REPORT_DAY, L"", 519, 201, L"MS Shell Dlg", 9, WS_CHILD, {
    {IDC_STATIC, DlgItemKind::Label, L"日期：", 5, 12, 24, 8},
    {P::IDC_DATE_START, DlgItemKind::DateTime, L"", 30, 10, 66, 14, kDateStyle},
    {IDC_STATIC, DlgItemKind::Label, L"客户号：", 104, 12, 32, 8},
    {P::IDC_EDIT_ACCOUNT, DlgItemKind::Edit, L"", 137, 10, 60, 14, kAccountStyle},
    {P::IDC_BTN_QUERY, DlgItemKind::PushButton, L"查询", 206, 10, 40, 14, WS_TABSTOP},
    {P::IDC_BTN_SECOND, DlgItemKind::PushButton, L"导出", 250, 10, 40, 14, WS_TABSTOP},
    ListItem(LVS_SHOWSELALWAYS),
}};

// There is no IDC_EDIT_ACCOUNT here, so ReadScope leaves the account at 0; the master-account
// combo takes its place.
const DlgTemplate kWorthTemplate = {IDD_REPORT_WORTH, L"", 519, 201, L"MS Shell Dlg", 9, WS_CHILD, {
    {IDC_STATIC, DlgItemKind::Label, L"时间范围：从", 5, 12, 50, 8},
    {P::IDC_DATE_START, DlgItemKind::DateTime, L"", 56, 10, 66, 14, kDateStyle},
    {IDC_STATIC, DlgItemKind::Label, L"到", 126, 12, 10, 8},
    {P::IDC_DATE_END, DlgItemKind::DateTime, L"", 138, 10, 66, 14, kDateStyle},
    {IDC_STATIC, DlgItemKind::Label, L"主账号：", 212, 12, 32, 8},
    {P::IDC_COMBO_FIRST, DlgItemKind::ComboBox, L"", 245, 10, 80, 120, kDropListStyle},
    {P::IDC_BTN_QUERY, DlgItemKind::PushButton, L"查询", 334, 10, 40, 14, WS_TABSTOP},
    {P::IDC_BTN_SECOND, DlgItemKind::PushButton, L"导出", 378, 10, 40, 14, WS_TABSTOP},
    ListItem(),
}};

// Runs during static initialization, and must stay below the four templates because objects of one
// source file are initialized in the order they are defined. The && chain stops at the first
// registration that fails, leaving the later templates unregistered.
const bool kTemplatesRegistered = ui::RegisterDialogTemplate(kFundsTemplate) && ui::RegisterDialogTemplate(kCashsTemplate) &&
                                  ui::RegisterDialogTemplate(kDayTemplate) && ui::RegisterDialogTemplate(kWorthTemplate);

// ---- the pages' table -----------------------------------------------------------------------

const ReportPageSpec kFundsSpec = {IDD_REPORT_FUNDS, L"账户资金", REQ_REPORT_QUERY_FUNDS, REQ_REPORT_QUERY_FUNDS_EXPORT,
                                   &SessionData::m_reportFunds, &SessionData::m_reportFundsTotal,
                                   &SessionData::m_exportFunds, &FundsReportColumns, L"导出账户资金成功.", nullptr};
// CReportPage keeps a reference to its spec, not a copy, so a spec has to outlive its page; these
// live as long as the program. The codes and the SessionData members of a row belong together,
// since an answer to the code is taken from the member named beside it.
const ReportPageSpec kCashsSpec = {IDD_REPORT_CASHS, L"出入金记录", REQ_REPORT_QUERY_CHANGE_CASHS,
                                   REQ_REPORT_QUERY_CHANGE_CASHS_EXPORT, &SessionData::m_reportCashs,
                                   &SessionData::m_reportCashsTotal, &SessionData::m_exportCashs, &CashsReportColumns,
                                   L"导出出入金记录成功.", nullptr};
const ReportPageSpec kDealsSpec = {IDD_REPORT_DAY, L"成交记录", REQ_REPORT_QUERY_DEALS, REQ_REPORT_QUERY_DEALS_EXPORT,
                                   &SessionData::m_reportDeals, &SessionData::m_reportDealsTotal,
                                   &SessionData::m_exportDeals, &DealsReportColumns, L"导出成交记录成功.", nullptr};
const ReportPageSpec kOrdersSpec = {IDD_REPORT_DAY, L"委托记录", REQ_REPORT_QUERY_ORDERS, REQ_REPORT_QUERY_ORDERS_EXPORT,
                                    &SessionData::m_reportOrders, &SessionData::m_reportOrdersTotal,
                                    &SessionData::m_exportOrders, &OrdersReportColumns, L"导出委托记录成功.", nullptr};
const ReportPageSpec kWorthSpec = {IDD_REPORT_WORTH, L"净值", REQ_REPORT_QUERY_NET_WORTH,
                                   REQ_REPORT_QUERY_NET_WORTH_EXPORT, &SessionData::m_reportWorth,
                                   &SessionData::m_reportWorthTotal, &SessionData::m_exportWorth, &WorthReportColumns,
                                   L"导出净值成功.", nullptr};
// Export code 0 keeps OnCommand from ever treating a command as an export answer, which is why the
// export list and the closing message may be null. With "holdId" as key, ShowRows stores each
// position's id as the row's item data, where ModifySelectedHolds reads it.
const ReportPageSpec kHoldsSpec = {IDD_REPORT_DAY, L"持仓记录", REQ_REPORT_QUERY_HOLDS, 0, &SessionData::m_reportHolds,
                                   &SessionData::m_reportHoldsTotal, nullptr, &HoldsReportColumns, nullptr, "holdId"};

// The sort fields of the funds page, sent by their label.
const std::initializer_list<const wchar_t*> kFundsSortFields = {
    L"账号", L"交易日", L"权益", L"可用资金", L"保证金", L"手续费", L"持仓浮动盈亏",
    L"持仓盯市盈亏", L"平仓浮动盈亏", L"平仓盯市盈亏", L"入金", L"出金", L"风险度", L"总浮动盈亏"};

}  // namespace

// ---- account funds ----------------------------------------------------------------------------

CDlg_Report_Funds::CDlg_Report_Funds(CWnd* parent) : CReportPage(kFundsSpec, parent)
{
    // A new sort or day asks again at once.
    OnControl(CBN_SELCHANGE, IDC_COMBO_FIRST, [this] { SendQuery(); });
    OnControl(CBN_SELCHANGE, IDC_COMBO_SECOND, [this] { SendQuery(); });
    OnNotifyCode(DTN_DATETIMECHANGE, IDC_DATE_START, [this](NMHDR*, LRESULT*) { SendQuery(); });
}

BOOL CDlg_Report_Funds::OnInitDialog()
{
    // The base goes first: it sets m_pViewData and the list's columns, and the combos filled next
    // must already exist.
    CReportPage::OnInitDialog();
    FillComboEntries(*this, IDC_COMBO_FIRST, kFundsSortFields);
    // The order matters: SortOrder goes by index, with 0 as ascending.
    FillComboEntries(*this, IDC_COMBO_SECOND, {L"升序", L"降序"});
    return TRUE;
}

// Gives the text of the chosen sort field, which is itself the value sent to the server. Without a
// combo or a selection (GetCurSel is then -1) the label stays empty.
CString CDlg_Report_Funds::SortLabel() const
{
    CString label;
    CComboBox* sort = ComboOf(*this, IDC_COMBO_FIRST);
    if (sort && sort->GetCurSel() >= 0)
        sort->GetLBText(sort->GetCurSel(), label);
    return label;
}

CString CDlg_Report_Funds::SortOrder() const
{
    CComboBox* order = ComboOf(*this, IDC_COMBO_SECOND);
    // Only index 0 gives "asc". Index 1, no selection (-1) and a missing combo all give "desc".
    return order && order->GetCurSel() == 0 ? L"asc" : L"desc";
}

RequestTicket CDlg_Report_Funds::QueryList()
{
    if (!m_pViewData)
        return RequestTicket();
    const QueryScope scope = ReadScope();
    return m_pViewData->RequestQueryReportFunds(PickerDate(IDC_DATE_START), SortLabel(), SortOrder(), scope.id, scope.type,
                                         scope.account, m_nCurPage, m_nPageSize);
}

RequestTicket CDlg_Report_Funds::SendExport(const QueryScope& scope)
{
    // m_pViewData is not tested here because ExportToCsv and WriteExport both return on null
    // before they send. The scope is the one saved when the export began, so a repeated request
    // covers the same node even if the tree selection has moved; the sort is read from the combos
    // at each sending. The first argument, the picker's day in QueryList, is empty since the
    // dialog's range applies.
    return m_pViewData->RequestExportReportFunds(L"", SortLabel(), SortOrder(), scope.id, scope.type, scope.account,
                                          m_strExportStartDate, m_strExportEndDate);
}

// ---- cash changes -----------------------------------------------------------------------------

CDlg_Report_Cashs::CDlg_Report_Cashs(CWnd* parent) : CReportPage(kCashsSpec, parent) {}

RequestTicket CDlg_Report_Cashs::QueryList()
{
    if (!m_pViewData)
        return RequestTicket();
    const QueryScope scope = ReadScope();
    // Both ends of the range come from the page's own pickers, while the export below uses the
    // range chosen in the export dialog.
    return m_pViewData->RequestQueryChangeCashs(PickerDate(IDC_DATE_START), PickerDate(IDC_DATE_END), scope.id, scope.type,
                                         scope.account, m_nCurPage, m_nPageSize);
}

RequestTicket CDlg_Report_Cashs::SendExport(const QueryScope& scope)
{
    return m_pViewData->RequestExportChangeCashs(m_strExportStartDate, m_strExportEndDate, scope.id, scope.type, scope.account);
}

// ---- deals, orders, positions ---------------------------------------------------------------

CDayReportPage::CDayReportPage(const ReportPageSpec& spec, QueryBuilder query, ExportBuilder exportAll, CWnd* parent)
    : CReportPage(spec, parent), m_query(query), m_export(exportAll)
{
}

RequestTicket CDayReportPage::QueryList()
{
    // The builder takes the view by reference, so null has to be caught before the call.
    if (!m_pViewData)
        return RequestTicket();
    const QueryScope scope = ReadScope();
    return m_query(*m_pViewData, PickerDate(IDC_DATE_START), scope, m_nCurPage, m_nPageSize);
}

// The export covers the export dialog's range; the day is sent empty.
RequestTicket CDayReportPage::SendExport(const QueryScope& scope)
{
    // The positions page passes no export builder. The empty ticket returned then makes
    // SendAwaitedExport end the export at once instead of waiting for an answer.
    return m_export ? m_export(*m_pViewData, scope, m_strExportStartDate, m_strExportEndDate) : RequestTicket();
}

// The builders capture nothing and get the view, scope and dates on each call, so the same pair
// serves every query of the page.
CDlg_Report_Deals::CDlg_Report_Deals(CWnd* parent)
    : CDayReportPage(
          kDealsSpec,
          [](CViewData& view, const CString& date, const QueryScope& scope, int pageNum, int pageSize) {
              return view.RequestQueryDeals(date, scope.id, scope.type, scope.account, pageNum, pageSize);
          },
          [](CViewData& view, const QueryScope& scope, const CString& startDate, const CString& endDate) {
              return view.RequestExportDeals(L"", scope.id, scope.type, scope.account, startDate, endDate);
          },
          parent)
{
}

CDlg_Report_Orders::CDlg_Report_Orders(CWnd* parent)
    : CDayReportPage(
          kOrdersSpec,
          [](CViewData& view, const CString& date, const QueryScope& scope, int pageNum, int pageSize) {
              return view.RequestQueryOrders(date, scope.id, scope.type, scope.account, pageNum, pageSize);
          },
          [](CViewData& view, const QueryScope& scope, const CString& startDate, const CString& endDate) {
              return view.RequestExportOrders(L"", scope.id, scope.type, scope.account, startDate, endDate);
          },
          parent)
{
}

// ---- net worth --------------------------------------------------------------------------------

CDlg_Report_Worth::CDlg_Report_Worth(CWnd* parent) : CReportPage(kWorthSpec, parent) {}

RequestTicket CDlg_Report_Worth::QueryList()
{
    if (!m_pViewData)
        return RequestTicket();
    const QueryScope scope = ReadScope();
    // The chosen master account goes where the other pages send scope.account.
    return m_pViewData->RequestQueryNetWorth(PickerDate(IDC_DATE_START), PickerDate(IDC_DATE_END), scope.id, scope.type,
                                      ChosenMasterAccount(), m_nCurPage, m_nPageSize);
}

// -1 while the combo offers none (its one entry then only says why).
int CDlg_Report_Worth::ChosenMasterAccount() const
{
    CComboBox* master = ComboOf(*this, IDC_COMBO_FIRST);
    // A disabled combo counts as no choice, even if it has an entry selected, so a line shown only
    // as a message is not read as an account.
    if (!master || !master->IsWindowEnabled() || master->GetCurSel() < 0)
        return -1;
    // The item data is the account's id, attached in FillMasterAccounts; the entry's text is only
    // for display.
    return static_cast<int>(master->GetItemData(master->GetCurSel()));
}

// The export covers every master account of the node (the combo is not used).
RequestTicket CDlg_Report_Worth::SendExport(const QueryScope& scope)
{
    return m_pViewData->RequestExportNetWorth(m_strExportStartDate, m_strExportEndDate, scope.id, scope.type, 0);
}

// The base version writes the node into the account box, which this page lacks, so only the query
// is left to do.
void CDlg_Report_Worth::OnTreeSelect(LPARAM)
{
    SendQuery();
}

// For a branch office no net-worth query is sent yet: it would carry the master account of the
// group just left. FillMasterAccounts sends it when the new list has come. For any other node the
// combo is emptied first, because QueryList reads it; the query then goes out with -1.
void CDlg_Report_Worth::AskAbout(const TreeSelection& node)
{
    if (node.type == 1 && IsBranchOffice(node.id)) {
        QueryMasterAccounts(node.id);
        return;
    }
    DropMasterAccounts();
    SendQuery();
}

bool CDlg_Report_Worth::OnPageCommand(WPARAM wParam, LPARAM lParam)
{
    // Returning false lets CReportPage::OnCommand pass the command on to its own base class.
    if (wParam != WPARAM(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS_TYPE1))
        return false;
    FillMasterAccounts(lParam);
    return true;
}

void CDlg_Report_Worth::QueryMasterAccounts(int groupId)
{
    // m_pViewData is set only in OnInitDialog, so a call before that falls back on ViewData().
    CViewData* view = m_pViewData ? m_pViewData : ViewData();
    if (!view)
        return;
    // A net-worth answer still on its way is about the node left: it is not taken.
    Awaited().Forget(Spec().listCode);
    // Kept for FillMasterAccounts, which asks for this same group again if the answer was replaced
    // in the cache.
    m_masterGroupAsked = groupId;
    const RequestTicket asked = view->RequestQueryAllocatableAccountsType1(groupId);
    Awaited().Await(asked, &List());
    if (CComboBox* master = ComboOf(*this, IDC_COMBO_FIRST)) {
        // The loading line appears only if a request really went out. Otherwise no answer would
        // come to clear it, so the combo is emptied instead.
        if (asked)
            ShowComboLine(*master, LoadingText());
        else
            EmptyMasterAccounts(*master);
    }
}

void CDlg_Report_Worth::DropMasterAccounts()
{
    // Ends the wait first, so that a late answer about the former group cannot fill the combo
    // again.
    Awaited().Forget(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS_TYPE1);
    if (CComboBox* master = ComboOf(*this, IDC_COMBO_FIRST))
        EmptyMasterAccounts(*master);
}

void CDlg_Report_Worth::EmptyMasterAccounts(CComboBox& master)
{
    // With its entries gone the combo has no selection, so ChosenMasterAccount gives -1. It is
    // enabled as well, because a choice made in a disabled combo would not count.
    master.ResetContent();
    master.EnableWindow(TRUE);
}

// The master accounts of the selected group (code 85): only the answer to the page's latest
// ask, so the combo never offers, and net worth is never asked for, another group's master
// account. The first is chosen and queried; a group without any says so in the list. A list
// that did not come is told (the list and the combo stay empty); one that a later ask replaced
// in the cache is asked again.
void CDlg_Report_Worth::FillMasterAccounts(LPARAM lParam)
{
    using MasterAccounts = std::vector<std::pair<CString, int>>;
    // A session implies a non-null m_pViewData, which the call to TakeOwn below dereferences.
    const SessionData* session = m_pViewData ? m_pViewData->m_pSession.get() : nullptr;
    CComboBox* master = ComboOf(*this, IDC_COMBO_FIRST);
    if (!session || !master)
        return;
    // Read before TakeOwn, which may end the wait. Waiting before but not after means this answer
    // settled the matter, and the combo is cleared. Waiting both before and after means the list
    // was asked for again or the answer was not the awaited one, and the loading line stays. If
    // the page was not waiting at all, the combo is left alone.
    const bool waited = Awaited().Awaits(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS_TYPE1);
    // Unlike in FillList, lParam is no RequestResult pointer here: any value but 0 just marks a
    // failure, so there is nothing to free and no detail to pass to FailureText.
    const auto taken = Awaited().TakeOwn(
        REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS_TYPE1, lParam != 0 ? FailureText(nullptr) : std::nullopt, *m_pViewData,
        session->m_allocatableAccountsOfGroup,
        [](const Json::Value& entries) {
            // Builds the page's own copy of names and ids, with the GBK account text converted to
            // wide characters, so the combo is filled without going back to the cached JSON.
            MasterAccounts accounts;
            for (const Json::Value& entry : jsonread::Elements(entries))
                accounts.emplace_back(CString(codepage::GbkToWide(jsonread::TextOr(entry, "account"))),
                                      jsonread::IntOr(entry, "id"));
            return accounts;
        },
        [this](const RequestTicket&) { QueryMasterAccounts(m_masterGroupAsked); });
    // The combo says it loads as long as the page waits for the list; this answer, or its
    // failure, ended the wait.
    if (waited && !Awaited().Awaits(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS_TYPE1))
        EmptyMasterAccounts(*master);
    if (!taken)
        return;
    for (const auto& [account, id] : *taken.copy) {
        // EmptyMasterAccounts has removed the loading line by now; otherwise it would remain as
        // entry 0 and be chosen below. The id is attached at the index AddString returns, so it
        // stays with its own text.
        const int index = master->AddString(account);
        master->SetItemData(index, static_cast<DWORD_PTR>(id));
    }
    // Without a master account there is nothing to ask about, so no net-worth query is sent.
    if (master->GetCount() == 0) {
        List().SetEmptyText(NoMasterAccountText());
        return;
    }
    // Selecting by code raises no CBN_SELCHANGE, so the query has to be sent explicitly. It comes
    // after the selection because QueryList reads the chosen entry.
    master->SetCurSel(0);
    SendQuery();
}

// ---- positions --------------------------------------------------------------------------------

CDlg_Report_Holds::CDlg_Report_Holds(CWnd* parent)
    : CDayReportPage(
          kHoldsSpec,
          [](CViewData& view, const CString& date, const QueryScope& scope, int pageNum, int pageSize) {
              return view.RequestQueryHolds(date, scope.id, scope.type, scope.account, pageNum, pageSize);
          },
          nullptr, parent)
{
}

BOOL CDlg_Report_Holds::OnInitDialog()
{
    CReportPage::OnInitDialog();
    // The shared template labels this button 导出, so it is renamed once the base has set up the
    // dialog.
    SetDlgItemText(IDC_BTN_SECOND, L"修改");
    return TRUE;
}

// Collects the ids of all selected rows into one comma-separated text and hands it to the modify
// dialog. The right is checked before the selection, so someone without it is turned away whether
// or not rows are selected.
void CDlg_Report_Holds::ModifySelectedHolds()
{
    if (!m_pViewData)
        return;
    if (!CheckRight(L"report:hold:modifyhold", L"没有权限修改持仓记录"))
        return;
    CListCtrl& list = List();
    if (list.GetSelectedCount() == 0) {
        MessageBox(L"请先选中要修改 的持仓，按住 Ctrl 键可进行多选。", L"提示", MB_OK | MB_ICONINFORMATION);
        return;
    }
    std::ostringstream ids;
    // Starting from -1 finds the first selected row, and each further call looks after the row
    // just found; -1 comes back when none is left.
    for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list.GetNextItem(row, LVNI_SELECTED)) {
        // tellp() is 0 while nothing has been written, so the first id gets no comma: rows with
        // ids 11, 12 and 15 give "11,12,15".
        if (ids.tellp() > 0)
            ids << ',';
        ids << static_cast<long long>(list.GetItemData(row));
    }
    CDlgModifyHold dialog(this);
    // Set before DoModal, which does not return until the dialog is closed.
    dialog.holdIds = ids.str();
    dialog.DoModal();
}
