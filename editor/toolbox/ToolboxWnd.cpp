/*
 * Shows a vertical list of toolbox items and turns mouse input into scrolling, selection,
 * favourite toggles and drops. Layout gives items fixed content coordinates, and scrolling changes
 * just one offset that painting, visibility tests and hit tests add or subtract, so moving the
 * list needs no new layout. Changes to the offset go through SetScroll, which clamps it against
 * the last item's rectangle; items must therefore be laid out first. After a scroll,
 * UpdateVisiblePictures loads what came near the view and unloads the rest, then RedrawNow paints.
 * A press is remembered from button down to release or loss of capture.
 */
#include "editor/toolbox/ToolboxWnd.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "catalogue/CGOButton.h"
#include "catalogue/CGOToolboxItem.h"
#include "catalogue/IToolboxModuleEntry.h"
#include "core/CPreferences.h"
#include "core/CRenderQualityScope.h"
#include "core/StandardFonts.h"
#include "core/TextDrawing.h"
#include "editor/CModule.h"
#include "editor/CSchematicWnd.h"
#include "editor/toolbox/ToolboxFilter.h"
#include "editor/toolbox/ToolboxModel.h"
#include "editor/toolbox/ToolboxPaneBuffer.h"
#include "modules/CInstCustom.h"
#include "platform/Codepage.h"
#include "platform/StringUtils.h"
#include "platform/gdiplus/Gdiplus.h"

using Gdiplus::PointF;
using Gdiplus::RectF;

namespace {

constexpr Gdiplus::ARGB kBackground = 0xfff5f5f5;
// The top byte is alpha: 0x32 is 50 of 255, so the text shows faintly over the background.
constexpr Gdiplus::ARGB kEmptyTextColour = 0x32000000;
constexpr Gdiplus::ARGB kProgressColour = 0xff6e96e6;
constexpr Gdiplus::ARGB kCornerLabelColour = 0x64000000;
constexpr int kEmptyTextFont = 17;
constexpr float kEmptyTextSize = 11;
constexpr float kProgressHeight = 3;
// Space kept free to the right of the label; wider than the scroll bar, so the two do not overlap.
constexpr float kCornerLabelRoom = 25;
constexpr float kCornerLabelMinX = 10;
constexpr float kAnimationThreshold = 10;
// An animation frame that shifts the offset by less than this counts as stuck and ends the
// animation.
constexpr float kStillMoving = 0.00001f;
constexpr int kDragThreshold = 4;
constexpr float kWheelNotch = 120;
constexpr float kPixelsPerNotch = 40;

// The vector must be sorted by address, since a binary search on an unsorted one can miss the
// item.
bool Listed(const std::vector<CGOToolboxItem*>& sorted, const CGOToolboxItem* item) {
    return std::binary_search(sorted.begin(), sorted.end(), item);
}

}  // namespace

// --- Hover targets

bool ToolboxHoverTargets::Set(CGOButton* item, CGOButton* inner) {
    // An unchanged slot is skipped, so moving within the same item and button reports no change
    // and costs no redraw. The old target is switched off before the new one is switched on. The
    // stored pointers are used again on the next call, so the buttons must live until they are
    // replaced or cleared.
    bool changed = false;
    CGOButton* wanted[2] = {item, inner};
    for (int i = 0; i < 2; ++i) {
        if (m_targets[i] == wanted[i]) continue;
        // The |= evaluates its right side even when changed is already true; a short-circuiting ||
        // would skip SetHover calls.
        if (m_targets[i]) changed |= m_targets[i]->SetHover(false);
        m_targets[i] = wanted[i];
        if (m_targets[i]) changed |= m_targets[i]->SetHover(true);
    }
    return changed;
}

bool ToolboxHoverTargets::Clear() {
    bool changed = false;
    for (CGOButton*& target : m_targets) {
        if (target) changed |= target->SetHover(false);
        target = nullptr;
    }
    return changed;
}

// --- The list

ToolboxWnd::ToolboxWnd(ToolboxModel* model)
    : m_model(model), m_cornerLabel(RectF(), CString(), kEmptyTextFont, 8, kCornerLabelColour) {}

ToolboxWnd::~ToolboxWnd() = default;

BOOL ToolboxWnd::Create(HWND parent, const RECT& rect) {
    return CreateEx(0, "QmToolboxList", "", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent);
}

