// The renderer's module area: the outer fill, the schematic area's fill, grid and frame, and the
// shown module's contents (the overlays are editor/SelectionOverlay.cpp).
#include "editor/SchematicRenderer.h"

#include <algorithm>
#include <cmath>

#include "core/CPreferences.h"
#include "core/CRenderQualityScope.h"
#include "editor/SchematicEditingModel.h"
#include "editor/SchematicWindowEngine.h"
#include "modules/CInstCustom.h"
#include "platform/RunMode.h"
#include "platform/gdiplus/Gdiplus.h"

using namespace Gdiplus;

namespace {

// Colours are ARGB with the alpha byte first. The fills and grid lines are opaque (0xff), while
// the frame has alpha 0x32, about a fifth, so what lies beneath shows through it.
constexpr ARGB kOuterFill = 0xffd8d8d8;
constexpr ARGB kSchematicFill = 0xffd7d7d7;
constexpr ARGB kFrame = 0x32a4a4a4;
constexpr ARGB kMinorGrid = 0xffcdcdcd;
constexpr ARGB kMajorGrid = 0xffc0c0c0;

}  // namespace

// The product is tested as well as the zoom, because a finite zoom can still overflow to infinity
// when multiplied by the extent. The render methods ask this before they compute a frame, a grid
// or contents from the zoom.
bool SchematicRenderer::HasDrawableZoom() const {
    const float zoom = GetZoom();
    return std::isfinite(zoom) && zoom > 0 && std::isfinite(kSchematicExtent * zoom);
}

// The inset pen paints inward from the rectangle, so the rectangle is enlarged by the pen width to
// keep the stroke around the schematic instead of over it. At zoom 8 and offset 0 the pen is 16
// wide: the left stroke runs from -15.5 to 0.5, and the right one from extent - 0.5 to extent +
// 15.5.
void SchematicRenderer::DrawFrame(Graphics* graphics, PointF offset) {
    const float zoom = GetZoom();
    const float width = 1.5f * zoom + 4;
    Pen frame(Color(kFrame), width);
    frame.SetAlignment(PenAlignmentInset);
    const float extent = kSchematicExtent * zoom;
    graphics->DrawRectangle(&frame, 0.5f - width - offset.X, 0.5f - width - offset.Y, 2 * width + extent - 1,
                            2 * width + extent - 1);
}

CInst* SchematicRenderer::ModuleAtViewOrigin() const {
    CInstCustom* shown = GetShownModule();
    if (!shown) return nullptr;
    // The scroll offset is the schematic position of the window's top-left pixel, in the same
    // zoomed pixels as the body rectangles, so the two compare directly.
    const PointF origin = GetScrollOffset();
    const float zoom = GetZoom();
    const auto& components = shown->GetContents().GetComponents();
    // The topmost first: later components are drawn over earlier ones.
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
        CInst* component = it->get();
        if (!component || !component->IsEnterableModule()) continue;
        const RectF body = InstHandle(component).GetBodyRectScaled(zoom);
        // Left and top edges count as inside, right and bottom ones do not: a body at 80 with
        // width 40 holds 80 up to just below 120. Modules that touch therefore don't both match on
        // their shared edge.
        if (origin.X >= body.X && origin.Y >= body.Y && origin.X < body.X + body.Width && origin.Y < body.Y + body.Height)
            return component;
    }
    return nullptr;
}

