#pragma once
// The toolbox's item list: the filtered items in one column laid out at the window's width, a
// scroll offset (0 at the top, negative when scrolled down, never past the content), the current
// item and how often it was picked in a row. It paints through an offscreen buffer and keeps
// pictures and loaded modules only for items within a view's height of the view. The model fills
// it after each filtering; the items belong to the model.
//
// The mouse: hover through the hover targets, the wheel and the scroll bar scroll, a click makes
// an item current (again: counts up) or toggles its favourite star, and an item dragged into the
// schematic window is placed at the release point as one drop.
#include <cstdint>
#include <memory>
#include <vector>

#include "catalogue/CGOSingleLineText.h"
#include "core/COffscreenBuffer.h"
#include "editor/toolbox/ToolboxScrollBar.h"
#include "window/CWnd.h"

class CGOButton;
class CGOToolboxItem;
class ToolboxModel;

// The two buttons showing a hover state: an item and a button inside it.
class ToolboxHoverTargets {
public:
    // The item under the pointer and the inner button hit (either may be null); true when a
    // hover flag changed.
    bool Set(CGOButton* item, CGOButton* inner);
    // Turns both hover flags off and forgets them; true when either changed.
    bool Clear();
    CGOButton* GetItem() const { return m_targets[0]; }

private:
    CGOButton* m_targets[2] = {nullptr, nullptr};
};

class ToolboxWnd : public CWnd {
public:
    static constexpr float kVisibleOverlap = 1.1920929e-07f;
    static constexpr float kScrollBarWidth = 10;

    explicit ToolboxWnd(ToolboxModel* model);
    ~ToolboxWnd() override;

    BOOL Create(HWND parent, const RECT& rect);

    // Replaces the list, lays it out and readies the pictures near the view; module items that
    // left it unload their modules (pinned entries keep them, pictures stay).
    void SetItems(std::vector<CGOToolboxItem*> items);
    const std::vector<CGOToolboxItem*>& GetItems() const { return m_items; }

    // Lays the items out at the client width; the current item goes when it is no longer listed.
    void Layout();
    // The offset clamped to [overflow, 0]; answers the scroll fraction.
    float SetScroll(float y);
    float GetScrollOffset() const { return m_scrollOffset; }
    // 0 without overflow, else offset / overflow within [0, 1].
    float GetScrollFraction(float offset) const;
    float GetScrollFraction() const { return m_scrollFraction; }
    float GetThumbFraction() const { return m_thumbFraction; }
    float GetItemsPerView() const { return m_itemsPerView; }
    // The view height less the bottom of the last item when that is negative; 0 otherwise.
    float GetOverflow() const;
    // Moves the content by the distance (positive: up) in frames of twice the step, redrawn each;
    // answers the change of the offset.
    float ScrollAnimated(float distance, float step);

    // Whether the item overlaps the view widened by margin view heights above and below.
    bool IsItemVisible(const CGOToolboxItem& item, int margin) const;
    // Pictures for module items within a view's height of the view; the other modules unloaded.
    void UpdateVisiblePictures();

    // A listed item becomes current (the insert counter back to 1) and is scrolled into view;
    // null or an unlisted item clears the current one.
    void SelectItem(CGOToolboxItem* item, bool animate);
    void EnsureVisible(CGOToolboxItem* item, bool animate);
    CGOToolboxItem* GetCurrentItem() const { return m_currentItem; }
    int GetInsertCounter() const { return m_insertCounter; }
    // The same item picked once more.
    void CountRepeatedPick() { ++m_insertCounter; }
    // A button of the current item shown checked until the current item changes.
    void SetActiveButton(CGOButton* button) { m_activeButton = button; }

    void SetProgress(float progress) { m_progress = progress; }
    float GetProgress() const { return m_progress; }
    void SetPictureScale(float scale) { m_pictureScale = scale; }
    float GetPictureScale() const { return m_pictureScale; }
    ToolboxHoverTargets& GetHoverTargets() { return m_hover; }
    CGOSingleLineText& GetCornerLabel() { return m_cornerLabel; }
    ToolboxScrollBar& GetScrollBar() { return m_scrollBar; }

    void Paint(Gdiplus::Graphics* graphics);
    void DrawItems(Gdiplus::Graphics* graphics);
    void DrawProgressBar(Gdiplus::Graphics* graphics);
    // Paints everything again at once (when shown).
    virtual void RedrawNow();

    // The item at a client point; null when none.
    CGOToolboxItem* ItemAt(POINT point) const;

protected:
    void OnPaint() override;
    void OnSize(UINT type, int width, int height) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnMouseLeave() override;
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnCaptureChanged(CWnd* window) override;

private:
    void SetCurrentItem(CGOToolboxItem* item);
    void PaintThroughBuffer(Gdiplus::Graphics* target);
    void ScrollBy(float pixels);
    void DropDraggedItem(POINT clientPoint);

    ToolboxModel* m_model;
    COffscreenBuffer m_buffer;
    CGOSingleLineText m_cornerLabel;
    ToolboxScrollBar m_scrollBar;
    float m_scrollFraction = 0;
    float m_thumbFraction = 1;
    std::vector<CGOToolboxItem*> m_items;
    float m_scrollOffset = 0;
    float m_width = 0;
    float m_height = 0;
    float m_itemsPerView = 0;
    float m_pictureScale = 0;
    float m_progress = 0;
    ToolboxHoverTargets m_hover;
    CGOToolboxItem* m_currentItem = nullptr;
    CGOButton* m_activeButton = nullptr;
    int m_insertCounter = 1;
    // The mouse between press and release.
    enum class Press { kNone, kItem, kScrollBar } m_press = Press::kNone;
    POINT m_pressPoint{};
    CGOToolboxItem* m_pressedItem = nullptr;
    bool m_dragging = false;
};
