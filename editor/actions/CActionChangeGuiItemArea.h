#pragma once
// One front-panel item moved or resized to a new area, its area at the making kept for the undo.
#include <memory>

#include "editor/CUndoStack.h"
#include "modules/GuiViewTransformChain.h"
#include "platform/gdiplus/GdiplusTypes.h"

class CActionChangeGuiItemArea : public CAction {
public:
    CActionChangeGuiItemArea(CSchematicModifier* context, GuiViewTransformChain item, const Gdiplus::RectF& area);
    void Apply() override;
    void Revert() override;
    std::unique_ptr<CAction> CloneForCopy(const InstHandle& source, const InstHandle& copy) const override;
    bool IsPanelItemAction() const override { return true; }

private:
    CActionChangeGuiItemArea(CSchematicModifier* context, GuiViewTransformChain item, const Gdiplus::RectF& area,
                             const Gdiplus::RectF& oldArea);

    GuiViewTransformChain m_item;
    Gdiplus::RectF m_newArea, m_oldArea;
};
