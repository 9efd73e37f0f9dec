/*
 * Builds the navigation pane: section buttons docked at its top or bottom, and one tree at most
 * shown between them. Server answers arrive in OnCommand, which creates the controls or refills
 * trees from the cached data. Picking a section runs OnSelectSection, and LayoutSections then
 * places the buttons and sets m_pCurTree. A selection in that tree reaches OnTreeSelChanged, which
 * branches on m_nCurSection to send queries or steer the pages of CTopView. The controls must
 * exist before a tree can be filled, so group, template and report answers change nothing until
 * the user-rights answer has created them.
 */
#include "shell/LeftView.h"

#include <algorithm>
#include <map>
#include <set>

#include "api/JsonRead.h"
#include "api/ViewData.h"
#include "codepage.h"
#include "reports/ReportPages.h"
#include "shell/DesklorApp.h"
#include "shell/TopView.h"

namespace {

// Set in OnCreate and cleared in the destructor, so Instance() answers null before the window is
// created.
CLeftView* g_leftView = nullptr;

constexpr int kButtonHeight = 22;
// Section i uses tree i. There is one tree fewer than there are sections, so GetTree(6), for the
// last section, answers null.
constexpr int kSectionCount = 7;
constexpr int kTreeCount = 6;
constexpr int kRiskTree = 4;
constexpr int kReportTree = 5;
constexpr DWORD kTreeStyle = WS_CHILD | WS_BORDER | WS_HSCROLL | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES |
                             TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_FULLROWSELECT;
// These captions are also keys: CreateSectionControls shows a button only if its caption, in GBK,
// equals the name of a top-level menu of the session. Rewording one here alone hides its section.
// The order fixes the button, command and tree indexes.
const wchar_t* const kSectionCaptions[kSectionCount] = {L"账号设置", L"手续费率", L"保证金率", L"汇率",
                                                        L"风险控制设置", L"报表管理", L"日志管理"};
// The values are positions in the image list, so they must keep the order of kTreeBitmaps.
enum TreeImage { kImageOpenFolder = 0, kImageClosedFolder = 1, kImagePerson = 2 };

std::wstring Wide(const std::string& gbk) { return codepage::GbkToWide(gbk); }

int IntOf(const Json::Value& value, const char* key) { return jsonread::IntOr(value, key); }

std::wstring TextOf(const Json::Value& value, const char* key) { return Wide(jsonread::TextOr(value, key)); }

// Builds a tree from a server list of groups linked by "parentId", the root's children having
// parent id 0. The list is read once into a map of children; a group is visited once, and
// only the first node of an id is searched for children, so a cycle of parent links or ids
// repeated along a chain end instead of recursing without end or multiplying the nodes.
// The walk keeps its own stack: a deep chain of groups cannot overflow the program's stack.
// `insert(group, id, parent)` inserts the group's node under `parent` (null at the root) and
// answers whether its children are wanted; nodes come in the list's order within each parent.
// With `eachIdOnce` an id names one group: only its first element in the list counts, and a
// group that names itself as its parent has no place in the tree.
template <class Insert>
void BuildLinkedTree(const Json::Value& groups, bool eachIdOnce, Insert insert)
{
    // Maps a parent id to its child elements in list order. The pointers refer to the caller's
    // JSON, which must stay alive and unchanged until the walk ends.
    std::map<int, std::vector<const Json::Value*>> children;
    std::set<int> listed;
    for (const Json::Value& group : jsonread::Elements(groups)) {
        if (!group.isObject())
            continue;
        const int id = IntOf(group, "id");
        const int parent = IntOf(group, "parentId");
        // The self-parent test comes first, so such an element does not use up its id: after {id
        // 5, parentId 5} is skipped, a later {id 5, parentId 0} still gets its node.
        if (eachIdOnce && (id == parent || !listed.insert(id).second))
            continue;
        children[parent].push_back(&group);
    }
    // One list of siblings being walked: `next` is the element to insert next, `item` the tree
    // node they all hang under.
    struct Level {
        const std::vector<const Json::Value*>* groups;
        size_t next;
        HTREEITEM item;
    };
    // Id 0 counts as searched from the start, because the walk begins with its children. Otherwise
    // a listed group of id 0 would repeat the whole top level beneath itself.
    std::set<int> searched{0};
    std::vector<Level> stack;
    auto descend = [&](int id, HTREEITEM item) {
        auto found = children.find(id);
        if (found != children.end())
            stack.push_back({&found->second, 0, item});
    };
    // Only groups reachable from parent id 0 get nodes. With (1, parent 0), (2, parent 1), (3,
    // parent 0), (4, parent 9) the nodes come as 1, 2 below 1, then 3; group 4 is left out unless
    // a reachable group has id 9.
    descend(0, nullptr);
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next == level.groups->size()) {
            stack.pop_back();
            continue;
        }
        // `next` moves on before any descent, so when this level is on top of the stack again it
        // goes on with the following sibling.
        const Json::Value& group = *(*level.groups)[level.next++];
        const int id = IntOf(group, "id");
        HTREEITEM item = nullptr;
        // The order of the two tests matters: a node that wants no children does not mark its id
        // as searched. In the report tree an account 7 can thus come before a group 7, and the
        // group still gets its children.
        if (insert(group, id, level.item, item) && searched.insert(id).second)
            descend(id, item);  // may move the stack: `level` is not used after this
    }
}

