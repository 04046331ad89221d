#pragma once
// The last link of the first component's input moved onto the second component's input (into
// that component's module); reverting moves the last link of the second input back. Nothing
// happens for one and the same input, or a missing one.
#include <cstddef>
#include <memory>

#include "editor/CUndoStack.h"
#include "editor/InstHandle.h"

class CActionMoveLink : public CAction {
public:
    CActionMoveLink(CSchematicModifier* context, InstHandle first, int firstInput, InstHandle second, int secondInput)
        : CAction(context), m_first(first), m_second(second), m_firstInput(firstInput), m_secondInput(secondInput) {}
    void Apply() override;
    void Revert() override;
    std::unique_ptr<CAction> CloneForCopy(const InstHandle& source, const InstHandle& copy) const override;
    bool AffectsStreamCode() const override;
    void RefreshAfter(bool applied, bool reapplied, bool reverted) override;
    bool RestoreWirelessTypes(bool applied, bool reapplied, bool reverted) override;

private:
    InstHandle m_first, m_second;
    int m_firstInput, m_secondInput;
    // The moved link's place in the first module's list before the move.
    std::size_t m_listPosition = static_cast<std::size_t>(-1);
};
