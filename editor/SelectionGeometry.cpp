// The selection's geometry: bounds of components, links and connector tags, the action list and
// its buttons (SchematicEditingModel, schematic pixels).
#include <algorithm>
#include <unordered_set>

#include "catalogue/CGOSingleLineText.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/SynthWindowLink.h"
#include "editor/CSchematicModifier.h"
#include "editor/LinkHandle.h"
#include "editor/SchematicWindowEngine.h"
#include "modules/CInstCustom.h"
#include "platform/gdiplus/Gdiplus.h"

using namespace Gdiplus;

namespace {

constexpr int kArialRegular = 22;
// The two characters that split a port's label from its connector name.
constexpr const char* kNameMarker = "\\n";

// One thin side is enough: a rectangle 100 wide and 0 high is empty.
bool IsEmptyRect(const RectF& rect) {
    return rect.Width <= CSchematicModifier::kEmptyRectThreshold || rect.Height <= CSchematicModifier::kEmptyRectThreshold;
}

// The smallest rectangle holding both, an empty one included where it lies.
RectF Unite(const RectF& a, const RectF& b) {
    // A default RectF lies at (0, 0), so uniting with one stretches the result to the origin.
    // Callers therefore start from a real rectangle or test for an empty one first.
    const float x0 = std::min(a.X, b.X), y0 = std::min(a.Y, b.Y);
    const float x1 = std::max(a.GetRight(), b.GetRight()), y1 = std::max(a.GetBottom(), b.GetBottom());
    return RectF(x0, y0, x1 - x0, y1 - y0);
}

// Membership by pointer in one hash look-up, so a large selection costs linear time.
class ComponentSet {
public:
    // An empty handle puts a null in the set; Holds rejects null before looking, so it can't match
    // a link end without an owner.
    explicit ComponentSet(const std::vector<InstHandle>& handles) {
        m_components.reserve(handles.size());
        for (const InstHandle& handle : handles) m_components.insert(handle.Get());
    }
    bool Holds(const CInst* component) const { return component && m_components.count(component) != 0; }

private:
    std::unordered_set<const CInst*> m_components;
};

// Null when the link has no connector at this end.
CInst* SourceOwner(const CLink* link) { return link->GetSource() ? link->GetSource()->GetOwner() : nullptr; }
CInst* TargetOwner(const CLink* link) { return link->GetTarget() ? link->GetTarget()->GetOwner() : nullptr; }

}  // namespace

// One end on a selected component is enough. The loop runs over the links, so a link between two
// selected components still appears once.
std::vector<LinkHandle> SchematicEditingModel::GetSelectionLinks() const {
    std::vector<LinkHandle> links;
    CInstCustom* shown = GetShownModule();
    if (!shown || m_selection.empty()) return links;
    const ComponentSet selected(m_selection);
    for (CLink* link : shown->GetContents().GetLinks())
        if (link && link->GetSource() && link->GetTarget() &&
            (selected.Holds(SourceOwner(link)) || selected.Holds(TargetOwner(link))))
            links.emplace_back(link);
    return links;
}

// The result is in schematic pixels at the shown zoom. selectionLinks wins over innerLinks and
// takes the links of the current selection, whatever set was passed in; innerLinks takes links
// with both ends in the passed set.
RectF SchematicEditingModel::GetComponentsBounds(const std::vector<InstHandle>& components, bool innerLinks, bool labels,
                                              bool selectionLinks) {
    if (components.empty()) return RectF();
    const float zoom = GetZoom();
    // Starting from a body instead of an empty rectangle keeps the origin out of the result.
    RectF bounds = components.front().GetBodyRectScaled(zoom);
    for (const InstHandle& component : components) {
        bounds = Unite(bounds, component.GetBodyRectScaled(zoom));
        if (labels && component.Get() && !component.Get()->GetLabel().IsEmpty())
            bounds = Unite(bounds, component.GetLabelRect(MeasuringGraphics(), zoom));
    }
    if (selectionLinks) {
        for (const LinkHandle& link : GetSelectionLinks()) bounds = Unite(bounds, link.GetBounds(zoom));
    } else if (innerLinks) {
        if (CInstCustom* shown = GetShownModule()) {
            const ComponentSet set(components);
            for (CLink* link : shown->GetContents().GetLinks())
                if (link && set.Holds(SourceOwner(link)) && set.Holds(TargetOwner(link)))
                    bounds = Unite(bounds, LinkHandle(link).GetBounds(zoom));
        }
    }
    return bounds;
}

