/*
 * Hosts the main window's sections, each a tab control with its pages, above a shared row of page
 * navigation controls, and routes request answers to those pages. OnCreate makes the navigation
 * row; the pages come later, when the answer about user rights reports success. m_nCurSection and
 * the selected tab together determine the current page, which the navigator and the top bar
 * commands act on. An incoming command goes through OnCommand to RouteNotification, where a table
 * decides which page hears of it, whether an error box appears and who frees the record.
 */
#include "shell/TopView.h"

#include <algorithm>

#include "api/RequestResult.h"
#include "api/ViewData.h"
#include "codepage.h"
#include "w32crt.h"
#include "shell/DesklorApp.h"
#include "shell/LeftView.h"
#include "shell/MainFrame.h"

namespace {

// Set in OnCreate once the navigation row exists and cleared by the destructor, so Instance()
// returns null outside that span and callers have to check.
CTopView* g_topView = nullptr;

constexpr COLORREF kBackground = RGB(240, 240, 240);
constexpr DWORD kTabStyle = 0x0200;  // multi-line tabs
constexpr DWORD kNavigatorButtonStyle = 0x1000B;  // owner-draw, tab stop
constexpr DWORD kPageEditStyle = 0x50800080;  // child, visible, border, automatic horizontal scroll
constexpr UINT kStandInPageTemplate = 30131;

// A page whose family is not part of this build: keeps its tab and routing place.
const DlgTemplate kStandInPage = {kStandInPageTemplate, L"", 300, 200, L"MS Shell Dlg", 9, WS_CHILD, {}};
const bool kStandInRegistered = ui::RegisterDialogTemplate(kStandInPage);
class CStandInPage : public CDlgCurPageNumber {
public:
    CStandInPage() : CDlgCurPageNumber(kStandInPageTemplate) {}
    void GotoPage(int) override {}
    // Answers routed here are freed: the page handles them last.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        DiscardNotification(wParam, lParam);
        return TRUE;
    }
};

// Sections, their tabs and pages, in tab order.
struct SectionPage {
    PageKind kind;
    // Used as the tab text except in the account section, whose tabs come from
    // VisibleAccountTabNames.
    const wchar_t* caption;
};
// Ids must stay consecutive and in row order, because GetSectionTabs turns an id into a position
// in m_vecTabs by subtraction. The id plus 100 is both the tab control's id and the key in
// m_mapPages, for example 10005 and 10105.
struct SectionRow {
    UINT id;
    std::vector<SectionPage> pages;
};
const wchar_t kTabMaster[] = L"主账号";
const wchar_t kTabManager[] = L"管理员";
const wchar_t kTabSub[] = L"子账号";
const std::vector<SectionRow>& Sections()
{
    static const std::vector<SectionRow> sections = {
        {10000, {{PageKind::AccountMain, kTabMaster}, {PageKind::AccountManager, kTabManager}, {PageKind::AccountSub, kTabSub}}},
        {10001, {{PageKind::CommissionRate, L"手续费率"}}},
        {10002, {{PageKind::Margin, L"保证金率"}}},
        {10003, {{PageKind::Rate, L"汇率"}}},
        {10004, {{PageKind::Risk, L"风控仓库"}}},
        {10005, {{PageKind::ReportBill, L"结算单"}, {PageKind::ReportFunds, L"账户资金"}, {PageKind::ReportCashs, L"出入金记录"},
                 {PageKind::ReportDeals, L"成交记录"}, {PageKind::ReportOrders, L"委托记录"}, {PageKind::ReportWorth, L"净值"},
                 {PageKind::ReportHolds, L"持仓记录"}}},
        {10006, {{PageKind::LogManager, L"日志管理"}}},
    };
    return sections;
}

// Returns 0 for a kind that no section lists, PageKind::Count included. FindPage then looks up key
// 100, which m_mapPages doesn't hold, and so returns null.
UINT SectionOf(PageKind kind)
{
    for (const SectionRow& section : Sections())
        for (const SectionPage& page : section.pages)
            if (page.kind == kind)
                return section.id;
    return 0;
}

