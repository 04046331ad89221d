/*
 * Reads the view rectangles of a wireless input once, at construction, and answers from them; a
 * null input leaves it with none.
 */
#include "editor/PanelViewSource.h"

#include "core/ColourGeometry.h"
#include "modules/CInstWirelessIn.h"

PanelViewSource::PanelViewSource(CInstWirelessIn* input) : m_input(input) {
    if (!m_input) return;
    m_input->GetGuiViewRects(m_rects);
    for (const Gdiplus::RectF& rect : m_rects) m_bounds = UnionRectF(m_bounds, rect);
}

bool PanelViewSource::ShowsItem(const CInstModuleGui* gui) const { return m_input && m_input->ReachesModuleGui(gui); }

bool PanelViewSource::Contains(Gdiplus::PointF point) const {
    // Tests each rectangle, so gaps inside the bounds do not count.
    for (const Gdiplus::RectF& rect : m_rects)
        if (rect.Contains(point)) return true;
    return false;
}
