/*
 * Sets a module's panel rectangle to the stored after or before value, scaled by the current zoom.
 * Without a context both directions do nothing.
 */
#include "editor/actions/CActionResizeGuiClientArea.h"

#include "editor/actions/PanelItemHandles.h"

void CActionResizeGuiClientArea::Apply() {
    if (GetContext()) m_module.SetPanelRectScaled(m_after, actions::ZoomOf(*this));
}

void CActionResizeGuiClientArea::Revert() {
    if (GetContext()) m_module.SetPanelRectScaled(m_before, actions::ZoomOf(*this));
}

std::unique_ptr<CAction> CActionResizeGuiClientArea::CloneForCopy(const InstHandle& source, const InstHandle& copy) const {
    const InstHandle mapped = actions::MapHandle(m_module, source, copy);
    if (mapped.IsEmpty()) return nullptr;
    // Both rectangles are passed on unchanged, so the clone reverts to this action's before value,
    // not to one read from the copy.
    return std::make_unique<CActionResizeGuiClientArea>(GetContext(), mapped, m_before, m_after);
}