// What the host does with a notification (the routing table below).
enum class Route {
    NotifyAfterError,   // error box; code 0: post (code, 0) to the page; the host frees the record
    RefillAfterError,   // post (code, 0) to the page whatever the outcome, then the error box; freed.
                        // A failure emptied the page's list cache, so the page shows no rows
                        // that look like the answer to the query that failed.
    ForwardAny,         // post (code, lParam) to the page, which frees what it gets
    ReloadAfterError,   // error box; code 0: reload the page; freed
    ForwardIfCurrent,   // post (code, record) to the page of the current section, which says why a
                        // failure failed; a page elsewhere gets nothing and asks again when shown
    ErrorOnly,          // error box; freed
    RefreshRowsAfterError,  // error box; code 0: the page asks again for the rows of the object the
                            // change was about (the ticket's subject) when it shows or awaits
                            // them; freed
    Own,                // handled by CTopView::RouteNotification itself
};
// PageKind::Count marks a code without one fixed target page. For Own rows the page is mostly
// informative: RouteNotification reads it there just for REQ_RATE_MODIFY_RATE and names the pages
// of the others itself.
struct RouteRow {
    int code;
    Route route;
    PageKind page;
};
const RouteRow kRoutes[] = {
    {REQ_USER_REFRESH_TOKEN, Route::Own, PageKind::Count},
    {REQ_USER_QUERY_USER_RIGHTS, Route::Own, PageKind::Count},
    {REQ_USER_QUERY_USERS, Route::RefillAfterError, PageKind::AccountManager},
    {REQ_USER_QUERY_USER_BY_ID, Route::ForwardAny, PageKind::AccountManager},
    {REQ_ACCOUNT_QUERY_ACCOUNTS, Route::RefillAfterError, PageKind::AccountMain},
    {REQ_ACCOUNT_QUERY_ACCOUNT_BY_ID, Route::ForwardAny, PageKind::AccountMain},
    {REQ_ACCOUNT_QUERY_FUNDS, Route::ForwardAny, PageKind::AccountMain},
    {REQ_SUBACCOUNT_QUERY_ACCOUNTS, Route::RefillAfterError, PageKind::AccountSub},
    {REQ_SUBACCOUNT_QUERY_ACCOUNT_BY_ID, Route::ForwardAny, PageKind::AccountSub},
    {REQ_SUBACCOUNT_QUERY_FUNDS, Route::ForwardAny, PageKind::AccountSub},
    {REQ_USER_ADD_USER, Route::ReloadAfterError, PageKind::AccountManager},
    {REQ_USER_MODIFY_USER, Route::ReloadAfterError, PageKind::AccountManager},
    {REQ_USER_DEL_USER, Route::ReloadAfterError, PageKind::AccountManager},
    {REQ_ACCOUNT_ADD_ACCOUNT, Route::ReloadAfterError, PageKind::AccountMain},
    {REQ_ACCOUNT_UPDATE_ACCOUNT, Route::ReloadAfterError, PageKind::AccountMain},
    {REQ_ACCOUNT_MODIFY_ACCOUNT, Route::ReloadAfterError, PageKind::AccountMain},
    {REQ_ACCOUNT_DEL_ACCOUNT, Route::ReloadAfterError, PageKind::AccountMain},
    {REQ_ACCOUNT_ALLOCATION_ACCOUNT, Route::ReloadAfterError, PageKind::AccountMain},
    {REQ_ACCOUNT_DEL_ALLO_ACCOUNT, Route::ReloadAfterError, PageKind::AccountMain},
    {REQ_ACCOUNT_CHANGE_FUNDS, Route::ReloadAfterError, PageKind::AccountMain},
    {REQ_SUBACCOUNT_ADD_ACCOUNT, Route::Own, PageKind::AccountSub},
    {REQ_SUBACCOUNT_MODIFY_ACCOUNT, Route::ReloadAfterError, PageKind::AccountSub},
    {REQ_SUBACCOUNT_DEL_ACCOUNT, Route::Own, PageKind::AccountSub},
    {REQ_SUBACCOUNT_CHANGE_FUNDS, Route::Own, PageKind::AccountSub},
    {REQ_SUBACCOUNT_RESET_HIGHEST, Route::ErrorOnly, PageKind::Count},
    {REQ_SUBACCOUNT_RESET_HIS_HIGHEST, Route::ErrorOnly, PageKind::Count},
    {REQ_FEE_QUERY_FEES, Route::ForwardIfCurrent, PageKind::CommissionRate},
    {REQ_MARGIN_QUERY_MARGINS, Route::ForwardIfCurrent, PageKind::Margin},
    {REQ_RATE_QUERY_RATE_BY_ID, Route::ForwardIfCurrent, PageKind::Rate},
    {REQ_RISK_QUERY_LIST, Route::Own, PageKind::Risk},
    {REQ_LOG_QUERY_OPERATE_LOGS, Route::ForwardIfCurrent, PageKind::LogManager},
    {REQ_FEE_MODIFY_FEE, Route::RefreshRowsAfterError, PageKind::CommissionRate},
    {REQ_MARGIN_MODIFY_MARGIN, Route::RefreshRowsAfterError, PageKind::Margin},
    {REQ_RATE_MODIFY_RATE, Route::Own, PageKind::Rate},
    {REQ_RISK_ADD_RISK, Route::RefreshRowsAfterError, PageKind::Risk},
    {REQ_RISK_MODIFY_RISK, Route::RefreshRowsAfterError, PageKind::Risk},
    {REQ_RISK_DEL_RISK, Route::RefreshRowsAfterError, PageKind::Risk},
    {REQ_FEE_LOAD_FEE, Route::ReloadAfterError, PageKind::AccountSub},
    {REQ_MARGIN_LOAD_MARGIN, Route::ReloadAfterError, PageKind::AccountSub},
    {REQ_RATE_LOAD_RATE, Route::Own, PageKind::Count},
    {REQ_REPORT_QUERY_FUNDS, Route::ForwardAny, PageKind::ReportFunds},
    {REQ_REPORT_QUERY_FUNDS_EXPORT, Route::ForwardAny, PageKind::ReportFunds},
    {REQ_REPORT_QUERY_CHANGE_CASHS, Route::ForwardAny, PageKind::ReportCashs},
    {REQ_REPORT_QUERY_CHANGE_CASHS_EXPORT, Route::ForwardAny, PageKind::ReportCashs},
    {REQ_REPORT_QUERY_DEALS, Route::ForwardAny, PageKind::ReportDeals},
    {REQ_REPORT_QUERY_DEALS_EXPORT, Route::ForwardAny, PageKind::ReportDeals},
    {REQ_REPORT_QUERY_ORDERS, Route::ForwardAny, PageKind::ReportOrders},
    {REQ_REPORT_QUERY_ORDERS_EXPORT, Route::ForwardAny, PageKind::ReportOrders},
    {REQ_REPORT_QUERY_NET_WORTH, Route::ForwardAny, PageKind::ReportWorth},
    {REQ_REPORT_QUERY_NET_WORTH_EXPORT, Route::ForwardAny, PageKind::ReportWorth},
    {REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS_TYPE1, Route::ForwardAny, PageKind::ReportWorth},
    {REQ_REPORT_QUERY_HOLDS, Route::RefillAfterError, PageKind::ReportHolds},
    {REQ_REPORT_MODIFY_HOLD, Route::ReloadAfterError, PageKind::ReportHolds},
    {REQ_REPORT_QUERY_FINAL_DATA, Route::Own, PageKind::ReportBill},
    {REQ_REPORT_QUERY_FINAL_DATA_EXPORT, Route::Own, PageKind::ReportBill},
    {int(ID_NOTIFY_TREE_SELECT), Route::Own, PageKind::Count},
    {int(ID_NOTIFY_QUERY), Route::Own, PageKind::Count},
};

