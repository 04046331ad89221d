/*
 * Runs a drop-down list that opens over a field, with the hovered item in line with it, and
 * follows the mouse until the button is released. SetCurrent picks the item; Show measures the
 * items, places the window and captures the mouse. OnMouseMove then moves the hover or sets a
 * scroll step, which OnTimer applies. These methods share the hover index, the top index and the
 * number of visible rows, and ClampTopIndex keeps the scroll in range. OnLButtonUp closes the
 * window and tells the owner if the pointer was inside.
 */
#include "components/frontpanel/CVKGuiPopupList.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "components/frontpanel/CInstGuiPopupList.h"
#include "platform/Codepage.h"
#include "platform/gdiplus/Gdiplus.h"

namespace {

constexpr int kScrollPixelsPerItem = 50;
constexpr float kMarkSize = 8.0f;

Gdiplus::Color ColourOf(COLORREF colour) { return Gdiplus::Color(ArgbFromColorRef(colour)); }

// A text's extent with the font, as GetTextExtentPoint32 measures it: the advance width and the
// font's cell height, in whole pixels.
SIZE TextExtent(Gdiplus::Graphics& measure, const Gdiplus::Font& font, const CString& text) {
    const float height = font.IsAvailable() ? font.GetHeight(96.0f) : 0.0f;
    SIZE extent{0, std::isfinite(height) && height > 0 ? LONG(std::lround(height)) : 0};
    // An empty text still has the font's height, so a list of blank items gets rows of normal
    // height.
    if (text.IsEmpty() || !font.IsAvailable()) return extent;
    const std::u16string shown = qm::Cp1252ToUtf16(text.View());
    Gdiplus::RectF box;
    if (measure.MeasureString(shown.c_str(), Gdiplus::INT(shown.size()), &font, Gdiplus::PointF(0, 0),
                              Gdiplus::StringFormat::GenericTypographic(), &box) == Gdiplus::Ok &&
        std::isfinite(box.Width))
        extent.cx = LONG(std::ceil(std::max(0.0f, box.Width)));
    return extent;
}

}  // namespace

const CString& CVKGuiPopupList::RegisteredClassName() {
    // The window layer keeps no class table: the name and style live here, set once.
    static const CString name = kClassName;
    return name;
}

CString CVKGuiPopupList::HoverText() const {
    // The index is checked against the current items as well as for -1, so an index left from a
    // longer list gives an empty string.
    return m_hoverIndex >= 0 && m_hoverIndex < ItemCount() ? m_items[std::size_t(m_hoverIndex)] : CString();
}

void CVKGuiPopupList::ClampTopIndex() {
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires. With 10
    // items and 4 rows the top runs from 0 to 6; with 3 items it can only be 0.
    m_topIndex = std::clamp(m_topIndex, 0, std::max(0, ItemCount() - m_visibleRows));
}

void CVKGuiPopupList::SetCurrent(const CString& text) {
    // The first of several equal items wins. A text that is not in the list clears the hover and
    // leaves the scroll position alone.
    const auto found = std::find(m_items.begin(), m_items.end(), text);
    if (found == m_items.end()) {
        m_hoverIndex = -1;
        return;
    }
    m_hoverIndex = static_cast<std::int32_t>(found - m_items.begin());
    // With the rows of the previous showing; fewer items than those must not give a negative top.
    m_topIndex = std::max(0, m_hoverIndex - m_visibleRows / 2);
    ClampTopIndex();
}

