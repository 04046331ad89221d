#pragma once
// A module's automatic properties panel switched where the module offers it. Applying first
// frees the "Properties" wireless outputs that serve the module and, when the module then shows
// its properties, shows its front panel; reverting switches the panel alone.
#include <memory>

#include "editor/CUndoStack.h"
#include "editor/InstHandle.h"

class CActionToggleAutoPGUI : public CAction {
public:
    CActionToggleAutoPGUI(CSchematicModifier* context, InstHandle module, bool before, bool after)
        : CAction(context), m_module(module), m_before(before), m_after(after) {}
    void Apply() override;
    void Revert() override { m_module.TogglePropertiesPanel(); }
    std::unique_ptr<CAction> CloneForCopy(const InstHandle& source, const InstHandle& copy) const override;
    bool TogglesPanel() const override { return true; }
    bool RestoreWirelessTypes(bool applied, bool reapplied, bool reverted) override;

private:
    InstHandle m_module;
    bool m_before, m_after;
};
