/*
 * Paints a row of module thumbnails into an off-screen bitmap and hands that bitmap to the strip's
 * window. Relayout must run first, since the item width, the rectangles and the scroll limits all
 * follow from the client size it stores. The public entry points bring the items into line with
 * the modifier's list, then the private const helpers compute scales, rings and areas on the items
 * as they stand. Horizontal positions include m_scroll, which is zero or negative, so scrolling
 * changes only that one number before the next repaint.
 */
#include "editor/ModuleNavStrip.h"

#include <algorithm>
#include <cmath>

#include "core/CRenderQualityScope.h"
#include "core/StandardFonts.h"
#include "editor/CSchematicModifier.h"
#include "modules/CInstCustom.h"
#include "platform/Codepage.h"
#include "platform/gdiplus/Gdiplus.h"
#include "window/KeyState.h"

using namespace Gdiplus;

namespace {

// A slot begins 5 pixels in and its thumbnail 10. With a thumbnail 10 narrower than the slot, that
// leaves 5 pixels free on both sides and 10 between neighbours.
constexpr float kSlotInset = 5;
constexpr float kThumbnailInset = 10;
// Title band above, scroll bar and a gap below.
constexpr float kThumbnailTop = 15;
constexpr float kThumbnailHeightLoss = 23;
constexpr float kRingMargin = 5;
constexpr float kLabelInset = 2;

constexpr ARGB kBackground = 0xfff0f0f0;
constexpr ARGB kCurrentThumbnail = 0xfffafafa;
constexpr ARGB kOtherThumbnail = 0xffe6e6e6;
constexpr ARGB kThumbnailBorder = 0xffd7d7d7;
constexpr ARGB kCurrentTitle = 0xff6496dc;
constexpr ARGB kOtherTitle = 0xff6e6e6e;
constexpr ARGB kBookmarkLabel = 0xff404040;
// The top byte is alpha: 0x60 is 96 of 255, about 38 percent, so the thumbnail still shows through
// the ring.
constexpr ARGB kChildRingFill = 0x60ffffff;
constexpr ARGB kChildRingOutline = 0xffa0a0a0;
constexpr ARGB kWirelessRingFill = 0x286482dc;
constexpr ARGB kWirelessRingOutline = 0xff6496dc;
constexpr ARGB kWirelessLine = 0xff6496dc;
constexpr ARGB kOutsideVisibleArea = 0x14808080;
constexpr ARGB kVisibleAreaOutline = 0x4b4078ff;
constexpr ARGB kCurrentFrame = 0xff6496dc;

constexpr UINT kRootTitleText = 19232;
constexpr int kTitleFont = 18;
constexpr float kTitleFontSize = 9;
constexpr int kLabelFont = 19;
constexpr float kLabelFontSize = 8;

// The negated comparisons make a NaN size count as empty, which a plain "<= 0" would let through.
bool IsEmpty(const RectF& rect) { return !(rect.Width > 0) || !(rect.Height > 0); }

// GDI+ draws a one-pixel outline over one column and row more than the given size, so this puts
// the line just outside the fill. A fill covering x 10 to 109 gets lines at 9 and 110.
RectF Framed(const RectF& rect) { return RectF(rect.X - 1, rect.Y - 1, rect.Width + 1, rect.Height + 1); }

PointF Centre(const RectF& rect) { return PointF(rect.X + rect.Width / 2, rect.Y + rect.Height / 2); }

void DrawText(Graphics* graphics, const CString& text, int fontIndex, float size, ARGB colour, const RectF& box,
              StringAlignment horizontal, StringAlignment vertical) {
    const auto font = CreateStandardFont(fontIndex, size);
    StringFormat format;
    format.SetAlignment(horizontal);
    format.SetLineAlignment(vertical);
    format.SetFormatFlags(StringFormatFlagsNoWrap);
    SolidBrush brush{Color(colour)};
    // The CString holds Windows-1252 bytes while GDI+ takes UTF-16. The explicit byte length
    // spares the conversion a search for the terminator.
    const std::u16string wide = qm::Cp1252ToUtf16(std::string_view(text.GetString(), std::size_t(text.GetLength())));
    graphics->DrawString(wide.c_str(), INT(wide.size()), font.get(), box, &format, &brush);
}

void DrawRing(Graphics* graphics, const RectF& ring, const RectF& clip, ARGB fill, ARGB outline) {
    const GraphicsState state = graphics->Save();
    // Narrows the current clip instead of replacing it, so a ring near the thumbnail's edge is cut
    // off there. Save and Restore keep the narrowing from reaching later drawing.
    graphics->IntersectClip(clip);
    SolidBrush brush{Color(fill)};
    Pen pen{Color(outline), 1};
    graphics->FillEllipse(&brush, ring);
    graphics->DrawEllipse(&pen, ring);
    graphics->Restore(state);
}

}  // namespace

