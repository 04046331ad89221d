// What the editor draws over the rendered module area about the selection and the navigation
// cycles: partner and copy rings, highlights and outlines, copy counts, connector name tags and
// the strip of action buttons (SchematicRenderer, window pixels).
#include <algorithm>
#include <cmath>
#include <string>

#include "catalogue/CGOSingleLineText.h"
#include "core/CLink.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CPreferences.h"
#include "core/CRenderQualityScope.h"
#include "core/GdiplusHelpers.h"
#include "core/StandardFonts.h"
#include "core/SynthWindowLink.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "editor/GuiSelection.h"
#include "editor/LinkHandle.h"
#include "modules/CInstCustom.h"
#include "platform/Codepage.h"
#include "platform/RunMode.h"
#include "platform/StringUtils.h"
#include "platform/gdiplus/Gdiplus.h"

using namespace Gdiplus;

namespace {

// Indexes for CreateStandardFont and MeasureTextInPixels.
constexpr int kArialRegular = 22;
constexpr int kArialBold = 24;

// The first byte is the alpha: kRingBlue has 0x32, or 50 of 255, so what lies under a ring still
// shows through.
constexpr ARGB kWhite = 0xffffffff;
constexpr ARGB kRingBlue = 0x324078ff;
constexpr ARGB kRingRed = 0x32ff0000;
constexpr ARGB kLabelBox = 0xffdcdcdc;
constexpr ARGB kLabelText = 0xff404040;
constexpr ARGB kHighlight = 0x964078ff;
constexpr ARGB kFlashHighlight = 0x46ffffff;
constexpr ARGB kFlashOutline = 0xc84078ff;
constexpr ARGB kShade = 0x4b808080;
constexpr ARGB kCopyText = 0xc0ffffff;
constexpr ARGB kGroupFrame = 0x64ffffff;
constexpr ARGB kSchematicFill = 0xffd7d7d7;
constexpr ARGB kTagGradientStart = 0xc8e6e6e6;
constexpr ARGB kTagGradientEnd = 0xc8f0f0f0;
constexpr ARGB kTagOutline = 0xc8b4b4b4;
constexpr ARGB kTagText = 0xff505050;
constexpr ARGB kStripFill = 0xaaffffff;
constexpr ARGB kIconInk = 0xff404040;
constexpr ARGB kIconInkFaint = 0x80404040;
constexpr ARGB kIconStroke = 0xb4404040;
constexpr ARGB kOnBoxFill = 0x1e404040;
constexpr ARGB kOnBoxPen = 0xa0808080;
constexpr ARGB kWindowBar = 0xffebebeb;

// The length is passed along, so the text is not scanned for a terminator. The bytes are read as
// code page 1252.
std::u16string Wide(const CString& text) {
    return qm::Cp1252ToUtf16(std::string_view(text.GetString(), static_cast<std::size_t>(text.GetLength())));
}

void DrawText(Graphics* graphics, const CString& text, int fontIndex, float size, ARGB colour, const RectF& box,
              StringAlignment horizontal, StringAlignment vertical) {
    const auto font = CreateStandardFont(fontIndex, size);
    StringFormat format;
    format.SetAlignment(horizontal);
    format.SetLineAlignment(vertical);
    // Without wrapping, a text wider than its box stays on one line instead of breaking into a
    // second.
    format.SetFormatFlags(StringFormatFlagsNoWrap);
    SolidBrush brush{Color(colour)};
    // DrawString takes a bare pointer, so the converted text needs a variable that outlives the
    // call.
    const std::u16string wide = Wide(text);
    graphics->DrawString(wide.c_str(), INT(wide.size()), font.get(), box, &format, &brush);
}

void DrawCentredText(Graphics* graphics, const CString& text, int fontIndex, float size, ARGB colour, const RectF& box) {
    DrawText(graphics, text, fontIndex, size, colour, box, StringAlignmentCenter, StringAlignmentCenter);
}

// A rounded rectangle whose two bottom corners may be square (the action strip joins it there).
void AddBoxPath(GraphicsPath& path, const RectF& rect, float corner, bool squareBottom) {
    if (!squareBottom) {
        AddRoundRectPath(&path, rect, corner, false);
        return;
    }
    // d is the diameter of the corner arcs, so the radius is half of corner. The limit keeps the
    // arcs inside small boxes: corner 16 on a box 10 high gives 10. The path runs from the bottom
    // left over the top to the bottom right, and closing the figure adds the bottom edge.
    const float d = std::min({corner, rect.Width, rect.Height});
    path.StartFigure();
    path.AddLine(rect.X, rect.GetBottom(), rect.X, rect.Y + d / 2);
    path.AddArc(rect.X, rect.Y, d, d, 180, 90);
    path.AddArc(rect.GetRight() - d, rect.Y, d, d, 270, 90);
    path.AddLine(rect.GetRight(), rect.Y + d / 2, rect.GetRight(), rect.GetBottom());
    path.CloseFigure();
}

void FillBox(Graphics* graphics, const Brush* brush, const RectF& rect, float corner, bool squareBottom) {
    GraphicsPath path;
    AddBoxPath(path, rect, corner, squareBottom);
    graphics->FillPath(brush, &path);
}

void DrawBox(Graphics* graphics, const Pen* pen, const RectF& rect, float corner, bool squareBottom) {
    GraphicsPath path;
    AddBoxPath(path, rect, corner, squareBottom);
    graphics->DrawPath(pen, &path);
}

// The ring's label under its circle: a rounded box 2z wider and z/2 higher than the text, its top
// the text's height above the circle's bottom.
void DrawRingLabel(Graphics* graphics, const CString& text, float size, const RectF& circle, float z, const Pen* outline) {
    const SizeF measured = MeasureTextInPixels(graphics, text, kArialBold, size);
    const float width = measured.Width + 2 * z;
    const float height = measured.Height + z / 2;
    // The box ends z / 2 below the circle; GetSelectionBounds leaves a full z there, so the label
    // is inside the area it reports.
    const RectF box(circle.X + circle.Width / 2 - width / 2, circle.GetBottom() - measured.Height, width, height);
    SolidBrush fill{Color(kLabelBox)};
    FillRoundRect(graphics, &fill, box, height);
    DrawRoundRect(graphics, outline, box, height);
    DrawCentredText(graphics, text, kArialBold, size, kLabelText, RectF(box.X, box.Y + z / 8, box.Width, box.Height));
}

// A circle about the centre of the rectangle, five grid units beyond half its longer side. At zoom
// 8 a body of 80 by 40 gets a circle 160 across. GetSelectionBounds repeats this sum and must
// agree with it.
RectF RingAround(const RectF& rect, float z) {
    const float radius = std::max(rect.Width, rect.Height) / 2 + 5 * z;
    return RectF(rect.X + rect.Width / 2 - radius, rect.Y + rect.Height / 2 - radius, 2 * radius, 2 * radius);
}

// The outline comes second because half the pen's width lies inside the circle and the fill would
// tint it.
void DrawRing(Graphics* graphics, const RectF& circle, ARGB fillColour, const Pen* outline) {
    SolidBrush fill{Color(fillColour)};
    graphics->FillEllipse(&fill, circle);
    graphics->DrawEllipse(outline, circle);
}

// A link from a component to itself widens the group box beyond the body, which changes how the
// action strip is joined.
bool HasSelfLink(const InstHandle& component, const std::vector<LinkHandle>& links) {
    return std::any_of(links.begin(), links.end(), [&](const LinkHandle& link) {
        return link.GetSourceInst() == component && link.GetTargetInst() == component;
    });
}

// The cell shrunk on each side by w / horizontal and w / vertical, w the cell's side.
RectF Shrunk(const RectF& cell, float horizontal, float vertical) {
    // Both margins come from the width, and a larger divisor leaves a smaller margin. A 16-pixel
    // cell with 4 and 4 leaves 8 by 8 pixels, 4 in from each side.
    const float w = cell.Width;
    return RectF(cell.X + w / horizontal, cell.Y + w / vertical, cell.Width - 2 * w / horizontal,
                 cell.Height - 2 * w / vertical);
}

std::vector<CInst*> Components(const std::vector<InstHandle>& handles) {
    std::vector<CInst*> components;
    for (const InstHandle& handle : handles) components.push_back(handle.Get());
    return components;
}

}  // namespace

