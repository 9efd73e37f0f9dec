// The navigation view's context menus, their commands, the answers of the modifying requests
// and the template CSV import and export.
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

#include "api/ViewData.h"
#include "codepage.h"
#include "log/ExportFile.h"
#include "shell/LeftView.h"
#include "shell/NavigationDialogs.h"
#include "shell/SessionAnswers.h"
#include "shell/TopView.h"
#include "w32crt.h"

namespace {

enum MenuCommand : UINT {
    ID_GROUP_ADD = 32771, ID_GROUP_MODIFY = 32772, ID_GROUP_DELETE = 32773, ID_GROUP_REFRESH = 32774,
    ID_FEE_ADD = 32777, ID_FEE_IMPORT = 32778, ID_FEE_MODIFY = 32782, ID_FEE_DELETE = 32783, ID_FEE_EXPORT = 32784,
    ID_RATE_MODIFY = 32790, ID_RATE_DELETE = 32792, ID_RATE_ADD = 32794,
    ID_MARGIN_ADD = 32796, ID_MARGIN_IMPORT = 32798, ID_MARGIN_MODIFY = 32802, ID_MARGIN_DELETE = 32803,
    ID_MARGIN_EXPORT = 32804,
};

const MenuTemplate kContextMenus[] = {
    {IDR_GROUP_MENU, {{0, L"", {{ID_GROUP_ADD, L"添加"}, {ID_GROUP_MODIFY, L"修改"}, {ID_GROUP_DELETE, L"删除"}, {0, nullptr, {}, MF_SEPARATOR}, {ID_GROUP_REFRESH, L"刷新"}}}}},
    {313, {{0, L"", {{ID_FEE_ADD, L"添加"}, {0, nullptr, {}, MF_SEPARATOR}, {ID_FEE_IMPORT, L"导入"}}}}},
    {314, {{0, L"", {{ID_FEE_MODIFY, L"修改"}, {ID_FEE_DELETE, L"删除"}, {0, nullptr, {}, MF_SEPARATOR}, {ID_FEE_EXPORT, L"导出"}}}}},
    {321, {{0, L"", {{ID_MARGIN_ADD, L"添加"}, {0, nullptr, {}, MF_SEPARATOR}, {ID_MARGIN_IMPORT, L"导入"}}}}},
    {322, {{0, L"", {{ID_MARGIN_MODIFY, L"修改"}, {ID_MARGIN_DELETE, L"删除"}, {0, nullptr, {}, MF_SEPARATOR}, {ID_MARGIN_EXPORT, L"导出"}}}}},
    {320, {{0, L"", {{ID_RATE_ADD, L"添加"}}}}},
    {319, {{0, L"", {{ID_RATE_MODIFY, L"修改"}, {ID_RATE_DELETE, L"删除"}}}}},
};
const bool kMenusRegistered = [] {
    for (const MenuTemplate& menu : kContextMenus)
        ui::RegisterMenu(menu);
    return true;
}();

// Which menu a right click shows: section → (group menu, template menu); 0 for none.
struct SectionMenus {
    int section;
    UINT groupMenu;
    UINT templateMenu;
};
const SectionMenus kSectionMenus[] = {{10001, 313, 314}, {10002, 321, 322}, {10003, 320, 319}};

// After a successful change: which tree's group to re-query. The change's ticket names the
// group, or the template whose group it is: never the selection when the answer lands, which
// may be another tree's node by then.
struct ModifyAnswer {
    int code;
    int tree;            // 0: the group tree (whole query), 1-3 template trees
    bool aboutTemplate;  // the ticket's subject is a template of the tree, else its group
};
const ModifyAnswer kModifyAnswers[] = {
    {REQ_USER_ADD_GROUP, 0, false},       {REQ_USER_DEL_GROUP, 0, false},       {REQ_USER_MODIFY_GROUP, 0, false},
    {REQ_FEE_ADD_TEMPLATE, 1, false},     {REQ_FEE_UPLOAD_TMPS, 1, false},      {REQ_FEE_MODIFY_TEMPLATE, 1, true},
    {REQ_FEE_DEL_TEMPLATE, 1, true},      {REQ_MARGIN_ADD_TEMPLATE, 2, false},  {REQ_MARGIN_UPLOAD_TMPS, 2, false},
    {REQ_MARGIN_MODIFY_TEMPLATE, 2, true}, {REQ_MARGIN_DEL_TEMPLATE, 2, true},  {REQ_RATE_ADD_RATE, 3, false},
    {REQ_RATE_DEL_RATE, 3, true},         {REQ_RATE_MODIFY_RATE, 3, true},
};

// The group of template `templateId` in a template tree (root, groups, their templates); none
// when the tree holds no such template.
std::optional<int> GroupOfTemplate(const CTreeCtrl& tree, int templateId)
{
    const HTREEITEM root = tree.GetRootItem();
    for (HTREEITEM group = root ? tree.GetChildItem(root) : nullptr; group; group = tree.GetNextSiblingItem(group))
        for (HTREEITEM item = tree.GetChildItem(group); item; item = tree.GetNextSiblingItem(item))
            if (int(tree.GetItemData(item)) == templateId)
                return int(tree.GetItemData(group));
    return std::nullopt;
}

constexpr DWORD kImportFlags = 0x0088000E;  // overwrite prompt, hide read-only, no directory change, explorer, sizing

const wchar_t kGroupGoneText[] = L"该组已不在组列表中，未打开修改组。";

// The node of `tree` at or below `first` and its siblings whose item data is `data`; null
// when none is.
HTREEITEM FindItemWithData(const CTreeCtrl& tree, HTREEITEM first, DWORD_PTR data)
{
    for (HTREEITEM item = first; item; item = tree.GetNextSiblingItem(item)) {
        if (tree.GetItemData(item) == data)
            return item;
        if (HTREEITEM found = FindItemWithData(tree, tree.GetChildItem(item), data))
            return found;
    }
    return nullptr;
}

const wchar_t kTemplateRowsNotLoadedText[] = L"该模板的费率尚未从服务器取回，请稍后再导出。";

}  // namespace

