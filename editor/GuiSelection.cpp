/*
 * Keeps the selection of GUI items on a module's panel, answers hit tests for it and draws the
 * outlines, handles and marks over the panel. Rebuild collects the items and views of the current
 * module, which is the top module or one entered inside it, and m_path remembers the modules
 * entered on the way. Item rectangles are in grid units relative to the current panel;
 * GetPanelOrigin and the zoom turn them into schematic pixels, and ToGrid goes the other way.
 * Items are matched by their gui pointer, since the chains in m_selected are copies of those in
 * m_items.
 */
#include "editor/GuiSelection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "core/CPreferences.h"
#include "core/ColourGeometry.h"
#include "core/GdiplusHelpers.h"
#include "core/IComponentEngine.h"
#include "core/StandardFonts.h"
#include "core/TextDrawing.h"
#include "platform/Codepage.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"
#include "modules/CInstWirelessIn.h"
#include "platform/gdiplus/Gdiplus.h"
#include "window/KeyState.h"
#include "window/WinUser.h"

using Gdiplus::ARGB;
using Gdiplus::Color;
using Gdiplus::Graphics;
using Gdiplus::Pen;
using Gdiplus::PointF;
using Gdiplus::RectF;
using Gdiplus::SolidBrush;

namespace {

constexpr float kEdgeReach = 3;         // pixels
constexpr int kInfoFontStyle = 21;
// The top byte of these colours is the alpha: 0x64FFFFFF is white at 100 of 255, so the panel
// shows through.
constexpr ARGB kSelectedPen = 0xFFFFFFFF;
constexpr ARGB kItemPen = 0x64FFFFFF;
constexpr ARGB kViewPen = 0x4BFFFFFF;
constexpr ARGB kGroupPen = 0x96FFFFFF;
constexpr ARGB kHandleColour = 0xFF7896FF;
constexpr ARGB kCornerArc = 0x964064FA;
constexpr ARGB kFrame = 0x5A404040;
constexpr ARGB kFrameOpenEdge = 0xC8404040;
constexpr ARGB kOffPanel = 0xFFFF0000;
constexpr ARGB kGrip = 0xE6FFFFFF;
constexpr ARGB kNestedShade = 0x40000000;
constexpr ARGB kLabelShadow = 0x80000000;

RectF Scaled(const RectF& rect, float zoom) { return ScaleRectF(rect, zoom, true); }

// Shared edges count as inside, unlike in Overlap, where rectangles that only touch do not meet:
// spans 0 to 10 and 10 to 20 fail the test 10 < 10.
bool Inside(const RectF& outer, const RectF& r) {
    return r.X >= outer.X && r.Y >= outer.Y && r.GetRight() <= outer.GetRight() && r.GetBottom() <= outer.GetBottom();
}

bool Overlap(const RectF& a, const RectF& b) {
    return a.X < b.GetRight() && b.X < a.GetRight() && a.Y < b.GetBottom() && b.Y < a.GetBottom();
}

// Two decimals, halves away from zero.
double RoundHundredths(double v) { return std::trunc(v * 100 + (v < 0 ? -0.5 : 0.5)) / 100; }

// The text's bytes are read as code page 1252, and the length is passed along rather than searched
// for.
std::u16string Wide(const CString& text) {
    return qm::Cp1252ToUtf16(std::string_view(text.GetString(), static_cast<std::size_t>(text.GetLength())));
}

// The edge-alignment handle squares of an item's bounds: 1 left, 2 top, 4 right, 8 bottom; a
// side two zoom units long or shorter has none.
struct Handle {
    int edge;
    bool offered;
    RectF square;
};

// Takes bounds in pixels and returns four entries in any case, so callers must check offered. The
// squares are one zoom unit wide and centred on the middle of their side. At zoom 8, bounds of 40
// by 16 at the origin offer only top and bottom, because 16 is not more than 2 * 8; the top square
// starts at (16, -4).
std::vector<Handle> HandlesOf(const RectF& b, float zoom) {
    const float h = zoom / 2;
    const float midY = b.Y + b.Height / 2, midX = b.X + b.Width / 2;
    const bool tall = b.Height > 2 * zoom, wide = b.Width > 2 * zoom;
    return {{1, tall, RectF(b.X - h, midY - h, zoom, zoom)},
            {2, wide, RectF(midX - h, b.Y - h, zoom, zoom)},
            {4, tall, RectF(b.GetRight() - h, midY - h, zoom, zoom)},
            {8, wide, RectF(midX - h, b.GetBottom() - h, zoom, zoom)}};
}

struct StyledPen : Pen {
    StyledPen(ARGB colour, float width, Gdiplus::DashStyle dash = Gdiplus::DashStyleSolid) : Pen(Color(colour), width) {
        SetDashStyle(dash);
    }
};

}  // namespace

