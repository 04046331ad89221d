/*
 * Moves a set of panel items by a pixel offset, forwards on Apply and backwards on Revert. Both go
 * through Offset, which differs only in sign and converts pixels to panel units with the zoom
 * found at that moment.
 */
#include "editor/actions/CActionOffsetGuiSelection.h"

#include <utility>

#include "editor/actions/PanelItemHandles.h"

CActionOffsetGuiSelection::CActionOffsetGuiSelection(CSchematicModifier* context, std::vector<GuiViewTransformChain>& items,
                                                     Gdiplus::PointF offset)
    : CAction(context), m_dx(offset.X), m_dy(offset.Y), m_items(std::exchange(items, {})) {
    // A moved item of a properties panel makes that panel the one in use.
    for (const GuiViewTransformChain& item : m_items) MarkPropertyPanelInUse(InstHandle(item.gui));
}

void CActionOffsetGuiSelection::Offset(float sign) {
    const float zoom = actions::ZoomOf(*this);
    // Written as a negation so that a NaN zoom is turned away too, along with zero and negative
    // ones, before the division.
    if (!(zoom > 0)) return;
    // With a zoom of 1.5, an offset of 30 pixels moves the items by 20 units.
    OffsetGuiItems(m_items, Gdiplus::PointF(sign * m_dx / zoom, sign * m_dy / zoom));
}

void CActionOffsetGuiSelection::Apply() { Offset(1); }

void CActionOffsetGuiSelection::Revert() { Offset(-1); }

std::unique_ptr<CAction> CActionOffsetGuiSelection::CloneForCopy(const InstHandle& source, const InstHandle& copy) const {
    std::vector<GuiViewTransformChain> mapped;
    for (const GuiViewTransformChain& item : m_items) {
        GuiViewTransformChain chain = actions::MapItem(item, source, copy);
        if (chain.gui) mapped.push_back(chain);
    }
    if (mapped.empty()) return nullptr;
    // mapped is passed as a named vector because the constructor takes a non-const reference and
    // empties it.
    return std::make_unique<CActionOffsetGuiSelection>(GetContext(), mapped, Gdiplus::PointF(m_dx, m_dy));
}