// The tree's pictures, in image-list order: an open and a closed folder, a person figure.
constexpr UINT kTreeBitmaps[] = {328, 327, 342};

}  // namespace

CLeftView* CLeftView::Instance() { return g_leftView; }

// Only binds handlers; no window exists yet. The controls are made later, by RebuildSections, and
// use the ids bound here.
CLeftView::CLeftView()
{
    OnCommandRange(IDC_SECTION_BUTTON, IDC_SECTION_BUTTON + kSectionCount - 1, [this](UINT id) { OnSectionButton(id); });
    OnCommandRange(ID_SECTION_FIRST, ID_SECTION_LAST, [this](UINT id) { OnSelectSection(id); });
    OnNotifyCode(NM_RCLICK, IDC_NAV_TREE, [this](NMHDR* header, LRESULT* result) { OnTreeRightClick(header, result); });
    OnNotifyCode(NM_CLICK, IDC_NAV_TREE, [this](NMHDR*, LRESULT*) { OnTreeClick(); });
    // Every tree has the id 8000: only the tree on show speaks for the section (the others
    // change their selection when their answers rebuild them).
    OnNotifyCode(TVN_SELCHANGED, IDC_NAV_TREE, [this](NMHDR* header, LRESULT*) {
        if (m_pCurTree && header && header->hwndFrom == m_pCurTree->GetSafeHwnd())
            OnTreeSelChanged();
    });
    BindMenuCommands();
}

CLeftView::~CLeftView()
{
    // Leaves the answer target before the controls go. The trees are then destroyed ahead of
    // m_vecReportNodes, because report-tree items hold raw pointers to those nodes.
    m_target.Leave();
    DestroySectionControls();
    m_vecReportNodes.clear();
    // The global is cleared only if it still names this view, so a view created later keeps its
    // registration.
    if (g_leftView == this)
        g_leftView = nullptr;
}

int CLeftView::OnCreate(LPCREATESTRUCT create)
{
    if (CView::OnCreate(create) == -1)
        return -1;
    // Runs after the base class has succeeded, so the window exists when the view becomes
    // reachable through Instance() and joins its target. Without view data the view still opens,
    // but its trees are not filled.
    m_pViewData = TheViewData();
    g_leftView = this;
    if (m_pViewData)
        m_target.Join(m_pViewData->m_pLeftView);
    return 0;
}

void CLeftView::OnDestroy()
{
    m_target.Leave();
    CView::OnDestroy();
}

void CLeftView::OnPaint()
{
    // Constructing the CPaintDC validates the update region; without it Windows would keep sending
    // WM_PAINT. The buttons and trees are child windows and paint themselves.
    CPaintDC dc(this);
}

void CLeftView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    LayoutSections();
}

CTreeCtrl* CLeftView::GetTree(int index) const
{
    // Null for an index out of range, which covers both the section without a tree and the time
    // before the controls are created. Callers test for it.
    return index >= 0 && size_t(index) < m_vecTrees.size() ? m_vecTrees[size_t(index)].get() : nullptr;
}

CLeftButton* CLeftView::GetButton(int index) const
{
    return index >= 0 && size_t(index) < m_vecButtons.size() ? m_vecButtons[size_t(index)].get() : nullptr;
}

// ---- sections ----------------------------------------------------------------------------