GuiSelection::GuiSelection(const InstHandle& module) {
    // Set before Rebuild, which compares its argument with m_topModule to tell the top panel from
    // an entered one.
    m_topModule = module;
    Rebuild(module);
}

void GuiSelection::SetModule(const InstHandle& module) {
    if (module.IsEmpty()) {
        Rebuild(module);
        return;
    }
    // Setting the same top module again changes nothing, so a nested panel that was entered stays
    // entered. After an empty handle the current module is empty while m_topModule keeps its
    // value, hence the second test: without it the same module could not be shown again.
    if (module.Get() == m_topModule.Get() && !m_currentModule.IsEmpty()) return;
    m_topModule = module;
    Rebuild(module);
    m_hidden = false;
}

bool GuiSelection::ShowsProperties() const { return m_topModule.IsShowingProperties(); }

// Switches the current module and collects its items and views. Called again with the current
// module it refreshes the lists and keeps what is still selected; with another one it starts with
// nothing selected. A module that cannot be entered leaves the lists, the path and the current
// module as they were.
void GuiSelection::Rebuild(const InstHandle& module) {
    if (module.IsEmpty()) {
        m_currentModule = InstHandle(nullptr);
        m_items.clear();
        m_views.clear();
        m_path.clear();
        m_chosenView = -1;
        return;
    }
    CInstCustom* custom = EnterableModule(module.Get());
    if (!custom) return;
    m_items.clear();
    m_views.clear();
    // An index into m_views, so it means nothing once the views are collected again.
    m_chosenView = -1;
    // An entered module shows inside its parent the panel kind the top module shows.
    const bool top = module.Get() == m_topModule.Get();
    const bool properties = !top && ShowsProperties();
    const bool front = !top && !properties;
    custom->CollectPanelGuiItems(m_items, front, properties);
    std::vector<CInstWirelessIn*> inputs;
    CInstWirelessOut* output = nullptr;
    custom->CollectPanelWirelessTargets(inputs, output, front, properties);
    for (CInstWirelessIn* input : inputs) m_views.emplace_back(input);

    // The kept entries are the fresh ones from m_items, not the old copies, and items that are no
    // longer collected drop out of the selection.
    if (module.Get() == m_currentModule.Get()) {
        std::vector<GuiViewTransformChain> kept;
        for (const GuiViewTransformChain& chosen : m_selected) {
            const auto it = std::find_if(m_items.begin(), m_items.end(),
                                         [&](const GuiViewTransformChain& item) { return item.gui == chosen.gui; });
            if (it != m_items.end()) kept.push_back(*it);
        }
        m_selected = std::move(kept);
    } else {
        m_selected.clear();
        // The path lists the entered modules from the outermost to the current one, without the
        // top module, which empties it below. A refresh of the current module must not push it a
        // second time, or GetNestedOffset would count its position twice.
        m_path.push_back(module);
    }
    if (top) m_path.clear();
    m_currentModule = module;
}

// Goes one level up. With a path of B, C both are taken off and Rebuild(B) pushes B again, which
// leaves B alone; with B alone the top module is rebuilt and the path emptied.
void GuiSelection::LeaveNestedPanel() {
    if (m_path.size() < 2) {
        Rebuild(m_topModule);
        return;
    }
    // The one before is entered again, which puts it back on the path.
    m_path.pop_back();
    // A copy, because pop_back destroys the element it was read from.
    const InstHandle previous = m_path.back();
    m_path.pop_back();
    Rebuild(previous);
}

// --- Geometry

PointF GuiSelection::GetNestedOffset() const {
    PointF offset;
    const bool properties = ShowsProperties();
    for (const InstHandle& module : m_path) {
        const InstHandle gui = properties ? module.GetPropertiesPanelGui() : module.GetFrontPanelGui();
        const RectF view = GuiViewTransformChain(dynamic_cast<CInstModuleGui*>(gui.Get())).GetRect();
        offset.X += view.X;
        offset.Y += view.Y;
    }
    return offset;
}

// The corner of the current panel in schematic pixels, before scrolling. The first three parts are
// scaled already, while the nested offset is in grid units and still needs the zoom: body 100,
// panel offset 10, panel 4 and a nested offset of 3 at zoom 8 give 138.
PointF GuiSelection::GetPanelOrigin(float zoom) const {
    if (m_topModule.IsEmpty()) return PointF();
    const RectF body = m_topModule.GetBodyRectScaled(zoom);
    const PointF panelOffset = m_topModule.GetPanelOffset(zoom);
    const RectF panel = m_topModule.GetPanelRectScaled(zoom);
    const PointF nested = GetNestedOffset();
    return PointF(body.X + panelOffset.X + panel.X + nested.X * zoom, body.Y + panelOffset.Y + panel.Y + nested.Y * zoom);
}

