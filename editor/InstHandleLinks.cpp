// The component handle's rows that drawing, making, picking up, moving and retyping links need,
// and the link sets of a set of components.
#include <unordered_set>
#include <utility>

#include "core/CConnectorBase.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "editor/InstHandle.h"
#include "editor/LinkHandle.h"
#include "modules/CInstCustom.h"
#include "platform/gdiplus/Gdiplus.h"

// The links are held in list order, and the last entry is the one that DisconnectLastInputLink and
// MoveTopLink act on. A number that is not an input and an input without links both give a null
// handle, so callers test a single result.
LinkHandle InstHandle::GetLastInputLink(int i) const {
    if (!IsInputNumber(i)) return LinkHandle();
    const auto& links = ConnectorAt(i)->GetLinks();
    return links.empty() ? LinkHandle() : LinkHandle(links.back());
}

// For a component that is not an enterable module the connector is asked, and a number without a
// connector gives an empty string.
CString InstHandle::GetConnectorDescription(int n) const {
    // A module's connectors are described by its ports, as they are named.
    if (IsEnterableModule()) return GetConnectorName(n);
    const CConnectorBase* connector = ConnectorAt(n);
    return connector ? connector->GetDescription() : CString();
}

// Connector numbers run through the inputs first and then the outputs, so an output's own index is
// its number less the input count. With 3 inputs, number 4 sets the type of output 1. A number in
// neither range changes nothing.
void InstHandle::SetConnectorType(int n, ConnectorTypeId type) const {
    if (IsInputNumber(n)) {
        m_component->SetInputType(n, type);
    } else if (IsOutputNumber(n)) {
        m_component->SetOutputType(n - GetInputCount(), type);
    }
}

// A type's colour is the same at every zoom; the connector's argument is a highlight.
Gdiplus::ARGB InstHandle::GetOutputColour(int n, float /*zoom*/) const {
    // A number that is not an output gets half-transparent black, so the caller has a colour to
    // draw with in every case.
    return IsOutputNumber(n) ? ConnectorAt(n)->GetDrawColor(0) : 0x80000000;
}

void InstHandle::DrawAt(Gdiplus::Graphics* graphics, Gdiplus::PointF offset, float zoom) const {
    if (!m_component || !graphics) return;
    // The caller's transform is saved and put back, so the offset does not leak into whatever is
    // drawn next on the same graphics.
    Gdiplus::Matrix saved;
    graphics->GetTransform(&saved);
    graphics->TranslateTransform(offset.X, offset.Y);
    // Connectors are drawn first, so the component's own drawing lies over them where the two
    // overlap.
    m_component->DrawConnectorsAt(graphics, zoom);
    m_component->DrawAt(graphics, zoom, nullptr);
    graphics->SetTransform(&saved);
}

// --- Making, finding, moving and disconnecting links

CLink* InstHandle::ConnectLink(int n, const InstHandle& target, int t, bool notify, int sourcePos,
                               int targetPos) const {
    // Components whose lists grow on demand make the connector when it is asked for.
    if (m_component && sourcePos >= 0) (void)m_component->GetOutputForLink(static_cast<std::int16_t>(n - GetInputCount()));
    // Both requests come before the number checks below, because a connector that is made only now
    // would otherwise still be out of range. A negative position skips the request, and the
    // connector must then exist already.
    if (target.m_component && targetPos >= 0) (void)target.m_component->GetInputForLink(static_cast<std::int16_t>(t));
    if (!IsOutputNumber(n) || !target.IsInputNumber(t)) return nullptr;
    CInstCustom* parent = m_component->GetParent();
    // The link is added through the source component's parent module, so a component without a
    // parent cannot be linked.
    if (!parent) return nullptr;
    CConnectorOut* output = m_component->OutputAt(n - GetInputCount());
    CConnectorIn* input = target.m_component->InputAt(t);
    CLink* link = parent->AddLinkAt(output, input, sourcePos, targetPos, false);
    // Without notify the link is made but neither connector is told, which leaves the notifying to
    // the caller.
    if (link && notify) {
        input->NotifyLinksChanged();
        output->NotifyLinksChanged();
        input->NotifyLinksChanged();
    }
    return link;
}

CLink* InstHandle::FindInputLink(int i, const InstHandle& source, int n) const {
    // The position counts within the links of input i, so it indexes that same list directly. A
    // negative position means that no such link exists.
    const int position = FindInputLinkIndex(i, source, n);
    return position < 0 ? nullptr : ConnectorAt(i)->GetLinks()[static_cast<std::size_t>(position)];
}