void SchematicRenderer::RenderModuleArea(Graphics* graphics, const RectF& area, bool plain) {
    SolidBrush outer{Color(IsStandaloneProgram() ? m_exeBackground : kOuterFill)};
    graphics->FillRectangle(&outer, area);
    // With an unusable zoom the outer fill above still replaces the old pixels, and nothing that
    // depends on the zoom is computed.
    if (!HasDrawableZoom()) return;

    if (m_window && !ShowsPanelsAlone()) FillSchematicArea(graphics, area);
    if (!ShowsPanelsAlone()) DrawFrame(graphics, GetScrollOffset());

    CInstCustom* module = GetShownModule();
    if (!m_synth || !module) return;
    // The scope object has to stay alive until the contents are drawn, so it is held in a local
    // for the rest of the method.
    auto quality = CRenderQualityScope::BeginSmooth(graphics, false);
    if (plain) {
        module->RenderContents(graphics);
        return;
    }
    std::vector<CInst*> highlight;
    m_model.CollectSelectedComponents(highlight);
    std::vector<CInst*> subset;
    // When panels are shown alone, the drawing is narrowed to the module at the view's origin. If
    // there is none, the list stays empty, just as in the ordinary view.
    if (ShowsPanelsAlone()) {
        if (CInst* underOrigin = ModuleAtViewOrigin()) subset.push_back(underOrigin);
    }
    module->DrawContents(graphics, subset, highlight, true, nullptr, false, GetPreferences().m_linksOnTop, false);
}

void SchematicRenderer::RenderWholeArea(Graphics* graphics, bool withoutSelection) {
    if (!HasDrawableZoom()) return;
    const float zoom = GetZoom();
    const float extent = kSchematicExtent * zoom;
    const RectF whole(0, 0, extent, extent);
    SolidBrush fill{Color(IsStandaloneProgram() ? m_exeBackground : kSchematicFill)};
    graphics->FillRectangle(&fill, whole);
    // An exported program gets its plain background colour without grid lines.
    if (!IsStandaloneProgram()) DrawGrid(graphics, whole, PointF(0, 0));
    DrawFrame(graphics, PointF(0, 0));
    CInstCustom* module = GetShownModule();
    if (!m_synth || !module) return;
    auto quality = CRenderQualityScope::BeginSmooth(graphics, false);
    std::vector<CInst*> highlight;
    if (!withoutSelection) m_model.CollectSelectedComponents(highlight);
    // Zoom and a zero origin are passed explicitly, so the contents line up with the fill, grid
    // and frame above whatever the current scroll position is.
    module->DrawContentsAt(graphics, zoom, PointF(0, 0), {}, highlight, false, nullptr, false, GetPreferences().m_linksOnTop,
                           false);
}

void SchematicRenderer::RenderWithSelection(Graphics* graphics, const RectF& area, bool showConnectorTags) {
    SolidBrush outer{Color(IsStandaloneProgram() ? m_exeBackground : kOuterFill)};
    graphics->FillRectangle(&outer, area);
    if (!HasDrawableZoom()) return;
    if (m_window) FillSchematicArea(graphics, area);
    DrawFrame(graphics, GetScrollOffset());
    CInstCustom* module = GetShownModule();
    if (m_synth && module) {
        auto quality = CRenderQualityScope::BeginSmooth(graphics, false);
        std::vector<CInst*> highlight;
        m_model.CollectSelectedComponents(highlight);
        module->DrawContents(graphics, {}, highlight, false, nullptr, false, GetPreferences().m_linksOnTop, false);
    }
    // Runs even without a synth or shown module, and comes last so that the overlay lies over the
    // contents.
    DrawSelectionOverlay(graphics, area, true, false, showConnectorTags);
}

// Shifts the area into schematic pixels, cuts it to 0..extent and shifts it back. With extent 4000
// and offset 3900, a window area from 0 to 300 becomes 3900..4000 and returns as X 0, width 100.
// An area that starts at 200 misses the schematic and yields width -100, so the caller must test
// the size before using it.
RectF SchematicRenderer::SchematicPartOf(const RectF& area) const {
    const PointF offset = GetScrollOffset();
    const float extent = kSchematicExtent * GetZoom();
    const float x0 = std::max(area.X + offset.X, 0.0f);
    const float y0 = std::max(area.Y + offset.Y, 0.0f);
    const float x1 = std::min(area.X + area.Width + offset.X, extent);
    const float y1 = std::min(area.Y + area.Height + offset.Y, extent);
    return RectF(x0 - offset.X, y0 - offset.Y, x1 - x0, y1 - y0);
}