// Starts at 0,0: these are pixels relative to the current panel, the space in which the selection
// bounds, the handles and the label are also worked out. Add GetPanelOrigin to get schematic
// pixels.
RectF GuiSelection::ClientRect(float zoom) const {
    const RectF panel = m_currentModule.GetPanelRectScaled(zoom);
    return RectF(0, 0, panel.Width, panel.Height);
}

RectF GuiSelection::GetSelectionBounds(float zoom) const {
    RectF bounds;
    for (const GuiViewTransformChain& item : m_selected) bounds = UnionRectF(bounds, item.GetRect());
    return Scaled(bounds, zoom);
}

RectF GuiSelection::GetWindowBounds(float zoom) const {
    RectF bounds = GetSelectionBounds(zoom);
    const PointF origin = GetPanelOrigin(zoom);
    bounds.Offset(origin.X, origin.Y);
    return bounds;
}

// The label goes above the selection when there is room for its height, else below it. At zoom 10
// it is 14 high: a selection at Y 30 puts it at 30 - 14 - 5 = 11, one at Y 10 puts it 5 under the
// bottom edge. The width is a fixed allowance, which HitInfoLabel replaces by the measured one.
RectF GuiSelection::GetInfoLabelRect(float zoom) const {
    if (m_selected.empty()) return RectF();
    const RectF b = GetSelectionBounds(zoom);
    const float height = 1.4f * zoom;
    const float y = b.Y >= height ? b.Y - height - 0.5f * zoom : b.GetBottom() + 0.5f * zoom;
    return RectF(b.X, y, 20 * zoom, height);
}

// The area the selection's drawing covers, in schematic pixels less the scroll offset: outlines,
// label, and the frames of views that show a selected item.
RectF GuiSelection::GetClippedBounds(PointF scrollOffset, float zoom) const {
    RectF r = UnionRectF(GetSelectionBounds(zoom), GetInfoLabelRect(zoom));
    for (const PanelViewSource& view : m_views) {
        if (!view.HasSeveralRects()) continue;
        const bool showsSelected = std::any_of(m_selected.begin(), m_selected.end(),
                                               [&](const GuiViewTransformChain& item) { return view.ShowsItem(item.gui); });
        if (showsSelected) r = UnionRectF(r, Scaled(view.GetBounds(), zoom));
    }
    // A selection off the panel also has a red mark on the panel's frame, so the area is stretched
    // until it reaches the panel. At zoom 10 a panel 200 wide has an inner span of 10 to 190; a
    // selection from 250 to 280 then becomes 190 to 280 and takes in the mark near 200. The inner
    // rectangle must match the one in DrawOffPanelMarks.
    RectF inner = ClientRect(zoom);
    inner.Inflate(-zoom, -zoom);
    if (!Overlap(r, inner)) {
        const float left = std::min(r.X, inner.GetRight()), right = std::max(r.GetRight(), inner.X);
        const float top = std::min(r.Y, inner.GetBottom()), bottom = std::max(r.GetBottom(), inner.Y);
        r = RectF(left, top, right - left, bottom - top);
    }
    const PointF origin = GetPanelOrigin(zoom);
    r.Offset(origin.X - scrollOffset.X, origin.Y - scrollOffset.Y);
    // Room for what sticks out of the bounds, such as the handles by half a zoom unit; the floor
    // of 2 pixels covers the label's one-pixel shadow at small zooms.
    const float grow = std::max(zoom, 2.0f);
    r.Inflate(grow, grow);
    return r;
}

// Gives the item only while its outermost parent is the engine's root module; with no engine, no
// parent or another root the handle is empty. So callers such as GetNestedModule must expect an
// empty handle even with one item selected.
InstHandle GuiSelection::GetSingleSelectedGui() const {
    if (m_selected.size() != 1 || !m_selected.front().gui) return InstHandle(nullptr);
    CInstModuleGui* gui = m_selected.front().gui;
    CInstCustom* module = gui->GetParent();
    if (!module) return InstHandle(nullptr);
    while (module->GetParent()) module = module->GetParent();
    IComponentEngine* engine = gui->GetEngine();
    return InstHandle(engine && engine->GetRootModule() == module ? gui : nullptr);
}

InstHandle GuiSelection::GetNestedModule() const {
    const InstHandle gui = GetSingleSelectedGui();
    InstHandle module = gui.IsEmpty() ? InstHandle(nullptr) : gui.GetParent();
    return module.IsEnterableModule() ? module : InstHandle(nullptr);
}

