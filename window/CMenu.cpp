#include "window/CMenu.h"

#include "window/CWnd.h"
#include "window/WindowBackend.h"

CMenu::CMenu() = default;
CMenu::~CMenu() = default;

BOOL CMenu::CreatePopupMenu() {
    m_items.clear();
    return TRUE;
}

BOOL CMenu::DestroyMenu() {
    m_items.clear();
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCSTR text) {
    MenuItem item;
    item.flags = flags & ~MF_POPUP;
    item.id = (flags & MF_SEPARATOR) ? 0 : id;
    item.text = text ? text : "";
    m_items.push_back(std::move(item));
    return TRUE;
}

CMenu& CMenu::AppendPopup(LPCSTR text, UINT flags) {
    MenuItem item;
    item.flags = flags | MF_POPUP;
    item.text = text ? text : "";
    item.popup = std::make_unique<CMenu>();
    m_items.push_back(std::move(item));
    return *m_items.back().popup;
}

MenuItem* CMenu::Find(UINT item, UINT flags) {
    if (flags & MF_BYPOSITION) return item < m_items.size() ? &m_items[item] : nullptr;
    for (auto& entry : m_items) {
        if (entry.popup) {
            if (MenuItem* inner = entry.popup->Find(item, flags)) return inner;
        } else if (!entry.IsSeparator() && entry.id == item) {
            return &entry;
        }
    }
    return nullptr;
}

UINT CMenu::CheckMenuItem(UINT item, UINT check) {
    MenuItem* entry = Find(item, check);
    if (!entry) return UINT(-1);
    const UINT old = entry->flags & MF_CHECKED;
    entry->flags = (entry->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return old;
}

UINT CMenu::EnableMenuItem(UINT item, UINT enable) {
    MenuItem* entry = Find(item, enable);
    if (!entry) return UINT(-1);
    const UINT old = entry->flags & (MF_GRAYED | MF_DISABLED);
    entry->flags = (entry->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return old;
}

const MenuItem* CMenu::FindCommand(UINT_PTR id) const {
    return const_cast<CMenu*>(this)->Find(UINT(id), MF_BYCOMMAND);
}

bool CMenu::CanChoose(UINT_PTR id) const {
    const MenuItem* item = id ? FindCommand(id) : nullptr;
    return item && !item->IsGrey();
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT*) {
    UINT_PTR chosen = GetWindowBackend().TrackPopupMenu(*this, POINT{x, y}, owner);
    if (!CanChoose(chosen)) chosen = 0;
    if (flags & TPM_RETURNCMD) return BOOL(chosen);
    if (chosen && owner && owner->m_hWnd) owner->PostMessage(WM_COMMAND, chosen, 0);
    return chosen ? TRUE : FALSE;
}
