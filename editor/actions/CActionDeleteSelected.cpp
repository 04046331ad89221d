/*
 * Removes a set of components through the view and restores them from what the removal handed back
 * in m_removed. Apply first notes the module's link order, which Revert uses once the components
 * are in again. Connector refresh and wireless matching follow as separate steps that depend on
 * the direction of the change.
 */
#include "editor/actions/CActionDeleteSelected.h"

#include <utility>

#include "editor/CSchematicModifier.h"
#include "editor/actions/ComponentSets.h"
#include "modules/CInstCustom.h"

// Without a context the set is empty; Apply and Revert ask for a context all the same.
CActionDeleteSelected::CActionDeleteSelected(CSchematicModifier* context)
    : CActionDeleteSelected(context, context ? context->GetSelection() : std::vector<InstHandle>{}) {}

CActionDeleteSelected::CActionDeleteSelected(CSchematicModifier* context, std::vector<InstHandle> components)
    : CAction(context), m_components(std::move(components)) {}

namespace {

// The first component speaks for the whole set, so the components are expected to share one
// parent; an empty set or an empty first handle gives null.
CInstCustom* ParentOf(const std::vector<InstHandle>& components) {
    return components.empty() || components.front().IsEmpty() ? nullptr : components.front().Get()->GetParent();
}

}  // namespace

void CActionDeleteSelected::Apply() {
    CSchematicModifier& view = actions::RequireContext(GetContext());
    CInstCustom* parent = ParentOf(m_components);
    // Noted before the removal, while the links of the components are still listed. Without a
    // parent the order is cleared, so none is left from an earlier apply.
    m_linkOrder = parent ? parent->GetContents().GetLinks() : std::vector<CLink*>{};
    m_removed = view.RemoveComponents(m_components);
}

void CActionDeleteSelected::Revert() {
    // The components go back first, so that their links are there again when the order is set.
    actions::RequireContext(GetContext()).RestoreComponents(m_removed);
    // The links came back in the order they were re-attached; a save writes them as before.
    if (CInstCustom* parent = ParentOf(m_components)) parent->GetContents().OrderLinksAs(m_linkOrder);
}

std::unique_ptr<CAction> CActionDeleteSelected::CloneForCopy(const InstHandle& source, const InstHandle& copy) const {
    std::vector<InstHandle> mapped = actions::MapAll(m_components, source, copy);
    if (mapped.empty()) return nullptr;
    return std::make_unique<CActionDeleteSelected>(GetContext(), std::move(mapped));
}

void CActionDeleteSelected::RefreshAfter(bool, bool, bool reverted) {
    if (reverted)
        for (const InstHandle& component : m_components) actions::RefreshConnectorsOf(component);
}

bool CActionDeleteSelected::RestoreWirelessTypes(bool applied, bool reapplied, bool reverted) {
    if (reverted) {
        for (const InstHandle& component : m_components) {
            component.RematchAllWireless();
            if (component.HasOutwardWirelessOut() || component.IsWirelessOut()) component.RematchWirelessAfterEdit();
        }
    }
    if (applied || reapplied) actions::WakeServedInputs(GetShownModule(), m_components);
    // This part runs in both directions, as a border link has one end outside the set that is
    // touched either way.
    for (CLink* link : CollectBorderLinks(m_components, false)) {
        const auto [source, target] = GetLinkEndInsts(link);
        if (source.IsWireless()) source.RematchWirelessAfterEdit();
        if (target.IsWireless()) target.RematchWirelessAfterEdit();
    }
    return true;
}
