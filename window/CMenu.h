#pragma once
// Popup menus: items with command ids, check marks, grey items, separators, column breaks and
// submenus, run modally at a screen point by the window back end (X11: override-redirect windows
// drawn with cairo; headless: the answers a test scripts).
#include <memory>
#include <string_view>
#include <vector>

#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"
#include "window/WinUser.h"

namespace Gdiplus {
class Graphics;
}

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
// Measured and drawn by its menu (CMenu::MeasureItem, CMenu::DrawItem) instead of its text.
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

class CMenu;
class CWnd;

// The text form of a menu resource: one item a line, its depth the number of leading tabs;
// "POPUP<TAB>text" opens a submenu holding the deeper lines after it, "SEPARATOR" is a separator,
// "<id><TAB>text" an item, optionally followed by "<TAB>GRAYED" and/or "<TAB>CHECKED". Lines
// starting with '#' and blank lines are skipped; texts are UTF-8. False, with the line in error,
// on a line it cannot read.
bool ParseMenuText(std::string_view utf8, CMenu& menu, CString& error);

struct MenuItem {
    UINT flags = 0;
    UINT_PTR id = 0;
    CString text;
    std::unique_ptr<CMenu> popup;
    bool IsSeparator() const { return flags & MF_SEPARATOR; }
    bool IsGrey() const { return flags & (MF_GRAYED | MF_DISABLED); }
    bool IsOwnerDrawn() const { return flags & MF_OWNERDRAW; }
    // Starts a new column (MF_MENUBARBREAK draws a line between the columns).
    bool BreaksColumn() const { return flags & (MF_MENUBREAK | MF_MENUBARBREAK); }
};

class CMenu {
public:
    CMenu();
    virtual ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;
    BOOL CreatePopupMenu();
    BOOL DestroyMenu();
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr);
    // A submenu owned by this menu.
    CMenu& AppendPopup(LPCSTR text, UINT flags = MF_STRING);
    // MF_BYCOMMAND searches submenus too. Answers the previous check (or enable) state, -1 when
    // there is no such item.
    UINT CheckMenuItem(UINT item, UINT check);
    UINT EnableMenuItem(UINT item, UINT enable);
    // The item at a position or with a command id (MF_BYPOSITION / MF_BYCOMMAND, submenus searched);
    // a submenu goes with its item. FALSE when there is no such item.
    BOOL DeleteMenu(UINT item, UINT flags);
    // The submenu at a position; null when that item opens none.
    CMenu* GetSubMenu(int position) const;
    // Menu resource id (resources/MENU/<id>.txt) in place of the items; FALSE and the menu left
    // empty when there is none or it is malformed.
    BOOL LoadMenu(UINT resourceId);
    int GetMenuItemCount() const { return int(m_items.size()); }
    const std::vector<MenuItem>& GetItems() const { return m_items; }
    // The item with that command id, here or in a submenu; null when none.
    const MenuItem* FindCommand(UINT_PTR id) const;
    // An item that can be chosen: found, neither grey nor a separator nor a submenu.
    bool CanChoose(UINT_PTR id) const;

    // Runs the menu at a screen point, owned by the window. With TPM_RETURNCMD answers the chosen
    // command id (0: dismissed); otherwise posts WM_COMMAND with it to the owner and answers
    // whether one was chosen.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr);

    // An owner-drawn item's size and picture in pixels, asked by the menu windows; false leaves
    // the item its text. A menu kind with such items answers for them.
    virtual bool MeasureItem(Gdiplus::Graphics* graphics, UINT id, Gdiplus::SizeF& size) const;
    virtual bool DrawItem(Gdiplus::Graphics* graphics, UINT id, const Gdiplus::RectF& item) const;

private:
    MenuItem* Find(UINT item, UINT flags);
    bool EraseCommand(UINT id);
    std::vector<MenuItem> m_items;
};
