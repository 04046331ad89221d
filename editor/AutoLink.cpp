// Which output may feed which input, the automatic-link proposals between neighbouring
// components and the pairing of the selection for linking it.
#include <algorithm>
#include <cstdint>

#include "core/CModuleContents.h"
#include "core/CPreferences.h"
#include "editor/CSchematicModifier.h"
#include "modules/CInstCustom.h"
#include "window/KeyState.h"
#include "window/WinUser.h"

using Gdiplus::PointF;
using Gdiplus::RectF;
namespace ct = connector_types;

namespace {

// Builds a bit mask from type ids, so that membership is a shift and a test rather than a search.
// An id becomes its bit position, for example ids 1 and 3 give binary 1010, so each id must lie
// from 0 to 63.
constexpr std::uint64_t Ids(std::initializer_list<ConnectorTypeId> ids) {
    std::uint64_t bits = 0;
    for (ConnectorTypeId id : ids) bits |= std::uint64_t{1} << id;
    return bits;
}

// One side of a row of the link rule: listed ids, a trait, or any type that is neither a stream
// nor a memory kind.
struct TypeSet {
    std::uint64_t ids = 0;
    // With -1 no trait is asked for, so a set given by ids alone skips the trait test.
    int trait = -1;
    bool plainOnly = false;

    // The three conditions are alternatives, and a type belongs as soon as one of them holds. The
    // range check has to come first, because shifting ids by a negative or too large amount is
    // undefined.
    bool Holds(ConnectorTypeId type) const {
        if (type < 0 || type >= kConnectorTypeCount) return false;
        if ((ids >> type) & 1) return true;
        if (trait >= 0 && ConnectorTypeHasTrait(type, trait)) return true;
        return plainOnly && !ConnectorTypeHasTrait(type, AnyStream) && !ConnectorTypeHasTrait(type, Memory);
    }
};

struct LinkRule {
    TypeSet output;
    TypeSet input;
};

// One bit for each id below kConnectorTypeCount: a count of 4 would give 16 - 1, binary 1111. The
// shift needs the count to stay below 64.
constexpr std::uint64_t kAllTypes = (std::uint64_t{1} << kConnectorTypeCount) - 1;
constexpr std::uint64_t kPlainValues = Ids({ct::kString, ct::kFloat, ct::kInt, ct::kTrigger, ct::kBoolean});
constexpr std::uint64_t kArrays = Ids({ct::kFloatArray, ct::kIntArray, ct::kStringArray});
constexpr std::uint64_t kMemories = Ids({ct::kMem, ct::kMemStereo, ct::kMemMono});

// Besides equal types, a link is admitted when its output and input types fall in one row.
const LinkRule kLinkRules[] = {
    {{Ids({ct::kTemplate})}, {kAllTypes}},
    {{kAllTypes}, {Ids({ct::kTemplate})}},
    {{kPlainValues}, {kPlainValues}},
    {{Ids({ct::kFloat, ct::kInt, ct::kBoolean, ct::kValue})}, {0, AnyStream}},
    // Stream kinds, never mixing mono and poly.
    {{0, PlainStream}, {0, AnyPoly}},
    {{0, PlainStream}, {0, AnyMono}},
    {{0, PlainStream}, {0, PlainStream}},
    {{0, AnyPoly}, {0, AnyPoly}},
    {{0, AnyPoly}, {0, PlainStream}},
    {{0, AnyMono}, {0, AnyMono}},
    {{0, AnyMono}, {0, PlainStream}},
    {{Ids({ct::kMidi, ct::kPoly, ct::kFloatArray, ct::kIntArray, ct::kPreset, ct::kStringArray})}, {Ids({ct::kString})}},
    {{kArrays}, {Ids({ct::kFloat, ct::kInt, ct::kBoolean})}},
    {{Ids({ct::kString})},
     {Ids({ct::kArea, ct::kColour, ct::kPen, ct::kFont, ct::kStringFormat, ct::kFloatArray, ct::kIntArray,
           ct::kStringArray})}},
    {{Ids({ct::kTrigger})}, {0, -1, true}},
    {{0, -1, true}, {Ids({ct::kTrigger})}},
    {{kMemories}, {kMemories | Ids({ct::kTrigger})}},
};

// A row works in one direction only: the output must be in its first set and the input in its
// second. kString to kColour passes through the kString row, while kTrigger needs a row for each
// direction.
bool TypesMayLink(ConnectorTypeId output, ConnectorTypeId input) {
    // Equal types need no row, so a type that the table does not name can still feed its own kind.
    if (output == input) return true;
    return std::any_of(std::begin(kLinkRules), std::end(kLinkRules),
                       [&](const LinkRule& rule) { return rule.output.Holds(output) && rule.input.Holds(input); });
}

// An empty list means no restriction, so it accepts whatever type is asked about.
bool Listed(const std::vector<ConnectorTypeId>& types, ConnectorTypeId type) {
    return types.empty() || std::find(types.begin(), types.end(), type) != types.end();
}

// The left and top edges belong to the body, the right and bottom edges do not. A body at X 10
// with width 20 holds 10 up to but not including 30, so two bodies that merely touch never both
// claim a point.
bool InBody(const InstHandle& component, PointF p, float zoom) {
    const RectF body = component.GetBodyRectScaled(zoom);
    return p.X >= body.X && p.Y >= body.Y && p.X < body.X + body.Width && p.Y < body.Y + body.Height;
}

}  // namespace

