#pragma once
// The navigator strip: a row of thumbnails of the modifier's navigator items (the path from the
// root to the shown module and the modules the user can go back into), with a title, a bookmark
// label, a ring around the module entered next and around the wireless cycle's ends, and the
// visible area of the current item. The strip's window belongs to the embedding editor frame,
// which draws the picture, forwards the mouse and calls CSchematicModifier::GoToNavItem; every
// geometry here is in the strip window's client pixels.
#include <memory>
#include <vector>

#include "editor/INavStripWindow.h"
#include "editor/NavItem.h"
#include "platform/gdiplus/GdiplusTypes.h"

class CInst;
class CSchematicModifier;

class ModuleNavStrip {
public:
    static constexpr float kItemWidthPerHeight = 1.33f;
    static constexpr float kTitleHeight = 15;
    static constexpr float kScrollBarHeight = 10;

    explicit ModuleNavStrip(INavStripWindow* window = nullptr);
    // Detaches from the modifier.
    virtual ~ModuleNavStrip();
    ModuleNavStrip(const ModuleNavStrip&) = delete;
    ModuleNavStrip& operator=(const ModuleNavStrip&) = delete;

    // Detaches the previous modifier and re-renders every thumbnail; null detaches.
    void Attach(CSchematicModifier* modifier);
    CSchematicModifier* GetModifier() const { return m_modifier; }

    // Width and height from the window's client rectangle; the scroll bar along the bottom.
    void Relayout();
    // Discards the current item's thumbnail (currentOnly) or all, keeps the scroll in range and
    // repaints at once.
    virtual void Refresh(bool currentOnly);
    // Scrolls the item's slot into view and repaints.
    void ShowItem(int index, bool animate);
    // Within the minimum scroll and 0; the change actually made.
    float ScrollBy(float dx);
    // The same distance in steps that halve, each shown.
    void AnimateScroll(float dx);
    void Paint(Gdiplus::Graphics* graphics);
    // Sends the window a mouse move at the pointer, so that hover feedback follows changes made
    // under a still mouse.
    void RefreshHover();
    // One item's thumbnail, or every one for null.
    void DiscardThumbnails(NavItem* item);

    // While off, the strip shows its last picture and paints no new one.
    void SetPaintingEnabled(bool enabled) { m_paintingEnabled = enabled; }
    bool IsPaintingEnabled() const { return m_paintingEnabled; }

    // --- Geometry
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    float GetScroll() const { return m_scroll; }
    float GetItemWidth() const;
    // The thumbnail rectangle of item i.
    Gdiplus::RectF GetItemRect(int index) const;
    Gdiplus::RectF GetTitleRect(int index) const;
    float GetItemScale(int index);
    // The ring around the module entered from item i, empty when there is none.
    Gdiplus::RectF GetChildRingRect(int index);
    // The ring around the wireless cycle's current partner (or origin) in item i's thumbnail,
    // empty when only a deeper thumbnail shows it or there is none.
    Gdiplus::RectF GetWirelessRingRect(int index, bool current);
    // The schematic window's visible area in item i's thumbnail.
    Gdiplus::RectF GetVisibleAreaRect(int index);
    float GetMinScroll() const;
    const NavStripScrollBar& GetScrollBar() const { return m_scrollBar; }
    // The picture the strip paints into and shows; null while the size is one no bitmap holds.
    const Gdiplus::Bitmap* GetPicture() const { return m_picture.get(); }

    // The items as the modifier's navigator items stand now; thumbnails of unchanged items kept.
    const std::vector<std::unique_ptr<NavItem>>& GetItems();

private:
    bool IsLaidOut() const { return m_width > 0 && m_height > 0; }
    void SyncItems();
    // The geometry above on the items as they are, without looking at the modifier again.
    float ItemScale(int index) const;
    Gdiplus::RectF ChildRing(int index) const;
    Gdiplus::RectF WirelessRing(int index, bool current) const;
    Gdiplus::RectF VisibleArea(int index) const;
    // The circle around a component's body (grown by a margin) in item i's thumbnail.
    Gdiplus::RectF RingAround(int index, CInst* component) const;
    int ItemCount() const { return static_cast<int>(m_items.size()); }
    // Paints the picture (unless painting is off) and shows it.
    void RepaintNow();
    void PaintItem(Gdiplus::Graphics* graphics, int index);
    void PaintRings(Gdiplus::Graphics* graphics, int index);
    void PaintWirelessLine(Gdiplus::Graphics* graphics);
    void PaintCurrentFrame(Gdiplus::Graphics* graphics);

    INavStripWindow* m_window;
    CSchematicModifier* m_modifier = nullptr;
    std::vector<std::unique_ptr<NavItem>> m_items;
    float m_width = 0;
    float m_height = 0;
    float m_scroll = 0;
    bool m_paintingEnabled = true;
    NavStripScrollBar m_scrollBar;
    std::unique_ptr<Gdiplus::Bitmap> m_picture;
};