// The first matching row wins, so a second row for the same code would have no effect. Null means
// the code isn't routed and OnCommand goes on with its other cases.
const RouteRow* FindRoute(WPARAM code)
{
    for (const RouteRow& row : kRoutes)
        if (WPARAM(row.code) == code)
            return &row;
    return nullptr;
}

// The page's own commands for the top bar's add, modify and delete (0: nothing).
struct TopBarRow {
    PageKind page;
    // Compared with m_nNodeType, which ShowAccountTabs sets. It lets the master account page have
    // different commands for node kinds 2 and 3.
    int nodeKind;  // 0: any
    UINT add, modify, remove;
};
// This value and the next share the add, modify and remove fields with real command ids, so no
// page command may be numbered 1 or 2. OnTopBarCommand tests for both before it posts anything.
constexpr UINT kRefuseMasterModify = 1;  // "主账号不允许修改", nothing posted
constexpr UINT kRiskRuleDialog = 2;      // the rule dialog of the selected category
const TopBarRow kTopBar[] = {
    {PageKind::AccountMain, 2, 32780, 32781, 32782},
    {PageKind::AccountMain, 3, 32808, kRefuseMasterModify, 32809},
    {PageKind::AccountManager, 0, 32776, 32777, 32778},
    {PageKind::AccountSub, 0, 32812, 32813, 32814},
    {PageKind::CommissionRate, 0, 0, 32786, 0},
    {PageKind::Margin, 0, 0, 32806, 0},
    {PageKind::Rate, 0, 0, kRatePageModifyCommand, 0},
    {PageKind::Risk, 0, kRiskRuleDialog, 1127, 1128},
};

// The cast is made for every routed code, but lParam isn't a pointer for all of them: the token
// and rights answers carry a plain number. Dereference or delete the result just in branches whose
// code carries a record.
RequestResult* ResultOf(LPARAM lParam) { return reinterpret_cast<RequestResult*>(lParam); }

// The server's message under "提示" when the record reports a failure; true on success.
bool ShowErrorOf(CWnd& owner, const RequestResult* result)
{
    // A missing record counts as a failure but shows no box, so callers skip their success step
    // silently.
    if (!result)
        return false;
    if (result->code == 0)
        return true;
    // The server's text is GBK and has to be converted. The box is modal and dispatches other
    // messages while it is open, so the caller must keep the record until this returns.
    owner.MessageBox(codepage::GbkToWide(result->message).c_str(), L"提示", MB_OK);
    return false;
}

// The navigation view's selected node of its current tree.
bool SelectedNavigationData(DWORD_PTR& data)
{
    // Each step tolerates a missing view, tree or selection. On false, data is left untouched; on
    // true it may still be 0, which both callers test for themselves.
    CLeftView* left = CLeftView::Instance();
    CTreeCtrl* tree = left ? left->m_pCurTree : nullptr;
    HTREEITEM item = tree ? tree->GetSelectedItem() : nullptr;
    if (!item)
        return false;
    data = tree->GetItemData(item);
    return true;
}

}  // namespace

CTopView::CTopView()
{
    RegisterPageFamilies();
    // The range reaches one id past ID_SECTION_LAST; OnSelectSection ignores an id that has no tab
    // control.
    OnCommandRange(ID_SECTION_FIRST, ID_SECTION_LAST + 1, [this](UINT id) { OnSelectSection(id); });
    OnCommandRange(IDC_PAGE_GO, IDC_PAGE_LAST, [this](UINT id) { OnPageNavigator(id); });
    // Seven ids, as many as there are rows in Sections(). A further section needs this range
    // widened, or switching its tabs would go unnoticed.
    OnNotifyRange(TCN_SELCHANGE, IDC_SECTION_TABS, IDC_SECTION_TABS + 6,
                  [this](UINT, NMHDR*, LRESULT*) { OnTabSelChange(); });
}

CTopView::~CTopView()
{
    // OnDestroy also calls Leave, so in the usual course this is the second call and Leave has to
    // accept that.
    m_target.Leave();
    DestroyPages();
    // Cleared just when it still points here, so that destroying an older view doesn't drop a
    // newer one from Instance().
    if (g_topView == this)
        g_topView = nullptr;
}

CTopView* CTopView::Instance() { return g_topView; }

int CTopView::OnCreate(LPCREATESTRUCT create)
{
    if (CView::OnCreate(create) == -1)
        return -1;
    m_brBackground.CreateSolidBrush(kBackground);
    // Must precede the Join below: CreatePageNavigator is what sets m_pViewData. The pages aren't
    // made here, because their tabs depend on the session's rights.
    CreatePageNavigator();
    g_topView = this;
    if (m_pViewData)
        m_target.Join(m_pViewData->m_pTopView);
    return 0;
}

