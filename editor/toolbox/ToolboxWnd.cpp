#include "editor/toolbox/ToolboxWnd.h"

#include <algorithm>
#include <utility>

#include "catalogue/CGOToolboxItem.h"
#include "editor/CModule.h"
#include "editor/toolbox/ToolboxFilter.h"

void ToolboxWnd::SetItems(std::vector<CGOToolboxItem*> items) {
    std::vector<CGOToolboxItem*> previous = std::exchange(m_items, std::move(items));
    // Looked up in address order, so a long list is not searched once per item.
    std::vector<CGOToolboxItem*> listed = m_items;
    std::sort(listed.begin(), listed.end());
    const auto isListed = [&](CGOToolboxItem* item) { return std::binary_search(listed.begin(), listed.end(), item); };
    if (m_currentItem && !isListed(m_currentItem)) SetCurrentItem(nullptr);
    for (CGOToolboxItem* item : previous)
        if (CModule* module = GetToolboxModule(*item))
            if (!isListed(item)) module->Unload();
}

float ToolboxWnd::GetOverflow() const {
    if (m_items.empty()) return 0;
    const Gdiplus::RectF last = m_items.back()->GetRect();
    const float overflow = m_height - (last.Y + last.Height);
    return overflow < 0 ? overflow : 0;
}

float ToolboxWnd::GetScrollFraction(float offset) const {
    const float overflow = GetOverflow();
    if (overflow == 0) return 0;
    return std::clamp(offset / overflow, 0.0f, 1.0f);
}

float ToolboxWnd::SetScroll(float y) {
    m_scrollOffset = std::clamp(y, GetOverflow(), 0.0f);
    m_scrollFraction = GetScrollFraction(m_scrollOffset);
    return m_scrollFraction;
}

void ToolboxWnd::SetCurrentItem(CGOToolboxItem* item) {
    m_currentItem = item;
    m_insertCounter = 1;
}

void ToolboxWnd::SelectItem(CGOToolboxItem* item, bool animate) {
    const bool listed = item && (item == m_currentItem || std::find(m_items.begin(), m_items.end(), item) != m_items.end());
    if (listed) {
        if (item != m_currentItem) SetCurrentItem(item);
        EnsureVisible(item, animate);
        return;
    }
    if (m_currentItem) SetCurrentItem(nullptr);
    RedrawNow();
}

void ToolboxWnd::EnsureVisible(CGOToolboxItem* item, bool) {
    if (!item) return;
    const Gdiplus::RectF r = item->GetRect();
    float target = m_scrollOffset;
    if (m_scrollOffset + r.Y < 0)
        target = -r.Y;
    else if (m_scrollOffset + r.Y + r.Height > m_height)
        target = m_height - (r.Y + r.Height);
    SetScroll(target);
    RedrawNow();
}

void ToolboxWnd::RedrawNow() {
    if (m_hWnd) Invalidate(FALSE);
}