void CLeftView::DestroySectionControls()
{
    // m_pCurTree points into m_vecTrees without owning it, so it is reset first. The image list
    // goes last, since the trees use it and do not own it.
    m_pCurTree = nullptr;
    m_vecButtons.clear();
    m_vecTrees.clear();
    m_pImageList.reset();
}

void CLeftView::BuildImageList()
{
    m_pImageList = std::make_unique<CImageList>();
    m_pImageList->Create(16, 16, ILC_COLOR, 4, 4);
    // Each picture is copied into the list by Add, so the local bitmap may go at the end of its
    // turn.
    for (UINT id : kTreeBitmaps) {
        CBitmap bitmap;
        bitmap.LoadBitmap(id);
        m_pImageList->Add(&bitmap, RGB(255, 0, 0));  // red is the person picture's mask colour
    }
}

bool CLeftView::HasMenu(const wchar_t* name) const
{
    if (!m_pViewData)
        return false;
    // Menu names are kept in GBK, so the wanted name is converted before comparing. Menus of every
    // level match here, while CreateSectionControls accepts only those with parentId 0.
    const std::string gbk = codepage::WideToGbk(name);
    auto lock = m_pViewData->LockCache();
    if (!m_pViewData->m_pSession)
        return false;
    const auto& menus = m_pViewData->m_pSession->m_menus;
    return std::any_of(menus.begin(), menus.end(), [&gbk](const MenuItem& m) { return m.name == gbk; });
}

void CLeftView::CreateSectionControls()
{
    DestroySectionControls();
    // The names are copied so that the cache lock is released before any window is created.
    // Without a session the list stays empty and every button is hidden.
    std::vector<std::string> topMenus;
    if (m_pViewData) {
        auto lock = m_pViewData->LockCache();
        if (m_pViewData->m_pSession)
            for (const MenuItem& menu : m_pViewData->m_pSession->m_menus)
                if (menu.parentId == 0)
                    topMenus.push_back(menu.name);
    }
    for (int i = 0; i < kSectionCount; ++i) {
        auto button = std::make_unique<CLeftButton>();
        button->Create(kSectionCaptions[i], WS_CHILD, CRect(0, i * kButtonHeight, 0, (i + 1) * kButtonHeight), this,
                       IDC_SECTION_BUTTON + UINT(i));
        button->SetFont(GetUiFont());
        // With all buttons docked at the top, LayoutSections counts seven and asks for tree 6,
        // which is null. No tree is therefore shown until a section is chosen.
        button->m_bTop = true;
        const std::string caption = codepage::WideToGbk(kSectionCaptions[i]);
        const bool visible = std::find(topMenus.begin(), topMenus.end(), caption) != topMenus.end();
        // A button the user has no menu for is hidden, not left out, so positions in m_vecButtons
        // remain section indexes.
        button->ShowWindow(visible ? SW_SHOW : SW_HIDE);
        m_vecButtons.push_back(std::move(button));
    }
    BuildImageList();
    for (int i = 0; i < kTreeCount; ++i) {
        auto tree = std::make_unique<CTreeCtrl>();
        tree->Create(kTreeStyle, CRect(0, 0, 0, 0), this, IDC_NAV_TREE);
        // The risk tree gets no image list: FillRiskTree inserts its items without picture
        // indexes.
        if (i != kRiskTree)
            tree->SetImageList(m_pImageList.get(), TVSIL_NORMAL);
        tree->ShowWindow(SW_HIDE);
        m_vecTrees.push_back(std::move(tree));
    }
}

void CLeftView::RebuildSections()
{
    CreateSectionControls();
    LayoutSections();
    FillRiskTree();
    // Opens the first section the user may see. The style bit is tested because it holds the
    // button's own state even while a parent window is hidden. If no button is visible, no section
    // is selected.
    for (int i = 0; i < kSectionCount; ++i)
        if (m_vecButtons[size_t(i)]->GetStyle() & WS_VISIBLE) {
            PostToFrame(ID_SECTION_FIRST + UINT(i));
            return;
        }
}

void CLeftView::FillRiskTree()
{
    CTreeCtrl* tree = GetTree(kRiskTree);
    if (!tree || !m_pViewData)
        return;
    tree->DeleteAllItems();
    for (const IdNameGroup& category : m_pViewData->m_riskCatalogue) {
        HTREEITEM item = tree->InsertItem(Wide(category.name).c_str());
        // The item data is the category's id, as in the group and template trees; only the report
        // tree stores a pointer.
        tree->SetItemData(item, DWORD_PTR(category.id));
    }
}

