#pragma once
// The first selected component's size (grid units, at least 2 by 2); the others are left alone.
// Without a context the action holds no components and does nothing.
#include <memory>
#include <utility>
#include <vector>

#include "editor/CUndoStack.h"
#include "editor/InstHandle.h"
#include "platform/gdiplus/GdiplusTypes.h"

class CActionResizeSelected : public CAction {
public:
    CActionResizeSelected(CSchematicModifier* context, const Gdiplus::Rect& before, const Gdiplus::Rect& after);
    CActionResizeSelected(CSchematicModifier* context, std::vector<InstHandle> components, const Gdiplus::Rect& before,
                          const Gdiplus::Rect& after)
        : CAction(context), m_before(before), m_after(after), m_components(std::move(components)) {}
    void Apply() override { Resize(m_after); }
    void Revert() override { Resize(m_before); }
    std::unique_ptr<CAction> CloneForCopy(const InstHandle& source, const InstHandle& copy) const override;

private:
    void Resize(const Gdiplus::Rect& rect) const;

    Gdiplus::Rect m_before, m_after;
    std::vector<InstHandle> m_components;
};