void CVKGuiPopupList::Show(CWnd* parent, const RECT& field, const CString& faceName, int style) {
    if (!m_hWnd) {
        // A top-level window: it lies above the panel's window rather than inside it.
        if (!CreateEx(kExStyle, RegisteredClassName(), "", WS_POPUP, 0, 0, 0, 0, nullptr)) return;
    }
    m_ownerWindow = parent ? parent->GetSafeHwnd() : nullptr;

    m_font.DeleteObject();
    // A positive height asks for the font's cell height, so the text fills the field's height.
    // Style 1 is bold, 2 is italic, and other values give the plain face.
    m_font.CreateFont(int(field.bottom - field.top), 0, 0, 0, style == 1 ? FW_BOLD : FW_NORMAL, style == 2, 0, 0,
                      ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                      faceName);
    // Both the measuring below and OnPaint build their GDI+ font from this copy, so the widths
    // found here fit the text that is drawn.
    m_logicalFont = *CFont::FromHandle(m_font);
    SendMessage(WM_SETFONT, WPARAM(HFONT(m_font)), 0);

    m_visibleRows = std::min(ItemCount(), m_maximumRows);

    std::int32_t widest = 0;
    if (!m_items.empty()) {
        const std::unique_ptr<Gdiplus::Font> font = MakeGdiplusFont(m_logicalFont);
        // Measuring needs a Graphics, and one pixel is enough since nothing is drawn on it.
        Gdiplus::Bitmap pixel(1, 1, Gdiplus::PixelFormat32bppPARGB);
        Gdiplus::Graphics measure(&pixel);
        std::int32_t tallest = 0;
        for (const CString& item : m_items) {
            const SIZE extent = TextExtent(measure, *font, item);
            widest = std::max<std::int32_t>(widest, extent.cx);
            tallest = std::max<std::int32_t>(tallest, extent.cy);
        }
        m_rowHeight = tallest;
    }
    // OnPaint starts the text 2 pixels in, hence the margin; an overflowing list gets more, for
    // the scroll marks. A widest text of 60 gives 64, or 72 with overflow, but never less than the
    // field's width.
    const std::int32_t width =
        std::max<std::int32_t>(widest + (Overflows() ? 12 : 4), std::int32_t(field.right - field.left));

    std::int32_t row = m_visibleRows / 2;
    const std::int32_t t = m_hoverIndex;
    // Finds the row that lies over the field: the middle one, unless the item is too near an end
    // of the list. With 10 items and 5 rows, item 5 gives top 3 and row 2. Item 9 has its top held
    // at 5, so its row becomes 9 + 5 - 10 = 4. Without a hovered item the middle row stays.
    if (t >= 0) {
        if (t < row) {
            row = t;
        } else {
            m_topIndex = std::min(t - row, ItemCount() - m_visibleRows);
            if (ItemCount() - t - 1 < m_visibleRows - row - 1) row = t + m_visibleRows - ItemCount();
        }
    }
    ClampTopIndex();
    m_pointerRow = row;

    // The field is in the parent's client pixels; the list is placed on the screen over it.
    POINT origin{field.left, field.top};
    if (parent && parent->GetSafeHwnd()) parent->ClientToScreen(&origin);
    // Moves the window up by the rows above the chosen one: a field at 200 with row 2 and 16-pixel
    // rows puts the top at 168. The sums are 64-bit and limited to the int range before MoveWindow
    // takes them.
    const std::int64_t top = std::int64_t(origin.y) - std::int64_t(row) * m_rowHeight;
    const std::int64_t height = std::int64_t(m_rowHeight) * m_visibleRows + 2;
    MoveWindow(origin.x, int(std::clamp<std::int64_t>(top, INT32_MIN, INT32_MAX)), width,
               int(std::min<std::int64_t>(height, INT32_MAX)), TRUE);
    // A pointer grab needs a window on the screen: shown first, then captured.
    ShowWindow(SW_SHOW);
    // With the capture, moves outside the window and the button's release still arrive here, which
    // the scrolling and the closing rely on.
    SetCapture();
}

void CVKGuiPopupList::RedrawNow() {
    Invalidate(TRUE);
    UpdateWindow();
}