// --- The whole overlay

void SchematicRenderer::DrawSelectionOverlay(Graphics* graphics, const RectF& area, bool showActions, bool shade,
                                              bool showConnectorTags) {
    CInstCustom* shown = GetShownModule();
    // Only the editor selects components or starts cycles.
    if (!IsSchematicEditable() || !m_synth || !graphics || !shown || !HasDrawableZoom()) return;
    // Drawing can change the model here: with nothing selected, the cycle's member becomes the
    // selection, the current one before the origin. Contains is asked first, so a handle is made
    // only for a member that lies in the shown module.
    if (NavigationCycles* cycles = Cycles(); cycles && m_model.GetSelection().empty()) {
        const CModuleContents& contents = shown->GetContents();
        // The cycle's member stands for the selection it started from.
        if (contents.Contains(cycles->wirelessCurrent))
            m_model.SetSelection({InstHandle(cycles->wirelessCurrent)});
        else if (contents.Contains(cycles->wirelessOrigin))
            m_model.SetSelection({InstHandle(cycles->wirelessOrigin)});
    }
    // This comes before the test for an empty selection because the ring may go round a module
    // that only holds the cycle's member, and such a module is not selected above. Both rings are
    // drawn ahead of the selection marks, so the selected components are painted over them.
    DrawWirelessMarker(graphics);
    if (m_model.GetSelection().empty()) return;
    DrawSyncMarker(graphics);
    DrawSelectionMarks(graphics, area, showActions, shade, showConnectorTags);

    GuiSelection* panel = GetGuiSelection();
    if (m_model.IsClearingSelection() || !panel || IsPanelOverlayHidden()) return;
    CInst* panelModule = panel->GetModule();
    // The test of panelModule keeps an empty handle from matching a panel selection that has no
    // module.
    const bool selected = std::any_of(m_model.GetSelection().begin(), m_model.GetSelection().end(),
                                      [&](const InstHandle& h) { return panelModule && h.Get() == panelModule; });
    if (selected && !InstHandle(panelModule).IsPanelEditModeOff()) {
        // The items are rebuilt right before each drawing, so the frames follow the panel's
        // present state.
        panel->Rebuild();
        panel->Draw(graphics, GetZoom(), GetScrollOffset());
    }
}

