#pragma once
// A component's own edit, as two snapshots of its state; the action owns both.
#include <memory>

#include "core/CStateData.h"
#include "editor/CUndoStack.h"
#include "editor/InstHandle.h"

class CActionStateChange : public CAction {
public:
    CActionStateChange(CSchematicModifier* context, InstHandle component, std::unique_ptr<CStateData> before,
                       std::unique_ptr<CStateData> after);
    void Apply() override;
    void Revert() override;
    // Null when the copy has no component of the same type there: a snapshot fits its own type only.
    std::unique_ptr<CAction> CloneForCopy(const InstHandle& source, const InstHandle& copy) const override;

private:
    InstHandle m_component;
    std::unique_ptr<CStateData> m_before;
    std::unique_ptr<CStateData> m_after;
};
