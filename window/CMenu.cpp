/*
 * Builds menu trees, finds and changes items in them, and runs them as popups. LoadMenu feeds
 * resource text to ParseMenuText, which appends items to the menu and to the submenus it opens.
 * Find is the shared search behind checking, enabling and choosing. TrackPopupMenu leaves the
 * modal run to the window back end and accepts its answer only if CanChoose agrees.
 */
#include "window/CMenu.h"

#include <charconv>
#include <string>

#include "platform/Codepage.h"
#include "platform/ResourceTable.h"
#include "window/CWnd.h"
#include "platform/win32/Sync.h"
#include "window/WindowBackend.h"

namespace {

// Submenus deeper than this are refused: no menu of ours needs them and drawing recurses.
constexpr std::size_t kMaxMenuDepth = 16;

// Cuts the text up to the next tab off the front of rest. Without a tab the whole rest is the
// field and rest becomes empty, which ends the option loop in ParseMenuText.
std::string_view Field(std::string_view& rest) {
    const std::size_t tab = rest.find('\t');
    const std::string_view field = rest.substr(0, tab);
    rest = tab == std::string_view::npos ? std::string_view() : rest.substr(tab + 1);
    return field;
}

}  // namespace

bool ParseMenuText(std::string_view text, CMenu& menu, CString& error) {
    menu.CreatePopupMenu();
    // The chain of menus that can take the next item: open[d] receives lines of depth d. The
    // pointers stay good while items are added, because each submenu is a heap object owned by its
    // item.
    std::vector<CMenu*> open{&menu};
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t depth = line.find_first_not_of('\t');
        if (depth == std::string_view::npos || line[depth] == '#' || line.find_first_not_of(" \t") == std::string_view::npos) continue;
        const auto fail = [&](const char* why) {
            error.Format("line %d: %s", number, why);
            menu.DestroyMenu();
            return false;
        };
        // After a POPUP at depth 0 the chain has two entries, so depth 1 is accepted and depth 2
        // is refused.
        if (depth >= open.size()) return fail("deeper than the submenu above it");
        // A shallower line closes the submenus below its own depth.
        open.resize(depth + 1);
        std::string_view rest = line.substr(depth);
        const std::string_view head = Field(rest);
        CMenu& into = *open.back();
        if (head == "SEPARATOR") {
            into.AppendMenu(MF_SEPARATOR);
        } else if (head == "POPUP") {
            // The chain holds depth + 1 menus here, so a POPUP at depth 15 passes and one at depth
            // 16 fails.
            if (open.size() > kMaxMenuDepth) return fail("submenus nested too deep");
            open.push_back(&into.AppendPopup(qm::Utf8ToCp1252(Field(rest))));
        } else {
            unsigned long id = 0;
            const auto [stop, status] = std::from_chars(head.data(), head.data() + head.size(), id);
            // The whole field must be a number: "12x" stops early and fails. Id 0 is refused
            // because TrackPopupMenu uses it for "nothing chosen".
            if (status != std::errc() || stop != head.data() + head.size() || id == 0 || id > 0xFFFFFFFFul)
                return fail("expected POPUP, SEPARATOR or a command id");
            const CString caption = qm::Utf8ToCp1252(Field(rest));
            UINT flags = MF_STRING;
            while (!rest.empty()) {
                const std::string_view option = Field(rest);
                if (option == "GRAYED") {
                    flags |= MF_GRAYED;
                } else if (option == "CHECKED") {
                    flags |= MF_CHECKED;
                } else {
                    return fail("unknown item option (GRAYED or CHECKED)");
                }
            }
            into.AppendMenu(flags, id, caption);
        }
    }
    return true;
}

CMenu::CMenu() = default;
CMenu::~CMenu() = default;

bool CMenu::MeasureItem(Gdiplus::Graphics*, UINT, Gdiplus::SizeF&) const { return false; }

bool CMenu::DrawItem(Gdiplus::Graphics*, UINT, const Gdiplus::RectF&) const { return false; }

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
    // MF_POPUP is stripped because only AppendPopup gives an item a submenu.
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

BOOL CMenu::LoadMenu(UINT resourceId) {
    const auto bytes = qm::resources::FindResourceData("MENU", resourceId);
    CString error;
    if (bytes && ParseMenuText(std::string_view(reinterpret_cast<const char*>(bytes->data), bytes->size), *this, error))
        return TRUE;
    // Also covers a resource that was not found, where the parser never ran to clear the old
    // items.
    m_items.clear();
    return FALSE;
}

BOOL CMenu::DeleteMenu(UINT item, UINT flags) {
    if (flags & MF_BYPOSITION) {
        if (item >= m_items.size()) return FALSE;
        m_items.erase(m_items.begin() + item);
        return TRUE;
    }
    return EraseCommand(item) ? TRUE : FALSE;
}

// Searches depth first and removes the first match only. It returns straight after erase, which
// invalidates the iterator.
bool CMenu::EraseCommand(UINT id) {
    for (auto at = m_items.begin(); at != m_items.end(); ++at) {
        if (at->popup) {
            if (at->popup->EraseCommand(id)) return true;
        } else if (!at->IsSeparator() && at->id == id) {
            m_items.erase(at);
            return true;
        }
    }
    return false;
}

CMenu* CMenu::GetSubMenu(int position) const {
    if (position < 0 || std::size_t(position) >= m_items.size()) return nullptr;
    return m_items[std::size_t(position)].popup.get();
}

// A position counts in this menu alone, while a command id is looked for in submenus too. An item
// that opens a submenu is never matched by id itself.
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
    // Only the check bit is replaced; the item's other flags stay. The same argument also carries
    // MF_BYPOSITION for Find, so it must be masked.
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
    UINT_PTR chosen = 0;
    {
        // The scope covers the modal run only and has ended before the choice is posted.
        const WaitingScope waiting;
        chosen = GetWindowBackend().TrackPopupMenu(*this, POINT{x, y}, owner);
    }
    // An answer that names a grey or unknown item counts as a dismissal.
    if (!CanChoose(chosen)) chosen = 0;
    if (flags & TPM_RETURNCMD) return BOOL(chosen);
    if (chosen && owner && owner->m_hWnd) owner->PostMessage(WM_COMMAND, chosen, 0);
    return chosen ? TRUE : FALSE;
}
