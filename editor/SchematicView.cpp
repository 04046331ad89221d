// The shared view: the shown module, zoom and offset, the transforms, the cycles' members in
// the shown module, the label and connector-tag geometry.
#include "editor/SchematicView.h"

#include <algorithm>
#include <cmath>

#include "core/IComponentEngine.h"
#include "catalogue/CGOSingleLineText.h"
#include "core/CLink.h"
#include "editor/CSchematicWnd.h"
#include "editor/SchematicWindowEngine.h"
#include "modules/CInstCustom.h"
#include "platform/gdiplus/Gdiplus.h"

using namespace Gdiplus;

namespace {

constexpr float kMaxZoom = 200.0f;
constexpr int kArialRegular = 22;
// The two characters that split a port's label from its connector name.
constexpr const char* kNameMarker = "\\n";

float RoundHalfAway(float value) { return std::round(value); }

// Whether target lies somewhere in the tree below module, found by pointer alone, so that a
// pointer to a freed module is never read.
bool ContainsByPointer(CInstCustom* module, const CInst* target, int depth) {
    // The depth limit bounds the recursion, and a null module simply ends its branch.
    if (!module || depth > 1000) return false;
    for (const auto& component : module->GetContents().GetComponents()) {
        // The address is compared before descending, and only components reached from the tree
        // itself are dereferenced. target is never followed, which is what lets callers pass a
        // stale pointer.
        if (component.get() == target) return true;
        if (ContainsByPointer(EnterableModule(component.get()), target, depth + 1)) return true;
    }
    return false;
}

}  // namespace

SchematicView::SchematicView() = default;

SchematicView::SchematicView(CSchematicWnd* window) : m_window(window) {}

GuiSelection* SchematicView::GetGuiSelection() const { return m_window ? &m_window->GetGuiSelection() : nullptr; }

SchematicView::~SchematicView() = default;

// Asked from the engine on each call and not cached, so zoom, offset and the transforms below
// follow at once when another module is shown.
CInstCustom* SchematicView::GetShownModule() const { return schematic_engine::CurrentModule(m_synth); }

float SchematicView::GetZoom() const {
    CInstCustom* module = GetShownModule();
    // Without an enterable module the zoom falls back to 8 pixels per grid unit, the same step the
    // grid uses without a synth.
    return module && module->IsEnterableModule() ? module->GetZoom() : 8.0f;
}

PointF SchematicView::GetScrollOffset() const {
    CInstCustom* module = GetShownModule();
    return module && module->IsEnterableModule() ? module->GetViewOffset() : PointF(0, 0);
}

// Adds the offset and nothing else. The result is in zoomed schematic pixels, not grid units:
// window x 20 with offset 100 gives 120, and a caller wanting grid units must still divide by the
// zoom.
PointF SchematicView::WindowToSchematic(PointF point) const {
    const PointF offset = GetScrollOffset();
    return PointF(point.X + offset.X, point.Y + offset.Y);
}

RectF SchematicView::WindowToSchematic(RectF rect) const {
    const PointF offset = GetScrollOffset();
    return RectF(rect.X + offset.X, rect.Y + offset.Y, rect.Width, rect.Height);
}

PointF SchematicView::SchematicToWindow(PointF point) const {
    const PointF offset = GetScrollOffset();
    return PointF(point.X - offset.X, point.Y - offset.Y);
}

RectF SchematicView::SchematicToWindow(RectF rect) const {
    const PointF offset = GetScrollOffset();
    return RectF(rect.X - offset.X, rect.Y - offset.Y, rect.Width, rect.Height);
}

void SchematicView::ScrollBy(PointF delta) {
    CInstCustom* module = GetShownModule();
    if (!module) return;
    const float zoom = GetZoom();
    // Keeps at least five grid units of the schematic in view at the window's left and top, 40
    // pixels at zoom 8, so it cannot be scrolled away completely.
    const float limit = (kSchematicExtent - 5) * zoom;
    const PointF offset = GetScrollOffset();
    // The sum is limited first and then rounded, so the stored offset is in whole pixels.
    module->SetViewOffset(PointF(RoundHalfAway(std::clamp(offset.X + delta.X, 0.0f, limit)),
                                 RoundHalfAway(std::clamp(offset.Y + delta.Y, 0.0f, limit))));
}

