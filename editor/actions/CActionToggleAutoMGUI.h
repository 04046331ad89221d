#pragma once
// A module's automatic front panel switched where the module offers it; the same switch undoes
// it. The flags are kept for the record, not consulted.
#include <memory>

#include "editor/CUndoStack.h"
#include "editor/InstHandle.h"

class CActionToggleAutoMGUI : public CAction {
public:
    CActionToggleAutoMGUI(CSchematicModifier* context, InstHandle module, bool before, bool after)
        : CAction(context), m_module(module), m_before(before), m_after(after) {}
    void Apply() override { m_module.ToggleFrontPanel(); }
    void Revert() override { m_module.ToggleFrontPanel(); }
    std::unique_ptr<CAction> CloneForCopy(const InstHandle& source, const InstHandle& copy) const override;
    bool TogglesPanel() const override { return true; }
    // The panel's wireless parts come and go: every output in the module matched again, then the
    // module's own key.
    bool RestoreWirelessTypes(bool applied, bool reapplied, bool reverted) override;

private:
    InstHandle m_module;
    bool m_before, m_after;
};