ModuleNavStrip::ModuleNavStrip(INavStripWindow* window) : m_window(window) {}

// Breaks the link from the modifier's side as well, so that it keeps no pointer to a destroyed
// strip.
ModuleNavStrip::~ModuleNavStrip() { Attach(nullptr); }

void ModuleNavStrip::Attach(CSchematicModifier* modifier) {
    if (modifier == m_modifier) return;
    CSchematicModifier* previous = m_modifier;
    // Stored before either modifier is called, so that a call back into Attach with the same
    // modifier ends at the first test instead of recursing.
    m_modifier = modifier;
    // Detaches the old modifier only if it still points here; another strip may have taken this
    // one's place in the meantime.
    if (previous && previous->GetNavStrip() == this) previous->AttachNavStrip(nullptr);
    m_items.clear();
    if (modifier && modifier->GetNavStrip() != this) modifier->AttachNavStrip(this);
    SyncItems();
}

const std::vector<std::unique_ptr<NavItem>>& ModuleNavStrip::GetItems() {
    SyncItems();
    return m_items;
}

// Matches items to modules position by position, so unchanged ones keep their rendered thumbnails.
// With items A, B, C and modules A, B, D, the first two stay and the third is made anew.
void ModuleNavStrip::SyncItems() {
    if (!m_modifier) {
        m_items.clear();
        return;
    }
    const std::vector<CInstCustom*>& modules = m_modifier->GetNavItems();
    // The minimum means this only ever shrinks the vector; growing it would add null items that
    // the loop below would read.
    m_items.resize(std::min(m_items.size(), modules.size()));
    for (std::size_t i = 0; i < modules.size(); ++i) {
        if (i < m_items.size() && m_items[i]->IsFor(modules[i])) continue;
        if (i < m_items.size())
            m_items[i] = std::make_unique<NavItem>(modules[i]);
        else
            m_items.push_back(std::make_unique<NavItem>(modules[i]));
    }
    // A module deleted behind the modifier's back is never read again.
    for (auto& item : m_items)
        if (item->GetModule() && !m_modifier->IsModuleInSchematic(item->GetModule())) item->ForgetModule();
}

// --- Layout and scrolling

float ModuleNavStrip::GetItemWidth() const { return std::trunc(kItemWidthPerHeight * m_height); }

// For a height of 100 the item width is 133. Item 2 at scroll -50 then starts at 266 + 10 - 50 =
// 226 and is 123 wide and 77 high.
RectF ModuleNavStrip::GetItemRect(int index) const {
    const float w = GetItemWidth();
    return RectF(w * float(index) + kThumbnailInset + m_scroll, kThumbnailTop, w - kThumbnailInset,
                 m_height - kThumbnailHeightLoss);
}

RectF ModuleNavStrip::GetTitleRect(int index) const {
    const float w = GetItemWidth();
    return RectF(w * float(index) + kThumbnailInset + m_scroll, 0, w - kThumbnailInset, kTitleHeight);
}