void CTopView::OnDestroy()
{
    m_target.Leave();
    CView::OnDestroy();
}

BOOL CTopView::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillRect(&client, &m_brBackground);
    return TRUE;
}

void CTopView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    // A size message may arrive before there are tabs or navigation controls; LayoutPages then
    // finds an empty m_vecTabs or a null label and does nothing for them.
    LayoutPages();
}

// ---- pages ------------------------------------------------------------------------------

void CTopView::DestroyPages()
{
    // Windows are destroyed while their C++ objects still exist, and the objects are released
    // afterwards by clearing the map. GetSafeHwnd passes over a page whose window is already gone.
    for (auto& [tabId, pages] : m_mapPages)
        for (auto& page : pages)
            if (page->GetSafeHwnd())
                page->DestroyWindow();
    m_mapPages.clear();
    // The keys are raw page pointers, so this map must be emptied together with m_mapPages; a
    // stale key could match a new page allocated at the same address.
    m_pageKinds.clear();
    for (std::unique_ptr<CImageButton>* button : {&m_pPageLabel, &m_pBtnGo, &m_pBtnFirst, &m_pBtnPrev, &m_pBtnNext, &m_pBtnLast})
        button->reset();
    m_pEditPage.reset();
}

// The controls are created with empty rectangles and get their places from LayoutPages. Because
// the old ones are reset first, the method can run again without doubling them.
void CTopView::CreatePageNavigator()
{
    m_pViewData = TheViewData();
    DestroyPages();
    CFont* font = GetUiFont();
    m_pPageLabel = std::make_unique<CImageButton>();
    m_pPageLabel->m_pFont = font;
    m_pPageLabel->Create(L"", kNavigatorButtonStyle, CRect(0, 0, 0, 0), this, IDC_PAGE_LABEL);
    m_pPageLabel->SetBkImages(L"PageNumber.png", L"PageNumber.png", L"PageNumber.png");
    m_pPageLabel->SetFont(font);
    // On the first run there are no tabs yet, so GetCurrentPage returns null and the text is
    // 当前第1/1页.
    UpdatePageNumberText();
    m_pPageLabel->EnableWindow(FALSE);
    m_pPageLabel->ShowWindow(SW_SHOW);

    // Pairs each member with its id and picture stem so one loop can create all five; the pointer
    // lets the loop store into the member itself.
    const struct {
        std::unique_ptr<CImageButton>* button;
        UINT id;
        const wchar_t* picture;
    } buttons[] = {{&m_pBtnGo, IDC_PAGE_GO, L"jump"},     {&m_pBtnFirst, IDC_PAGE_FIRST, L"first"},
                   {&m_pBtnPrev, IDC_PAGE_PREV, L"prev"}, {&m_pBtnNext, IDC_PAGE_NEXT, L"next"},
                   {&m_pBtnLast, IDC_PAGE_LAST, L"last"}};
    for (const auto& b : buttons) {
        auto button = std::make_unique<CImageButton>();
        button->m_pFont = font;
        button->Create(L"", kNavigatorButtonStyle, CRect(0, 0, 0, 0), this, b.id);
        // Each stem has three pictures: "jump" gives Navigator//jump_a.png, jump_b.png and
        // jump_c.png.
        const CString base = CString(L"Navigator//") + b.picture;
        button->SetBkImages(base + L"_a.png", base + L"_b.png", base + L"_c.png");
        button->SetFont(font);
        button->ShowWindow(SW_SHOW);
        *b.button = std::move(button);
    }
    m_pEditPage = std::make_unique<CEdit>();
    m_pEditPage->Create(kPageEditStyle, CRect(0, 0, 0, 0), this, IDC_PAGE_EDIT);
    m_pEditPage->SetFont(font);
}

// Gives the account tab names that also occur among the session's menus, in the fixed order
// master, manager, sub. The result is empty without view data or a session, and then the account
// section has no tabs.
std::vector<CString> CTopView::VisibleAccountTabNames() const
{
    std::vector<CString> names;
    if (!m_pViewData)
        return names;
    // Held until the function returns, since both the session pointer and its menu list are read
    // under it.
    auto lock = m_pViewData->LockCache();
    if (!m_pViewData->m_pSession)
        return names;
    for (const wchar_t* name : {kTabMaster, kTabManager, kTabSub}) {
        // Menu names are compared as GBK bytes, so the wide caption is converted once per name,
        // outside the inner loop.
        const std::string gbk = codepage::WideToGbk(name);
        for (const MenuItem& menu : m_pViewData->m_pSession->m_menus)
            if (menu.name == gbk) {
                names.emplace_back(name);
                // Stops at the first match, so a menu listed twice still gives one tab.
                break;
            }
    }
    return names;
}