RectF SchematicEditingModel::GetSelectedComponentsBounds(bool innerLinks, bool labels, bool selectionLinks) {
    return GetComponentsBounds(m_selection, innerLinks, labels, selectionLinks);
}

// The area that everything drawn about the selection fits in; DrawSelectionMarks skips its drawing
// when this misses the repainted area. Anything drawn further out must widen it here too.
RectF SchematicEditingModel::GetSelectionBounds(bool withLinks) {
    if (m_selection.empty()) return RectF();
    const float z = GetZoom();
    RectF r = GetSelectedComponentsBounds(true, true, false);
    const RectF p = GetSelectedComponentsBounds(true, false, false);

    // The action buttons' row stays inside the area.
    const float n = static_cast<float>(GetActionList().size());
    // The buttons hang from the box without labels, so their room is counted from p.X. With 5
    // buttons at zoom 8 that is (10 + 2.5) * 8 = 100 pixels, a little more than the strip's own
    // length of 92.
    const float right = std::max(r.X + r.Width, p.X + (2 * n + 2.5f) * z);
    // The strip is 2 * z + 2 pixels high; this leaves one more.
    const float bottom = r.Y + r.Height + 2 * z + 3;
    const float left = std::min(r.X, p.X);
    r = RectF(left, r.Y, right - left, bottom - r.Y);

    const NavigationCycles* cycles = Cycles();
    const bool wirelessRing = cycles && cycles->IsWirelessActive() &&
                              (ShownCycleMember(cycles->wirelessOrigin) || ShownCycleMember(cycles->wirelessCurrent));
    const bool syncRing = cycles && cycles->IsSyncActive() && GetShownModule() &&
                          GetShownModule()->GetContents().Contains(cycles->syncCurrent);
    if (wirelessRing || syncRing) {
        const RectF body = m_selection.front().GetBodyRectScaled(z);
        // The same radius as RingAround in the overlay, so change both together. A body of 80 by
        // 40 at zoom 8 gives 40 + 40 = 80. The extra z of height covers the ring's label, which
        // hangs z / 2 below the circle.
        const float radius = std::max(body.Width, body.Height) / 2 + 5 * z;
        const RectF ring(body.X + body.Width / 2 - radius, body.Y + body.Height / 2 - radius, 2 * radius,
                         2 * radius + z);
        r = Unite(r, ring);
    }
    if (withLinks)
        for (const LinkHandle& link : GetSelectionLinks()) r = Unite(r, link.GetBounds(z));
    // Connector tags are drawn for a single component only. Without named connectors the label
    // bounds are empty and lie at the origin, so they must be left out.
    if (m_selection.size() == 1) {
        for (const RectF& labels : {GetInputLabelsBounds(m_selection.front()), GetOutputLabelsBounds(m_selection.front())})
            if (!IsEmptyRect(labels)) r = Unite(r, labels);
    }
    // Margin for pen widths. At zoom 8, q is 2 and the area grows by 2 pixels at the left and top,
    // 6 at the right and 4 at the bottom.
    const float q = z / 4;
    return RectF(r.X - q, r.Y - q, r.Width + 2 * q + z / 2, r.Height + 3 * q);
}

namespace {

template <typename Label>
RectF UniteLabels(const InstHandle& component, int first, int end, Label label) {
    // Unites the labels of the named connectors from first up to but not including end. The found
    // flag makes the first label replace the empty start value; without any name the result stays
    // empty.
    RectF bounds;
    bool found = false;
    for (int n = first; n < end; ++n) {
        if (component.GetConnectorName(n).IsEmpty()) continue;
        bounds = found ? Unite(bounds, label(n)) : label(n);
        found = true;
    }
    return bounds;
}

}  // namespace