void SchematicRenderer::DrawWirelessMarker(Graphics* graphics) {
    const NavigationCycles* cycles = Cycles();
    if (!cycles || !cycles->wirelessCurrent) return;
    // The current member is preferred. When it is not to be found in the shown module, the origin
    // gets the ring instead, but without a label, because the position belongs to the current
    // member.
    bool currentEnd = true;
    CInst* marked = ShownCycleMember(cycles->wirelessCurrent);
    if (!marked) {
        marked = ShownCycleMember(cycles->wirelessOrigin);
        currentEnd = false;
    }
    if (!marked) return;
    const float z = GetZoom();
    // The returned scope must stay in a variable, since its drawing quality is meant to last until
    // the function ends.
    auto quality = CRenderQualityScope::BeginSmooth(graphics, false);
    const RectF circle = RingAround(WindowRectOf(InstHandle(marked)), z);
    Pen outline(Color(kWhite), z / 4);
    DrawRing(graphics, circle, kRingBlue, &outline);
    if (!currentEnd) return;
    int count = 0;
    // The current member's place among the origin's partners, with their number put in count.
    // Position 2 with count 5 reads "2 OF 5"; a position below 1 is labelled as the source.
    const int position =
        InstHandle(cycles->wirelessOrigin).GetWirelessPartnerIndex(InstHandle(cycles->wirelessCurrent), &count, nullptr);
    const CString label = position < 1 ? CString("SOURCE") : FormatString("%d OF %d", position, count);
    DrawRingLabel(graphics, label, 1.1f * z, circle, z, &outline);
}

void SchematicRenderer::DrawSyncMarker(Graphics* graphics) {
    const NavigationCycles* cycles = Cycles();
    CInstCustom* shown = GetShownModule();
    // Contains is tested before a handle is made from syncCurrent, so a member outside the shown
    // module gets no ring.
    if (!cycles || !cycles->syncCurrent || !shown || !shown->GetContents().Contains(cycles->syncCurrent)) return;
    const float z = GetZoom();
    auto quality = CRenderQualityScope::BeginSmooth(graphics, false);
    const RectF circle = RingAround(WindowRectOf(InstHandle(cycles->syncCurrent)), z);
    Pen outline(Color(kWhite), z / 4);
    DrawRing(graphics, circle, cycles->outOfSync ? kRingRed : kRingBlue, &outline);
    // syncStep counts from zero: step 0 of 3 reads "1 OF 3".
    DrawRingLabel(graphics, FormatString("%d OF %d", cycles->syncStep + 1, cycles->syncCount), 1.125f * z, circle, z,
                  &outline);
    if (!cycles->outOfSync) return;
    // The text is aligned to the top of its box, so the height of 1000 only gives room and does
    // not move it.
    DrawText(graphics, "OUT OF SYNC", kArialBold, z, kWhite,
             RectF(circle.X, circle.Y + 2 * z, circle.Width, 1000), StringAlignmentCenter, StringAlignmentNear);
}