void CTopView::CreatePages()
{
    // A second rights answer builds the pages afresh rather than twice.
    for (auto& [tabId, pages] : m_mapPages)
        for (auto& page : pages)
            if (page->GetSafeHwnd())
                page->DestroyWindow();
    m_mapPages.clear();
    m_pageKinds.clear();
    // The tab controls go last because they are the parents of the page windows destroyed above.
    // The navigation controls stay, which is why this doesn't simply call DestroyPages.
    m_vecTabs.clear();

    const std::vector<CString> accountTabs = VisibleAccountTabNames();
    for (const SectionRow& section : Sections()) {
        auto tabs = std::make_unique<CTabCtrl>();
        // Created without WS_VISIBLE; OnSelectSection shows the chosen control and hides the rest.
        tabs->Create(WS_CHILD | kTabStyle, CRect(0, 0, 0, 0), this, section.id + 100);
        tabs->SetFont(GetUiFont());
        std::vector<std::unique_ptr<CDlgCurPageNumber>> pages;
        for (const SectionPage& entry : section.pages) {
            std::unique_ptr<CDlgCurPageNumber> page(CreateRegisteredPage(entry.kind));
            // An unregistered kind still gets an object, so a page's position in the vector keeps
            // matching its position in the section row.
            if (!page)
                page = std::make_unique<CStandInPage>();
            page->Create(page->GetTemplateId(), tabs.get());
            // The vector is empty just for the first page, so each section starts with its first
            // page shown and the others hidden.
            page->ShowWindow(pages.empty() ? SW_SHOW : SW_HIDE);
            m_pageKinds[page.get()] = entry.kind;
            pages.push_back(std::move(page));
        }
        // In the account section tabs may be fewer than pages: all three pages exist, but a tab is
        // added just for names the rights allow. GetCurrentPage therefore can't use the tab index
        // as a page index there.
        if (section.id == ID_SECTION_FIRST) {
            for (size_t i = 0; i < accountTabs.size(); ++i)
                tabs->InsertItem(int(i), accountTabs[i]);
        } else {
            for (size_t i = 0; i < section.pages.size(); ++i)
                tabs->InsertItem(int(i), section.pages[i].caption);
        }
        m_mapPages[int(section.id + 100)] = std::move(pages);
        m_vecTabs.push_back(std::move(tabs));
    }
    OnSelectSection(ID_SECTION_FIRST);
    LayoutPages();
}

CTabCtrl* CTopView::GetSectionTabs(UINT sectionId) const
{
    // The subtraction is unsigned, so an id below the first section wraps to a huge index; the
    // return line checks the lower bound as well as the size. Section 10005, the sixth row, is
    // found at index 5.
    const size_t index = sectionId - ID_SECTION_FIRST;
    return sectionId >= ID_SECTION_FIRST && index < m_vecTabs.size() ? m_vecTabs[index].get() : nullptr;
}

// Null means there is no current section, no tabs yet or no selected tab, and callers treat that
// as nothing to act on.
CDlgCurPageNumber* CTopView::GetCurrentPage() const
{
    CTabCtrl* tabs = m_nCurSection >= 0 ? GetSectionTabs(UINT(m_nCurSection)) : nullptr;
    if (!tabs)
        return nullptr;
    auto entry = m_mapPages.find(m_nCurSection + 100);
    if (entry == m_mapPages.end())
        return nullptr;
    const auto& pages = entry->second;
    int index = tabs->GetCurSel();
    if (index < 0)
        return nullptr;
    // Account tabs are matched by caption. With rights to 管理员 and 子账号 alone, tab 0 reads 管理员 and
    // is mapped to page 1; without this step the master account page would be returned.
    if (m_nCurSection == int(ID_SECTION_FIRST)) {
        const CString caption = tabs->GetItemText(index);
        const wchar_t* byCaption[] = {kTabMaster, kTabManager, kTabSub};
        for (int i = 0; i < 3; ++i)
            if (caption == byCaption[i])
                index = i;
    }
    return size_t(index) < pages.size() ? pages[size_t(index)].get() : nullptr;
}

// Finds a page in whichever section it lives, shown or not, so answers can reach pages that are
// out of sight.
CDlgCurPageNumber* CTopView::FindPage(PageKind kind) const
{
    auto entry = m_mapPages.find(int(SectionOf(kind)) + 100);
    if (entry == m_mapPages.end())
        return nullptr;
    for (const auto& page : entry->second)
        if (KindOf(page.get()) == kind)
            return page.get();
    return nullptr;
}

CDlgCurPageNumber* CTopView::FindPageInCurrentSection(PageKind kind) const
{
    // The section has to be the current one, but the page needn't be on its selected tab.
    return int(SectionOf(kind)) == m_nCurSection ? FindPage(kind) : nullptr;
}

PageKind CTopView::KindOf(const CDlgCurPageNumber* page) const
{
    auto it = m_pageKinds.find(page);
    // A null or unknown pointer gives PageKind::Count, which no row of kTopBar uses, so a top bar
    // command on such a page does nothing.
    return it == m_pageKinds.end() ? PageKind::Count : it->second;
}

CDlgCurPageNumber* CTopView::GetWorthPage() const { return FindPageInCurrentSection(PageKind::ReportWorth); }

void CTopView::OnSelectSection(UINT id)
{
    CTabCtrl* tabs = GetSectionTabs(id);
    if (!tabs)
        return;
    // Set before the calls below, because UpdatePageNumberText and GetCurrentPage both read it. An
    // id without tabs returned earlier and left the previous section in place.
    m_nCurSection = int(id);
    for (auto& other : m_vecTabs)
        other->ShowWindow(SW_HIDE);
    tabs->ShowWindow(SW_SHOW);
    UpdatePageNumberText();
    if (CDlgCurPageNumber* page = GetCurrentPage())
        page->OnShownInFront();
}

void CTopView::ShowPagesOf(CTabCtrl& tabs)
{
    auto entry = m_mapPages.find(tabs.GetDlgCtrlID());
    if (entry != m_mapPages.end())
        for (auto& page : entry->second)
            page->ShowWindow(SW_HIDE);
    CDlgCurPageNumber* page = GetCurrentPage();
    if (page)
        page->ShowWindow(SW_SHOW);
    // The page number is refreshed before the page is told that it is in front.
    UpdatePageNumberText();
    if (page)
        page->OnShownInFront();
}

