/*
 * Sets a connector's name and restores the earlier one on revert. Both names are fixed at
 * construction, so the action has to be made before the connector is renamed.
 */
#include "editor/actions/CActionRenameConnector.h"

#include "editor/actions/ActionHandles.h"

CActionRenameConnector::CActionRenameConnector(CSchematicModifier* context, InstHandle component, int n,
                                               const CString& name)
    : CAction(context), m_component(component), m_n(n), m_newName(name), m_oldName(component.GetConnectorName(n)) {}

void CActionRenameConnector::Apply() { m_component.SetConnectorName(m_n, m_newName); }

void CActionRenameConnector::Revert() { m_component.SetConnectorName(m_n, m_oldName); }

// The copy's own name is the one to restore there.
std::unique_ptr<CAction> CActionRenameConnector::CloneForCopy(const InstHandle& source, const InstHandle& copy) const {
    const InstHandle mapped = actions::MapHandle(m_component, source, copy);
    if (mapped.IsEmpty()) return nullptr;
    // The constructor reads the old name from the mapped component, so the clone must be made
    // before the copy's connector takes the new name.
    return std::make_unique<CActionRenameConnector>(GetContext(), mapped, m_n, m_newName);
}