// Both results are filled only on a hit; on a miss connectorNumber is -1 and component stays as
// the caller set it.
bool SchematicEditingModel::HitTestConnectorAt(PointF p, InstHandle& component, int& connectorNumber) const {
    connectorNumber = -1;
    CInstCustom* shown = GetShownModule();
    if (!m_synth || !shown) return false;
    const float zoom = GetZoom();
    // A connector counts only where the point also lies within the body rectangle. A body with no
    // connector at the point does not block the search, which goes on to the next candidate.
    const auto tryOne = [&](const InstHandle& candidate) {
        if (candidate.IsEmpty() || !InBody(candidate, p, zoom)) return false;
        const int n = candidate.HitTestConnector(p, zoom);
        if (n < 0) return false;
        component = candidate;
        connectorNumber = n;
        return true;
    };
    // The selection is asked first and both lists are walked from the back, so where bodies
    // overlap a selected component wins, then the one latest in its list.
    for (auto it = m_selection.rbegin(); it != m_selection.rend(); ++it)
        if (tryOne(*it)) return true;
    const auto& components = shown->GetContents().GetComponents();
    for (auto it = components.rbegin(); it != components.rend(); ++it)
        if (tryOne(InstHandle(it->get()))) return true;
    return false;
}

// Takes a as the output end and b as the input end, so swapping the points asks a different
// question. Unless ignoreExisting is set, a pair that is already linked is refused.
bool SchematicEditingModel::CanLinkAt(PointF a, PointF b, bool ignoreExisting) const {
    InstHandle source(nullptr), target(nullptr);
    int m = -1, n = -1;
    if (!HitTestConnectorAt(a, source, m) || !HitTestConnectorAt(b, target, n)) return false;
    if (!ignoreExisting && target.FindInputLinkIndex(n, source, m) >= 0) return false;
    return CanAutoLink(source, m, target, n);
}

// Connector numbers here count inputs and outputs together. The type table is asked first, then
// the list of a template end, and last whether the link would mix streams.
bool SchematicEditingModel::CanAutoLink(const InstHandle& source, int outputNumber, const InstHandle& target,
                                     int inputNumber) const {
    // GetKeyState is negative while the key is down. Holding Shift skips all the checks below, and
    // since the proposal searches call this method too, it also widens what they propose.
    if (GetKeyState(VK_SHIFT) < 0) return true;
    const ConnectorTypeId output = source.GetConnectorType(outputNumber);
    const ConnectorTypeId input = target.GetConnectorType(inputNumber);
    if (!TypesMayLink(output, input)) return false;
    // When just one end is a template, the other end's type must be on that template's list. With
    // templates at both ends neither list is consulted.
    const bool templateOut = output == ct::kTemplate;
    const bool templateIn = input == ct::kTemplate;
    if (templateOut && !templateIn && !Listed(source.GetAllowedConnectorTypes(outputNumber), input)) return false;
    if (templateIn && !templateOut && !Listed(target.GetAllowedConnectorTypes(inputNumber), output)) return false;
    return !source.LinkWouldMixStreams(outputNumber, target, inputNumber);
}

namespace {

// Neighbours of the component within the proximity, on one side, in the order the module finds
// them.
std::vector<CInst*> Neighbours(const InstHandle& component, bool left) {
    std::vector<CInst*> list;
    // An empty handle or a component without a parent module gives an empty list, so callers need
    // no check of their own.
    CInstCustom* parent = component.IsEmpty() ? nullptr : component.Get()->GetParent();
    if (!parent) return list;
    const int proximity = GetPreferences().m_autoLinkProximity;
    if (left)
        parent->GetContents().FindLeftNeighbours(component.Get(), list, proximity);
    else
        parent->GetContents().FindRightNeighbours(component.Get(), list, proximity);
    return list;
}

}  // namespace

