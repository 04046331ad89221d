/*
 * Applies a rectangle's size to the first component of a set; the other components and the
 * rectangle's position are not used. An empty set is left alone and yields no clone.
 */
#include "editor/actions/CActionResizeSelected.h"

#include "editor/CSchematicModifier.h"
#include "editor/actions/ActionHandles.h"

// The selection is taken once, here; a null context gives an empty set.
CActionResizeSelected::CActionResizeSelected(CSchematicModifier* context, const Gdiplus::Rect& before,
                                             const Gdiplus::Rect& after)
    : CActionResizeSelected(context, context ? context->GetSelection() : std::vector<InstHandle>{}, before, after) {}

void CActionResizeSelected::Resize(const Gdiplus::Rect& rect) const {
    if (m_components.empty()) return;
    int width = rect.Width, height = rect.Height;
    m_components.front().SetSize(width, height);
}

std::unique_ptr<CAction> CActionResizeSelected::CloneForCopy(const InstHandle& source, const InstHandle& copy) const {
    if (m_components.empty()) return nullptr;
    const InstHandle mapped = actions::MapHandle(m_components.front(), source, copy);
    if (mapped.IsEmpty()) return nullptr;
    // One mapped component is enough, since Resize touches only the front of the set.
    return std::make_unique<CActionResizeSelected>(GetContext(), std::vector<InstHandle>{mapped}, m_before, m_after);
}
