#pragma once
// An edge-alignment flag of one front-panel item set or cleared, its value at the making kept.
#include <cstdint>
#include <memory>

#include "editor/CUndoStack.h"
#include "modules/GuiViewTransformChain.h"

class CActionToggleGuiItemEdgeAlignement : public CAction {
public:
    // edge: 1 left, 2 top, 4 right, 8 bottom.
    CActionToggleGuiItemEdgeAlignement(CSchematicModifier* context, GuiViewTransformChain item, int edge, bool value);
    void Apply() override;
    void Revert() override;
    std::unique_ptr<CAction> CloneForCopy(const InstHandle& source, const InstHandle& copy) const override;
    bool IsPanelItemAction() const override { return true; }

private:
    CActionToggleGuiItemEdgeAlignement(CSchematicModifier* context, GuiViewTransformChain item, int edge, bool value,
                                       bool oldValue);

    GuiViewTransformChain m_item;
    int m_edge;
    bool m_newValue, m_oldValue;
};
