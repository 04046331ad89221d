#pragma once
// Connector n swapped with its neighbour above (up) or below. The stored number follows the
// connector only when it moved, and reverting undoes only a move this action made.
#include <memory>

#include "editor/CUndoStack.h"
#include "editor/InstHandle.h"

class CActionMoveConnector : public CAction {
public:
    CActionMoveConnector(CSchematicModifier* context, InstHandle component, int n, bool up);
    void Apply() override;
    void Revert() override;
    std::unique_ptr<CAction> CloneForCopy(const InstHandle& source, const InstHandle& copy) const override;
    int GetConnectorNumber() const { return m_n; }

private:
    InstHandle m_component;
    int m_n;
    bool m_up;
    bool m_moved = false;
};