void SchematicRenderer::DrawSelectionMarks(Graphics* graphics, const RectF& area, bool showActions, bool shade,
                                            bool showConnectorTags) {
    CInstCustom* shown = GetShownModule();
    const float z = GetZoom();
    const RectF clip = WindowToSchematic(area);
    // bounds and clip are both in schematic pixels here; the window rectangles used further down
    // would not compare with them.
    const RectF bounds = m_model.GetSelectionBounds(true);
    if (bounds.X > clip.GetRight() || bounds.GetRight() < clip.X || bounds.Y > clip.GetBottom() ||
        bounds.GetBottom() < clip.Y)
        return;
    auto quality = CRenderQualityScope::BeginSmooth(graphics, false);
    // Inner links but no labels: the same box that HitTestActionButtons measures from. Other
    // arguments here would draw the buttons away from where they react.
    const RectF groupBox = m_model.GetSelectedComponentsBounds(true, false, false);
    const bool clearing = m_model.IsClearingSelection();
    const bool single = m_model.GetSelection().size() == 1;
    // front() needs a non-empty selection, which DrawSelectionOverlay has made sure of.
    const bool flashed = m_model.GetSelection().front().GetFlag() != 0;
    SolidBrush highlight{Color(single && flashed ? kFlashHighlight : kHighlight)};
    Pen outline(Color(single && flashed ? kFlashOutline : kWhite), z / 4);
    const std::vector<CInst*> selected = Components(m_model.GetSelection());
    const bool linksOnTop = false;
    // noLinks tells the two passes apart: the first draws the selection with its links, the second
    // draws the components again over the highlight without them.
    const auto drawSelected = [&](bool noLinks) {
        shown->DrawContents(graphics, selected, {}, true, &clip, false, linksOnTop, noLinks);
    };
    const auto drawHighlight = [&](const InstHandle& component, bool squareBottom) {
        const RectF window = WindowRectOf(component);
        // Save and Restore confine the cut-out to this component; otherwise it would also clip the
        // highlights that follow.
        GraphicsState state = graphics->Save();
        if (component.IsEnterableModule() && component.PanelHasFrame()) {
            GraphicsPath inner;
            AddRoundRectPath(&inner, RectF(window.X + z + 1, window.Y, window.Width - 2 * z - 1, window.Height), z, false);
            // For a module with a panel frame the inner part is cut out, so the highlight colours
            // only the border around it.
            Region excluded(&inner);
            graphics->ExcludeClip(&excluded);
        }
        FillBox(graphics, &highlight, window, 2 * z, squareBottom);
        graphics->Restore(state);
        // The inside gets the schematic's background again, and the second pass then draws the
        // module over it.
        if (component.IsEnterableModule()) ClearModuleInside(graphics, component, window);
    };
    const std::vector<LinkHandle> links = m_model.GetSelectionLinks();
    const bool selfLink = single && HasSelfLink(m_model.GetSelection().front(), links);

    // The order is links and components, then highlights, then components again, then outlines and
    // texts. Without the second pass the highlight would tint the components.
    drawSelected(false);
    if (!single) {
        if (!clearing) {
            // With shade set, only modules are highlighted; the other components get the grey
            // shade below when the actions are shown.
            for (const InstHandle& component : m_model.GetSelection())
                if (!shade || component.IsEnterableModule()) drawHighlight(component, false);
        }
        drawSelected(true);
        // While the selection is being cleared, the components are drawn plain and get no outline,
        // text or actions.
        if (clearing) return;
        for (const InstHandle& component : m_model.GetSelection()) {
            const RectF window = WindowRectOf(component);
            DrawBox(graphics, &outline, window, 2 * z, false);
            DrawCopyText(graphics, component, window);
            DrawModuleGuiSelection(graphics, component);
        }
        // The shade goes on last, so it also dims the outlines and copy texts of the components it
        // covers.
        if (shade && showActions) {
            SolidBrush shadeFill{Color(kShade)};
            for (const InstHandle& component : m_model.GetSelection())
                if (!component.IsEnterableModule()) FillBox(graphics, &shadeFill, WindowRectOf(component), 2 * z, false);
        }
    } else {
        const InstHandle& component = m_model.GetSelection().front();
        if (clearing) return;
        const RectF window = WindowRectOf(component);
        // The bottom corners of the highlight are square only when the strip joins the body
        // itself. With a self-link the strip hangs from the wider group box instead.
        drawHighlight(component, showActions && !selfLink);
        drawSelected(true);
        DrawCopyText(graphics, component, window);
        DrawBox(graphics, &outline, window, 2 * z, showActions);
        if (component.IsResizable() && showActions) DrawResizeGrip(graphics, window, &outline);
        DrawModuleGuiSelection(graphics, component);
    }
    if (!showActions) return;
    const RectF box = SchematicToWindow(groupBox);
    // For one component without a self-link, the group box is the body, which already has its
    // outline. Otherwise this dashed frame shows what the strip belongs to.
    if (!single || selfLink) {
        Pen dashed(Color(kGroupFrame), z / 4);
        dashed.SetDashStyle(DashStyleDash);
        DrawBox(graphics, &dashed, box, 2 * z, true);
    }
    if (showConnectorTags && single) DrawConnectorTags(graphics);
    DrawActionList(graphics, box);
}

void SchematicRenderer::ClearModuleInside(Graphics* graphics, const InstHandle& module, const RectF& window) {
    // Paints the background over the inside of a module, leaving the highlight on its border. With
    // a frame, the inner shape must match the one that drawHighlight cuts out; without one, it is
    // the panel's rectangle moved by the module's window position and the panel offset, one pixel
    // in from the left.
    const float z = GetZoom();
    GraphicsPath inner;
    if (module.PanelHasFrame()) {
        AddRoundRectPath(&inner, RectF(window.X + z + 1, window.Y, window.Width - 2 * z - 1, window.Height), z, false);
    } else {
        const RectF panel = module.GetPanelRectScaled(z);
        const Gdiplus::PointF offset = module.GetPanelOffset(z);
        inner.AddRectangle(RectF(panel.X + window.X + offset.X + 1, panel.Y + window.Y + offset.Y, panel.Width - 1,
                                 panel.Height));
    }
    // The whole schematic in window pixels, 8192 each way at zoom 8. Clipping to it keeps the fill
    // and the grid from running past the schematic's edge.
    const RectF schematic = SchematicToWindow(RectF(0, 0, kSchematicExtent * z, kSchematicExtent * z));
    GraphicsState state = graphics->Save();
    // Intersecting keeps any clip the caller has set; replacing it could paint outside the area
    // being redrawn.
    graphics->SetClip(&inner, CombineModeIntersect);
    graphics->IntersectClip(schematic);
    RectF bounds;
    inner.GetBounds(&bounds);
    SolidBrush fill{Color(IsStandaloneProgram() ? m_exeBackground : kSchematicFill)};
    // The fill covers the whole bounding box; the clip gives it the rounded shape.
    graphics->FillRectangle(&fill, bounds);
    if (!IsStandaloneProgram()) DrawGrid(graphics, bounds, GetScrollOffset());
    graphics->Restore(state);
}