void SchematicRenderer::FillSchematicArea(Graphics* graphics, const RectF& area) {
    const RectF inner = SchematicPartOf(area);
    if (inner.Width <= 0 || inner.Height <= 0) return;
    // Panels shown alone get the outer colour and no grid, so the schematic area does not stand
    // out from its surroundings.
    if (ShowsPanelsAlone()) {
        SolidBrush fill{Color(IsStandaloneProgram() ? m_exeBackground : kOuterFill)};
        graphics->FillRectangle(&fill, inner);
        return;
    }
    SolidBrush fill{Color(kSchematicFill)};
    graphics->FillRectangle(&fill, inner);
    DrawGrid(graphics, inner, GetScrollOffset());
}

void SchematicRenderer::RenderComponents(Graphics* graphics, const RectF& area, const InstHandle& handle) {
    if (!HasDrawableZoom()) return;
    FillSchematicArea(graphics, area);
    CInstCustom* module = GetShownModule();
    // Compares the component pointers behind the handles, so two different handles to one
    // component count as the same.
    const bool selected = std::any_of(m_model.GetSelection().begin(), m_model.GetSelection().end(),
                                      [&](const InstHandle& h) { return h.Get() == handle.Get(); });
    if (m_synth && module && !handle.IsEmpty() && !selected) {
        auto quality = CRenderQualityScope::BeginSmooth(graphics, false);
        // The mark is set on the synth, not passed to the draw call, so the destructor takes it
        // back on every way out of the block. It resets to false rather than to the earlier value,
        // so a nested scope would end the outer one's effect early.
        struct SingleComponentScope {
            explicit SingleComponentScope(CSynth* synth) : synth(synth) { schematic_engine::SetSingleComponentRender(synth, true); }
            ~SingleComponentScope() { schematic_engine::SetSingleComponentRender(synth, false); }
            CSynth* synth;
        } single(m_synth);
        // The area comes in window pixels. The clip gets the scroll offset added, which puts it in
        // the contents' own coordinates.
        const RectF clip = WindowToSchematic(area);
        module->DrawContents(graphics, {handle.Get()}, {}, false, &clip, false, GetPreferences().m_linksOnTop, false);
    }
    DrawSelectionOverlay(graphics, area, true, false, true);
}

// Draws one line per grid unit, with every fifth one in the major colour, counted from the
// schematic's origin so that the pattern stays in place while scrolling.
void SchematicRenderer::DrawGrid(Graphics* graphics, const RectF& area, PointF offset) {
    const float step = m_synth ? GetZoom() : 8.0f;
    // A step of zero or less would divide by zero below or keep the loops from advancing.
    if (step <= 0) return;
    Pen minor(Color(kMinorGrid), 1);
    Pen major(Color(kMajorGrid), 1);
    const RectF r(area.X - 2, area.Y - 2, area.Width + 4, area.Height + 4);
    const auto pen = [&](float at, float origin) -> Pen* {
        // The 0.1 absorbs float error from the repeated additions: a line computed as 4.9999 units
        // still truncates to 5 and gets the major pen.
        return static_cast<int>((at + origin) / step + 0.1f) % 5 == 0 ? &major : &minor;
    };
    const float firstX = (static_cast<int>((offset.X + r.X) / step) + 1) * step - offset.X;
    for (float x = firstX; x <= r.X + r.Width; x += step) graphics->DrawLine(pen(x, offset.X), x, r.Y, x, r.Y + r.Height);
    const float firstY = (static_cast<int>((offset.Y + r.Y) / step) + 1) * step - offset.Y;
    for (float y = firstY; y <= r.Y + r.Height; y += step) graphics->DrawLine(pen(y, offset.Y), r.X, y, r.X + r.Width, y);
}