// Joins the non-empty labels in the order of selection and adds the position of the selection's
// corner. The bounds are in pixels, so dividing by the zoom gives grid squares, and a square
// counts as 8 pixels in the other unit: 40 at zoom 16 reads 2.5 sqr or 20 pxl.
CString GuiSelection::GetInfoText(float zoom) const {
    CString text;
    for (std::size_t k = 0; k < m_selected.size(); ++k) {
        const CString label = m_selected[k].GetModuleLabel();
        if (label.IsEmpty()) continue;
        text += label;
        text += k + 1 < m_selected.size() ? ", " : " ";
    }
    const RectF b = GetSelectionBounds(zoom);
    const bool pixels = GetPreferences().m_showMeasurementsInPixels;
    const double scale = zoom > 0 ? (pixels ? 8.0 : 1.0) / zoom : 0.0;
    char position[64];
    std::snprintf(position, sizeof position, pixels ? "(%.6g,%.6g) pxl" : "(%.6g,%.6g) sqr", RoundHundredths(b.X * scale),
                  RoundHundredths(b.Y * scale));
    text += position;
    return text;
}

// --- Hit tests

bool GuiSelection::ToGrid(PointF point, float zoom, PointF& grid) const {
    // Written as a negated comparison so that a NaN zoom is refused along with zero and negative
    // ones before the divisions below.
    if (!EnterableModule(m_currentModule.Get()) || !(zoom > 0)) return false;
    const PointF origin = GetPanelOrigin(zoom);
    grid = PointF((point.X - origin.X) / zoom, (point.Y - origin.Y) / zoom);
    return true;
}

bool GuiSelection::HitClientArea(PointF point, float zoom) const {
    PointF grid;
    if (!ToGrid(point, zoom, grid)) return false;
    RectF grown = ClientRect(zoom);
    grown.Inflate(kEdgeReach, kEdgeReach);
    return grown.Contains(PointF(grid.X * zoom, grid.Y * zoom));
}

// Returns 0 for left, 1 top, 2 right, 3 bottom and -1 for none. These are not the bit values
// HitItemHandle uses. An entered panel has no edges to grab, just as Draw gives it no frame or
// grips.
int GuiSelection::HitClientEdge(PointF point, float zoom) const {
    if (m_currentModule.Get() != m_topModule.Get() || !HitClientArea(point, zoom)) return -1;
    const PointF origin = GetPanelOrigin(zoom);
    const PointF p(point.X - origin.X, point.Y - origin.Y);
    const RectF client = ClientRect(zoom);
    const float dl = std::fabs(p.X - client.X), dt = std::fabs(p.Y - client.Y);
    const float dr = std::fabs(p.X - client.GetRight()), db = std::fabs(p.Y - client.GetBottom());
    if (dl < kEdgeReach) {
        if (dl < dt && dl < db) return 0;
    } else if (dr < kEdgeReach) {
        if (dr < dt && dr < db) return 2;
    } else {
        if (dt < kEdgeReach) return 1;
        if (db < kEdgeReach) return 3;
        return -1;
    }
    // Reached from the side branches only when the top or bottom is at least as near as the side,
    // so one of them is within reach too. With 2 pixels to the left edge and 1 to the top, the
    // answer is top.
    return dt < kEdgeReach && dt < db ? 1 : 3;
}

// Returns the side's bit, 1, 2, 4 or 8, or 0 for a miss. Handles are drawn only for a single
// selected item, so nothing is hit with several selected.
int GuiSelection::HitItemHandle(PointF point, float zoom) const {
    PointF grid;
    if (m_selected.size() != 1 || !ToGrid(point, zoom, grid)) return 0;
    const PointF p(grid.X * zoom, grid.Y * zoom);
    for (const Handle& handle : HandlesOf(GetSelectionBounds(zoom), zoom))
        if (handle.offered && handle.square.Contains(p)) return handle.edge;
    return 0;
}

// Here 1 is top left, 2 top right, 4 bottom left and 8 bottom right, not the sides of
// HitItemHandle. The reach is a quarter of the zoom each way, 4 pixels at zoom 16. On an item so
// small that opposite corners both match, right and bottom win.
int GuiSelection::HitCornerHandle(PointF point, float zoom) const {
    PointF grid;
    if (m_selected.size() != 1 || !ToGrid(point, zoom, grid)) return 0;
    const PointF p(grid.X * zoom, grid.Y * zoom);
    const RectF b = GetSelectionBounds(zoom);
    const float tolerance = zoom / 4;
    const bool left = std::fabs(p.X - b.X) <= tolerance, right = std::fabs(p.X - b.GetRight()) <= tolerance;
    const bool top = std::fabs(p.Y - b.Y) <= tolerance, bottom = std::fabs(p.Y - b.GetBottom()) <= tolerance;
    if (right) return bottom ? 8 : top ? 2 : 0;
    if (left) return bottom ? 4 : top ? 1 : 0;
    return 0;
}

