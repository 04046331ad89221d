/*
 * Undoable changes to a set of components, carried out by the window's CSchematicModifier. Each
 * action stores handles, and Apply and Revert pass them to the modifier. Components taken out of a
 * module travel in a RemovedComponents, which the delete action fills on Apply and the drop action
 * fills on Revert, so the opposite step can put the same objects back. RefreshAfter and
 * RestoreWirelessTypes take flags for the step just done and bring connectors and wireless matches
 * in line with it.
 */
#include "editor/SelectionActions.h"

#include <stdexcept>

#include "core/ScopeGuards.h"
#include "editor/CSchematicModifier.h"
#include "modules/CInstCustom.h"

namespace {

// The set mapped into another synchronised copy; empty when one component has no counterpart.
std::vector<InstHandle> MapAll(const std::vector<InstHandle>& components, const InstHandle& source, const InstHandle& copy) {
    // All or nothing: if the second of three components has no counterpart, the first one's
    // mapping is dropped too. An empty set also gives an empty result, and the callers answer both
    // with no clone.
    std::vector<InstHandle> mapped;
    for (const InstHandle& component : components) {
        const InstHandle counterpart = component.MapToCopy(source, copy);
        if (counterpart.IsEmpty()) return {};
        mapped.push_back(counterpart);
    }
    return mapped;
}

// The constructors accept a null context, so the check falls to Apply and Revert.
CSchematicModifier& RequireContext(CSchematicModifier* context) {
    if (!context) throw std::logic_error("a selection action needs the window's view");
    return *context;
}

// The scope object lives until the function returns, so the whole refresh runs inside it.
void RefreshConnectorsOf(const InstHandle& component) {
    CInst* inst = component.Get();
    if (!inst) return;
    const UpdateDepthScope busy(inst->GetSynth());
    inst->RefreshConnectors();
}

// The wireless inputs in the shown module's tree that the set's wireless outputs serve, each
// sending its first output once with a fresh id of the shown module.
void WakeServedInputs(const InstHandle& shown, const std::vector<InstHandle>& set) {
    CInst* module = shown.Get();
    if (!module || !shown.IsEnterableModule()) return;
    std::vector<InstHandle> served;
    // The list is complete before the first input sends, so nothing a send sets off can disturb
    // the collecting.
    CollectServedWirelessInputs(shown, set, served);
    for (const InstHandle& input : served) input.SendFirstOutput(module->NextTriggerId());
}

}  // namespace

// The null test only lets the object be built with an empty set; its Apply would still throw.
CActionOffsetSelected::CActionOffsetSelected(CSchematicModifier* context, float dx, float dy)
    : CActionOffsetSelected(context, context ? context->GetSelection() : std::vector<InstHandle>{}, dx, dy) {}

CActionOffsetSelected::CActionOffsetSelected(CSchematicModifier* context, std::vector<InstHandle> components, float dx,
                                             float dy)
    : CAction(context), m_components(std::move(components)), m_dx(dx), m_dy(dy) {}

void CActionOffsetSelected::Apply() { RequireContext(GetContext()).MoveComponents(m_components, m_dx, m_dy); }

// Undoing with the negated distance relies on truncation towards zero being symmetric: at zoom 8,
// 20 pixels are 2 units and -20 pixels are -2.
void CActionOffsetSelected::Revert() { RequireContext(GetContext()).MoveComponents(m_components, -m_dx, -m_dy); }

std::unique_ptr<CAction> CActionOffsetSelected::CloneForCopy(const InstHandle& source, const InstHandle& copy) const {
    std::vector<InstHandle> mapped = MapAll(m_components, source, copy);
    if (mapped.empty()) return nullptr;
    return std::make_unique<CActionOffsetSelected>(GetContext(), std::move(mapped), m_dx, m_dy);
}

CActionDeleteSelected::CActionDeleteSelected(CSchematicModifier* context)
    : CActionDeleteSelected(context, context ? context->GetSelection() : std::vector<InstHandle>{}) {}

CActionDeleteSelected::CActionDeleteSelected(CSchematicModifier* context, std::vector<InstHandle> components)
    : CAction(context), m_components(std::move(components)) {}

// m_removed owns the components while they are out, and each Apply replaces what it held.
void CActionDeleteSelected::Apply() { m_removed = RequireContext(GetContext()).RemoveComponents(m_components); }

void CActionDeleteSelected::Revert() { RequireContext(GetContext()).RestoreComponents(m_removed); }

std::unique_ptr<CAction> CActionDeleteSelected::CloneForCopy(const InstHandle& source, const InstHandle& copy) const {
    std::vector<InstHandle> mapped = MapAll(m_components, source, copy);
    if (mapped.empty()) return nullptr;
    return std::make_unique<CActionDeleteSelected>(GetContext(), std::move(mapped));
}

void CActionDeleteSelected::RefreshAfter(bool, bool, bool reverted) {
    if (reverted)
        for (const InstHandle& component : m_components) RefreshConnectorsOf(component);
}

bool CActionDeleteSelected::RestoreWirelessTypes(bool applied, bool reapplied, bool reverted) {
    if (reverted) {
        for (const InstHandle& component : m_components) {
            component.RematchAllWireless();
            // Only a wireless output, or a component holding one that reaches outward, takes this
            // second pass.
            if (component.HasOutwardWirelessOut() || component.IsWirelessOut()) component.RematchWirelessAfterEdit();
        }
    }
    // The deleted components are still held in m_removed, so their outputs can be asked which
    // inputs they served.
    if (applied || reapplied) WakeServedInputs(GetShownModule(), m_components);
    for (CLink* link : CollectBorderLinks(m_components, false)) {
        const auto [source, target] = GetLinkEndInsts(link);
        if (source.IsWireless()) source.RematchWirelessAfterEdit();
        if (target.IsWireless()) target.RematchWirelessAfterEdit();
    }
    return true;
}

// Members are initialised in declaration order, m_components before m_held, so the handles are
// read before dropped is moved from. Swapping the two declarations would leave the set empty.
CActionDropItems::CActionDropItems(CSchematicModifier* context, Gdiplus::PointF position, RemovedComponents dropped)
    : CAction(context), m_position(position), m_components(dropped.GetHandles()), m_held(std::move(dropped)) {}

// A failed placing becomes an exception, so it cannot pass for a finished action.
void CActionDropItems::Apply() {
    if (!RequireContext(GetContext()).RestoreComponents(m_held)) throw std::runtime_error("the dropped components have no module");
}

// Taking the components back into m_held is what lets the next Apply place the same ones again.
void CActionDropItems::Revert() { m_held = RequireContext(GetContext()).RemoveComponents(m_components); }

bool CActionDropItems::AffectsStreamCode() const {
    for (const InstHandle& component : m_components)
        if (component.IsEnterableModule()) return true;
    return false;
}

void CActionDropItems::RefreshAfter(bool applied, bool reapplied, bool) {
    if (applied || reapplied)
        for (const InstHandle& component : m_components) RefreshConnectorsOf(component);
}

bool CActionDropItems::RestoreWirelessTypes(bool applied, bool reapplied, bool reverted) {
    // The flags play the opposite part to those in the delete action: here Apply puts components
    // in and Revert takes them out.
    if (applied || reapplied) {
        for (const InstHandle& component : m_components) {
            component.RematchAllWireless();
            component.RematchWirelessAfterEdit();
        }
    }
    if (reverted) WakeServedInputs(GetShownModule(), m_components);
    return true;
}
