/*
 * Moves a front-panel item between two stored rectangles. The public constructor reads the present
 * rectangle as the old one, so it has to run before the item is moved; the private one takes both,
 * which lets a clone carry the source's old area.
 */
#include "editor/actions/CActionChangeGuiItemArea.h"

#include <utility>

#include "editor/actions/PanelItemHandles.h"

CActionChangeGuiItemArea::CActionChangeGuiItemArea(CSchematicModifier* context, GuiViewTransformChain item,
                                                   const Gdiplus::RectF& area)
    : CActionChangeGuiItemArea(context, item, area, item.GetRect()) {}

CActionChangeGuiItemArea::CActionChangeGuiItemArea(CSchematicModifier* context, GuiViewTransformChain item,
                                                   const Gdiplus::RectF& area, const Gdiplus::RectF& oldArea)
    : CAction(context), m_item(std::move(item)), m_newArea(area), m_oldArea(oldArea) {}

void CActionChangeGuiItemArea::Apply() {
    // Without a context neither direction touches the item.
    if (GetContext()) m_item.SetRect(m_newArea);
}

void CActionChangeGuiItemArea::Revert() {
    if (GetContext()) m_item.SetRect(m_oldArea);
}

std::unique_ptr<CAction> CActionChangeGuiItemArea::CloneForCopy(const InstHandle& source, const InstHandle& copy) const {
    GuiViewTransformChain mapped = actions::MapItem(m_item, source, copy);
    if (!mapped.gui) return nullptr;
    // make_unique cannot reach the private constructor, hence the plain new.
    return std::unique_ptr<CAction>(new CActionChangeGuiItemArea(GetContext(), mapped, m_newArea, m_oldArea));
}
