#pragma once
// The item model of a drop list's text: items separated by commas, "<<" and ">>" opening and
// closing a submenu level, "-----" a separator line. The front panel's drop list and the Ruby
// bridge's drop lists share it.
#include <cstdint>
#include <vector>

#include "platform/mfc/CString.h"

struct DropListItem {
    CString text;
    std::int32_t level = 0;
    // Running number of the selectable positions (separators count); -1 for a submenu opener.
    std::int32_t index = 0;
    bool opensSubmenu = false;
};

class CDropListItems {
public:
    // Deeper "<<" levels are flattened into this one, so a menu built from the items nests at most
    // this many submenus.
    static constexpr std::int32_t kMaxLevel = 64;

    CDropListItems() = default;
    explicit CDropListItems(const CString& text);

    void SetText(const CString& text);
    // The first item with the index (and, with skipSeparators, not a separator line); null for none.
    const DropListItem* FindItem(std::int32_t index, bool skipSeparators) const;

    const CString& GetText() const { return m_text; }
    const std::vector<DropListItem>& GetItems() const { return m_items; }

    static bool IsSeparator(const CString& text);

private:
    CString m_text;
    std::vector<DropListItem> m_items;
};