// The outgoing items must still exist during this call: the hover flags are cleared on them and
// their modules are looked up after the new list is in place.
void ToolboxWnd::SetItems(std::vector<CGOToolboxItem*> items) {
    m_hover.Clear();
    std::vector<CGOToolboxItem*> previous = std::exchange(m_items, std::move(items));
    Layout();
    UpdateVisiblePictures();
    // Looked up in address order, so a long list is not searched once per item.
    std::vector<CGOToolboxItem*> listed = m_items;
    std::sort(listed.begin(), listed.end());
    // UpdateVisiblePictures walks just the new list, so modules of items that dropped out have to
    // be unloaded here.
    for (CGOToolboxItem* item : previous)
        if (CModule* module = GetToolboxModule(*item))
            if (!Listed(listed, item)) module->Unload();
}

// Also works before the window exists: the client size is then zero. The scroll offset is kept
// where the new content allows it.
void ToolboxWnd::Layout() {
    RECT client{};
    if (m_hWnd) GetClientRect(&client);
    m_width = float(client.right);
    m_height = float(client.bottom);

    m_cornerLabel.SetText(m_items.empty() ? CString() : FormatString("%d", int(m_items.size())));
    // A one-pixel bitmap supplies a Graphics for measuring text, so no window or device context is
    // needed.
    Gdiplus::Bitmap measuring(1, 1, Gdiplus::PixelFormat32bppPARGB);
    Gdiplus::Graphics graphics(&measuring);
    const Gdiplus::SizeF label = m_cornerLabel.GetSize(&graphics);
    // With a width of 300 and a label 20 wide, x is 300 - 20 - 25 = 255. In a narrow window x
    // falls to 10 or below and the label is hidden.
    const float x = m_width - label.Width - kCornerLabelRoom;
    m_cornerLabel.SetVisible(x > kCornerLabelMinX);
    if (x > kCornerLabelMinX) m_cornerLabel.SetRect(RectF(x, 0, label.Width, label.Height));

    if (m_currentItem) {
        std::vector<CGOToolboxItem*> listed = m_items;
        std::sort(listed.begin(), listed.end());
        if (!Listed(listed, m_currentItem)) SetCurrentItem(nullptr);
    }
    // Without a model the list counts as showing its own items, so the star and tags stay visible.
    const bool ownParts = !m_model || !m_model->IsShowingSelectionItems();
    float y = 0;
    for (CGOToolboxItem* item : m_items) {
        item->GetFavoriteButton().SetVisible(ownParts);
        item->GetTagsPart().SetVisible(ownParts);
        item->Layout(&graphics, PointF(0, y), m_width, m_pictureScale);
        y += item->GetRect().Height;
    }
    m_scrollBar.SetRect(RectF(m_width - kScrollBarWidth, 0, kScrollBarWidth, m_height));
    // A 400 high view over 1000 of content gives a thumb of 0.4. Twenty items in that content
    // average 50 each, so itemsPerView is 8.
    m_thumbFraction = y > 0 ? std::clamp(m_height / y, 0.0f, 1.0f) : 1.0f;
    m_itemsPerView = m_items.empty() || y <= 0 ? 0 : m_height / (y / float(m_items.size()));
    // Has to come last: the clamp reads the item rectangles set above, and the scroll bar receives
    // the new thumb fraction. A list that became shorter pulls the offset back here.
    SetScroll(m_scrollOffset);
}

// Relies on the last item being the lowest one. A view 400 high with content ending at 1000 gives
// -600, the smallest offset allowed.
float ToolboxWnd::GetOverflow() const {
    if (m_items.empty()) return 0;
    const RectF last = m_items.back()->GetRect();
    const float overflow = m_height - (last.Y + last.Height);
    return overflow < 0 ? overflow : 0;
}

// Both values are zero or negative, so the quotient is not: -150 of -600 gives 0.25. The early
// return avoids dividing by zero when everything fits.
float ToolboxWnd::GetScrollFraction(float offset) const {
    const float overflow = GetOverflow();
    if (overflow == 0) return 0;
    return std::clamp(offset / overflow, 0.0f, 1.0f);
}

float ToolboxWnd::SetScroll(float y) {
    m_scrollOffset = std::clamp(y, GetOverflow(), 0.0f);
    m_scrollFraction = GetScrollFraction(m_scrollOffset);
    m_scrollBar.SetFractions(m_scrollFraction, m_thumbFraction);
    return m_scrollFraction;
}