bool GuiSelection::HitInfoLabel(PointF point, float zoom) const {
    PointF grid;
    if (m_selected.empty() || !ToGrid(point, zoom, grid)) return false;
    RectF label = GetInfoLabelRect(zoom);
    // The bitmap only provides a Graphics to measure with. Font style and size must stay those of
    // DrawInfoLabel, or the area that reacts differs from the text on screen.
    Gdiplus::Bitmap measuring(1, 1, Gdiplus::PixelFormat32bppPARGB);
    Graphics graphics(&measuring);
    const auto font = CreateStandardFont(kInfoFontStyle, 1.2f * zoom);
    const std::u16string wide = Wide(GetInfoText(zoom));
    label.Width = MeasureText(&graphics, wide.c_str(), font.get(), 1000).Width;
    return label.Contains(PointF(grid.X * zoom, grid.Y * zoom));
}

// Searches from the back because DrawItems paints the list from the front, so the last item
// containing the point lies on top. A miss is an entry whose gui is null.
GuiViewTransformChain GuiSelection::ItemAt(PointF grid) const {
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        if (it->gui && it->GetRect().Contains(grid)) return *it;
    return GuiViewTransformChain(nullptr);
}

bool GuiSelection::HitItem(PointF point, float zoom) const {
    PointF grid;
    return ToGrid(point, zoom, grid) && ItemAt(grid).gui;
}

bool GuiSelection::IsSelected(const CInstModuleGui* gui) const {
    return std::any_of(m_selected.begin(), m_selected.end(), [gui](const GuiViewTransformChain& item) { return item.gui == gui; });
}

// --- Selection changes

bool GuiSelection::SelectAt(PointF point, float zoom, bool toggle) {
    PointF grid;
    if (!ToGrid(point, zoom, grid)) return false;
    GuiViewTransformChain hit = ItemAt(grid);
    if (!hit.gui) return false;
    if (toggle) {
        ToggleItem(hit);
        return true;
    }
    const bool alt = GetKeyState(VK_MENU) < 0;
    if (alt) {
        // Cycling starts from the topmost selected item under the point, so repeated Alt-clicks
        // walk down a stack instead of stopping at its top.
        for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
            if (it->gui && IsSelected(it->gui) && it->GetRect().Contains(grid)) {
                hit = *it;
                break;
            }
    }
    // A plain click on an item already selected changes nothing, so a group stays together.
    if (!IsSelected(hit.gui)) {
        m_selected = {hit};
    } else if (alt) {
        // With C over B over A under the point and B selected, the next one is A; with A selected
        // nothing lies below, the search wraps to the top and C is selected. An item alone under
        // the point gets itself back and stays selected.
        const GuiViewTransformChain next = FindNextItemUnder(point, zoom, hit.gui);
        if (next.gui && next.gui != hit.gui) m_selected = {next};
    }
    return true;
}

// Skips down to the given item and takes the first hit beneath it. When there is none, or the
// given item is not in the list, it falls back to the topmost item at the point.
GuiViewTransformChain GuiSelection::FindNextItemUnder(PointF point, float zoom, const CInstModuleGui* below) const {
    PointF grid;
    if (!ToGrid(point, zoom, grid)) return GuiViewTransformChain(nullptr);
    bool skipping = true;
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        if (skipping) {
            if (it->gui == below) skipping = false;
            continue;
        }
        if (it->gui && it->GetRect().Contains(grid)) return *it;
    }
    return ItemAt(grid);
}

// Shows the selection drawing again even on a miss. A miss clears the selection, while an item
// already selected keeps the whole group for the drag.
bool GuiSelection::SelectForDrag(PointF point, float zoom) {
    m_hidden = false;
    PointF grid;
    const GuiViewTransformChain hit = ToGrid(point, zoom, grid) ? ItemAt(grid) : GuiViewTransformChain(nullptr);
    if (!hit.gui) {
        m_selected.clear();
        return false;
    }
    if (!IsSelected(hit.gui)) m_selected = {hit};
    return true;
}