// Returns the link it has just disconnected, or null when the input has no link from that output.
CLink* InstHandle::DisconnectInputLinkFrom(int i, const InstHandle& source, int n) const {
    CLink* link = FindInputLink(i, source, n);
    if (link) link->Disconnect(true);
    return link;
}

CLink* InstHandle::DisconnectLastInputLink(int i) const {
    CLink* link = GetLastInputLink(i).Get();
    if (link) link->Disconnect(true);
    return link;
}

bool InstHandle::MoveInputLink(int i, int from, int to) const {
    if (!IsInputNumber(i)) return false;
    CConnectorIn* input = m_component->InputAt(i);
    // A refused move returns before the notification, so the input is told only about a change of
    // order that took place.
    if (!input->MoveLink(from, to)) return false;
    input->NotifyLinksChanged();
    return true;
}

// Links at the inputs come first, then those at the outputs, each in connector order. With outputs
// alone, a link from the component into itself is still listed, since nothing has listed it
// before.
std::vector<CLink*> InstHandle::CollectLinks(bool inputs, bool outputs) const {
    std::vector<CLink*> links;
    if (!m_component) return links;
    if (inputs)
        for (const auto& input : m_component->m_inputs) links.insert(links.end(), input->GetLinks().begin(), input->GetLinks().end());
    if (outputs) {
        for (const auto& output : m_component->m_outputs)
            for (CLink* link : output->GetLinks())
                // A link back into one of its own inputs is already listed.
                if (!(inputs && link->GetTargetOwner() == m_component)) links.push_back(link);
    }
    return links;
}

bool ReattachLink(CLink* link) {
    if (!link) return false;
    link->Reattach();
    return true;
}

// Moves the last link of one input to another input, possibly in another module. All checks come
// before the first change, so a false result leaves both inputs as they were.
bool MoveTopLink(const InstHandle& a, int inputA, const InstHandle& b, int inputB) {
    if (!a.IsInputNumber(inputA) || !b.IsInputNumber(inputB)) return false;
    if (a == b && inputA == inputB) return false;
    CConnectorBase* fromEnd = a.Get()->GetInputConnector(inputA);
    CConnectorBase* toEnd = b.Get()->GetInputConnector(inputB);
    if (!fromEnd || !toEnd || !fromEnd->IsInput() || !toEnd->IsInput()) return false;
    // The IsInput checks above are what make these static casts valid.
    auto* from = static_cast<CConnectorIn*>(fromEnd);
    auto* to = static_cast<CConnectorIn*>(toEnd);
    if (from->GetLinks().empty()) return false;
    CLink* link = from->GetLinks().back();
    CInstCustom* fromModule = a.Get()->GetParent();
    CInstCustom* toModule = b.Get()->GetParent();
    // The link leaves the old module's list while it still points at the old input, and enters the
    // new module's list once it points at the new one. Keep this order around SetTarget, also when
    // both modules are the same.
    if (fromModule) fromModule->RemoveFromLinkList(*link);
    link->SetTarget(to);
    if (toModule) toModule->AddToLinkList(*link);
    // Notifications wait until the target and the lists agree, so a component that reacts sees the
    // finished state.
    from->NotifyLinksChanged();
    to->NotifyLinksChanged();
    if (CConnectorOut* source = link->GetSource()) source->NotifyLinksChanged();
    return true;
}

// --- Link sets

namespace {

// Null handles are left out, so a missing link end, looked up as null, never counts as a member.
std::unordered_set<const CInst*> MembersOf(const std::vector<InstHandle>& set) {
    std::unordered_set<const CInst*> members;
    for (const InstHandle& handle : set)
        if (handle.Get()) members.insert(handle.Get());
    return members;
}

const CInst* SourceOf(const CLink* link) { return link->GetSource() ? link->GetSource()->GetOwner() : nullptr; }

template <typename Keep>
std::vector<CLink*> CollectLinksWhere(const std::vector<InstHandle>& set, Keep keep) {
    // Each link is judged by whether its source and its target belong to the set. For a set of A
    // and B with links X to A, A to B and B to Y, the inner link is A to B, the entering one X to
    // A and the leaving one B to Y.
    const std::unordered_set<const CInst*> members = MembersOf(set);
    std::vector<CLink*> links;
    for (CLink* link : CollectLinksOfInsts(set))
        if (keep(members.count(SourceOf(link)) != 0, members.count(link->GetTargetOwner()) != 0)) links.push_back(link);
    return links;
}

// Null handles stay in as null pointers, so entry k of the result belongs to entry k of the set.
// The relinking calls are given originals and copies as two such parallel lists.
std::vector<CInst*> PointersOf(const std::vector<InstHandle>& set) {
    std::vector<CInst*> components;
    components.reserve(set.size());
    for (const InstHandle& handle : set) components.push_back(handle.Get());
    return components;
}

// The module the set's components lie in: the first one's parent.
CInstCustom* ParentOfSet(const std::vector<InstHandle>& set) {
    // Null handles are passed over; a set with nothing else gives null, on which the callers give
    // up.
    for (const InstHandle& handle : set)
        if (handle.Get()) return handle.Get()->GetParent();
    return nullptr;
}

}  // namespace

