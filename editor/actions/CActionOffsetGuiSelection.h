#pragma once
// The selected front-panel items moved together by an offset in pixels at the zoom of the
// moment the action runs.
#include <memory>
#include <vector>

#include "editor/CUndoStack.h"
#include "modules/GuiViewTransformChain.h"
#include "platform/gdiplus/GdiplusTypes.h"

class CActionOffsetGuiSelection : public CAction {
public:
    // items is taken over and left empty.
    CActionOffsetGuiSelection(CSchematicModifier* context, std::vector<GuiViewTransformChain>& items, Gdiplus::PointF offset);
    void Apply() override;
    void Revert() override;
    std::unique_ptr<CAction> CloneForCopy(const InstHandle& source, const InstHandle& copy) const override;
    bool IsPanelItemAction() const override { return true; }

private:
    void Offset(float sign);

    float m_dx, m_dy;
    std::vector<GuiViewTransformChain> m_items;
};