// Selects all the items shown by the topmost view under the point. A miss forgets the chosen view
// but leaves the selected items alone.
bool GuiSelection::SelectByView(PointF point, float zoom) {
    PointF grid;
    m_chosenView = -1;
    if (!ToGrid(point, zoom, grid)) return false;
    for (int k = int(m_views.size()) - 1; k >= 0; --k)
        if (m_views[std::size_t(k)].Contains(grid)) {
            m_chosenView = k;
            break;
        }
    if (m_chosenView < 0) return false;
    const PanelViewSource& view = m_views[std::size_t(m_chosenView)];
    m_selected.clear();
    for (const GuiViewTransformChain& item : m_items)
        if (view.ShowsItem(item.gui)) m_selected.push_back(item);
    return true;
}

// A new item goes to the end, so the info label lists items in the order they were picked.
void GuiSelection::ToggleItem(const GuiViewTransformChain& item) {
    const auto it = std::find_if(m_selected.begin(), m_selected.end(),
                                 [&](const GuiViewTransformChain& chosen) { return chosen.gui == item.gui; });
    if (it != m_selected.end()) {
        m_selected.erase(it);
    } else {
        m_selected.push_back(item);
    }
}

void GuiSelection::SelectInsideRect(const RectF& rect, float zoom, bool add) { SelectInRect(rect, zoom, add, true); }

void GuiSelection::SelectTouchingRect(const RectF& rect, float zoom, bool add) { SelectInRect(rect, zoom, add, false); }

void GuiSelection::SelectInRect(const RectF& rect, float zoom, bool add, bool inside) {
    if (!EnterableModule(m_currentModule.Get()) || !(zoom > 0)) return;
    const PointF origin = GetPanelOrigin(zoom);
    // The rectangle may have a negative width or height from a drag to the left or upwards, so it
    // is normalised before being compared. With the origin at 100 and zoom 10, X 180 and width -50
    // become 30 to 80 and then 3 to 8 in grid units: an item from 7 to 9 is touched but not
    // inside.
    RectF r = NormalizeRectF(RectF(rect.X - origin.X, rect.Y - origin.Y, rect.Width, rect.Height));
    r = Scaled(r, 1 / zoom);
    std::vector<GuiViewTransformChain> listed;
    for (const GuiViewTransformChain& item : m_items) {
        if (!item.gui) continue;
        const RectF area = item.GetRect();
        if (inside ? Inside(r, area) : Overlap(r, area)) listed.push_back(item);
    }
    ApplyRectSelection(listed, add);
}

// Adding toggles: items in the rectangle that were selected already are taken out of the
// selection.
void GuiSelection::ApplyRectSelection(const std::vector<GuiViewTransformChain>& listed, bool add) {
    if (!add) {
        m_selected = listed;
        return;
    }
    for (const GuiViewTransformChain& item : listed) ToggleItem(item);
}

void GuiSelection::OffsetSelection(PointF delta, float zoom) {
    if (!(zoom > 0)) return;
    // The shift arrives in pixels and the items are kept in grid units: 16 pixels at zoom 8 move
    // them by 2.
    OffsetGuiItems(m_selected, PointF(delta.X / zoom, delta.Y / zoom));
}

// --- Drawing

void GuiSelection::Draw(Graphics* graphics, float zoom, PointF scrollOffset) const {
    if (!graphics || m_hidden || !EnterableModule(m_currentModule.Get()) || !(zoom > 0)) return;
    const Gdiplus::GraphicsState saved = graphics->Save();
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    const PointF origin = GetPanelOrigin(zoom);
    // From here on the drawing uses pixels relative to the current panel, as ClientRect and the
    // selection bounds do.
    graphics->TranslateTransform(origin.X - scrollOffset.X, origin.Y - scrollOffset.Y);
    const RectF client = ClientRect(zoom);
    const bool editingTop = m_currentModule.Get() == m_topModule.Get();
    if (editingTop) {
        graphics->SetClip(client, Gdiplus::CombineModeIntersect);
    } else {
        const PointF nested = GetNestedOffset();
        const RectF topPanel = m_topModule.GetPanelRectScaled(zoom);
        // The top panel seen from the nested one, hence the negated offset: nested at (3, 2) and
        // zoom 8 put its corner at (-24, -16).
        const RectF topClient(-nested.X * zoom, -nested.Y * zoom, topPanel.Width, topPanel.Height);
        Gdiplus::GraphicsPath rounded;
        AddRoundRectPath(&rounded, client, zoom, false);
        // The shade darkens the top panel around the entered one. Its clip is dropped again before
        // the items are drawn, because they need the opposite one, the inside of the rounded
        // panel.
        const Gdiplus::GraphicsState beforeShade = graphics->Save();
        graphics->SetClip(topClient, Gdiplus::CombineModeIntersect);
        graphics->SetClip(&rounded, Gdiplus::CombineModeExclude);
        SolidBrush shade{Color(kNestedShade)};
        graphics->FillRectangle(&shade, topClient);
        graphics->Restore(beforeShade);
        graphics->SetClip(&rounded, Gdiplus::CombineModeIntersect);
    }
    DrawItems(graphics, zoom);
    DrawGroupBounds(graphics, zoom);
    DrawInfoLabel(graphics, zoom);
    // The frame, the marks and the grips lie outside the panel's rectangle and would be cut off by
    // the clip. The Restore at the end brings back the caller's clip.
    graphics->ResetClip();
    if (editingTop) {
        graphics->SetSmoothingMode(Gdiplus::SmoothingModeNone);
        DrawClientFrame(graphics, zoom);
        DrawOffPanelMarks(graphics, zoom);
        DrawEdgeGrips(graphics, zoom);
    }
    graphics->Restore(saved);
}