void CLeftView::PostToFrame(UINT command)
{
    // Posted, not sent, so the caller finishes before the command is handled. Without a parent
    // frame the command is dropped.
    if (CFrameWnd* frame = GetParentFrame())
        frame->PostMessage(WM_COMMAND, command, 0);
}

void CLeftView::OnSectionButton(UINT id)
{
    // Button ids lie 100 above the section commands: button 10102 posts 10002, the margin section.
    PostToFrame(id - 100);
}

void CLeftView::OnSelectSection(UINT id)
{
    m_nCurSection = int(id);
    // The chosen section and those before it dock at the top, the rest at the bottom. For command
    // 10002 the index is 2, so buttons 0 to 2 go up and 3 to 6 go down.
    const size_t chosen = id - ID_SECTION_FIRST;
    for (size_t i = 0; i < m_vecButtons.size(); ++i)
        m_vecButtons[i]->m_bTop = i <= chosen;
    LayoutSections();
}

void CLeftView::LayoutSections()
{
    if (m_vecButtons.empty())
        return;
    CRect client;
    GetClientRect(&client);
    int top = client.top;
    int topCount = 0;
    for (auto& button : m_vecButtons) {
        if (!button->m_bTop)
            continue;
        // Hidden buttons are counted too, so topCount - 1 is the index of the chosen section and
        // of its tree, whichever sections the user may see.
        ++topCount;
        if (button->GetStyle() & WS_VISIBLE) {
            button->MoveWindow(client.left, top, client.Width(), kButtonHeight);
            top += kButtonHeight;
        } else {
            button->MoveWindow(0, 0, 0, 0);
        }
    }
    int bottom = client.bottom;
    // Walked backwards, so the last section lies on the bottom edge and the others stack above it
    // in order. In a pane 500 high with section 2 chosen and all buttons visible, top ends at 66
    // and bottom at 412, leaving the tree 346.
    for (auto it = m_vecButtons.rbegin(); it != m_vecButtons.rend(); ++it) {
        if ((*it)->m_bTop)
            continue;
        if ((*it)->GetStyle() & WS_VISIBLE) {
            bottom -= kButtonHeight;
            (*it)->MoveWindow(client.left, bottom, client.Width(), kButtonHeight);
        } else {
            (*it)->MoveWindow(0, 0, 0, 0);
        }
    }
    if (m_pCurTree)
        m_pCurTree->ShowWindow(SW_HIDE);
    // The log section has no tree: none is shown, and m_pCurTree keeps the previous one.
    CTreeCtrl* tree = GetTree(topCount - 1);
    if (!tree)
        return;
    m_pCurTree = tree;
    tree->MoveWindow(client.left, top, client.Width(), bottom - top);
    tree->ShowWindow(SW_SHOW);
    tree->Invalidate();
}

// ---- trees -------------------------------------------------------------------------------

void CLeftView::BuildGroupTree(const Json::Value& groups, CTreeCtrl& tree)
{
    // Besides inserting nodes, the walk sorts the ids into the three level lists that GroupLevel
    // searches. It only appends, so the caller empties them first. A group of another level gets a
    // node but no list, and GroupLevel answers 0 for it.
    BuildLinkedTree(groups, true, [&](const Json::Value& group, int id, HTREEITEM parent, HTREEITEM& item) {
        switch (IntOf(group, "Level")) {
        case 1: m_vecLevel1Ids.push_back(id); break;
        case 2: m_vecLevel2Ids.push_back(id); break;
        case 3: m_vecLevel3Ids.push_back(id); break;
        default: break;
        }
        item = tree.InsertItem(TextOf(group, "name").c_str(), kImageClosedFolder, kImageOpenFolder,
                               parent ? parent : TVI_ROOT);
        tree.SetItemData(item, DWORD_PTR(id));
        return true;
    });
}

