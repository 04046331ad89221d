#pragma once
// The toolbox's item list: the filtered items in one column, a scroll offset (0 at the top,
// negative when scrolled down, never past the content), the current item and how often it was
// picked in a row. The model fills it after each filtering; the items belong to the model.
#include <cstdint>
#include <vector>

#include "window/CWnd.h"

class CGOToolboxItem;
class ToolboxModel;

class ToolboxWnd : public CWnd {
public:
    explicit ToolboxWnd(ToolboxModel* model) : m_model(model) {}

    // Replaces the list; module items that left it unload their modules (pinned entries keep
    // them). The current item is dropped when the new list lacks it.
    void SetItems(std::vector<CGOToolboxItem*> items);
    const std::vector<CGOToolboxItem*>& GetItems() const { return m_items; }

    // The offset clamped to [overflow, 0]; answers the scroll fraction.
    float SetScroll(float y);
    float GetScrollOffset() const { return m_scrollOffset; }
    // 0 without overflow, else offset / overflow within [0, 1].
    float GetScrollFraction(float offset) const;
    // The view height less the bottom of the last item when that is negative; 0 otherwise.
    float GetOverflow() const;

    // A listed item becomes current (picking it again counts up) and is scrolled into view; null
    // or an unlisted item clears the current one.
    void SelectItem(CGOToolboxItem* item, bool animate);
    void EnsureVisible(CGOToolboxItem* item, bool animate);
    CGOToolboxItem* GetCurrentItem() const { return m_currentItem; }
    int GetInsertCounter() const { return m_insertCounter; }
    // The same item picked once more.
    void CountRepeatedPick() { ++m_insertCounter; }

    // The catalogue's loading progress, 0 to 1.
    void SetProgress(float progress) { m_progress = progress; }
    float GetProgress() const { return m_progress; }

    void RedrawNow();

private:
    void SetCurrentItem(CGOToolboxItem* item);

    ToolboxModel* m_model;
    std::vector<CGOToolboxItem*> m_items;
    float m_scrollOffset = 0;
    float m_scrollFraction = 0;
    float m_height = 0;
    float m_progress = 0;
    CGOToolboxItem* m_currentItem = nullptr;
    int m_insertCounter = 1;
};