// Gives the text and its box together, or an empty text when there is nothing to show or no room.
// A copy count of 1 shows nothing, so a lone component gets text only from the statistics.
SchematicRenderer::CopyText SchematicRenderer::GetCopyText(const InstHandle& component, const RectF& window) const {
    const int copies = component.CountSyncedCopies();
    const bool statistics = GetPreferences().m_showModuleStatistics;
    if (copies <= 1 && !statistics) return {};
    CString text;
    if (copies > 1) text = FormatString("x%d ", copies);
    if (statistics && component.IsEnterableModule()) {
        int first = 0, second = 0;
        component.GetModuleStatistics(first, second);
        // A module whose first figure is zero gets no statistics part, and the text may then still
        // be empty.
        if (first > 0) text += FormatString("(%d/%d)", first, second);
    }
    const float z = GetZoom();
    // The margin is in grid units. Two copies of a component 20 units wide, with no error frame,
    // give 3 + 12 = 15. The text then has 20 - 16 = 4 units, or 32 pixels at zoom 8. On narrow
    // bodies the 12 is left out, as it would use up the width.
    float margin = copies > 1 ? 3.0f : 1.25f;
    if (component.ShowsErrorFrame() && !component.HasPanel()) margin += 2;
    if (window.Width >= 15 * z) margin += 12;
    const float width = window.Width - (margin + 1) * z;
    if (text.IsEmpty() || width <= 0) return {};
    return {text, RectF(window.X + margin * z, window.Y, width, window.Height)};
}

void SchematicRenderer::DrawCopyText(Graphics* graphics, const InstHandle& component, const RectF& window) {
    const CopyText copy = GetCopyText(component, window);
    if (copy.text.IsEmpty()) return;
    // Near and far alignment put the text at the left and bottom of its box.
    DrawText(graphics, copy.text, kArialRegular, GetZoom(), kCopyText, copy.box, StringAlignmentNear,
             StringAlignmentFar);
}

void SchematicRenderer::DrawResizeGrip(Graphics* graphics, const RectF& window, const Pen* pen) {
    const float z = GetZoom();
    // At zoom 9 the box is 12 pixels wide and starts 15 from the right and bottom edges, which
    // leaves a gap of 3. The arc is its lower right quarter, and the two short lines lengthen the
    // arc's ends.
    const float side = 4 * z / 3;
    const RectF box(window.GetRight() - 5 * z / 3, window.GetBottom() - 5 * z / 3, side, side);
    graphics->DrawLine(pen, box.GetRight(), box.Y + side / 3, box.GetRight(), box.Y + side / 2);
    graphics->DrawLine(pen, box.X + side / 3, box.GetBottom(), box.X + side / 2, box.GetBottom());
    graphics->DrawArc(pen, box, 0, 90);
}

bool SchematicRenderer::IsPanelOverlayHidden() const { return m_window && m_window->GetKeys().IsPanelOverlayHidden(); }

void SchematicRenderer::DrawModuleGuiSelection(Graphics* graphics, const InstHandle& component) {
    const GuiSelection* panel = GetGuiSelection();
    if (!panel || IsPanelOverlayHidden() || !component.IsEnterableModule() || component.IsPanelEditModeOff()) return;
    // The window's own panel selection is drawn by DrawSelectionOverlay, so its module is left out
    // here to avoid drawing it twice.
    if (component.Get() == panel->GetModule()) return;
    // Another module laid out at the same time shows its items as a selection of its own would.
    GuiSelection(component).Draw(graphics, GetZoom(), GetScrollOffset());
}

void SchematicRenderer::DrawComponentsOnTop(Graphics* graphics, const std::vector<InstHandle>& components) {
    CInstCustom* shown = GetShownModule();
    if (!graphics || components.empty() || !m_synth || !shown) return;
    auto quality = CRenderQualityScope::BeginSmooth(graphics, false);
    // Unlike the passes in DrawSelectionMarks, this gives no clip rectangle and follows the user's
    // setting for links on top.
    shown->DrawContents(graphics, Components(components), {}, true, nullptr, false, GetPreferences().m_linksOnTop,
                        false);
}

// --- Connector tags

