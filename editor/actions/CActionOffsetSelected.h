#pragma once
// A move of a set of components (the selection when built) by a pixel offset at the zoom of the
// moment; its revert moves back by the same offset.
#include <memory>
#include <vector>

#include "editor/CUndoStack.h"
#include "editor/InstHandle.h"

class CActionOffsetSelected : public CAction {
public:
    // Schematic pixels, truncated to whole grid units by the move.
    CActionOffsetSelected(CSchematicModifier* context, float dx, float dy);
    CActionOffsetSelected(CSchematicModifier* context, std::vector<InstHandle> components, float dx, float dy);
    void Apply() override;
    void Revert() override;
    std::unique_ptr<CAction> CloneForCopy(const InstHandle& source, const InstHandle& copy) const override;
    const std::vector<InstHandle>& GetComponents() const { return m_components; }
    float GetDx() const { return m_dx; }
    float GetDy() const { return m_dy; }

private:
    std::vector<InstHandle> m_components;
    float m_dx, m_dy;
};