// Returns the first pair that fits, so the result holds one pair or none. Inputs are numbered from
// 0 and the outputs follow them: with 2 inputs and 5 connectors, the outputs are 2, 3 and 4.
std::vector<ConnectorPair> SchematicEditingModel::FindAutoLinkFromLeft(const InstHandle& component) const {
    if (component.GetInputCount() == 0) return {};
    const float zoom = GetZoom();
    for (CInst* neighbour : Neighbours(component, true)) {
        const InstHandle source(neighbour);
        for (int i = 0; i < component.GetInputCount(); ++i) {
            const float top = component.GetConnectorRect(i, zoom).Y;
            for (int j = source.GetInputCount(); j < source.GetConnectorCount(); ++j) {
                // Only connectors whose tops are exactly equal are matched. The position test
                // comes first and the full rule check last.
                if (source.GetConnectorRect(j, zoom).Y == top && component.FindInputLinkIndex(i, source, j) < 0 &&
                    CanAutoLink(source, j, component, i))
                    return {ConnectorPair{source, j, component, i}};
            }
        }
    }
    return {};
}

// Mirrors FindAutoLinkFromLeft: here the component gives the output, so i runs over output numbers
// and j over the neighbour's inputs. The existing link is looked up on the neighbour, because
// links are searched from the input end.
std::vector<ConnectorPair> SchematicEditingModel::FindAutoLinkFromRight(const InstHandle& component) const {
    if (component.GetOutputCount() == 0) return {};
    const float zoom = GetZoom();
    for (CInst* neighbour : Neighbours(component, false)) {
        const InstHandle target(neighbour);
        for (int i = component.GetInputCount(); i < component.GetConnectorCount(); ++i) {
            const float top = component.GetConnectorRect(i, zoom).Y;
            for (int j = 0; j < target.GetInputCount(); ++j) {
                if (target.GetConnectorRect(j, zoom).Y == top && target.FindInputLinkIndex(j, component, i) < 0 &&
                    CanAutoLink(component, i, target, j))
                    return {ConnectorPair{component, i, target, j}};
            }
        }
    }
    return {};
}

std::vector<ConnectorPair> SchematicEditingModel::CollectAutoLinksFromLeft(std::vector<InstHandle> components) const {
    std::vector<ConnectorPair> proposals;
    for (const InstHandle& component : components)
        for (const ConnectorPair& pair : FindAutoLinkFromLeft(component)) proposals.push_back(pair);
    return proposals;
}

std::vector<ConnectorPair> SchematicEditingModel::CollectAutoLinksFromRight(std::vector<InstHandle> components) const {
    std::vector<ConnectorPair> proposals;
    for (const InstHandle& component : components)
        for (const ConnectorPair& pair : FindAutoLinkFromRight(component)) proposals.push_back(pair);
    return proposals;
}

// When both ends of a possible link are in the list, the same pair can be found from either side.
// Repeats are kept here and skipped when the proposals are accepted.
std::vector<ConnectorPair> SchematicEditingModel::GetAutoLinkProposals(std::vector<InstHandle> components) const {
    // This call has to copy the list, because the next one moves it away.
    std::vector<ConnectorPair> proposals = CollectAutoLinksFromLeft(components);
    const std::vector<ConnectorPair> right = CollectAutoLinksFromRight(std::move(components));
    proposals.insert(proposals.end(), right.begin(), right.end());
    return proposals;
}

// Pairs each component with those in the nearest column to its right, and only returns the pairs
// without linking them. It sorts a copy, since the hit test depends on the order of m_selection.
std::vector<ConnectorPair> SchematicEditingModel::LinkSelected() const {
    std::vector<InstHandle> order = m_selection;
    std::stable_sort(order.begin(), order.end(), InstHandleLessByPosition);
    std::vector<ConnectorPair> pairs;
    // The search is given the pairs chosen so far, because they are not links yet and cannot be
    // found on the components.
    const auto tryPair = [&pairs](const InstHandle& a, const InstHandle& b) {
        ConnectorPair pair;
        if (a.FindFreeConnectorPair(b, pair, pairs)) pairs.push_back(pair);
    };
    for (std::size_t k = 0; k < order.size(); ++k) {
        const InstHandle& a = order[k];
        const Gdiplus::Rect ra = a.GetBodyRect();
        const int right = ra.X + ra.Width;
        bool columnSet = false;
        int columnX = 0;
        for (std::size_t l = k + 1; l < order.size(); ++l) {
            const InstHandle& b = order[l];
            const Gdiplus::Rect rb = b.GetBodyRect();
            if (!columnSet) {
                // The column must start strictly beyond the right edge: with a ending at 60, a
                // component at 60 is passed over and one at 61 sets the column.
                if (!(right < rb.X)) continue;
                tryPair(a, b);
                columnSet = true;
                columnX = rb.X;
                continue;
            }
            // Stopping at the first different X counts on the sort having put components of equal
            // X next to each other.
            if (rb.X != columnX) break;
            // A component overlapping a's right edge that ends before the column links to it instead.
            if (k + 1 < order.size()) {
                // For example, a ends at 60, the next component spans 40 to 70 and the column
                // starts at 80: a keeps its first pair in that column and gets no more.
                const Gdiplus::Rect rn = order[k + 1].GetBodyRect();
                if (rn.X < right && rn.X + rn.Width < rb.X) break;
            }
            tryPair(a, b);
        }
    }
    return pairs;
}
