#pragma once
// The deletion of a set of components (the selection when built): applied, the action holds and
// at last frees them; reverted, they are back at their indices with their links.
#include <memory>
#include <vector>

#include "editor/CUndoStack.h"
#include "editor/InstHandle.h"
#include "editor/RemovedComponents.h"

class CLink;

class CActionDeleteSelected : public CAction {
public:
    explicit CActionDeleteSelected(CSchematicModifier* context);
    CActionDeleteSelected(CSchematicModifier* context, std::vector<InstHandle> components);
    void Apply() override;
    void Revert() override;
    std::unique_ptr<CAction> CloneForCopy(const InstHandle& source, const InstHandle& copy) const override;
    bool AffectsStreamCode() const override { return true; }
    // Put back: each component's initial update again.
    void RefreshAfter(bool applied, bool reapplied, bool reverted) override;
    // Put back: the wireless parts matched again. Taken out: the inputs the deleted wireless
    // outputs served send once more. Either way the wireless ends of the border links match again.
    bool RestoreWirelessTypes(bool applied, bool reapplied, bool reverted) override;
    const std::vector<InstHandle>& GetComponents() const { return m_components; }

private:
    std::vector<InstHandle> m_components;
    // What the last apply took out; freed with the action.
    RemovedComponents m_removed;
    // The module's links as they were listed before the last apply (compared, never followed).
    std::vector<CLink*> m_linkOrder;
};