// The most negative scroll, at which the last slot ends 5 pixels before the right edge. Five items
// of width 133 give a total of 670, so a strip 400 wide scrolls down to 400 - 670 - 5 = -275. A
// row that fits gives 0.
float ModuleNavStrip::GetMinScroll() const {
    const float w = GetItemWidth();
    const float total = w * float(ItemCount() - 1) + kSlotInset + w;
    return std::min(0.0f, m_width - total - kSlotInset);
}

void ModuleNavStrip::Relayout() {
    SyncItems();
    float width = 0;
    float height = 0;
    if (m_window) {
        const RECT client = m_window->GetClientRect();
        width = std::max(0.0f, float(client.right - client.left));
        height = std::max(0.0f, float(client.bottom - client.top));
    }
    m_width = width;
    m_height = height;
    // Without an area the bitmap is dropped too, which makes RepaintNow return at once until a
    // later layout succeeds.
    if (!IsLaidOut()) {
        m_picture.reset();
        m_scrollBar = NavStripScrollBar();
        return;
    }
    const INT pictureWidth = INT(width);
    const INT pictureHeight = INT(height);
    // The bitmap is replaced only when its size changes, so a plain refresh keeps the last
    // picture. That matters while painting is off, when the old picture is still shown.
    if (!m_picture || INT(m_picture->GetWidth()) != pictureWidth || INT(m_picture->GetHeight()) != pictureHeight) {
        m_picture = std::make_unique<Bitmap>(pictureWidth, pictureHeight, PixelFormat32bppPARGB);
        // GDI+ reports a failed allocation through the status and not by an exception, so it has
        // to be asked for here.
        if (m_picture->GetLastStatus() != Ok) m_picture.reset();
    }
    const float w = GetItemWidth();
    const float total = w * float(ItemCount() - 1) + kSlotInset + w;
    m_scrollBar.rect = RectF(0, height - kScrollBarHeight, width, kScrollBarHeight);
    // Only the rectangle and the fraction are set here. The bar's position follows from the scroll
    // and is updated in ScrollBy.
    m_scrollBar.visibleFraction = total > 0 ? std::clamp(width / total, 0.0f, 1.0f) : 1.0f;
}

float ModuleNavStrip::ScrollBy(float dx) {
    // A non-finite distance becomes 0 and still goes through the clamping, so m_scroll can never
    // turn into NaN here.
    if (!std::isfinite(dx)) dx = 0;
    const float before = m_scroll;
    const float minimum = GetMinScroll();
    // At a minimum of -275, moving by -60 from -250 stops at -275 and returns -25. A move of 0 is
    // useful as well: it pulls an old scroll back into a range that has shrunk.
    m_scroll = std::min(0.0f, std::max(minimum, m_scroll + dx));
    // Position is the share of the scroll range used: -110 of -275 gives 0.4. When there is
    // nothing to scroll, the test avoids dividing by zero.
    m_scrollBar.position = minimum < 0 ? std::clamp(m_scroll / minimum, 0.0f, 1.0f) : 0.0f;
    return m_scroll - before;
}

void ModuleNavStrip::AnimateScroll(float dx) {
    // Halving infinity or NaN never brings it down to 1, so the loop below would not end.
    if (!std::isfinite(dx)) return;
    for (;;) {
        const bool last = std::fabs(dx) <= 1;
        // The final step takes the whole remainder, so the steps add up to the distance: 10 goes
        // as 5, 2.5, 1.25, 0.625 and 0.625.
        const float step = last ? dx : dx / 2;
        ScrollBy(step);
        dx -= step;
        RepaintNow();
        if (last) break;
    }
}

void ModuleNavStrip::ShowItem(int index, bool animate) {
    SyncItems();
    if (index < 0 || !m_modifier || index >= ItemCount()) return;
    const float w = GetItemWidth();
    const float x = w * float(index) + kSlotInset + m_scroll;
    float dx = 0;
    // Measures the slot against both edges, the right one first. At item width 133, strip width
    // 400 and scroll 0, slot 3 spans 404 to 537 and needs -137. A slot already in full view leaves
    // dx at 0.
    if (x + w > m_width)
        dx = m_width - (x + w);
    else if (x < 0)
        dx = -x;
    if (animate)
        AnimateScroll(dx);
    else
        ScrollBy(dx);
    RepaintNow();
    RefreshHover();
}