void SchematicView::ScrollToAndBy(PointF offset, PointF deltaGrid) {
    CInstCustom* module = GetShownModule();
    if (!module) return;
    // Has to be stored before ScrollBy, which starts from the module's stored offset. This value
    // is not limited itself; the ScrollBy below limits the final position, even for a zero delta.
    // At zoom 8, offset 40.4 and a delta of 3 units give 40 + 24 = 64.
    module->SetViewOffset(PointF(RoundHalfAway(offset.X), RoundHalfAway(offset.Y)));
    const float zoom = GetZoom();
    ScrollBy(PointF(deltaGrid.X * zoom, deltaGrid.Y * zoom));
}

float SchematicView::LimitZoom(float zoom) {
    // NaN needs its own case, since its comparisons are false and clamp would hand it back
    // unchanged.
    if (std::isnan(zoom)) return 1.0f;
    // Zooms are whole numbers from 1 to 200: 7.5 becomes 8, 0.2 becomes 1, and infinity becomes
    // 200.
    return std::clamp(std::round(zoom), 1.0f, kMaxZoom);
}

bool SchematicView::IsModuleInSchematic(const CInstCustom* module) const { return IsComponentInSchematic(module); }

bool SchematicView::IsComponentInSchematic(const CInst* component) const {
    // The engine is used only when a synth is set. Otherwise the root is null, and the answer is
    // false for whatever is passed.
    CInstCustom* root = m_synth ? m_engine->GetRootModule() : nullptr;
    return component && (component == root || ContainsByPointer(root, component, 0));
}

NavigationCycles* SchematicView::Cycles() const { return schematic_engine::Cycles(m_synth); }

Graphics* SchematicView::MeasuringGraphics() const {
    // Created on first use and then kept, so text can be measured outside painting. The bitmap is
    // kept in a member too because the graphics object draws on it.
    if (!m_measureGraphics) {
        m_measureBitmap = std::make_unique<Bitmap>(1, 1, PixelFormat32bppPARGB);
        m_measureGraphics = std::make_unique<Graphics>(m_measureBitmap.get());
    }
    return m_measureGraphics.get();
}

std::vector<LinkHandle> SchematicView::GetShownModuleLinks() const {
    std::vector<LinkHandle> links;
    CInstCustom* shown = m_synth ? GetShownModule() : nullptr;
    if (!shown) return links;
    links.reserve(shown->GetContents().GetLinks().size());
    for (CLink* link : shown->GetContents().GetLinks()) links.emplace_back(link);
    return links;
}

CString SchematicView::GetTagText(const CString& name) {
    const int marker = name.Find(kNameMarker);
    // Skips the marker's two characters, a backslash and an n, not a line break. A label written
    // as In\nGain gives Gain, and a name without the marker is returned whole.
    return marker >= 0 ? name.Mid(marker + 2) : name;
}

RectF SchematicView::GetLabelRect(const InstHandle& component) const {
    return component.GetLabelRect(MeasuringGraphics(), GetZoom());
}

RectF SchematicView::GetConnectorLabelRect(const InstHandle& component, int connector) const {
    const float z = GetZoom();
    CString text = GetTagText(component.GetConnectorName(connector));
    // The placeholder gives an unnamed connector a label rectangle with a usable width.
    if (text.IsEmpty()) text = "New Name";
    const PointF point = component.GetConnectorPoint(connector, z);
    const SizeF size = MeasureTextInPixels(MeasuringGraphics(), text, kArialRegular, 1.1f * z);
    RectF rect(0, point.Y - z, size.Width, size.Height + z / 2);
    // Both sides leave a gap of 1.14 grid units to the connector point. With zoom 10, text width
    // 50 and the point at x 200, an input's rectangle runs from 130 to 188.6, and an output's from
    // 211.4 to 271.4.
    if (component.IsInputNumber(connector)) {
        rect.X = point.X - size.Width - 2 * z;
        rect.Width += 0.86f * z;
    } else {
        rect.X = point.X + 1.14f * z;
        rect.Width += z;
    }
    return rect;
}

CInst* SchematicView::ShownCycleMember(CInst* member) const {
    CInstCustom* shown = GetShownModule();
    if (!member || !shown) return nullptr;
    const CModuleContents& contents = shown->GetContents();
    // A member directly in the shown module stands for itself, so this test comes before the
    // search one level down.
    if (contents.Contains(member)) return member;
    for (const auto& component : contents.GetComponents()) {
        CInst* module = component.get();
        if (!module || !module->IsEnterableModule()) continue;
        // The cast relies on the IsEnterableModule test above. The first module holding the member
        // settles the result: the module itself for a wireless out, otherwise null. Members nested
        // deeper are not searched for and end in the null below.
        if (static_cast<CInstCustom*>(module)->GetContents().Contains(member))
            return InstHandle(member).IsWirelessOut419() ? module : nullptr;
    }
    return nullptr;
}
