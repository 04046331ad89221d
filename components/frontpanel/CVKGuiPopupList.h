#pragma once
// The list window a front-panel popup list opens over its field: a topmost popup, owner-drawn,
// with the current item under the pointer. The user drags to an item and releases the button to
// choose it; while the pointer is held above or below the list it scrolls by itself.
#include <cstdint>
#include <vector>

#include "platform/mfc/CString.h"
#include "window/CFont.h"
#include "window/CWnd.h"

class CInstGuiPopupList;

class CVKGuiPopupList : public CWnd {
public:
    static constexpr const char* kClassName = "VKPopupList";
    // Vertical and horizontal redraw, double clicks, byte-aligned client.
    static constexpr UINT kClassStyle = 0x100b;
    // Topmost, window edge.
    static constexpr DWORD kExStyle = 0x108;
    static constexpr UINT_PTR kScrollTimer = 1;
    static constexpr UINT kScrollPeriodMs = 100;
    static constexpr COLORREF kHoverBackground = 0xc36932;
    static constexpr COLORREF kHoverText = 0xffffff;
    // The frame: the 3D dark-shadow colour.
    static constexpr COLORREF kFrameColour = 0x696969;

    // The class name the list windows are made with, registered once per process.
    static const CString& RegisteredClassName();

    void SetOwner(CInstGuiPopupList* owner) { m_owner = owner; }
    void SetItems(const std::vector<CString>& items) { m_items = items; }
    void SetColours(COLORREF text, COLORREF background) { m_textColour = text, m_backgroundColour = background; }
    // 1 for anything below 1.
    void SetMaximumRows(std::int32_t rows) { m_maximumRows = rows > 0 ? rows : 1; }
    void SetHoverIndex(std::int32_t index) { m_hoverIndex = index; }
    // The hover index becomes the item's position and the top index follows it; a text that is no
    // item leaves the hover index at -1 and the rest as it was.
    void SetCurrent(const CString& text);
    // Opens the list over the field: R in the parent's client pixels, style 1 bold, 2 italic.
    void Show(CWnd* parent, const RECT& field, const CString& faceName, int style);
    // The item under the pointer, empty when the hover index names none.
    CString HoverText() const;

    std::int32_t GetRowHeight() const { return m_rowHeight; }
    std::int32_t GetVisibleRows() const { return m_visibleRows; }
    std::int32_t GetTopIndex() const { return m_topIndex; }
    std::int32_t GetHoverIndex() const { return m_hoverIndex; }
    // The row the current item was opened at, counted from the top of the list.
    std::int32_t GetPointerRow() const { return m_pointerRow; }
    std::int32_t GetScrollStep() const { return m_scrollStep; }
    bool IsPointerInside() const { return m_pointerInside; }
    bool ShowsUpMark() const { return Overflows() && m_topIndex > 0; }
    bool ShowsDownMark() const { return Overflows() && m_topIndex < ItemCount() - m_visibleRows; }
    HWND GetOwnerWindow() const { return m_ownerWindow; }

protected:
    BOOL OnEraseBkgnd() override { return FALSE; }
    void OnPaint() override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnTimer(UINT_PTR id) override;
    void OnLButtonUp(UINT flags, POINT point) override;

private:
    std::int32_t ItemCount() const { return static_cast<std::int32_t>(m_items.size()); }
    bool Overflows() const { return ItemCount() > m_visibleRows; }
    void ClampTopIndex();
    void RedrawNow();

    CInstGuiPopupList* m_owner = nullptr;
    std::vector<CString> m_items;
    std::int32_t m_rowHeight = 0;
    std::int32_t m_maximumRows = 8;
    std::int32_t m_visibleRows = 8;
    std::int32_t m_topIndex = 0;
    std::int32_t m_hoverIndex = -1;
    std::int32_t m_pointerRow = 0;
    // Kept between openings: a press and release without moving chooses only when the last
    // pointer position lay inside the list.
    bool m_pointerInside = true;
    std::int32_t m_scrollStep = 0;
    CFont m_font;
    LogicalFont m_logicalFont;
    COLORREF m_backgroundColour = 0xffffff;
    COLORREF m_textColour = 0x000000;
    HWND m_ownerWindow = nullptr;
};
