/*
 * Puts components held outside the schematic into a module and takes them out again on revert. The
 * components swing between the schematic and m_held, while m_components keeps handles to them in
 * both states and so names the set for every later step. Apply differs from Reapply in that it
 * also positions the components and rebuilds property panels.
 */
#include "editor/actions/CActionDropItems.h"

#include <stdexcept>
#include <utility>

#include "editor/CSchematicModifier.h"
#include "editor/actions/ComponentSets.h"
#include "modules/CInstCustom.h"

// The handles are read from dropped before it is moved into m_held. This relies on m_components
// being declared ahead of m_held, since members are initialised in declaration order.
CActionDropItems::CActionDropItems(CSchematicModifier* context, Gdiplus::PointF position, RemovedComponents dropped)
    : CAction(context), m_position(position), m_components(dropped.GetHandles()), m_held(std::move(dropped)) {}

void CActionDropItems::Apply() {
    CSchematicModifier& view = actions::RequireContext(GetContext());
    PutIn(view);
    view.MoveComponents(m_components, m_position.X, m_position.Y);
    // The parent is looked up only after PutIn, once the components sit in a module; the first
    // one's parent stands for the whole set.
    if (!m_components.empty()) InstHandle(m_components.front().Get()->GetParent()).RebuildPropertyPanels();
}

// Leaves out the move: the first apply already shifted these same components, and a second one
// would add the offset twice.
void CActionDropItems::Reapply() { PutIn(actions::RequireContext(GetContext())); }

void CActionDropItems::PutIn(CSchematicModifier& view) {
    if (!view.RestoreComponents(m_held)) throw std::runtime_error("the dropped components have no module");
}

void CActionDropItems::Revert() { m_held = actions::RequireContext(GetContext()).RemoveComponents(m_components); }

std::unique_ptr<CAction> CActionDropItems::CloneForCopy(const InstHandle& source, const InstHandle& copy) const {
    CSchematicModifier* context = GetContext();
    CInstCustom* target = EnterableModule(GetShownModule().MapToCopy(source, copy).Get());
    if (!context || !target) return nullptr;
    // Copied together, so that links among the dropped components (a paste) reach the copy too.
    std::vector<InstHandle> copies = CloneHeldInstsInto(m_components, target);
    if (copies.empty()) return nullptr;
    // The fresh copies are taken out of the target module again, so the clone starts with its
    // components held out, as its own Apply expects.
    return std::make_unique<CActionDropItems>(context, m_position, context->RemoveComponents(std::move(copies)));
}

bool CActionDropItems::AffectsStreamCode() const {
    for (const InstHandle& component : m_components)
        if (component.IsEnterableModule()) return true;
    return false;
}

void CActionDropItems::RefreshAfter(bool applied, bool reapplied, bool) {
    if (applied || reapplied)
        for (const InstHandle& component : m_components) actions::RefreshConnectorsOf(component);
}

bool CActionDropItems::RestoreWirelessTypes(bool applied, bool reapplied, bool reverted) {
    if (applied || reapplied) {
        for (const InstHandle& component : m_components) {
            component.RematchAllWireless();
            component.RematchWirelessAfterEdit();
        }
    }
    if (reverted) actions::WakeServedInputs(GetShownModule(), m_components);
    return true;
}