void CLeftView::BuildReportTree(const Json::Value& groups, CTreeCtrl& tree)
{
    // Accounts and groups may share ids here: every element is a node.
    BuildLinkedTree(groups, false, [&](const Json::Value& group, int id, HTREEITEM parent, HTREEITEM& item) {
        const int type = IntOf(group, "type");
        // The parent test comes into play for a type 2 element at the root: it is shown as a
        // folder with its name and may have children.
        const bool person = parent && type == 2;  // an account below a group: its id, no children
        if (person) {
            CString text;
            text.Format(L"%d", id);
            item = tree.InsertItem(text, kImagePerson, kImagePerson, parent);
        } else {
            item = tree.InsertItem(TextOf(group, "name").c_str(), kImageClosedFolder, kImageOpenFolder,
                                   parent ? parent : TVI_ROOT);
        }
        // The vector owns the record and the tree item keeps its raw address. As each record is
        // allocated separately, the address stays valid when the vector grows.
        m_vecReportNodes.push_back(std::make_unique<ReportTreeNode>(ReportTreeNode{type, id}));
        tree.SetItemData(item, DWORD_PTR(m_vecReportNodes.back().get()));
        return !person;
    });
}

void CLeftView::ExpandItem(CTreeCtrl& tree, HTREEITEM item, bool recursive)
{
    if (!item)
        return;
    if (tree.ItemHasChildren(item)) {
        tree.Expand(item, TVE_EXPAND);
        if (recursive)
            for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
                ExpandItem(tree, child, true);
    }
    // Expanding can push the selected node out of sight, so it is scrolled back into view. This
    // also happens when `item` has no children.
    if (HTREEITEM selected = tree.GetSelectedItem())
        tree.EnsureVisible(selected);
}

void CLeftView::DeleteChildItems(CTreeCtrl& tree, HTREEITEM item)
{
    // Asks for the first child again each time, because the deleted handle can no longer lead to
    // its sibling. Deleting a child removes everything below it as well.
    while (HTREEITEM child = tree.GetChildItem(item))
        tree.DeleteItem(child);
}

int CLeftView::GroupLevel(int id) const
{
    // Searches the lists filled by the last groups answer. The result is 1 to 3, or 0 for an
    // unknown id, which is also the answer for every id before that first answer.
    const std::vector<int>* levels[] = {&m_vecLevel1Ids, &m_vecLevel2Ids, &m_vecLevel3Ids};
    for (int i = 0; i < 3; ++i)
        if (std::find(levels[i]->begin(), levels[i]->end(), id) != levels[i]->end())
            return i + 1;
    return 0;
}

void CLeftView::OnGroupsAnswer()
{
    CTreeCtrl* tree = GetTree(0);
    if (!tree || !m_pViewData)
        return;
    // Works on a copy, so the cache lock is not held while the tree is rebuilt and sends its
    // notifications.
    Json::Value groups;
    {
        auto lock = m_pViewData->LockCache();
        if (m_pViewData->m_pSession)
            groups = m_pViewData->m_pSession->m_groups;
    }
    m_vecLevel1Ids.clear();
    m_vecLevel2Ids.clear();
    m_vecLevel3Ids.clear();
    tree->DeleteAllItems();
    BuildGroupTree(groups, *tree);
    ExpandItem(*tree, tree->GetRootItem(), false);
    // The template and report-group queries follow the groups answer only while m_pDlgGetData is
    // not registered.
    if (!m_pViewData->m_pDlgGetData.IsRegistered()) {
        m_pViewData->RequestQueryFeeTemplates();
        m_pViewData->RequestQueryMarginTemplates();
        m_pViewData->RequestQueryRateTemplates();
        m_pViewData->RequestQueryReportGroups();
    }
}

void CLeftView::FillTemplateTree(CTreeCtrl& tree, const std::vector<IdNameGroup>& groups)
{
    tree.DeleteAllItems();
    // The depth carries meaning: root, then group, then template. OnTemplateSelected tells a
    // template from a group by its parent, so an added level would break that test.
    HTREEITEM root = tree.InsertItem(Wide(m_pViewData->m_strRootName).c_str(), kImageClosedFolder, kImageOpenFolder);
    tree.SetItemData(root, 0);
    for (const IdNameGroup& group : groups) {
        HTREEITEM groupItem = tree.InsertItem(Wide(group.name).c_str(), kImageClosedFolder, kImageOpenFolder, root);
        tree.SetItemData(groupItem, DWORD_PTR(group.id));
        for (const IdName& templ : group.items) {
            HTREEITEM item = tree.InsertItem(Wide(templ.name).c_str(), kImageClosedFolder, kImageOpenFolder, groupItem);
            tree.SetItemData(item, DWORD_PTR(templ.id));
        }
    }
    ExpandItem(tree, root, false);
}

