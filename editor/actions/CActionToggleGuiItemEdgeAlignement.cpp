/*
 * Writes one edge flag of a panel item and keeps the old value, so Revert restores that value
 * instead of inverting the flag. The public constructor reads it from the item and delegates to
 * the private one.
 */
#include "editor/actions/CActionToggleGuiItemEdgeAlignement.h"

#include <utility>

#include "editor/actions/PanelItemHandles.h"

// Must run before the flag changes. If edge 4 is already set and value is true, the old value is
// true too, and undoing leaves the edge set.
CActionToggleGuiItemEdgeAlignement::CActionToggleGuiItemEdgeAlignement(CSchematicModifier* context,
                                                                       GuiViewTransformChain item, int edge, bool value)
    : CActionToggleGuiItemEdgeAlignement(context, item, edge, value, item.TestEdge(std::uint8_t(edge))) {}

CActionToggleGuiItemEdgeAlignement::CActionToggleGuiItemEdgeAlignement(CSchematicModifier* context,
                                                                       GuiViewTransformChain item, int edge, bool value,
                                                                       bool oldValue)
    : CAction(context), m_item(std::move(item)), m_edge(edge), m_newValue(value), m_oldValue(oldValue) {}

void CActionToggleGuiItemEdgeAlignement::Apply() {
    if (GetContext()) m_item.SetEdge(std::uint8_t(m_edge), m_newValue);
}

void CActionToggleGuiItemEdgeAlignement::Revert() {
    if (GetContext()) m_item.SetEdge(std::uint8_t(m_edge), m_oldValue);
}

std::unique_ptr<CAction> CActionToggleGuiItemEdgeAlignement::CloneForCopy(const InstHandle& source,
                                                                          const InstHandle& copy) const {
    GuiViewTransformChain mapped = actions::MapItem(m_item, source, copy);
    if (!mapped.gui) return nullptr;
    // The private constructor is out of reach of make_unique; it carries over the recorded old
    // value instead of reading the copy's.
    return std::unique_ptr<CAction>(
        new CActionToggleGuiItemEdgeAlignement(GetContext(), mapped, m_edge, m_newValue, m_oldValue));
}