void ModuleNavStrip::Refresh(bool currentOnly) {
    Relayout();
    const int current = m_modifier ? m_modifier->GetNavIndex() : -1;
    // An index outside the items falls through to discarding all thumbnails, so a missing current
    // item never leaves old pictures behind.
    if (currentOnly && current >= 0 && current < ItemCount())
        DiscardThumbnails(m_items[std::size_t(current)].get());
    else
        DiscardThumbnails(nullptr);
    // Relayout may have changed the width or the item count, so the scroll is clamped again and
    // the bar's position recomputed before painting.
    ScrollBy(0);
    RepaintNow();
    RefreshHover();
}

void ModuleNavStrip::DiscardThumbnails(NavItem* item) {
    if (item) {
        item->DiscardThumbnail();
        return;
    }
    for (auto& each : m_items) each->DiscardThumbnail();
}

void ModuleNavStrip::RefreshHover() {
    POINT point{};
    if (!m_window || !m_window->GetCursorInClient(&point)) return;
    WPARAM keys = 0;
    // GetKeyState sets the high bit of its short result while a key is down, which makes it
    // negative. The flags give the synthetic move the modifier keys a real one would carry.
    if (GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
    if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
    m_window->SendMouseMove(point, keys);
}

void ModuleNavStrip::RepaintNow() {
    if (!m_picture) return;
    if (m_paintingEnabled) {
        Graphics graphics(m_picture.get());
        Paint(&graphics);
        // Finishes pending drawing before the window reads the bitmap.
        graphics.Flush();
    }
    if (m_window) m_window->ShowPicture(*m_picture);
}

// --- Rings and areas

float ModuleNavStrip::GetItemScale(int index) {
    SyncItems();
    return ItemScale(index);
}

RectF ModuleNavStrip::GetChildRingRect(int index) {
    SyncItems();
    return ChildRing(index);
}

RectF ModuleNavStrip::GetWirelessRingRect(int index, bool current) {
    SyncItems();
    return WirelessRing(index, current);
}

RectF ModuleNavStrip::GetVisibleAreaRect(int index) {
    SyncItems();
    return VisibleArea(index);
}

// An index outside the items yields 1, so callers can multiply without checking.
float ModuleNavStrip::ItemScale(int index) const {
    if (index < 0 || index >= ItemCount()) return 1;
    return m_items[std::size_t(index)]->GetScale(SizeF(GetItemWidth() - kThumbnailInset, m_height - kThumbnailHeightLoss));
}

// The circle's diameter is the longer side of the scaled, grown body. With a thumbnail at (10,
// 15), scale 0.1 and a body of 100 x 40 at (200, 100), the grown box is 11 x 5 around (35, 27), so
// the ring is 11 across and starts at (29.5, 21.5).
RectF ModuleNavStrip::RingAround(int index, CInst* component) const {
    const RectF body = component->GetBodyRect(1.0f);
    if (body.Width <= CSchematicModifier::kEmptyRectThreshold || body.Height <= CSchematicModifier::kEmptyRectThreshold)
        return RectF();
    const float scale = ItemScale(index);
    const RectF thumbnail = GetItemRect(index);
    const float margin = kRingMargin * scale;
    const RectF grown(thumbnail.X + body.X * scale - margin, thumbnail.Y + body.Y * scale - margin,
                      body.Width * scale + 2 * margin, body.Height * scale + 2 * margin);
    const float diameter = std::max(grown.Width, grown.Height);
    const PointF centre = Centre(grown);
    return RectF(std::round(centre.X) - diameter / 2, std::round(centre.Y) - diameter / 2, diameter, diameter);
}

RectF ModuleNavStrip::ChildRing(int index) const {
    if (index < 0 || index + 1 >= ItemCount()) return RectF();
    CInstCustom* module = m_items[std::size_t(index)]->GetModule();
    CInstCustom* child = m_items[std::size_t(index) + 1]->GetModule();
    // Neighbouring items count as parent and child only if the modules really are; either pointer
    // may be null once its item has forgotten a deleted module.
    if (!module || !child || child->GetParent() != module) return RectF();
    return RingAround(index, child);
}

RectF ModuleNavStrip::WirelessRing(int index, bool current) const {
    if (index < 0 || index >= ItemCount()) return RectF();
    CInstCustom* module = m_items[std::size_t(index)]->GetModule();
    CInst* marked = module ? module->FindMarkedChild(current) : nullptr;
    if (!marked) return RectF();
    // If the next item's module finds a marked child too, the ring is left to that deeper
    // thumbnail, so a nested component is not ringed at every level above it.
    if (index + 1 < ItemCount()) {
        CInstCustom* next = m_items[std::size_t(index) + 1]->GetModule();
        if (next && next->FindMarkedChild(current)) return RectF();
    }
    return RingAround(index, marked);
}

RectF ModuleNavStrip::VisibleArea(int index) const {
    if (!m_modifier) return RectF();
    const float scale = ItemScale(index);
    // Combines the modifier's one visible area with the scale and origin of the given thumbnail,
    // so the result means something only for the item whose module is shown.
    const RectF thumbnail = GetItemRect(index);
    const RectF visible = m_modifier->GetVisibleArea();
    return RectF(thumbnail.X + visible.X * scale, thumbnail.Y + visible.Y * scale, visible.Width * scale,
                 visible.Height * scale);
}

// --- Painting

void ModuleNavStrip::Paint(Graphics* graphics) {
    if (!graphics) return;
    SolidBrush background{Color(kBackground)};
    graphics->FillRectangle(&background, RectF(0, 0, m_width, m_height));
    if (!m_modifier || !IsLaidOut()) return;
    SyncItems();
    const float w = GetItemWidth();
    int first = -1;
    int last = -1;
    for (int i = 0; i < ItemCount(); ++i) {
        const float x = w * float(i) + kSlotInset + m_scroll;
        // Skips slots wholly outside the strip while keeping the first and last visible index for
        // the second pass.
        if (x + w <= 0 || x >= m_width) continue;
        if (first < 0) first = i;
        last = i;
        PaintItem(graphics, i);
    }
    if (first >= 0) {
        auto quality = CRenderQualityScope::BeginSmooth(graphics, false);
        // Rings and arrows wait until the thumbnails are done, as an arrow runs up to the next
        // item and a wireless line may cross several, whose fills would otherwise cover them.
        for (int i = first; i <= last; ++i) PaintRings(graphics, i);
        PaintWirelessLine(graphics);
        const int current = m_modifier->GetNavIndex();
        if (current >= first && current <= last) PaintCurrentFrame(graphics);
    }
    if (m_window) m_window->DrawScrollBar(graphics, m_scrollBar);
}

void ModuleNavStrip::PaintItem(Graphics* graphics, int index) {
    NavItem& item = *m_items[std::size_t(index)];
    const bool current = index == m_modifier->GetNavIndex();
    const RectF thumbnail = GetItemRect(index);
    SolidBrush fill{Color(current ? kCurrentThumbnail : kOtherThumbnail)};
    graphics->FillRectangle(&fill, thumbnail);
    item.DrawThumbnail(graphics, thumbnail);
    if (CInstCustom* module = item.GetModule()) {
        CString title = module->GetLabel();
        // The module without a parent is the root; its own label gives way to a string resource.
        if (!module->GetParent()) title.LoadString(kRootTitleText);
        DrawText(graphics, title, kTitleFont, kTitleFontSize, current ? kCurrentTitle : kOtherTitle, GetTitleRect(index),
                 StringAlignmentCenter, StringAlignmentFar);
    }
    const CString label = m_modifier->GetNavItemLabel(index);
    if (!label.IsEmpty()) {
        const RectF box(thumbnail.X + kLabelInset, thumbnail.Y + kLabelInset, thumbnail.Width - 2 * kLabelInset,
                        thumbnail.Height - 2 * kLabelInset);
        DrawText(graphics, label, kLabelFont, kLabelFontSize, kBookmarkLabel, box, StringAlignmentFar, StringAlignmentFar);
    }
    Pen border{Color(kThumbnailBorder), 1};
    graphics->DrawRectangle(&border, Framed(thumbnail));
}

// The ring is clipped to its thumbnail but the arrow is not, because it has to cross the gap to
// the next one. A non-empty child ring guarantees that item index + 1 exists.
void ModuleNavStrip::PaintRings(Graphics* graphics, int index) {
    const RectF thumbnail = GetItemRect(index);
    const RectF child = ChildRing(index);
    if (!IsEmpty(child)) {
        DrawRing(graphics, child, thumbnail, kChildRingFill, kChildRingOutline);
        Pen arrow{Color(kChildRingOutline), 1};
        AdjustableArrowCap cap(3, 3, TRUE);
        arrow.SetCustomEndCap(&cap);
        const float y = Centre(child).Y;
        graphics->DrawLine(&arrow, child.GetRight(), y, GetItemRect(index + 1).X, y);
    }
    RectF wireless = WirelessRing(index, true);
    if (IsEmpty(wireless)) wireless = WirelessRing(index, false);
    if (!IsEmpty(wireless)) DrawRing(graphics, wireless, thumbnail, kWirelessRingFill, kWirelessRingOutline);
}

// Takes the first two items that show a ring, at most one ring each. Scrolled-out items count too,
// so the line then runs off towards the hidden end.
void ModuleNavStrip::PaintWirelessLine(Graphics* graphics) {
    std::vector<RectF> rings;
    for (int i = 0; i < ItemCount() && rings.size() < 2; ++i) {
        RectF ring = WirelessRing(i, false);
        if (IsEmpty(ring)) ring = WirelessRing(i, true);
        if (!IsEmpty(ring)) rings.push_back(ring);
    }
    if (rings.size() < 2) return;
    const GraphicsState state = graphics->Save();
    // Cuts both discs out of the clip, so a line drawn from centre to centre appears only between
    // the rims and leaves the translucent rings clear.
    for (const RectF& ring : rings) {
        GraphicsPath circle;
        circle.AddEllipse(ring);
        Region region(&circle);
        graphics->ExcludeClip(&region);
    }
    Pen line{Color(kWirelessLine), 1};
    graphics->DrawLine(&line, Centre(rings[0]), Centre(rings[1]));
    graphics->Restore(state);
}

void ModuleNavStrip::PaintCurrentFrame(Graphics* graphics) {
    const int current = m_modifier->GetNavIndex();
    const RectF thumbnail = GetItemRect(current);
    const RectF visible = VisibleArea(current);
    const GraphicsState state = graphics->Save();
    graphics->IntersectClip(thumbnail);
    Pen outline{Color(kVisibleAreaOutline), 1};
    outline.SetAlignment(PenAlignmentInset);
    graphics->DrawRectangle(&outline, visible);
    Region outside(thumbnail);
    // One pixel is added on all sides so the dimming does not touch the outline: an area of 50 x
    // 40 at (20, 30) excludes 52 x 42 from (19, 29).
    outside.Exclude(RectF(visible.X - 1, visible.Y - 1, visible.Width + 2, visible.Height + 2));
    SolidBrush dim{Color(kOutsideVisibleArea)};
    graphics->FillRegion(&dim, &outside);
    // The clip has to go before the frame is drawn, since the frame lies one pixel outside the
    // thumbnail and would be cut away.
    graphics->Restore(state);
    Pen frame{Color(kCurrentFrame), 1};
    graphics->DrawRectangle(&frame, Framed(thumbnail));
}
