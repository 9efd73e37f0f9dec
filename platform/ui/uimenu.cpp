/*
 * Keeps menus as trees of items and mirrors them into Qt widgets. A registry maps ids to item
 * tables; LoadMenu copies a table into m_items, while AppendMenu builds the same kind of tree item
 * by item. The methods that take an id or position go through Find and work on the flags and texts
 * held here, not on a Qt widget. Such changes show once FillQMenu or FillMenuBar rebuilds from
 * m_items, which a sub-menu does as it opens. A chosen command ends as WM_COMMAND or as
 * TrackPopupMenu's result.
 */
#include "uimenu.h"

#include <map>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "private/qtconv.h"
#include "uimodal.h"
#include "uiwnd.h"

using ui::FromQ;
using ui::ToQ;

namespace {
// A function-local static is built on first use, so RegisterMenu can run from static initializers
// in other source files, whatever order they run in.
std::map<UINT, const MenuTemplate*>& Menus() {
    static std::map<UINT, const MenuTemplate*> menus;
    return menus;
}
constexpr UINT kPopupId = static_cast<UINT>(-1);
}  // namespace

// Stores the address, not a copy, so the template must outlive its use by LoadMenu. A second
// template with the same id replaces the first. The constant result lets a static variable's
// initializer make the call.
bool ui::RegisterMenu(const MenuTemplate& menu) {
    Menus()[menu.id] = &menu;
    return true;
}

const MenuTemplate* ui::FindMenu(UINT id) {
    auto it = Menus().find(id);
    return it == Menus().end() ? nullptr : it->second;
}

CMenu::CMenu() = default;
CMenu::~CMenu() = default;

// Appends to m_items without clearing, and recurses for sub-menus. MF_POPUP is derived from a
// non-empty popup table, so tables need not set it.
void CMenu::Load(const std::vector<MenuItemDef>& defs) {
    for (const MenuItemDef& def : defs) {
        Item item;
        item.id = def.id;
        item.text = def.text;
        item.flags = def.flags;
        if (!def.popup.empty()) {
            item.popup = std::make_unique<CMenu>();
            item.popup->Load(def.popup);
            item.flags |= MF_POPUP;
        }
        m_items.push_back(std::move(item));
    }
}

// The lookup comes before the clear, so an unknown id leaves the current items in place.
BOOL CMenu::LoadMenu(UINT id) {
    const MenuTemplate* t = ui::FindMenu(id);
    if (!t) return FALSE;
    m_items.clear();
    Load(t->items);
    return TRUE;
}

BOOL CMenu::CreatePopupMenu() {
    m_items.clear();
    return TRUE;
}

BOOL CMenu::DestroyMenu() {
    m_items.clear();
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, LPCTSTR text) {
    Item item;
    item.flags = flags;
    item.text = text;
    if (flags & MF_POPUP) {
        // The popup's items are copied: this menu owns what it shows.
        auto* source = reinterpret_cast<CMenu*>(idOrPopup);
        // Nested popups go back through AppendMenu, which copies their items in turn, so the whole
        // tree is duplicated and later changes to the source do not show here. A null source gives
        // an empty sub-menu.
        item.popup = std::make_unique<CMenu>();
        if (source)
            for (const Item& i : source->m_items) item.popup->AppendMenu(i.flags, i.popup ? reinterpret_cast<UINT_PTR>(i.popup.get()) : i.id, i.text);
    } else {
        item.id = static_cast<UINT>(idOrPopup);
    }
    m_items.push_back(std::move(item));
    return TRUE;
}

// The result still belongs to this menu and dies with its item; a plain item or a position out of
// range gives nullptr.
CMenu* CMenu::GetSubMenu(int position) const {
    if (position < 0 || position >= static_cast<int>(m_items.size())) return nullptr;
    return m_items[static_cast<size_t>(position)].popup.get();
}

int CMenu::GetMenuItemCount() const { return static_cast<int>(m_items.size()); }

UINT CMenu::GetMenuItemID(int position) const {
    if (position < 0 || position >= static_cast<int>(m_items.size())) return kPopupId;
    const Item& item = m_items[static_cast<size_t>(position)];
    return item.popup ? kPopupId : item.id;
}

// With MF_BYPOSITION this looks at this level only and can return a separator or a sub-menu. By
// command it searches depth first, skips separators and does not match a sub-menu's own id. The
// returned pointer holds only until m_items changes.
CMenu::Item* CMenu::Find(UINT idOrPosition, UINT flags, CMenu** owner) {
    if (flags & MF_BYPOSITION) {
        if (idOrPosition >= m_items.size()) return nullptr;
        if (owner) *owner = this;
        return &m_items[idOrPosition];
    }
    for (Item& item : m_items) {
        if (item.popup) {
            if (Item* found = item.popup->Find(idOrPosition, flags, owner)) return found;
        } else if (item.id == idOrPosition && !(item.flags & MF_SEPARATOR)) {
            if (owner) *owner = this;
            return &item;
        }
    }
    return nullptr;
}

const CMenu::Item* CMenu::Find(UINT idOrPosition, UINT flags) const { return const_cast<CMenu*>(this)->Find(idOrPosition, flags); }