void CLeftView::UpdateTemplateGroup(CTreeCtrl& tree, const IdNameGroup& group)
{
    // The selected id is saved before the nodes go, since deleting the group's children can
    // destroy the selected one. If template 12 was selected and the answer still lists it, its new
    // node is selected; otherwise the tree's own choice stands.
    HTREEITEM selected = tree.GetSelectedItem();
    const DWORD_PTR remembered = selected ? tree.GetItemData(selected) : DWORD_PTR(-1);
    HTREEITEM root = tree.GetRootItem();
    HTREEITEM groupItem = root ? tree.GetChildItem(root) : nullptr;
    while (groupItem && tree.GetItemData(groupItem) != DWORD_PTR(group.id))
        groupItem = tree.GetNextSiblingItem(groupItem);
    // A group the tree does not show is ignored; only a full template list adds group nodes.
    if (!groupItem)
        return;
    DeleteChildItems(tree, groupItem);
    HTREEITEM reselect = nullptr;
    for (const IdName& templ : group.items) {
        HTREEITEM item = tree.InsertItem(Wide(templ.name).c_str(), kImageClosedFolder, kImageOpenFolder, groupItem);
        tree.SetItemData(item, DWORD_PTR(templ.id));
        if (DWORD_PTR(templ.id) == remembered)
            reselect = item;
    }
    ExpandItem(tree, groupItem, false);
    // This changes the selection, so for the tree on show OnTreeSelChanged runs and asks for the
    // template's rows again.
    if (reselect)
        tree.SelectItem(reselect);
}

void CLeftView::RefreshReportTree()
{
    CTreeCtrl* tree = GetTree(kReportTree);
    if (!tree || !m_pViewData)
        return;
    // The items go before the records they point to; in the reverse order a notification during
    // the deletion could read a freed node.
    tree->DeleteAllItems();
    m_vecReportNodes.clear();
    Json::Value groups;
    {
        auto lock = m_pViewData->LockCache();
        if (m_pViewData->m_pSession)
            groups = m_pViewData->m_pSession->m_reportGroups;
    }
    BuildReportTree(groups, *tree);
    ExpandItem(*tree, tree->GetRootItem(), false);
}

// ---- selection ---------------------------------------------------------------------------

bool CLeftView::SelectedData(CTreeCtrl* tree, DWORD_PTR& data) const
{
    // The return value tells "nothing selected" apart from item data 0, which the root of a
    // template tree has. `data` is left untouched on false.
    HTREEITEM item = tree ? tree->GetSelectedItem() : nullptr;
    if (!item)
        return false;
    data = tree->GetItemData(item);
    return true;
}

void CLeftView::OnTreeSelChanged()
{
    if (!m_pViewData || !m_pCurTree)
        return;
    CTopView* host = CTopView::Instance();
    HTREEITEM item = m_pCurTree->GetSelectedItem();
    // m_nCurSection holds the section's command id, not its index: 10000 is the group section and
    // 10005 the reports. The log section has no case, so nothing is asked for it.
    switch (m_nCurSection) {
    case 10000: {
        if (!item)
            return;
        const int id = int(m_pCurTree->GetItemData(item));
        const int level = GroupLevel(id);
        AskGroupLists(id, level);
        if (host) {
            if (CDlgCurPageNumber* page = host->GetCurrentPage())
                page->m_nCurPage = 1;
            host->ShowAccountTabs(level);
        }
        m_allocatableAsked = m_pViewData->RequestQueryAllocatableAccounts(id, 0);
        return;
    }
    case 10001:
    case 10002:
    case 10003:
        OnTemplateSelected(m_nCurSection);
        return;
    case 10004:
        if (item && host)
            if (CDlgCurPageNumber* page = host->GetCurrentPage())
                page->GotoPage(0);
        return;
    case 10005:
        // Posted before NotifyReportSelection posts its own message, so the host gets the query
        // notice first and the selected node after it.
        if (host)
            host->PostMessage(WM_COMMAND, ID_NOTIFY_QUERY, 0);
        if (item)
            NotifyReportSelection(item);
        return;
    default:
        return;
    }
}

