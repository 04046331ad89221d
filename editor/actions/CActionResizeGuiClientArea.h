#pragma once
// The client area of the panel being edited set to a new rectangle, in pixels at the zoom of the
// moment the action runs.
#include <memory>

#include "editor/CUndoStack.h"
#include "editor/InstHandle.h"
#include "platform/gdiplus/GdiplusTypes.h"

class CActionResizeGuiClientArea : public CAction {
public:
    CActionResizeGuiClientArea(CSchematicModifier* context, const InstHandle& module, const Gdiplus::RectF& before,
                               const Gdiplus::RectF& after)
        : CAction(context), m_module(module), m_before(before), m_after(after) {}
    void Apply() override;
    void Revert() override;
    std::unique_ptr<CAction> CloneForCopy(const InstHandle& source, const InstHandle& copy) const override;

private:
    InstHandle m_module;
    Gdiplus::RectF m_before, m_after;
};