void CTopView::OnTabSelChange()
{
    if (CTabCtrl* tabs = m_nCurSection >= 0 ? GetSectionTabs(UINT(m_nCurSection)) : nullptr)
        ShowPagesOf(*tabs);
}

// Rebuilds the account tabs for the kind of the selected tree node: 1 gives manager, 2 master and
// manager, 3 all three, each less the names the rights don't allow. Any other kind leaves the
// strip without tabs.
void CTopView::ShowAccountTabs(int nodeKind)
{
    CTabCtrl* tabs = GetSectionTabs(ID_SECTION_FIRST);
    if (!tabs)
        return;  // before the pages exist there is nothing to show
    const std::vector<CString> names = VisibleAccountTabNames();
    // Read before DeleteAllItems, which takes the selection away with the items.
    const int previous = tabs->GetCurSel();
    tabs->DeleteAllItems();
    m_nNodeType = nodeKind;

    auto visible = [&names](const wchar_t* name) { return std::find(names.begin(), names.end(), CString(name)) != names.end(); };
    std::vector<const wchar_t*> wanted;
    if (nodeKind == 1)
        wanted = {kTabManager};
    else if (nodeKind == 2)
        wanted = {kTabMaster, kTabManager};
    else if (nodeKind == 3)
        wanted = {kTabMaster, kTabManager, kTabSub};
    int inserted = 0;
    for (const wchar_t* name : wanted)
        if (visible(name))
            tabs->InsertItem(inserted++, name);
    if (inserted == 0)
        return;
    int select = 0;
    // Keeps the old tab position if the new kind has it: going from kind 3 with tab 2 to kind 2
    // falls back to 0, while tab 1 stays 1. It is a position, not a name, that is kept.
    if (nodeKind != 1 && previous >= 0 && previous <= nodeKind - 1)
        select = previous;
    // Rights may have left fewer tabs than the kind allows: position 2 with two tabs inserted
    // becomes 0. SetCurSel sends no TCN_SELCHANGE, so the pages are switched by the call that
    // follows.
    tabs->SetCurSel(select < inserted ? select : 0);
    ShowPagesOf(*tabs);
}

void CTopView::LayoutPages()
{
    CRect client;
    GetClientRect(&client);
    for (auto& tabs : m_vecTabs) {
        // The lowest 30 pixels stay free for the navigation row placed further down.
        CRect strip(client.left, client.top, client.right, client.bottom - 30);
        tabs->MoveWindow(strip.left, strip.top, strip.Width(), strip.Height());
        // The pages begin below the tab captions, however tall the strip's font makes them.
        CRect display = strip;
        // With FALSE, AdjustRect turns the control's outer rectangle into the area left for pages,
        // taking off the captions.
        tabs->AdjustRect(FALSE, &display);
        auto entry = m_mapPages.find(tabs->GetDlgCtrlID());
        if (entry == m_mapPages.end())
            continue;
        for (auto& page : entry->second) {
            // The log page starts at the very top and covers its section's single caption. Others
            // start at display.top: with a client height of 600 and captions ending at 22, the
            // height is 600 - 31 - 22 = 547.
            const int y = KindOf(page.get()) == PageKind::LogManager ? client.top : display.top;
            page->MoveWindow(client.left - 2, y, client.Width() + 1, (client.bottom - 31) - y);
        }
    }
    // The navigation controls are created and reset together, so the label stands for all of them
    // in this test.
    if (!m_pPageLabel)
        return;
    m_pPageLabel->MoveWindow(client.left + 5, client.bottom - 25, 100, 15);
    m_pBtnGo->MoveWindow(client.left + 125, client.bottom - 25, 52, 19);
    m_pEditPage->MoveWindow(client.left + 177, client.bottom - 27, 52, 22);
    const std::unique_ptr<CImageButton>* fromRight[] = {&m_pBtnLast, &m_pBtnNext, &m_pBtnPrev, &m_pBtnFirst};
    // Buttons are 52 wide with a gap of 5, hence the step of 57 counted from the right edge. In a
    // client 800 wide, last starts at 743, next at 686, previous at 629 and first at 572.
    for (int i = 0; i < 4; ++i)
        (*fromRight[i])->MoveWindow(client.right - 57 * (i + 1), client.bottom - 25, 52, 19);
}

void CTopView::UpdatePageNumberText()
{
    // These defaults are what the label shows when there is no current page.
    int current = 1, count = 1;
    if (CDlgCurPageNumber* page = GetCurrentPage())
        page->GetPageInfo(current, count);
    if (!m_pPageLabel)
        return;
    CString text;
    text.Format(L"当前第%i/%i页", current, count);
    m_pPageLabel->SetWindowText(text);
    m_pPageLabel->Invalidate();
}