NavigationDialogs& TheNavigationDialogs()
{
    static NavigationDialogs dialogs;
    return dialogs;
}

bool CLeftView::TemplateNameFromFile(const CString& fileName, bool isFee, CString& name)
{
    return ::TemplateNameFromFile(fileName, isFee ? E_TemplateKind::Fee : E_TemplateKind::Margin, name);
}

void CLeftView::BindMenuCommands()
{
    OnCommandId(ID_GROUP_ADD, [this] {
        CTreeCtrl* tree = GetTree(0);
        HTREEITEM item = tree ? tree->GetSelectedItem() : nullptr;
        if (!item || !TheNavigationDialogs().openGroup)
            return;
        GroupDialogArgs args;
        args.parentId = int(tree->GetItemData(item));
        args.parentName = tree->GetItemText(item);
        TheNavigationDialogs().openGroup(this, args);
    });
    OnCommandId(ID_GROUP_MODIFY, [this] {
        DWORD_PTR id = 0;
        if (!m_pViewData || !SelectedData(GetTree(0), id))
            return;
        m_awaited.Await(m_pViewData->RequestQueryGroupById(int(id)));
    });
    OnCommandId(ID_GROUP_DELETE, [this] {
        DWORD_PTR id = 0;
        if (m_pViewData && SelectedData(GetTree(0), id))
            m_pViewData->RequestDelGroup(int(id));
    });
    OnCommandId(ID_FEE_ADD, [this] { OpenTemplateDialog(L"添加", REQ_FEE_ADD_TEMPLATE); });
    OnCommandId(ID_FEE_MODIFY, [this] { OpenTemplateDialog(L"修改", REQ_FEE_MODIFY_TEMPLATE); });
    OnCommandId(ID_MARGIN_ADD, [this] { OpenTemplateDialog(L"添加", REQ_MARGIN_ADD_TEMPLATE); });
    OnCommandId(ID_MARGIN_MODIFY, [this] { OpenTemplateDialog(L"修改", REQ_MARGIN_MODIFY_TEMPLATE); });
    OnCommandId(ID_FEE_DELETE, [this] { AskAndDelete(L"删除该手续费模板?", &CViewData::RequestDelFeeTemplate); });
    OnCommandId(ID_MARGIN_DELETE, [this] { AskAndDelete(L"删除该保证金模板?", &CViewData::RequestDelMarginTemplate); });
    OnCommandId(ID_RATE_DELETE, [this] { AskAndDelete(L"删除该汇率模板?", &CViewData::RequestDelRate); });
    OnCommandId(ID_FEE_IMPORT, [this] { ImportFeeTemplate(); });
    OnCommandId(ID_MARGIN_IMPORT, [this] { ImportMarginTemplate(); });
    OnCommandId(ID_FEE_EXPORT, [this] { ExportFeeTemplate(); });
    OnCommandId(ID_MARGIN_EXPORT, [this] { ExportMarginTemplate(); });
    OnCommandId(ID_RATE_ADD, [this] {
        HTREEITEM item = m_pCurTree ? m_pCurTree->GetSelectedItem() : nullptr;
        if (!item || !TheNavigationDialogs().openRate)
            return;
        RateDialogArgs args;
        args.requestCode = REQ_RATE_ADD_RATE;
        args.id = int(m_pCurTree->GetItemData(item));
        args.name = m_pCurTree->GetItemText(item);
        TheNavigationDialogs().openRate(this, args);
    });
    OnCommandId(ID_RATE_MODIFY, [this] { ModifyRate(); });
    // "刷新" asks for the group tree again, as its name promises.
    OnCommandId(ID_GROUP_REFRESH, [this] {
        if (m_pViewData)
            m_pViewData->RequestQueryGroups();
    });
}

