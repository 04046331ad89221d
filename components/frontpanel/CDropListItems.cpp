/*
 * Turns a comma-separated text into a flat list of items that keep their nesting as a level
 * number. SetText rebuilds the whole list, and FindItem looks an item up by the running number
 * given there.
 */
#include "components/frontpanel/CDropListItems.h"

#include "platform/StringUtils.h"
#include "platform/win32/MessageSink.h"

CDropListItems::CDropListItems(const CString& text) { SetText(text); }

bool CDropListItems::IsSeparator(const CString& text) { return text == "-----"; }

void CDropListItems::SetText(const CString& text) {
    m_text = text;
    m_items.clear();
    if (text.IsEmpty()) return;
    std::vector<CString> parts;
    SplitString(text, parts, ",", true, true);
    m_items.reserve(parts.size());
    // The depth counts every "<<" so that ">>" closes what was opened; items only go as deep as
    // kMaxLevel.
    std::int64_t depth = 0;
    std::int32_t index = 0;
    bool flattened = false;
    for (const CString& part : parts) {
        if (part == "<<") {
            ++depth;
            continue;
        }
        if (part == ">>") {
            if (depth > 0) --depth;
            continue;
        }
        // An empty part takes no number: in "a,,b" the item a has index 0 and b has index 1.
        if (part.IsEmpty()) continue;
        std::int32_t level = depth > kMaxLevel ? kMaxLevel : static_cast<std::int32_t>(depth);
        flattened |= depth > kMaxLevel;
        // An item becomes an opener when a deeper one follows it, and its number passes to that
        // first child. In "a,<<,b,>>,c" a first gets 0; b then turns it into an opener with -1 and
        // takes 0 itself, and c gets 1.
        if (!m_items.empty() && m_items.back().level < level) {
            m_items.back().opensSubmenu = true;
            m_items.back().index = -1;
            --index;
        }
        m_items.push_back(DropListItem{part, level, index, false});
        ++index;
    }
    if (flattened)
        OutputDebugString(FormatString("CDropListItems::SetText> submenus deeper than %d levels flattened",
                                       static_cast<int>(kMaxLevel))
                              .GetString());
}

const DropListItem* CDropListItems::FindItem(std::int32_t index, bool skipSeparators) const {
    // Openers hold -1, so an index from 0 upwards does not find one.
    for (const DropListItem& item : m_items)
        if (item.index == index && !(skipSeparators && IsSeparator(item.text))) return &item;
    return nullptr;
}