// The first page of each list the group's level shows. The page that shows a list sends its
// query (and so waits for that answer only): the host's selected group is set first, as the
// pages read it. Without the page host the queries go all the same, as the server expects.
void CLeftView::AskGroupLists(int id, int level)
{
    struct ListOfLevel {
        int level;
        const wchar_t* menu;
        PageKind page;
        RequestTicket (CViewData::*query)(int groupId, int pageNum, int pageSize);
    };
    static const ListOfLevel kLists[] = {
        {1, L"管理员", PageKind::AccountManager, &CViewData::RequestQueryUsers},
        {2, L"主账号", PageKind::AccountMain, &CViewData::RequestQueryAccounts},
        {3, L"子账号", PageKind::AccountSub, &CViewData::RequestQuerySubAccounts},
    };
    CTopView* host = CTopView::Instance();
    if (host)
        host->m_nSelGroupId = id;
    for (const ListOfLevel& list : kLists) {
        // Lists add up with the level: a level 2 group asks for the first two, level 3 for all
        // three and level 0 for none. A list whose menu the user lacks is skipped.
        if (level < list.level || !HasMenu(list.menu))
            continue;
        if (CDlgCurPageNumber* page = host ? host->FindPage(list.page) : nullptr) {
            // Until the group's own rows come, the page shows none rather than another group's.
            if (CListCtrl* rows = page->GetPageList())
                rows->DeleteAllItems();
            page->GotoPage(1);
        }
        else
            (m_pViewData->*list.query)(id, 1, 100);
    }
}

void CLeftView::OnTemplateSelected(int section)
{
    CTopView* host = CTopView::Instance();
    HTREEITEM item = m_pCurTree->GetSelectedItem();
    HTREEITEM root = m_pCurTree->GetRootItem();
    // True only from the third depth down: the root fails the second test and a group, whose
    // parent is the root, fails the third. No selection counts as no template too. The caller has
    // already checked m_pCurTree.
    const bool isTemplate = item && item != root && m_pCurTree->GetParentItem(item) != root;
    // The page that shows a template's rates or rows asks for them and owns the wait; a group
    // ends any wait at once and the list says what to choose.
    const PageKind kind = section == 10001 ? PageKind::CommissionRate : section == 10002 ? PageKind::Margin : PageKind::Rate;
    CDlgCurPageNumber* page = host ? host->FindPageInCurrentSection(kind) : nullptr;
    CListCtrl* list = page ? page->GetPageList() : nullptr;
    if (!list)
        return;
    list->EnableWindow(isTemplate);
    if (isTemplate) {
        page->m_nCurPage = 1;  // another template starts at its first page
        page->QueryRowsOf(int(m_pCurTree->GetItemData(item)));
    } else
        page->ShowNoRows(CDlgCurPageNumber::ChooseTemplateText());
}

void CLeftView::NotifyReportSelection(HTREEITEM item)
{
    CTopView* host = CTopView::Instance();
    CTreeCtrl* tree = GetTree(kReportTree);
    if (!host || !tree || !item)
        return;
    CDlgCurPageNumber* current = host->GetCurrentPage();
    if (current)
        current->m_nCurPage = 1;
    const auto* node = reinterpret_cast<const ReportTreeNode*>(tree->GetItemData(item));
    if (!node)
        return;
    // The net-worth page asks for a group's master accounts itself, so it takes only its own answer.
    auto* worth = dynamic_cast<CDlg_Report_Worth*>(host->GetWorthPage());
    // The level comes from the lists of the group tree, so this branch needs an earlier groups
    // answer. It returns without posting ID_NOTIFY_TREE_SELECT.
    if (worth && worth == current && node->type == 1 && GroupLevel(node->id) == 2) {
        worth->QueryMasterAccounts(node->id);
        return;
    }
    if (worth)
        worth->DropMasterAccounts();
    // A group (type 1) is reported as -1, any other node by its own id: account 1203 posts 1203.
    host->PostMessage(WM_COMMAND, ID_NOTIFY_TREE_SELECT, node->type == 1 ? LPARAM(-1) : LPARAM(node->id));
}

void CLeftView::OnTreeClick()
{
    CTreeCtrl* tree = GetTree(kReportTree);
    // Handles a click on the node already selected, which sends no TVN_SELCHANGED, so that it asks
    // again. Clicks on other nodes are left to OnTreeSelChanged.
    if (m_nCurSection != 10005 || !tree || m_pCurTree != tree || !m_pViewData)
        return;
    const DWORD pos = GetMessagePos();
    // The message position packs two signed 16-bit screen coordinates. The casts to short keep
    // negative ones, as on a monitor left of the main one: 0xFFF6 becomes -10, not 65526.
    CPoint point(short(LOWORD(pos)), short(HIWORD(pos)));
    tree->ScreenToClient(&point);
    HTREEITEM hit = tree->HitTest(point);
    if (!hit || hit != tree->GetSelectedItem())
        return;
    if (CTopView* host = CTopView::Instance())
        host->PostMessage(WM_COMMAND, ID_NOTIFY_QUERY, 0);
    NotifyReportSelection(hit);
}