// Works out a target from the page's own current number and count, and passes it to GotoPage. The
// target equals the current page when a step isn't possible, so GotoPage is called even then.
void CTopView::OnPageNavigator(UINT id)
{
    CDlgCurPageNumber* page = GetCurrentPage();
    if (!page)
        return;
    int current = 1, count = 1;
    page->GetPageInfo(current, count);
    int target = current;
    switch (id) {
    case IDC_PAGE_GO: {
        CString typed;
        if (m_pEditPage)
            m_pEditPage->GetWindowText(typed);
        // _wtoi gives 0 for empty or non-numeric text, and the range check below then keeps the
        // current page. With 5 pages, 3 is accepted while 0 and 6 are not.
        const int n = _wtoi(typed);
        if (n > 0 && n <= count)
            target = n;
        break;
    }
    case IDC_PAGE_FIRST: target = 1; break;
    case IDC_PAGE_PREV: target = current > 1 ? current - 1 : current; break;
    case IDC_PAGE_NEXT: target = current < count ? current + 1 : current; break;
    case IDC_PAGE_LAST: target = count; break;
    default: break;
    }
    page->GotoPage(target);
    UpdatePageNumberText();
}

// ---- routing -----------------------------------------------------------------------------

void CTopView::Reload(PageKind kind) const
{
    if (CDlgCurPageNumber* page = FindPage(kind))
        page->GotoPage(-1);
}

void CTopView::RefreshRowsOf(PageKind kind) const
{
    // The subject comes from the delivered ticket, not from the record, which the caller deletes
    // right after this.
    if (CDlgCurPageNumber* page = FindPage(kind))
        page->RefreshRowsOf(DeliveredTicket().subject);
}

// Passes on responsibility for lParam in either case: a page with a window is sent the
// notification, otherwise it is discarded here. The caller must not use or free lParam afterwards.
void CTopView::Forward(PageKind kind, bool currentSectionOnly, WPARAM code, LPARAM lParam) const
{
    CDlgCurPageNumber* page = currentSectionOnly ? FindPageInCurrentSection(kind) : FindPage(kind);
    if (page && page->GetSafeHwnd())
        PostNotificationOn(page->GetSafeHwnd(), code, lParam);
    else
        DiscardNotification(code, lParam);
}

void CTopView::OnTokenExpired()
{
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    // Stopped before the message box, because the box dispatches messages while it is open and the
    // timer could otherwise fire behind it.
    if (frame)
        frame->StopRefreshTimer();
    MessageBox(L"token不存在或已过期, 请重新登录软件", L"提示", MB_OK);
    if (frame)
        frame->SendMessage(WM_COMMAND, ID_APP_EXIT, 0);
}

// The order matters: routed answers first, then the three top bar commands, then leftover answers
// addressed to this view, which are freed. What remains goes to the base class.
BOOL CTopView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (RouteNotification(wParam, lParam))
        return TRUE;
    if (wParam == ID_TOPBAR_ADD || wParam == ID_TOPBAR_MODIFY || wParam == ID_TOPBAR_DELETE) {
        OnTopBarCommand(UINT(wParam), lParam);
        return TRUE;
    }
    // An answer addressed to the host that no row uses: the host handles it last, so it frees it.
    if (IsNotificationFor(WND_TOP_VIEW, wParam)) {
        DiscardNotification(wParam, lParam);
        return TRUE;
    }
    return CView::OnCommand(wParam, lParam);
}