void SchematicRenderer::DrawConnectorTags(Graphics* graphics) {
    // Tags belong to exactly one component; with several selected, the call draws nothing.
    if (!graphics || m_model.GetSelection().size() != 1) return;
    const InstHandle& component = m_model.GetSelection().front();
    const float z = GetZoom();
    auto quality = CRenderQualityScope::BeginSmooth(graphics, false);
    Pen outline(Color(kTagOutline), z / 10);
    for (int n = 0; n < component.GetConnectorCount(); ++n) {
        const CString name = component.GetConnectorName(n);
        // An empty name would otherwise be measured as "New Name" and leave a tag without text.
        if (name.IsEmpty()) continue;
        const CString text = GetTagText(name);
        const RectF tag = SchematicToWindow(GetConnectorLabelRect(component, n));
        const float h = tag.Height, q = h / 4, r = h / 2;
        // fill is the closed shape. edge is a separate open line that leaves out the flat side
        // towards the component, so no stroke is drawn there.
        GraphicsPath fill, edge;
        RectF gradientBox = tag;
        if (component.IsInputNumber(n)) {
            // GDI+ angles run clockwise from the right, so 90 with a sweep of 180 is the left half
            // of the circle, from bottom to top. An input's tag has its round end on the left,
            // away from the component.
            fill.AddArc(tag.X, tag.Y, h, h, 90, 180);
            fill.CloseFigure();
            fill.AddRectangle(RectF(tag.X + r, tag.Y, tag.Width - r, h));
            edge.AddLine(tag.GetRight(), tag.GetBottom(), tag.X + r, tag.GetBottom());
            edge.AddArc(tag.X, tag.Y, h, h, 90, 180);
            edge.AddLine(tag.X + r, tag.Y, tag.GetRight(), tag.Y);
            // The box leaves out a quarter of the height at the round end, so the centred text
            // moves towards the flat side. With h 16 it starts 4 pixels in. The gradient runs from
            // top to bottom, so the narrower box does not change its look.
            gradientBox = RectF(tag.X + q, tag.Y, tag.Width - q, h);
        } else {
            // The mirror image for outputs: the round end is on the right and the open side on the
            // left.
            fill.AddArc(tag.GetRight() - h, tag.Y, h, h, -90, 180);
            fill.CloseFigure();
            fill.AddRectangle(RectF(tag.X, tag.Y, tag.Width - r, h));
            edge.AddLine(tag.X, tag.Y, tag.GetRight() - r, tag.Y);
            edge.AddArc(tag.GetRight() - h, tag.Y, h, h, -90, 180);
            edge.AddLine(tag.GetRight() - r, tag.GetBottom(), tag.X, tag.GetBottom());
            gradientBox = RectF(tag.X, tag.Y, tag.Width - q, h);
        }
        // Winding mode takes the half disc and the rectangle as one shape; in the default
        // alternate mode, any overlap of the two would stay unfilled.
        fill.SetFillMode(FillModeWinding);
        LinearGradientBrush gradient(gradientBox, Color(kTagGradientStart), Color(kTagGradientEnd), 90.0f);
        graphics->FillPath(&gradient, &fill);
        graphics->DrawPath(&outline, &edge);
        DrawCentredText(graphics, text, kArialRegular, 1.1f * z, kTagText,
                        RectF(gradientBox.X, gradientBox.Y + z / 7, gradientBox.Width, gradientBox.Height));
    }
}

// --- The action strip

void SchematicRenderer::DrawActionList(Graphics* graphics, const RectF& e) {
    if (!graphics) return;
    const std::vector<int> codes = m_model.GetActionList();
    const int n = static_cast<int>(codes.size());
    const float z = GetZoom();
    // Half a unit before the buttons, two for each and one after them: with 5 buttons at zoom 8
    // that is 4 + 80 + 8 = 92 pixels.
    const float length = (2.0f * float(n) + 1.5f) * z;
    const float y0 = e.GetBottom();
    // The cells start one pixel below the box and are 2 * z high, so one pixel is left above and
    // below them.
    const float y1 = y0 + 2 * z + 2;
    const float d = 2 * z;
    auto quality = CRenderQualityScope::BeginSmooth(graphics, false);
    GraphicsPath strip;
    if (length <= e.Width) {
        // A strip no longer than the box ends in one large quarter circle whose radius is the
        // strip's height. At zoom 8, big is 36, so the arc falls 18 pixels, from y0 to y1.
        const float big = 2 * (2 * z + 2);
        strip.AddLine(e.X, y0, e.X + length, y0);
        strip.AddArc(e.X + length - big, y0 - big / 2, big, big, 0, 90);
        // The line is left out when the large arc reaches past the left side. The path stays
        // whole, because GDI+ joins an arc to the preceding segment with a straight line.
        if (n > 1 && e.X + length - big >= e.X) strip.AddLine(e.X + length - big / 2, y1, e.X + d, y1);
    } else {
        // A strip longer than the box stands out to the right of it, so both corners at that end
        // are rounded.
        strip.AddLine(e.X, y0, e.X + length - d, y0);
        strip.AddArc(e.X + length - d, y0, d, d, 270, 90);
        strip.AddArc(e.X + length - d, y1 - d, d, d, 0, 90);
        if (n > 1) strip.AddLine(e.X + length - d / 2, y1, e.X + d, y1);
    }
    // Both shapes finish with the lower left corner and a line up to the box. The figure is not
    // closed, so the outline has no closing segment.
    strip.AddArc(e.X, y1 - d, d, d, 90, 90);
    strip.AddLine(e.X, y1 - d / 2, e.X, y0);
    const bool flashed = !m_model.GetSelection().empty() && m_model.GetSelection().front().GetFlag() != 0;
    Pen outline(Color(flashed ? kFlashOutline : kWhite), z / 4);
    // The outline comes first, so the translucent fill softens the inner half of its width.
    graphics->DrawPath(&outline, &strip);
    SolidBrush fill{Color(kStripFill)};
    graphics->FillPath(&fill, &strip);
    Pen ink(Color(kIconInk), z / 5);
    // These cells must match those of HitTestActionButtons, moved into window pixels; the box
    // passed in already is.
    for (int i = 0; i < n; ++i)
        DrawActionIcon(graphics, codes[static_cast<std::size_t>(i)],
                       RectF(e.X + z / 2 + 2 * z * float(i), y0 + 1, 2 * z, 2 * z), &ink);
}