// Runs the whole animation before returning, drawing frames as it goes. A positive distance lowers
// the offset; the sign of step is ignored. A distance of 100 with a step of 10 takes five frames
// of 20.
float ToolboxWnd::ScrollAnimated(float distance, float step) {
    const float direction = distance > 0 ? -1.0f : 1.0f;
    float left = std::fabs(distance);
    const float frameLength = std::fabs(step);
    const float start = m_scrollOffset;
    while (left > 0) {
        const float frame = std::min(left, frameLength) * direction;
        float moved = 0;
        if (frame != 0 && !m_items.empty()) {
            // The content moves under a resting pointer, so the old hover targets no longer match
            // what lies beneath it.
            m_hover.Clear();
            const float before = m_scrollOffset;
            SetScroll(before + 2 * frame);
            moved = std::fabs(m_scrollOffset - before);
            UpdateVisiblePictures();
            RedrawNow();
        }
        // At either end the clamp leaves the offset unchanged, and an empty list or zero step
        // moves nothing. Without this exit, left would not shrink and the loop would not end.
        if (moved < kStillMoving) break;
        left -= moved;
    }
    return m_scrollOffset - start;
}

// With a view height of 400 and margin 1, the range runs from -400 to 800. Overlap must exceed a
// tiny positive amount, so items that merely touch an edge do not count.
bool ToolboxWnd::IsItemVisible(const CGOToolboxItem& item, int margin) const {
    const RectF r = item.GetRect();
    const float y = r.Y + std::trunc(m_scrollOffset);
    const float across = std::min(m_width, r.X + r.Width) - std::max(r.X, 0.0f);
    const float down = std::min(float(margin + 1) * m_height, y + r.Height) - std::max(y, -float(margin) * m_height);
    return across > kVisibleOverlap && down > kVisibleOverlap;
}

// The margin of one view height readies pictures before they scroll in, while modules farther away
// are released. Items without a module entry are left alone.
void ToolboxWnd::UpdateVisiblePictures() {
    for (CGOToolboxItem* item : m_items) {
        if (!item->GetModuleEntry()) continue;
        if (IsItemVisible(*item, 1))
            item->UpdateThumbnail();
        else if (CModule* module = GetToolboxModule(*item))
            module->Unload();
    }
}

