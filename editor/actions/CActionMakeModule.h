#pragma once
// "Make Module" as a recorded edit: applying it the first time builds the new module from the set
// and takes the set out; undoing puts the set back and takes the module out; redoing swaps them
// again. The action holds whichever of the two is out of the schematic.
#include <vector>

#include "editor/CUndoStack.h"
#include "editor/InstHandle.h"
#include "editor/RemovedComponents.h"

class CLink;

class CActionMakeModule : public CAction {
public:
    // The view's selection.
    explicit CActionMakeModule(CSchematicModifier* context);
    CActionMakeModule(CSchematicModifier* context, std::vector<InstHandle> components);

    // Refused, changing nothing, when no module could be made of a set that is not empty.
    void Apply() override;
    void Revert() override;
    void Reapply() override;
    std::unique_ptr<CAction> CloneForCopy(const InstHandle& source, const InstHandle& copy) const override;
    bool AffectsStreamCode() const override { return true; }
    void RefreshAfter(bool applied, bool reapplied, bool reverted) override;
    bool RestoreWirelessTypes(bool applied, bool reapplied, bool reverted) override;

    const std::vector<InstHandle>& GetComponents() const { return m_components; }
    // Null until the first apply made one.
    const InstHandle& GetModule() const { return m_module; }

private:
    std::vector<InstHandle> m_components;
    InstHandle m_module{nullptr};
    RemovedComponents m_removedComponents;
    RemovedComponents m_removedModule;
    // The set's module's links as they were listed before the first apply.
    std::vector<CLink*> m_linkOrder;
};