void CVKGuiPopupList::OnPaint() {
    CPaintDC dc(this);
    Gdiplus::Graphics* graphics = dc.GetGraphics();
    if (!graphics) return;
    RECT client;
    GetClientRect(&client);
    const float clientWidth = float(client.right - client.left), clientHeight = float(client.bottom - client.top);
    Gdiplus::SolidBrush background(ColourOf(m_backgroundColour));
    graphics->FillRectangle(&background, 0.0f, 0.0f, clientWidth, clientHeight);

    const std::unique_ptr<Gdiplus::Font> font = MakeGdiplusFont(m_logicalFont);
    Gdiplus::SolidBrush hoverBackground(ColourOf(kHoverBackground));
    Gdiplus::SolidBrush text(ColourOf(m_textColour));
    Gdiplus::SolidBrush hoverText(ColourOf(kHoverText));
    for (std::int32_t i = 0; i < m_visibleRows && m_topIndex + i < ItemCount(); ++i) {
        const std::int32_t item = m_topIndex + i;
        const bool hover = item == m_hoverIndex;
        const float y = float(i) * float(m_rowHeight);
        // Each row is filled over its full width before its text, so the hover colour spans the
        // list.
        graphics->FillRectangle(hover ? &hoverBackground : &background, 0.0f, y, clientWidth, float(m_rowHeight));
        const std::u16string shown = qm::Cp1252ToUtf16(m_items[std::size_t(item)].View());
        graphics->DrawString(shown.c_str(), Gdiplus::INT(shown.size()), font.get(), Gdiplus::PointF(2.0f, y),
                             Gdiplus::StringFormat::GenericTypographic(), hover ? &hoverText : &text);
    }

    // The scroll marks as small filled triangles in the right-hand corners.
    Gdiplus::SolidBrush mark(Gdiplus::Color(0xFF000000));
    // In a client 100 pixels wide this is 92: the triangles run from x 93 to 99 with the tip at
    // 96.
    const float left = clientWidth - kMarkSize;
    if (ShowsUpMark()) {
        const Gdiplus::PointF up[] = {{left + 1, kMarkSize - 2}, {left + kMarkSize - 1, kMarkSize - 2},
                                      {left + kMarkSize / 2, 2}};
        graphics->FillPolygon(&mark, up, 3);
    }
    if (ShowsDownMark()) {
        const float top = clientHeight - kMarkSize;
        const Gdiplus::PointF down[] = {{left + 1, top + 2}, {left + kMarkSize - 1, top + 2},
                                        {left + kMarkSize / 2, top + kMarkSize - 2}};
        graphics->FillPolygon(&mark, down, 3);
    }

    // Drawn last, as the rows are filled right to the edges and would cover the frame.
    Gdiplus::SolidBrush frame(ColourOf(kFrameColour));
    graphics->FillRectangle(&frame, 0.0f, 0.0f, clientWidth, 1.0f);
    graphics->FillRectangle(&frame, 0.0f, clientHeight - 1, clientWidth, 1.0f);
    graphics->FillRectangle(&frame, 0.0f, 0.0f, 1.0f, clientHeight);
    graphics->FillRectangle(&frame, clientWidth - 1, 0.0f, 1.0f, clientHeight);
}

void CVKGuiPopupList::OnMouseMove(UINT flags, POINT point) {
    ClientToScreen(&point);
    RECT window;
    GetWindowRect(&window);
    const bool inside = point.x >= window.left && point.x < window.right && point.y >= window.top && point.y < window.bottom;
    if (inside) {
        if (!m_pointerInside) KillTimer(kScrollTimer);
        m_pointerInside = true;
        // The row height is 0 when no text could be measured, and the division below must not run
        // then. With 16-pixel rows and top index 3, a pointer 35 pixels down is on item 2 + 3 = 5.
        if (m_rowHeight != 0) {
            std::int32_t row = (point.y - window.top) / m_rowHeight + m_topIndex;
            // The frame's bottom pixels belong to the last row shown.
            row = std::min(row, std::min(ItemCount(), m_topIndex + m_visibleRows) - 1);
            if (row != m_hoverIndex) {
                m_hoverIndex = row;
                RedrawNow();
            }
        }
    } else {
        if (m_hoverIndex != -1) {
            m_hoverIndex = -1;
            RedrawNow();
        }
        if (point.x >= window.left && point.x < window.right) {
            // The timer starts only on the move that leaves the window; further moves outside just
            // change the step, and coming back in stops it.
            if (m_pointerInside) SetTimer(kScrollTimer, kScrollPeriodMs);
            if (point.y < window.top) {
                // The further away the pointer, the faster the scroll: 120 pixels above gives -2
                // items a tick. At 30 pixels the division gives 0, so the step is set to -1 to
                // keep the list moving.
                m_scrollStep = (point.y - window.top) / kScrollPixelsPerItem;
                if (m_scrollStep == 0) m_scrollStep = -1;
            } else {
                m_scrollStep = (point.y - window.top) / kScrollPixelsPerItem;
            }
        }
        m_pointerInside = false;
    }
    CWnd::OnMouseMove(flags, point);
}

void CVKGuiPopupList::OnTimer(UINT_PTR id) {
    if (id != kScrollTimer) return CWnd::OnTimer(id);
    m_topIndex += m_scrollStep;
    // At either end the timer keeps running, but the top index stays put.
    ClampTopIndex();
    if (m_scrollStep != 0) RedrawNow();
}

void CVKGuiPopupList::OnLButtonUp(UINT, POINT) {
    ReleaseCapture();
    m_font.DeleteObject();
    DestroyWindow();
    // The owner is told after the window is gone; the hover index is not reset here, so HoverText
    // still gives the chosen item. A release outside the list chooses nothing.
    if (m_pointerInside && m_owner) m_owner->ItemChosen();
}