std::vector<CLink*> CollectLinksOfInsts(const std::vector<InstHandle>& set) {
    std::unordered_set<const CLink*> seen;
    std::vector<CLink*> links;
    for (const InstHandle& handle : set)
        for (CLink* link : handle.CollectLinks(true, true))
            if (seen.insert(link).second) links.push_back(link);
    return links;
}

std::vector<CLink*> CollectInnerLinks(const std::vector<InstHandle>& set) {
    return CollectLinksWhere(set, [](bool source, bool target) { return source && target; });
}

// A link without a source counts as entering too.
std::vector<CLink*> CollectEnteringLinks(const std::vector<InstHandle>& set) {
    return CollectLinksWhere(set, [](bool source, bool) { return !source; });
}

std::vector<CLink*> CollectLeavingLinks(const std::vector<InstHandle>& set) {
    return CollectLinksWhere(set, [](bool, bool target) { return !target; });
}

std::vector<CLink*> CollectBorderLinks(const std::vector<InstHandle>& set, bool widen) {
    // The parent module does the search, so a set without one has no border links.
    CInstCustom* parent = ParentOfSet(set);
    if (!parent) return {};
    return parent->CollectBorderLinks(PointersOf(set), widen ? CInstCustom::BorderLinkOrder::Widened
                                                             : CInstCustom::BorderLinkOrder::ModuleOrder);
}

std::pair<InstHandle, InstHandle> GetLinkEndInsts(const CLink* link) {
    if (!link) return {InstHandle(nullptr), InstHandle(nullptr)};
    // SourceOf returns a const pointer while a handle takes a mutable one, hence the cast. A link
    // without a source gives an empty first handle.
    return {InstHandle(const_cast<CInst*>(SourceOf(link))), InstHandle(link->GetTargetOwner())};
}

std::vector<InstHandle> CloneInstsInto(const std::vector<InstHandle>& set, CInstCustom* target) {
    CInstCustom* parent = ParentOfSet(set);
    std::vector<InstHandle> copies;
    if (!parent || !target || !target->IsEnterableModule()) return copies;
    // Copies that could not be made are dropped, so the result may be shorter than the set.
    for (CInst* copy : parent->CloneComponentsInto(PointersOf(set), *target, true))
        if (copy) copies.emplace_back(copy);
    return copies;
}

// Clones one component at a time and never asks for the set's parent, so it also serves components
// that lie in no module.
std::vector<InstHandle> CloneHeldInstsInto(const std::vector<InstHandle>& set, CInstCustom* target) {
    std::vector<InstHandle> copies;
    if (!target || !target->IsEnterableModule()) return copies;
    std::vector<CInst*> made;
    made.reserve(set.size());
    // A failed clone stays in the list as null, which keeps made in step with the set for the
    // relinking. The nulls are dropped only afterwards.
    for (const InstHandle& handle : set) made.push_back(handle.CloneInto(target).Get());
    // Out of its module, a link is still listed at one of its ends at least.
    CInstCustom::RelinkCopiesAlong(CollectLinksOfInsts(set), PointersOf(set), made, *target, true);
    for (CInst* copy : made)
        if (copy) copies.emplace_back(copy);
    return copies;
}

void RelinkClones(const std::vector<InstHandle>& set, const std::vector<InstHandle>& copies) {
    CInstCustom* parent = ParentOfSet(set);
    CInstCustom* target = ParentOfSet(copies);
    // Both sets must lie in a module, or nothing is relinked.
    if (parent && target) parent->RelinkCopies(PointersOf(set), PointersOf(copies), *target, true);
}