void GuiSelection::DrawItems(Graphics* graphics, float zoom) const {
    for (const GuiViewTransformChain& item : m_items) {
        if (!item.gui) continue;
        const RectF rect = Scaled(item.GetRect(), zoom);
        if (IsSelected(item.gui)) {
            StyledPen outline(kSelectedPen, zoom / 4);
            DrawRoundRect(graphics, &outline, rect, zoom);
            if (m_selected.size() == 1) DrawHandles(graphics, item, rect, zoom);
        } else {
            StyledPen dashed(kItemPen, 0.1875f * zoom, Gdiplus::DashStyleDash);
            DrawRoundRect(graphics, &dashed, rect, zoom);
        }
    }
    StyledPen dotted(kViewPen, 0.1875f * zoom, Gdiplus::DashStyleDot);
    for (const PanelViewSource& view : m_views)
        if (view.HasSeveralRects()) DrawRoundRect(graphics, &dotted, Scaled(view.GetBounds(), zoom), zoom);
}

void GuiSelection::DrawHandles(Graphics* graphics, const GuiViewTransformChain& item, const RectF& rect, float zoom) const {
    StyledPen arc(kCornerArc, zoom / 4);
    graphics->DrawArc(&arc, RectF(rect.X, rect.Y, zoom, zoom), 180, 90);
    graphics->DrawArc(&arc, RectF(rect.GetRight() - zoom, rect.Y, zoom, zoom), 270, 90);
    graphics->DrawArc(&arc, RectF(rect.GetRight() - zoom, rect.GetBottom() - zoom, zoom, zoom), 0, 90);
    graphics->DrawArc(&arc, RectF(rect.X, rect.GetBottom() - zoom, zoom, zoom), 90, 90);
    SolidBrush blue{Color(kHandleColour)};
    SolidBrush white{Color(kSelectedPen)};
    for (const Handle& handle : HandlesOf(rect, zoom)) {
        if (!handle.offered) continue;
        const bool set = item.TestEdge(std::uint8_t(handle.edge));
        const bool sideways = handle.edge == 1 || handle.edge == 4;
        // The arrow and the colours depend on whether the item has the edge set: a set left edge
        // gets arrow 4 in white on blue, an unset bottom edge arrow 2 in blue on white.
        const int arrow = set ? (sideways ? 4 : 8) : (sideways ? 1 : 2);
        graphics->FillEllipse(set ? &blue : &white, handle.square);
        RectF glyph = handle.square;
        glyph.Inflate(-zoom / 5, -zoom / 5);
        FillArrow(graphics, set ? &white : &blue, glyph, arrow, 0.66f, 0.35f);
    }
}

void GuiSelection::DrawGroupBounds(Graphics* graphics, float zoom) const {
    if (m_selected.size() < 2) return;
    StyledPen dashed(kGroupPen, 0.2f * zoom, Gdiplus::DashStyleDash);
    DrawRoundRect(graphics, &dashed, GetSelectionBounds(zoom), zoom);
}

void GuiSelection::DrawInfoLabel(Graphics* graphics, float zoom) const {
    if (m_selected.empty()) return;
    const RectF box = GetInfoLabelRect(zoom);
    const auto font = CreateStandardFont(kInfoFontStyle, 1.2f * zoom);
    Gdiplus::StringFormat format;
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
    const std::u16string wide = Wide(GetInfoText(zoom));
    SolidBrush shadow{Color(kLabelShadow)};
    // The text is drawn four times in half-transparent black, one pixel off in each direction
    // whatever the zoom, and then in white on top, which keeps it readable on light panels.
    const PointF shifts[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const PointF& shift : shifts) {
        RectF moved = box;
        moved.Offset(shift.X, shift.Y);
        graphics->DrawString(wide.c_str(), Gdiplus::INT(wide.size()), font.get(), moved, &format, &shadow);
    }
    SolidBrush white{Color(kSelectedPen)};
    graphics->DrawString(wide.c_str(), Gdiplus::INT(wide.size()), font.get(), box, &format, &white);
}