void CLeftView::OpenTemplateDialog(const wchar_t* caption, int requestCode)
{
    HTREEITEM item = m_pCurTree ? m_pCurTree->GetSelectedItem() : nullptr;
    if (!item || !TheNavigationDialogs().openTemplate)
        return;
    TemplateDialogArgs args;
    args.caption = caption;
    args.id = int(m_pCurTree->GetItemData(item));
    args.name = m_pCurTree->GetItemText(item);
    args.requestCode = requestCode;
    TheNavigationDialogs().openTemplate(this, args);
}

void CLeftView::AskAndDelete(const wchar_t* question, RequestTicket (CViewData::*request)(int))
{
    DWORD_PTR id = 0;
    if (!SelectedData(m_pCurTree, id))
        return;
    if (MessageBox(question, L"提示", MB_YESNO) != IDYES || !m_pViewData)
        return;
    (m_pViewData->*request)(int(id));
}

void CLeftView::ModifyRate()
{
    CTopView* host = CTopView::Instance();
    CDlgCurPageNumber* page = host ? host->FindPageInCurrentSection(PageKind::Rate) : nullptr;
    // The rate page edits the rates it lists, the copy of its own answer about the template the
    // right click selected: the same 修改汇率 as its menu's and the top bar's, never a second
    // read of the cache, which a later answer about another template may have refilled.
    if (page && m_pCurTree && m_pCurTree->GetSelectedItem())
        page->SendMessage(WM_COMMAND, kRatePageModifyCommand, 0);
}

