/*
 * Replaces a set of components by one module built from them, and swaps the two on undo and redo.
 * The first Apply builds the module and then removes the set; Revert and Reapply only exchange
 * what is held in m_removedComponents and m_removedModule. An empty m_module marks an action that
 * built nothing, and Revert, Reapply and RestoreWirelessTypes check it before doing any work. The
 * parent's link order is saved ahead of the first change, because taking links out and putting
 * them back alters it.
 */
#include "editor/actions/CActionMakeModule.h"

#include <stdexcept>

#include "editor/CSchematicModifier.h"
#include "editor/actions/ComponentSets.h"
#include "modules/CInstCustom.h"

namespace {

// Wireless partners inside the set may have served, or now serve, components outside it.
void RematchAround(const InstHandle& component) {
    // The parent is matched as a whole, not just the component, so that partners elsewhere in that
    // module are covered; a component without a parent is skipped.
    CInstCustom* parent = component.IsEmpty() ? nullptr : component.Get()->GetParent();
    if (parent) parent->RematchAllWireless();
}

}  // namespace

// The selection is copied now, so later changes to it do not alter the set; a null context gives
// an empty set.
CActionMakeModule::CActionMakeModule(CSchematicModifier* context)
    : CActionMakeModule(context, context ? context->GetSelection() : std::vector<InstHandle>{}) {}

CActionMakeModule::CActionMakeModule(CSchematicModifier* context, std::vector<InstHandle> components)
    : CAction(context), m_components(std::move(components)) {}

void CActionMakeModule::Apply() {
    CSchematicModifier& view = actions::RequireContext(GetContext());
    if (m_components.empty()) return;
    CInstCustom* parent = m_components.front().IsEmpty() ? nullptr : m_components.front().Get()->GetParent();
    // Has to come before MakeModule and RemoveComponents, or the saved order would already lack
    // the set's links.
    if (parent) m_linkOrder = parent->GetContents().GetLinks();
    // The module is made while the set is still in the schematic; the set is removed only once a
    // module exists, so the throw below leaves it in place.
    const InstHandle module = view.MakeModule(m_components);
    if (module.IsEmpty()) throw std::runtime_error("Make Module: no module could be placed");
    m_module = module;
    m_removedComponents = view.RemoveComponents(m_components);
}

void CActionMakeModule::Revert() {
    CSchematicModifier& view = actions::RequireContext(GetContext());
    if (m_module.IsEmpty()) return;
    view.RestoreComponents(m_removedComponents);
    m_removedModule = view.RemoveComponents({m_module});
    // The links came back in the order they were re-attached; a save writes them as before.
    if (CInstCustom* parent = m_module.Get()->GetParent()) parent->GetContents().OrderLinksAs(m_linkOrder);
}

// Puts back the module from the first apply instead of building another, so handles to it, such as
// the one GetModule returns, still name the module in the schematic.
void CActionMakeModule::Reapply() {
    CSchematicModifier& view = actions::RequireContext(GetContext());
    if (m_module.IsEmpty()) return;
    view.RestoreComponents(m_removedModule);
    m_removedComponents = view.RemoveComponents(m_components);
}

std::unique_ptr<CAction> CActionMakeModule::CloneForCopy(const InstHandle& source, const InstHandle& copy) const {
    std::vector<InstHandle> mapped = actions::MapAll(m_components, source, copy);
    if (mapped.empty()) return nullptr;
    // The clone gets only the mapped set, not the module: its own first Apply builds one in the
    // copy.
    return std::make_unique<CActionMakeModule>(GetContext(), std::move(mapped));
}

void CActionMakeModule::RefreshAfter(bool applied, bool reapplied, bool reverted) {
    if (applied || reapplied) actions::RefreshConnectorsOf(m_module);
    if (reverted)
        for (const InstHandle& component : m_components) actions::RefreshConnectorsOf(component);
}

bool CActionMakeModule::RestoreWirelessTypes(bool applied, bool reapplied, bool reverted) {
    if (m_module.IsEmpty() || !(applied || reapplied || reverted)) return false;
    RematchAround(m_module);
    // The selection's wireless outputs now serve only the new module's tree: the inputs they
    // served outside it send again.
    if (applied || reapplied) actions::WakeServedInputs(GetShownModule(), m_components);
    return true;
}