// True means the message is finished with and any record in lParam has been freed or handed on, so
// the caller must not touch it. False leaves lParam as it came.
bool CTopView::RouteNotification(WPARAM code, LPARAM lParam)
{
    const RouteRow* row = FindRoute(code);
    if (!row)
        return false;
    RequestResult* result = ResultOf(lParam);
    switch (row->route) {
    case Route::NotifyAfterError:
        // The page reads the cache, never the record: it gets the code alone and the host
        // frees the record, so no page holds a pointer to freed memory.
        if (ShowErrorOf(*this, result))
            Forward(row->page, false, code, 0);
        delete result;
        return true;
    case Route::RefillAfterError:
        // Posted before the error box opens: the box's message loop can deliver it, so the page
        // refreshes while the box is still up.
        Forward(row->page, false, code, 0);
        ShowErrorOf(*this, result);
        delete result;
        return true;
    case Route::ForwardAny:
        // No error box here and no delete: the record goes to the page, which also has to deal
        // with a failure reported in it.
        Forward(row->page, false, code, lParam);
        return true;
    case Route::ReloadAfterError:
        if (ShowErrorOf(*this, result))
            Reload(row->page);
        delete result;
        return true;
    case Route::ForwardIfCurrent:
        Forward(row->page, true, code, lParam);
        return true;
    case Route::ErrorOnly:
        ShowErrorOf(*this, result);
        delete result;
        return true;
    case Route::RefreshRowsAfterError:
        if (ShowErrorOf(*this, result))
            RefreshRowsOf(row->page);
        delete result;
        return true;
    case Route::Own:
        break;
    }

    // Reached by Own rows alone, since every other route returned above. Each case settles for
    // itself whether lParam is a record to delete.
    switch (code) {
    case REQ_USER_REFRESH_TOKEN:
        // lParam is a status number here, so there is nothing to free.
        if (lParam == kTokenExpiredCode)
            OnTokenExpired();
        return true;
    case REQ_USER_QUERY_USER_RIGHTS:
        // Zero means success, and this is the step that first creates the pages. Another value
        // leaves the pages as they are.
        if (lParam == 0)
            CreatePages();
        return true;
    case REQ_SUBACCOUNT_ADD_ACCOUNT:
    case REQ_SUBACCOUNT_DEL_ACCOUNT:
        if (ShowErrorOf(*this, result)) {
            Reload(PageKind::AccountSub);
            // Adding or removing a sub-account also asks for the report groups again, unless the
            // m_pDlgGetData window is registered at that moment.
            if (m_pViewData && !m_pViewData->m_pDlgGetData.IsRegistered())
                m_pViewData->RequestQueryReportGroups();
        }
        delete result;
        return true;
    case REQ_SUBACCOUNT_CHANGE_FUNDS:
        // The sub-accounts page shows the cash-change result dialog when it gets (35, 0).
        if (ShowErrorOf(*this, result))
            if (CDlgCurPageNumber* page = FindPage(PageKind::AccountSub))
                page->SendMessage(WM_COMMAND, code, 0);
        delete result;
        return true;
    case REQ_RISK_QUERY_LIST:
        // The open risk set dialog reads the new list at once, before the page's copy: a
        // later answer cannot slip in between. It reads the record too (a failure of its own
        // request it tells) and leaves it to the page, or the host, to free.
        if (m_pViewData)
            if (CWnd* riskSet = RegisteredWindow(m_pViewData->m_pDlgRiskSet))
                riskSet->SendMessage(WM_COMMAND, code, lParam);
        Forward(PageKind::Risk, true, code, lParam);
        return true;
    case REQ_RATE_MODIFY_RATE:
        // The template's name may have changed too: the navigation asks for its group's templates.
        if (ShowErrorOf(*this, result)) {
            RefreshRowsOf(row->page);
            if (CLeftView* navigation = CLeftView::Instance())
                navigation->AskTemplatesAfterChange(E_RequestCode(code), DeliveredTicket().subject);
        }
        delete result;
        return true;
    case REQ_RATE_LOAD_RATE:
        if (ShowErrorOf(*this, result))
            Reload(m_nNodeType == 2 ? PageKind::AccountMain : PageKind::AccountSub);
        delete result;
        return true;
    case REQ_REPORT_QUERY_FINAL_DATA:
        Forward(PageKind::ReportBill, true, code, lParam);
        return true;
    case REQ_REPORT_QUERY_FINAL_DATA_EXPORT:
        // Every 89 ends a batch export (lParam: the days that failed, BatchExportEnd). The
        // statement page, wherever its section is, gives its button back and tells the person
        // whether every day was written.
        if (CDlgCurPageNumber* bill = FindPage(PageKind::ReportBill))
            bill->SendMessage(WM_COMMAND, code, lParam);
        return true;
    case ID_NOTIFY_TREE_SELECT:
    case ID_NOTIFY_QUERY:
        // Outside the report section the notification is left unhandled, and OnCommand goes on
        // with its remaining checks.
        if (m_nCurSection != 10005)
            return false;
        if (code == ID_NOTIFY_TREE_SELECT) {
            CTabCtrl* tabs = GetSectionTabs(10005);
            auto entry = m_mapPages.find(10105);
            const int index = tabs ? tabs->GetCurSel() : -1;
            // The tab index serves directly as the page index, because the report section gets a
            // tab for each of its pages in the same order.
            if (entry != m_mapPages.end() && index >= 0 && size_t(index) < entry->second.size())
                entry->second[size_t(index)]->PostMessage(WM_COMMAND, code, lParam);
        }
        return true;
    default:
        return false;
    }
}

// Looks for the first kTopBar row that fits the current page and node kind, then stops. On the
// master account page with node kind 3, add posts 32808 and modify shows the refusal; with kind 2,
// modify posts 32781. A page without a row ignores the command.
void CTopView::OnTopBarCommand(UINT id, LPARAM lParam)
{
    CDlgCurPageNumber* page = GetCurrentPage();
    if (!page)
        return;
    const PageKind kind = KindOf(page);
    for (const TopBarRow& row : kTopBar) {
        if (row.page != kind || (row.nodeKind != 0 && row.nodeKind != m_nNodeType))
            continue;
        // Whatever is neither add nor modify counts as delete, which holds because OnCommand lets
        // just those three ids through.
        const UINT command = id == ID_TOPBAR_ADD ? row.add : id == ID_TOPBAR_MODIFY ? row.modify : row.remove;
        if (command == kRefuseMasterModify)
            MessageBox(L"主账号不允许修改", L"提示", MB_OK);
        else if (command == kRiskRuleDialog)
            AddRiskRule();
        else if (command != 0)
            page->PostMessage(WM_COMMAND, command, lParam);
        return;
    }
}

// The category is the item data of the selected navigation node; no selection or a value of 0
// brings up the request to choose one. The category travels to the risk page in lParam.
void CTopView::AddRiskRule()
{
    DWORD_PTR category = 0;
    CDlgCurPageNumber* page = FindPage(PageKind::Risk);
    if (!SelectedNavigationData(category) || category == 0) {
        MessageBox(L"请选择要添加的风控类别", L"提示", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The risk page opens the rule dialog of the category (1: varieties, others: common).
    if (page)
        page->SendMessage(WM_COMMAND, ID_TOPBAR_ADD, LPARAM(category));
}

// Either pointer may be null if the caller doesn't want that value. On an early return neither is
// written, so callers should set defaults beforehand.
void GetSelectedTreeItemData(int* id, int* type)
{
    // Only the report tree's item data are records; another tree's are plain ids.
    CLeftView* left = CLeftView::Instance();
    DWORD_PTR data = 0;
    if (!left || !left->m_pCurTree || left->m_pCurTree != left->GetTree(5) || !SelectedNavigationData(data) || data == 0)
        return;
    // The cast depends on the checks above: the current tree must be tree 5 and the data non-zero,
    // otherwise a plain id would be read as an address.
    const ReportTreeNode* node = reinterpret_cast<const ReportTreeNode*>(data);
    if (id)
        *id = node->id;
    if (type)
        *type = node->type;
}