void SchematicRenderer::DrawActionIcon(Graphics* graphics, int code, const RectF& cell, const Pen* pen) {
    if (!graphics || !pen) return;
    const float z = GetZoom();
    const float w = cell.Width;
    // With several components selected this is an empty handle. GetActionList offers codes 6 to 8
    // for a single component only.
    const InstHandle single = m_model.GetSelection().size() == 1 ? m_model.GetSelection().front() : InstHandle(nullptr);
    std::unique_ptr<Pen> rounded(pen->Clone());
    // The pen is shared by all icons, so the round caps are set on a clone.
    rounded->SetLineCap(LineCapRound, LineCapRound, DashCapRound);
    // The backing that marks a toggle as on. It has to be drawn before the icon, or it would cover
    // it.
    const auto onBox = [&] {
        SolidBrush fill{Color(kOnBoxFill)};
        Pen edge(Color(kOnBoxPen), z / 8);
        FillRoundRect(graphics, &fill, cell, z / 4);
        DrawRoundRect(graphics, &edge, cell, z / 4);
    };
    const auto letters = [&](const char* text) {
        // Each letter's box is half the cell wide, despite the name. With w 16 they start at -4, 4
        // and 12, so the three letters reach 4 pixels beyond the cell on both sides.
        const float third = 1.5f * w / 3;
        for (int k = 0; k < 3; ++k)
            DrawCentredText(graphics, CString(text[k]), kArialBold, 1.1f * z, kIconInk,
                            RectF(cell.X - w / 4 + third * float(k), cell.Y, third, cell.Height));
    };
    // A panel's window: a bar across the top of the frame.
    const auto windowBar = [&](const RectF& frame) {
        // The filled frame hides what is behind it, which lets case 8 overlap two windows.
        SolidBrush fill{Color(kWindowBar)};
        graphics->FillRectangle(&fill, frame);
        graphics->DrawRectangle(pen, frame);
        graphics->DrawLine(pen, frame.X, frame.Y + frame.Height / 3, frame.GetRight(), frame.Y + frame.Height / 3);
    };
    // The codes are the row numbers in GetActionList. A row added there without a case here gives
    // a button that works as a cell but shows no icon.
    switch (code) {
    case 0: {
        const RectF r = Shrunk(cell, 4, 4);
        graphics->DrawLine(pen, r.X, r.Y, r.GetRight(), r.GetBottom());
        graphics->DrawLine(pen, r.X, r.GetBottom(), r.GetRight(), r.Y);
        break;
    }
    case 1: {
        const RectF r = Shrunk(cell, 3.3f, 3.8f);
        const PointF points[] = {{r.X, r.GetBottom()}, {r.X, r.Y}, {r.GetRight(), r.GetBottom()}, {r.GetRight(), r.Y}};
        graphics->DrawLines(rounded.get(), points, 4);
        break;
    }
    case 2: {
        const RectF r = Shrunk(cell, 3.5f, 3.5f);
        // The first point is repeated because DrawLines does not close the triangle.
        const PointF points[] = {{r.X, r.Y}, {r.GetRight(), r.Y}, {r.X + r.Width / 2, r.GetBottom()}, {r.X, r.Y}};
        graphics->DrawLines(rounded.get(), points, 4);
        break;
    }
    case 3: {
        const RectF r = Shrunk(cell, 4, 3.8f);
        DrawRoundRect(graphics, pen, r, r.Width / 2);
        break;
    }
    case 4: {
        const RectF r = Shrunk(cell, 4, 4);
        const float diameter = r.Width / 2.2f;
        Pen ring(Color(kIconInk), z / 5);
        graphics->DrawEllipse(&ring, r.X, r.GetBottom() - diameter, diameter, diameter);
        graphics->DrawEllipse(&ring, r.GetRight() - diameter, r.Y, diameter, diameter);
        const PointF from(r.X + diameter / 2, r.GetBottom() - diameter / 2);
        const PointF to(r.GetRight() - diameter / 2, r.Y + diameter / 2);
        const float dx = to.X - from.X, dy = to.Y - from.Y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // The part of the centre line to leave out at each end, so the line stops w / 20 short of
        // the circles. With w 16 the circles are about 3.6 across and their centres 6.2 apart,
        // which gives 0.42. The length test avoids dividing by zero.
        const float cut = length > 0 ? (diameter / 2 + w / 20) / length : 0;
        graphics->DrawLine(pen, from.X + dx * cut, from.Y + dy * cut, to.X - dx * cut, to.Y - dy * cut);
        break;
    }
    case 5: {
        const RectF r = Shrunk(cell, 5, 5);
        graphics->DrawLine(pen, r.X + r.Width / 2, r.Y, r.X + r.Width / 2, r.GetBottom());
        graphics->DrawLine(pen, r.X, r.Y + r.Height / 2, r.GetRight(), r.Y + r.Height / 2);
        break;
    }
    case 6: {
        // The backing appears when the component has either kind of properties display.
        if (single.HasPropertiesGui() || single.HasPropertyPanel()) onBox();
        const RectF r = Shrunk(cell, 3.2f, 3.8f);
        // The bow is an ellipse half the icon wide, centred at three quarters, so its right side
        // ends exactly at the icon's edge.
        const float bar = r.X + 0.75f * r.Width;
        const float middle = r.Y + r.Height / 2;
        GraphicsPath p;
        p.AddLine(r.X, r.GetBottom(), r.X, r.Y);
        p.AddLine(r.X, r.Y, bar, r.Y);
        p.AddArc(bar - r.Width / 4, r.Y, r.Width / 2, r.Height / 2, -90, 180);
        p.AddLine(bar, middle, r.X, middle);
        graphics->DrawPath(rounded.get(), &p);
        break;
    }
    case 7: {
        if (single.HasFrontPanelGui()) onBox();
        const RectF r = Shrunk(cell, 4, 3.8f);
        // The faint pen takes the shared pen's width, so a panel that cannot be toggled only looks
        // paler.
        Pen faint(Color(kIconInkFaint), pen->GetWidth());
        const Pen* ink = single.CanToggleFrontPanel() ? pen : &faint;
        // The arc runs clockwise from the right for 310 degrees, which leaves a gap of 50 at the
        // upper right.
        graphics->DrawArc(ink, r, 0, 310);
        graphics->DrawLine(ink, r.X + r.Width / 2, r.Y + r.Height / 2, r.GetRight(), r.Y + r.Height / 2);
        break;
    }
    case 8: {
        if (single.IsEmpty()) break;
        const RectF r = Shrunk(cell, 4, 4);
        // Two icons for the two states: a small window with an arrow pointing out of it while no
        // front panel shows, otherwise two overlapping windows.
        if (single.ShowsNoFrontPanel()) {
            windowBar(RectF(r.X, r.Y + r.Height * 0.4f, r.Width * 0.6f, r.Height * 0.6f));
            Pen arrow(Color(kIconInk), z / 5);
            const PointF tip(r.GetRight(), r.Y);
            graphics->DrawLine(&arrow, r.X + r.Width * 0.45f, r.Y + r.Height * 0.55f, tip.X - r.Width * 0.15f,
                               tip.Y + r.Height * 0.15f);
            const PointF head[] = {tip, {tip.X - r.Width * 0.4f, tip.Y}, {tip.X, tip.Y + r.Height * 0.4f}};
            SolidBrush headFill{Color(kIconInk)};
            graphics->FillPolygon(&headFill, head, 3);
        } else {
            windowBar(RectF(r.X + r.Width * 0.3f, r.Y, r.Width * 0.7f, r.Height * 0.6f));
            windowBar(RectF(r.X, r.Y + r.Height * 0.4f, r.Width * 0.7f, r.Height * 0.6f));
        }
        break;
    }
    case 9: {
        const RectF outer = Shrunk(cell, 5, 3.3f);
        graphics->DrawEllipse(pen, outer);
        Pen inner(Color(kIconInk), z / 10);
        const float side = outer.Height * 0.6f;
        graphics->DrawEllipse(&inner, outer.X + outer.Width / 2 - side / 2, outer.Y + outer.Height / 2 - side / 2, side,
                              side);
        // The stroke through the eye appears only when not one of the selected components is shown
        // in its parent.
        if (!m_model.AnySelectedShownInParent()) {
            Pen stroke(Color(kIconStroke), z / 8);
            const RectF r = Shrunk(cell, 4, 4);
            graphics->DrawLine(&stroke, r.X, r.GetBottom(), r.GetRight(), r.Y);
        }
        break;
    }
    case 10: {
        const RectF r = Shrunk(cell, 4, 4);
        const RectF body(r.X, r.Y + r.Height * 0.45f, r.Width, r.Height * 0.55f);
        graphics->DrawRectangle(pen, body);
        const float shackle = r.Width * 0.6f;
        const RectF arc(r.X + (r.Width - shackle) / 2, r.Y, shackle, r.Height * 0.9f);
        // One component with panel editing off is enough for the closed padlock. Otherwise the
        // shackle is moved right and up and its arc cut to 140 degrees, so it looks open.
        if (m_model.AnySelectedPanelEditOff())
            graphics->DrawArc(pen, arc, 180, 180);
        else
            graphics->DrawArc(pen, RectF(arc.X + r.Width * 0.3f, arc.Y - r.Height * 0.1f, arc.Width, arc.Height), 180, 140);
        break;
    }
    case 11:
        letters("VST");
        break;
    case 12:
        letters("EXE");
        break;
    case 13: {
        const RectF r = Shrunk(cell, 4.5f, 4.5f);
        const float side = r.Width;
        graphics->DrawEllipse(pen, r.X, r.Y, 0.7f * side, 0.7f * side);
        // The circle's edge crosses the diagonal at 0.35 + 0.35 * 0.707, about 0.6 of the side, so
        // the handle starts on it.
        graphics->DrawLine(pen, r.X + 0.6f * side, r.Y + 0.6f * side, r.X + 0.95f * side, r.Y + 0.95f * side);
        break;
    }
    default:
        break;
    }
}

// The scaled body is in schematic pixels, and the conversion takes off the scroll offset: a body
// at grid 10 with zoom 8 and offset 30 starts at 80 - 30 = 50.
RectF SchematicRenderer::WindowRectOf(const InstHandle& component) const {
    return SchematicToWindow(component.GetBodyRectScaled(GetZoom()));
}