// Also restarts the insert counter and drops the active button, so calling it for the item already
// current would lose the count of repeated picks.
void ToolboxWnd::SetCurrentItem(CGOToolboxItem* item) {
    // A button's checked state is its selected flag; an item's selection is the list's own.
    if (m_activeButton && !dynamic_cast<CGOToolboxItem*>(m_activeButton)) m_activeButton->SetSelected(false);
    m_activeButton = nullptr;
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

// An item above the view is aligned to its top, one below to its bottom. With height 400, offset 0
// and an item from 450 to 500, the target is 400 - 500 = -100. An item already in view keeps the
// offset but is still redrawn, which shows a changed selection.
void ToolboxWnd::EnsureVisible(CGOToolboxItem* item, bool animate) {
    if (!item) return;
    const RectF r = item->GetRect();
    const float o = m_scrollOffset;
    float target = o;
    if (o + r.Y < 0)
        target = -r.Y;
    else if (o + r.Y + r.Height > m_height)
        target = m_height - (r.Y + r.Height);
    if (animate && std::fabs(o - target) > kAnimationThreshold) {
        // ScrollAnimated updates pictures and redraws by itself, hence the return. A tenth of the
        // distance as step, doubled in each frame, makes about five frames.
        ScrollAnimated(o - target, (o - target) / 10);
        return;
    }
    SetScroll(target);
    UpdateVisiblePictures();
    RedrawNow();
}

// --- Painting

void ToolboxWnd::Paint(Gdiplus::Graphics* graphics) {
    if (!graphics) return;
    const RectF client(0, 0, m_width, m_height);
    Gdiplus::SolidBrush background{Gdiplus::Color(kBackground)};
    graphics->FillRectangle(&background, client);
    if (m_items.empty()) {
        const auto quality = CRenderQualityScope::BeginSmooth(graphics, false);
        // An empty list reads as loading until progress reaches 1, even at 0, where no progress
        // bar is drawn.
        const std::u16string text = qm::Cp1252ToUtf16(m_progress < 1 ? "Loading..." : "<no items>");
        const auto font = CreateStandardFont(kEmptyTextFont, kEmptyTextSize);
        DrawTextInRect(graphics, client, reinterpret_cast<const WCHAR*>(text.c_str()), font.get(), kEmptyTextColour,
                       Gdiplus::StringAlignmentCenter, Gdiplus::StringAlignmentCenter, false);
    } else {
        DrawItems(graphics);
    }
    m_cornerLabel.DrawIfVisible(graphics, 1, PointF(0, 0));
    m_scrollBar.DrawIfVisible(graphics, 1, PointF(0, 0));
    DrawProgressBar(graphics);
}

// Items lie in one column in list order, so the visible ones are consecutive and the first hidden
// one after them ends the loop. The offset is truncated to whole pixels just as in ItemAt, so
// clicks land on what is drawn.
void ToolboxWnd::DrawItems(Gdiplus::Graphics* graphics) {
    const PointF offset(0, std::trunc(m_scrollOffset));
    bool drawn = false;
    for (CGOToolboxItem* item : m_items) {
        if (!IsItemVisible(*item, 0)) {
            if (drawn) break;
            continue;
        }
        item->DrawIfVisible(graphics, 1, offset);
        drawn = true;
    }
}

void ToolboxWnd::DrawProgressBar(Gdiplus::Graphics* graphics) {
    if (!(m_progress > 0 && m_progress < 1)) return;
    Gdiplus::SolidBrush bar{Gdiplus::Color(kProgressColour)};
    graphics->FillRectangle(&bar, RectF(0, 0, m_width * m_progress, kProgressHeight));
}

void ToolboxWnd::PaintThroughBuffer(Gdiplus::Graphics* target) {
    // Sizes below 1 would truncate to a buffer of zero pixels.
    if (!(m_width >= 1 && m_height >= 1)) return;
    toolbox_pane::DrawThroughBuffer(m_buffer, target, std::int32_t(m_width), std::int32_t(m_height),
                                    [this](Gdiplus::Graphics* graphics) { Paint(graphics); });
}

void ToolboxWnd::OnPaint() {
    CPaintDC dc(this);
    PaintThroughBuffer(dc.GetGraphics());
}

void ToolboxWnd::RedrawNow() {
    // Released before the visibility check, so a hidden window does not keep an outdated picture
    // either.
    m_buffer.Release();
    if (!m_hWnd || !IsWindowVisible()) return;
    CClientDC dc(this);
    PaintThroughBuffer(dc.GetGraphics());
    // The client area has just been painted, so a pending paint message for it is cancelled.
    ValidateRect(nullptr);
}

void ToolboxWnd::OnSize(UINT, int, int) {
    Layout();
    UpdateVisiblePictures();
    RedrawNow();
}

// --- The mouse

CGOToolboxItem* ToolboxWnd::ItemAt(POINT point) const {
    const PointF at(float(point.x), float(point.y) - std::trunc(m_scrollOffset));
    for (CGOToolboxItem* item : m_items)
        if (item->GetRect().Contains(at)) return item;
    return nullptr;
}

void ToolboxWnd::ScrollBy(float pixels) {
    m_hover.Clear();
    SetScroll(m_scrollOffset + pixels);
    UpdateVisiblePictures();
    RedrawNow();
}

void ToolboxWnd::OnMouseMove(UINT, POINT point) {
    if (m_press == Press::kScrollBar) {
        const RectF thumb = m_scrollBar.GetThumbRect();
        const float travel = m_height - thumb.Height;
        if (travel > 0) {
            // Places the thumb's centre at the pointer. With height 400, thumb 160 and overflow
            // -600, travel is 240; y = 140 gives (140 - 80) / 240 = 0.25 and an offset of -150.
            SetScroll(std::clamp((float(point.y) - thumb.Height / 2) / travel, 0.0f, 1.0f) * GetOverflow());
            UpdateVisiblePictures();
            RedrawNow();
        }
        return;
    }
    // A press becomes a drag once the pointer is more than 4 pixels away on either axis, and stays
    // one even if the pointer returns. Hover updates stop from then on.
    if (m_press == Press::kItem && !m_dragging &&
        (std::abs(point.x - m_pressPoint.x) > kDragThreshold || std::abs(point.y - m_pressPoint.y) > kDragThreshold))
        m_dragging = true;
    if (m_dragging) return;
    SetTrackingLeave(true);
    CGOToolboxItem* item = ItemAt(point);
    CGOButton* inner = nullptr;
    if (item) {
        CGraphicsObj* hit = item->HitTest(PointF(float(point.x), float(point.y) - std::trunc(m_scrollOffset)));
        if (hit != item) inner = dynamic_cast<CGOButton*>(hit);
    }
    if (m_hover.Set(item, inner)) RedrawNow();
}

void ToolboxWnd::OnMouseLeave() {
    if (m_hover.Clear()) RedrawNow();
}

BOOL ToolboxWnd::OnMouseWheel(UINT, short delta, POINT) {
    // A notch is 120 units in Windows. At sensitivity 1, a delta of 240 raises the offset by 80
    // pixels, towards the top; fractions of a notch scroll proportionally.
    ScrollBy(float(delta) / kWheelNotch * kPixelsPerNotch * GetPreferences().m_toolboxScrollSensitivity);
    return TRUE;
}

void ToolboxWnd::OnLButtonDown(UINT, POINT point) {
    SetFocus();
    m_pressPoint = point;
    m_dragging = false;
    // When everything fits, the strip at the right edge belongs to the items and clicks there
    // select them.
    if (GetThumbFraction() < 1 && float(point.x) >= m_width - kScrollBarWidth) {
        m_press = Press::kScrollBar;
        SetCapture();
        // Handled as a move, so the thumb jumps to the click at once; m_press must already be set
        // for that.
        OnMouseMove(0, point);
        return;
    }
    CGOToolboxItem* item = ItemAt(point);
    if (!item) return;
    const PointF at(float(point.x), float(point.y) - std::trunc(m_scrollOffset));
    if (item->GetFavoriteButton().IsVisible() && item->GetFavoriteButton().HitTest(at)) {
        item->GetFavoriteButton().SetPressed(!item->GetFavoriteButton().IsPressed());
        RedrawNow();
        // Returns before m_press is set, so clicking the star neither selects the item nor starts
        // a drag.
        return;
    }
    if (item == m_currentItem)
        CountRepeatedPick();
    else
        SelectItem(item, true);
    m_press = Press::kItem;
    m_pressedItem = item;
    // Capture keeps moves and the release coming here when the pointer is over another window,
    // which a drop on the schematic depends on.
    SetCapture();
    RedrawNow();
}

void ToolboxWnd::OnLButtonUp(UINT, POINT point) {
    // The press state is taken out before the capture is released, because ReleaseCapture sends
    // the capture change synchronously. OnCaptureChanged then sees kNone and leaves m_pressedItem
    // for the drop.
    const Press press = std::exchange(m_press, Press::kNone);
    const bool dragging = std::exchange(m_dragging, false);
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    if (press == Press::kItem && dragging) DropDraggedItem(point);
    m_pressedItem = nullptr;
}

// Reached with a press still active when something else takes the capture; the drag is then
// abandoned without inserting.
void ToolboxWnd::OnCaptureChanged(CWnd*) {
    if (m_press == Press::kNone) return;
    m_press = Press::kNone;
    m_dragging = false;
    m_pressedItem = nullptr;
}

void ToolboxWnd::DropDraggedItem(POINT clientPoint) {
    CSchematicWnd* window = m_model ? m_model->GetSchematicWindow() : nullptr;
    CGOToolboxItem* item = m_pressedItem;
    if (!window || !window->m_hWnd || !item) return;
    POINT screen = clientPoint;
    ClientToScreen(&screen);
    // Tested before the schematic's bounds, so a release over the toolbox inserts nothing even
    // where it covers the schematic window.
    if (m_model->IsPointerOverToolbox(screen)) return;
    RECT area{};
    window->GetWindowRect(&area);
    // The right and bottom edges of a window rectangle lie just outside it, hence >= there and <
    // at the left and top.
    if (screen.x < area.left || screen.x >= area.right || screen.y < area.top || screen.y >= area.bottom) return;
    POINT at = screen;
    window->ScreenToClient(&at);
    if (!m_model->CanInsertItem(*item)) return;
    m_model->InsertItemAt(*item, PointF(float(at.x), float(at.y)));
}