void CLeftView::OnTreeRightClick(NMHDR*, LRESULT* result)
{
    if (result)
        *result = 1;
    if (!m_pCurTree)
        return;
    const DWORD pos = GetMessagePos();
    CPoint screen(short(LOWORD(pos)), short(HIWORD(pos)));
    CPoint point = screen;
    m_pCurTree->ScreenToClient(&point);
    HTREEITEM item = m_pCurTree->HitTest(point);
    if (!item)
        return;
    m_pCurTree->SelectItem(item);
    UINT menuId = 0;
    if (m_nCurSection == int(ID_SECTION_FIRST)) {
        menuId = IDR_GROUP_MENU;
    } else {
        HTREEITEM root = m_pCurTree->GetRootItem();
        for (const SectionMenus& menus : kSectionMenus)
            if (menus.section == m_nCurSection && item != root)
                menuId = m_pCurTree->GetParentItem(item) == root ? menus.groupMenu : menus.templateMenu;
    }
    if (menuId == 0)
        return;
    CMenu menu;
    if (!menu.LoadMenu(menuId))
        return;
    if (CMenu* popup = menu.GetSubMenu(0))
        popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

// ---- answers -----------------------------------------------------------------------------

bool CLeftView::Succeeded(const RequestResult* result)
{
    if (!result)
        return false;
    if (result->code != 0)
        MessageBox(codepage::GbkToWide(result->message).c_str(), L"提示", MB_OK);
    return result->code == 0;
}

void CLeftView::OnModifyAnswer(WPARAM code, LPARAM lParam)
{
    std::unique_ptr<RequestResult> result(reinterpret_cast<RequestResult*>(lParam));
    if (Succeeded(result.get()))
        AskTemplatesAfterChange(E_RequestCode(code), DeliveredTicket().subject);
}

void CLeftView::AskTemplatesAfterChange(E_RequestCode code, int subject)
{
    if (!m_pViewData)
        return;
    for (const ModifyAnswer& answer : kModifyAnswers) {
        if (answer.code != code)
            continue;
        if (answer.tree == 0) {
            if (GetParentFrame())
                m_pViewData->RequestQueryGroups();
            return;
        }
        const CTreeCtrl* tree = GetTree(answer.tree);
        const std::optional<int> group = !answer.aboutTemplate ? std::optional<int>(subject)
                                         : tree                ? GroupOfTemplate(*tree, subject)
                                                               : std::nullopt;
        if (!group || *group == RequestTicket::kNoSubject)
            return;
        RequestTicket (CViewData::*query[])(int) = {&CViewData::RequestQueryFeeTmps, &CViewData::RequestQueryMarginTmps,
                                                    &CViewData::RequestQueryRateTmps};
        (m_pViewData->*query[answer.tree - 1])(*group);
        return;
    }
}

// "修改组" opens on the group detail that answers the navigation view's latest 修改, for the
// group it was asked about, named in its title, whichever node is selected when it arrives:
// the dialog shows the copy of that group's own detail and OK changes that group only. After
// a failure it tells why and opens nothing, as an empty dialog would offer to save an empty
// group over the real one.
void CLeftView::OnGroupDetailAnswer(LPARAM lParam)
{
    std::unique_ptr<RequestResult> result(reinterpret_cast<RequestResult*>(lParam));
    // Only the answer to the latest 修改 is told or shown: a failure of an earlier one is
    // news of a question the person has moved on from.
    if (!m_pViewData)
        return;
    auto detail = m_awaited.TakeOwn(
        REQ_USER_QUERY_GROUP_BY_ID, FailureText(result.get()),
        [this](const RequestTicket& answer) { return CopySessionAnswer(*m_pViewData, &SessionData::m_groupDetail, answer); },
        [this](const RequestTicket& answer) { m_awaited.Await(m_pViewData->RequestQueryGroupById(answer.subject)); });
    if (detail)
        OpenGroupModify(detail.ticket.subject, std::move(*detail.copy));
}

void CLeftView::OpenGroupModify(int groupId, Json::Value detail)
{
    CTreeCtrl* tree = GetTree(0);
    const HTREEITEM item = tree ? FindItemWithData(*tree, tree->GetRootItem(), DWORD_PTR(groupId)) : nullptr;
    // Its parent is read from the tree: a group the tree no longer holds (deleted and the tree
    // rebuilt meanwhile) cannot be placed.
    if (!item) {
        MessageBox(kGroupGoneText, L"提示", MB_OK);
        return;
    }
    if (!TheNavigationDialogs().openGroup)
        return;
    GroupDialogArgs args;
    args.modify = true;
    args.groupId = groupId;
    args.level = GroupLevel(groupId);
    args.detail = std::move(detail);
    if (HTREEITEM parent = tree->GetParentItem(item)) {
        args.parentId = int(tree->GetItemData(parent));
        args.parentName = tree->GetItemText(parent);
    }
    TheNavigationDialogs().openGroup(this, args);
}

// ---- template CSV files ------------------------------------------------------------------

void CLeftView::ImportTemplate(E_TemplateKind family)
{
    const TemplateCsvTexts& texts = TemplateCsvTextsOf(family);
    CFileDialog dialog(TRUE, nullptr, nullptr, kImportFlags, texts.importFilter, this);
    dialog.m_ofn.lpstrTitle = texts.importTitle;
    if (dialog.DoModal() != IDOK)
        return;
    const CString path = dialog.GetPathName();
    if (MessageBox(CString(texts.importConfirm) + path + L" ?", L"确认", MB_YESNO) != IDYES)
        return;
    std::string upload;
    switch (ReadTemplateCsv(path, upload)) {
    case TemplateCsvRead::OpenFailed:
        MessageBox(L"打开文件失败, 如果文件已打开请先关闭.", L"提示", MB_OK);
        return;
    case TemplateCsvRead::BadFormat:
        MessageBox(L"文件内容格式错误.", L"提示", MB_OK);
        return;
    case TemplateCsvRead::Ok:
        break;
    }
    if (upload.empty())
        return;
    DWORD_PTR groupId = 0;
    if (!m_pViewData || !SelectedData(m_pCurTree, groupId))
        return;
    CString name;
    ::TemplateNameFromFile(dialog.GetFileName(), family, name);
    const std::string gbkName = codepage::WideToGbk(name.GetString());
    if (family == E_TemplateKind::Fee)
        m_pViewData->RequestUploadFeeTmps(int(groupId), gbkName, upload);
    else
        m_pViewData->RequestUploadMarginTmps(int(groupId), gbkName, upload);
}

void CLeftView::ExportTemplate(E_TemplateKind family)
{
    if (!m_pViewData)
        return;
    const TemplateCsvTexts& texts = TemplateCsvTextsOf(family);
    HTREEITEM item = m_pCurTree ? m_pCurTree->GetSelectedItem() : nullptr;
    if (!item)
        return;
    // Only the chosen template's own rows: right after choosing it (the right click selects
    // it) the cache may still hold the template shown before, until the server answers.
    // The rows are those the family's page asked for and shows.
    const int chosen = int(m_pCurTree->GetItemData(item));
    const bool fee = family == E_TemplateKind::Fee;
    CTopView* host = CTopView::Instance();
    CDlgCurPageNumber* page = host ? host->FindPage(fee ? PageKind::CommissionRate : PageKind::Margin) : nullptr;
    const bool shown = page && page->ShowsRowsOf(chosen);
    const std::optional<std::vector<TemplateRateRow>> rows =
        shown ? CAwaitedAnswers::CopyIfFilled(*m_pViewData, fee ? m_pViewData->m_feeRows : m_pViewData->m_marginRows,
                                              page->RowsShown(), [](const std::vector<TemplateRateRow>& cache) { return cache; })
              : std::nullopt;
    if (!rows) {
        // The page shows rows whose answer a later one replaced in the cache: it asks again.
        if (shown)
            page->QueryRowsOf(chosen);
        MessageBox(kTemplateRowsNotLoadedText, L"提示", MB_OK | MB_ICONINFORMATION);
        return;
    }
    const CString defaultName = CString(texts.namePrefix) + m_pCurTree->GetItemText(item);
    CFileDialog dialog(FALSE, L"csv", defaultName, OFN_NOCHANGEDIR, L"CSV文件(*.csv)|*.csv||", this);
    if (dialog.DoModal() != IDOK)
        return;
    if (const CString refusal = ExportTargetRefusal(dialog.GetPathName()); !refusal.IsEmpty()) {
        MessageBox(refusal, L"提示", MB_OK | MB_ICONWARNING);
        return;
    }
    // One write of the whole text: the file is complete or the failure is reported.
    if (WriteLogTitle(dialog.GetPathName(), FormatTemplateCsv(family, *rows)))
        MessageBox(texts.exportDone, L"提示", MB_OK | MB_ICONINFORMATION);
    else
        MessageBox(WithWriteFailureReason(texts.exportFailed), L"提示", MB_OK | MB_ICONWARNING);
}
