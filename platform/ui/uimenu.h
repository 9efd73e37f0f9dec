#pragma once
// Menus as data, like a resource script: a menu bar or a popup is a table of items with
// command ids, texts and sub-menus. CMenu holds one, answers MFC's queries, and shows popups
// through the modal seam (a person picks the item; tests script it).
//
//   const MenuTemplate kNodeMenu = {32811, {
//       {0, L"_POPUP_", {{32771, L"添加组"}, {32772, L"修改组"}, {0, nullptr, {}, MF_SEPARATOR}, {32773, L"删除组"}}},
//   }};
//   static const bool kRegistered = ui::RegisterMenu(kNodeMenu);
#include <functional>
#include <memory>
#include <vector>

#include "cstring.h"
#include "uidefs.h"
#include "uigeometry.h"

class CWnd;
class QMenu;
class QMenuBar;

struct MenuItemDef {
    UINT id;                        // command id; 0 for a sub-menu or a separator
    const wchar_t* text;            // "&" marks the mnemonic as on Windows
    std::vector<MenuItemDef> popup = {};  // items of a sub-menu
    UINT flags = 0;                 // MF_SEPARATOR, MF_GRAYED, MF_CHECKED, MF_MENUBARBREAK
};

struct MenuTemplate {
    UINT id;
    std::vector<MenuItemDef> items;
};

namespace ui {
bool RegisterMenu(const MenuTemplate& menu);
const MenuTemplate* FindMenu(UINT id);
}  // namespace ui

class CMenu {
public:
    CMenu();
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    BOOL LoadMenu(UINT id);
    BOOL CreatePopupMenu();
    BOOL CreateMenu() { return CreatePopupMenu(); }
    BOOL DestroyMenu();
    BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, LPCTSTR text = nullptr);
    CMenu* GetSubMenu(int position) const;
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;  // 0 for a separator, -1 (as UINT) for a sub-menu
    int GetMenuString(UINT idOrPosition, CString& text, UINT flags) const;
    UINT EnableMenuItem(UINT idOrPosition, UINT enable);  // previous state, or -1 when not found
    UINT CheckMenuItem(UINT idOrPosition, UINT check);
    UINT GetMenuState(UINT idOrPosition, UINT flags) const;
    BOOL ModifyMenu(UINT idOrPosition, UINT flags, UINT_PTR newId = 0, LPCTSTR text = nullptr);
    // Shows the menu at screen point (x, y). Without TPM_RETURNCMD the chosen command is posted
    // to owner as WM_COMMAND and the result is TRUE; with it, the result is the command (0: none).
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect = nullptr);

    // Layer use: mirror this menu in Qt. Chosen items send WM_COMMAND to target; before a
    // sub-menu opens, beforeShow(sub-menu) may change the data (update-UI) it is built from.
    void FillMenuBar(QMenuBar* bar, CWnd* target, const std::function<void(CMenu*)>& beforeShow);
    void FillQMenu(QMenu* menu, CWnd* target, const std::function<void(CMenu*)>& beforeShow);

    struct Item {
        UINT id = 0;
        CString text;
        UINT flags = 0;
        std::unique_ptr<CMenu> popup;
    };
    const std::vector<Item>& Items() const { return m_items; }

private:
    Item* Find(UINT idOrPosition, UINT flags, CMenu** owner = nullptr);
    const Item* Find(UINT idOrPosition, UINT flags) const;
    void Load(const std::vector<MenuItemDef>& defs);

    std::vector<Item> m_items;
};