// ---- answers -----------------------------------------------------------------------------

BOOL CLeftView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The meaning of lParam depends on the code: for the template queries it is a RequestResult to
    // be freed, for the rights, groups and report-group answers 0 means success. Read `result`
    // only under codes that carry one.
    auto* result = reinterpret_cast<RequestResult*>(lParam);
    switch (wParam) {
    case REQ_USER_QUERY_USER_RIGHTS:
        if (lParam == 0)
            RebuildSections();
        return TRUE;
    case REQ_USER_QUERY_GROUPS:
        if (lParam == 0)
            OnGroupsAnswer();
        return TRUE;
    case REQ_FEE_QUERY_TMPS:
    case REQ_MARGIN_QUERY_TMPS:
    case REQ_RATE_QUERY_TMPS:
    case REQ_FEE_QUERY_TEMPLATES:
    case REQ_MARGIN_QUERY_TEMPLATES:
    case REQ_RATE_QUERY_TEMPLATES: {
        const int tree = wParam == REQ_FEE_QUERY_TMPS || wParam == REQ_FEE_QUERY_TEMPLATES       ? 1
                         : wParam == REQ_MARGIN_QUERY_TMPS || wParam == REQ_MARGIN_QUERY_TEMPLATES ? 2
                                                                                                   : 3;
        if (result && result->code == 0 && m_pViewData && GetTree(tree)) {
            // Held while the tree is filled, because the template lists are read in place and not
            // copied.
            auto lock = m_pViewData->LockCache();
            // The _TEMPLATES answers rebuild the whole tree, the _TMPS answers only the one group
            // held in the cache. Both arrays below are indexed by tree - 1, in the order fee,
            // margin, rate.
            const bool whole = wParam == REQ_FEE_QUERY_TEMPLATES || wParam == REQ_MARGIN_QUERY_TEMPLATES ||
                               wParam == REQ_RATE_QUERY_TEMPLATES;
            const std::vector<IdNameGroup>* all[] = {&m_pViewData->m_feeTemplates, &m_pViewData->m_marginTemplates,
                                                      &m_pViewData->m_rateTemplates};
            const IdNameGroup* one[] = {&m_pViewData->m_feeTmpGroup, &m_pViewData->m_marginTmpGroup,
                                        &m_pViewData->m_rateTmpGroup};
            if (whole)
                FillTemplateTree(*GetTree(tree), *all[tree - 1]);
            else
                UpdateTemplateGroup(*GetTree(tree), *one[tree - 1]);
        }
        // Reached on failure too, and when the tree does not exist yet, so the result is freed in
        // each case; deleting null does nothing.
        delete result;
        return TRUE;
    }
    case REQ_REPORT_QUERY_GROUPS:
        if (lParam == 0)
            RefreshReportTree();
        return TRUE;
    case REQ_USER_QUERY_GROUP_BY_ID:
        OnGroupDetailAnswer(lParam);
        return TRUE;
    case REQ_USER_ADD_GROUP:
    case REQ_USER_DEL_GROUP:
    case REQ_USER_MODIFY_GROUP:
    case REQ_FEE_ADD_TEMPLATE:
    case REQ_FEE_MODIFY_TEMPLATE:
    case REQ_FEE_DEL_TEMPLATE:
    case REQ_FEE_UPLOAD_TMPS:
    case REQ_MARGIN_ADD_TEMPLATE:
    case REQ_MARGIN_MODIFY_TEMPLATE:
    case REQ_MARGIN_DEL_TEMPLATE:
    case REQ_MARGIN_UPLOAD_TMPS:
    case REQ_RATE_ADD_RATE:
    case REQ_RATE_DEL_RATE:
        OnModifyAnswer(wParam, lParam);
        return TRUE;
    default:
        break;
    }
    // Comes after the switch, so only notifications for this view without a case of their own are
    // discarded. Other commands go on to the base class.
    if (IsNotificationFor(WND_LEFT_VIEW, wParam)) {
        DiscardNotification(wParam, lParam);
        return TRUE;
    }
    return CView::OnCommand(wParam, lParam);
}
