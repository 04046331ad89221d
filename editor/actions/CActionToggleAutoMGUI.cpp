/*
 * Flips a module's front panel with one toggle for both directions, so Apply and Revert must
 * alternate for the panel to end up right.
 */
#include "editor/actions/CActionToggleAutoMGUI.h"

#include "editor/actions/ActionHandles.h"

std::unique_ptr<CAction> CActionToggleAutoMGUI::CloneForCopy(const InstHandle& source, const InstHandle& copy) const {
    const InstHandle mapped = actions::MapHandle(m_module, source, copy);
    if (mapped.IsEmpty()) return nullptr;
    return std::make_unique<CActionToggleAutoMGUI>(GetContext(), mapped, m_before, m_after);
}

// The flags go unread: applying, reapplying and reverting run the same rematch.
bool CActionToggleAutoMGUI::RestoreWirelessTypes(bool, bool, bool) {
    m_module.RematchAllWireless();
    m_module.RematchWirelessAfterEdit();
    return true;
}
