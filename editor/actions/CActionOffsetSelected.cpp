/*
 * Moves a fixed set of components by an offset and back by its negative. The set is stored in the
 * action, so undo and redo reach the same components whatever is selected by then.
 */
#include "editor/actions/CActionOffsetSelected.h"

#include <utility>

#include "editor/CSchematicModifier.h"
#include "editor/actions/ComponentSets.h"

CActionOffsetSelected::CActionOffsetSelected(CSchematicModifier* context, float dx, float dy)
    : CActionOffsetSelected(context, context ? context->GetSelection() : std::vector<InstHandle>{}, dx, dy) {}

CActionOffsetSelected::CActionOffsetSelected(CSchematicModifier* context, std::vector<InstHandle> components, float dx,
                                             float dy)
    : CAction(context), m_components(std::move(components)), m_dx(dx), m_dy(dy) {}

void CActionOffsetSelected::Apply() { actions::RequireContext(GetContext()).MoveComponents(m_components, m_dx, m_dy); }

void CActionOffsetSelected::Revert() { actions::RequireContext(GetContext()).MoveComponents(m_components, -m_dx, -m_dy); }

std::unique_ptr<CAction> CActionOffsetSelected::CloneForCopy(const InstHandle& source, const InstHandle& copy) const {
    std::vector<InstHandle> mapped = actions::MapAll(m_components, source, copy);
    if (mapped.empty()) return nullptr;
    // Uses the constructor that takes a set; the shorter one would pick up the view's current
    // selection instead of the mapped components.
    return std::make_unique<CActionOffsetSelected>(GetContext(), std::move(mapped), m_dx, m_dy);
}