// Connectors are numbered with the inputs first: with 2 inputs and 3 outputs, 0 and 1 are inputs
// and 2 to 4 outputs.
RectF SchematicEditingModel::GetInputLabelsBounds(const InstHandle& component) {
    return UniteLabels(component, 0, component.GetInputCount(),
                       [&](int n) { return GetConnectorLabelRect(component, n); });
}

RectF SchematicEditingModel::GetOutputLabelsBounds(const InstHandle& component) {
    return UniteLabels(component, component.GetInputCount(), component.GetConnectorCount(),
                       [&](int n) { return GetConnectorLabelRect(component, n); });
}

// --- Action list

std::vector<int> SchematicEditingModel::GetActionList() const {
    std::vector<int> codes;
    if (m_selection.empty()) return codes;
    const bool single = m_selection.size() == 1;
    const InstHandle& s = m_selection.front();
    const auto any = [&](auto test) { return std::any_of(m_selection.begin(), m_selection.end(), test); };
    // A row's position is its action code, and DrawActionIcon switches on the same numbers, so a
    // row put in the middle renumbers all that follow. One component that meets none of the
    // special tests gives codes 0, 1 and 3; two such components give 0, 3 and 4.
    const bool conditions[] = {
        true,
        single,
        single && s.IsEnterableModule(),
        true,
        m_selection.size() >= 2,
        any([](const InstHandle& h) { return h.IsEnterableModule(); }),
        single && (s.CanTogglePropertiesPanel() || s.IsEditFamily()),
        single && s.CanToggleFrontPanel(),
        single && s.HasFrontPanelGui(),
        any([](const InstHandle& h) { return h.HasFrontPanelGui(); }),
        any([](const InstHandle& h) { return h.CanToggleEditPanel(); }),
        single && s.CanCreatePlugin(),
        single && s.IsEnterableModule(),
        single && s.IsEnterableModule() && s.HasFrontPanelGui(),
    };
    for (int code = 0; code < static_cast<int>(std::size(conditions)); ++code)
        if (conditions[code]) codes.push_back(code);
    return codes;
}

// Turns a button's place in the strip into its code: for codes 0, 1 and 3, index 2 gives 3 and
// index 3 gives -1.
int SchematicEditingModel::GetActionCode(int index) const {
    const std::vector<int> codes = GetActionList();
    return index >= 0 && static_cast<std::size_t>(index) < codes.size() ? codes[static_cast<std::size_t>(index)] : -1;
}

// Keep this in step with HitTestActionButtons and the cells in DrawActionList. With box.X 100 and
// zoom 8, button 2 starts at 100 + 4 + 32 = 136.
RectF SchematicEditingModel::GetActionButtonRect(int index) {
    const float z = GetZoom();
    const RectF box = GetSelectedComponentsBounds(true, false, false);
    return RectF(box.X + z / 2 + 2 * z * static_cast<float>(index), box.Y + box.Height + 1, 2 * z, 2 * z);
}

// Takes schematic pixels and returns the place in the strip, not the action code. Right and bottom
// edges are excluded, so a point on the border of two buttons hits just one.
int SchematicEditingModel::HitTestActionButtons(PointF point) {
    const RectF box = GetSelectedComponentsBounds(true, false, false);
    if (IsEmptyRect(box)) return -1;
    const int count = static_cast<int>(GetActionList().size());
    const float z = GetZoom();
    for (int i = 0; i < count; ++i) {
        const RectF cell(box.X + z / 2 + 2 * z * static_cast<float>(i), box.Y + box.Height + 1, 2 * z, 2 * z);
        if (point.X >= cell.X && point.Y >= cell.Y && point.X < cell.X + cell.Width && point.Y < cell.Y + cell.Height)
            return i;
    }
    return -1;
}

bool SchematicEditingModel::AnySelectedShownInParent() const {
    return std::any_of(m_selection.begin(), m_selection.end(), [](const InstHandle& h) { return h.IsShownInParent(); });
}

bool SchematicEditingModel::AnySelectedPanelEditOff() const {
    // A component that cannot toggle panel editing is passed over, even if its mode reads as off.
    return std::any_of(m_selection.begin(), m_selection.end(),
                       [](const InstHandle& h) { return h.CanToggleEditPanel() && h.IsPanelEditModeOff(); });
}