void GuiSelection::DrawClientFrame(Graphics* graphics, float zoom) const {
    const float width = zoom / 4;
    RectF frame = ClientRect(zoom);
    // Moves the pen's centre line out by half its width, so the frame lies wholly outside the
    // panel: at zoom 8 it is 2 pixels wide and its centre runs 1 pixel outside.
    frame.Inflate(width / 2, width / 2);
    StyledPen pen(kFrame, width);
    graphics->DrawRectangle(&pen, frame);
    StyledPen open(kFrameOpenEdge, width);
    const float l = frame.X, t = frame.Y, r = frame.GetRight(), b = frame.GetBottom();
    // The flag bits are 1 left, 2 top, 4 right and 8 bottom. A side whose bit is missing gets a
    // second, more opaque line over the frame.
    if (!m_currentModule.TestPanelFlags(1)) graphics->DrawLine(&open, l, t, l, b);
    if (!m_currentModule.TestPanelFlags(2)) graphics->DrawLine(&open, l, t, r, t);
    if (!m_currentModule.TestPanelFlags(4)) graphics->DrawLine(&open, r, t, r, b);
    if (!m_currentModule.TestPanelFlags(8)) graphics->DrawLine(&open, l, b, r, b);
}

// Marks on the frame, in red, where items lie that do not reach the panel's inner area. An item
// beyond two sides gets an angle at that corner, one beyond a single side a line along its own
// extent. An item that still reaches the outermost zoom unit of the panel gets no mark.
void GuiSelection::DrawOffPanelMarks(Graphics* graphics, float zoom) const {
    const float width = zoom / 4;
    const RectF client = ClientRect(zoom);
    RectF inner = client;
    inner.Inflate(-zoom, -zoom);
    RectF frame = client;
    frame.Inflate(width / 2, width / 2);
    const float l = frame.X, t = frame.Y, r = frame.GetRight(), b = frame.GetBottom();
    StyledPen pen(kOffPanel, width);
    for (const GuiViewTransformChain& item : m_items) {
        if (!item.gui) continue;
        const RectF area = Scaled(item.GetRect(), zoom);
        if (Overlap(area, inner)) continue;
        const bool leftOf = area.GetRight() <= l, rightOf = area.X >= r;
        const bool above = area.GetBottom() <= t, below = area.Y >= b;
        if ((leftOf || rightOf) && (above || below)) {
            const float x = leftOf ? l : r, y = above ? t : b;
            // The strokes run from the corner along the frame towards its middle, one zoom unit
            // each: right and down from the top left.
            const float sx = leftOf ? zoom : -zoom, sy = above ? zoom : -zoom;
            graphics->DrawLine(&pen, x, y, x + sx, y);
            graphics->DrawLine(&pen, x, y, x, y + sy);
        } else if (leftOf || rightOf) {
            // The line stays one zoom unit off the corners, which belong to the angles. At zoom 8
            // and a panel 80 high the frame runs from -1 to 81: an item from 70 to 90 gives a line
            // from 70 to 73, one from 76 to 90 gives none.
            const float y0 = std::max(area.Y, t + zoom), y1 = std::min(area.GetBottom(), b - zoom);
            const float x = leftOf ? l : r;
            if (y0 < y1) graphics->DrawLine(&pen, x, y0, x, y1);
        } else if (above || below) {
            const float x0 = std::max(area.X, l + zoom), x1 = std::min(area.GetRight(), r - zoom);
            const float y = above ? t : b;
            if (x0 < x1) graphics->DrawLine(&pen, x0, y, x1, y);
        }
    }
}

void GuiSelection::DrawEdgeGrips(Graphics* graphics, float zoom) const {
    const float ring = zoom / 4, half = ring / 2;
    const RectF c = ClientRect(zoom);
    StyledPen pen(kGrip, half);
    const float midX = c.X + c.Width / 2, midY = c.Y + c.Height / 2;
    // Odd multiples of half the ring spread four strokes evenly about the middle of each side. At
    // zoom 16 the ring is 4 and the pen 2 wide, so they sit at -6, -2, 2 and 6 with gaps of 2,
    // across the frame's full width.
    for (const int k : {-3, -1, 1, 3}) {
        const float dx = midX + k * half, dy = midY + k * half;
        graphics->DrawLine(&pen, c.X - ring, dy, c.X, dy);
        graphics->DrawLine(&pen, c.GetRight(), dy, c.GetRight() + ring, dy);
        graphics->DrawLine(&pen, dx, c.Y - ring, dx, c.Y);
        graphics->DrawLine(&pen, dx, c.GetBottom(), dx, c.GetBottom() + ring);
    }
}
