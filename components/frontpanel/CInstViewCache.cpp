/*
 * Keeps one rendered picture between draws, with an empty m_cached as the sign that it is stale.
 * The trigger, view-area and redraw handlers only drop the picture; the next L2R_Draw paints a new
 * one, so several changes between two draws cost one repaint.
 */
#include "components/frontpanel/CInstViewCache.h"

#include <cmath>

#include "components/frontpanel/BitmapValues.h"
#include "core/CRenderQualityScope.h"
#include "platform/gdiplus/Gdiplus.h"

CInstViewCache::~CInstViewCache() = default;

void CInstViewCache::L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                              const Gdiplus::RectF* clip) {
    if (!graphics) return;
    if (!m_cached || zoom != m_cachedStep) {
        const Gdiplus::RectF* area = CInstViewBase::R2L_GetViewArea(id, 0);
        if (!area) return;
        m_cached.reset();
        // Fractions are cut off: at zoom 8 an area 10.3 units wide gives 82.4 and so 82 pixels.
        const double width = std::trunc(double(zoom) * area->Width), height = std::trunc(double(zoom) * area->Height);
        m_cached = MakeBitmap(width, height);
        if (!m_cached) {
            CInstViewBase::L2R_Draw(id, graphics, zoom, dx, dy, index, clip);
            return;
        }
        m_cachedStep = zoom;
        Gdiplus::Graphics picture(m_cached.get());
        auto smooth = CRenderQualityScope::BeginSmooth(&picture, false);
        // Painted with no offset and no clip, so the same picture serves later draws at any scroll
        // position; DrawImage applies -dx and -dy.
        CInstViewBase::L2R_Draw(id, &picture, zoom, 0.0f, 0.0f, index, nullptr);
    }
    graphics->DrawImage(m_cached.get(), -dx, -dy);
}

void CInstViewCache::L2R_TriggerId(TriggerId, WORD index) {
    if (index == 1) m_cached.reset();
}

void CInstViewCache::L2R_ViewAreaChanged(TriggerId id, WORD index) {
    m_cached.reset();
    CInstViewBase::L2R_ViewAreaChanged(id, index);
}

void CInstViewCache::R2L_Redraw(TriggerId id, WORD index) {
    m_cached.reset();
    CInstViewBase::R2L_Redraw(id, index);
}

void CInstViewCache::R2L_RedrawArea(TriggerId id, Gdiplus::RectF* area, WORD index) {
    m_cached.reset();
    CInstViewBase::R2L_RedrawArea(id, area, index);
}
