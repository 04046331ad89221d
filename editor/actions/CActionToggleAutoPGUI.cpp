/*
 * Switches a module's properties panel, with Apply doing more than Revert: it releases the
 * wireless outputs before the toggle, and RestoreWirelessTypes later rematches the module.
 */
#include "editor/actions/CActionToggleAutoPGUI.h"

#include "editor/actions/ActionHandles.h"

void CActionToggleAutoPGUI::Apply() {
    m_module.DisconnectPropertiesWireless();
    m_module.TogglePropertiesPanel();
    // Tests the state that the toggle above leaves, so it stays last.
    if (m_module.IsShowingProperties()) m_module.ToggleProperties();
}

std::unique_ptr<CAction> CActionToggleAutoPGUI::CloneForCopy(const InstHandle& source, const InstHandle& copy) const {
    const InstHandle mapped = actions::MapHandle(m_module, source, copy);
    if (mapped.IsEmpty()) return nullptr;
    return std::make_unique<CActionToggleAutoPGUI>(GetContext(), mapped, m_before, m_after);
}

bool CActionToggleAutoPGUI::RestoreWirelessTypes(bool, bool, bool) {
    m_module.RematchAllWireless();
    return true;
}