int CMenu::GetMenuString(UINT idOrPosition, CString& text, UINT flags) const {
    const Item* item = Find(idOrPosition, flags);
    text = item ? item->text : CString();
    return text.GetLength();
}

// Replaces both state bits and keeps the others: an item with MF_CHECKED and MF_GRAYED, given
// MF_ENABLED (0), keeps MF_CHECKED, and MF_GRAYED is returned.
UINT CMenu::EnableMenuItem(UINT idOrPosition, UINT enable) {
    Item* item = Find(idOrPosition, enable & MF_BYPOSITION);
    if (!item) return static_cast<UINT>(-1);
    UINT old = item->flags & (MF_GRAYED | MF_DISABLED);
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return old;
}

UINT CMenu::CheckMenuItem(UINT idOrPosition, UINT check) {
    Item* item = Find(idOrPosition, check & MF_BYPOSITION);
    if (!item) return static_cast<UINT>(-1);
    UINT old = item->flags & MF_CHECKED;
    item->flags = (item->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return old;
}

UINT CMenu::GetMenuState(UINT idOrPosition, UINT flags) const {
    const Item* item = Find(idOrPosition, flags);
    return item ? item->flags : static_cast<UINT>(-1);
}

BOOL CMenu::ModifyMenu(UINT idOrPosition, UINT flags, UINT_PTR newId, LPCTSTR text) {
    Item* item = Find(idOrPosition, flags & MF_BYPOSITION);
    if (!item) return FALSE;
    if (!(flags & MF_POPUP)) item->id = static_cast<UINT>(newId);
    if (text) item->text = text;
    // MF_POPUP is carried over from the old flags because the item keeps its popup; MF_BYPOSITION
    // only addresses the item and must not be stored as state.
    item->flags = (item->flags & MF_POPUP) | (flags & ~MF_BYPOSITION);
    return TRUE;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT) {
    ui::ModalRequest request;
    request.kind = ui::ModalKind::PopupMenu;
    request.menu = this;
    request.point.x = x;
    request.point.y = y;
    request.flags = flags;
    // Blocks until the handler answers; 0 stands for no choice. The answer is looked up again so
    // that an id not in this menu, or one that is grayed or disabled, also counts as no choice.
    UINT chosen = static_cast<UINT>(ui::ActiveModalHandler().Ask(request).result);
    const Item* item = chosen ? Find(chosen, MF_BYCOMMAND) : nullptr;
    if (!item || (item->flags & (MF_GRAYED | MF_DISABLED))) chosen = 0;
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    // The command reaches the owner after the menu has closed, as a posted WM_COMMAND.
    if (chosen && owner) owner->PostMessage(WM_COMMAND, chosen, 0);
    return TRUE;
}

// Texts go to Qt as they are: both mark the mnemonic with "&".

void CMenu::FillQMenu(QMenu* menu, CWnd* target, const std::function<void(CMenu*)>& beforeShow) {
    menu->clear();
    for (Item& item : m_items) {
        if (item.flags & MF_SEPARATOR) {
            menu->addSeparator();
            continue;
        }
        if (item.popup) {
            QMenu* sub = menu->addMenu(ToQ(item.text));
            CMenu* popup = item.popup.get();
            // The lambda holds a raw CMenu pointer, so this CMenu tree must outlive the Qt menu or
            // be left unchanged while it exists. beforeShow runs first because the refill reads
            // the flags it may set.
            QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, popup, target, beforeShow] {
                if (beforeShow) beforeShow(popup);
                popup->FillQMenu(sub, target, beforeShow);
            });
            popup->FillQMenu(sub, target, beforeShow);
            continue;
        }
        QAction* action = menu->addAction(ToQ(item.text));
        action->setData(item.id);
        action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
        action->setCheckable((item.flags & MF_CHECKED) != 0);
        action->setChecked((item.flags & MF_CHECKED) != 0);
        if (target) {
            // Window handle and id are captured by value, so the action does not depend on the
            // Item, which may move or go away when m_items changes.
            HWND hwnd = target->m_hWnd;
            UINT id = item.id;
            QObject::connect(action, &QAction::triggered, menu, [hwnd, id] { ::SendMessage(hwnd, WM_COMMAND, id, 0); });
        }
    }
}

void CMenu::FillMenuBar(QMenuBar* bar, CWnd* target, const std::function<void(CMenu*)>& beforeShow) {
    bar->clear();
    for (Item& item : m_items) {
        // A top-level item without a popup becomes a direct command on the bar; the others become
        // drop-down menus that refill on opening, as in FillQMenu.
        if (!item.popup) {
            QAction* action = bar->addAction(ToQ(item.text));
            HWND hwnd = target ? target->m_hWnd : nullptr;
            UINT id = item.id;
            QObject::connect(action, &QAction::triggered, bar, [hwnd, id] { ::SendMessage(hwnd, WM_COMMAND, id, 0); });
            continue;
        }
        QMenu* sub = bar->addMenu(ToQ(item.text));
        CMenu* popup = item.popup.get();
        QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, popup, target, beforeShow] {
            if (beforeShow) beforeShow(popup);
            popup->FillQMenu(sub, target, beforeShow);
        });
        popup->FillQMenu(sub, target, beforeShow);
    }
}
