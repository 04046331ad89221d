// Copying a set of a module's components into another module with the links among them, the
// links that cross the set's border, and links made at a given place of their connectors' lists.
#include <cstddef>
#include <exception>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/CLinkPoints.h"
#include "core/LinkGroups.h"
#include "core/ScopeGuards.h"
#include "modules/CInstCustom.h"

// Null when either end is missing. A negative position, or one at or past the place the link got
// when appended, leaves it there: with a new link at place 5, a wanted 2 moves it and a wanted 9
// does not.
CLink* CInstCustom::AddLinkAt(CConnectorOut* from, CConnectorIn* to, int sourcePosition, int targetPosition, bool notify) {
    if (!from || !to) return nullptr;
    CLink* link = AddLink(from, to);
    // Appended first; moved forward only where the wanted place lies inside the list.
    if (sourcePosition >= 0 && sourcePosition < link->GetSourcePosition()) {
        // Taken out before its position changes, then inserted by the new one; inserting without
        // the removal would list the link twice.
        from->RemoveLink(link);
        link->SetSourcePosition(sourcePosition);
        from->InsertLinkAtPosition(link);
    }
    if (targetPosition >= 0 && targetPosition < link->GetTargetPosition()) {
        to->RemoveLink(link);
        link->SetTargetPosition(targetPosition);
        to->InsertLinkAtPosition(link);
    }
    if (notify) {
        from->NotifyLinksChanged();
        to->NotifyLinksChanged();
    }
    return link;
}

// Called on the module whose links join the components, since the links to copy are looked up here
// and not in the target. The result runs parallel to the input: a null component or a failed copy
// leaves null at its index, so callers can match originals and copies by position.
std::vector<CInst*> CInstCustom::CloneComponentsInto(const std::vector<CInst*>& components, CInstCustom& target,
                                                     bool notify) {
    std::vector<CInst*> copies(components.size(), nullptr);
    {
        const UpdateDepthScope update(target.GetSynth());
        for (std::size_t i = 0; i < components.size(); ++i) {
            if (!components[i]) continue;
            std::unique_ptr<CInst> copy;
            // A record that does not read back leaves this component out, not the whole set.
            try {
                copy = CloneComponent(components[i], &target);
            } catch (...) {
                copy.reset();
            }
            // The target's contents take ownership; copies holds plain pointers to components that
            // live there.
            if (copy) copies[i] = target.GetContents().AddComponent(std::move(copy));
        }
    }
    RelinkCopies(components, copies, target, notify);
    return copies;
}

namespace {

using CopyMap = std::unordered_map<const CInst*, CInst*>;

// The link made again between the copies of its two ends, when both ends have one.
void CopyLink(const CLink& link, const CopyMap& copyOf, CInstCustom& target, bool notify) {
    if (!link.GetSource() || !link.GetTarget()) return;
    const auto source = copyOf.find(link.GetSource()->GetOwner());
    const auto sink = copyOf.find(link.GetTargetOwner());
    if (source == copyOf.end() || sink == copyOf.end()) return;
    // Connectors are matched by index on the copied components. The direction is checked before
    // the cast, because the lookup returns the base type; a copy without a fitting connector loses
    // the link.
    CConnectorBase* end = source->second->GetOutputForLink(static_cast<std::int16_t>(link.GetSource()->GetIndex()));
    auto* output = end && !end->IsInput() ? static_cast<CConnectorOut*>(end) : nullptr;
    auto* input = AsInput(sink->second->GetInputForLink(static_cast<std::int16_t>(link.GetTarget()->GetIndex())));
    if (!output || !input) return;
    // Notification is held back here, so that the connectors hear of the link only once its points
    // and straightness are set.
    CLink* made = target.AddLinkAt(output, input, link.GetSourcePosition(), link.GetTargetPosition(), false);
    if (const CLinkPoints* points = link.GetPoints()) made->MakePoints() = *points;
    made->SetStraight(link.IsStraight());
    // The input is told twice, so its second call runs after whatever the output's notification
    // has done.
    if (notify) {
        input->NotifyLinksChanged();
        output->NotifyLinksChanged();
        input->NotifyLinksChanged();
    }
}

}  // namespace

void CInstCustom::RelinkCopies(const std::vector<CInst*>& components, const std::vector<CInst*>& copies,
                               CInstCustom& target, bool notify) {
    RelinkCopiesAlong(m_contents->GetLinks(), components, copies, target, notify);
}

void CInstCustom::RelinkCopiesAlong(const std::vector<CLink*>& links, const std::vector<CInst*>& components,
                                    const std::vector<CInst*>& copies, CInstCustom& target, bool notify) {
    // Maps each original to its copy, pairing the lists by index up to the shorter one. Links with
    // an end outside the map are skipped, so links crossing the set's border are not copied. If a
    // component is listed twice, its last copy gets the links.
    CopyMap copyOf;
    copyOf.reserve(components.size());
    for (std::size_t i = 0; i < components.size() && i < copies.size(); ++i)
        if (components[i] && copies[i]) copyOf[components[i]] = copies[i];
    for (CLink* link : links)
        if (link) CopyLink(*link, copyOf, target, notify);
}

// Returns the entering links first, then the leaving ones; links with both ends inside or both
// outside are left out. For the set {B} and the links A to B, B to C and C to D, the result is A
// to B, then B to C.
std::vector<CLink*> CInstCustom::CollectBorderLinks(const std::vector<CInst*>& components, BorderLinkOrder order) const {
    const std::unordered_set<const CInst*> inside(components.begin(), components.end());
    std::vector<CLink*> entering, leaving;
    for (CLink* link : m_contents->GetLinks()) {
        if (!link || !link->GetSource() || !link->GetTarget()) continue;
        const bool fromInside = inside.count(link->GetSource()->GetOwner()) != 0;
        const bool toInside = inside.count(link->GetTargetOwner()) != 0;
        if (toInside && !fromInside) entering.push_back(link);
        if (fromInside && !toInside) leaving.push_back(link);
    }
    // Both orders work on the end outside the set: the source of an entering link, the target of a
    // leaving one. Any other order keeps the sequence of the module's link list.
    if (order == BorderLinkOrder::Grouped) {
        entering = GroupLinksBySource(entering);
        leaving = GroupLinksByTarget(leaving);
    } else if (order == BorderLinkOrder::Widened) {
        entering = WidenLinksBySource(entering);
        leaving = WidenLinksByTarget(leaving);
    }
    entering.insert(entering.end(), leaving.begin(), leaving.end());
    return entering;
}
